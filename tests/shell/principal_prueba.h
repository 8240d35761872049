// The main window's test fixture: the real main window over a pseudo-terminal standing in for the
// board, with stand-in children that record the operations they are asked for.
#pragma once

#include "shell/frm_mdi_principal.h"

#include "acquisition/ayudas_prueba.h"
#include "common/dialogos.h"
#include "shell/imagenes.h"
#include "common/mod_global.h"
#include "shell/ventana_hija_prueba.h"
#include "support/esperas.h"
#include "support/pty_pair.h"

#include "stimulator/mod_control_pic.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

namespace principal_prueba {

using Tipo = frmVentanaHija::Tipo;

const QByteArray kSecuenciaReposo =
    QByteArray::fromHex("40D103 40D103 40D103 33 440033 440033 440033 440033 440033 440033");

class PrincipalTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.ok());
        qputenv("ORVANTO_COM2", pty.slavePath().toLocal8Bit());
        subPreparaGlobalesPrueba(2);
        subFijaRespuestaMensaje([this](const PeticionMensaje& p) {
            mensajes.push_back(p);
            return respuesta;
        });
        FabricaVentanas fabrica;
        fabrica.nuevaAdquisicion = [this]() -> frmVentanaHija* {
            auto* v = new VentanaHijaPrueba(Tipo::Adquisicion, QStringLiteral("A%1").arg(creadas++),
                                            registro);
            v->resultadoAjuste = resultadoAjuste;
            v->alAjustar = alAjustar;
            return v;
        };
        fabrica.abrirExperimento = [this](IVentanaPrincipal& principal) {
            registro->append(QStringLiteral("abrirExperimento"));
            EXPECT_EQ(&principal, static_cast<IVentanaPrincipal*>(w.get()));
            if (alAbrir) {
                alAbrir();
            }
        };
        w = std::make_unique<frmMDIPrincipal>(std::move(fabrica));
        w->subCarga();
        w->show();
        pty.lee(kSecuenciaReposo.size());
        // The load leaves the port closed once its rest sequence is out.
        ASSERT_TRUE(esperaHasta([this] { return !puertoAbierto(); }, 3000));
    }

    void TearDown() override {
        subFijaRespuestaMensaje({});
        w.reset();
        subReiniciaGlobales();
    }

    // A stand-in child shown in the main window and made active.
    VentanaHijaPrueba* hija(Tipo tipo, const QString& nombre) {
        auto* v = new VentanaHijaPrueba(tipo, nombre, registro);
        w->subMuestraVentanaHija(v);
        return v;
    }

    bool puertoAbierto() { return w->fntSesionPlaca().puerto().PortOpen(); }

    // Removes a stand-in child with its sub-window, without any of its operations.
    static void quita(QPointer<VentanaHijaPrueba> v) {
        if (v) {
            delete v->parentWidget();
        }
    }

    PtyPair pty;
    std::unique_ptr<frmMDIPrincipal> w;
    std::shared_ptr<QStringList> registro = std::make_shared<QStringList>();
    std::vector<PeticionMensaje> mensajes;
    QMessageBox::StandardButton respuesta = QMessageBox::Ok;
    int16_t resultadoAjuste = 0;
    int creadas = 0;
    // Run while a new window's set-up is up, and while the open command runs.
    std::function<void()> alAjustar;
    std::function<void()> alAbrir;
};

} // namespace principal_prueba
