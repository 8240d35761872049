// Printing a page: the kit's one printer, its two dialogs (with a page set-up of its own for a PDF
// file), and the page drawn as vectors through QCustomPlot's painter, in the look for paper, on
// the printer's sheet or into a rectangle of a caller's painter (a report that puts the page among
// its own texts).
//
// The page is laid out in paper units of 1/kResolucionPapel inch, and its fonts are given in those
// units for the time of drawing: texts keep their point size on paper whatever the device's
// resolution, and lines and ticks keep their proportions to them. The printer's painter is scaled
// to paper units; a caller's painter gets the page as a recorded picture of paper units played
// back under its own transform, because QCustomPlot draws only through a painter of its own.
#include "charting_kit/charting_kit_private.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPicture>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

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

// The page set-up of a PDF file: the sheet's size, its orientation and its margins. True, with the
// printer's page changed, when accepted.
bool paginaPdf(QPrinter& imp) {
    QDialog dialogo(QApplication::activeWindow());
    dialogo.setObjectName(QStringLiteral("dlgPaginaPdf"));
    dialogo.setWindowTitle(QStringLiteral("Parámetros de Impresión"));
    auto* aviso = new QLabel(
        QStringLiteral("No hay impresora: se imprime en un fichero PDF con esta página."),
        &dialogo);
    aviso->setWordWrap(true);

    const QPageLayout actual = imp.pageLayout();
    auto* cboTamano = new QComboBox(&dialogo);
    cboTamano->setObjectName(QStringLiteral("cboTamano"));
    for (const auto id : {QPageSize::A4, QPageSize::A3, QPageSize::A5, QPageSize::Letter,
                          QPageSize::Legal}) {
        cboTamano->addItem(QPageSize::name(id), static_cast<int>(id));
    }
    cboTamano->setCurrentIndex(std::max(0, cboTamano->findData(actual.pageSize().id())));
    auto* optVertical = new QRadioButton(QStringLiteral("Vertical"), &dialogo);
    optVertical->setObjectName(QStringLiteral("optVertical"));
    auto* optHorizontal = new QRadioButton(QStringLiteral("Horizontal"), &dialogo);
    optHorizontal->setObjectName(QStringLiteral("optHorizontal"));
    (actual.orientation() == QPageLayout::Portrait ? optVertical : optHorizontal)->setChecked(true);
    const QMarginsF mm = actual.margins(QPageLayout::Millimeter);
    const auto margen = [&](const char* nombre, double valor) {
        auto* caja = new QDoubleSpinBox(&dialogo);
        caja->setObjectName(QString::fromLatin1(nombre));
        caja->setRange(0, 50);
        caja->setDecimals(0);
        caja->setSuffix(QStringLiteral(" mm"));
        caja->setValue(valor);
        return caja;
    };
    auto* izquierdo = margen("spnIzquierdo", mm.left());
    auto* derecho = margen("spnDerecho", mm.right());
    auto* superior = margen("spnSuperior", mm.top());
    auto* inferior = margen("spnInferior", mm.bottom());

    auto* formulario = new QFormLayout;
    formulario->addRow(QStringLiteral("Tamaño:"), cboTamano);
    auto* orientacion = new QHBoxLayout;
    orientacion->addWidget(optVertical);
    orientacion->addWidget(optHorizontal);
    formulario->addRow(QStringLiteral("Orientación:"), orientacion);
    formulario->addRow(QStringLiteral("Margen izquierdo:"), izquierdo);
    formulario->addRow(QStringLiteral("Margen derecho:"), derecho);
    formulario->addRow(QStringLiteral("Margen superior:"), superior);
    formulario->addRow(QStringLiteral("Margen inferior:"), inferior);
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialogo);
    botones->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Aceptar"));
    botones->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnAceptar"));
    botones->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancelar"));
    botones->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancelar"));
    QObject::connect(botones, &QDialogButtonBox::accepted, &dialogo, &QDialog::accept);
    QObject::connect(botones, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);
    auto* capa = new QVBoxLayout(&dialogo);
    capa->addWidget(aviso);
    capa->addLayout(formulario);
    capa->addWidget(botones);

    if (dialogo.exec() != QDialog::Accepted)
        return false;
    const QPageLayout nueva(
        QPageSize(static_cast<QPageSize::PageSizeId>(cboTamano->currentData().toInt())),
        optVertical->isChecked() ? QPageLayout::Portrait : QPageLayout::Landscape,
        QMarginsF(izquierdo->value(), superior->value(), derecho->value(), inferior->value()),
        QPageLayout::Millimeter);
    return imp.setPageLayout(nueva);
}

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
    // Qt's page set-up serves only a printer of the system; a PDF file (the only output on a
    // computer with no printer) gets the kit's own.
    if (imp.outputFormat() != QPrinter::NativeFormat)
        return paginaPdf(imp) ? 1 : 0;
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
