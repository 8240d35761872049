// The charting kit drawn with QCustomPlot: one descriptor table for every object, pages that fill
// their parent window, static and scrolling graphs, data cursors, mouse routines and printing.
#include "external/charting_kit.h"
#include "external/charting_kit_inspect.h"

#include <qcustomplot.h>

#include <QEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// --- Look ---------------------------------------------------------------------------------------

// Colour index table. 10 green, 12 red, 14 yellow for traces, 15 for axes and grid; the rest
// complete a sixteen-colour table that reads on the dark background.
const std::array<QColor, 16> kColores = {
    QColor(0x00, 0x00, 0x00), QColor(0x4f, 0x9a, 0xff), QColor(0x2e, 0x9e, 0x5b),
    QColor(0x2a, 0xb7, 0xb0), QColor(0xff, 0x7a, 0x45), QColor(0xc8, 0x5c, 0xd0),
    QColor(0xc0, 0x90, 0x30), QColor(0xb8, 0xbe, 0xc6), QColor(0x80, 0x88, 0x90),
    QColor(0x7c, 0xb4, 0xff), QColor(0x3c, 0xe0, 0x6c), QColor(0x4c, 0xe4, 0xe4),
    QColor(0xff, 0x4a, 0x4a), QColor(0xff, 0x70, 0xf0), QColor(0xff, 0xdc, 0x30),
    QColor(0xd6, 0xdc, 0xe4)};
const QColor kFondo(0x15, 0x1a, 0x20);     // around the plot area
const QColor kFondoArea(0x0b, 0x0f, 0x13); // inside the plot area
constexpr int kAlfaRejilla = 90;           // grid lines are a dimmed axis colour
constexpr int kIntervaloRepintadoMs = 33; // at most about 30 redraws a second per page

// Any index outside 0 to 15 falls back to the axis colour, so -1 or 16 both give entry 15.
QColor colorDeIndice(int32_t indice) {
    if (indice < 0 || indice >= static_cast<int32_t>(kColores.size()))
        return kColores[15];
    return kColores[static_cast<size_t>(indice)];
}

// Codes 1 to 4 pick the dashed and dotted styles; 0, negative and any other value draw solid.
Qt::PenStyle estiloDeLinea(int32_t estilo) {
    switch (estilo) {
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::DashDotDotLine;
    default:
        return Qt::SolidLine;
    }
}

// The locale omits the group separator, so tick labels show large numbers without thousands
// grouping, whatever the system locale would otherwise insert.
QLocale localeNumeros() {
    QLocale l;
    l.setNumberOptions(l.numberOptions() | QLocale::OmitGroupSeparator);
    return l;
}

// --- Objects ------------------------------------------------------------------------------------

enum class Clase : uint8_t {
    // Each descriptor in the table has one of these classes; registro() checks the class, so a
    // handle of one kind passed where another is expected is rejected.
    Pagina,
    Grafico,
    Area,
    Eje,
    Conjunto,
    ConjuntoDinamico,
    Desplazamiento,
    Etiquetas,
    Cursor,
    Ventana
};
// Tiempo has its own descriptor, but ejeDe maps both X and Tiempo onto the plot's xAxis; only Y
// selects yAxis.
enum class QueEje : uint8_t { X, Y, Tiempo };

// One entry per live descriptor in estado().tabla. For axes detalle holds the QueEje value; for
// cursors it is the index into the graph's cursores vector.
struct Registro {
    Clase clase;
    int32_t grafico = 0; // owning graph (0 for pages and free data sets)
    int detalle = 0;     // axis kind or cursor index
};

struct Pagina;
struct Grafico;

// The line and tracer are QCustomPlot items created with the plot as parent, so they live and die
// with that plot; visible reflects only the position given at the last move.
struct CursorDatos {
    int32_t h = 0;
    bool colocado = false;
    bool visible = false;
    double x = 0.0, y = 0.0;
    QColor color;
    QCPItemStraightLine* linea = nullptr;
    QCPItemTracer* marca = nullptr;
};

// Ring of the last anillo.size() samples: sample i is drawn at time origen + i * periodo and
// stored in slot i % size. With 100 slots and n = 250, slots hold samples 150 to 249.
struct Desplazamiento {
    int32_t h = 0;
    Grafico* grafico = nullptr;
    int32_t conjunto = 0;
    double periodo = 0.0;
    double ventana = 0.0;
    double origen = 0.0; // time of the first sample
    std::vector<double> anillo;
    int64_t n = 0; // samples appended so far
    QCPGraph* curva = nullptr;
};

// desplazamiento points into Estado::desplazamientos without owning it; liberaDesplazamiento
// clears it when that scroll is freed, and a non-null value blocks a second WRSetScrollGraph on
// this set.
struct ConjuntoDinamico {
    QString nombre, titulo, unidades;
    Desplazamiento* desplazamiento = nullptr;
};

// A trace: the samples of a scrolling graph (a QCPGraph, always in time order), or a static data
// set drawn as a line through its points in the order given (a QCPCurve), so that a recording whose
// time restarts is drawn as it was recorded, not sorted into a zigzag.
struct Trazo {
    // Exactly one of curva and linea is set; pen() and cuantos() depend on that.
    int32_t conjunto = 0;
    QCPGraph* curva = nullptr;
    QCPCurve* linea = nullptr;
    QVector<QCPGraphData> puntos; // the static trace's points, in the order given

    QPen pen() const { return curva != nullptr ? curva->pen() : linea->pen(); }
    // A static trace is counted from its own copy of the points, not from the QCPCurve's data.
    int cuantos() const { return curva != nullptr ? curva->data()->size() : puntos.size(); }
    // Calls f(key, value) for every point, in the trace's order.
    template <typename F> void recorre(F&& f) const {
        if (curva != nullptr) {
            const auto datos = curva->data();
            for (auto it = datos->constBegin(); it != datos->constEnd(); ++it)
                f(it->key, it->value);
        } else {
            for (const QCPGraphData& d : puntos)
                f(d.key, d.value);
        }
    }
};

struct Grafico {
    int32_t h = 0;
    Pagina* pagina = nullptr;
    int32_t area = 0, ventana = 0;
    // The QPointer goes null when the plot widget is destroyed; grafico() then reports the graph
    // as absent even though its entry remains.
    QPointer<QCustomPlot> plot;
    double fx1 = 0, fy1 = 0, fx2 = 1, fy2 = 1;           // on the page
    // These fractions become the plot area's least margins in colocaGrafico; repintaPagina may
    // widen left and right further to line up stacked graphs.
    double ax1 = 0.06, ay1 = 0.1, ax2 = 0.97, ay2 = 0.9; // plot area inside the graph
    double corteX = 0, corteY = 0;
    // Each stays 0 until the matching axis is first drawn; dibujaEje then creates one descriptor
    // and reuses it on later calls.
    int32_t ejeX = 0, ejeY = 0, ejeTiempo = 0;
    double tickX = 0, tickY = 0;
    QString titulo;
    QCPTextElement* elementoTitulo = nullptr;
    bool rejillaX = false, rejillaY = false;
    QPen pen{kColores[15], 1};
    std::vector<Trazo> trazos;
    // Handle of this graph's own scroll, or 0 for a static graph; marcaSiSeMueve and repintaPagina
    // use 0 to skip all scrolling work.
    int32_t desplazamiento = 0;
    int32_t etiquetasTiempo = 0;
    int32_t desplazamientoEtiquetas = 0; // scroll object that moves the time labels
    std::vector<CursorDatos> cursores;
    // Keyed by the button message; a null routine is stored but llamaRutina then calls nothing.
    std::map<int32_t, WGRutinaRaton> acciones;
    // Last mouse position in the plot widget's pixels; hayRaton stays false until the first press,
    // move or release on this graph.
    QPoint raton;
    bool hayRaton = false;
    bool cursorXActivo = false;
    Qt::MouseButton botonCursorX = Qt::LeftButton;
    double cursorX = 0;
    QCPItemStraightLine* lineaCursorX = nullptr;
    // Starts true so the first timer tick lays out and draws the new graph; repintaPagina clears
    // it only when it replots.
    bool sucio = true;
    int64_t repintados = 0;
    std::vector<int32_t> propios; // descriptors that end with the graph
};

// Keeps the page over its parent's client area and the graphs on their fractions.
class FiltroPagina : public QObject {
public:
    // The filter is parented to the page widget, so it is deleted along with the page; it holds
    // only the page handle and looks the page up on each event.
    FiltroPagina(int32_t pagina, QObject* padre) : QObject(padre), pagina_(pagina) {}
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    int32_t pagina_;
};

