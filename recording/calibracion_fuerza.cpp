/*
 * Keeps a ring of recent force samples stamped with the wrapping millisecond clock, and averages
 * the ones inside a time window. It then turns two such averaged points and the typed known values
 * into a straight-line calibration, or into the message of the first check that fails. subAnade
 * overwrites the oldest entry once the ring is full, and fntMedia walks it newest first. The two
 * buffer conversions carry a Calibracion to and from the form kept beside a recording, and the
 * reading side drops any calibration that fntCalibracionValida refuses.
 */
#include "recording/calibracion_fuerza.h"

#include "recording/formatos.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

// Every slot exists from the start; lngCuantas_ says how many of them hold real samples.
MuestrasRecientes::MuestrasRecientes(std::size_t capacidad) : entradas_(capacidad) {}

void MuestrasRecientes::subAnade(uint32_t lngMilisegundo, double dblVoltios) {
    entradas_[lngSiguiente_] = {lngMilisegundo, dblVoltios};
    // lngSiguiente_ is the slot for the next sample and wraps to 0. With capacity 4096, the 4097th
    // sample overwrites slot 0, which holds the oldest sample.
    lngSiguiente_ = (lngSiguiente_ + 1) % entradas_.size();
    // Once the ring is full, the count stays at its capacity.
    lngCuantas_ = std::min(lngCuantas_ + 1, entradas_.size());
}

// Only the indexes go back to zero; the old entries stay in the vector but are never read, because
// reads stop at lngCuantas_.
void MuestrasRecientes::subVacia() {
    lngSiguiente_ = 0;
    lngCuantas_ = 0;
}

std::optional<MuestrasRecientes::Media>
MuestrasRecientes::fntMedia(uint32_t lngAhora, uint32_t lngVentanaMs) const {
    // Newest first, until a sample one second old or older.
    double suma = 0;
    double sumaCuadrados = 0;
    int32_t n = 0;
    // The reference is the newest sample, in the slot just before lngSiguiente_. It is 0 when the
    // ring is empty, and then the loop does not run.
    const double referencia = lngCuantas_ > 0
                                  ? entradas_[(lngSiguiente_ + entradas_.size() - 1) %
                                              entradas_.size()]
                                        .dblVoltios
                                  : 0.0;
    for (std::size_t i = 0; i < lngCuantas_; ++i) {
        // i = 0 is the newest sample. Adding the size before subtracting keeps the unsigned index
        // from going below zero: with size 4096, lngSiguiente_ 0 and i 0, this reads slot 4095.
        const Entrada& e = entradas_[(lngSiguiente_ + entradas_.size() - 1 - i) % entradas_.size()];
        // Wrapping difference of two readings of the 32-bit clock.
        if (static_cast<uint32_t>(lngAhora - e.lngMilisegundo) >= lngVentanaMs) {
            // Samples get older as i grows, so the first one outside the window ends the walk.
            // With lngAhora 5000 and a window of 1000, a stamp of 4000 stops it and 4001 counts. A
            // stamp later than lngAhora wraps to a huge difference and also stops it.
            break;
        }
        // Sums about the newest value keep the spread exact for a steady signal.
        const double d = e.dblVoltios - referencia;
        suma += d;
        sumaCuadrados += d * d;
        ++n;
    }
    if (n == 0) {
        return std::nullopt;
    }
    Media m;
    m.lngMuestras = n;
    const double mediaDesvio = suma / n;
    m.dblVoltios = referencia + mediaDesvio;
    // Population variance, the mean square minus the squared mean of the offsets, clamped at zero
    // against rounding. Offsets 0 and -0.002 give mean -0.001, mean square 0.000002, variance
    // 0.000001 and spread 0.001.
    m.dblDispersion = std::sqrt(std::max(0.0, sumaCuadrados / n - mediaDesvio * mediaDesvio));
    return m;
}

