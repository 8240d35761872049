/*
 * Builds the result window of a protocol: a label of figures, a plot with a force graph and a
 * plateau graph, and the Copiar, Exportar… and Cerrar buttons, then redraws it all from the
 * ResultadoProtocolo each time a step is added and once more after the result is destroyed. The
 * result is held through a QPointer, so each method checks it before use, and with no result the
 * graphs are empty and the label cleared. subActualiza sets both axes so that they always include
 * zero and enables Copiar and Exportar only when the force curve has points.
 */
#include "widgets/frm_resultado_protocolo.h"

#include "common/dialogos.h"
#include "widgets/estilos.h"
#include "widgets/exportacion.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

namespace {

const QColor kColorFuerza(0x1f, 0x3f, 0x9f);
const QColor kColorMeseta(0xb0, 0x30, 0x20);

// The axis from 0 (or below, for a negative force) to a little past the largest value.
void subRangoDesdeCero(QCPAxis* eje, double dblMenor, double dblMayor) {
    const double menor = std::min(0.0, dblMenor);
    const double mayor = std::max(0.0, dblMayor);
    // The margin is 8% of the span, with a floor of 1e-3 so that all-zero data still gets a range.
    // For example, -2 to 10 gives a span of 12, a margin of 0.96 and a range of -2.96 to 10.96,
    // while 0 to 0 gives 0 to 0.001.
    const double holgura = std::max((mayor - menor) * 0.08, 1e-3);
    eje->setRange(menor < 0 ? menor - holgura : 0, mayor + holgura);
}

} // namespace

frmResultadoProtocolo::frmResultadoProtocolo(ResultadoProtocolo* resultado,
                                             const QString& strNombreGrabacion, QWidget* parent)
    : QWidget(parent), resultado_(resultado), strNombreGrabacion_(strNombreGrabacion) {
    setObjectName(QStringLiteral("frmResultadoProtocolo"));
    setWindowTitle((resultado != nullptr ? fntNombreProtocolo(resultado->tipo()) : QString()) +
                   QStringLiteral(" - ") + strNombreGrabacion);

    lblCifras = new QLabel(this);
    lblCifras->setObjectName(QStringLiteral("lblCifras"));
    lblCifras->setFont(fntFuenteArial(10, true));
    lblCifras->setTextInteractionFlags(Qt::TextSelectableByMouse);

    grfCurva = new QCustomPlot(this);
    grfCurva->setObjectName(QStringLiteral("grfCurva"));
    grfCurva->setMinimumSize(320, 220);
    const QFont fuenteEjes = fntFuenteArial(9, false);
    // Both axes share one font for their labels and tick labels.
    for (QCPAxis* eje : {grfCurva->xAxis, grfCurva->yAxis}) {
        eje->setLabelFont(fuenteEjes);
        eje->setTickLabelFont(fuenteEjes);
    }
    // The force above the base (the peak of a train), and a train's plateau.
    QCPGraph* fuerza = grfCurva->addGraph();
    fuerza->setName(QStringLiteral("Fuerza"));
    fuerza->setPen(QPen(kColorFuerza, 1.5));
    fuerza->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, kColorFuerza, 6));
    QCPGraph* meseta = grfCurva->addGraph();
    meseta->setName(QStringLiteral("Meseta"));
    meseta->setPen(QPen(kColorMeseta, 1.2, Qt::DashLine));
    meseta->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssSquare, kColorMeseta, 5));
    grfCurva->legend->setFont(fuenteEjes);

    const auto boton = [this](const char* nombre, const QString& texto) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setAutoDefault(false);
        return b;
    };
    btnCopiar = boton("btnCopiar", QStringLiteral("C&opiar"));
    btnExportar = boton("btnExportar", QStringLiteral("&Exportar…"));
    btnCerrar = boton("btnCerrar", QStringLiteral("&Cerrar"));
    auto* botones = new QHBoxLayout;
    botones->addWidget(btnCopiar);
    botones->addWidget(btnExportar);
    botones->addStretch(1);
    botones->addWidget(btnCerrar);
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(lblCifras);
    capa->addWidget(grfCurva, 1);
    capa->addLayout(botones);
    resize(520, 400);

    connect(btnCopiar, &QPushButton::clicked, this, &frmResultadoProtocolo::btnCopiar_Click);
    connect(btnExportar, &QPushButton::clicked, this, &frmResultadoProtocolo::btnExportar_Click);
    connect(btnCerrar, &QPushButton::clicked, this, &frmResultadoProtocolo::btnCerrar_Click);
    // With a null result no signal is connected, and the window stays empty.
    if (resultado_) {
        connect(resultado_, &ResultadoProtocolo::pasoAnadido, this,
                &frmResultadoProtocolo::subActualiza);
        // Queued, so the redraw runs after the destruction has finished, when resultado_ reads
        // null and the window falls back to its empty state.
        connect(resultado_, &QObject::destroyed, this, &frmResultadoProtocolo::subActualiza,
                Qt::QueuedConnection);
    }
    subActualiza();
}

