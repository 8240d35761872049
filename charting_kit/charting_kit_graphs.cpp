// Graphs of a page, their axes, grids and texts, and static data sets drawn as lines.
#include "charting_kit/charting_kit_private.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace kit_interno {

// Removes the inner points of level runs so that a solid line draws fewer segments, and refills
// compacta on every call. For example, (0,5),(1,5),(2,5),(3,7) becomes (0,5),(2,5),(3,7). (1,5)
// goes because it lies between the kept (0,5) and (2,5). (2,5) stays because its next point (3,7)
// is higher. The first and last points are always kept, and an empty input gives an empty output.
void compactaTramosLlanos(const QVector<QPointF>& lineas, QVector<QPointF>& compacta) {
    compacta.clear();
    compacta.reserve(lineas.size());
    const auto finito = [](const QPointF& p) {
        return std::isfinite(p.x()) && std::isfinite(p.y());
    };
    const qsizetype n = lineas.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF& b = lineas.at(i);
        // b lies on the level segment from the last point kept to the next one: that segment draws
        // it. A gap (a point that is not finite) is never bridged.
        if (!compacta.isEmpty() && i + 1 < n) {
            // The comparison is against the last point kept, not the previous input point, so a
            // whole level run collapses to its two ends.
            const QPointF& a = compacta.constLast();
            const QPointF& c = lineas.at(i + 1);
            if (finito(a) && finito(b) && finito(c) && a.y() == b.y() && b.y() == c.y() &&
                ((a.x() <= b.x() && b.x() <= c.x()) || (a.x() >= b.x() && b.x() >= c.x())))
                continue;
        }
        compacta.append(b);
    }
}

// Called by QCPGraph with the points already in pixel coordinates. compacta_ is refilled on each
// solid draw instead of using a new local vector.
void CurvaPagina::drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lineas) const {
    // A dashed line keeps its points: its pattern starts again at each of them.
    if (painter->pen().style() != Qt::SolidLine) {
        QCPGraph::drawLinePlot(painter, lineas);
        return;
    }
    // This step only drops points that lie on a segment that is still drawn, so the picture is
    // unchanged.
    compactaTramosLlanos(lineas, compacta_);
    QCPGraph::drawLinePlot(painter, compacta_);
}

namespace {

// Any axis other than the vertical one maps to x, including the time axis, which is the same
// bottom axis.
EjeGrafico& ejeGrafico(Grafico& g, QCPAxis* eje) {
    return eje == g.ejeVertical() ? g.y : g.x;
}

// Ticks every `tick` along the axis's present range.
void fijaPaso(EjeGrafico& e, double tick) {
    // The step is stored even when it is zero or negative. In that case the axis keeps whatever
    // ticker it already has.
    e.tick = tick;
    if (tick > 0.0) {
        auto ticker = QSharedPointer<TickerFijo>::create();
        ticker->setTickStep(tick);
        // A fixed step over a range it cannot label readably falls back to multiples of it.
        const double marcas = e.eje->range().size() / tick;
        ticker->setScaleStrategy(marcas > 200 ? QCPAxisTickerFixed::ssMultiples
                                              : QCPAxisTickerFixed::ssNone);
        e.eje->setTicker(ticker);
    }
}

// Shows the axis with outward ticks only and no tick labels; etiquetaEje turns the labels on
// later. The graph's current line style is copied here, so WGSetLineStyle has to come first to
// affect this axis.
void preparaEje(Grafico& g, EjeGrafico& e, double tick) {
    QCPAxis* eje = e.eje;
    eje->setVisible(true);
    eje->setSubTicks(false);
    eje->setTickLengthIn(0);
    eje->setTickLengthOut(5);
    eje->setTickLabels(false);
    e.linea = g.linea;
    fijaPaso(e, tick);
}

void preparaRejilla(Grafico& g, EjeGrafico& e) {
    e.rejilla = true;
    // The grid takes the graph's current line. aplicaAspecto later dims it through lapizRejilla.
    e.lineaRejilla = g.linea;
    e.eje->grid()->setVisible(true);
}

// Returns 0 for an unknown graph. Otherwise it returns the axis handle for that kind. The handle
// is created once, added to the graph's propios, and returned again on later calls. The time axis
// prepares g->x, because it is the bottom axis.
int32_t dibujaEje(int32_t hGraph, double dblTick, QueEje que) {
    Grafico* g = grafico(hGraph);
    if (g == nullptr)
        return 0;
    EjeGrafico& e = que == QueEje::Y ? g->y : g->x;
    preparaEje(*g, e, dblTick);
    // This is a reference, so a new handle is stored in the graph itself.
    int32_t& hEje = que == QueEje::Y ? g->ejeY : (que == QueEje::X ? g->ejeX : g->ejeTiempo);
    if (hEje == 0) {
        hEje = nuevoDescriptor(Clase::Eje, g->h, static_cast<int>(que));
        g->propios.push_back(hEje);
    }
    // Applied again so that the axis pens and fonts set by the current look replace the defaults
    // set in preparaEje.
    aplicaAspecto(*g, estado().aspecto);
    marca(*g, kTodo);
    return hEje;
}

// The tick numbers take the axis font chosen by the most recent WGSetTextByName.
void etiquetaEje(Grafico& g, QCPAxis* eje) {
    eje->setTickLabels(true);
    ejeGrafico(g, eje).fuenteNumeros = estado().fuenteEjes;
    aplicaAspecto(g, estado().aspecto);
}

} // namespace
} // namespace kit_interno

