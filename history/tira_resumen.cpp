/*
 * Draws the overview strip and turns presses and drags on it into requested start times.
 * subFijaSerie and resizeEvent rebuild the per-pixel columns and the force range that scales them,
 * while subFijaVista only stores the stretch the box shows. Times map to pixels as a fraction of
 * the recording's duration across the strip's width. A press stores the offset between the box's
 * start and the time under the pointer, and every later move with the left button held emits
 * inicioPedido keeping that offset, until the button is released.
 */
#include "history/tira_resumen.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// Least width of the box, in pixels: a short stretch of a long recording stays visible.
constexpr double kAnchoMinimoCaja = 4.0;
} // namespace

TiraResumen::TiraResumen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tiraResumen"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Registro completo: arrastre el recuadro para moverse"));
}

void TiraResumen::subFijaSerie(const SerieHistorico* serie, std::vector<double> marcas) {
    serie_ = serie;
    marcas_ = std::move(marcas);
    subCalculaColumnas();
    update();
}

void TiraResumen::subFijaVista(double dblInicio, double dblFin) {
    inicio_ = dblInicio;
    fin_ = dblFin;
    update();
}

// Returns 1 when there is no series or its duration is not positive, so the mappings below never
// divide by zero.
double TiraResumen::fntDuracion() const {
    const double d = serie_ != nullptr ? serie_->fntDuracion() : 0.0;
    return d > 0 ? d : 1.0;
}

double TiraResumen::fntPixelDeTiempo(double dblTiempo) const {
    return dblTiempo / fntDuracion() * width();
}

double TiraResumen::fntTiempoDePixel(double dblPixel) const {
    return width() > 0 ? dblPixel / width() * fntDuracion() : 0.0;
}

QRectF TiraResumen::fntCaja() const {
    double x1 = fntPixelDeTiempo(inicio_);
    double x2 = fntPixelDeTiempo(fin_);
    // A box narrower than kAnchoMinimoCaja is widened about its middle: a view from 10 to 10.5 s
    // of a 1000 s recording on a 400 px strip spans x 4 to 4.2, so it becomes 2.1 to 6.1.
    if (x2 - x1 < kAnchoMinimoCaja) {
        const double medio = (x1 + x2) / 2;
        x1 = medio - kAnchoMinimoCaja / 2;
        x2 = medio + kAnchoMinimoCaja / 2;
    }
    return QRectF(QPointF(x1, 0.5), QPointF(x2, height() - 0.5));
}

void TiraResumen::subCalculaColumnas() {
    // One column per pixel of width; the loop then takes the least and greatest force over the
    // columns that hold samples, to scale the trace.
    columnas_ = serie_ != nullptr ? serie_->fntColumnas(width()) : decltype(columnas_){};
    bool alguna = false;
    for (const auto& [menor, mayor] : columnas_) {
        if (std::isnan(menor)) {
            continue;
        }
        fuerzaMenor_ = alguna ? std::min(fuerzaMenor_, menor) : menor;
        fuerzaMayor_ = alguna ? std::max(fuerzaMayor_, mayor) : mayor;
        alguna = true;
    }
    // With no column holding samples, or a flat or NaN range, the range is opened to one unit: a
    // constant force of 3 gives 2.5 to 3.5, an empty strip 0 to 1, so the scaling in paintEvent
    // never divides by zero.
    if (!alguna || !(fuerzaMayor_ > fuerzaMenor_)) {
        fuerzaMenor_ = alguna ? fuerzaMenor_ - 0.5F : 0.0F;
        fuerzaMayor_ = fuerzaMenor_ + 1.0F;
    }
}

void TiraResumen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The number of columns follows the width, so they are rebuilt at every resize.
    subCalculaColumnas();
}

void TiraResumen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xfa, 0xfa, 0xf7));
    // The trace, in the force graph's red, inside a margin of two pixels above and below.
    const double alto = height() - 4.0;
    const auto y = [&](float f) {
        // Greatest force maps to y = 2 and least to height − 2, so higher forces are drawn higher.
        return 2.0 + alto * (1.0 - (f - fuerzaMenor_) / (fuerzaMayor_ - fuerzaMenor_));
    };
    p.setPen(QPen(QColor(0xc0, 0x20, 0x20), 1));
    for (std::size_t c = 0; c < columnas_.size(); ++c) {
        const auto [menor, mayor] = columnas_[c];
        if (std::isnan(menor)) {
            continue;
        }
        const double x = static_cast<double>(c) + 0.5;
        // Each column is a vertical line at its pixel's centre, at least one pixel long so a flat
        // column still shows.
        p.drawLine(QPointF(x, y(mayor)), QPointF(x, std::max(y(menor), y(mayor) + 1.0)));
    }
    // The marks: short ticks at the top and the bottom.
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    for (double t : marcas_) {
        const double x = std::round(fntPixelDeTiempo(t)) + 0.5;
        p.drawLine(QPointF(x, 0), QPointF(x, 5));
        p.drawLine(QPointF(x, height() - 5), QPointF(x, height()));
    }
    // The stretch on the screen.
    p.setPen(QPen(QColor(0x20, 0x40, 0xc0), 1.5));
    p.setBrush(QColor(0x20, 0x40, 0xc0, 40));
    p.drawRect(fntCaja());
    p.setPen(QPen(palette().mid().color(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void TiraResumen::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || serie_ == nullptr) {
        QWidget::mousePressEvent(event);
        return;
    }
    const double x = event->position().x();
    const double t = fntTiempoDePixel(x);
    const QRectF caja = fntCaja();
    // On the box, the offset keeps the box where it is relative to the pointer, so dragging moves
    // it without a jump.
    if (x >= caja.left() && x <= caja.right()) {
        desfase_ = inicio_ - t;
    } else {
        // Beside the box, the offset is minus half the span: a 10 s view pressed at 50 s asks to
        // start at 45 s, and the drag then keeps the stretch centred on the pointer.
        desfase_ = -(fin_ - inicio_) / 2;
        emit inicioPedido(t + desfase_);
    }
    arrastrando_ = true;
}

void TiraResumen::mouseMoveEvent(QMouseEvent* event) {
    // A press ignored above, with another button or no series, never sets arrastrando_, so moves
    // do nothing.
    if (!arrastrando_ || !event->buttons().testFlag(Qt::LeftButton)) {
        return;
    }
    emit inicioPedido(fntTiempoDePixel(event->position().x()) + desfase_);
}

void TiraResumen::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        arrastrando_ = false;
    }
}
