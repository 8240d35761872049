// Fonts and colours shared by the acquisition window and its dialogs.
#pragma once

#include <QColor>
#include <QFont>

class QWidget;

// Arial (fontconfig picks a metric-compatible face) at a size in points.
QFont fntFuenteArial(double dblPuntos, bool bNegrita);
// Colour of the active window's caption, used for frame titles.
QColor fntColorTituloActivo();
// Colour of selected items, used for the titles of the set-up dialog's upper frames.
QColor fntColorResaltado();
// Gives a frame's title a colour without changing the colour of the controls it holds.
void subColoreaTituloMarco(QWidget* marco, const QColor& color);
