// The three graphs both kinds of window draw (force, amplitude, frequency), defined once: the title
// of each, its range, where its time axis crosses, its tick steps and trace colour, and how a graph
// mode lays them out on the page. The windows draw them with the charting kit each in their own way
// (scrolling live, or a static page of a recording).
#pragma once

#include "recording/calibracion.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// Kind of graph on a page.
enum class TipoGrafico { Fuerza, Amplitud, Frecuencia };

struct DefinicionGrafico {
    QString strTitulo;   // value axis title (and the data set's name)
    double dblMinimo;    // value range
    double dblMaximo;
    double dblCruce;     // value at which the time axis crosses
    double dblMarcas;    // value tick spacing
    int32_t iColor;      // trace colour index
};

// Amplitude axis, 0 to 24 V, labelled every 6 V: five labels stay apart also in the third of the
// page the graph gets in mode 3.
inline constexpr double kMarcasAmplitud = 6;

// The definition of a graph. The force graph runs over the window's force range, in the
// calibration's unit (volts without one); the others ignore them.
DefinicionGrafico fntDefinicionGrafico(TipoGrafico tipo, double dblMinimoFuerza,
                                       double dblMaximoFuerza,
                                       const std::optional<Calibracion>& calibracion);

// Place of one graph on the page, as page fractions from the top-left corner.
struct AreaGrafico {
    TipoGrafico tipo;
    double x1, y1, x2, y2;
};

// Graphs of a graph mode in the order they are created (force first, then amplitude, then
// frequency, as the modes are named) with their bands, which do not overlap; they span the page
// from its left edge to dblDerecha (the strip beyond is the window's panel).
// 0 force; 1 force and amplitude; 2 force and frequency; 3 all three.
std::vector<AreaGrafico> fntAreasModo(int16_t iModoGraficos, double dblDerecha);

// Time tick spacing, in seconds, of graphs that show this many seconds: 1 up to 10 s, 5 up to 30,
// else 10.
double fntEspaciadoTiempo(int16_t iSegundos);
