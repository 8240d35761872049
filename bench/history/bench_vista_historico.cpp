// Moving through a full recording (60 000 samples, 300 s, with 200 marks) in a history window:
// building the overview strip (reading the samples and their columns, and painting it), and one
// zoom or pan step drawn again (gathering, the page of graphs and painting it) at spans from a
// tenth of a second to the whole recording. Targets: the overview <= 30 ms, a step <= 16 ms.
#include "history/frm_historico_adquisicion.h"
#include "history/serie_historico.h"
#include "history/tira_resumen.h"
#include "sample_buffer/sample_buffer.h"
#include "support/kit/charting_kit_inspect.h"
#include "common/mod_global.h"
#include "support/ventana_principal_prueba.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

constexpr int16_t kBuffer = 3;
constexpr double kDuracion = 299.995;

// Twitches every second on a slow wave, and 200 marks spread over the recording.
void llenaBuffer() {
    fntReservaBuffer(kBuffer, kCapacidadGrabacion, kMuestrasSegundoGrabacion);
    for (int32_t i = 0; i < kCapacidadGrabacion; ++i) {
        const double t = i * 0.005;
        const double fase = std::fmod(t, 1.0);
        const double contraccion = fase < 0.05 ? fase / 0.05 : std::exp(-(fase - 0.05) / 0.2);
        fntInsertaValorBuffer(kBuffer, 1.0 + 0.3 * std::sin(t / 7) + 2.0 * contraccion, 1.0, 12.0,
                              i * 5);
    }
    for (int m = 0; m < 200; ++m) {
        fntAnadeMarcaBuffer(kBuffer, m * (kCapacidadGrabacion / 200) + 17,
                            "Estímulo " + std::to_string(m % 50) + " Hz · 12,0 V");
    }
}

struct Programa {
    VentanaPrincipalPrueba principal;
    frmHistoricoAdquisicion* ventana = nullptr;

    Programa() {
        principal.show();
        ventana = new frmHistoricoAdquisicion(new DocumentoGrabacion(kBuffer));
        ventana->strNombreInternoAdquisicion = QStringLiteral("llena");
        principal.subMuestraVentanaHija(ventana);
        QCoreApplication::processEvents();
    }
};

// Made in main() and gone before the application.
std::unique_ptr<Programa> gPrograma;

Programa& programa() {
    return *gPrograma;
}

void BM_ConstruyeResumen(benchmark::State& state) {
    TiraResumen tira;
    tira.resize(640, 40);
    QImage imagen(tira.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        SerieHistorico serie(kBuffer, std::nullopt);
        std::vector<double> marcas;
        for (const MarcaBuffer& m : fntLeeMarcasBuffer(kBuffer)) {
            marcas.push_back(m.lngPosicion * 0.005);
        }
        tira.subFijaSerie(&serie, std::move(marcas));
        tira.subFijaVista(100, 105);
        tira.render(&imagen);
        benchmark::DoNotOptimize(imagen.constBits());
        tira.subFijaSerie(nullptr, {});
    }
    state.SetLabel("target <= 30 ms");
}
BENCHMARK(BM_ConstruyeResumen)->Unit(benchmark::kMillisecond);

// One wheel notch over the force graph, alternately closer and farther about the middle, drawn
// and painted; the span stays about state.range(0) tenths of a second.
void BM_PasoZoom(benchmark::State& state) {
    frmHistoricoAdquisicion* v = programa().ventana;
    const double span = std::min(state.range(0) / 10.0, kDuracion);
    v->subMuestraTramo(150 - span / 2, 150 + span / 2);
    int sentido = 1;
    int64_t puntos = 0;
    for (auto _ : state) {
        QWidget* plot = kit_inspeccion::widgetGrafico(v->grFuerza.lGrafico);
        const QPointF p(plot->width() * 0.45, plot->height() / 2.0);
        QWheelEvent ev(p, plot->mapToGlobal(p), QPoint(), QPoint(0, 120 * sentido), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(plot, &ev);
        v->repaint();
        sentido = -sentido;
        puntos = std::max<int64_t>(puntos, v->datosPagina.lngMuestras);
    }
    state.counters["points"] = static_cast<double>(puntos);
    state.SetLabel("target <= 16 ms");
}
BENCHMARK(BM_PasoZoom)->Unit(benchmark::kMillisecond)->Arg(1)->Arg(10)->Arg(53)->Arg(317)
    ->Arg(600)->Arg(1500)->Arg(2400)->Arg(3000);

// One pan step (Shift+arrow: a fifth of the span), alternately back and forward, drawn and
// painted.
void BM_PasoDesplazamiento(benchmark::State& state) {
    frmHistoricoAdquisicion* v = programa().ventana;
    const double span = std::min(state.range(0) / 10.0, kDuracion * 0.8);
    v->subMuestraTramo(150 - span / 2, 150 + span / 2);
    bool adelante = true;
    for (auto _ : state) {
        QTest::keyClick(v, adelante ? Qt::Key_Right : Qt::Key_Left, Qt::ShiftModifier);
        v->repaint();
        adelante = !adelante;
    }
    state.SetLabel("target <= 16 ms");
}
BENCHMARK(BM_PasoDesplazamiento)->Unit(benchmark::kMillisecond)->Arg(1)->Arg(53)->Arg(600)
    ->Arg(2400);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    subReiniciaGlobales();
    dblMaximoFuerzaDefecto = 5;
    llenaBuffer();
    gPrograma = std::make_unique<Programa>();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    programa().ventana->subCerrarVentana();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    gPrograma.reset();
    return 0;
}
