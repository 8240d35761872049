/*
 * Builds and feeds the acquisition window's live charts through the charting kit. subCrea opens a
 * page on the window's graph area, adds one scroll graph for each area the graph mode lays out,
 * and keeps each graph's handles by its type. subActualiza then pushes one value per sample to the
 * force graph and to the graphs the mode shows, subDibuja repaints at once, and subLibera frees
 * everything and puts every handle back to 0. Each graph's time labels follow the force graph's
 * scroll object, read as it stands when that graph is built.
 */
#include "acquisition/graficos_adquisicion.h"

#include "acquisition/frm_adquisicion.h"
#include "widgets/graficos.h"
#include "charting_kit/charting_kit.h"

#include <functional>

namespace {
// Status of the charting kit, shared by every acquisition window.
int32_t lEstadoGraficos = 0;

// Right edge of the graphs, as a fraction of the page: the strip beyond it is the stimulation
// panel's.
constexpr double kDerechaGraficos = 0.904;
// Passed by pointer to the scroll graph together with the colour triple; namespace-scope
// constants, so the pointers stay valid after the call.
constexpr int32_t kCerosDesplazamiento[3] = {0, 0, 0};
constexpr int32_t kUnosDesplazamiento[3] = {1, 1, 1};

// Builds one live graph; returns its graph, data set and scroll object.
struct GraficoCreado {
    int32_t lGrafico = 0;
    int32_t lConjuntoDatos = 0;
    int32_t lDesplazamiento = 0;
};

// lDesplazamientoFuerza is in and out: a force graph writes its own scroll object into it, and
// each graph then starts its time labels on whatever it holds. The time axis comes from the
// caller's ejeTiempo, so the window's time scale decides it.
GraficoCreado fntCreaGrafico(int32_t lPagina, double x1, double y1, double x2, double y2,
                             const DefinicionGrafico& ajustes, int16_t iEscalaTemporal,
                             double dblPeriodoMuestreo, int32_t& lDesplazamientoFuerza,
                             bool bEsFuerza, const std::function<int32_t(int32_t)>& ejeTiempo) {
    GraficoCreado creado;
    const QString titulo = ajustes.strTitulo;
    // The scroll graph's colour triple: the trace's colour first.
    const int32_t colores[3] = {ajustes.iColor, 10, 14};
    int32_t lAreaGrafico = 0;
    const int32_t g =
        WGCreateGraph(lPagina, x1, y1, x2, y2, 7, 4, 1, &lEstadoGraficos, &lAreaGrafico);
    creado.lGrafico = g;
    WGSetPlotArea(g, lAreaGrafico, 0.06, 0.1, 0.97, 0.9, 0);
    WGScalePlotArea(g, 0, ajustes.dblMinimo, iEscalaTemporal, ajustes.dblMaximo);
    WGSetXYIntercepts(g, 0, ajustes.dblCruce);
    creado.lConjuntoDatos = WRDefineDynDataSet(QStringLiteral("Canal1"), 1, titulo, QString(), 0);
    WGSetLineStyle(g, lAreaGrafico, 0, 1, 15);
    // Returns 0 when the time scale is over 60; see fntDibujaEjeTiempo.
    const int32_t eje = ejeTiempo(g);
    const int32_t ejeY = WGDrawYAxis(g, lAreaGrafico, ajustes.dblMarcas, 4, 3);
    WGSetLineStyle(g, lAreaGrafico, 2, 1, 15);
    WRDynGrid(g, ejeY, 0, 1);
    WGSetTextByName(5, QStringLiteral("Arial"), 12, 3);
    WGTitleAxis(g, lAreaGrafico, ejeY, 1, titulo);
    WGSetTextByName(5, QStringLiteral("Arial"), 9, 3);
    WGLabelAxis(g, lAreaGrafico, ejeY, 1, 0, 0, 0, QString());
    WGSetTextByName(5, QStringLiteral("Arial"), 10, 3);
    const int32_t etiquetas =
        WRLabelTimeAxis(g, eje, 0, 4, 0, 1, 0, 0, 0.0, 0, QStringLiteral("LL"));
    creado.lDesplazamiento =
        WRSetScrollGraph(g, creado.lConjuntoDatos, dblPeriodoMuestreo, 0.5, 1, 0,
                         &kCerosDesplazamiento[0], &kUnosDesplazamiento[0], &colores[0]);
    if (bEsFuerza) {
        lDesplazamientoFuerza = creado.lDesplazamiento;
    }
    WGSetTextByName(2, QStringLiteral("Arial"), 12, 3);
    // Tied to the force graph's scroll object so every graph's labels show the same times; the
    // value used is the one held at this call.
    WRStartTimeLabelsUpdate(g, etiquetas, lDesplazamientoFuerza);
    return creado;
}
} // namespace

void GraficosAdquisicion::subCrea() {
    lPagina = WGCreatePage(ventana_.strFicheroExperimento, ventana_.areaGraficos,
                           ventana_.strFicheroExperimento, QStringLiteral("PageMenu"), 7, 8,
                           0x52000000, 1, 0, 0, 0, 0, &lEstadoGraficos);
    // A page handle of 0 means the kit could not open it: no graphs are built and every handle
    // stays 0.
    if (lPagina == 0) {
        return;
    }
    for (const AreaGrafico& area : fntAreasModo(ventana_.iModoGraficos, kDerechaGraficos)) {
        subGrafico(area);
    }
    // One page update after all graphs, not one per graph.
    WGUpdatePage(lPagina);
}

