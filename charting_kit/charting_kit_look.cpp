// The two looks of a page: dark on the screen, and for paper a white sheet with dark axes, labels
// and grid and the traces in their own colours made dark enough to read on white. Elements keep
// colour indices, so the same page can be given either look.
#include "charting_kit/charting_kit_private.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>

namespace kit_interno {

namespace {

// Colour index table. 10 green, 12 red, 14 yellow for traces, 15 for axes and grid; the rest
// complete a sixteen-colour table that reads on the dark background.
const std::array<QColor, 16> kPantalla = {
    QColor(0x00, 0x00, 0x00), QColor(0x4f, 0x9a, 0xff), QColor(0x2e, 0x9e, 0x5b),
    QColor(0x2a, 0xb7, 0xb0), QColor(0xff, 0x7a, 0x45), QColor(0xc8, 0x5c, 0xd0),
    QColor(0xc0, 0x90, 0x30), QColor(0xb8, 0xbe, 0xc6), QColor(0x80, 0x88, 0x90),
    QColor(0x7c, 0xb4, 0xff), QColor(0x3c, 0xe0, 0x6c), QColor(0x4c, 0xe4, 0xe4),
    QColor(0xff, 0x4a, 0x4a), QColor(0xff, 0x70, 0xf0), QColor(0xff, 0xdc, 0x30),
    QColor(0xd6, 0xdc, 0xe4)};
// The same table for white paper: every colour dark enough to stand out on white (yellow becomes
// a dark amber, the light axis grey nearly black).
const std::array<QColor, 16> kPapel = {
    QColor(0x00, 0x00, 0x00), QColor(0x1f, 0x5f, 0xbf), QColor(0x1e, 0x7a, 0x42),
    QColor(0x14, 0x80, 0x7a), QColor(0xc8, 0x50, 0x1a), QColor(0x8e, 0x2e, 0x98),
    QColor(0x8a, 0x64, 0x10), QColor(0x6a, 0x70, 0x78), QColor(0x50, 0x58, 0x5f),
    QColor(0x2e, 0x6f, 0xc0), QColor(0x1c, 0x96, 0x3c), QColor(0x10, 0x8a, 0x8a),
    QColor(0xd0, 0x1c, 0x1c), QColor(0xb0, 0x2a, 0xa0), QColor(0xb0, 0x78, 0x00),
    QColor(0x20, 0x24, 0x28)};
// Marks are in a purple that none of the traces, grids and cursors use (the nearest, the blue of a
// data cursor, has no red in it): light on the screen, dark on paper. Their text is light on a dark
// box on the screen and nearly black on a white box on paper, so that it reads over traces and grid
// lines in both.
const QColor kMarcaPantalla(0xd4, 0x9e, 0xff);
const QColor kMarcaPapel(0x6e, 0x24, 0xa8);
const QColor kTextoMarcaPantalla(0xf2, 0xf3, 0xf7);
const QColor kFondoMarcaPantalla(0x26, 0x20, 0x3c, 230);
const QColor kFondoMarcaPapel(0xff, 0xff, 0xff, 240);
const QColor kFondoGrafico(0x15, 0x1a, 0x20); // around the plot area, on the screen
const QColor kFondoArea(0x0b, 0x0f, 0x13);    // inside the plot area, on the screen
constexpr int kAlfaRejilla = 90;              // grid lines are a dimmed axis colour
constexpr int kAlfaRejillaPapel = 110;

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

void aplicaEje(const EjeGrafico& e, Aspecto a);

} // namespace

// On paper the kit draws in units of 1/kResolucionPapel inch; fonts are given in those units so
// that they keep their point size whatever the printer's resolution.
QFont fuente(const QFont& f, Aspecto a) {
    if (a == Aspecto::Pantalla)
        return f;
    QFont papel(f);
    const double puntos = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 72.0 / 96.0;
    papel.setPixelSize(
        std::max(1, static_cast<int>(std::lround(puntos * kResolucionPapel / 72.0))));
    return papel;
}

namespace {

void aplicaEje(const EjeGrafico& e, Aspecto a) {
    if (e.eje == nullptr)
        return;
    const QPen pen = lapiz(e.linea, a);
    e.eje->setBasePen(pen);
    e.eje->setTickPen(pen);
    e.eje->setSubTickPen(pen);
    e.eje->setTickLabelColor(pen.color());
    e.eje->setLabelColor(pen.color());
    e.eje->setTickLabelFont(fuente(e.fuenteNumeros, a));
    e.eje->setLabelFont(fuente(e.fuenteTitulo, a));
    if (e.rejilla) {
        const QPen rejilla = lapizRejilla(e.lineaRejilla, a);
        e.eje->grid()->setPen(rejilla);
        e.eje->grid()->setZeroLinePen(rejilla);
    }
}

} // namespace

QColor colorDe(int32_t indice, Aspecto a) {
    const auto& tabla = a == Aspecto::Pantalla ? kPantalla : kPapel;
    if (indice < 0 || indice >= static_cast<int32_t>(tabla.size()))
        return tabla[15];
    return tabla[static_cast<size_t>(indice)];
}

QPen lapiz(const Linea& l, Aspecto a) {
    return QPen(colorDe(l.color, a), std::clamp(l.grosor, 1, 10), estiloDeLinea(l.estilo));
}

// A trace on paper is drawn a little heavier than an axis, so that it reads at arm's length.
QPen lapizTrazo(const Linea& l, Aspecto a) {
    QPen pen = lapiz(l, a);
    if (a == Aspecto::Papel)
        pen.setWidthF(pen.widthF() * 1.8);
    return pen;
}

QPen lapizRejilla(const Linea& l, Aspecto a) {
    QPen pen = lapiz(l, a);
    QColor c = pen.color();
    c.setAlpha(a == Aspecto::Pantalla ? kAlfaRejilla : kAlfaRejillaPapel);
    pen.setColor(c);
    pen.setWidth(1);
    return pen;
}

// Paper stays white: nothing is filled.
QColor fondoGrafico(Aspecto a) {
    return a == Aspecto::Pantalla ? kFondoGrafico : QColor();
}

QColor fondoArea(Aspecto a) {
    return a == Aspecto::Pantalla ? kFondoArea : QColor();
}

QColor colorTitulos(Aspecto a) {
    return colorDe(15, a);
}

// Dashes of 4 and gaps of 3 line widths, a little longer than the grid's dots and the cursors'
// dashes beside them.
QPen lapizMarca(Aspecto a) {
    QPen pen(a == Aspecto::Pantalla ? kMarcaPantalla : kMarcaPapel, 1, Qt::CustomDashLine);
    pen.setDashPattern({4.0, 3.0});
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

QColor colorTextoMarca(Aspecto a) {
    return a == Aspecto::Pantalla ? kTextoMarcaPantalla : colorDe(15, a);
}

QColor fondoTextoMarca(Aspecto a) {
    return a == Aspecto::Pantalla ? kFondoMarcaPantalla : kFondoMarcaPapel;
}

QFont fuenteMarcas(Aspecto a) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(8);
    return fuente(f, a);
}

void aplicaAspecto(Grafico& g, Aspecto a) {
    const QColor area = fondoArea(a);
    g.rect->setBackground(area.isValid() ? QBrush(area) : QBrush(Qt::NoBrush));
    aplicaEje(g.x, a);
    aplicaEje(g.y, a);
    if (g.elementoTitulo != nullptr) {
        g.elementoTitulo->setTextColor(colorTitulos(a));
        g.elementoTitulo->setFont(fuente(g.fuenteTitulo, a));
    }
    for (const Trazo& t : g.trazos)
        t.plottable()->setPen(lapizTrazo(t.linea, a));
    for (const CursorDatos& c : g.cursores) {
        const QColor color = colorDe(c.color, a);
        c.linea->setPen(QPen(color, 1, Qt::DashLine));
        c.marca->setPen(QPen(color, 2));
    }
    if (g.lineaCursorX != nullptr)
        g.lineaCursorX->setPen(QPen(colorDe(15, a), 1, Qt::DashLine));
}

QLocale localeNumeros() {
    QLocale l;
    l.setNumberOptions(l.numberOptions() | QLocale::OmitGroupSeparator);
    return l;
}

// A scrolling time axis shows the same few numbers frame after frame, only moved: each is
// formatted once.
QString TickerFijo::getTickLabel(double tick, const QLocale& locale, QChar formato, int precision) {
    if (locale != locale_ || formato != formato_ || precision != precision_ ||
        textos_.size() > 512) {
        textos_.clear();
        locale_ = locale;
        formato_ = formato;
        precision_ = precision;
    }
    auto it = textos_.find(tick);
    if (it == textos_.end())
        it = textos_
                 .emplace(tick, QCPAxisTickerFixed::getTickLabel(tick, locale, formato, precision))
                 .first;
    return it->second;
}

} // namespace kit_interno