struct Pagina {
    int32_t h = 0;
    QPointer<QWidget> widget;
    QPointer<QWidget> padre;
    // Single-shot timer driven by programaRepintado; its timeout redraws only the graphs marked
    // dirty.
    QPointer<QTimer> temporizador;
    QElapsedTimer desdeRepintado; // time since the page last drew something
    // Graphs in creation order; repintaPagina walks this list, and liberaGrafico removes a graph
    // from it.
    std::vector<int32_t> graficos;
};

struct Estado {
    // Handles are issued upward from here and wrap back to this start after the largest int32_t,
    // so 0 is never issued.
    int32_t siguiente = 0x00010000;
    std::unordered_map<int32_t, Registro> tabla;
    // Pages in creation order, which the unordered map does not keep; cleanup and inspection walk
    // this list.
    std::vector<int32_t> ordenPaginas;
    std::unordered_map<int32_t, std::unique_ptr<Pagina>> paginas;
    std::unordered_map<int32_t, std::unique_ptr<Grafico>> graficos;
    std::unordered_map<int32_t, QVector<QCPGraphData>> conjuntos; // static data sets, as given
    std::unordered_map<int32_t, ConjuntoDinamico> dinamicos;
    std::unordered_map<int32_t, std::unique_ptr<Desplazamiento>> desplazamientos;
    // These fonts apply to titles and labels set after a change; text already placed keeps its
    // font until it is set again.
    QFont fuenteTitulos{QStringLiteral("Arial"), 12, QFont::Bold};
    QFont fuenteEjes{QStringLiteral("Arial"), 9};
    // Mouse routines stay silent until WGSetProcessMouseEventFlag(true); positions and the x
    // cursor are tracked regardless.
    bool procesaRaton = false;
    std::unique_ptr<QPrinter> impresora;
    // A non-empty file name makes both print dialogs return 1 without showing.
    QString ficheroPdf;
    int32_t impresiones = 0;
};

// One state for the whole process, built on first use.
Estado& estado() {
    static Estado e;
    return e;
}

// Skips 0 and any handle still in the table. With siguiente at 0x10005 and 0x10005 already taken,
// the loop advances once and returns 0x10006.
int32_t nuevoDescriptor(Clase clase, int32_t grafico = 0, int detalle = 0) {
    Estado& e = estado();
    int32_t h;
    do {
        h = e.siguiente;
        e.siguiente =
            e.siguiente == std::numeric_limits<int32_t>::max() ? 0x00010000 : e.siguiente + 1;
    } while (h == 0 || e.tabla.count(h) != 0);
    e.tabla.emplace(h, Registro{clase, grafico, detalle});
    return h;
}

// The returned pointer stays valid until that entry is erased, since unordered_map inserts do not
// move existing elements.
const Registro* registro(int32_t h, Clase clase) {
    auto it = estado().tabla.find(h);
    if (it == estado().tabla.end() || it->second.clase != clase)
        return nullptr;
    return &it->second;
}

Pagina* pagina(int32_t h) {
    auto it = estado().paginas.find(h);
    return it == estado().paginas.end() ? nullptr : it->second.get();
}

Grafico* grafico(int32_t h) {
    auto it = estado().graficos.find(h);
    if (it == estado().graficos.end() || !it->second->plot)
        return nullptr;
    return it->second.get();
}

// The graph an axis belongs to, checked against the graph given with it.
QCPAxis* ejeDe(Grafico& g, int32_t hEje, QueEje* que = nullptr) {
    const Registro* r = registro(hEje, Clase::Eje);
    if (r == nullptr || r->grafico != g.h)
        return nullptr;
    if (que != nullptr)
        *que = static_cast<QueEje>(r->detalle);
    // Any detalle other than Y, including Tiempo, resolves to the x axis.
    return r->detalle == static_cast<int>(QueEje::Y) ? g.plot->yAxis : g.plot->xAxis;
}

// --- Drawing ------------------------------------------------------------------------------------

// The next redraw comes one interval after the last one, so that a page never redraws more than
// about 30 times a second, yet a change on a page that has been still is shown within a few
// milliseconds rather than a whole interval later.
void programaRepintado(Pagina& p) {
    // A pending timer is left alone, so any number of changes before it fires cost one redraw.
    if (!p.temporizador || p.temporizador->isActive())
        return;
    // With the last redraw 10 ms ago the wait is 23 ms; 50 ms ago it clamps to 1 ms; a page never
    // drawn waits the full 33 ms.
    qint64 espera = kIntervaloRepintadoMs;
    if (p.desdeRepintado.isValid())
        espera = std::clamp<qint64>(kIntervaloRepintadoMs - p.desdeRepintado.elapsed(), 1,
                                    kIntervaloRepintadoMs);
    p.temporizador->start(static_cast<int>(espera));
}

void marcaSucio(Grafico& g) {
    g.sucio = true;
    // The redraw is scheduled on the page's timer rather than done here, so several changes in one
    // call sequence share one replot.
    programaRepintado(*g.pagina);
}

// A graph's plot. A new size only lays it out: the page draws it again on its next timer tick
// (or at once in WGUpdatePage), never once for every resize step and again for the page.
class PlotKit : public QCustomPlot {
public:
    PlotKit(int32_t hGrafico, QWidget* padre) : QCustomPlot(padre), hGrafico_(hGrafico) {
        // Traces are drawn as one polyline each: the cheapest way to redraw a recorder trace
        // 30 times a second.
        setPlottingHint(QCP::phFastPolylines, true);
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        // The viewport is set to the new size and the graph is marked dirty; the replot waits for
        // the page's next timer tick.
        setViewport(rect());
        if (Grafico* g = grafico(hGrafico_))
            marcaSucio(*g);
    }

private:
    int32_t hGrafico_;
};

void colocaGrafico(Grafico& g, const QSize& tam) {
    if (!g.plot)
        return;
    // Page fractions become pixels: on an 800-pixel-wide page, fx1 0.25 and fx2 0.75 give x 200 to
    // 600, a width of 400. Width and height are kept at least 1 pixel.
    const int x1 = static_cast<int>(std::lround(g.fx1 * tam.width()));
    const int x2 = static_cast<int>(std::lround(g.fx2 * tam.width()));
    const int y1 = static_cast<int>(std::lround(g.fy1 * tam.height()));
    const int y2 = static_cast<int>(std::lround(g.fy2 * tam.height()));
    const QRect r(x1, y1, std::max(1, x2 - x1), std::max(1, y2 - y1));
    g.plot->setGeometry(r);
    g.plot->setViewport(QRect(QPoint(0, 0), r.size()));
    // The plot area fractions are the least margins; longer labels widen them.
    const QMargins m(static_cast<int>(g.ax1 * r.width()), static_cast<int>(g.ay1 * r.height()),
                     static_cast<int>((1.0 - g.ax2) * r.width()),
                     static_cast<int>((1.0 - g.ay2) * r.height()));
    g.plot->axisRect()->setMinimumMargins(m);
    // Only marked, not scheduled: colocaPagina and the other callers schedule the redraw
    // themselves.
    g.sucio = true;
}

void colocaPagina(Pagina& p) {
    if (!p.widget)
        return;
    for (int32_t hg : p.graficos) {
        if (Grafico* g = grafico(hg))
            colocaGrafico(*g, p.widget->size());
    }
    // One scheduled redraw covers every graph just placed.
    programaRepintado(p);
}

bool FiltroPagina::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::Resize) {
        // A parent resize stretches the page widget over it; that in turn raises a resize on the
        // page widget, which lays its graphs out.
        if (Pagina* p = pagina(pagina_); p != nullptr && p->widget) {
            if (objeto == p->padre)
                p->widget->setGeometry(p->padre->rect());
            else if (objeto == p->widget)
                colocaPagina(*p);
        }
    }
    // Returning false lets the resize still reach its own target.
    return false;
}

// Visible time range of a scrolling graph: the first window until it is full, then the latest
// window, moved by the scroll object that drives the graph's time labels.
void rangoTiempo(const Grafico& g, const Desplazamiento& propio, double* desde, double* hasta) {
    const Desplazamiento* guia = &propio;
    if (g.desplazamientoEtiquetas != 0) {
        auto it = estado().desplazamientos.find(g.desplazamientoEtiquetas);
        if (it != estado().desplazamientos.end())
            guia = it->second.get();
    }
    // Elapsed time on the guide scroll, which may belong to another graph; its sample count and
    // period set where the window ends.
    const double fin = static_cast<double>(guia->n) * guia->periodo;
    // Own window and origin, guide's elapsed time. With a 10-second window and 0.1-second period:
    // n = 50 gives fin 5 and range origen to origen+10; n = 150 gives fin 15 and range origen+5 to
    // origen+15.
    const double corrido = std::max(0.0, fin - propio.ventana);
    *desde = propio.origen + corrido;
    *hasta = *desde + propio.ventana;
}