using namespace kit_interno;

// === Graphs =====================================================================================

int32_t WGCreateGraph(int32_t hPage, double x1, double y1, double x2, double y2, int32_t, int32_t,
                      int32_t, int32_t* lpStatus, int32_t* lpArea) {
    Pagina* p = pagina(hPage);
    // Without a plot on the page there is nothing to place the graph in, so the status is 1 and
    // the handle is 0.
    if (p == nullptr || !p->plot) {
        if (lpStatus != nullptr)
            *lpStatus = 1;
        return 0;
    }
    // This is a failure counter. A positive value counts down once per graph created. At zero it
    // becomes -1 and this call throws std::bad_alloc before anything is allocated. A negative
    // value never throws.
    if (Estado& e = estado(); e.graficosAntesDeFallo == 0) {
        e.graficosAntesDeFallo = -1;
        throw std::bad_alloc();
    } else if (e.graficosAntesDeFallo > 0) {
        --e.graficosAntesDeFallo;
    }
    auto g = std::make_unique<Grafico>();
    g->h = nuevoDescriptor(Clase::Grafico);
    g->pagina = p;
    // The corners may come in either order and are clamped to the page. For example, x1=0.8 and
    // x2=-0.2 give a left edge of 0 and a right edge of 0.8.
    g->enPagina =
        Fracciones{std::clamp(std::min(x1, x2), 0.0, 1.0), std::clamp(std::min(y1, y2), 0.0, 1.0),
                   std::clamp(std::max(x1, x2), 0.0, 1.0), std::clamp(std::max(y1, y2), 0.0, 1.0)};
    g->area = nuevoDescriptor(Clase::Area, g->h);
    g->ventana = nuevoDescriptor(Clase::Ventana, g->h);
    // propios holds the handles the graph owns; more are appended as axes, labels and data sets
    // are attached.
    g->propios = {g->area, g->ventana};

    PlotPagina* plot = p->plot;
    g->marco = new QCPLayoutGrid;
    // Only the bottom (time) and left (value) axes: an axis that is there but hidden would still
    // work out its ticks at every redraw.
    g->rect = new QCPAxisRect(plot, false);
    g->rect->addAxes(QCPAxis::atBottom | QCPAxis::atLeft);
    g->rect->setAutoMargins(QCP::msAll);
    for (QCPAxis* eje : g->rect->axes()) {
        eje->setVisible(false);
        eje->grid()->setVisible(false);
        // Both axes start hidden over 0..1 until WGScalePlotArea sets real ranges.
        eje->setRange(0, 1);
    }
    g->x.eje = g->ejeHorizontal();
    g->y.eje = g->ejeVertical();
    for (EjeGrafico* e : {&g->x, &g->y})
        e->fuenteNumeros = e->fuenteTitulo = plot->font();
    colocaGrafico(*p, *g);
    g->marco->addElement(0, 0, g->rect);
    g->lineaCursorX = nuevaLineaCursorX(*g);
    aplicaAspecto(*g, estado().aspecto);
    const int32_t h = g->h;
    p->graficos.push_back(h);
    // The reference is taken before the move. The Grafico stays at the same address inside the
    // map, so ref is still valid after the emplace.
    Grafico& ref = *g;
    estado().graficos.emplace(h, std::move(g));
    colocaPlot(*p);
    if (lpArea != nullptr)
        *lpArea = ref.area;
    if (lpStatus != nullptr)
        *lpStatus = 0;
    return h;
}

