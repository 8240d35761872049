// The whole road of a recording: an acquisition window records samples and saves them; the open
// command reads the file back and the history window shows the same samples.
#include "acquisition/frm_adquisicion.h"
#include "support/kit/charting_kit_inspect.h"
#include "sample_buffer/sample_buffer.h"
#include "history/abrir_experimento.h"
#include "history/frm_historico_adquisicion.h"
#include "common/dialogos.h"
#include "common/mod_global.h"
#include "support/esperas.h"
#include "support/pty_pair.h"
#include "support/ventana_principal_prueba.h"

#include "dialogos_prueba.h"
#include "support/ordenes_placa.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(CaminoCompleto, LaGrabacionDeUnaVentanaDeAdquisicionSeAbreConLasMismasMuestras) {
    // The working directory is saved so it can be restored at the end. Globals are reset at both
    // ends, so no state passes between this test and others.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString carpetaOriginal = QDir::currentPath();
    subReiniciaGlobales();
    dblMaximoFuerzaDefecto = 5;
    // A pseudo-terminal stands for the board: recording takes it.
    PtyPair placa;
    ASSERT_TRUE(placa.ok());
    // The slave side of the pseudo-terminal is published under the variable for port 2, the port
    // chosen a few lines below. Recording then opens that side as its board.
    qputenv("ORVANTO_COM2", placa.slavePath().toLocal8Bit());
    subLlenaTablaDivisores();
    intPuertoSerie = 2;
    strConfiguracionPuerto = QStringLiteral("19200,N,8,1");
    // Both folders live inside the temporary directory. The data folder starts empty, so the
    // single .txt file counted after saving can only be this recording.
    strRutaAplicacion = dir.filePath(QStringLiteral("programa"));
    strDirectorioDatos = dir.filePath(QStringLiteral("datos"));
    QDir().mkpath(strRutaAplicacion);
    QDir().mkpath(strDirectorioDatos);
    // A fixed clock makes every time-dependent value the same on each run.
    subFijaFechaHora([] { return QDateTime(QDate(2024, 2, 1), QTime(10, 20, 30)); });
    std::vector<QString> mensajes;
    // Every message text is collected, and each question is answered No.
    subFijaRespuestaMensaje([&mensajes](const PeticionMensaje& p) {
        mensajes.push_back(p.texto);
        return QMessageBox::No;
    });

    VentanaPrincipalPrueba principal;
    principal.show();

    // An acquisition window, number 0, records a little more than a second of samples.
    auto* adquisicion = new frmAdquisicion();
    // Window number 0 gets its buffer before it is shown. The counters set below make the history
    // window opened later expect number 1.
    adquisicion->iNumeroVentana = 0;
    adquisicion->subReservaBuffer();
    principal.subMuestraVentanaHija(adquisicion);
    lngContadorVentanas = 1;
    intVentanasAbiertas = 1;
    adquisicion->intGrabaInciaAdquisicion();
    ASSERT_EQ(adquisicion->iEstadoAdquisicion, 4);
    // Force cycles from 1.0 to 2.96 in steps of 0.04 ((i % 50) / 25). With 4 ms between samples,
    // 300 samples take about 1.2 s.
    for (int i = 0; i < 300; ++i) {
        double fuerza = 1.0 + (i % 50) / 25.0;
        double frecuencia = 5.0;
        double amplitud = 12.0;
        adquisicion->evPintaValores(fuerza, frecuencia, amplitud);
        subEspera(4);
    }
    // Buffer 0's write pointer must equal the number of samples offered, so none were dropped.
    const int32_t grabadas = fntLeePunteroEscritura(0);
    ASSERT_EQ(grabadas, 300);

    // The handler is registered before the save because the dialog is modal and blocks the call
    // until a button is pressed.
    prueba::alAparecerModal([](QDialog* d) { prueba::pulsa(d, "btnAceptar"); });
    adquisicion->evGrabaHistorico();
    const QStringList ficheros =
        QDir(strDirectorioDatos).entryList({QStringLiteral("*.txt")}, QDir::Files);
    ASSERT_EQ(ficheros.size(), 1);
    const QString ruta = QDir(strDirectorioDatos).filePath(ficheros[0]);

    // Opened again as window number 1.
    subFijaRespuestaFichero([ruta](const PeticionFichero&) { return ruta; });
    prueba::alAparecerModal([](QDialog* d) { prueba::pulsa(d, "btnAceptar"); });
    subAbrirExperimento(principal);
    subFijaRespuestaFichero(nullptr);
    frmHistoricoAdquisicion* historico = nullptr;
    // The loop keeps the last history sub-window it meets. The acquisition window is skipped by
    // the cast.
    for (QMdiSubWindow* sub : principal.area()->subWindowList()) {
        if (auto* h = qobject_cast<frmHistoricoAdquisicion*>(sub->widget())) {
            historico = h;
        }
    }
    ASSERT_NE(historico, nullptr);
    EXPECT_EQ(historico->iNumeroVentana, 1);
    // The internal name is the file name without its .txt extension.
    EXPECT_EQ(historico->strNombreInternoAdquisicion + QStringLiteral(".txt"), ficheros[0]);
    EXPECT_TRUE(historico->windowTitle().contains(historico->strNombreExternoAdquisicion));
    EXPECT_FALSE(historico->strNombreExternoAdquisicion.isEmpty());
    // The file loaded into buffer 1 holds as many samples as buffer 0 recorded.
    EXPECT_EQ(fntLeePunteroEscritura(1), grabadas);

    // The first page shows exactly the recorded samples with 0 < t < 5, in order.
    std::vector<std::pair<double, double>> esperadas;
    // Only samples strictly inside 0..5 s are expected. A sample exactly on a page bound, such as
    // the one at 0 s, is not drawn.
    for (int32_t i = 0; i < grabadas; ++i) {
        MuestraBuffer m;
        fntLeeBufferMuestra(m, 0, i);
        if (m.dblTiempo > 0 && m.dblTiempo < 5) {
            esperadas.emplace_back(m.dblTiempo, m.dblFuerza);
        }
    }
    const auto graficos = kit_inspeccion::graficosDePagina(historico->lPagina);
    ASSERT_EQ(graficos.size(), 1u);
    ASSERT_EQ(graficos[0].puntos, static_cast<int>(esperadas.size()));
    ASSERT_EQ(graficos[0].xs.size(), static_cast<qsizetype>(esperadas.size()));
    // Exact equality: the graph must carry the very doubles read from the buffer, in the same
    // order.
    for (std::size_t k = 0; k < esperadas.size(); ++k) {
        EXPECT_EQ(graficos[0].xs[static_cast<qsizetype>(k)], esperadas[k].first) << k;
        EXPECT_EQ(graficos[0].ys[static_cast<qsizetype>(k)], esperadas[k].second) << k;
    }

    historico->subCerrarVentana();
    adquisicion->subCerrarVentana();
    // Closing can be deferred, so the test waits up to 2000 ms for the MDI area to empty before
    // restoring the hooks.
    esperaHasta([&principal] { return principal.area()->subWindowList().isEmpty(); }, 2000);
    subFijaRespuestaMensaje(nullptr);
    subFijaFechaHora(nullptr);
    QDir::setCurrent(carpetaOriginal);
    subReiniciaGlobales();
}

} // namespace