// A scrolling graph whose time labels follow another graph's scroll moves when that one does,
// even if it has received no sample of its own since.
void marcaSiSeMueve(Grafico& g) {
    // Already dirty graphs get their range refreshed anyway, and static graphs never scroll.
    if (g.sucio || g.desplazamiento == 0)
        return;
    auto it = estado().desplazamientos.find(g.desplazamiento);
    if (it == estado().desplazamientos.end())
        return;
    double desde = 0, hasta = 0;
    rangoTiempo(g, *it->second, &desde, &hasta);
    // Any difference from the current x range marks the graph, so a follower graph moves with its
    // guide.
    if (g.plot->xAxis->range() != QCPRange(desde, hasta))
        g.sucio = true;
}

void actualizaTrazoVivo(Grafico& g) {
    auto it = estado().desplazamientos.find(g.desplazamiento);
    if (it == estado().desplazamientos.end())
        return;
    Desplazamiento& d = *it->second;
    const int64_t cap = static_cast<int64_t>(d.anillo.size());
    // Rebuilt from the ring on every call. With 100 slots and n = 250, cuantos is 100 and i runs
    // from 150 to 249, read from slots 50 to 99 and then 0 to 49.
    const int64_t cuantos = std::min(d.n, cap);
    QVector<QCPGraphData> datos(static_cast<qsizetype>(cuantos));
    for (int64_t k = 0; k < cuantos; ++k) {
        const int64_t i = d.n - cuantos + k;
        datos[static_cast<qsizetype>(k)] = QCPGraphData(
            d.origen + static_cast<double>(i) * d.periodo, d.anillo[static_cast<size_t>(i % cap)]);
    }
    // Keys rise with i, so the data is passed as already sorted.
    d.curva->data()->set(datos, true);
    double desde = 0, hasta = 0;
    rangoTiempo(g, d, &desde, &hasta);
    g.plot->xAxis->setRange(desde, hasta);
}

// Lays the plot out (ticks, margins, plot area) without drawing it.
void disponGrafico(Grafico& g) {
    // The three layout stages run without painting, so each graph's margins are known before
    // stacked graphs are lined up.
    QCPLayoutGrid* disposicion = g.plot->plotLayout();
    disposicion->update(QCPLayoutElement::upPreparation);
    disposicion->update(QCPLayoutElement::upMargins);
    disposicion->update(QCPLayoutElement::upLayout);
}

// Redraws the graphs of a page that have changed. Stacked graphs share their time axis: their
// plot areas start and end at the same x, whatever the width of each graph's value labels.
void repintaPagina(int32_t hPagina, QCustomPlot::RefreshPriority prioridad) {
    Pagina* p = pagina(hPagina);
    if (p == nullptr)
        return;
    std::vector<Grafico*> graficos;
    bool alguno = false;
    for (int32_t hg : p->graficos) {
        Grafico* g = grafico(hg);
        if (g == nullptr)
            continue;
        graficos.push_back(g);
        // Checked before sucio is read, so a graph that only follows another's scroll is redrawn
        // too.
        marcaSiSeMueve(*g);
        if (g->sucio) {
            if (g->desplazamiento != 0)
                actualizaTrazoVivo(*g);
            disponGrafico(*g);
            alguno = true;
        }
    }
    // With nothing dirty, no replot is done and desdeRepintado keeps its old start.
    if (!alguno)
        return;
    // Widest left and right margins across the page: if one graph needs 40 pixels on the left and
    // another 55, both get 55.
    int izquierda = 0, derecha = 0;
    for (Grafico* g : graficos) {
        izquierda = std::max(izquierda, g->plot->axisRect()->margins().left());
        derecha = std::max(derecha, g->plot->axisRect()->margins().right());
    }
    for (Grafico* g : graficos) {
        QCPAxisRect* rect = g->plot->axisRect();
        // Graphs already at the shared margins are not marked again, and so are not redrawn for
        // this alone.
        if (rect->margins().left() != izquierda || rect->margins().right() != derecha) {
            QMargins minimo = rect->minimumMargins();
            minimo.setLeft(izquierda);
            minimo.setRight(derecha);
            rect->setMinimumMargins(minimo);
            g->sucio = true;
        }
    }
    for (Grafico* g : graficos) {
        if (g->sucio) {
            g->sucio = false;
            ++g->repintados;
            // Only graphs still marked are replotted; the counter feeds the inspection info.
            g->plot->replot(prioridad);
        }
    }
    // Restarted only after an actual redraw; programaRepintado measures its wait from here.
    p->desdeRepintado.start();
}

// --- Freeing ------------------------------------------------------------------------------------

void liberaDesplazamiento(int32_t h) {
    Estado& e = estado();
    auto it = e.desplazamientos.find(h);
    if (it == e.desplazamientos.end())
        return;
    auto dyn = e.dinamicos.find(it->second->conjunto);
    // Cleared only if the data set still points at this scroll, so a set moved on to another
    // scroll is left alone.
    if (dyn != e.dinamicos.end() && dyn->second.desplazamiento == it->second.get())
        dyn->second.desplazamiento = nullptr;
    e.desplazamientos.erase(it);
    e.tabla.erase(h);
}

// Frees a graph and all its descriptors; the widget itself goes with its page, or later when
// destroyWidget is set (never at once: a mouse routine of this very graph may be running).
void liberaGrafico(int32_t h, bool borraWidget) {
    Estado& e = estado();
    auto it = e.graficos.find(h);
    if (it == e.graficos.end())
        return;
    Grafico& g = *it->second;
    // The descriptors this graph owns: its area, window, axes, time labels, scroll, cursors, and
    // any data set first drawn on it.
    for (int32_t hp : g.propios) {
        auto r = e.tabla.find(hp);
        if (r == e.tabla.end())
            continue;
        switch (r->second.clase) {
        case Clase::Desplazamiento:
            // Freeing a scroll erases its own table entry and clears the data set's link to it.
            liberaDesplazamiento(hp);
            break;
        case Clase::Conjunto:
            e.conjuntos.erase(hp);
            e.tabla.erase(r);
            break;
        case Clase::ConjuntoDinamico:
            e.dinamicos.erase(hp);
            e.tabla.erase(r);
            break;
        default:
            e.tabla.erase(r);
        }
    }
    // Removed from the page's list, so the page no longer lays out or redraws it.
    if (g.pagina != nullptr) {
        auto& lista = g.pagina->graficos;
        lista.erase(std::remove(lista.begin(), lista.end(), h), lista.end());
    }
    // Without borraWidget the plot is left as a child of the page widget and is deleted with it.
    if (borraWidget && g.plot) {
        g.plot->hide();
        g.plot->deleteLater();
    }
    e.tabla.erase(h);
    // Erasing the entry destroys the Grafico; the plot widget may still exist for a while after.
    e.graficos.erase(it);
}

void liberaPagina(int32_t h) {
    Estado& e = estado();
    Pagina* p = pagina(h);
    if (p == nullptr)
        return;
    // A copy, because liberaGrafico edits p->graficos while the loop runs.
    const std::vector<int32_t> graficos = p->graficos;
    for (int32_t hg : graficos)
        liberaGrafico(hg, false);
    // Taken before the Pagina is erased, since the erase destroys the QPointer inside it.
    QPointer<QWidget> widget = p->widget;
    // Stopped so no queued timeout fires for a page about to go.
    if (p->temporizador)
        p->temporizador->stop();
    e.ordenPaginas.erase(std::remove(e.ordenPaginas.begin(), e.ordenPaginas.end(), h),
                         e.ordenPaginas.end());
    e.paginas.erase(h);
    e.tabla.erase(h);
    // The destroyed signal later calls liberaPagina(h) again; by then the page is gone and that
    // call returns at once.
    if (widget) {
        widget->hide();
        widget->deleteLater();
    }
}

// --- Mouse --------------------------------------------------------------------------------------

int32_t mensajeDe(Qt::MouseButton boton, bool abajo) {
    if (boton == Qt::LeftButton)
        return abajo ? kWmLButtonDown : kWmLButtonUp;
    if (boton == Qt::RightButton)
        return abajo ? kWmRButtonDown : kWmRButtonUp;
    // Middle and other buttons map to 0, which llamaRutina ignores.
    return 0;
}

