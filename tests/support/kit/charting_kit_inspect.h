// Read-only look into the charting kit, for tests: what each page and graph shows, where the
// cursors stand, and the widgets that receive mouse events. Nothing here changes what is drawn,
// except that printing can be sent to a PDF file without dialogs, pending repaints can be forced,
// and the kit can be made to fail.
//
// Every call is harmless on an unknown or stale descriptor (empty result, nullptr or false).
#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <optional>
#include <vector>

class QWidget;
class QPrinter;

namespace kit_inspeccion {

// One trace of a graph: a static data set or the samples of a scrolling graph.
struct InfoTrazo {
    int32_t conjunto = 0; // data set descriptor (static or dynamic)
    int puntos = 0;       // points held by the trace
    QVector<double> xs;   // points inside the visible x range, in graph units
    QVector<double> ys;
    QColor color;
    int grosor = 0; // line width in pixels
    Qt::PenStyle estilo = Qt::SolidLine;
};

// One data cursor of a graph.
struct InfoCursor {
    int32_t cursor = 0;
    bool visible = false; // false once moved out of view (time -1) or never placed
    double x = 0.0;
    double y = 0.0;
};

// One mark of a graph (WGAddMark, WRAddMark), as the screen shows it now.
struct InfoMarca {
    int32_t marca = 0;
    double x = 0.0;        // time, in graph units
    QString texto;         // the whole text given
    bool conTexto = false; // its text was asked for
    QString textoDibujado; // the text as the graph writes it: one line, cut with "…"
    bool enVista = false;  // its line is drawn (x inside the visible range)
    int pixelX = 0;        // where its line is drawn inside widgetGrafico(grafico)
    // Where its text is drawn inside widgetGrafico(grafico), and in which row of texts from the
    // top; an empty box and row -1 when no text is drawn (not asked, out of view, or no room).
    QRect caja;
    int fila = -1;
};

struct InfoGrafico {
    int32_t grafico = 0;
    int32_t pagina = 0;
    // Position on the page as fractions of its size, y measured from the top.
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    // Where the graph and its plot area lie inside widgetGrafico(grafico), in pixels, as last laid
    // out.
    QRect zona, zonaTrazado;
    // Visible ranges in graph units (for a scrolling graph: the time window now shown).
    double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
    // Tick spacing of the drawn axes; 0 when that axis is not drawn.
    double tickX = 0.0, tickY = 0.0;
    // Axis descriptors (0 when not drawn).
    int32_t ejeX = 0, ejeY = 0, ejeTiempo = 0;
    bool tieneEjeTiempo = false;
    bool esTiempoReal = false;    // a scrolling graph (WRSetScrollGraph)
    double periodoMuestreo = 0.0; // seconds per sample of a scrolling graph
    double ventanaTiempo = 0.0;   // seconds of the scrolling window
    bool rejillaX = false, rejillaY = false;
    QString tituloEjeX, tituloEjeY, tituloGrafico;
    QFont fuenteTitulo, fuenteEjes;
    // Tick label texts as drawn now (numbers in the program's locale).
    QStringList textosTicksX, textosTicksY;
    // First trace, repeated here for convenience (0 points and no colour when there is none).
    int puntos = 0;
    QVector<double> xs, ys;
    QColor colorTrazo;
    std::vector<InfoTrazo> trazos;
    std::vector<InfoCursor> cursores;
    // Marks in order of time, those out of view included.
    std::vector<InfoMarca> marcas;
    // Vertical line that follows the mouse while a button is held (WGStartXCursor).
    bool cursorXActivo = false;
    double posicionCursorX = 0.0;
    // Window handle the mouse routine receives for this graph.
    int32_t hwnd = 0;
    // How many times the graph has been redrawn (to show that samples do not each cause one).
    int64_t repintados = 0;
};

// Pages currently open, in creation order.
std::vector<int32_t> paginasAbiertas();
// Graphs of a page in creation order; empty for an unknown page.
std::vector<InfoGrafico> graficosDePagina(int32_t pagina);
std::optional<InfoGrafico> infoGrafico(int32_t grafico);

// The page widget (child of the parent given to WGCreatePage), and the widget that draws a graph
// and receives its mouse events: the page's plot, shared by all the graphs of the page.
QWidget* widgetPagina(int32_t pagina);
QWidget* widgetGrafico(int32_t grafico);

// Position of a data cursor in graph units; empty when it is out of view or unknown.
std::optional<QPointF> posicionCursor(int32_t grafico, int32_t cursor);

// True while the descriptor names a live object of any kind.
bool esDescriptorValido(int32_t descriptor);

// Pixel of a graph point inside widgetGrafico(grafico), and back.
QPoint pixelDe(int32_t grafico, double x, double y);
QPointF unidadesDe(int32_t grafico, QPoint pixel);

// From now on WGPrintPage writes to this PDF file and WGPrinterSetup / WGPrintOptionsDlg accept
// without showing a dialog. An empty name goes back to the ordinary dialogs and printer.
void fijaFicheroImpresion(const QString& pdf);
// From now on the kit's printer writes to this PDF file as it does when a student chooses a file in
// the print dialog of a computer with no printer: the dialogs are shown.
void imprimeEnPdf(const QString& pdf);
// Pages printed since the program started.
int32_t impresionesRealizadas();
// The kit's one printer (orientation, margins, output file), read only.
const QPrinter* impresora();

// Redraws every graph that has samples waiting, now, instead of at the page's next timer tick.
void repintaPendientes();
// Ends the page's live drawing now, as a quiet spell of a few seconds does: it is drawn whole, in
// one buffer, at its next redraw.
void reposaPagina(int32_t pagina);

// After graficosAntes more graphs have been made, the next WGCreateGraph throws std::bad_alloc, as
// the kit does when memory runs out; once. Negative: no failure.
void fallaTrasGraficos(int32_t graficosAntes);

} // namespace kit_inspeccion
