// Drawing a page of the history window: the samples of its seconds gathered from the buffer, the
// graphs of the graph mode with their measuring cursors, and the marks.
#include "history/frm_historico_adquisicion.h"

#include "history/mod_manejo_cursores.h"
#include "widgets/graficos.h"
#include "charting_kit/charting_kit.h"
#include "common/dialogos.h"
#include "common/mod_global.h"
#include "common/ventana_principal.h"

#include <QFrame>

#include <functional>
#include <stdexcept>

namespace {

// Status variable the charting kit writes into while pages and graphs are made.
int32_t lEstadoGraficos = 0;

// How a history page draws a graph beyond its definition.
struct AjustesGrafico {
    DefinicionGrafico definicion;
    int32_t iPuntosEtiqueta; // font size of the value labels
    bool bTitulo;            // the graph carries the page title
};

} // namespace

void frmHistoricoAdquisicion::subOlvidaGraficos() {
    grFuerza = {};
    grAmplitud = {};
    grFrecuencia = {};
}

void frmHistoricoAdquisicion::subDibujaPagina() {
    // The kit copies the data sets, so the arrays may be gathered anew while the old page is
    // still open; the old page is closed before anything is drawn.
    subTomaCampos();
    subOlvidaGraficos();
    WGClosePage(lPagina);
    lPagina = 0;
    int32_t lngMuestras = 0;
    if (vista_.fntEsPagina()) {
        // A page of whole seconds: every sample strictly inside it, as paging has always shown.
        lngMuestras = fntReunePagina(datosPagina, iNumeroVentana, iNumeroSegundosAvanzados,
                                     iSegundosPagina, lngMuestrasSegundo, iModoGraficos);
        if (const std::optional<Calibracion>& calibracion = documento_->calibracion()) {
            for (int32_t k = 0; k < lngMuestras; ++k) {
                double& fuerza = datosPagina.dblFuerzas[static_cast<std::size_t>(k)];
                fuerza = calibracion->fntAUnidad(fuerza);
            }
        }
    } else {
        // Any other stretch: never more points than the trace has pixels.
        lngMuestras = serie_.fntReune(datosPagina, vista_.fntInicio(), vista_.fntFin(),
                                      fntPuntosTrazo(), iModoGraficos);
    }
    subCreaPagina(datosPagina, lngMuestras);
    subEscribeCampos();
    if (tiraResumen != nullptr) {
        tiraResumen->subFijaVista(vista_.fntInicio(), vista_.fntFin());
    }
}

void frmHistoricoAdquisicion::subCreaPagina(DatosPagina& datos, int32_t lngMuestras) {
    try {
        lPagina = WGCreatePage(strNombreInternoAdquisicion, zonaPagina, strNombreInternoAdquisicion,
                               QStringLiteral("PageMenu"), 7, 8, 0x52000000, 1, 0, 0, 0, 0,
                               &lEstadoGraficos);
        if (lPagina == 0) {
            return;
        }
        for (const AreaGrafico& area : fntAreasModo(iModoGraficos, kDerechaGraficos)) {
            switch (area.tipo) {
            case TipoGrafico::Fuerza:
                subGraficoFuerza(lPagina, area, datos.dblTiempos.data(), datos.dblFuerzas.data(),
                                 lngMuestras);
                break;
            case TipoGrafico::Amplitud:
                subGraficoAmplitud(lPagina, area, datos.dblTiempos.data(),
                                   datos.dblAmplitudes.data(), lngMuestras);
                break;
            case TipoGrafico::Frecuencia:
                subGraficoFrecuencia(lPagina, area, datos.dblTiempos.data(),
                                     datos.dblFrecuencias.data(), lngMuestras);
                break;
            }
        }
        // The marks inside the page's seconds, on every graph; their text on the force graph.
        const double inicio = vista_.fntInicio();
        const double fin = vista_.fntFin();
        for (const DocumentoGrabacion::Marca& m : documento_->marcas()) {
            if (m.dblTiempo >= inicio && m.dblTiempo <= fin) {
                for (const DescriptoresGrafico* g : {&grFuerza, &grAmplitud, &grFrecuencia}) {
                    if (g->lGrafico != 0) {
                        WGAddMark(g->lGrafico, m.dblTiempo, m.strTexto, g == &grFuerza);
                    }
                }
            }
        }
        WGUpdatePage(lPagina);
        // The readouts stand over the right edge of the page, beside the graphs.
        frmMarco->raise();
        // The wheel and the gestures of the mouse on the graphs are the window's.
        if (QWidget* plot = WGGetPageWidget(lPagina)) {
            plot->installEventFilter(this);
        }
        subColocaTira();
    } catch (const std::exception&) {
        subMensajeError(this, QStringLiteral("Error: Error al iniciar el motor de los gráficos"));
        // The program cannot go on without its graphs. It ends as a system end does: the board at
        // rest and every recording written first. The pages go with their windows.
        subTerminaPorFalloGraficos();
    }
}