void llamaRutina(int32_t hGrafico, int32_t mensaje) {
    Grafico* g = grafico(hGrafico);
    // Routines run only while the process-wide flag is set.
    if (g == nullptr || mensaje == 0 || !estado().procesaRaton)
        return;
    auto it = g->acciones.find(mensaje);
    if (it == g->acciones.end() || it->second == nullptr)
        return;
    // The routine may close the page: nothing of the graph is used after it returns.
    it->second(g->ventana, hGrafico, mensaje, g->raton.x(), g->raton.y());
}

void muestraCursorX(Grafico& g, bool visible) {
    if (g.lineaCursorX == nullptr)
        return;
    g.lineaCursorX->setVisible(visible);
    // Two points at the same x in plot coordinates define a vertical straight line across the
    // whole plot area.
    g.lineaCursorX->point1->setCoords(g.cursorX, 0.0);
    g.lineaCursorX->point2->setCoords(g.cursorX, 1.0);
    // A queued replot of this plot alone, outside the page's redraw timer.
    g.plot->replot(QCustomPlot::rpQueuedReplot);
}

void alPulsar(int32_t h, QMouseEvent* ev) {
    Grafico* g = grafico(h);
    if (g == nullptr)
        return;
    // Stored before the routine runs, so WGGetMousePos inside it sees this press.
    g->raton = ev->position().toPoint();
    g->hayRaton = true;
    llamaRutina(h, mensajeDe(ev->button(), true));
}

void alMover(int32_t h, QMouseEvent* ev) {
    Grafico* g = grafico(h);
    if (g == nullptr)
        return;
    g->raton = ev->position().toPoint();
    g->hayRaton = true;
    // A move calls no routine; it only drags the x cursor while it is active.
    if (g->cursorXActivo) {
        g->cursorX = g->plot->xAxis->pixelToCoord(g->raton.x());
        muestraCursorX(*g, true);
    }
}

void alSoltar(int32_t h, QMouseEvent* ev) {
    Grafico* g = grafico(h);
    if (g == nullptr)
        return;
    g->raton = ev->position().toPoint();
    g->hayRaton = true;
    // Only the button that started the cursor ends it, and the line is hidden before the release
    // routine runs.
    if (g->cursorXActivo && ev->button() == g->botonCursorX) {
        g->cursorXActivo = false;
        muestraCursorX(*g, false);
    }
    llamaRutina(h, mensajeDe(ev->button(), false));
}

// --- Axes ---------------------------------------------------------------------------------------

void preparaEje(QCPAxis* eje, const QPen& pen, double tick) {
    eje->setVisible(true);
    eje->setBasePen(pen);
    eje->setTickPen(pen);
    eje->setSubTickPen(pen);
    // Inner ticks and sub-ticks are off, and tick labels stay hidden until WGLabelAxis or
    // WRLabelTimeAxis turns them on.
    eje->setSubTicks(false);
    eje->setTickLengthIn(0);
    eje->setTickLengthOut(5);
    eje->setTickLabels(false);
    eje->setTickLabelColor(pen.color());
    eje->setLabelColor(pen.color());
    // A step of 0 or less keeps the axis's current ticker.
    if (tick > 0.0) {
        auto ticker = QSharedPointer<QCPAxisTickerFixed>::create();
        ticker->setTickStep(tick);
        // A fixed step over a range it cannot label readably falls back to multiples of it.
        const double marcas = eje->range().size() / tick;
        ticker->setScaleStrategy(marcas > 200 ? QCPAxisTickerFixed::ssMultiples
                                              : QCPAxisTickerFixed::ssNone);
        eje->setTicker(ticker);
    }
}

void preparaRejilla(Grafico& g, QCPAxis* eje) {
    QPen pen = g.pen;
    QColor c = pen.color();
    // Grid lines use the current line colour at alpha 90 of 255 and width 1, whatever width the
    // pen has.
    c.setAlpha(kAlfaRejilla);
    pen.setColor(c);
    pen.setWidth(1);
    eje->grid()->setPen(pen);
    eje->grid()->setZeroLinePen(pen);
    eje->grid()->setVisible(true);
    (eje == g.plot->yAxis ? g.rejillaY : g.rejillaX) = true;
}

int32_t dibujaEje(int32_t hGraph, double dblTick, QueEje que) {
    Grafico* g = grafico(hGraph);
    if (g == nullptr)
        return 0;
    QCPAxis* eje = que == QueEje::Y ? g->plot->yAxis : g->plot->xAxis;
    preparaEje(eje, g->pen, dblTick);
    // A reference to the graph's own handle field, so the descriptor is created once per axis kind
    // and reused on later calls.
    int32_t& hEje = que == QueEje::Y ? g->ejeY : (que == QueEje::X ? g->ejeX : g->ejeTiempo);
    if (hEje == 0) {
        hEje = nuevoDescriptor(Clase::Eje, g->h, static_cast<int>(que));
        g->propios.push_back(hEje);
    }
    (que == QueEje::Y ? g->tickY : g->tickX) = dblTick;
    marcaSucio(*g);
    return hEje;
}

void etiquetaEje(QCPAxis* eje) {
    eje->setTickLabels(true);
    // Labels take the axis font current at this call.
    eje->setTickLabelFont(estado().fuenteEjes);
}

// --- Printing -----------------------------------------------------------------------------------

QPrinter& impresora() {
    Estado& e = estado();
    // Built on first use at screen resolution; the printing functions and the inspection API share
    // it.
    if (!e.impresora)
        e.impresora = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
    return *e.impresora;
}

} // namespace

// === Pages ======================================================================================

int32_t WGCreatePage(const QString& szPageName, QWidget* hWndParent, const QString& szTitle,
                     const QString& szMenu, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                     int32_t, int32_t, int32_t* lpStatus) {
    (void)szTitle, (void)szMenu;
    // A missing parent window fails with status 1 and handle 0.
    if (hWndParent == nullptr) {
        if (lpStatus != nullptr)
            *lpStatus = 1;
        return 0;
    }
    Estado& e = estado();
    auto p = std::make_unique<Pagina>();
    p->h = nuevoDescriptor(Clase::Pagina);
    p->padre = hWndParent;
    // The page widget is a child of the parent and covers its whole client area.
    auto* w = new QWidget(hWndParent);
    w->setObjectName(szPageName);
    w->setGeometry(hWndParent->rect());
    // Hidden until WGUpdatePage shows it.
    w->hide();
    w->lower(); // the window's own controls stay above the page
    p->widget = w;
    // Installed on both objects: the parent for its size, the page widget for laying out its
    // graphs.
    auto* filtro = new FiltroPagina(p->h, w);
    hWndParent->installEventFilter(filtro);
    w->installEventFilter(filtro);
    auto* t = new QTimer(w);
    // Single-shot: programaRepintado starts it only when needed, and it never repeats on its own.
    t->setSingleShot(true);
    t->setInterval(kIntervaloRepintadoMs);
    const int32_t h = p->h;
    // Captures the handle, not the page pointer, so a timeout after the page closes finds nothing
    // and returns.
    QObject::connect(t, &QTimer::timeout, [h] { repintaPagina(h, QCustomPlot::rpQueuedRefresh); });
    p->temporizador = t;
    // A page whose window goes away without closing it ends with it.
    QObject::connect(w, &QObject::destroyed, [h] { liberaPagina(h); });
    e.paginas.emplace(h, std::move(p));
    e.ordenPaginas.push_back(h);
    if (lpStatus != nullptr)
        *lpStatus = 0;
    return h;
}

// Brings the page up to date at once: stretches it over its parent, lays out its graphs, shows it
// and draws anything dirty.
int32_t WGUpdatePage(int32_t hPage) {
    Pagina* p = pagina(hPage);
    if (p == nullptr || !p->widget)
        return 0;
    if (p->padre)
        p->widget->setGeometry(p->padre->rect());
    colocaPagina(*p);
    p->widget->show();
    // Lowered again after showing, so the parent's own controls stay on top.
    p->widget->lower();
    repintaPagina(hPage, QCustomPlot::rpQueuedRefresh);
    return 1;
}

int32_t WGClosePage(int32_t hPage) {
    if (pagina(hPage) == nullptr)
        return 0;
    liberaPagina(hPage);
    return 1;
}

int32_t WGCleanup(int32_t* lpStatus, int32_t) {
    Estado& e = estado();
    const std::vector<int32_t> paginas = e.ordenPaginas;
    // Pages are closed in creation order, each freeing its graphs and their descriptors.
    for (int32_t h : paginas)
        liberaPagina(h);
    // Data sets never drawn on a graph belong to no page, so they are removed here by class.
    for (auto it = e.tabla.begin(); it != e.tabla.end();) {
        if (it->second.clase == Clase::Conjunto || it->second.clase == Clase::ConjuntoDinamico)
            it = e.tabla.erase(it);
        else
            ++it;
    }
    e.conjuntos.clear();
    e.dinamicos.clear();
    if (lpStatus != nullptr)
        *lpStatus = 0;
    return 1;
}

