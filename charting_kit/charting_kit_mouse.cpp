// The mouse on a page: the graph under it receives the four button messages through the routines
// registered for them, keeps the mouse while a button is held, and can show a vertical X cursor
// that follows it. Data cursors are vertical lines with a marker at their point.
#include "charting_kit/charting_kit_private.h"

#include <QMouseEvent>

#include <cmath>
#include <limits>

namespace kit_interno {
namespace {

// Maps a button and its direction to a message; any other button (middle or extra) gives 0, so
// such a press still captures the graph but calls no routine.
int32_t mensajeDe(Qt::MouseButton boton, bool abajo) {
    if (boton == Qt::LeftButton)
        return abajo ? kWmLButtonDown : kWmLButtonUp;
    if (boton == Qt::RightButton)
        return abajo ? kWmRButtonDown : kWmRButtonUp;
    return 0;
}

// Hit test in page order: the first graph whose frame's outer rectangle holds the point wins, and
// a point between graphs gives nullptr.
Grafico* graficoEn(const Pagina& p, QPoint punto) {
    for (int32_t hg : p.graficos) {
        Grafico* g = grafico(hg);
        if (g != nullptr && g->marco->outerRect().contains(punto))
            return g;
    }
    return nullptr;
}

// The graph that receives a mouse event: the one that took the button press while a button is
// held, otherwise the one under the mouse.
Grafico* destinatario(Pagina& p, QMouseEvent* ev) {
    // 0 means no button is held; if the captured graph no longer resolves, the graph under the
    // mouse is used instead.
    Grafico* g = p.graficoPulsado != 0 ? grafico(p.graficoPulsado) : nullptr;
    if (g == nullptr)
        g = graficoEn(p, ev->position().toPoint());
    if (g != nullptr) {
        // The last position seen, in plot pixels, is kept on the receiving graph for the routines
        // and for WGGetMousePos; hayRaton stays true from then on.
        g->raton = ev->position().toPoint();
        g->hayRaton = true;
    }
    return g;
}

// Takes a handle and looks the graph up again, so a stale pointer is never used.
void llamaRutina(int32_t hGrafico, int32_t mensaje) {
    Grafico* g = grafico(hGrafico);
    // Routines are skipped while WGSetProcessMouseEventFlag has turned processing off, and for
    // message 0.
    if (g == nullptr || mensaje == 0 || !estado().procesaRaton)
        return;
    auto it = g->acciones.find(mensaje);
    if (it == g->acciones.end() || it->second == nullptr)
        return;
    // The routine may close the page: nothing of the graph is used after it returns.
    it->second(g->ventana, hGrafico, mensaje, g->raton.x(), g->raton.y());
}

void muestraCursorX(Grafico& g, bool visible) {
    // Gives the cursor layer its own paint buffer first, so the marca below can redraw that layer
    // alone instead of the whole page.
    animaCapa(*g.pagina, kCursores);
    g.lineaCursorX->setVisible(visible);
    // Both points share the same x, so the straight line is vertical; the y values only need to
    // differ.
    g.lineaCursorX->point1->setCoords(g.cursorX, 0.0);
    g.lineaCursorX->point2->setCoords(g.cursorX, 1.0);
    marca(g, kCursores);
}

// Puts the item on the cursor layer, clipped to the graph's plot area, with each position in the
// graph's axis coordinates.
template <typename Item> void enGrafico(Grafico& g, Item* item) {
    item->setLayer(kCapaCursores);
    item->setClipAxisRect(g.rect);
    for (QCPItemPosition* pos : item->positions())
        pos->setAxes(g.ejeHorizontal(), g.ejeVertical());
}

// A data cursor: a dashed vertical line in the colour of the last argument, a ring at the point.
int32_t nuevoCursor(int32_t hGraph, int32_t hArea, int32_t iColour) {
    Grafico* g = grafico(hGraph);
    if (g == nullptr || hArea != g->area)
        return 0;
    CursorDatos c;
    // The cursor's index in g->cursores (its size before the push, so 0 for the first) is stored
    // in the descriptor; WGMoveDataCursor finds the cursor through it.
    c.h = nuevoDescriptor(Clase::Cursor, g->h, static_cast<int>(g->cursores.size()));
    c.color = iColour;
    QCustomPlot* plot = g->pagina->plot;
    c.linea = new QCPItemStraightLine(plot);
    enGrafico(*g, c.linea);
    c.linea->setVisible(false);
    c.marca = new QCPItemTracer(plot);
    enGrafico(*g, c.marca);
    c.marca->setStyle(QCPItemTracer::tsCircle);
    c.marca->setSize(9);
    c.marca->setBrush(Qt::NoBrush);
    // Both items stay hidden until WGMoveDataCursor places them.
    c.marca->setVisible(false);
    g->propios.push_back(c.h);
    g->cursores.push_back(c);
    aplicaAspecto(*g, estado().aspecto);
    return c.h;
}

} // namespace

QCPItemStraightLine* nuevaLineaCursorX(Grafico& g) {
    auto* linea = new QCPItemStraightLine(g.pagina->plot);
    enGrafico(g, linea);
    linea->setVisible(false);
    return linea;
}

// Press and double-click both arrive here.
void alPulsar(int32_t hPagina, QMouseEvent* ev) {
    Pagina* p = pagina(hPagina);
    Grafico* g = p == nullptr ? nullptr : destinatario(*p, ev);
    if (g == nullptr)
        return;
    // Set before the routine runs, so moves and the release reach this graph even outside its
    // frame.
    p->graficoPulsado = g->h;
    llamaRutina(g->h, mensajeDe(ev->button(), true));
}

void alMover(int32_t hPagina, QMouseEvent* ev) {
    Pagina* p = pagina(hPagina);
    Grafico* g = p == nullptr ? nullptr : destinatario(*p, ev);
    if (g != nullptr && g->cursorXActivo) {
        g->cursorX = g->ejeHorizontal()->pixelToCoord(g->raton.x());
        muestraCursorX(*g, true);
    }
}

void alSoltar(int32_t hPagina, QMouseEvent* ev) {
    Pagina* p = pagina(hPagina);
    Grafico* g = p == nullptr ? nullptr : destinatario(*p, ev);
    if (g == nullptr)
        return;
    // Capture ends only when no button is held: releasing the left button while the right one is
    // down keeps it.
    if (ev->buttons() == Qt::NoButton)
        p->graficoPulsado = 0;
    // Only the release of the button chosen at WGStartXCursor ends the X cursor.
    if (g->cursorXActivo && ev->button() == g->botonCursorX) {
        g->cursorXActivo = false;
        muestraCursorX(*g, false);
    }
    llamaRutina(g->h, mensajeDe(ev->button(), false));
}

} // namespace kit_interno

