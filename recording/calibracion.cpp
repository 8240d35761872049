/*
 * Formats and converts forces between the board's volts and a calibration's unit. Titles, units,
 * decimals and tick spacing depend on whether a calibration is present, and every conversion
 * between scales passes through volts.
 */
#include "recording/calibracion.h"

#include "recording/formatos.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

const QStringList& fntUnidadesCalibracion() {
    static const QStringList unidades = {QStringLiteral("g"), QStringLiteral("mN"),
                                         QStringLiteral("N")};
    return unidades;
}

bool fntCalibracionValida(const Calibracion& c) {
    // A zero slope is refused because fntAVoltios divides by it.
    return std::isfinite(c.dblPendiente) && c.dblPendiente != 0 && std::isfinite(c.dblOrdenada) &&
           fntUnidadesCalibracion().contains(c.strUnidad);
}

QString fntTituloFuerza(const std::optional<Calibracion>& c) {
    return c ? QStringLiteral("Fuerza (%1)").arg(c->strUnidad) : QStringLiteral("Fuerza");
}

int fntDecimalesFuerza(const std::optional<Calibracion>& c) {
    const double paso = kVoltiosPorPaso * (c ? std::fabs(c->dblPendiente) : 1.0);
    // One decimal below the step's first significant digit.
    const int decimales = 1 - static_cast<int>(std::floor(std::log10(paso)));
    return std::clamp(decimales, 0, 6);
}

QString fntUnidadFuerza(const std::optional<Calibracion>& c) {
    return c ? c->strUnidad : QString();
}

QString fntUnidadMedidaFuerza(const std::optional<Calibracion>& c) {
    return c ? c->strUnidad : QStringLiteral("V");
}

QString fntTituloFuerzaConUnidad(const std::optional<Calibracion>& c) {
    return QStringLiteral("Fuerza (%1)").arg(fntUnidadMedidaFuerza(c));
}

double fntMarcasFuerza(double dblMinimo, double dblMaximo, const std::optional<Calibracion>& c) {
    const double ancho = std::fabs(dblMaximo - dblMinimo);
    // Volts keep one-volt ticks, and an empty or non-finite range also gives 1.
    if (!c || !(ancho > 0) || !std::isfinite(ancho)) {
        return 1;
    }
    const double bruto = ancho / 5;
    const double potencia = std::pow(10.0, std::floor(std::log10(bruto)));
    // Tries 1, 2, 5 and then 10 times the power of ten. For 0..37 the raw step 7,4 gives power 1;
    // 37/1 and 37/2 exceed ten ticks, so 5 is returned.
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (ancho / (factor * potencia) <= 10) {
            return factor * potencia;
        }
    }
    return 10 * potencia;
}

QString fntTextoFuerza(double dblVoltios, const std::optional<Calibracion>& c) {
    const double valor = c ? c->fntAUnidad(dblVoltios) : dblVoltios;
    return fntTextoDecimales(valor, fntDecimalesFuerza(c)) + QLatin1Char(' ') +
           fntUnidadMedidaFuerza(c);
}

QStringList fntTextosExtremosFuerza(const std::optional<Calibracion>& c) {
    // The board's top step is 255, so 0 V and 255 × 5/256 V bound every reading.
    return {fntTextoFuerza(0, c), fntTextoFuerza(255 * kVoltiosPorPaso, c)};
}

double fntConvierteFuerza(double dblValor, const std::optional<Calibracion>& desde,
                          const std::optional<Calibracion>& hacia) {
    // Goes through volts, so that either side may lack a calibration.
    const double voltios = desde ? desde->fntAVoltios(dblValor) : dblValor;
    return hacia ? hacia->fntAUnidad(voltios) : voltios;
}

void subConvierteRangoFuerza(double& dblMinimo, double& dblMaximo,
                             const std::optional<Calibracion>& desde,
                             const std::optional<Calibracion>& hacia) {
    double a = fntConvierteFuerza(dblMinimo, desde, hacia);
    double b = fntConvierteFuerza(dblMaximo, desde, hacia);
    // A negative slope reverses the ends, so they are swapped to keep the minimum below the
    // maximum.
    if (a > b) {
        std::swap(a, b);
    }
    dblMinimo = a;
    dblMaximo = b;
}
