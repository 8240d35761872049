// The port dialog, with the real main window and two pseudo-terminals standing for COM1 and COM2.
#include "stimulator/frm_puerto_serie.h"

#include "common/dialogos.h"
#include "shell/frm_mdi_principal.h"
#include "shell/imagenes.h"
#include "common/mod_global.h"
#include "shell/ventana_hija_prueba.h"
#include "acquisition/ayudas_prueba.h"
#include "support/esperas.h"
#include "support/pty_pair.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QByteArray kSecuenciaReposo =
    QByteArray::fromHex("40D103 40D103 40D103 33 440033 440033 440033 440033 440033 440033");

class PuertoSerieTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(com1.ok());
        ASSERT_TRUE(com2.ok());
        qputenv("ORVANTO_COM1", com1.slavePath().toLocal8Bit());
        qputenv("ORVANTO_COM2", com2.slavePath().toLocal8Bit());
        subPreparaGlobalesPrueba(2);
        subFijaRespuestaMensaje([this](const PeticionMensaje& p) {
            mensajes.push_back(p);
            return QMessageBox::Ok;
        });
        w = std::make_unique<frmMDIPrincipal>(FabricaVentanas{});
        w->subCarga();
        com2.lee(kSecuenciaReposo.size());
        ASSERT_TRUE(esperaHasta([this] { return !w->fntSesionPlaca().puerto().PortOpen(); }, 3000));
    }
    void TearDown() override {
        subFijaRespuestaMensaje({});
        w.reset();
        subReiniciaGlobales();
    }

    void compruebaIndicadores(int puerto) {
        EXPECT_EQ(w->fntImagenPuerto(), puerto + 7);
        EXPECT_EQ(w->fntBoton(11)->icon().pixmap(16, 16).toImage(),
                  fntImagen(puerto + 7).toImage());
        EXPECT_EQ(w->fntBoton(11)->toolTip(), QStringLiteral("Puerto Activo COM %1").arg(puerto));
        EXPECT_EQ(w->fntOpcion(kTituloHerramientas, 2)->text(),
                  QStringLiteral("P&uerto Serie: COM %1").arg(puerto));
    }

    PtyPair com1;
    PtyPair com2;
    std::unique_ptr<frmMDIPrincipal> w;
    std::vector<PeticionMensaje> mensajes;
};

TEST_F(PuertoSerieTest, LoadShowsTheControlsWithTheCurrentPortSelected) {
    frmPuertoSerie d(w.get());
    EXPECT_EQ(d.windowTitle(), "Cambio Puerto Serie");
    EXPECT_EQ(d.fraPuertoSerie->title(), "Puerto Serie");
    EXPECT_FALSE(d.comSerie->isEditable());
    ASSERT_EQ(d.comSerie->count(), 2);
    EXPECT_EQ(d.comSerie->itemText(0), "COM1");
    EXPECT_EQ(d.comSerie->itemText(1), "COM2");
    EXPECT_EQ(d.comSerie->currentIndex(), 1);
    EXPECT_EQ(d.btnAceptar->text(), "&Aceptar");
    EXPECT_EQ(d.btnCancelar->text(), "&Cancelar");
    EXPECT_TRUE(d.bSalida);
}

TEST_F(PuertoSerieTest, CloseBoxAndEscapeLeaveTheDialogOpen) {
    frmPuertoSerie d(w.get());
    d.show();
    EXPECT_FALSE(d.close());
    EXPECT_TRUE(d.isVisible());
    d.reject();
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.bSalida);
    d.btnCancelar->click();
    EXPECT_FALSE(d.isVisible());
}

// "Puerto Serie" as the menu runs it: the dialog comes up modal, the user picks a port and
// presses a button; the board session then moves the board.
class PuertoSerieMenuTest : public PuertoSerieTest {
protected:
    void elige(int puerto, bool bAcepta) {
        bool visto = false;
        alAbrirseModal([&](QWidget* modal) {
            auto* d = qobject_cast<frmPuertoSerie*>(modal);
            ASSERT_NE(d, nullptr);
            visto = true;
            d->comSerie->setCurrentIndex(puerto - 1);
            (bAcepta ? d->btnAceptar : d->btnCancelar)->click();
        });
        w->menuHerramientasOpciones_Click(2);
        EXPECT_TRUE(visto) << "the dialog did not come up";
    }
    bool quieta() {
        return esperaHasta([this] { return !w->fntSesionPlaca().ocupada(); }, 3000);
    }
};

TEST_F(PuertoSerieMenuTest, TheDialogOnlyReturnsTheChoice) {
    frmPuertoSerie d(w.get());
    d.show();
    d.comSerie->setCurrentIndex(0);
    d.btnAceptar->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FALSE(d.bSalida);
    EXPECT_EQ(d.fntPuertoElegido(), 1);
    // Nothing was sent and nothing changed: moving the board is the session's.
    EXPECT_EQ(intPuertoSerie, 2);
    EXPECT_TRUE(com1.lee(1, 200).isEmpty());
    EXPECT_TRUE(com2.leeDisponible().isEmpty());
}