// === Graphs =====================================================================================

int32_t WGCreateGraph(int32_t hPage, double x1, double y1, double x2, double y2, int32_t, int32_t,
                      int32_t, int32_t* lpStatus, int32_t* lpArea) {
    Pagina* p = pagina(hPage);
    if (p == nullptr || !p->widget) {
        if (lpStatus != nullptr)
            *lpStatus = 1;
        return 0;
    }
    auto g = std::make_unique<Grafico>();
    g->h = nuevoDescriptor(Clase::Grafico);
    g->pagina = p;
    // The corners are ordered and clamped to the page: x1 0.8 with x2 -0.2 gives fx1 0 and fx2
    // 0.8.
    g->fx1 = std::clamp(std::min(x1, x2), 0.0, 1.0);
    g->fx2 = std::clamp(std::max(x1, x2), 0.0, 1.0);
    g->fy1 = std::clamp(std::min(y1, y2), 0.0, 1.0);
    g->fy2 = std::clamp(std::max(y1, y2), 0.0, 1.0);
    // The area and window descriptors serve only as handles that other calls check against this
    // graph.
    g->area = nuevoDescriptor(Clase::Area, g->h);
    g->ventana = nuevoDescriptor(Clase::Ventana, g->h);
    g->propios = {g->area, g->ventana};

    // The plot is a child of the page widget, so closing the page deletes it.
    auto* plot = new PlotKit(g->h, p->widget);
    plot->setLocale(localeNumeros());
    plot->setBackground(kFondo);
    plot->axisRect()->setBackground(kFondoArea);
    // Margins stay automatic; colocaGrafico sets only their minimums, so longer labels can widen
    // them.
    plot->axisRect()->setAutoMargins(QCP::msAll);
    // One paint buffer per plot: nothing is drawn on the overlay on its own.
    if (QCPLayer* capa = plot->layer(QStringLiteral("overlay")))
        capa->setMode(QCPLayer::lmLogical);
    // Every axis and grid stays hidden until drawn through WGDrawXAxis, WGDrawYAxis,
    // WRDrawTimeAxis or a grid call.
    for (QCPAxis* eje : plot->axisRect()->axes()) {
        eje->setVisible(false);
        eje->grid()->setVisible(false);
    }
    // 0 to 1 on both axes until WGScalePlotArea sets the real scale.
    plot->xAxis->setRange(0, 1);
    plot->yAxis->setRange(0, 1);
    // The x cursor line exists from the start, hidden until WGStartXCursor.
    g->lineaCursorX = new QCPItemStraightLine(plot);
    g->lineaCursorX->setPen(QPen(kColores[15], 1, Qt::DashLine));
    g->lineaCursorX->setVisible(false);
    g->plot = plot;
    const int32_t h = g->h;
    // The slots capture the graph handle, so an event arriving after the graph is freed finds
    // nothing.
    QObject::connect(plot, &QCustomPlot::mousePress, [h](QMouseEvent* ev) { alPulsar(h, ev); });
    QObject::connect(plot, &QCustomPlot::mouseMove, [h](QMouseEvent* ev) { alMover(h, ev); });
    QObject::connect(plot, &QCustomPlot::mouseRelease, [h](QMouseEvent* ev) { alSoltar(h, ev); });
    colocaGrafico(*g, p->widget->size());
    plot->show();
    p->graficos.push_back(h);
    // Taken before the move; the unique_ptr keeps the Grafico at the same address inside the map.
    Grafico& ref = *g;
    estado().graficos.emplace(h, std::move(g));
    // Schedules the graph's first draw on the page timer.
    marcaSucio(ref);
    if (lpArea != nullptr)
        *lpArea = ref.area;
    if (lpStatus != nullptr)
        *lpStatus = 0;
    return h;
}

int32_t WGSetPlotArea(int32_t hGraph, int32_t hArea, double x1, double y1, double x2, double y2,
                      int32_t) {
    Grafico* g = grafico(hGraph);
    // The area handle must be this graph's own.
    if (g == nullptr || hArea != g->area)
        return 0;
    g->ax1 = std::clamp(std::min(x1, x2), 0.0, 1.0);
    g->ax2 = std::clamp(std::max(x1, x2), 0.0, 1.0);
    g->ay1 = std::clamp(std::min(y1, y2), 0.0, 1.0);
    g->ay2 = std::clamp(std::max(y1, y2), 0.0, 1.0);
    // The new margins apply at once only while the page widget still exists.
    if (g->pagina->widget)
        colocaGrafico(*g, g->pagina->widget->size());
    marcaSucio(*g);
    return 1;
}

int32_t WGScalePlotArea(int32_t hGraph, double xMin, double yMin, double xMax, double yMax) {
    Grafico* g = grafico(hGraph);
    // NaN or infinite limits are rejected and the scale is left unchanged.
    if (g == nullptr || !std::isfinite(xMin) || !std::isfinite(xMax) || !std::isfinite(yMin) ||
        !std::isfinite(yMax))
        return 0;
    // WRSetScrollGraph takes its window and time origin from this x range, so a scrolling graph
    // needs its scale set first.
    g->plot->xAxis->setRange(xMin, xMax);
    g->plot->yAxis->setRange(yMin, yMax);
    marcaSucio(*g);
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
    // Valid handle and area are checked here, before dibujaEje creates or reuses the axis
    // descriptor.
    return dibujaEje(hGraph, dblTick, QueEje::X);
}

int32_t WGDrawYAxis(int32_t hGraph, int32_t hArea, double dblTick, int32_t, int32_t) {
    Grafico* g = grafico(hGraph);
    if (g == nullptr || hArea != g->area)
        return 0;
    return dibujaEje(hGraph, dblTick, QueEje::Y);
}

int32_t WRDrawTimeAxis(int32_t hGraph, double dblTick, int32_t, int32_t, int32_t, int32_t) {
    // No area check here: only the graph handle must be valid.
    return dibujaEje(hGraph, dblTick, QueEje::Tiempo);
}

int32_t WGSetTextByName(int32_t iKind, const QString& szFace, int32_t iPoints, int32_t) {
    // A size of 0 or less is rejected; an empty face name falls back to Arial.
    if (iPoints <= 0)
        return 0;
    Estado& e = estado();
    QFont f(szFace.isEmpty() ? QStringLiteral("Arial") : szFace);
    f.setPointSize(iPoints);
    // Kind 2 sets the bold title font; every other kind sets the axis font.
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
    QCPAxis* eje = ejeDe(*g, hAxis);
    if (eje == nullptr)
        return 0;
    // Any of the graph's axis descriptors works; a time axis titles the x axis.
    eje->setLabel(szTitle);
    eje->setLabelFont(estado().fuenteEjes);
    marcaSucio(*g);
    return 1;
}

int32_t WGTitleGraph(int32_t hGraph, int32_t hArea, const QString& szTitle) {
    Grafico* g = grafico(hGraph);
    if (g == nullptr || hArea != g->area)
        return 0;
    g->titulo = szTitle;
    if (g->elementoTitulo == nullptr) {
        // The first title adds a new top row to the layout and places the text element in it;
        // later calls only update that element.
        g->plot->plotLayout()->insertRow(0);
        g->elementoTitulo = new QCPTextElement(g->plot, szTitle, estado().fuenteTitulos);
        g->plot->plotLayout()->addElement(0, 0, g->elementoTitulo);
    }
    g->elementoTitulo->setText(szTitle);
    g->elementoTitulo->setFont(estado().fuenteTitulos);
    // The title always takes the axis colour, not the current line colour.
    g->elementoTitulo->setTextColor(kColores[15]);
    marcaSucio(*g);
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
    // The label position and format arguments are not read; labels take the current axis font.
    etiquetaEje(eje);
    marcaSucio(*g);
    return 1;
}

int32_t WRLabelTimeAxis(int32_t hGraph, int32_t hTimeAxis, int32_t, int32_t, int32_t, int32_t,
                        int32_t, int32_t, double, int32_t, const QString&) {
    Grafico* g = grafico(hGraph);
    if (g == nullptr)
        return 0;
    QueEje que = QueEje::X;
    QCPAxis* eje = ejeDe(*g, hTimeAxis, &que);
    // Only a time axis descriptor is accepted here.
    if (eje == nullptr || que != QueEje::Tiempo)
        return 0;
    etiquetaEje(eje);
    // The labels descriptor is created once and returned again on later calls.
    if (g->etiquetasTiempo == 0) {
        g->etiquetasTiempo = nuevoDescriptor(Clase::Etiquetas, g->h);
        g->propios.push_back(g->etiquetasTiempo);
    }
    marcaSucio(*g);
    return g->etiquetasTiempo;
}