namespace {

// One graph of a history page; returns its descriptors. Throws when the kit cannot make it.
frmHistoricoAdquisicion::DescriptoresGrafico
fntDibujaGrafico(int32_t lPag, const AreaGrafico& area, const AjustesGrafico& ajustes,
                 const double* pTiempos, const double* pValores, int32_t lngMuestras,
                 double dblInicio, double dblFin,
                 const std::function<int32_t(int32_t, int32_t)>& ejeTiempo) {
    frmHistoricoAdquisicion::DescriptoresGrafico d;
    const DefinicionGrafico& def = ajustes.definicion;
    const QString& nombre = def.strTitulo;
    d.lGrafico = WGCreateGraph(lPag, area.x1, area.y1, area.x2, area.y2, 7, 4, 1, &lEstadoGraficos,
                               &d.lAreaGrafico);
    if (d.lGrafico == 0) {
        throw std::runtime_error("graph refused");
    }
    const int32_t G = d.lGrafico;
    const int32_t P = d.lAreaGrafico;
    d.lConjuntoDatos = WGDefineDataSetVB(nombre, pTiempos, pValores, lngMuestras);
    WGSetPlotArea(G, P, 0.05, 0.1, 0.97, 0.9, 0);
    WGScalePlotArea(G, dblInicio, def.dblMinimo, dblFin, def.dblMaximo);
    WGSetXYIntercepts(G, dblInicio, def.dblCruce);
    d.lEjeX = ejeTiempo(G, P);
    d.lEjeY = WGDrawYAxis(G, P, def.dblMarcas, 4, 3);
    WGSetTextByName(5, QStringLiteral("Arial"), 12, 3);
    WGTitleAxis(G, P, d.lEjeY, 1, nombre);
    WGSetLineStyle(G, P, 0, 1, def.iColor);
    WGLinePlot(G, P, d.lConjuntoDatos, 0, 0);
    WGSetTextByName(5, QStringLiteral("Arial"), 9, 3);
    WGLabelAxis(G, P, d.lEjeX, 0, 3, 0, 0, QString());
    if (ajustes.iPuntosEtiqueta != 9) {
        WGSetTextByName(5, QStringLiteral("Arial"), ajustes.iPuntosEtiqueta, 3);
    }
    WGLabelAxis(G, P, d.lEjeY, 1, 0, 0, 0, QString());
    if (ajustes.bTitulo) {
        WGSetTextByName(2, QStringLiteral("Arial"), 12, 3);
        WGTitleGraph(G, P, QStringLiteral("Fuerza de Contracción"));
    }
    WGSetLineStyle(G, P, 2, 1, 15);
    WGDrawGrid(G, d.lEjeY, 0);

    // Measuring cursors: left button for "Punto 1", right button for "Punto 2".
    WGSetProcessMouseEventFlag(true);
    WGSetMouseEventAction(G, kWmLButtonDown, 6, subEventoPunto1Down);
    WGSetMouseEventAction(G, kWmLButtonUp, 6, subEventoPunto1Up);
    WGSetMouseEventAction(G, kWmRButtonDown, 6, subEventoPunto2Down);
    WGSetMouseEventAction(G, kWmRButtonUp, 6, subEventoPunto2Up);
    constexpr int32_t c1 = frmHistoricoAdquisicion::kColorCursor1;
    constexpr int32_t c2 = frmHistoricoAdquisicion::kColorCursor2;
    WGSetDataCursor(G, P, 2, d.lEjeX, d.lEjeY, 12, 2, 0, c1);
    d.lCursor1 = WGSetDataCursorVB(G, P, 2, kWmRButtonUp, 2, d.lEjeX, d.lEjeY, 12, 2, 0, c1);
    WGSetDataCursor(G, P, 2, d.lEjeX, d.lEjeY, 12, 2, 0, c2);
    d.lCursor2 = WGSetDataCursorVB(G, P, 2, kWmRButtonUp, 2, d.lEjeX, d.lEjeY, 12, 2, 0, c2);
    return d;
}

} // namespace

