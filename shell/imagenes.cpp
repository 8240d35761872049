/*
 * Draws the toolbar icons in code with QPainter on transparent square pixmaps, one private
 * function per picture, and maps the numbers 1 to kNumeroImagenes onto them. Pictures with fine
 * curves are drawn on a 32-pixel canvas and smooth-scaled to 16, which softens their edges. The
 * others are drawn straight at 16. The triangle icons all go through subTriangulo, so they share
 * one shape and colour. fntListImagenes only calls fntImagen in number order.
 */
#include "shell/imagenes.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

// Shared palette: kAzul fills shapes and kAzulOscuro outlines them, so the blue icons match one
// another.
const QColor kAzul(0x1f, 0x4f, 0xc8);
const QColor kAzulOscuro(0x10, 0x2a, 0x70);
const QColor kRojo(0xd0, 0x20, 0x20);
const QColor kVerde(0x20, 0x9a, 0x30);

// A QPixmap starts with undefined contents, so it is filled transparent; only the drawn shapes
// cover the toolbar background.
QPixmap fntLienzo(int lado) {
    QPixmap p(lado, lado);
    p.fill(Qt::transparent);
    return p;
}

void subTriangulo(QPainter& g, double x0, double x1, double y0, double y1, bool derecha) {
    QPolygonF t;
    if (derecha) {
        t << QPointF(x0, y0) << QPointF(x1, (y0 + y1) / 2) << QPointF(x0, y1);
    } else {
        t << QPointF(x1, y0) << QPointF(x0, (y0 + y1) / 2) << QPointF(x1, y1);
    }
    g.setPen(QPen(kAzulOscuro, 1));
    g.setBrush(kAzul);
    g.drawPolygon(t);
}

// The half-pixel coordinates centre a 1-pixel pen on a row of pixels, so outlines stay one pixel
// wide instead of smearing over two.
QPixmap fntPuerta() {
    QPixmap p = fntLienzo(16);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // Frame and open door leaf.
    g.setPen(QPen(kAzulOscuro, 1));
    g.setBrush(QColor(0xc8, 0xd4, 0xf0));
    g.drawRect(QRectF(1.5, 1.5, 8, 13));
    g.setBrush(kAzul);
    QPolygonF hoja;
    // The leaf shares the frame's left corners and widens to x 6.5, so it reads as a door swung
    // open on its hinge side.
    hoja << QPointF(1.5, 1.5) << QPointF(6.5, 3.5) << QPointF(6.5, 15.5) << QPointF(1.5, 14.5);
    g.drawPolygon(hoja);
    // Red arrow pointing out.
    g.setPen(QPen(kRojo, 2));
    g.drawLine(QPointF(7, 8), QPointF(13, 8));
    g.setPen(Qt::NoPen);
    g.setBrush(kRojo);
    QPolygonF punta;
    // The head starts at x 11, before the shaft ends at 13, so shaft and head join without a gap.
    punta << QPointF(11, 4.5) << QPointF(15.5, 8) << QPointF(11, 11.5);
    g.drawPolygon(punta);
    return p;
}

// Graph drawn at 32 x 32 and reduced to 16 x 16.
QPixmap fntGrafico(bool tachado) {
    QPixmap p = fntLienzo(32);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(Qt::black, 1));
    g.setBrush(Qt::white);
    g.drawRect(QRectF(2.5, 3.5, 27, 25));
    g.setPen(QPen(Qt::black, 2));
    g.drawLine(QPointF(5, 6), QPointF(5, 26));
    g.drawLine(QPointF(5, 26), QPointF(27, 26));
    g.setPen(QPen(kVerde, 2.5));
    QPainterPath verde(QPointF(6, 22));
    verde.cubicTo(QPointF(12, 4), QPointF(16, 26), QPointF(26, 9));
    g.setBrush(Qt::NoBrush);
    g.drawPath(verde);
    g.setPen(QPen(kRojo, 2.5));
    QPainterPath rojo(QPointF(6, 14));
    rojo.cubicTo(QPointF(12, 26), QPointF(18, 6), QPointF(26, 20));
    g.drawPath(rojo);
    // The cross runs corner to corner over the whole chart, and round caps keep its ends soft
    // after scaling.
    if (tachado) {
        g.setPen(QPen(kRojo, 4, Qt::SolidLine, Qt::RoundCap));
        g.drawLine(QPointF(3, 3), QPointF(29, 29));
        g.drawLine(QPointF(29, 3), QPointF(3, 29));
    }
    // Painting must be finished before the pixmap is scaled; otherwise the copy would be taken
    // while the painter still holds it.
    g.end();
    // The canvas is square, so ignoring the aspect ratio still halves both axes; a 2.5-pixel trace
    // ends up about 1.25 pixels wide.
    return p.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QPixmap fntTriangulos(int cuantos, bool derecha) {
    QPixmap p = fntLienzo(16);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // Only cuantos equal to 1 draws a single centred triangle; any other value draws two.
    if (cuantos == 1) {
        subTriangulo(g, 4.5, 11.5, 2.5, 13.5, derecha);
    } else {
        // Two triangles of equal height meet at x 8, splitting the width between 1.5 and 14.5.
        subTriangulo(g, 1.5, 8, 3.5, 12.5, derecha);
        subTriangulo(g, 8, 14.5, 3.5, 12.5, derecha);
    }
    return p;
}

