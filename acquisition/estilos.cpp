#include "acquisition/estilos.h"

#include "acquisition/formatos.h"

#include <QApplication>
#include <QComboBox>
#include <QPalette>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>

QFont fntFuenteArial(double dblPuntos, bool bNegrita) {
    QFont fuente(QStringLiteral("Arial"));
    fuente.setPointSizeF(dblPuntos);
    fuente.setBold(bNegrita);
    return fuente;
}

QColor fntColorTituloActivo() {
    // The classic desktop's active caption: navy.
    return QColor(0x00, 0x00, 0x80);
}

QColor fntColorResaltado() {
    return QApplication::palette().color(QPalette::Highlight);
}

void subColoreaTituloMarco(QWidget* marco, const QColor& color) {
    // A group box draws its title with WindowText; the controls inside keep the application's.
    QPalette paleta = marco->palette();
    paleta.setColor(QPalette::WindowText, color);
    marco->setPalette(paleta);
    const QPalette normal = QApplication::palette();
    for (QWidget* hijo : marco->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        QPalette p = hijo->palette();
        p.setColor(QPalette::WindowText, normal.color(QPalette::WindowText));
        hijo->setPalette(p);
    }
}

void subLlenaListasGraficos(QComboBox* comCanalesVisibles, QComboBox* comSegundos, int iModoGrafico,
                            int iSegundos) {
    comCanalesVisibles->clear();
    for (int modo = 0; modo < kNumeroModosGrafico; ++modo) {
        comCanalesVisibles->addItem(fntTextoModoGrafico(modo));
    }
    comSegundos->clear();
    for (int segundos = 1; segundos <= kMaximoSegundos; ++segundos) {
        comSegundos->addItem(QString::number(segundos));
    }
    comSegundos->setCurrentIndex(std::clamp(iSegundos - 1, 0, kMaximoSegundos - 1));
    comCanalesVisibles->setCurrentIndex(std::clamp(iModoGrafico, 0, kNumeroModosGrafico - 1));
}

namespace {

// Sends a bar the wheel turned the other way round.
class RuedaInvertida : public QObject {
public:
    explicit RuedaInvertida(QObject* padre) : QObject(padre) {}

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() != QEvent::Wheel || enviando_) {
            return false;
        }
        const auto* rueda = static_cast<QWheelEvent*>(evento);
        QWheelEvent girada(rueda->position(), rueda->globalPosition(), -rueda->pixelDelta(),
                           -rueda->angleDelta(), rueda->buttons(), rueda->modifiers(),
                           rueda->phase(), rueda->inverted(), rueda->source());
        enviando_ = true;
        QCoreApplication::sendEvent(objeto, &girada);
        enviando_ = false;
        evento->setAccepted(girada.isAccepted());
        return true;
    }

private:
    bool enviando_ = false;
};

} // namespace

void subBarraConMaximoArriba(QScrollBar* barra) {
    barra->setInvertedAppearance(true);
    barra->setInvertedControls(true);
    barra->setContextMenuPolicy(Qt::NoContextMenu);
    // With the scale upside down the bar still steps by its own sense (the top arrow lowers the
    // value, so the thumb would go down): every step or page move is turned round about the current
    // value before it is applied, and Home and End swap ends. Dragging is left alone: the thumb goes
    // where it is put. The wheel is turned round as it arrives.
    barra->installEventFilter(new RuedaInvertida(barra));
    QObject::connect(barra, &QAbstractSlider::actionTriggered, barra, [barra](int accion) {
        switch (accion) {
        case QAbstractSlider::SliderSingleStepAdd:
        case QAbstractSlider::SliderSingleStepSub:
        case QAbstractSlider::SliderPageStepAdd:
        case QAbstractSlider::SliderPageStepSub:
            break;
        case QAbstractSlider::SliderToMinimum:
            barra->setSliderPosition(barra->maximum());
            return;
        case QAbstractSlider::SliderToMaximum:
            barra->setSliderPosition(barra->minimum());
            return;
        default:
            return;
        }
        const int actual = barra->value();
        const int nueva = 2 * actual - barra->sliderPosition();
        barra->setSliderPosition(std::clamp(nueva, barra->minimum(), barra->maximum()));
    });
}

int fntAjusteBarra(const QScrollBar* barra) {
    return barra->value();
}

void subFijaAjusteBarra(QScrollBar* barra, int iAjuste) {
    barra->setValue(fntPosicionAjusteBarra(barra, iAjuste));
}

int fntPosicionAjusteBarra(const QScrollBar* barra, int iAjuste) {
    // The inverted appearance already puts the highest value at the top.
    (void)barra;
    return iAjuste;
}
