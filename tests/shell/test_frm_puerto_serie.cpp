// The port dialog, with the real main window and two pseudo-terminals standing for COM1 and COM2.
#include "stimulator/frm_puerto_serie.h"

#include "common/dialogos.h"
#include "shell/frm_mdi_principal.h"
#include "shell/imagenes.h"
#include "common/mod_global.h"
#include "shell/pulsacion_durante.h"
#include "shell/ventana_hija_prueba.h"
#include "support/esperas.h"
#include "support/pty_pair.h"

#include "stimulator/mod_control_pic.h"

#include <QAction>
#include <QComboBox>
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

TEST_F(PuertoSerieTest, AcceptingCom1PutsThatBoardAtRestAndRewritesTheIndicators) {
    frmPuertoSerie d(w.get());
    d.show();
    d.comSerie->setCurrentIndex(0);
    d.btnAceptar->click();
    EXPECT_EQ(com1.lee(kSecuenciaReposo.size()), kSecuenciaReposo);
    // The dialog closes once the rest sequence is out.
    EXPECT_TRUE(esperaHasta([&] { return !d.isVisible(); }, 3000));
    EXPECT_FALSE(d.mscPuertoSerie.PortOpen());
    EXPECT_FALSE(d.bSalida);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(intPuertoSerie, 1);
    compruebaIndicadores(1);
    // The main window's own control is left alone until the next start.
    EXPECT_EQ(w->fntSesionPlaca().puerto().CommPort(), 2);
    EXPECT_TRUE(com2.lee(1, 200).isEmpty());
    EXPECT_TRUE(mensajes.empty());
}

TEST_F(PuertoSerieTest, AcceptingThePortInUseSendsOnItAndKeepsIt) {
    frmPuertoSerie d(w.get());
    d.btnAceptar->click();
    EXPECT_EQ(com2.lee(kSecuenciaReposo.size()), kSecuenciaReposo);
    EXPECT_TRUE(esperaHasta([&] { return d.result() == QDialog::Accepted; }, 3000));
    EXPECT_EQ(intPuertoSerie, 2);
    compruebaIndicadores(2);
}

TEST_F(PuertoSerieTest, CancelSendsNothingAndChangesNothing) {
    frmPuertoSerie d(w.get());
    d.show();
    d.comSerie->setCurrentIndex(0);
    d.btnCancelar->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_FALSE(d.bSalida);
    EXPECT_EQ(intPuertoSerie, 2);
    compruebaIndicadores(2);
    EXPECT_TRUE(com1.lee(1, 200).isEmpty());
    EXPECT_TRUE(com2.leeDisponible().isEmpty());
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

TEST_F(PuertoSerieTest, FailureLeavesEverythingAsItWasAndTheDialogOpen) {
    struct Caso {
        const char* nombre;
        std::function<void()> prepara;
        std::function<void()> deshace;
    };
    QTemporaryDir dir;
    const Caso casos[] = {
        {"the main window holds the same port open",
         [&] { subAbrePuertoSerie(w->fntSesionPlaca().puerto()); },
         [&] { w->fntSesionPlaca().puerto().setPortOpen(false); }},
        {"the device does not exist",
         [&] { qputenv("ORVANTO_COM2", (dir.path() + "/no-existe").toLocal8Bit()); },
         [&] { qputenv("ORVANTO_COM2", com2.slavePath().toLocal8Bit()); }},
    };
    for (const Caso& caso : casos) {
        caso.prepara();
        mensajes.clear();
        frmPuertoSerie d(w.get());
        d.show();
        d.btnAceptar->click();
        ASSERT_EQ(mensajes.size(), 1u) << caso.nombre;
        EXPECT_EQ(mensajes[0].titulo, "Error");
        EXPECT_EQ(mensajes[0].icono, QMessageBox::Critical);
        EXPECT_TRUE(mensajes[0].texto.startsWith("Error:")) << mensajes[0].texto.toStdString();
        EXPECT_TRUE(d.isVisible()) << caso.nombre;
        EXPECT_TRUE(d.bSalida);
        EXPECT_FALSE(d.mscPuertoSerie.PortOpen()) << "the dialog's port is released";
        EXPECT_EQ(intPuertoSerie, 2);
        compruebaIndicadores(2);
        caso.deshace();
        // Once the port is free again, the same dialog succeeds.
        d.btnAceptar->click();
        EXPECT_EQ(com2.lee(kSecuenciaReposo.size()), kSecuenciaReposo);
        EXPECT_TRUE(esperaHasta([&] { return !d.isVisible(); }, 3000)) << caso.nombre;
    }
}

// The dialog run modally, as the port menu runs it; the user picks COM1 and accepts, and presses
// again while the board is being put at rest (about 140 ms with the event loop running). The
// first press's work finishes alone: one rest sequence on COM1, no message, the port changed, and
// the dialog closes as accepted, since cancelling can no longer mean that nothing changed.
TEST_F(PuertoSerieTest, PressesDuringTheSendAreIgnored) {
    struct Caso {
        const char* nombre;
        std::function<void(frmPuertoSerie&)> pulsa;
    };
    const Caso casos[] = {
        {"Aceptar again",
         [](frmPuertoSerie& d) { QTest::mouseClick(d.btnAceptar, Qt::LeftButton); }},
        {"Cancelar", [](frmPuertoSerie& d) { QTest::mouseClick(d.btnCancelar, Qt::LeftButton); }},
        {"Esc", [](frmPuertoSerie& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"the close box", [](frmPuertoSerie& d) { d.close(); }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        intPuertoSerie = 2;
        w->subIndicadoresPuerto(2);
        mensajes.clear();
        frmPuertoSerie d(w.get());
        d.comSerie->setCurrentIndex(0);

        bool visibleTrasPulsar = false;
        PulsacionDurante pulsacion([&] { return d.mscPuertoSerie.PortOpen(); },
                                   [&] {
                                       caso.pulsa(d);
                                       visibleTrasPulsar = d.isVisible();
                                   });
        // Should the dialog never close by itself, the test ends it rather than hang.
        constexpr int kAtascado = 99;
        QTimer limite;
        limite.setSingleShot(true);
        QObject::connect(&limite, &QTimer::timeout, &d, [&] {
            d.bSalida = false;
            d.done(kAtascado);
        });
        limite.start(10000);
        QTimer::singleShot(0, &d, [&] { QTest::mouseClick(d.btnAceptar, Qt::LeftButton); });
        const int resultado = d.exec();

        EXPECT_TRUE(pulsacion.hecha()) << "the press came after the send";
        EXPECT_TRUE(visibleTrasPulsar) << "the dialog closed while the port was being changed";
        EXPECT_TRUE(mensajes.empty()) << mensajes.front().texto.toStdString();
        EXPECT_EQ(resultado, QDialog::Accepted);
        EXPECT_FALSE(d.isVisible());
        EXPECT_FALSE(d.bSalida);
        EXPECT_FALSE(d.mscPuertoSerie.PortOpen());
        EXPECT_EQ(intPuertoSerie, 1);
        compruebaIndicadores(1);
        EXPECT_EQ(com1.lee(kSecuenciaReposo.size()), kSecuenciaReposo);
        EXPECT_TRUE(com1.lee(1, 200).isEmpty());
        EXPECT_TRUE(com2.leeDisponible().isEmpty());
    }
}

} // namespace
