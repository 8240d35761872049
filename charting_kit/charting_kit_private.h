// Inside the charting kit: what its files share. A page is one QCustomPlot; each graph of the page
// is a small layout grid (title row and QCPAxisRect) that the page's layout places on its page
// fractions; a margin group lines the stacked graphs' plot areas up. Everything the kit hands out
// is named by a descriptor of one table.
//
// The files: charting_kit_state.cpp (descriptor table, state, freeing), charting_kit_pages.cpp
// (pages, layout, redraws), charting_kit_graphs.cpp (graphs, axes, text, static data),
// charting_kit_look.cpp (screen and paper looks), charting_kit_live.cpp (scrolling graphs),
// charting_kit_mouse.cpp (mouse routines, X cursor, data cursors), charting_kit_marks.cpp (marks)
// and charting_kit_printing.cpp. The read-only look used by tests
// (tests/support/kit/charting_kit_inspect.cpp) includes this header too.
#pragma once

#include "charting_kit/charting_kit.h"

#include <qcustomplot.h>

#include <QElapsedTimer>
#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QPrinter>
#include <QSharedPointer>
#include <QTimer>

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace kit_interno {

// --- Descriptors --------------------------------------------------------------------------------

enum class Clase : uint8_t {
    Pagina,
    Grafico,
    Area,
    Eje,
    Conjunto,
    ConjuntoDinamico,
    Desplazamiento,
    Etiquetas,
    Cursor,
    Ventana,
    Marca
};
enum class QueEje : uint8_t { X, Y, Tiempo };

struct Registro {
    Clase clase;
    int32_t grafico = 0; // owning graph (0 for pages and free data sets)
    int detalle = 0;     // axis kind or cursor index
};

// --- Look ---------------------------------------------------------------------------------------

// A line as WGSetLineStyle gives it. The colour stays an index so that each look (screen, paper)
// can give it its own colour.
struct Linea {
    int32_t estilo = 0; // 0 solid, 1 dashed, 2 dotted, 3 dash-dot, 4 dash-dot-dot
    int32_t grosor = 1;
    int32_t color = 15;
};

enum class Aspecto : uint8_t { Pantalla, Papel };

// A rectangle as fractions of its container: x1, y1 top left, x2, y2 bottom right (y down).
struct Fracciones {
    double x1 = 0.0, y1 = 0.0, x2 = 1.0, y2 = 1.0;
};

// --- Objects ------------------------------------------------------------------------------------

struct Pagina;
struct Grafico;
class DisposicionPagina;

// The page's plot widget, shared by all its graphs.
class PlotPagina : public QCustomPlot {
public:
    PlotPagina(int32_t pagina, QWidget* padre);
    // Lays the page out (ticks, margins, rectangles) without drawing it.
    void dispon() { updateLayout(); }

protected:
    void paintEvent(QPaintEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseDoubleClickEvent(QMouseEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;
    void wheelEvent(QWheelEvent* evento) override;

private:
    int32_t pagina_;
};

// A trace of a graph. Its line is drawn with the interior points of level runs left out: a trace
// that holds a value (a stimulation setting, a flat baseline) costs one segment instead of one per
// sample, and draws the same pixels.
class CurvaPagina : public QCPGraph {
public:
    using QCPGraph::QCPGraph;

protected:
    void drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lineas) const override;

private:
    mutable QVector<QPointF> compacta_; // kept between redraws: no allocation per frame
};

// Points of a line with the interior points of its level runs left out.
void compactaTramosLlanos(const QVector<QPointF>& lineas, QVector<QPointF>& compacta);

// A data cursor: a vertical line with a marker at its point.
struct CursorDatos {
    int32_t h = 0;
    bool visible = false;
    double x = 0.0, y = 0.0;
    int32_t color = 15;
    QCPItemStraightLine* linea = nullptr;
    QCPItemTracer* marca = nullptr;
};

// A mark: a dashed vertical line across the graph at x and, when asked, a short text at the top of
// the plot area beside it. The whole text is kept; the graph shows it on one line, cut to
// kCaracteresMarca characters.
struct MarcaGrafico {
    int32_t h = 0;
    double x = 0.0;
    QString texto;      // as given
    QString textoCorto; // as drawn: one line, at most kCaracteresMarca characters ("…" when cut)
    bool conTexto = false;
    // On the screen the text's box is drawn once into a picture that each redraw copies: a live
    // graph is redrawn many times a second and laying a text out costs more than copying it.
    mutable double anchoPantalla = -1; // the text's advance in the screen font; -1 not measured
    mutable QPixmap etiquetaPantalla;  // box and text; null until first drawn
};

inline constexpr int kCaracteresMarca = 24;

// Where a graph's marks are drawn now, in the plot's pixels (or paper units while printing).
struct MarcaDispuesta {
    size_t indice = 0; // into Grafico::marcas
    double px = 0.0;   // the line
    QRectF caja;       // the text's background; empty when the text is not drawn
    int fila = -1;     // row of texts the box is in, from the top; -1 without text
};

class CapaMarcas;

// A static data set, held once: the trace that draws it reads this very container. Keys that never
// go back are kept for a graph line; a set whose time restarts is kept, and drawn, in the order
// given.
struct Conjunto {
    QSharedPointer<QCPGraphDataContainer> ordenados;
    QSharedPointer<QCPCurveDataContainer> enOrden;
    int cuantos() const { return ordenados ? ordenados->size() : (enOrden ? enOrden->size() : 0); }
};

// A trace of a graph: the samples of a scrolling graph or a static data set.
struct Trazo {
    int32_t conjunto = 0;
    QCPGraph* curva = nullptr; // keys in order (scrolling graphs, most static sets)
    QCPCurve* libre = nullptr; // static set drawn in the order given
    Linea linea;

    QCPAbstractPlottable* plottable() const {
        return curva != nullptr ? static_cast<QCPAbstractPlottable*>(curva) : libre;
    }
    int cuantos() const { return curva != nullptr ? curva->data()->size() : libre->data()->size(); }
    // Calls f(key, value) for every point, in the trace's order.
    template <typename F> void recorre(F&& f) const {
        if (curva != nullptr) {
            for (auto it = curva->data()->constBegin(); it != curva->data()->constEnd(); ++it)
                f(it->key, it->value);
        } else {
            for (auto it = libre->data()->constBegin(); it != libre->data()->constEnd(); ++it)
                f(it->key, it->value);
        }
    }
};

// The time window of a scrolling graph: its samples live in the graph's own data container
// (appended, and dropped once they scroll out).
struct Desplazamiento {
    int32_t h = 0;
    Grafico* grafico = nullptr;
    int32_t conjunto = 0;
    double periodo = 0.0;
    double ventana = 0.0;
    double origen = 0.0;   // time of the first sample
    int64_t capacidad = 1; // samples the window holds
    int64_t n = 0;         // samples appended so far
    QCPGraph* curva = nullptr;
    double clave(int64_t i) const { return origen + static_cast<double>(i) * periodo; }
};

struct ConjuntoDinamico {
    QString nombre, titulo, unidades;
    Desplazamiento* desplazamiento = nullptr;
};

// One of a graph's two axes as the kit drew it.
struct EjeGrafico {
    QCPAxis* eje = nullptr;
    double tick = 0.0;
    Linea linea; // axis, ticks and labels
    bool rejilla = false;
    Linea lineaRejilla;
    QFont fuenteNumeros; // tick labels
    QFont fuenteTitulo;  // axis title
};

struct Grafico {
    int32_t h = 0;
    Pagina* pagina = nullptr;
    int32_t area = 0, ventana = 0;
    QCPLayoutGrid* marco = nullptr; // title row (when titled) over the axis rect
    QCPAxisRect* rect = nullptr;
    Fracciones enPagina;                          // the graph on its page
    Fracciones areaTrazado{0.06, 0.1, 0.97, 0.9}; // the plot area inside the graph
    double corteX = 0, corteY = 0;
    int32_t ejeX = 0, ejeY = 0, ejeTiempo = 0;
    EjeGrafico x, y;
    QString titulo;
    QCPTextElement* elementoTitulo = nullptr;
    QFont fuenteTitulo;
    Linea linea; // for the lines that follow (WGSetLineStyle)
    std::vector<Trazo> trazos;
    int32_t desplazamiento = 0;
    int32_t etiquetasTiempo = 0;
    int32_t desplazamientoEtiquetas = 0; // scroll object that moves the time labels
    std::vector<CursorDatos> cursores;
    std::map<int32_t, WGRutinaRaton> acciones;
    QPoint raton; // last mouse position, in the page plot's pixels
    bool hayRaton = false;
    bool cursorXActivo = false;
    Qt::MouseButton botonCursorX = Qt::LeftButton;
    double cursorX = 0;
    QCPItemStraightLine* lineaCursorX = nullptr;
    int64_t repintados = 0;
    std::vector<int32_t> propios;     // descriptors that end with the graph
    std::vector<MarcaGrafico> marcas; // in order of x
    CapaMarcas* capaMarcas = nullptr; // draws them; made with the first mark

    QCPAxis* ejeQCP(QueEje que) const {
        return que == QueEje::Y ? rect->axis(QCPAxis::atLeft) : rect->axis(QCPAxis::atBottom);
    }
    QCPAxis* ejeHorizontal() const { return rect->axis(QCPAxis::atBottom); }
    QCPAxis* ejeVertical() const { return rect->axis(QCPAxis::atLeft); }
};

// What a redraw of a page must cover.
enum Suciedad : uint8_t {
    kLimpio = 0,
    kVivo = 1,     // scrolling traces and their time axes
    kCursores = 2, // data cursors and the X cursor
    kTodo = 4,     // anything else: layout, static graphs, axes
};

struct Pagina {
    int32_t h = 0;
    QString titulo;
    QPointer<QWidget> widget;  // the page, over the parent's client area
    QPointer<PlotPagina> plot; // over the page's graphs
    QPointer<QWidget> padre;
    DisposicionPagina* disposicion = nullptr;
    QCPMarginGroup* grupoMargenes = nullptr;
    QPointer<QTimer> temporizador;
    QElapsedTimer desdeRepintado; // time since the page last drew something
    // While samples arrive (or the X cursor moves) the layer that changes gets a paint buffer of
    // its own, so that a redraw leaves the rest of the page alone; after a quiet spell it gives
    // the memory back.
    QPointer<QTimer> reposo;
    uint8_t capasPropias = kLimpio; // kVivo, kCursores: layers now buffered on their own
    uint8_t sucio = kTodo;
    std::vector<QRect> zonasDibujadas; // plot areas at the last full redraw
    std::vector<int32_t> graficos;
    int32_t graficoPulsado = 0; // graph that holds the mouse while a button is down
};

struct Estado {
    int32_t siguiente = 0x00010000;
    std::unordered_map<int32_t, Registro> tabla;
    std::vector<int32_t> ordenPaginas;
    std::unordered_map<int32_t, std::unique_ptr<Pagina>> paginas;
    std::unordered_map<int32_t, std::unique_ptr<Grafico>> graficos;
    std::unordered_map<int32_t, Conjunto> conjuntos;
    std::unordered_map<int32_t, ConjuntoDinamico> dinamicos;
    std::unordered_map<int32_t, std::unique_ptr<Desplazamiento>> desplazamientos;
    QFont fuenteTitulos{QStringLiteral("Arial"), 12, QFont::Bold};
    QFont fuenteEjes{QStringLiteral("Arial"), 9};
    bool procesaRaton = false;
    Aspecto aspecto = Aspecto::Pantalla;
    std::unique_ptr<QPrinter> impresora;
    QString ficheroPdf;
    int32_t impresiones = 0;
    // Graphs still made before the next one fails as when memory runs out (a test sets it through
    // the inspection library, to see what a failing kit leads to); negative: none fails.
    int32_t graficosAntesDeFallo = -1;
};

inline constexpr int kIntervaloRepintadoMs = 40; // at most 25 redraws a second per page
inline constexpr int kReposoMs = 3000; // quiet time after which a page is one buffer again
// Printed pages are drawn in units of 1/144 inch: fonts of whole points are whole units.
inline constexpr double kResolucionPapel = 144.0;

// Layers of a page plot, bottom to top, besides QCustomPlot's own.
inline const QString kCapaFondo = QStringLiteral("fondo");       // page and graph backgrounds
inline const QString kCapaMarcas = QStringLiteral("marcas");     // marks of static graphs
inline const QString kCapaCursores = QStringLiteral("cursores"); // data cursors, X cursor
inline const QString kCapaViva = QStringLiteral("viva");         // scrolling traces, time axes

// --- State (charting_kit_state.cpp) -------------------------------------------------------------

Estado& estado();
int32_t nuevoDescriptor(Clase clase, int32_t grafico = 0, int detalle = 0);
const Registro* registro(int32_t h, Clase clase);
Pagina* pagina(int32_t h);
Grafico* grafico(int32_t h);
// The axis named by hEje when it belongs to g.
QCPAxis* ejeDe(Grafico& g, int32_t hEje, QueEje* que = nullptr);
void liberaGrafico(int32_t h);
// plotVivo is false when the page's widget is already being destroyed.
void liberaPagina(int32_t h, bool plotVivo);

// --- Pages (charting_kit_pages.cpp) -------------------------------------------------------------

void marca(Pagina& p, uint8_t que);
// Something on the given layer (kVivo or kCursores) keeps changing: split it off the layers below so
// that it is redrawn alone. The cursor layer gets a paint buffer of its own; the live layer is painted
// straight onto the widget over the buffers below it (PlotPagina::paintEvent).
void animaCapa(Pagina& p, uint8_t capa);
// The page has been still: its layers go back to one buffer and it is drawn whole.
void reposa(Pagina& p);
inline void marca(Grafico& g, uint8_t que) {
    marca(*g.pagina, que);
}
// Redraws what changed on the page; `ahora` paints the widget before returning.
void repintaPagina(Pagina& p, bool ahora);
// Places a graph on the page's layout, or takes it off; a new plot area takes effect.
void colocaGrafico(Pagina& p, Grafico& g);
void quitaGrafico(Pagina& p, Grafico& g);
void fijaAreaGrafico(Pagina& p, Grafico& g);
// The part of the page its graphs cover, in page fractions (the whole page when it has none).
Fracciones zonaGraficos(const Pagina& p);
// Puts the plot over the page's graphs (after the page or its graphs changed).
void colocaPlot(Pagina& p);
// Lays the page's graphs out on a sheet of the given size in paper units (printing), until
// colocaPlot puts them back on the screen.
void disponEnPapel(Pagina& p, QSize hoja);

// --- Look (charting_kit_look.cpp) ---------------------------------------------------------------

QColor colorDe(int32_t indice, Aspecto a);
QPen lapiz(const Linea& l, Aspecto a);
QPen lapizTrazo(const Linea& l, Aspecto a);
QPen lapizRejilla(const Linea& l, Aspecto a);
QColor fondoGrafico(Aspecto a);
QColor fondoArea(Aspecto a);
QColor colorTitulos(Aspecto a);
QFont fuente(const QFont& f, Aspecto a);
// Marks: their dashed line, their text and the small background under it.
QPen lapizMarca(Aspecto a);
QColor colorTextoMarca(Aspecto a);
QColor fondoTextoMarca(Aspecto a);
QFont fuenteMarcas(Aspecto a);
// Gives every element of a graph the colours and fonts of the look.
void aplicaAspecto(Grafico& g, Aspecto a);
// Locale of every number the kit writes: the program's, without group separators.
QLocale localeNumeros();
// Fixed tick step whose labels are formatted once and kept while they stay in view.
class TickerFijo : public QCPAxisTickerFixed {
protected:
    QString getTickLabel(double tick, const QLocale& locale, QChar formato, int precision) override;

private:
    std::unordered_map<double, QString> textos_;
    QLocale locale_;
    QChar formato_;
    int precision_ = -1;
};

// --- Live data (charting_kit_live.cpp) ----------------------------------------------------------

// Brings a scrolling graph's time window to the latest samples; true when it moved.
bool ponRangoTiempo(Grafico& g);

// --- Mouse (charting_kit_mouse.cpp) -------------------------------------------------------------

void alPulsar(int32_t pagina, QMouseEvent* evento);
void alMover(int32_t pagina, QMouseEvent* evento);
void alSoltar(int32_t pagina, QMouseEvent* evento);
// The X cursor line of a new graph.
QCPItemStraightLine* nuevaLineaCursorX(Grafico& g);

// --- Marks (charting_kit_marks.cpp) ------------------------------------------------------------

// The text of a mark as a graph shows it: on one line, cut to kCaracteresMarca characters.
QString textoCortoMarca(const QString& texto);
// Where the graph's marks in view are drawn in the given look, with the plot laid out as it is now.
// Texts go at the top of the plot area beside their line (to its right while there is room, else
// pushed left to stay inside), in up to three rows so that close marks do not cover each other; a
// text for which no row has room is left out.
std::vector<MarcaDispuesta> disponMarcas(const Grafico& g, Aspecto a);
// A scrolling graph keeps a mark while the sample it stands on is kept: the marks before `desde`
// go.
void recortaMarcas(Grafico& g, double desde);
// Frees the descriptors of all the graph's marks and forgets them.
void olvidaMarcas(Grafico& g);
// The layer the graph's marks are drawn on: the live layer when the graph scrolls, so that they
// move with its samples.
void colocaCapaMarcas(Grafico& g);
// Takes the graph's marks off the plot (the graph leaves the page).
void quitaCapaMarcas(Grafico& g);

// --- Printing (charting_kit_printing.cpp) -------------------------------------------------------

QPrinter& impresora();

} // namespace kit_interno
