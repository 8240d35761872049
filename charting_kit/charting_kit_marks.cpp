// Marks on graphs: a dashed vertical line at a time, with a short text at the top of the plot area
// beside it. A page shows the same mark on each of its graphs and its text on the top one only.
//
// A graph's marks are drawn by one layerable of its own rather than by plot items: a history page
// may carry a couple of hundred of them on each graph, and items (three objects per mark, each
// drawn on its own) would cost more than the whole page's drawing. The layerable draws only the
// marks in view, all lines in one call, and lays the texts out at every draw, in the look the page
// is drawn in (screen or paper); on the screen each text's box is drawn once into a picture. Marks
// of a static graph are on a layer of their own over the traces; marks of a scrolling graph are on
// the live layer, which is redrawn as the samples move.
#include "charting_kit/charting_kit_private.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace kit_interno {

class CapaMarcas : public QCPLayerable {
public:
    CapaMarcas(QCustomPlot* plot, int32_t grafico, const QString& capa)
        : QCPLayerable(plot, capa), grafico_(grafico) {}

protected:
    QRect clipRect() const override {
        const Grafico* g = grafico(grafico_);
        return g != nullptr ? g->rect->rect() : QRect();
    }
    void applyDefaultAntialiasingHint(QCPPainter* pintor) const override {
        // Vertical lines on whole pixels stay sharp without antialiasing.
        applyAntialiasingHint(pintor, false, QCP::aeItems);
    }
    void draw(QCPPainter* pintor) override;

private:
    int32_t grafico_;
    QVector<QLineF> lineas_; // kept between draws: no allocation per frame
};

namespace {

// Spacing of the texts, as parts of the height of their font, so that screen and paper keep the
// same proportions.
constexpr double kRellenoX = 0.3;   // inside the box, left and right
constexpr double kRellenoY = 0.06;  // inside the box, top and bottom
constexpr double kHolgura = 0.3;    // between the line and its box, and between boxes in a row
constexpr double kArriba = 0.25;    // between the top of the plot area and the first row
constexpr double kEntreFilas = 0.2; // between rows
constexpr int kFilasTexto = 3;
// Rows of texts cover at most this part of the plot area's height.
constexpr double kAlturaTextos = 0.45;

// The marks' font in a look and what the layout needs of it, measured once: a live graph lays its
// marks out at every redraw.
struct LetraMarcas {
    QFont fuente;
    double alto = 0;
    double ascenso = 0;
};
const LetraMarcas& letraMarcas(Aspecto a) {
    static const auto mide = [](Aspecto aspecto) {
        LetraMarcas l;
        l.fuente = fuenteMarcas(aspecto);
        const QFontMetricsF medidas(l.fuente);
        l.alto = medidas.height();
        l.ascenso = medidas.ascent();
        return l;
    };
    static const LetraMarcas pantalla = mide(Aspecto::Pantalla);
    static const LetraMarcas papel = mide(Aspecto::Papel);
    return a == Aspecto::Pantalla ? pantalla : papel;
}

// Width of a mark's text in a look (kept for the screen).
double anchoTexto(const MarcaGrafico& m, Aspecto a) {
    if (a == Aspecto::Pantalla && m.anchoPantalla >= 0)
        return m.anchoPantalla;
    const double ancho = QFontMetricsF(letraMarcas(a).fuente).horizontalAdvance(m.textoCorto);
    if (a == Aspecto::Pantalla)
        m.anchoPantalla = ancho;
    return ancho;
}

// Draws a mark's text in its box (the box in the painter's units).
void dibujaEtiqueta(QPainter& pintor, const MarcaGrafico& m, const QRectF& caja, Aspecto a) {
    const LetraMarcas& letra = letraMarcas(a);
    QPen borde = lapizMarca(a);
    borde.setStyle(Qt::SolidLine);
    pintor.setPen(borde);
    pintor.setBrush(fondoTextoMarca(a));
    pintor.drawRect(caja);
    pintor.setPen(colorTextoMarca(a));
    pintor.setFont(letra.fuente);
    const double base = caja.top() + (caja.height() - letra.alto) / 2.0 + letra.ascenso;
    pintor.drawText(QPointF(caja.left() + std::round(letra.alto * kRellenoX), base), m.textoCorto);
}

bool xMenor(const MarcaGrafico& m, double x) {
    return m.x < x;
}

int32_t agregaMarca(Grafico& g, double x, const QString& texto, bool conTexto) {
    if (g.capaMarcas == nullptr) {
        g.capaMarcas = new CapaMarcas(g.pagina->plot, g.h, kCapaMarcas);
        colocaCapaMarcas(g);
    }
    MarcaGrafico m;
    m.h = nuevoDescriptor(Clase::Marca, g.h);
    m.x = x;
    m.texto = texto;
    m.textoCorto = textoCortoMarca(texto);
    m.conTexto = conTexto;
    // After the marks already at the same time.
    auto donde = std::upper_bound(g.marcas.begin(), g.marcas.end(), x,
                                  [](double v, const MarcaGrafico& otra) { return v < otra.x; });
    const int32_t h = m.h;
    g.marcas.insert(donde, std::move(m));
    marca(g, g.desplazamiento != 0 ? kVivo : kTodo);
    return h;
}

} // namespace

