// A guided protocol's step as the program handles it when the step ends: measuring the step on a
// recording of realistic size (the three protocols one after the other on the simulated board's
// muscle model with its noise, some 55 000 samples) and the result window's update with the curve
// replotted at once. Every step of the three protocols is timed, its curve growing as in a real run
// (up to the 60 trains or so of a fatigue protocol). Target: 5 ms or less a step, judged on the
// median as the other benchmarks judge theirs; the ninth decile and the worst are printed beside it
// (on a busy machine a replot now and then waits for the processor).
#include "protocol/grabacion_protocolo.h"

#include "widgets/frm_resultado_protocolo.h"

#include <QApplication>
#include <QElapsedTimer>

#include <qcustomplot.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// One protocol's steps as they were recorded: each step's mark and stretch.
struct PasoGrabado {
    MarcaPaso marca;
    int32_t inicio;
    int32_t fin;
};
std::vector<PasoGrabado> pasosDe(const ResultadoProtocolo& r) {
    std::vector<PasoGrabado> v;
    for (const PasoMedido& p : r.pasos()) {
        v.push_back({p.marca, p.lngInicio, p.lngFin});
    }
    return v;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    subLlenaTablaDivisores();

    // The recording: recruitment, summation and tetanus at the supramaximal amplitude, fatigue.
    GrabacionModelo g(11, 0.6, 1200);
    ResultadoProtocolo reclutamiento(TipoProtocolo::Reclutamiento);
    subCorreReclutamiento(g, reclutamiento);
    const int16_t supramaxima = reclutamiento.fntPasoSupramaximo().value_or(213);
    ResultadoProtocolo sumacion(TipoProtocolo::SumacionTetanos);
    subCorreSumacion(g, sumacion, supramaxima, {1, 2, 5, 10, 15, 20, 30, 40, 50});
    ResultadoProtocolo fatiga(TipoProtocolo::Fatiga);
    subCorreFatiga(g, fatiga, supramaxima, 40);

    std::vector<double> ms;
    for (const ResultadoProtocolo* grabado : {&reclutamiento, &sumacion, &fatiga}) {
        // Timed again on a fresh result, as the program meets each step.
        ResultadoProtocolo r(grabado->tipo());
        frmResultadoProtocolo ventana(&r, QStringLiteral("banco"));
        ventana.resize(640, 480);
        ventana.show();
        QCoreApplication::processEvents();
        for (const PasoGrabado& p : pasosDe(*grabado)) {
            QElapsedTimer reloj;
            reloj.start();
            r.subAnadePaso(g.senal, p.marca, p.inicio, p.fin); // the window updates on its signal
            ventana.grfCurva->replot(QCustomPlot::rpImmediateRefresh);
            ms.push_back(double(reloj.nsecsElapsed()) / 1e6);
        }
    }
    std::sort(ms.begin(), ms.end());
    const double mediana = ms[ms.size() / 2];
    const double p90 = ms[ms.size() * 9 / 10];
    const double peor = ms.back();
    std::printf("recording of %zu samples, %zu steps of three protocols\n", g.senal.size(),
                ms.size());
    std::printf("%-46s median %6.2f ms  90 %% %6.2f ms  worst %6.2f ms  target <= 5.0 ms  %s\n",
                "step measured, figures and curve replotted", mediana, p90, peor,
                mediana <= 5.0 ? "ok" : "OVER");
    return 0;
}
