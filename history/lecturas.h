// Texts of the readout panel of a history window: the value of each measured quantity written with
// its pattern and unit, read back from a label, and the difference between the two points.
#pragma once

#include <QLocale>
#include <QString>

// The four quantities shown for each measuring point, in the order of the panel.
enum class Magnitud { Tiempo, Fuerza, Amplitud, Frecuencia };

// Decimals of the quantity's pattern ("0.00" time, "0.000" force, "0.00" amplitude, "0" frequency).
int fntDecimalesLectura(Magnitud magnitud);
// Unit written right after the number ("sg", "", "V", "Hz").
QString fntUnidadLectura(Magnitud magnitud);

// The value as a readout label shows it: number with the quantity's decimals and the locale's
// decimal mark, no group separator, then the unit with no blank ("2,35sg", "1,235", "20Hz").
QString fntTextoLectura(Magnitud magnitud, double dblValor, const QLocale& locale = QLocale());
// The number a readout label shows (its unit removed); 0 when the text holds no number.
double fntValorLectura(Magnitud magnitud, const QString& strTexto,
                       const QLocale& locale = QLocale());
// Difference "Punto 2" minus "Punto 1" computed from the two texts shown, written as a readout.
QString fntTextoDiferencia(Magnitud magnitud, const QString& strPunto2, const QString& strPunto1,
                           const QLocale& locale = QLocale());
