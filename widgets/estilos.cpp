#include "widgets/estilos.h"

#include "recording/formatos.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPalette>
#include <QStringList>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <cmath>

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

void subBarraConMaximoArriba(QScrollBar* barra) {
    // The bar itself keeps Qt's own sense, its value growing downwards, so that its arrows, keys,
    // track, wheel and thumb all move it the way they point with nothing turned round; the setting
    // it stands for is read upside down (fntAjusteBarra), highest at the top.
    barra->setContextMenuPolicy(Qt::NoContextMenu);
}

int fntAjusteBarra(const QScrollBar* barra) {
    return fntPosicionAjusteBarra(barra, barra->value());
}

void subFijaAjusteBarra(QScrollBar* barra, int iAjuste) {
    barra->setValue(fntPosicionAjusteBarra(barra, iAjuste));
}

int fntPosicionAjusteBarra(const QScrollBar* barra, int iAjuste) {
    // The same turn both ways: a setting and its position mirror each other about the range.
    return barra->minimum() + barra->maximum() - iAjuste;
}

int fntTwipsAPixeles(double dblTwips, double dblPuntosPorPulgada) {
    return static_cast<int>(std::lround(dblTwips * dblPuntosPorPulgada / 1440.0));
}

int fntTwipsAPixeles(double dblTwips, const QWidget* widget) {
    const QScreen* pantalla = widget != nullptr ? widget->screen() : nullptr;
    if (pantalla == nullptr) {
        pantalla = QGuiApplication::primaryScreen();
    }
    const double dpi = pantalla != nullptr ? pantalla->logicalDotsPerInch() : 96.0;
    return fntTwipsAPixeles(dblTwips, dpi);
}

QLabel* fntEtiquetaLectura(QWidget* padre, const QString& nombre, const QString& texto,
                           const QColor& fondo) {
    auto* etiqueta = new QLabel(texto, padre);
    etiqueta->setObjectName(nombre);
    etiqueta->setFont(fntFuenteArial(9.75, true));
    etiqueta->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    etiqueta->setFrameShape(QFrame::Box);
    etiqueta->setLineWidth(1);
    etiqueta->setAutoFillBackground(true);
    QPalette paleta = etiqueta->palette();
    paleta.setColor(QPalette::Window, fondo);
    paleta.setColor(QPalette::WindowText, padre->palette().color(QPalette::ButtonText));
    etiqueta->setPalette(paleta);
    return etiqueta;
}

void subAnchoParaTextos(QLabel* etiqueta, const QStringList& textos, int iMinimo) {
    const QFontMetrics medidas(etiqueta->font());
    int ancho = 0;
    for (const QString& texto : textos) {
        ancho = std::max(ancho, medidas.horizontalAdvance(texto));
    }
    // The frame, the margins and a character's room to spare.
    ancho += 2 * etiqueta->frameWidth() + 2 * etiqueta->margin() + medidas.averageCharWidth();
    etiqueta->setMinimumWidth(std::max(ancho, iMinimo));
}