using namespace kit_interno;

int32_t WGSetProcessMouseEventFlag(bool bProcess) {
    estado().procesaRaton = bProcess;
    return 1;
}

// Only the four button messages are accepted; a later call replaces the routine, and a null
// routine is stored and then skipped by llamaRutina.
int32_t WGSetMouseEventAction(int32_t hGraph, int32_t iMessage, int32_t, WGRutinaRaton pRutina) {
    Grafico* g = grafico(hGraph);
    if (g == nullptr)
        return 0;
    switch (iMessage) {
    case kWmLButtonDown:
    case kWmLButtonUp:
    case kWmRButtonDown:
    case kWmRButtonUp:
        g->acciones[iMessage] = pRutina;
        return 1;
    default:
        return 0;
    }
}

// Its arguments are ignored; it always reports success.
int32_t WGSetXCursorParams(int32_t, int32_t) {
    return 1;
}

// Shows a vertical line at the mouse that follows it until the button of iMessage is released.
int32_t WGStartXCursor(int32_t hwnd, int32_t hXAxis, int32_t, int32_t iMessage, int32_t, int32_t) {
    // The first handle is tried as a window, then the second as an axis; either leads to its
    // graph.
    const Registro* r = registro(hwnd, Clase::Ventana);
    if (r == nullptr)
        r = registro(hXAxis, Clase::Eje);
    Grafico* g = r == nullptr ? nullptr : grafico(r->grafico);
    if (g == nullptr)
        return 0;
    // A right-button message, down or up, selects the right button; any other value selects the
    // left.
    g->botonCursorX =
        (iMessage == kWmRButtonDown || iMessage == kWmRButtonUp) ? Qt::RightButton : Qt::LeftButton;
    g->cursorXActivo = true;
    // Before any mouse event has reached the graph, the cursor starts at pixel 0.
    g->cursorX = g->ejeHorizontal()->pixelToCoord(g->hayRaton ? g->raton.x() : 0);
    muestraCursorX(*g, true);
    return 1;
}

int32_t WGGetMousePos(int32_t hGraph, int32_t, int32_t, double* pX, double* pY) {
    Grafico* g = grafico(hGraph);
    // Fails until a mouse event has reached the graph.
    if (g == nullptr || !g->hayRaton)
        return 0;
    if (pX != nullptr)
        *pX = g->ejeHorizontal()->pixelToCoord(g->raton.x());
    if (pY != nullptr)
        *pY = g->ejeVertical()->pixelToCoord(g->raton.y());
    return 1;
}