int32_t WGSetPlotArea(int32_t hGraph, int32_t hArea, double x1, double y1, double x2, double y2,
                      int32_t) {
    Grafico* g = grafico(hGraph);
    // The area handle must be the one WGCreateGraph returned for this graph.
    if (g == nullptr || hArea != g->area)
        return 0;
    g->areaTrazado =
        Fracciones{std::clamp(std::min(x1, x2), 0.0, 1.0), std::clamp(std::min(y1, y2), 0.0, 1.0),
                   std::clamp(std::max(x1, x2), 0.0, 1.0), std::clamp(std::max(y1, y2), 0.0, 1.0)};
    fijaAreaGrafico(*g->pagina, *g);
    return 1;
}

int32_t WGScalePlotArea(int32_t hGraph, double xMin, double yMin, double xMax, double yMax) {
    Grafico* g = grafico(hGraph);
    // Any infinite or NaN bound rejects the call and leaves the ranges unchanged.
    if (g == nullptr || !std::isfinite(xMin) || !std::isfinite(xMax) || !std::isfinite(yMin) ||
        !std::isfinite(yMax))
        return 0;
    g->ejeHorizontal()->setRange(xMin, xMax);
    g->ejeVertical()->setRange(yMin, yMax);
    marca(*g, kTodo);
    return 1;
}

int32_t WRReexpressScrollGraph(int32_t hGraph, double dblFactor, double dblOffset, double yMin,
                               double yMax, double dblTick, const QString& szTitle) {
    Grafico* g = grafico(hGraph);
    // A static graph's traces read data sets that other graphs may draw too: scrolling only.
    if (g == nullptr || g->desplazamiento == 0 || !std::isfinite(dblFactor) || dblFactor == 0.0 ||
        !std::isfinite(dblOffset) || !std::isfinite(yMin) || !std::isfinite(yMax) ||
        !(yMin < yMax) || !(dblTick > 0.0))
        return 0;
    // Each stored sample value v becomes v*dblFactor+dblOffset. For example, with a factor of 2
    // and an offset of 1, a value of 3 becomes 7. Only trazos with a curva are rewritten.
    const auto nuevo = [&](double v) { return v * dblFactor + dblOffset; };
    for (Trazo& t : g->trazos) {
        if (t.curva != nullptr) {
            // Only the values change, not the keys, so the container stays sorted by time.
            for (auto it = t.curva->data()->begin(); it != t.curva->data()->end(); ++it)
                it->value = nuevo(it->value);
        }
    }
    QCPAxis* eje = g->ejeVertical();
    eje->setRange(yMin, yMax);
    // The new tick is applied only if a Y axis was drawn, because otherwise the axis is still
    // hidden.
    if (g->ejeY != 0)
        fijaPaso(g->y, dblTick);
    eje->setLabel(szTitle);
    aplicaAspecto(*g, estado().aspecto);
    marca(*g, kTodo);
    return 1;
}

int32_t WGSetXYIntercepts(int32_t hGraph, double x, double y) {
    Grafico* g = grafico(hGraph);
    if (g == nullptr)
        return 0;
    // The axes are drawn along the plot area's edges; the crossing is kept for reference.
    g->corteX = x;
    g->corteY = y;
    return 1;
}

// === Axes, text, lines ==========================================================================

int32_t WGDrawXAxis(int32_t hGraph, int32_t hArea, double dblTick, int32_t, int32_t) {
    Grafico* g = grafico(hGraph);
    if (g == nullptr || hArea != g->area)
        return 0;
    // dibujaEje looks the graph up again and returns the axis handle, or 0.
    return dibujaEje(hGraph, dblTick, QueEje::X);
}

int32_t WGDrawYAxis(int32_t hGraph, int32_t hArea, double dblTick, int32_t, int32_t) {
    Grafico* g = grafico(hGraph);
    if (g == nullptr || hArea != g->area)
        return 0;
    return dibujaEje(hGraph, dblTick, QueEje::Y);
}