// Right triangle drawn at 32 x 32 and reduced (image 13).
QPixmap fntTrianguloGrande() {
    QPixmap p = fntLienzo(32);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // Halved, the box 9..23 by 5..27 becomes 4.5..11.5 by 2.5..13.5, the same box as the single
    // triangle of fntTriangulos, but smoothed by the scaling.
    subTriangulo(g, 9, 23, 5, 27, true);
    g.end();
    return p.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QPixmap fntInicio() {
    QPixmap p = fntLienzo(16);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    subTriangulo(g, 3.5, 13.5, 2.5, 13.5, true);
    return p;
}

QPixmap fntPausa() {
    QPixmap p = fntLienzo(16);
    QPainter g(&p);
    // No antialiasing is needed here: these axis-aligned rectangles on half-pixel coordinates
    // already fall on whole pixels.
    g.setPen(QPen(kAzulOscuro, 1));
    g.setBrush(kAzul);
    g.drawRect(QRectF(3.5, 2.5, 3, 11));
    g.drawRect(QRectF(9.5, 2.5, 3, 11));
    return p;
}

QPixmap fntCuadrado() {
    QPixmap p = fntLienzo(16);
    QPainter g(&p);
    g.setPen(QPen(kAzulOscuro, 1));
    g.setBrush(kAzul);
    g.drawRect(QRectF(3.5, 3.5, 9, 9));
    return p;
}

QPixmap fntDisco() {
    QPixmap p = fntLienzo(16);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(0x80, 0x10, 0x10), 1));
    g.setBrush(kRojo);
    // A radius of 5.5 around (8,8) keeps the disc within 2.5..13.5, the same margins as the
    // triangles.
    g.drawEllipse(QPointF(8, 8), 5.5, 5.5);
    return p;
}

// A serial plug (D-shaped shell with pins) with its cable, and the port number on it.
QPixmap fntConector(int numero) {
    QPixmap p = fntLienzo(16);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // Cable.
    g.setPen(QPen(Qt::darkGray, 2));
    g.drawLine(QPointF(12, 12), QPointF(15.5, 15.5));
    // Plug body.
    g.setPen(QPen(Qt::black, 1));
    g.setBrush(QColor(0xb0, 0xb0, 0xb8));
    QPolygonF cuerpo;
    cuerpo << QPointF(0.5, 1.5) << QPointF(13.5, 1.5) << QPointF(12, 12.5) << QPointF(2, 12.5);
    g.drawPolygon(cuerpo);
    // Pins.
    g.setPen(Qt::NoPen);
    g.setBrush(Qt::black);
    for (int i = 0; i < 4; ++i) {
        // Four pins sit 2.7 apart along y 3.5, at x 3, 5.7, 8.4 and 11.1, inside the top edge of
        // the shell.
        g.drawEllipse(QPointF(3 + i * 2.7, 3.5), 0.8, 0.8);
    }
    // Number.
    QFont f = g.font();
    f.setPixelSize(9);
    f.setBold(true);
    g.setFont(f);
    g.setPen(kAzulOscuro);
    g.drawText(QRectF(2, 4, 10, 9), Qt::AlignCenter, QString::number(numero));
    return p;
}

// Green sheet with a curve and a pen, drawn at 32 x 32 and reduced.
QPixmap fntHoja() {
    QPixmap p = fntLienzo(32);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(0x10, 0x60, 0x20), 1.5));
    g.setBrush(QColor(0x9a, 0xe0, 0x9a));
    g.drawRect(QRectF(3, 2, 20, 27));
    g.setPen(QPen(Qt::black, 2));
    g.setBrush(Qt::NoBrush);
    QPainterPath curva(QPointF(6, 22));
    curva.cubicTo(QPointF(10, 4), QPointF(14, 28), QPointF(20, 8));
    g.drawPath(curva);
    // Pen, lying across the corner.
    g.setPen(QPen(QColor(0x60, 0x30, 0x10), 1));
    g.setBrush(QColor(0xf0, 0xc0, 0x30));
    QPolygonF lapiz;
    // The five points trace a pencil from its top end at the right edge down to a sharp tip near
    // the sheet's lower left corner.
    lapiz << QPointF(29, 12) << QPointF(31, 14) << QPointF(19, 28) << QPointF(16, 29.5)
          << QPointF(17, 26);
    g.drawPolygon(lapiz);
    g.end();
    return p.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

// Numbers outside 1..14 fall through to a default-constructed, null QPixmap.
QPixmap fntImagen(int n) {
    switch (n) {
    case 1:
        return fntPuerta();
    case 2:
        return fntGrafico(false);
    case 3:
        return fntGrafico(true);
    case 4:
        return fntInicio();
    case 5:
        return fntPausa();
    case 6:
        return fntCuadrado();
    case 7:
        return fntDisco();
    case 8:
        return fntConector(1);
    case 9:
        return fntConector(2);
    case 10:
        return fntHoja();
    case 11:
        return fntTriangulos(2, false);
    case 12:
        return fntTriangulos(1, false);
    case 13:
        return fntTrianguloGrande();
    case 14:
        return fntTriangulos(2, true);
    default:
        return {};
    }
}

QList<QPixmap> fntListImagenes() {
    QList<QPixmap> lista;
    // Entry i of the list holds image i + 1.
    for (int n = 1; n <= kNumeroImagenes; ++n) {
        lista.append(fntImagen(n));
    }
    return lista;
}
