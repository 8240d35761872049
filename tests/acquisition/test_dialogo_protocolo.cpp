// "Protocolo Guiado": the dialog opens with what was remembered, refuses settings a board cannot
// run (saying which) and stays, and remembers what it accepts; driven while its exec() runs.
#include "acquisition/frm_protocolo_guiado.h"
#include "ayudas_prueba.h"
#include "common/dialogos.h"
#include "common/mod_global.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class DialogoProtocolo : public ::testing::Test {
protected:
    void SetUp() override {
        // A Spanish locale makes numbers show with a decimal comma, which text expectations such
        // as "0,5" and "21,5" rely on.
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        // The frequency entries the dialog offers are checked against kNumeroDivisores, so the
        // divisor table is filled before any dialog is built.
        subLlenaTablaDivisores();
        // An ASSERT in SetUp ends the test here if the temporary folder could not be made, before
        // the environment is pointed at a path that does not exist.
        ASSERT_TRUE(carpeta.isValid());
        // For the fixture's lifetime the configuration home is the test's own empty temporary
        // folder, so what one test has remembered is not present when the next one starts.
        qputenv("XDG_CONFIG_HOME", carpeta.path().toUtf8());
        // Every message box is answered with Ok at once and its text is kept, so a refusal is
        // counted without a modal box blocking the test.
        subFijaRespuestaMensaje([this](const PeticionMensaje& p) {
            mensajes.push_back(p.texto);
            return QMessageBox::Ok;
        });
    }
    void TearDown() override {
        // The hook is cleared before the fixture goes away, because the lambda captures this and
        // would otherwise outlive the vector it writes to.
        subFijaRespuestaMensaje(nullptr);
        QLocale::setDefault(QLocale::c());
        subReiniciaGlobales();
    }
    QTemporaryDir carpeta;
    std::vector<QString> mensajes;
};

} // namespace

// A dialog built from settings of the summation type opens with that protocol chosen and page 1 of
// the stack shown. Only the frequencies stored in the settings are ticked in the list, and
// choosing combo entry 2 turns the stack to page 2.
TEST_F(DialogoProtocolo, AbreConLoRecordadoYCadaProtocoloTieneSuPagina) {
    AjustesProtocolo a = fntAjustesPorDefecto();
    a.tipo = TipoProtocolo::SumacionTetanos;
    a.sumacion.frecuencias = {1, 58};
    // The second argument, 21.5, is offered in both the summation and fatigue amplitude fields,
    // each shown with a comma.
    frmProtocoloGuiado dialogo(a, 21.5);
    EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Protocolo Guiado"));
    auto* protocolo = hijo<QComboBox>(&dialogo, "cboProtocolo");
    auto* paginas = hijo<QStackedWidget>(&dialogo, "pilPaginas");
    EXPECT_EQ(protocolo->currentText(), QStringLiteral("Sumación y tétanos"));
    EXPECT_EQ(paginas->currentIndex(), 1);
    // Numbers in the locale's way; the supramaximal amplitude found is offered for the trains.
    EXPECT_EQ(hijo<QLineEdit>(&dialogo, "txtInicio")->text(), QStringLiteral("0,5"));
    EXPECT_EQ(hijo<QLineEdit>(&dialogo, "txtAmplitudSumacion")->text(), QStringLiteral("21,5"));
    EXPECT_EQ(hijo<QLineEdit>(&dialogo, "txtAmplitudFatiga")->text(), QStringLiteral("21,5"));
    auto* lista = hijo<QListWidget>(&dialogo, "lstFrecuencias");
    // The list has one entry fewer than kNumeroDivisores. Entries 0 and the last are ticked here,
    // and entry 1 is not.
    ASSERT_EQ(lista->count(), kNumeroDivisores - 1);
    EXPECT_EQ(lista->item(0)->text(), QStringLiteral("1 Hz"));
    EXPECT_EQ(lista->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(lista->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(lista->item(kNumeroDivisores - 2)->text(), QStringLiteral("195 Hz"));
    EXPECT_EQ(lista->item(kNumeroDivisores - 2)->checkState(), Qt::Checked);
    // The protocol combo and the page stack move together: setting index 2 shows page 2, whose
    // fatigue frequency combo opens on the default "41 Hz".
    protocolo->setCurrentIndex(2);
    EXPECT_EQ(paginas->currentIndex(), 2);
    EXPECT_EQ(hijo<QComboBox>(&dialogo, "cboFrecuenciaFatiga")->currentText(),
              QStringLiteral("41 Hz"));
}

// Aceptar with a value the board cannot take says why and keeps the dialog up (it is then
// cancelled); a value right for the board closes it. Each case on recruitment's defaults.
TEST_F(DialogoProtocolo, RechazaLoQueLaPlacaNoPuedeYSeQuedaAbierto) {
    // campo names the line edit that receives texto, and acepta says whether Aceptar should close
    // the dialog.
    struct Caso {
        const char* campo;
        const char* texto;
        bool acepta;
    };
    const Caso casos[] = {
        {"txtPaso", "0,05", false},
        {"txtPaso", "dos", false},
        {"txtPaso", "", false},
        {"txtPaso", "0.1", true}, // either decimal mark
        {"txtMaxima", "24,5", false},
        {"txtMaxima", "24", true},
        {"txtInicio", "0", true},
        {"txtContracciones", "1,5", false},
        {"txtContracciones", "0", false},
        {"txtContracciones", "20", true},
        // Only the page of the protocol chosen counts.
        {"txtAmplitudSumacion", "abc", true},
        {"txtLimite", "0", true},
    };
    // A fresh dialog on the default settings is built for each case, so an entry typed in one case
    // never carries over to the next.
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " «" + c.texto + "»");
        mensajes.clear();
        frmProtocoloGuiado dialogo(fntAjustesPorDefecto());
        bool seQuedo = false;
        // exec() blocks until the dialog ends, so all typing and clicking happens in this
        // callback, which runs once the modal dialog is up.
        alAbrirseModal([&](QWidget* d) {
            escribe(d, c.campo, QString::fromUtf8(c.texto));
            pulsa(d, "btnAceptar");
            // Visibility right after Aceptar is the result being checked: a refused value leaves
            // the dialog shown.
            seQuedo = d->isVisible();
            if (seQuedo) {
                // Cancelling a dialog that stayed open makes exec() return Rejected instead of
                // waiting for ever.
                pulsa(d, "btnCancelar");
            }
        });
        const int salida = dialogo.exec();
        EXPECT_EQ(salida == QDialog::Accepted, c.acepta);
        EXPECT_EQ(seQuedo, !c.acepta);
        // Exactly one message for each refusal and none for an acceptance, so a bad value is
        // reported once and not twice.
        ASSERT_EQ(mensajes.size(), c.acepta ? 0u : 1u);
        if (!c.acepta) {
            EXPECT_TRUE(mensajes.front().startsWith(QStringLiteral("Error: ")))
                << mensajes.front().toStdString();
        }
    }
}

