// Printing a page: the kit's one printer, its two dialogs, and the page drawn as vectors through
// QCustomPlot's painter, in the look for paper, on the printer's sheet or into a rectangle of a
// caller's painter (a report that puts the page among its own texts).
//
// The page is laid out in paper units of 1/kResolucionPapel inch, and its fonts are given in those
// units for the time of drawing: texts keep their point size on paper whatever the device's
// resolution, and lines and ticks keep their proportions to them. The printer's painter is scaled
// to paper units; a caller's painter gets the page as a recorded picture of paper units played
// back under its own transform, because QCustomPlot draws only through a painter of its own.
#include "charting_kit/charting_kit_private.h"

#include <QPageSetupDialog>
#include <QPicture>
#include <QPrintDialog>

#include <algorithm>
#include <cmath>

namespace kit_interno {

QPrinter& impresora() {
    Estado& e = estado();
    if (!e.impresora) {
        e.impresora = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // Pages are wider than tall; the print options dialog can turn the sheet.
        e.impresora->setPageOrientation(QPageLayout::Landscape);
    }
    return *e.impresora;
}

namespace {

void daAspecto(Pagina& p, Aspecto a) {
    estado().aspecto = a;
    for (int32_t hg : p.graficos) {
        if (Grafico* g = grafico(hg))
            aplicaAspecto(*g, a);
    }
}

// The page's title heads the box; returns the height it takes.
double cabecera(QCPPainter& pintor, const QString& titulo, const QRectF& caja) {
    if (titulo.isEmpty())
        return 0.0;
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(13);
    f.setBold(true);
    f = fuente(f, Aspecto::Papel);
    const QFontMetricsF medidas(f);
    pintor.setFont(f);
    pintor.setPen(colorTitulos(Aspecto::Papel));
    const QRectF linea(caja.left(), caja.top(), caja.width(), medidas.height());
    pintor.drawText(linea, Qt::AlignLeft | Qt::AlignVCenter,
                    medidas.elidedText(titulo, Qt::ElideRight, caja.width()));
    return linea.height() * 1.8;
}

void preparaPintor(QCPPainter& pintor) {
    pintor.setMode(QCPPainter::pmVectorized);
    pintor.setMode(QCPPainter::pmNoCaching);
    pintor.setMode(QCPPainter::pmNonCosmetic);
}

// Draws the page with what it shows now into a box of paper units of an active painter: its title
// when asked, then its graphs as large as the box allows with the proportions they have on the
// screen, centred across the box and from its top. The screen's look comes back afterwards.
// Returns the part of the box the page took: the graphs, and the box's width above them when
// there is a title.
QRectF pintaEnPapel(Pagina& p, QCPPainter& pintor, const QRectF& caja, bool conTitulo) {
    for (int32_t hg : p.graficos) {
        if (Grafico* g = grafico(hg))
            ponRangoTiempo(*g);
    }
    const double arriba = conTitulo ? cabecera(pintor, p.titulo, caja) : 0.0;

    const Fracciones zona = zonaGraficos(p);
    QSizeF pantalla = p.widget->size();
    if (pantalla.width() < 10 || pantalla.height() < 10)
        pantalla = QSizeF(1185, 760);
    const double proporcion =
        (zona.x2 - zona.x1) * pantalla.width() / ((zona.y2 - zona.y1) * pantalla.height());
    QSizeF tam(caja.width(), std::max(1.0, caja.height() - arriba));
    if (tam.width() / tam.height() > proporcion)
        tam.setWidth(tam.height() * proporcion);
    else
        tam.setHeight(tam.width() / proporcion);
    const QPointF origen(caja.left() + (caja.width() - tam.width()) / 2.0, caja.top() + arriba);

    const QSize enPapel(std::max(1, static_cast<int>(tam.width())),
                        std::max(1, static_cast<int>(tam.height())));
    daAspecto(p, Aspecto::Papel);
    disponEnPapel(p, enPapel);
    pintor.save();
    pintor.translate(origen);
    p.plot->toPainter(&pintor, enPapel.width(), enPapel.height());
    pintor.restore();
    daAspecto(p, Aspecto::Pantalla);
    colocaPlot(p);
    repintaPagina(p, false);
    if (arriba > 0.0)
        return QRectF(caja.topLeft(),
                      QSizeF(caja.width(), arriba + static_cast<double>(enPapel.height())));
    return QRectF(origen, QSizeF(enPapel));
}

} // namespace
} // namespace kit_interno

using namespace kit_interno;

int32_t WGPrinterSetup(QWidget* hWnd) {
    QPrinter& imp = impresora();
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

// Prints the page with what it shows now: its title, then its graphs as large as the sheet allows
// with the proportions they have on the screen.
int32_t WGPrintPage(int32_t hPage) {
    Pagina* p = pagina(hPage);
    if (p == nullptr || !p->plot)
        return 0;
    QPrinter& imp = impresora();
    QCPPainter pintor;
    if (!pintor.begin(&imp))
        return 0;
    preparaPintor(pintor);
    const double escala = imp.resolution() / kResolucionPapel;
    const QSizeF hoja = QSizeF(imp.pageLayout().paintRectPixels(imp.resolution()).size()) / escala;
    pintor.scale(escala, escala);
    pintaEnPapel(*p, pintor, QRectF(QPointF(0.0, 0.0), hoja), true);
    pintor.end();
    ++estado().impresiones;
    return 1;
}

int32_t WGPaintPage(int32_t hPage, QPainter& painter, const QRectF& rect, bool bTitle,
                    QRectF* pPainted) {
    Pagina* p = pagina(hPage);
    QPaintDevice* dispositivo = painter.device();
    if (p == nullptr || !p->plot || !painter.isActive() || dispositivo == nullptr ||
        !rect.isValid() || dispositivo->logicalDpiX() <= 0)
        return 0;
    // Paper units in one unit of the caller's painter: its transform (uniform scaling assumed)
    // takes its units to the device's pixels, of which the device has logicalDpiX an inch.
    const double pixeles = std::sqrt(std::abs(painter.deviceTransform().determinant()));
    const double porUnidad = pixeles * kResolucionPapel / dispositivo->logicalDpiX();
    if (!(porUnidad > 0.0) || !std::isfinite(porUnidad))
        return 0;

    QPicture dibujo;
    QCPPainter pintor;
    if (!pintor.begin(&dibujo))
        return 0;
    preparaPintor(pintor);
    const QRectF tomada =
        pintaEnPapel(*p, pintor, QRectF(QPointF(0.0, 0.0), rect.size() * porUnidad), bTitle);
    pintor.end();

    // A picture plays back scaled from its own resolution to the device's: that is undone, so
    // that one of its units is one paper unit.
    const double reproduccion =
        static_cast<double>(dibujo.logicalDpiX()) / dispositivo->logicalDpiX();
    painter.save();
    painter.translate(rect.topLeft());
    painter.scale(reproduccion / porUnidad, reproduccion / porUnidad);
    painter.drawPicture(QPointF(0.0, 0.0), dibujo);
    painter.restore();
    if (pPainted != nullptr)
        *pPainted =
            QRectF(rect.topLeft() + tomada.topLeft() / porUnidad, tomada.size() / porUnidad);
    return 1;
}
