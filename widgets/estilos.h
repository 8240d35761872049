// Fonts, colours, sizes and controls shared by both kinds of window and their dialogs.
#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>

class QComboBox;
class QWidget;

// Arial (fontconfig picks a metric-compatible face) at a size in points.
QFont fntFuenteArial(double dblPuntos, bool bNegrita);
// Colour of the active window's caption, used for frame titles.
QColor fntColorTituloActivo();
// Colour of selected items, used for the titles of the set-up dialog's upper frames.
QColor fntColorResaltado();
// Gives a frame's title a colour without changing the colour of the controls it holds.
void subColoreaTituloMarco(QWidget* marco, const QColor& color);

// Fills the graph mode and time scale lists of the set-up and properties dialogs and selects the
// entries of a graph mode (0..3) and a number of seconds (1..31); values outside the lists select
// their nearest entry.
void subLlenaListasGraficos(QComboBox* comCanalesVisibles, QComboBox* comSegundos, int iModoGrafico,
                            int iSegundos);

class QLabel;
// A readout: right-aligned Arial 9.75 bold in a single frame, on a ground of its colour, its text
// in the button-text colour.
QLabel* fntEtiquetaLectura(QWidget* padre, const QString& nombre, const QString& texto,
                           const QColor& fondo);
// Makes a label at least iMinimo pixels wide, and wide enough to show any of the texts whole.
void subAnchoParaTextos(QLabel* etiqueta, const QStringList& textos, int iMinimo);

class QScrollBar;
// A vertical scroll bar for a setting whose highest value stands at the top, and which every way
// of moving it (arrow buttons, a click in the track, keys, the wheel, dragging the thumb) moves
// the way its thumb goes: up raises the setting. Home and End go to the top and bottom. It offers
// no context menu, which could jump the setting to an end by accident. The bar's own value runs
// top-down, so the setting is read and set only through the three functions below.
void subBarraConMaximoArriba(QScrollBar* barra);
// The setting such a bar stands at, from its minimum at the bottom to its maximum at the top.
int fntAjusteBarra(const QScrollBar* barra);
// Puts such a bar at a setting; as with setValue, valueChanged is emitted if the bar moves.
void subFijaAjusteBarra(QScrollBar* barra, int iAjuste);
// The bar's own position (the unit of its value and sliderPosition) that stands for a setting.
int fntPosicionAjusteBarra(const QScrollBar* barra, int iAjuste);

// --- Sizes in twips (1440 per inch) ---
// Pixels for a length in twips at a given logical DPI.
int fntTwipsAPixeles(double dblTwips, double dblPuntosPorPulgada);
// Pixels for a length in twips at the logical DPI of the screen the widget is on (of the primary
// screen when it is on none).
int fntTwipsAPixeles(double dblTwips, const QWidget* widget = nullptr);
