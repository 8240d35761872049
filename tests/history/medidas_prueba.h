// Recordings for the measurement tests made by the simulated board's own muscle model: the force
// bytes it sends under a stimulation schedule, stored as the host stores them.
#pragma once

#include "history/grabaciones_prueba.h"

#include "tools/board/board_model.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace prueba {

// One step of the board's converter, in volts.
inline constexpr double kCodigo = 5.0 / 256.0;

// A stretch of the schedule: how long, and the stimulation the host has set during it (amplitude
// code 0 = no stimulation).
struct TramoEstimulo {
    double ms = 0;
    int amplitud = 0;
    int divisor = 977; // 1 Hz
};

// What the model did while the schedule ran.
struct Modelo {
    std::vector<int> estimulos; // stimuli that recruited fibres, per stretch
    int32_t muestras = 0;
};

// Runs the model (without noise, unless noiseCodes is given) over the schedule at 200 samples a
// second and appends its bytes to the buffer: force code / 256 * 5 V, the frequency of the divisor
// in Hz, the amplitude code as volts (code * 24 / 255) and times of 5 ms steps, continuing after
// what the buffer already holds. With relojIrregular the times are stamped as the live path stamps
// them, by a millisecond clock read as each byte arrives: up to two milliseconds early or late.
inline Modelo grabaModelo(BufferPrueba& buffer, const std::vector<TramoEstimulo>& tramos,
                          double ruidoCodigos = 0, uint32_t semilla = 1,
                          bool relojIrregular = false) {
    board::MuscleModel::Parameters parametros;
    parametros.noiseCode = ruidoCodigos;
    board::MuscleModel musculo(semilla, 200, parametros);
    Modelo modelo;
    int32_t i = fntLeePunteroEscritura(buffer.manejador());
    for (const TramoEstimulo& t : tramos) {
        musculo.setStimulation(t.amplitud, t.divisor);
        const auto antes = musculo.stimuli();
        const auto n = int32_t(std::llround(t.ms / 5.0));
        for (int32_t k = 0; k < n; ++k, ++i) {
            const uint8_t codigo = musculo.step();
            const int32_t desvio = relojIrregular ? int32_t(((uint32_t(i) * 2654435761u) >> 16) % 5) - 2 : 0;
            buffer.inserta({i * 5 + desvio, codigo * kCodigo, board::kBaseHz / t.divisor,
                            t.amplitud * 24.0 / 255.0});
        }
        modelo.estimulos.push_back(int(musculo.stimuli() - antes));
        modelo.muestras += n;
    }
    return modelo;
}

// The schedule the board states its parameters with: 20 ms at rest, the train, then rest until
// the force is long back.
inline std::vector<TramoEstimulo> tramosDeParametros(int amplitud, int divisor, double trenMs) {
    return {{20, 0, divisor}, {trenMs, amplitud, divisor}, {2000, 0, divisor}};
}

} // namespace prueba