int32_t WRDrawTimeAxis(int32_t hGraph, double dblTick, int32_t, int32_t, int32_t, int32_t) {
    // Unlike X and Y, this does not take an area handle.
    return dibujaEje(hGraph, dblTick, QueEje::Tiempo);
}

int32_t WGSetTextByName(int32_t iKind, const QString& szFace, int32_t iPoints, int32_t) {
    // A size of zero or less is rejected and leaves both fonts as they were.
    if (iPoints <= 0)
        return 0;
    Estado& e = estado();
    QFont f(szFace.isEmpty() ? QStringLiteral("Arial") : szFace);
    f.setPointSize(iPoints);
    // Kind 2 sets the bold font for graph titles. Every other kind sets the axis font. The fonts
    // only affect titles and labels given after this call.
    if (iKind == 2) {
        f.setBold(true);
        e.fuenteTitulos = f;
    } else {
        e.fuenteEjes = f;
    }
    return 1;
}

int32_t WGTitleAxis(int32_t hGraph, int32_t hArea, int32_t hAxis, int32_t, const QString& szTitle) {
    Grafico* g = grafico(hGraph);
    if (g == nullptr || hArea != g->area)
        return 0;
    // The handle has to be one of this graph's axis handles.
    QCPAxis* eje = ejeDe(*g, hAxis);
    if (eje == nullptr)
        return 0;
    eje->setLabel(szTitle);
    ejeGrafico(*g, eje).fuenteTitulo = estado().fuenteEjes;
    aplicaAspecto(*g, estado().aspecto);
    marca(*g, kTodo);
    return 1;
}

int32_t WGTitleGraph(int32_t hGraph, int32_t hArea, const QString& szTitle) {
    Grafico* g = grafico(hGraph);
    if (g == nullptr || hArea != g->area)
        return 0;
    g->titulo = szTitle;
    g->fuenteTitulo = estado().fuenteTitulos;
    // On the first title, a new row 0 is inserted above the axis rectangle, which moves down to
    // row 1. Later titles only change the text.
    if (g->elementoTitulo == nullptr) {
        g->marco->insertRow(0);
        g->elementoTitulo = new QCPTextElement(g->pagina->plot, szTitle, g->fuenteTitulo);
        g->marco->addElement(0, 0, g->elementoTitulo);
    }
    g->elementoTitulo->setText(szTitle);
    aplicaAspecto(*g, estado().aspecto);
    marca(*g, kTodo);
    return 1;
}

int32_t WGLabelAxis(int32_t hGraph, int32_t hArea, int32_t hAxis, int32_t, int32_t, int32_t,
                    int32_t, const QString&) {
    Grafico* g = grafico(hGraph);
    if (g == nullptr || hArea != g->area)
        return 0;
    QCPAxis* eje = ejeDe(*g, hAxis);
    if (eje == nullptr)
        return 0;
    etiquetaEje(*g, eje);
    marca(*g, kTodo);
    return 1;
}

int32_t WRLabelTimeAxis(int32_t hGraph, int32_t hTimeAxis, int32_t, int32_t, int32_t, int32_t,
                        int32_t, int32_t, double, int32_t, const QString&) {
    Grafico* g = grafico(hGraph);
    if (g == nullptr)
        return 0;
    QueEje que = QueEje::X;
    // que reports which axis the handle belongs to. Only the time axis handle is accepted.
    QCPAxis* eje = ejeDe(*g, hTimeAxis, &que);
    if (eje == nullptr || que != QueEje::Tiempo)
        return 0;
    etiquetaEje(*g, eje);
    // The labels handle is created once and returned on every call. WRStartTimeLabelsUpdate
    // expects this handle.
    if (g->etiquetasTiempo == 0) {
        g->etiquetasTiempo = nuevoDescriptor(Clase::Etiquetas, g->h);
        g->propios.push_back(g->etiquetasTiempo);
    }
    marca(*g, kTodo);
    return g->etiquetasTiempo;
}

int32_t WGSetLineStyle(int32_t hGraph, int32_t hArea, int32_t iStyle, int32_t iWidth,
                       int32_t iColour) {
    Grafico* g = grafico(hGraph);
    if (g == nullptr || hArea != g->area)
        return 0;
    // The width is clamped to 1..10. The style only applies to axes, grids and traces added after
    // this call.
    g->linea = Linea{iStyle, std::clamp(iWidth, 1, 10), iColour};
    return 1;
}