void frmResultadoProtocolo::subActualiza() {
    QCPGraph* fuerza = grfCurva->graph(0);
    QCPGraph* meseta = grfCurva->graph(1);
    QVector<double> x, y, xMeseta, yMeseta;
    if (resultado_) {
        for (const auto& [valor, f] : resultado_->fntCurvaFuerza()) {
            x << valor;
            y << f;
        }
        for (const auto& [valor, f] : resultado_->fntCurvaMeseta()) {
            xMeseta << valor;
            yMeseta << f;
        }
        lblCifras->setText(resultado_->fntTextosCifras().join(QStringLiteral("     ")));
        grfCurva->xAxis->setLabel(resultado_->fntTituloEjeX());
        grfCurva->yAxis->setLabel(resultado_->fntTituloEjeY());
    } else {
        lblCifras->clear();
    }
    // The true flag tells the charting kit that the keys are already in ascending order, so it
    // skips sorting them; the curves from the result are taken in that order.
    fuerza->setData(x, y, true);
    meseta->setData(xMeseta, yMeseta, true);
    // The plateau graph and the legend appear only when the plateau curve has points; a force-only
    // result shows neither.
    meseta->setVisible(!xMeseta.isEmpty());
    grfCurva->legend->setVisible(!xMeseta.isEmpty());

    // Starting both limits at 0 keeps zero inside the force axis even when every value is
    // positive.
    double menor = 0, mayor = 0;
    for (const QVector<double>* v : {&y, &yMeseta}) {
        for (double f : *v) {
            menor = std::min(menor, f);
            mayor = std::max(mayor, f);
        }
    }
    subRangoDesdeCero(grfCurva->yAxis, menor, mayor);
    // An empty force curve still gets an x axis of 0 to 1.08.
    const double xMayor = x.isEmpty() ? 1.0 : *std::max_element(x.begin(), x.end());
    subRangoDesdeCero(grfCurva->xAxis, 0, xMayor);

    // Only the force curve decides whether there is anything to copy or export.
    const bool hayPasos = !x.isEmpty();
    btnCopiar->setEnabled(hayPasos);
    btnExportar->setEnabled(hayPasos);
    // A queued replot merges several updates that arrive close together into one repaint.
    grfCurva->replot(QCustomPlot::rpQueuedReplot);
}

void frmResultadoProtocolo::btnCopiar_Click() {
    if (resultado_) {
        // The table is tab-separated and uses the current locale's decimal point.
        QApplication::clipboard()->setText(
            resultado_->fntTextoTabla(QStringLiteral("\t"), QLocale().decimalPoint()));
    }
}

void frmResultadoProtocolo::btnExportar_Click() {
    if (!resultado_) {
        return;
    }
    const QString nombre = fntNombreProtocolo(resultado_->tipo());
    const auto exportacion =
        fntPideExportacion(this, QStringLiteral("Exportar ") + nombre,
                           strNombreGrabacion_ + QStringLiteral(" ") + nombre.toLower() +
                               QStringLiteral(".txt"));
    // The result may have gone while the dialogs were up.
    if (!exportacion || !resultado_) {
        return;
    }
    if (!resultado_->fntExporta(exportacion->strRuta, exportacion->strPuntoDecimal,
                                exportacion->strSeparacion)) {
        subMensajeError(this, QStringLiteral("Error: No se ha podido exportar el resultado a ") +
                                  QDir::toNativeSeparators(exportacion->strRuta));
    }
}

void frmResultadoProtocolo::btnCerrar_Click() {
    // Inside an MDI area the parent is the sub-window frame; closing that frame closes the frame
    // and the widget together instead of leaving an empty frame behind.
    if (auto* marco = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        marco->close();
    } else {
        close();
    }
}

frmResultadoProtocolo* fntVentanaResultadoProtocolo(ResultadoProtocolo* resultado,
                                                    const QString& strNombreGrabacion,
                                                    QWidget* parent) {
    auto* ventana = new frmResultadoProtocolo(resultado, strNombreGrabacion, parent);
    // The window deletes itself on close, but never the result, which it only observes.
    ventana->setAttribute(Qt::WA_DeleteOnClose);
    return ventana;
}
