// What the calibration dialog computes: the mean of the last second of force samples, and a
// calibration from two such points and the values the user typed, or the reason there is none.
#pragma once

#include "recording/calibracion.h"
#include "sample_buffer/sample_buffer.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

// The force samples of the last seconds, with the millisecond clock's reading at each: enough for
// "the last second" at any rate the board sends.
class MuestrasRecientes {
public:
    explicit MuestrasRecientes(std::size_t capacidad = 4096);
    void subAnade(uint32_t lngMilisegundo, double dblVoltios);
    void subVacia();
    std::size_t size() const { return lngCuantas_; }

    // Mean, count and standard deviation of the samples taken less than one second before
    // lngAhora (the wrapping clock's reading); nothing when there are none.
    struct Media {
        double dblVoltios = 0;
        int32_t lngMuestras = 0;
        double dblDispersion = 0; // standard deviation, volts
    };
    std::optional<Media> fntMediaUltimoSegundo(uint32_t lngAhora) const {
        return fntMedia(lngAhora, 1000);
    }
    // The same over the samples taken less than lngVentanaMs before lngAhora.
    std::optional<Media> fntMedia(uint32_t lngAhora, uint32_t lngVentanaMs) const;

private:
    struct Entrada {
        uint32_t lngMilisegundo;
        double dblVoltios;
    };
    std::vector<Entrada> entradas_;
    std::size_t lngSiguiente_ = 0;
    std::size_t lngCuantas_ = 0;
};

// Least distance between the two points, in steps of the board's converter.
inline constexpr int kPasosMinimosCalibracion = 4;
// Largest size of a known value.
inline constexpr double kLimiteValorCalibracion = 1e6;

// The calibration through (volts 1, value 1) and (volts 2, value 2) in the unit, from the texts the
// user typed (locale numbers), or the message that says why not.
std::variant<Calibracion, QString>
fntCalculaCalibracion(const std::optional<double>& dblVoltios1, const QString& strValor1,
                      const std::optional<double>& dblVoltios2, const QString& strValor2,
                      const QString& strUnidad);

// What a taken point shows: "1,234 V · 200 muestras · ±0,004 V".
QString fntTextoPuntoCalibracion(const MuestrasRecientes::Media& media);

// The same calibration as the sample buffer keeps it beside a recording, and back.
std::optional<CalibracionBuffer> fntCalibracionBuffer(const std::optional<Calibracion>& calibracion);
std::optional<Calibracion> fntCalibracionDeBuffer(const std::optional<CalibracionBuffer>& calibracion);
