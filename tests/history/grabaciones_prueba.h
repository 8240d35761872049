// Recordings for the history tests, made with the sample buffer library itself: a buffer filled
// sample by sample, and files saved from such a buffer.
#pragma once

#include "sample_buffer/sample_buffer.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

namespace prueba {

// One sample to record: milliseconds from the start, then force, frequency and amplitude.
struct Muestra {
    int32_t ms = 0;
    double fuerza = 0;
    double frecuencia = 0;
    double amplitud = 0;
};

// A buffer reserved under a handle for the life of the object.
class BufferPrueba {
public:
    explicit BufferPrueba(int16_t manejador) : manejador_(manejador) {
        fntReservaBuffer(manejador_, 60000, 200);
    }
    ~BufferPrueba() { fntLiberaBuffer(manejador_); }
    BufferPrueba(const BufferPrueba&) = delete;
    BufferPrueba& operator=(const BufferPrueba&) = delete;

    void inserta(const Muestra& m) {
        fntInsertaValorBuffer(manejador_, m.fuerza, m.frecuencia, m.amplitud, m.ms);
    }
    // Samples 0..n-1 at 200 per second (every 5 ms), values from the generator.
    void llena(int32_t n, const std::function<Muestra(int32_t)>& generador) {
        for (int32_t i = 0; i < n; ++i) {
            inserta(generador(i));
        }
    }
    int16_t manejador() const { return manejador_; }

private:
    int16_t manejador_;
};

// Force of a train of twitches: one every 2 s from 0.5 s, rising in 60 ms and decaying in 250 ms,
// on a small baseline; stimulated at 1 Hz and 12 V while the train lasts.
inline Muestra muestraContracciones(int32_t i) {
    const double t = i * 0.005;
    const double fase = std::fmod(t + 1.5, 2.0); // seconds since the last twitch began
    double fuerza = 0.2;
    if (fase < 0.06) {
        fuerza += 3.0 * fase / 0.06;
    } else {
        fuerza += 3.0 * std::exp(-(fase - 0.06) / 0.25);
    }
    if (t < 0.5) {
        fuerza = 0.2;
    }
    return {i * 5, fuerza, t < 0.5 ? 0.0 : 1.0, t < 0.5 ? 0.0 : 12.0};
}

// Saves n samples of the generator to a file through a scratch buffer handle; true on success.
inline bool grabaFichero(const QString& ruta, int32_t n,
                         const std::function<Muestra(int32_t)>& generador,
                         const std::string& puntoDecimal = ",", const std::string& separacion = ";",
                         const std::string& nombre = "prueba",
                         const std::string& texto = "01/02/2024 10:20:30",
                         int16_t manejadorTemporal = 49) {
    BufferPrueba buffer(manejadorTemporal);
    buffer.llena(n, generador);
    std::string r = ruta.toStdString();
    std::string p = puntoDecimal;
    std::string s = separacion;
    std::string nom = nombre;
    std::string tex = texto;
    return fntGrabaBufferFichero(manejadorTemporal, r, p, s, nom, tex) != 1;
}

} // namespace prueba