QString textoCortoMarca(const QString& texto) {
    QString linea = texto.simplified();
    linea.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    // Characters as a reader counts them: an accent or an emoji that takes several code units is
    // never cut in two.
    QTextBoundaryFinder limites(QTextBoundaryFinder::Grapheme, linea);
    int caracteres = 0;
    qsizetype corte = 0;
    while (limites.toNextBoundary() != -1) {
        ++caracteres;
        if (caracteres == kCaracteresMarca - 1)
            corte = limites.position();
        if (caracteres > kCaracteresMarca)
            break;
    }
    if (caracteres <= kCaracteresMarca)
        return linea;
    linea.truncate(corte);
    while (!linea.isEmpty() && linea.back().isSpace())
        linea.chop(1);
    return linea + QChar(0x2026);
}

std::vector<MarcaDispuesta> disponMarcas(const Grafico& g, Aspecto a) {
    std::vector<MarcaDispuesta> dispuestas;
    if (g.marcas.empty())
        return dispuestas;
    const QCPAxis* eje = g.ejeHorizontal();
    const QCPRange rango = eje->range();
    const auto desde = std::lower_bound(g.marcas.begin(), g.marcas.end(), rango.lower, xMenor);
    const auto hasta = std::upper_bound(g.marcas.begin(), g.marcas.end(), rango.upper,
                                        [](double v, const MarcaGrafico& m) { return v < m.x; });
    if (desde == hasta)
        return dispuestas;

    const QRectF area = g.rect->rect();
    const double alto = letraMarcas(a).alto;
    const double rellenoX = std::round(alto * kRellenoX);
    const double altoCaja = std::round(alto * (1.0 + 2.0 * kRellenoY));
    const double holgura = std::round(alto * kHolgura);
    const double paso = altoCaja + std::round(alto * kEntreFilas);
    const int filas =
        std::clamp(static_cast<int>(area.height() * kAlturaTextos / paso), 1, kFilasTexto);
    std::array<double, kFilasTexto> finFila;
    finFila.fill(-std::numeric_limits<double>::infinity());

    dispuestas.reserve(static_cast<size_t>(hasta - desde));
    for (auto it = desde; it != hasta; ++it) {
        MarcaDispuesta d;
        d.indice = static_cast<size_t>(it - g.marcas.begin());
        d.px = eje->coordToPixel(it->x);
        if (a == Aspecto::Pantalla)
            d.px = std::round(d.px);
        if (it->conTexto && !it->textoCorto.isEmpty()) {
            const double ancho = std::ceil(anchoTexto(*it, a)) + 2 * rellenoX;
            // Right of the line while it fits; near the right edge the box is pushed left, at most
            // until it stands wholly left of the line.
            double izquierda = std::min(d.px + holgura, area.right() - ancho);
            izquierda = std::max(izquierda, d.px - holgura - ancho);
            for (int f = 0; f < filas; ++f) {
                if (finFila[static_cast<size_t>(f)] + holgura <= izquierda) {
                    finFila[static_cast<size_t>(f)] = izquierda + ancho;
                    d.fila = f;
                    d.caja = QRectF(izquierda, area.top() + std::round(alto * kArriba) + f * paso,
                                    ancho, altoCaja);
                    break;
                }
            }
        }
        dispuestas.push_back(d);
    }
    return dispuestas;
}