int32_t GraficosAdquisicion::fntDibujaEjeTiempo(int32_t lGrafico) {
    WGSetTextByName(2, QStringLiteral("Arial"), 10, 3);
    // The font is set on both branches; above 60 no time axis is drawn and 0 stands for it,
    // otherwise the spacing comes from fntEspaciadoTiempo.
    if (ventana_.iEscalaTemporal > 60) {
        return 0;
    }
    return WRDrawTimeAxis(lGrafico, fntEspaciadoTiempo(ventana_.iEscalaTemporal), 5, 3, 1, 0);
}

void GraficosAdquisicion::subGrafico(const AreaGrafico& area) {
    const DefinicionGrafico ajustes = fntDefinicionGrafico(
        area.tipo, ventana_.dblFuerzaMinima, ventana_.dblFuerzaMaxima, ventana_.calibracion_);
    const GraficoCreado g = fntCreaGrafico(
        lPagina, area.x1, area.y1, area.x2, area.y2, ajustes, ventana_.iEscalaTemporal,
        ventana_.dblPeriodoMuestreo, lDesplazamientoFuerza, area.tipo == TipoGrafico::Fuerza,
        [this](int32_t grafico) { return fntDibujaEjeTiempo(grafico); });
    // The force graph's scroll object was already stored through the reference given to
    // fntCreaGrafico, so its case keeps only the graph and the data set.
    switch (area.tipo) {
    case TipoGrafico::Fuerza:
        lGraficoFuerza = g.lGrafico;
        lConjuntoDatosFuerza = g.lConjuntoDatos;
        break;
    case TipoGrafico::Amplitud:
        lGraficoAmplitud = g.lGrafico;
        lConjuntoDatosAmplitud = g.lConjuntoDatos;
        lDesplazamientoAmplitud = g.lDesplazamiento;
        break;
    case TipoGrafico::Frecuencia:
        lGraficoFrecuencia = g.lGrafico;
        lConjuntoDatosFrecuencia = g.lConjuntoDatos;
        lDesplazamientoFrecuencia = g.lDesplazamiento;
        break;
    }
}

void GraficosAdquisicion::subLibera() {
    // Data sets, then graphs (force, frequency, amplitude), then the page.
    WRFreeDynDataSet(lConjuntoDatosFuerza);
    if (lConjuntoDatosFrecuencia != 0) {
        WRFreeDynDataSet(lConjuntoDatosFrecuencia);
    }
    if (lConjuntoDatosAmplitud != 0) {
        WRFreeDynDataSet(lConjuntoDatosAmplitud);
    }
    WRDeleteRTGraph(lGraficoFuerza);
    if (lGraficoFrecuencia != 0) {
        WRDeleteRTGraph(lGraficoFrecuencia);
    }
    if (lGraficoAmplitud != 0) {
        WRDeleteRTGraph(lGraficoAmplitud);
    }
    WGClosePage(lPagina);
    lPagina = 0;
    // With every handle at 0, fntHayPagina reports false and a later subCrea starts clean.
    lGraficoFuerza = lGraficoAmplitud = lGraficoFrecuencia = 0;
    lConjuntoDatosFuerza = lConjuntoDatosAmplitud = lConjuntoDatosFrecuencia = 0;
    lDesplazamientoFuerza = lDesplazamientoAmplitud = lDesplazamientoFrecuencia = 0;
}

void GraficosAdquisicion::subActualiza(double dblFuerza, double dblFrecuencia, double dblAmplitud) {
    WRUpdateData(lConjuntoDatosFuerza, dblFuerza, lGraficoFuerza);
    // Mode 1 adds amplitude, 2 frequency, 3 both; any other mode feeds force alone and the other
    // two values are dropped.
    switch (ventana_.iModoGraficos) {
    case 1:
        WRUpdateData(lConjuntoDatosAmplitud, dblAmplitud, lGraficoAmplitud);
        break;
    case 2:
        WRUpdateData(lConjuntoDatosFrecuencia, dblFrecuencia, lGraficoFrecuencia);
        break;
    case 3:
        WRUpdateData(lConjuntoDatosAmplitud, dblAmplitud, lGraficoAmplitud);
        WRUpdateData(lConjuntoDatosFrecuencia, dblFrecuencia, lGraficoFrecuencia);
        break;
    default:
        break;
    }
}

void GraficosAdquisicion::subDibuja() {
    if (lPagina != 0) {
        WRRepaintPageNow(lPagina);
    }
}

void GraficosAdquisicion::subMarca(const QString& strTexto, int32_t lngAtras) {
    // Graphs never built (handle 0) are skipped; only the force graph gets true for the text.
    for (int32_t grafico : {lGraficoFuerza, lGraficoAmplitud, lGraficoFrecuencia}) {
        if (grafico != 0) {
            WRAddMark(grafico, strTexto, grafico == lGraficoFuerza, lngAtras);
        }
    }
}

void GraficosAdquisicion::subReexpresaFuerza(double dblFactor, double dblOrdenada) {
    if (lGraficoFuerza == 0) {
        return;
    }
    // Range, marks and title are recomputed from the window's force limits and calibration as they
    // stand, so those must be updated before this call.
    WRReexpressScrollGraph(lGraficoFuerza, dblFactor, dblOrdenada, ventana_.dblFuerzaMinima,
                           ventana_.dblFuerzaMaxima,
                           fntMarcasFuerza(ventana_.dblFuerzaMinima, ventana_.dblFuerzaMaxima,
                                           ventana_.calibracion_),
                           fntTituloFuerza(ventana_.calibracion_));
}
