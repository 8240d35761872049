// Cost of a live acquisition: an acquisition window recording in graph mode 3 (three scrolling
// graphs) fed 200 samples a second, as the board sends them. Prints the CPU share of one core and
// the memory in use beside their targets, and how many samples a second the intake can take.
#include "acquisition/ayudas_prueba.h"
#include "acquisition/frm_adquisicion.h"
#include "sample_buffer/sample_buffer.h"
#include "common/mod_global.h"
#include "support/ventana_principal_prueba.h"
#include "support/medidas.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <cstdio>

namespace {

frmAdquisicion* fntCreaVentana(VentanaPrincipalPrueba& principal, int16_t numero) {
    auto* v = new frmAdquisicion;
    v->iNumeroVentana = numero;
    principal.subMuestraVentanaHija(v);
    v->subReservaBuffer();
    alAbrirseModal([](QWidget* d) {
        hijo<QComboBox>(d, "comCanalesVisibles")->setCurrentIndex(3);
        pulsa(d, "btnAceptar");
    });
    v->intAjustaParametrosSimulacion();
    return v;
}

// A twitch-like force signal so that the graphs draw something that moves.
double fntFuerza(int64_t n) {
    const double t = static_cast<double>(n % 200) / 200.0;
    return 0.5 + 3.0 * t * std::exp(-t * 12.0) * 12.0 / std::exp(1.0);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    QTemporaryDir datos;
    subLlenaTablaDivisores();
    strDirectorioDatos = datos.path();
    const int segundos = argc > 1 ? std::atoi(argv[1]) : 20;

    VentanaPrincipalPrueba principal;
    principal.show();
    frmAdquisicion* v = fntCreaVentana(principal, 0);
    v->intGrabaInciaAdquisicion();
    procesaEventos(500);

    // 200 samples a second from a 5 ms timer, as the board delivers them.
    int64_t entregadas = 0;
    QTimer fuente;
    fuente.setTimerType(Qt::PreciseTimer);
    QElapsedTimer reloj;
    QObject::connect(&fuente, &QTimer::timeout, [&] {
        // Catch up on late ticks so that the rate stays at 200 per second.
        const int64_t debidas = reloj.elapsed() / 5;
        while (entregadas < debidas) {
            double f = fntFuerza(entregadas), fr = 20.0, a = 12.0;
            v->evPintaValores(f, fr, a);
            ++entregadas;
        }
    });
    const long rssAntes = fntMemoriaResidenteKB();
    const double cpuAntes = fntSegundosCpu();
    reloj.start();
    fuente.start(5);
    // A real event loop, as the program runs: it sleeps between events.
    QEventLoop bucle;
    QTimer::singleShot(segundos * 1000, &bucle, &QEventLoop::quit);
    bucle.exec();
    fuente.stop();
    const double cpu = fntSegundosCpu() - cpuAntes;
    const double pared = static_cast<double>(reloj.elapsed()) / 1000.0;
    const long rssDespues = fntMemoriaResidenteKB();
    std::printf("Live acquisition, graph mode 3, recording, %.1f s at 200 samples/s\n", pared);
    std::printf("  samples delivered        %lld (stored %d)\n", static_cast<long long>(entregadas),
                fntLeePunteroEscritura(0));
    std::printf("  CPU share of one core    %.2f %%   (target <= 5 %%)\n", 100.0 * cpu / pared);
    std::printf("  RSS                      %.1f MB (%.1f MB before feeding)\n",
                rssDespues / 1024.0, rssAntes / 1024.0);

    // Intake capacity: samples per second through evPintaValores (three graphs and the buffer),
    // repaints included as the page's timer runs between batches.
    frmAdquisicion* w = fntCreaVentana(principal, 1);
    w->intGrabaInciaAdquisicion();
    const int64_t total = 55000;
    QElapsedTimer capacidad;
    capacidad.start();
    for (int64_t n = 0; n < total; ++n) {
        double f = fntFuerza(n), fr = 20.0, a = 12.0;
        w->evPintaValores(f, fr, a);
        if (n % 1000 == 999) {
            QCoreApplication::processEvents();
        }
    }
    const double s = static_cast<double>(capacidad.nsecsElapsed()) / 1e9;
    std::printf("  intake capacity          %.0f samples/s (target >= 20000)\n",
                static_cast<double>(total) / s);
    return 0;
}
