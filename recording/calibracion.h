// Force calibration of the rig: the transducer's volts turned into a force unit by a straight line
// through two measured points. Remembered per serial port (almacen_calibracion.h), because it
// belongs to the transducer and amplifier on that port, not to one experiment.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// One step of the board's converter, in volts (a force byte is code / 256 * 5 V).
inline constexpr double kVoltiosPorPaso = 5.0 / 256.0;

struct Calibracion {
    double dblPendiente = 1; // unit per volt (never 0)
    double dblOrdenada = 0;  // unit at 0 V
    QString strUnidad;       // "g", "mN" or "N"

    double fntAUnidad(double dblVoltios) const { return dblPendiente * dblVoltios + dblOrdenada; }
    double fntAVoltios(double dblValor) const { return (dblValor - dblOrdenada) / dblPendiente; }
    bool operator==(const Calibracion&) const = default;
};

// The units a calibration may use, in the order the dialog offers them.
const QStringList& fntUnidadesCalibracion();
// A calibration that can be applied: known unit, finite non-zero slope, finite offset.
bool fntCalibracionValida(const Calibracion& calibracion);

// Title of a force axis: "Fuerza" in volts, "Fuerza (g)" calibrated.
QString fntTituloFuerza(const std::optional<Calibracion>& calibracion);
// Decimals a force is shown with: enough to tell one step of the board's converter (5/256 V) from
// the next, and no more (3 in volts, 1 in grams with a usual transducer).
int fntDecimalesFuerza(const std::optional<Calibracion>& calibracion);
// Unit written after a force value: nothing in volts.
QString fntUnidadFuerza(const std::optional<Calibracion>& calibracion);
// Unit a force is measured in, named also in volts: "V", or the calibration's ("g", "mN", "N").
QString fntUnidadMedidaFuerza(const std::optional<Calibracion>& calibracion);
// Title of a force axis on paper, always with its unit: "Fuerza (V)", "Fuerza (g)".
QString fntTituloFuerzaConUnidad(const std::optional<Calibracion>& calibracion);

// Tick spacing of a force axis: one volt uncalibrated; calibrated, a round step (1, 2 or 5 times a
// power of ten) that gives the range between four and ten ticks.
double fntMarcasFuerza(double dblMinimo, double dblMaximo,
                       const std::optional<Calibracion>& calibracion);

// A force in volts as the live readout shows it, in the calibration's unit: "20,1 g", "1,234 V".
QString fntTextoFuerza(double dblVoltios, const std::optional<Calibracion>& calibracion);

// The readout's texts at both ends of the board's range (0 V and the top step): no force the
// board can give has a longer text than the longer of the two.
QStringList fntTextosExtremosFuerza(const std::optional<Calibracion>& calibracion);

// A force limit in one scale moved to another (volts when a side has no calibration).
double fntConvierteFuerza(double dblValor, const std::optional<Calibracion>& desde,
                          const std::optional<Calibracion>& hacia);
// A force range moved to another scale, kept in order (a negative slope turns it round).
void subConvierteRangoFuerza(double& dblMinimo, double& dblMaximo,
                             const std::optional<Calibracion>& desde,
                             const std::optional<Calibracion>& hacia);

// The calibration remembered for serial port iPuerto (1 = COM1, 2 = COM2), read from the program's
// store (almacen_calibracion.h) each time; nothing when there is none or what is kept is not valid.
std::optional<Calibracion> fntLeeCalibracionPuerto(int16_t iPuerto);
// Remembers (or, with nothing, forgets) the calibration of a port in the program's store. False
// when it cannot be written.
bool fntGuardaCalibracionPuerto(int16_t iPuerto, const std::optional<Calibracion>& calibracion);
