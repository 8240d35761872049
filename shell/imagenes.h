// The 14 images of the main window's toolbar (listImagenes), drawn in code at 16 x 16 pixels.
//  1 door with an arrow out        2 graph with a green and a red trace   3 the graph crossed out
//  4 triangle right (start)        5 two bars (pause)                     6 square (finish)
//  7 red disc (record)             8, 9 serial plug marked 1 and 2        10 sheet, curve and pen
// 11 two triangles left  12 one triangle left  13 one triangle right  14 two triangles right
#pragma once

#include <QList>
#include <QPixmap>

inline constexpr int kNumeroImagenes = 14;
inline constexpr int kLadoImagen = 16;

// Image n (1..14); a null pixmap for any other number.
QPixmap fntImagen(int n);
// All 14, image 1 first.
QList<QPixmap> fntListImagenes();
