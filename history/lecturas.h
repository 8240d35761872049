// Texts of the readout panel of a history window: the value of each measured quantity written with
// its pattern and unit, read back from a label, and the difference between the two points.
#pragma once

#include "recording/calibracion.h"

#include <QLocale>
#include <QString>

#include <optional>

// The four quantities shown for each measuring point, in the order of the panel.
enum class Magnitud { Tiempo, Fuerza, Amplitud, Frecuencia };

// A recording's force is in volts, or in the unit of its calibration: the force readouts follow it
// (every function below takes it; other quantities ignore it).
using CalibracionLectura = std::optional<Calibracion>;

// Decimals of the quantity's pattern ("0.00" time, "0.000" force, "0.00" amplitude, "0" frequency);
// a calibrated force has as many as tell one step of the converter from the next.
int fntDecimalesLectura(Magnitud magnitud, const CalibracionLectura& calibracion = std::nullopt);
// Unit written right after the number ("sg", "", "V", "Hz"; "g", "mN" or "N" for a calibrated
// force).
QString fntUnidadLectura(Magnitud magnitud, const CalibracionLectura& calibracion = std::nullopt);

// The value as a readout label shows it: number with the quantity's decimals and the locale's
// decimal mark, no group separator, then the unit with no blank ("2,35sg", "1,235", "20Hz").
QString fntTextoLectura(Magnitud magnitud, double dblValor, const QLocale& locale = QLocale(),
                        const CalibracionLectura& calibracion = std::nullopt);
// The number a readout label shows (its unit removed); 0 when the text holds no number.
double fntValorLectura(Magnitud magnitud, const QString& strTexto,
                       const QLocale& locale = QLocale(),
                       const CalibracionLectura& calibracion = std::nullopt);
// Difference "Punto 2" minus "Punto 1" computed from the two texts shown, written as a readout.
QString fntTextoDiferencia(Magnitud magnitud, const QString& strPunto2, const QString& strPunto1,
                           const QLocale& locale = QLocale(),
                           const CalibracionLectura& calibracion = std::nullopt);