void frmHistoricoAdquisicion::subGraficoFuerza(int32_t lPag, const AreaGrafico& area,
                                               const double* pTiempos, const double* pValores,
                                               int32_t lngMuestras) {
    grFuerza = fntGrafico(lPag, area, pTiempos, pValores, lngMuestras);
}

void frmHistoricoAdquisicion::subGraficoAmplitud(int32_t lPag, const AreaGrafico& area,
                                                 const double* pTiempos, const double* pValores,
                                                 int32_t lngMuestras) {
    grAmplitud = fntGrafico(lPag, area, pTiempos, pValores, lngMuestras);
}

void frmHistoricoAdquisicion::subGraficoFrecuencia(int32_t lPag, const AreaGrafico& area,
                                                   const double* pTiempos, const double* pValores,
                                                   int32_t lngMuestras) {
    grFrecuencia = fntGrafico(lPag, area, pTiempos, pValores, lngMuestras);
}

frmHistoricoAdquisicion::DescriptoresGrafico
frmHistoricoAdquisicion::fntGrafico(int32_t lPag, const AreaGrafico& area, const double* pTiempos,
                                    const double* pValores, int32_t lngMuestras) {
    // The frequency's three-figure labels a point smaller; the force graph carries the title.
    AjustesGrafico ajustes{fntDefinicionGrafico(area.tipo, vista_.fntFuerzaMinima(),
                                                vista_.fntFuerzaMaxima(), documento_->calibracion()),
                           area.tipo == TipoGrafico::Frecuencia ? 8 : 9,
                           area.tipo == TipoGrafico::Fuerza};
    // A range fitted to the trace gets round ticks for its width, as a calibrated one does.
    if (area.tipo == TipoGrafico::Fuerza && vista_.fntFuerzaAjustada()) {
        ajustes.definicion.dblMarcas =
            fntMarcasFuerza(vista_.fntFuerzaMinima(), vista_.fntFuerzaMaxima(), Calibracion{});
    }
    return fntDibujaGrafico(lPag, area, ajustes, pTiempos, pValores, lngMuestras,
                            vista_.fntInicio(), vista_.fntFin(),
                            [this](int32_t G, int32_t P) { return fntDibujaEjeTiempo(G, P); });
}

int32_t frmHistoricoAdquisicion::fntDibujaEjeTiempo(int32_t G, int32_t P) {
    WGSetLineStyle(G, P, 0, 1, 15);
    const double paso = vista_.fntEsPagina() ? fntEspaciadoTiempo(iSegundosPagina)
                                             : VistaHistorico::fntPasoTiempo(vista_.fntSpan());
    return WGDrawXAxis(G, P, paso, 5, 3);
}