int32_t WRStartTimeLabelsUpdate(int32_t hGraph, int32_t hLabels, int32_t hScroll) {
    Grafico* g = grafico(hGraph);
    // The scroll may belong to another graph; from then on rangoTiempo moves this graph by that
    // scroll's sample count.
    if (g == nullptr || hLabels == 0 || hLabels != g->etiquetasTiempo ||
        registro(hScroll, Clase::Desplazamiento) == nullptr)
        return 0;
    g->desplazamientoEtiquetas = hScroll;
    marcaSucio(*g);
    return 1;
}

int32_t WGSetLineStyle(int32_t hGraph, int32_t hArea, int32_t iStyle, int32_t iWidth,
                       int32_t iColour) {
    Grafico* g = grafico(hGraph);
    if (g == nullptr || hArea != g->area)
        return 0;
    // Affects only axes, grids and line plots drawn after it; width is clamped to 1 to 10.
    g->pen = QPen(colorDeIndice(iColour), std::clamp(iWidth, 1, 10), estiloDeLinea(iStyle));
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
    preparaRejilla(*g, eje);
    // 0 as last argument also draws the grid of the other axis.
    if (a == 0)
        preparaRejilla(*g, eje == g->plot->yAxis ? g->plot->xAxis : g->plot->yAxis);
    marcaSucio(*g);
    return 1;
}

// A grid whose time lines move with the scrolling trace (they follow the time ticks).
int32_t WRDynGrid(int32_t hGraph, int32_t hAxis, int32_t, int32_t) {
    Grafico* g = grafico(hGraph);
    if (g == nullptr)
        return 0;
    QCPAxis* eje = ejeDe(*g, hAxis);
    if (eje == nullptr)
        return 0;
    // Once the axis handle is valid, both grids are drawn whichever axis it names; the time lines
    // follow the x ticks as the range scrolls.
    preparaRejilla(*g, g->plot->yAxis);
    preparaRejilla(*g, g->plot->xAxis);
    marcaSucio(*g);
    return 1;
}

// === Data =======================================================================================

int32_t WGDefineDataSetVB(const QString&, const double* pX, const double* pY, int32_t nCount) {
    // A count of 0 makes an empty set even with null arrays; a negative count, or a null array
    // with points, fails.
    if (nCount < 0 || (nCount > 0 && (pX == nullptr || pY == nullptr)))
        return 0;
    // The points are copied, so the caller's arrays can be reused at once.
    QVector<QCPGraphData> v(nCount);
    for (int32_t i = 0; i < nCount; ++i)
        v[i] = QCPGraphData(pX[i], pY[i]);
    const int32_t h = nuevoDescriptor(Clase::Conjunto);
    estado().conjuntos.emplace(h, std::move(v));
    return h;
}

int32_t WGLinePlot(int32_t hGraph, int32_t hArea, int32_t hDataSet, int32_t, int32_t) {
    Grafico* g = grafico(hGraph);
    auto it = estado().conjuntos.find(hDataSet);
    if (g == nullptr || hArea != g->area || it == estado().conjuntos.end())
        return 0;
    // Each call adds a new curve, even for a set already drawn on this graph.
    auto* linea = new QCPCurve(g->plot->xAxis, g->plot->yAxis);
    QVector<double> claves(it->second.size()), valores(it->second.size());
    for (qsizetype i = 0; i < it->second.size(); ++i) {
        claves[i] = it->second[i].key;
        valores[i] = it->second[i].value;
    }
    linea->setData(claves, valores); // kept in the order given
    linea->setPen(g->pen);
    Trazo trazo;
    trazo.conjunto = hDataSet;
    trazo.linea = linea;
    // Own copy of the points, used for nearest-point searches and inspection.
    trazo.puntos = it->second;
    g->trazos.push_back(std::move(trazo));
    // A data set drawn on a graph ends with it.
    Registro& r = estado().tabla.at(hDataSet);
    // Only the first graph to draw the set takes it; when that graph is freed the set goes too,
    // even if another graph still shows it.
    if (r.grafico == 0) {
        r.grafico = g->h;
        g->propios.push_back(hDataSet);
    }
    marcaSucio(*g);
    return 1;
}

int32_t WRDefineDynDataSet(const QString& szName, int32_t, const QString& szTitle,
                           const QString& szUnits, int32_t) {
    // Name, title and units are stored; nothing is drawn until WRSetScrollGraph ties the set to a
    // graph.
    const int32_t h = nuevoDescriptor(Clase::ConjuntoDinamico);
    estado().dinamicos.emplace(h, ConjuntoDinamico{szName, szTitle, szUnits, nullptr});
    return h;
}

// The window of the scroll is the graph's time scale; the first entry of each array gives the
// trace's line style, width and colour index.
int32_t WRSetScrollGraph(int32_t hGraph, int32_t hDynDataSet, double dblPeriod, double, int32_t,
                         int32_t, const int32_t* pA, const int32_t* pB, const int32_t* pColours) {
    Estado& e = estado();
    Grafico* g = grafico(hGraph);
    auto dyn = e.dinamicos.find(hDynDataSet);
    // A data set feeds one scroll and a graph has one scroll; the negated test also rejects a NaN
    // period.
    if (g == nullptr || dyn == e.dinamicos.end() || dyn->second.desplazamiento != nullptr ||
        g->desplazamiento != 0 || !(dblPeriod > 0.0))
        return 0;
    const QCPRange rango = g->plot->xAxis->range();
    // Ring size is the window over the period: a range of 0 to 10 with period 0.1 gives 100. The
    // small subtraction stops rounding error such as 100.0000000001 from becoming 101.
    const double muestras = std::ceil(rango.size() / dblPeriod - 1e-9);
    // An empty or NaN range fails, and the ring is capped at 50 million samples.
    if (!(rango.size() > 0.0) || muestras > 50'000'000.0)
        return 0;
    auto d = std::make_unique<Desplazamiento>();
    d->h = nuevoDescriptor(Clase::Desplazamiento, g->h);
    d->grafico = g;
    d->conjunto = hDynDataSet;
    d->periodo = dblPeriod;
    d->ventana = rango.size();
    d->origen = rango.lower;
    // At least one slot, for windows shorter than one period.
    d->anillo.assign(static_cast<size_t>(std::max(1.0, muestras)), 0.0);
    d->curva = g->plot->addGraph();
    // Without arrays the trace is solid, 1 pixel wide, in colour 12.
    d->curva->setPen(QPen(colorDeIndice(pColours != nullptr ? pColours[0] : 12),
                          std::clamp(pB != nullptr ? pB[0] : 1, 1, 10),
                          estiloDeLinea(pA != nullptr ? pA[0] : 0)));
    d->curva->setAdaptiveSampling(true);
    Trazo trazo;
    trazo.conjunto = hDynDataSet;
    trazo.curva = d->curva;
    g->trazos.push_back(std::move(trazo));
    g->desplazamiento = d->h;
    g->propios.push_back(d->h);
    // Ownership works as in WGLinePlot: the first graph to use the set frees it.
    Registro& r = e.tabla.at(hDynDataSet);
    if (r.grafico == 0) {
        r.grafico = g->h;
        g->propios.push_back(hDynDataSet);
    }
    dyn->second.desplazamiento = d.get();
    const int32_t h = d->h;
    e.desplazamientos.emplace(h, std::move(d));
    marcaSucio(*g);
    return h;
}

int32_t WRUpdateData(int32_t hDynDataSet, double& dblValue, int32_t hGraph) {
    Estado& e = estado();
    auto it = e.dinamicos.find(hDynDataSet);
    if (it == e.dinamicos.end())
        return 0;
    Desplazamiento* d = it->second.desplazamiento;
    // The graph given must be the one the set scrolls on.
    if (d == nullptr || d->grafico->h != hGraph)
        return 0;
    // Slot n % size: with 100 slots, sample 250 overwrites slot 50, which held sample 150.
    d->anillo[static_cast<size_t>(d->n % static_cast<int64_t>(d->anillo.size()))] = dblValue;
    ++d->n;
    Grafico& g = *d->grafico;
    // Only marked and scheduled; the ring is copied into the curve at the next redraw, so many
    // samples between ticks cost one rebuild.
    g.sucio = true;
    programaRepintado(*g.pagina);
    return 1;
}

int32_t WRFreeDynDataSet(int32_t hDynDataSet) {
    Estado& e = estado();
    auto it = e.dinamicos.find(hDynDataSet);
    if (it == e.dinamicos.end())
        return 0;
    if (Desplazamiento* d = it->second.desplazamiento)
        d->conjunto = 0;
    e.dinamicos.erase(it);
    e.tabla.erase(hDynDataSet);
    return 1;
}

