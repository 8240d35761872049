// "Medir Todas" over a full recording (60 000 samples, five minutes at 200 a second) made by the
// simulated board's muscle model with its noise: fifteen rounds of a 1 Hz train of ten twitches and
// a 50 Hz tetanus, 165 contractions in all. Target: 50 ms or less, reading the buffer included.
#include "recording/medidas.h"
#include "history/medidas_prueba.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int16_t kManejador = 1;

const prueba::Modelo& llenaGrabacion() {
    static prueba::BufferPrueba buffer(kManejador);
    static const prueba::Modelo modelo = [] {
        const int tetanos = board::divisorForFrequency(50);
        std::vector<prueba::TramoEstimulo> tramos;
        for (int ronda = 0; ronda < 15; ++ronda) {
            tramos.push_back({2000, 0});
            tramos.push_back({10000, 150});
            tramos.push_back({2000, 0, tetanos});
            tramos.push_back({2000, 200, tetanos});
            tramos.push_back({4000, 0, tetanos});
        }
        return prueba::grabaModelo(buffer, tramos, 0.6, 3);
    }();
    return modelo;
}

// From the buffer, as the window's command does it.
void BM_MedirTodasDesdeElBuffer(benchmark::State& state) {
    llenaGrabacion();
    std::size_t filas = 0;
    for (auto _ : state) {
        const MedidasGrabacion todas = fntMideTodas(kManejador);
        filas = todas.medidas.size();
        benchmark::DoNotOptimize(filas);
    }
    state.counters["muestras"] = double(fntLeePunteroEscritura(kManejador));
    state.counters["filas"] = double(filas);
}
BENCHMARK(BM_MedirTodasDesdeElBuffer)->Unit(benchmark::kMillisecond);

// The measurement alone, on samples already read.
void BM_MedirTodasSobreLaSenal(benchmark::State& state) {
    llenaGrabacion();
    const SenalGrabacion senal = fntLeeSenal(kManejador);
    for (auto _ : state) {
        benchmark::DoNotOptimize(fntMideTodas(senal).medidas.size());
    }
}
BENCHMARK(BM_MedirTodasSobreLaSenal)->Unit(benchmark::kMillisecond);

// One contraction between two points a second apart.
void BM_MideContraccionEntrePuntos(benchmark::State& state) {
    llenaGrabacion();
    const SenalGrabacion senal = fntLeeSenal(kManejador);
    for (auto _ : state) {
        benchmark::DoNotOptimize(fntMideContraccion(senal, 390, 590).medida.has_value());
    }
}
BENCHMARK(BM_MideContraccionEntrePuntos)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