// Nearest point of the graph's traces, distances measured in fractions of the visible ranges.
// Leaves the outputs untouched when the graph has no points.
int32_t WGGetNearestPointNormalized(int32_t hGraph, double x, double y, int32_t, double* pX,
                                    double* pY, int32_t* pIndex1, int32_t* pIndex2) {
    Grafico* g = grafico(hGraph);
    if (g == nullptr)
        return 0;
    // Brings the time range up to date first; a change also marks the live layer, so the screen
    // follows.
    if (ponRangoTiempo(*g))
        marca(*g, kVivo);
    const QCPRange rx = g->ejeHorizontal()->range();
    const QCPRange ry = g->ejeVertical()->range();
    // A range of zero size counts as 1, which avoids a division by zero.
    const double sx = rx.size() > 0 ? rx.size() : 1.0;
    const double sy = ry.size() > 0 ? ry.size() : 1.0;
    double mejor = std::numeric_limits<double>::infinity();
    int32_t trazo = -1, indice = -1;
    double bx = 0, by = 0;
    for (size_t t = 0; t < g->trazos.size(); ++t) {
        int32_t i = 0;
        g->trazos[t].recorre([&](double clave, double valor) {
            // NaN values are skipped but still counted by i, so the index is the point's place in
            // the trace's walk.
            if (!std::isnan(valor)) {
                // With x range 0–10 and y range 0–100, a query at (4,40) against (5,50) gives
                // 0.1²+0.1² = 0.02, nearer than (4.5,70) at 0.05²+0.3² = 0.0925.
                const double dx = (clave - x) / sx;
                const double dy = (valor - y) / sy;
                const double dist = dx * dx + dy * dy;
                // Strictly less: on a tie the earlier trace and point are kept.
                if (dist < mejor) {
                    mejor = dist;
                    trazo = static_cast<int32_t>(t);
                    indice = i;
                    bx = clave;
                    by = valor;
                }
            }
            ++i;
        });
    }
    // No trace had a non-NaN point.
    if (trazo < 0)
        return 0;
    if (pX != nullptr)
        *pX = bx;
    if (pY != nullptr)
        *pY = by;
    if (pIndex1 != nullptr)
        *pIndex1 = trazo;
    if (pIndex2 != nullptr)
        *pIndex2 = indice;
    return 1;
}

// Only the graph, the area and the last argument are used.
int32_t WGSetDataCursor(int32_t hGraph, int32_t hArea, int32_t, int32_t, int32_t, int32_t, int32_t,
                        int32_t, int32_t e) {
    return nuevoCursor(hGraph, hArea, e);
}

int32_t WGSetDataCursorVB(int32_t hGraph, int32_t hArea, int32_t, int32_t, int32_t, int32_t,
                          int32_t, int32_t, int32_t, int32_t, int32_t f) {
    return nuevoCursor(hGraph, hArea, f);
}

int32_t WGMoveDataCursor(int32_t hGraph, int32_t hCursor, double x, double y, int32_t) {
    Grafico* g = grafico(hGraph);
    const Registro* r = registro(hCursor, Clase::Cursor);
    if (g == nullptr || r == nullptr || r->grafico != hGraph)
        return 0;
    CursorDatos& c = g->cursores.at(static_cast<size_t>(r->detalle));
    const QCPRange rx = g->ejeHorizontal()->range();
    c.x = x;
    c.y = y;
    // Hidden when a coordinate is not finite or x lies outside the visible horizontal range; y is
    // not checked against the vertical range.
    c.visible = std::isfinite(x) && std::isfinite(y) && x >= rx.lower && x <= rx.upper;
    // The coordinates are stored even while hidden.
    c.linea->point1->setCoords(x, 0.0);
    c.linea->point2->setCoords(x, 1.0);
    c.linea->setVisible(c.visible);
    c.marca->position->setCoords(x, y);
    c.marca->setVisible(c.visible);
    marca(*g, kCursores);
    return 1;
}

QWidget* WGGetPageWidget(int32_t hPage) {
    Pagina* p = pagina(hPage);
    // The plot widget is returned, or nullptr for an unknown page.
    return p == nullptr ? nullptr : p->plot.data();
}

int32_t WGPixelToCoords(int32_t hGraph, double px, double py, double* pX, double* pY) {
    Grafico* g = grafico(hGraph);
    if (g == nullptr)
        return 0;
    // Lays out pending changes first, so the axes used for the conversion match what is shown; px
    // and py are plot pixels.
    repintaPagina(*g->pagina, false);
    if (pX != nullptr)
        *pX = g->ejeHorizontal()->pixelToCoord(px);
    if (pY != nullptr)
        *pY = g->ejeVertical()->pixelToCoord(py);
    return 1;
}

int32_t WGGetPlotArea(int32_t hGraph, QRect* pArea) {
    Grafico* g = grafico(hGraph);
    if (g == nullptr)
        return 0;
    // Same layout step; the plot area comes back in the plot's pixels.
    repintaPagina(*g->pagina, false);
    if (pArea != nullptr)
        *pArea = g->rect->rect();
    return 1;
}
