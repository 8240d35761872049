// Printing a page: the kit's one printer, its two dialogs, and the page drawn as vectors through
// QCustomPlot's painter at the printer's resolution, in the look for paper.
//
// The painter is scaled so that one unit is 1/kResolucionPapel inch, and the page's fonts are
// given in those units for the time of printing: texts keep their point size on paper whatever
// the printer's resolution, and lines and ticks keep their proportions to them.
#include "charting_kit/charting_kit_private.h"

#include <QPageSetupDialog>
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

// The page's title heads the sheet; returns the height it takes.
double cabecera(QCPPainter& pintor, const QString& titulo, double ancho) {
    if (titulo.isEmpty())
        return 0.0;
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(13);
    f.setBold(true);
    f = fuente(f, Aspecto::Papel);
    const QFontMetricsF medidas(f);
    pintor.setFont(f);
    pintor.setPen(colorTitulos(Aspecto::Papel));
    const QRectF caja(0.0, 0.0, ancho, medidas.height());
    pintor.drawText(caja, Qt::AlignLeft | Qt::AlignVCenter,
                    medidas.elidedText(titulo, Qt::ElideRight, ancho));
    return caja.height() * 1.8;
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
    for (int32_t hg : p->graficos) {
        if (Grafico* g = grafico(hg))
            ponRangoTiempo(*g);
    }
    QPrinter& imp = impresora();
    QCPPainter pintor;
    if (!pintor.begin(&imp))
        return 0;
    pintor.setMode(QCPPainter::pmVectorized);
    pintor.setMode(QCPPainter::pmNoCaching);
    pintor.setMode(QCPPainter::pmNonCosmetic);
    const double escala = imp.resolution() / kResolucionPapel;
    const QSizeF hoja = QSizeF(imp.pageLayout().paintRectPixels(imp.resolution()).size()) / escala;
    pintor.scale(escala, escala);
    const double arriba = cabecera(pintor, p->titulo, hoja.width());

    const Fracciones zona = zonaGraficos(*p);
    QSizeF pantalla = p->widget->size();
    if (pantalla.width() < 10 || pantalla.height() < 10)
        pantalla = QSizeF(1185, 760);
    const double proporcion =
        (zona.x2 - zona.x1) * pantalla.width() / ((zona.y2 - zona.y1) * pantalla.height());
    QSizeF tam(hoja.width(), hoja.height() - arriba);
    if (tam.width() / tam.height() > proporcion)
        tam.setWidth(tam.height() * proporcion);
    else
        tam.setHeight(tam.width() / proporcion);
    pintor.translate((hoja.width() - tam.width()) / 2.0, arriba);

    const QSize enPapel(static_cast<int>(tam.width()), static_cast<int>(tam.height()));
    daAspecto(*p, Aspecto::Papel);
    disponEnPapel(*p, enPapel);
    p->plot->toPainter(&pintor, enPapel.width(), enPapel.height());
    pintor.end();
    daAspecto(*p, Aspecto::Pantalla);
    colocaPlot(*p);
    repintaPagina(*p, false);
    ++estado().impresiones;
    return 1;
}