std::variant<Calibracion, QString>
fntCalculaCalibracion(const std::optional<double>& dblVoltios1, const QString& strValor1,
                      const std::optional<double>& dblVoltios2, const QString& strValor2,
                      const QString& strUnidad) {
    // Both points must have been taken before any typed value is looked at.
    if (!dblVoltios1 || !dblVoltios2) {
        return QStringLiteral("Error: Toma los dos puntos con el botón \"Tomar\" antes de aceptar");
    }
    // Parses one typed value and checks its size; punto is only the number the message shows.
    const auto valor = [](const QString& texto, int punto) -> std::variant<double, QString> {
        const std::optional<double> v = fntConvierteNumero(texto);
        if (!v) {
            return QStringLiteral("Error: El valor conocido del punto %1 no es un número válido")
                .arg(punto);
        }
        if (std::fabs(*v) > kLimiteValorCalibracion) {
            return QStringLiteral(
                       "Error: El valor conocido del punto %1 debe estar entre -1000000 y 1000000")
                .arg(punto);
        }
        return *v;
    };
    const auto v1 = valor(strValor1, 1);
    if (const auto* error = std::get_if<QString>(&v1)) {
        return *error;
    }
    const auto v2 = valor(strValor2, 2);
    if (const auto* error = std::get_if<QString>(&v2)) {
        return *error;
    }
    const double valor1 = std::get<double>(v1);
    const double valor2 = std::get<double>(v2);
    // Equal values would give a zero slope.
    if (valor1 == valor2) {
        return QStringLiteral("Error: Los valores conocidos de los dos puntos deben ser distintos");
    }
    // The two voltages must differ by at least kPasosMinimosCalibracion converter steps.
    if (std::fabs(*dblVoltios2 - *dblVoltios1) < kPasosMinimosCalibracion * kVoltiosPorPaso) {
        return QStringLiteral("Error: Los dos puntos están demasiado cerca (menos de %1 pasos del "
                              "conversor): cuelga un peso mayor en el segundo punto")
            .arg(kPasosMinimosCalibracion);
    }
    Calibracion c;
    // For example, 0.5 V -> 0 and 2.5 V -> 100 give a slope of 50 and an intercept of 0 - 50 * 0.5
    // = -25.
    c.dblPendiente = (valor2 - valor1) / (*dblVoltios2 - *dblVoltios1);
    c.dblOrdenada = valor1 - c.dblPendiente * *dblVoltios1;
    c.strUnidad = strUnidad;
    // The numbers have already passed their checks, so a refusal by fntCalibracionValida here is
    // reported as a missing unit.
    if (!fntCalibracionValida(c)) {
        return QStringLiteral("Error: Elige la unidad de la calibración");
    }
    return c;
}

QString fntTextoPuntoCalibracion(const MuestrasRecientes::Media& media) {
    QLocale locale;
    // Volts and spread both get three decimals and no group separator.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const auto numero = [&locale](double v) { return locale.toString(v, 'f', 3); };
    return QStringLiteral("%1 V · %2 muestras · ±%3 V")
        .arg(numero(media.dblVoltios))
        .arg(media.lngMuestras)
        .arg(numero(media.dblDispersion));
}

std::optional<CalibracionBuffer> fntCalibracionBuffer(const std::optional<Calibracion>& c) {
    if (!c) {
        return std::nullopt;
    }
    return CalibracionBuffer{c->dblPendiente, c->dblOrdenada, c->strUnidad.toStdString()};
}

std::optional<Calibracion> fntCalibracionDeBuffer(const std::optional<CalibracionBuffer>& c) {
    if (!c) {
        return std::nullopt;
    }
    Calibracion calibracion{c->dblPendiente, c->dblOrdenada, QString::fromStdString(c->strUnidad)};
    // A stored calibration that fntCalibracionValida refuses reads as no calibration at all.
    if (!fntCalibracionValida(calibracion)) {
        return std::nullopt;
    }
    return calibracion;
}