// What is accepted is remembered, and the next dialog opens with it.
TEST_F(DialogoProtocolo, RecuerdaLoAceptado) {
    // The fixture's empty configuration folder means this first read starts from nothing stored.
    frmProtocoloGuiado dialogo(fntLeeAjustesProtocolo());
    alAbrirseModal([](QWidget* d) {
        hijo<QComboBox>(d, "cboProtocolo")->setCurrentIndex(2);
        // Combo index 29 is remembered as 30 Hz and shown as "30 Hz" when the dialog opens again.
        hijo<QComboBox>(d, "cboFrecuenciaFatiga")->setCurrentIndex(29);
        escribe(d, "txtAmplitudFatiga", QStringLiteral("12,3"));
        escribe(d, "txtFraccion", QStringLiteral("40"));
        escribe(d, "txtLimite", QStringLiteral("95"));
        pulsa(d, "btnAceptar");
    });
    ASSERT_EQ(dialogo.exec(), QDialog::Accepted);
    EXPECT_EQ(dialogo.ajustes().tipo, TipoProtocolo::Fatiga);
    // The settings are read back after exec() returns, which shows that accepting the dialog wrote
    // them.
    const AjustesProtocolo recordados = fntLeeAjustesProtocolo();
    EXPECT_EQ(recordados.tipo, TipoProtocolo::Fatiga);
    EXPECT_EQ(recordados.fatiga.intFrecuencia, 30);
    EXPECT_EQ(recordados.fatiga.dblAmplitud, 12.3);
    // The fraction is typed as the percentage 40 and kept as 0.4, so it is compared with a
    // tolerance rather than exactly.
    EXPECT_DOUBLE_EQ(recordados.fatiga.dblFraccion, 0.4);
    EXPECT_EQ(recordados.fatiga.dblLimite, 95);
    // A second dialog built from the recalled settings shows them back, with the fraction again
    // shown as a percentage.
    frmProtocoloGuiado otro(recordados);
    EXPECT_EQ(hijo<QComboBox>(&otro, "cboProtocolo")->currentIndex(), 2);
    EXPECT_EQ(hijo<QComboBox>(&otro, "cboFrecuenciaFatiga")->currentText(), QStringLiteral("30 Hz"));
    EXPECT_EQ(hijo<QLineEdit>(&otro, "txtAmplitudFatiga")->text(), QStringLiteral("12,3"));
    EXPECT_EQ(hijo<QLineEdit>(&otro, "txtFraccion")->text(), QStringLiteral("40"));
}