int32_t WRDeleteRTGraph(int32_t hGraph) {
    if (grafico(hGraph) == nullptr)
        return 0;
    // The graph's descriptors go now; its widget is hidden and deleted later.
    liberaGrafico(hGraph, true);
    return 1;
}

// === Mouse and cursors ==========================================================================

int32_t WGSetProcessMouseEventFlag(bool bProcess) {
    estado().procesaRaton = bProcess;
    return 1;
}

int32_t WGSetMouseEventAction(int32_t hGraph, int32_t iMessage, int32_t, WGRutinaRaton pRutina) {
    Grafico* g = grafico(hGraph);
    if (g == nullptr)
        return 0;
    // Only the four button messages are accepted; any other fails and stores nothing.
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

int32_t WGSetXCursorParams(int32_t, int32_t) {
    return 1;
}

// Shows a vertical line at the mouse that follows it until the button of iMessage is released.
int32_t WGStartXCursor(int32_t hwnd, int32_t hXAxis, int32_t, int32_t iMessage, int32_t, int32_t) {
    // The window descriptor is tried first, then an axis descriptor; either leads to its graph.
    const Registro* r = registro(hwnd, Clase::Ventana);
    if (r == nullptr)
        r = registro(hXAxis, Clase::Eje);
    Grafico* g = r == nullptr ? nullptr : grafico(r->grafico);
    if (g == nullptr)
        return 0;
    // Right-button messages make the right button end the cursor; any other message uses the left.
    g->botonCursorX =
        (iMessage == kWmRButtonDown || iMessage == kWmRButtonUp) ? Qt::RightButton : Qt::LeftButton;
    g->cursorXActivo = true;
    // With no mouse event yet the line starts at pixel 0, the plot's left edge.
    g->cursorX = g->plot->xAxis->pixelToCoord(g->hayRaton ? g->raton.x() : 0);
    muestraCursorX(*g, true);
    return 1;
}

int32_t WGGetMousePos(int32_t hGraph, int32_t, int32_t, double* pX, double* pY) {
    Grafico* g = grafico(hGraph);
    if (g == nullptr || !g->hayRaton)
        return 0;
    // The last press, move or release on this graph, converted to axis units.
    if (pX != nullptr)
        *pX = g->plot->xAxis->pixelToCoord(g->raton.x());
    if (pY != nullptr)
        *pY = g->plot->yAxis->pixelToCoord(g->raton.y());
    return 1;
}

// Nearest point of the graph's traces, distances measured in fractions of the visible ranges.
// Leaves the outputs untouched when the graph has no points.
int32_t WGGetNearestPointNormalized(int32_t hGraph, double x, double y, int32_t, double* pX,
                                    double* pY, int32_t* pIndex1, int32_t* pIndex2) {
    Grafico* g = grafico(hGraph);
    if (g == nullptr)
        return 0;
    // A dirty scrolling graph has its curve rebuilt first, so recent samples are searched.
    if (g->sucio && g->desplazamiento != 0)
        actualizaTrazoVivo(*g);
    const QCPRange rx = g->plot->xAxis->range();
    const QCPRange ry = g->plot->yAxis->range();
    // An empty or reversed range counts as 1, so distances stay finite.
    const double sx = rx.size() > 0 ? rx.size() : 1.0;
    const double sy = ry.size() > 0 ? ry.size() : 1.0;
    // Ranges 0 to 10 and 0 to 2, target (5, 1): point (6, 1) scores 0.1² = 0.01; point (5, 1.5)
    // scores 0.25² = 0.0625, so (6, 1) wins.
    double mejor = std::numeric_limits<double>::infinity();
    int32_t trazo = -1, indice = -1;
    double bx = 0, by = 0;
    for (size_t t = 0; t < g->trazos.size(); ++t) {
        int32_t i = 0;
        g->trazos[t].recorre([&](double clave, double valor) {
            // NaN values are skipped but still counted, so the returned index matches the trace's
            // own numbering.
            if (!std::isnan(valor)) {
                const double dx = (clave - x) / sx;
                const double dy = (valor - y) / sy;
                const double dist = dx * dx + dy * dy;
                // Strict comparison: on a tie the earlier trace and point are kept.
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

namespace {
// A data cursor: a vertical line in the last argument's colour index with a marker at the point.
int32_t nuevoCursor(int32_t hGraph, int32_t hArea, int32_t iColour) {
    Grafico* g = grafico(hGraph);
    if (g == nullptr || hArea != g->area)
        return 0;
    CursorDatos c;
    // detalle is the cursor's index; cursors are only ever added, so the index stays valid for the
    // graph's life.
    c.h = nuevoDescriptor(Clase::Cursor, g->h, static_cast<int>(g->cursores.size()));
    c.color = colorDeIndice(iColour);
    c.linea = new QCPItemStraightLine(g->plot);
    c.linea->setPen(QPen(c.color, 1, Qt::DashLine));
    c.linea->setVisible(false);
    c.marca = new QCPItemTracer(g->plot);
    c.marca->setStyle(QCPItemTracer::tsCircle);
    c.marca->setSize(9);
    c.marca->setPen(QPen(c.color, 2));
    c.marca->setBrush(Qt::NoBrush);
    c.marca->setVisible(false);
    // Listed among the graph's own descriptors, so it is freed with the graph.
    g->propios.push_back(c.h);
    g->cursores.push_back(c);
    return c.h;
}
} // namespace

int32_t WGSetDataCursor(int32_t hGraph, int32_t hArea, int32_t, int32_t, int32_t, int32_t, int32_t,
                        int32_t, int32_t e) {
    // Only the last argument, the colour index, is used.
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
    // The registry index selects this graph's cursor data.
    CursorDatos& c = g->cursores.at(static_cast<size_t>(r->detalle));
    const QCPRange rx = g->plot->xAxis->range();
    c.colocado = true;
    c.x = x;
    c.y = y;
    // Visible only when x lies in the x range at this call; y is not checked, and a later range
    // change does not update visibility.
    c.visible = std::isfinite(x) && std::isfinite(y) && x >= rx.lower && x <= rx.upper;
    c.linea->point1->setCoords(x, 0.0);
    c.linea->point2->setCoords(x, 1.0);
    c.linea->setVisible(c.visible);
    c.marca->position->setCoords(x, y);
    c.marca->setVisible(c.visible);
    marcaSucio(*g);
    return 1;
}

// === Printing ===================================================================================

int32_t WGPrinterSetup(QWidget* hWnd) {
    QPrinter& imp = impresora();
    // With a PDF file set the dialog is skipped and setup counts as done.
    if (!estado().ficheroPdf.isEmpty())
        return 1;
    QPrintDialog dialogo(&imp, hWnd);
    return dialogo.exec() == QDialog::Accepted ? 1 : 0;
}

int32_t WGPrintOptionsDlg() {
    QPrinter& imp = impresora();
    if (!estado().ficheroPdf.isEmpty())
        return 1;
    QPageSetupDialog dialogo(&imp);
    return dialogo.exec() == QDialog::Accepted ? 1 : 0;
}

// Prints the page as it is shown: drawn at screen resolution, then scaled to the paper.
int32_t WGPrintPage(int32_t hPage) {
    Pagina* p = pagina(hPage);
    if (p == nullptr || !p->widget)
        return 0;
    // An immediate refresh so the grabbed image shows every pending change.
    repintaPagina(hPage, QCustomPlot::rpImmediateRefresh);
    // The graphs, without the strip the window keeps for its own controls.
    QRect zona;
    // Union of the graph rectangles on the page widget.
    for (int32_t hg : p->graficos) {
        if (Grafico* g = grafico(hg))
            zona |= g->plot->geometry();
    }
    const QPixmap imagen =
        p->widget->grab(zona.isEmpty() ? QRect(QPoint(0, 0), QSize(-1, -1)) : zona);
    if (imagen.isNull())
        return 0;
    QPrinter& imp = impresora();
    QPainter pintor;
    if (!pintor.begin(&imp))
        return 0;
    const QRectF hoja = imp.pageRect(QPrinter::DevicePixel);
    // Keeps the aspect ratio: a 1600×1000 image on an 800×1100 sheet scales by min(0.5, 1.1) = 0.5
    // to 800×500, centred across and placed at the top.
    const double escala = std::min(hoja.width() / imagen.width(), hoja.height() / imagen.height());
    const QSizeF tam(imagen.width() * escala, imagen.height() * escala);
    const QRectF destino(QPointF((hoja.width() - tam.width()) / 2.0, 0.0), tam);
    pintor.setRenderHint(QPainter::SmoothPixmapTransform);
    pintor.drawPixmap(destino, imagen, QRectF(imagen.rect()));
    pintor.end();
    // Counted only after painting has ended.
    ++estado().impresiones;
    return 1;
}

// === Inspection =================================================================================

namespace kit_inspeccion {

namespace {
QStringList textosTicks(QCPAxis* eje) {
    QStringList textos;
    // An axis that is hidden or unlabelled reports no texts.
    if (!eje->visible() || !eje->tickLabels())
        return textos;
    QVector<double> ticks;
    QVector<QString> etiquetas;
    // The labels are generated again by the axis's own ticker over its current range; the first
    // character of the number format, or 'g', picks the notation.
    eje->ticker()->generate(eje->range(), eje->parentPlot()->locale(),
                            eje->numberFormat().isEmpty() ? QLatin1Char('g')
                                                          : eje->numberFormat().at(0),
                            eje->numberPrecision(), ticks, nullptr, &etiquetas);
    for (const QString& t : etiquetas)
        textos << t;
    return textos;
}

InfoTrazo trazoDe(const Trazo& t, const QCPRange& rx) {
    InfoTrazo info;
    info.conjunto = t.conjunto;
    // puntos counts every point; xs and ys hold only those inside the visible x range.
    info.puntos = t.cuantos();
    t.recorre([&](double clave, double valor) {
        if (clave >= rx.lower && clave <= rx.upper) {
            info.xs.push_back(clave);
            info.ys.push_back(valor);
        }
    });
    const QPen pen = t.pen();
    info.color = pen.color();
    info.grosor = pen.width();
    info.estilo = pen.style();
    return info;
}
} // namespace

std::vector<int32_t> paginasAbiertas() {
    return estado().ordenPaginas;
}

std::optional<InfoGrafico> infoGrafico(int32_t hGrafico) {
    Grafico* g = grafico(hGrafico);
    if (g == nullptr)
        return std::nullopt;
    // Brings a scrolling graph's range and curve up to date without drawing; the graph stays
    // dirty, so the next redraw still happens.
    marcaSiSeMueve(*g);
    if (g->sucio && g->desplazamiento != 0)
        actualizaTrazoVivo(*g);
    InfoGrafico i;
    QCustomPlot& plot = *g->plot;
    i.grafico = g->h;
    i.pagina = g->pagina->h;
    i.x1 = g->fx1, i.y1 = g->fy1, i.x2 = g->fx2, i.y2 = g->fy2;
    const QCPRange rx = plot.xAxis->range();
    const QCPRange ry = plot.yAxis->range();
    i.xMin = rx.lower, i.xMax = rx.upper, i.yMin = ry.lower, i.yMax = ry.upper;
    // A tick step is reported only once an x or time axis exists, and likewise for y.
    i.tickX = (g->ejeX != 0 || g->ejeTiempo != 0) ? g->tickX : 0.0;
    i.tickY = g->ejeY != 0 ? g->tickY : 0.0;
    i.ejeX = g->ejeX, i.ejeY = g->ejeY, i.ejeTiempo = g->ejeTiempo;
    i.tieneEjeTiempo = g->ejeTiempo != 0;
    if (auto it = estado().desplazamientos.find(g->desplazamiento);
        it != estado().desplazamientos.end()) {
        i.esTiempoReal = true;
        i.periodoMuestreo = it->second->periodo;
        i.ventanaTiempo = it->second->ventana;
    }
    i.rejillaX = g->rejillaX, i.rejillaY = g->rejillaY;
    i.tituloEjeX = plot.xAxis->label();
    i.tituloEjeY = plot.yAxis->label();
    i.tituloGrafico = g->titulo;
    i.fuenteTitulo = g->elementoTitulo != nullptr ? g->elementoTitulo->font() : QFont();
    i.fuenteEjes = plot.yAxis->tickLabelFont();
    i.textosTicksX = textosTicks(plot.xAxis);
    i.textosTicksY = textosTicks(plot.yAxis);
    for (const Trazo& t : g->trazos)
        i.trazos.push_back(trazoDe(t, rx));
    // The first trace is also copied to the top-level fields.
    if (!i.trazos.empty()) {
        i.puntos = i.trazos.front().puntos;
        i.xs = i.trazos.front().xs;
        i.ys = i.trazos.front().ys;
        i.colorTrazo = i.trazos.front().color;
    }
    for (const CursorDatos& c : g->cursores)
        i.cursores.push_back(InfoCursor{c.h, c.visible, c.x, c.y});
    i.cursorXActivo = g->cursorXActivo;
    i.posicionCursorX = g->cursorX;
    i.hwnd = g->ventana;
    i.repintados = g->repintados;
    return i;
}

std::vector<InfoGrafico> graficosDePagina(int32_t hPagina) {
    std::vector<InfoGrafico> lista;
    Pagina* p = pagina(hPagina);
    if (p == nullptr)
        return lista;
    for (int32_t hg : p->graficos) {
        if (auto info = infoGrafico(hg))
            lista.push_back(*info);
    }
    return lista;
}

QWidget* widgetPagina(int32_t hPagina) {
    Pagina* p = pagina(hPagina);
    return p == nullptr ? nullptr : p->widget.data();
}

QWidget* widgetGrafico(int32_t hGrafico) {
    Grafico* g = grafico(hGrafico);
    return g == nullptr ? nullptr : g->plot.data();
}

std::optional<QPointF> posicionCursor(int32_t hGrafico, int32_t hCursor) {
    Grafico* g = grafico(hGrafico);
    const Registro* r = registro(hCursor, Clase::Cursor);
    if (g == nullptr || r == nullptr || r->grafico != hGrafico)
        return std::nullopt;
    const CursorDatos& c = g->cursores.at(static_cast<size_t>(r->detalle));
    // A cursor that is hidden, or never moved, gives no position.
    if (!c.visible)
        return std::nullopt;
    return QPointF(c.x, c.y);
}

bool esDescriptorValido(int32_t descriptor) {
    const auto& tabla = estado().tabla;
    auto it = tabla.find(descriptor);
    if (it == tabla.end())
        return false;
    // Objects of a graph are valid while its widget lives.
    if (it->second.grafico != 0 && it->second.clase != Clase::Conjunto &&
        it->second.clase != Clase::ConjuntoDinamico)
        return grafico(it->second.grafico) != nullptr;
    if (it->second.clase == Clase::Grafico)
        return grafico(descriptor) != nullptr;
    return true;
}

namespace {
// The plot's layout is computed while drawing: draw what is pending before converting.
Grafico* graficoAlDia(int32_t hGrafico) {
    Grafico* g = grafico(hGrafico);
    if (g != nullptr && g->sucio)
        repintaPagina(g->pagina->h, QCustomPlot::rpQueuedRefresh);
    return g;
}
} // namespace

QPoint pixelDe(int32_t hGrafico, double x, double y) {
    Grafico* g = graficoAlDia(hGrafico);
    if (g == nullptr)
        return {};
    // Axis coordinates are rounded to the nearest pixel of the plot widget.
    return QPoint(static_cast<int>(std::lround(g->plot->xAxis->coordToPixel(x))),
                  static_cast<int>(std::lround(g->plot->yAxis->coordToPixel(y))));
}

QPointF unidadesDe(int32_t hGrafico, QPoint pixel) {
    Grafico* g = graficoAlDia(hGrafico);
    if (g == nullptr)
        return {};
    return QPointF(g->plot->xAxis->pixelToCoord(pixel.x()),
                   g->plot->yAxis->pixelToCoord(pixel.y()));
}

void fijaFicheroImpresion(const QString& pdf) {
    QPrinter& imp = ::impresora();
    estado().ficheroPdf = pdf;
    // An empty name returns the printer to native output; otherwise it prints to that PDF and the
    // dialogs are skipped.
    if (pdf.isEmpty()) {
        imp.setOutputFileName(QString());
        imp.setOutputFormat(QPrinter::NativeFormat);
    } else {
        imp.setOutputFormat(QPrinter::PdfFormat);
        imp.setOutputFileName(pdf);
    }
}

int32_t impresionesRealizadas() {
    return estado().impresiones;
}

const QPrinter* impresora() {
    return &::impresora();
}

void repintaPendientes() {
    // A copy of the order, since a redraw can run mouse or widget code.
    const std::vector<int32_t> paginas = estado().ordenPaginas;
    // Every page in creation order, drawn at once rather than on its timer.
    for (int32_t h : paginas)
        repintaPagina(h, QCustomPlot::rpImmediateRefresh);
}

} // namespace kit_inspeccion