// The board on the port it leaves is put at rest first, then the one on the port it reaches; the
// port and its indicators change once the new port has opened.
TEST_F(PuertoSerieMenuTest, AcceptingAPortRestsTheBoardItLeavesAndTheOneItReaches) {
    struct Caso {
        int puerto;
    };
    for (const Caso caso : {Caso{1}, Caso{2}}) {
        SCOPED_TRACE(caso.puerto);
        const int antes = intPuertoSerie;
        PtyPair& deja = antes == 1 ? com1 : com2;
        PtyPair& llega = caso.puerto == 1 ? com1 : com2;
        elige(caso.puerto, true);
        EXPECT_EQ(deja.lee(kSecuenciaReposo.size()), kSecuenciaReposo);
        if (&llega != &deja) {
            EXPECT_EQ(llega.lee(kSecuenciaReposo.size()), kSecuenciaReposo);
        }
        ASSERT_TRUE(quieta());
        EXPECT_FALSE(w->fntSesionPlaca().puerto().PortOpen());
        EXPECT_EQ(intPuertoSerie, caso.puerto);
        compruebaIndicadores(caso.puerto);
        EXPECT_TRUE(com1.lee(1, 200).isEmpty());
        EXPECT_TRUE(com2.leeDisponible().isEmpty());
        EXPECT_TRUE(mensajes.empty());
    }
    // The next start takes the board on the new port.
    VentanaHijaPrueba a(frmVentanaHija::Tipo::Adquisicion, "a", std::make_shared<QStringList>());
    ASSERT_TRUE(w->fntSesionPlaca().toma(&a));
    EXPECT_EQ(w->fntSesionPlaca().puerto().dispositivoAbierto(),
              QFileInfo(com2.slavePath()).canonicalFilePath());
    w->fntSesionPlaca().libera(&a);
    EXPECT_EQ(com2.lee(kSecuenciaReposo.size()), kSecuenciaReposo);
    EXPECT_TRUE(quieta());
}

TEST_F(PuertoSerieMenuTest, CancelSendsNothingAndChangesNothing) {
    elige(1, false);
    EXPECT_FALSE(w->fntSesionPlaca().ocupada());
    EXPECT_EQ(intPuertoSerie, 2);
    compruebaIndicadores(2);
    EXPECT_TRUE(com1.lee(1, 200).isEmpty());
    EXPECT_TRUE(com2.leeDisponible().isEmpty());
}

// A port that cannot be opened: the one it reaches keeps the board where it was, and says so
// (without waiting for the user: the move ends from the end of a frame); the one it leaves has no
// board to put at rest, and the move goes on.
TEST_F(PuertoSerieMenuTest, APortThatCannotBeOpened) {
    QTemporaryDir dir;
    struct Caso {
        const char* nombre;
        const char* variable;
        int16_t esperado;
        bool bMensaje;
    };
    const Caso casos[] = {
        {"the port it reaches", "ORVANTO_COM1", 2, true},
        {"the port it leaves", "ORVANTO_COM2", 1, false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        intPuertoSerie = 2;
        w->subIndicadoresPuerto(2);
        mensajes.clear();
        qputenv(caso.variable, (dir.path() + "/no-existe").toLocal8Bit());
        elige(1, true);
        ASSERT_TRUE(quieta());
        EXPECT_EQ(intPuertoSerie, caso.esperado);
        compruebaIndicadores(caso.esperado);
        EXPECT_FALSE(w->fntSesionPlaca().puerto().PortOpen());
        if (caso.bMensaje) {
            ASSERT_EQ(mensajes.size(), 1u);
            EXPECT_EQ(mensajes[0].titulo, "Error");
            EXPECT_EQ(mensajes[0].icono, QMessageBox::Critical);
            EXPECT_TRUE(mensajes[0].texto.startsWith("Error:")) << mensajes[0].texto.toStdString();
            EXPECT_EQ(com2.lee(kSecuenciaReposo.size()), kSecuenciaReposo);
        } else {
            EXPECT_TRUE(mensajes.empty());
            EXPECT_EQ(com1.lee(kSecuenciaReposo.size()), kSecuenciaReposo);
        }
        qputenv("ORVANTO_COM1", com1.slavePath().toLocal8Bit());
        qputenv("ORVANTO_COM2", com2.slavePath().toLocal8Bit());
        EXPECT_TRUE(com1.lee(1, 100).isEmpty());
        EXPECT_TRUE(com2.leeDisponible().isEmpty());
    }
}

// Not while a window owns the board: the command brings up no dialog, and the session refuses the
// move whoever asks.
TEST_F(PuertoSerieMenuTest, RefusedWhileAWindowOwnsTheBoard) {
    VentanaHijaPrueba a(frmVentanaHija::Tipo::Adquisicion, "a", std::make_shared<QStringList>());
    ASSERT_TRUE(w->fntSesionPlaca().toma(&a));
    bool visto = false;
    alAbrirseModal([&](QWidget* modal) {
        visto = true;
        modal->close();
    });
    w->menuHerramientasOpciones_Click(2);
    procesaEventos(100);
    EXPECT_FALSE(visto);
    EXPECT_FALSE(w->fntSesionPlaca().cambiaPuerto(1));
    EXPECT_EQ(intPuertoSerie, 2);
    w->fntSesionPlaca().libera(&a);
    EXPECT_EQ(com2.lee(kSecuenciaReposo.size()), kSecuenciaReposo);
    EXPECT_TRUE(quieta());
    EXPECT_TRUE(com1.lee(1, 100).isEmpty());
}

} // namespace
