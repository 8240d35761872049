#include "acquisition/estilos.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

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
