/*
 * Gives each graph kind its title, range, time-axis crossing, tick step and colour index, lays out
 * the graphs of a graph mode as horizontal page bands, and chooses the time tick spacing from the
 * number of seconds shown.
 */
#include "widgets/graficos.h"

DefinicionGrafico fntDefinicionGrafico(TipoGrafico tipo, double dblMinimoFuerza,
                                       double dblMaximoFuerza,
                                       const std::optional<Calibracion>& calibracion) {
    switch (tipo) {
    case TipoGrafico::Amplitud:
        return {QStringLiteral("Amplitud"), 0, 24, 0, kMarcasAmplitud, 14};
    case TipoGrafico::Frecuencia:
        return {QStringLiteral("Frecuencia"), 0, 200, 0, 50, 10};
    case TipoGrafico::Fuerza:
        break;
    }
    // The force graph's time axis crosses at the lower force limit, so it sits at the bottom of
    // the graph even when that range excludes zero.
    return {fntTituloFuerza(calibracion), dblMinimoFuerza, dblMaximoFuerza, dblMinimoFuerza,
            fntMarcasFuerza(dblMinimoFuerza, dblMaximoFuerza, calibracion), 12};
}

std::vector<AreaGrafico> fntAreasModo(int16_t iModoGraficos, double dblDerecha) {
    const double x1 = 0.0001;
    const double x2 = dblDerecha;
    switch (iModoGraficos) {
    case 1:
        return {{TipoGrafico::Fuerza, x1, 0.0001, x2, 0.499},
                {TipoGrafico::Amplitud, x1, 0.499, x2, 0.9999}};
    case 2:
        return {{TipoGrafico::Fuerza, x1, 0.0001, x2, 0.499},
                {TipoGrafico::Frecuencia, x1, 0.499, x2, 0.9999}};
    case 3:
        // In mode 3, gaps of 0.0002, such as from 0.2999 to 0.3001, keep the three bands from
        // touching.
        return {{TipoGrafico::Fuerza, x1, 0.0001, x2, 0.2999},
                {TipoGrafico::Amplitud, x1, 0.3001, x2, 0.5999},
                {TipoGrafico::Frecuencia, x1, 0.6001, x2, 0.9999}};
    // Any other mode value, negative ones included, shows the force graph alone.
    default:
        return {{TipoGrafico::Fuerza, x1, 0.0001, x2, 0.9999}};
    }
}

// For example, 15 seconds falls in the second step and gets a tick every 5 s, which gives three
// intervals.
double fntEspaciadoTiempo(int16_t iSegundos) {
    if (iSegundos <= 10) {
        return 1.0;
    }
    if (iSegundos <= 30) {
        return 5.0;
    }
    return 10.0;
}