// The grid of the given axis's ticks; 0 as last argument also draws the other axis's grid.
int32_t WGDrawGrid(int32_t hGraph, int32_t hAxis, int32_t a) {
    Grafico* g = grafico(hGraph);
    if (g == nullptr)
        return 0;
    QCPAxis* eje = ejeDe(*g, hAxis);
    if (eje == nullptr)
        return 0;
    preparaRejilla(*g, ejeGrafico(*g, eje));
    // With a=0, the other axis's grid is prepared too, so both are drawn.
    if (a == 0)
        preparaRejilla(*g, eje == g->ejeVertical() ? g->x : g->y);
    aplicaAspecto(*g, estado().aspecto);
    marca(*g, kTodo);
    return 1;
}

// A grid whose time lines move with the scrolling trace (they follow the time ticks).
int32_t WRDynGrid(int32_t hGraph, int32_t hAxis, int32_t, int32_t) {
    Grafico* g = grafico(hGraph);
    if (g == nullptr || ejeDe(*g, hAxis) == nullptr)
        return 0;
    // The axis handle is only checked for validity. Both grids are prepared whichever axis it
    // names.
    preparaRejilla(*g, g->y);
    preparaRejilla(*g, g->x);
    aplicaAspecto(*g, estado().aspecto);
    marca(*g, kTodo);
    return 1;
}

// === Static data ================================================================================

// The values are copied once, into the container the trace will draw from.
int32_t WGDefineDataSetVB(const QString&, const double* pX, const double* pY, int32_t nCount) {
    // A count of zero is accepted and gives an empty sorted data set.
    if (nCount < 0 || (nCount > 0 && (pX == nullptr || pY == nullptr)))
        return 0;
    bool enOrden = true;
    // Equal x values still count as sorted. For example, x 0,1,1,2 stays a QCPGraph source, while
    // 0,2,1 becomes a curve.
    for (int32_t i = 1; i < nCount && enOrden; ++i)
        enOrden = pX[i] >= pX[i - 1];
    Conjunto c;
    if (enOrden) {
        QVector<QCPGraphData> v(nCount);
        for (int32_t i = 0; i < nCount; ++i)
            v[i] = QCPGraphData(pX[i], pY[i]);
        c.ordenados = QSharedPointer<QCPGraphDataContainer>::create();
        c.ordenados->set(v, true); // shares the vector
    } else {
        QVector<QCPCurveData> v(nCount);
        for (int32_t i = 0; i < nCount; ++i)
            v[i] = QCPCurveData(i, pX[i], pY[i]);
        c.enOrden = QSharedPointer<QCPCurveDataContainer>::create();
        c.enOrden->set(v, true);
    }
    const int32_t h = nuevoDescriptor(Clase::Conjunto);
    estado().conjuntos.emplace(h, std::move(c));
    return h;
}

int32_t WGLinePlot(int32_t hGraph, int32_t hArea, int32_t hDataSet, int32_t, int32_t) {
    Grafico* g = grafico(hGraph);
    auto it = estado().conjuntos.find(hDataSet);
    if (g == nullptr || hArea != g->area || it == estado().conjuntos.end())
        return 0;
    Trazo trazo;
    trazo.conjunto = hDataSet;
    trazo.linea = g->linea;
    // A sorted set is drawn as a CurvaPagina, which supports adaptive sampling and level-run
    // compaction. An unsorted set is drawn as a QCPCurve.
    if (it->second.ordenados) {
        trazo.curva = new CurvaPagina(g->ejeHorizontal(), g->ejeVertical());
        trazo.curva->setData(it->second.ordenados);
        trazo.curva->setAdaptiveSampling(true);
    } else {
        trazo.libre = new QCPCurve(g->ejeHorizontal(), g->ejeVertical());
        trazo.libre->setData(it->second.enOrden);
    }
    g->trazos.push_back(trazo);
    // A data set drawn on a graph ends with it.
    Registro& r = estado().tabla.at(hDataSet);
    // Only the first graph that draws the set takes ownership of it. Other graphs share the same
    // container without owning it.
    if (r.grafico == 0) {
        r.grafico = g->h;
        g->propios.push_back(hDataSet);
    }
    aplicaAspecto(*g, estado().aspecto);
    marca(*g, kTodo);
    return 1;
}