void CapaMarcas::draw(QCPPainter* pintor) {
    const Grafico* g = grafico(grafico_);
    if (g == nullptr || g->marcas.empty())
        return;
    const Aspecto a = estado().aspecto;
    const std::vector<MarcaDispuesta> dispuestas = disponMarcas(*g, a);
    if (dispuestas.empty())
        return;
    const QRectF area = g->rect->rect();

    // Marks closer than a pixel share one line.
    lineas_.clear();
    double anterior = std::numeric_limits<double>::quiet_NaN();
    for (const MarcaDispuesta& d : dispuestas) {
        if (a == Aspecto::Pantalla && d.px == anterior)
            continue;
        anterior = d.px;
        lineas_.append(QLineF(d.px, area.top(), d.px, area.bottom()));
    }
    pintor->setPen(lapizMarca(a));
    pintor->drawLines(lineas_);

    if (a != Aspecto::Pantalla) {
        // On paper the texts stay text (vectors, found by a PDF's reader).
        for (const MarcaDispuesta& d : dispuestas) {
            if (!d.caja.isEmpty())
                dibujaEtiqueta(*pintor, g->marcas[d.indice], d.caja, a);
        }
        return;
    }
    // On the screen each box is a picture made at its first draw (the box keeps its size: the
    // text and the font do not change) and copied at every redraw, a pixel of margin round it for
    // the border's outer half.
    const qreal escala = pintor->device() != nullptr ? pintor->device()->devicePixelRatioF() : 1.0;
    for (const MarcaDispuesta& d : dispuestas) {
        if (d.caja.isEmpty())
            continue;
        const MarcaGrafico& m = g->marcas[d.indice];
        const QSizeF tam = d.caja.size() + QSizeF(2, 2);
        if (m.etiquetaPantalla.isNull() || m.etiquetaPantalla.devicePixelRatioF() != escala ||
            m.etiquetaPantalla.deviceIndependentSize() != tam) {
            QPixmap imagen((tam * escala).toSize());
            imagen.setDevicePixelRatio(escala);
            imagen.fill(Qt::transparent);
            QPainter dibujo(&imagen);
            dibujo.setRenderHints(pintor->renderHints());
            dibujaEtiqueta(dibujo, m, QRectF(QPointF(1, 1), d.caja.size()), a);
            dibujo.end();
            m.etiquetaPantalla = imagen;
        }
        pintor->drawPixmap(d.caja.topLeft() - QPointF(1, 1), m.etiquetaPantalla);
    }
}

void recortaMarcas(Grafico& g, double desde) {
    const auto fin = std::lower_bound(g.marcas.begin(), g.marcas.end(), desde, xMenor);
    if (fin == g.marcas.begin())
        return;
    for (auto it = g.marcas.begin(); it != fin; ++it)
        estado().tabla.erase(it->h);
    g.marcas.erase(g.marcas.begin(), fin);
}

void olvidaMarcas(Grafico& g) {
    for (const MarcaGrafico& m : g.marcas)
        estado().tabla.erase(m.h);
    g.marcas.clear();
}

void colocaCapaMarcas(Grafico& g) {
    // Taken off its layer and put back on top of it: over the traces given before.
    if (g.capaMarcas != nullptr)
        g.capaMarcas->setLayer(g.desplazamiento != 0 ? kCapaViva : kCapaMarcas);
}

void quitaCapaMarcas(Grafico& g) {
    delete g.capaMarcas;
    g.capaMarcas = nullptr;
}

} // namespace kit_interno

using namespace kit_interno;

int32_t WGAddMark(int32_t hGraph, double x, const QString& szText, bool bShowText) {
    Grafico* g = grafico(hGraph);
    if (g == nullptr || !std::isfinite(x))
        return 0;
    return agregaMarca(*g, x, szText, bShowText);
}

int32_t WRAddMark(int32_t hGraph, const QString& szText, bool bShowText,
                  int32_t lngSamplesBack) {
    Grafico* g = grafico(hGraph);
    if (g == nullptr || lngSamplesBack < 0)
        return 0;
    auto it = estado().desplazamientos.find(g->desplazamiento);
    if (it == estado().desplazamientos.end() || it->second->n == 0)
        return 0;
    const Desplazamiento& d = *it->second;
    const int64_t atras = std::min<int64_t>(lngSamplesBack, d.n - 1);
    return agregaMarca(*g, d.clave(d.n - 1 - atras), szText, bShowText);
}

int32_t WGDeleteMarks(int32_t hGraph) {
    Grafico* g = grafico(hGraph);
    if (g == nullptr)
        return 0;
    if (!g->marcas.empty()) {
        olvidaMarcas(*g);
        marca(*g, g->desplazamiento != 0 ? kVivo : kTodo);
    }
    return 1;
}
