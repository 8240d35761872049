// Costs of the sample buffer library: saving and reading a full recording (target: 100 ms or less
// each), also calibrated and with 200 marks, storing one sample, and the time lookup a cursor click
// makes on a full buffer.
#include "sample_buffer/sample_buffer.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int32_t kCapacidad = 60000;
constexpr int16_t kManejador = 1;
constexpr int16_t kManejadorLectura = 2;

struct Formato {
    const char* punto;
    const char* separacion;
};
constexpr Formato kFormatos[] = {{",", ";"}, {".", ";"}, {".", ","}, {",", ","}};

fs::path carpetaTemporal() {
    static const fs::path carpeta = [] {
        std::string plantilla = (fs::temp_directory_path() / "orvanto-bench-XXXXXX").string();
        if (!::mkdtemp(plantilla.data()))
            std::abort();
        return fs::path(plantilla);
    }();
    return carpeta;
}

// A full recording as the program makes it; resumed, its times start again from zero halfway.
void llenaBuffer(int16_t h, bool reanudado) {
    fntReservaBuffer(h, kCapacidad, 200);
    for (int32_t i = 0; i < kCapacidad; ++i) {
        const int32_t ms = reanudado && i >= kCapacidad / 2 ? (i - kCapacidad / 2) * 5 : i * 5;
        fntInsertaValorBuffer(h, (i * 37 % 256) / 256.0 * 5, 976.5625 / (1 + i % 50),
                              (i * 11 % 256) * 24.0 / 255, ms);
    }
}

// A calibration in grams and 200 marks spread over the recording: stimulation changes and typed
// comments, some of which the file must quote.
void calibraYMarca(int16_t h) {
    fntFijaCalibracionBuffer(h, CalibracionBuffer{41.6, -2.08, "g"});
    for (int32_t i = 0; i < 200; ++i) {
        const std::string texto =
            i % 4 == 3 ? "Comentario " + std::to_string(i) + ": \"tétanos\"; fatiga, 20 Hz"
                       : "Estímulo " + std::to_string(1 + i % 40) + " Hz · 12,0 V";
        fntAnadeMarcaBuffer(h, i * (kCapacidad / 200) + 17, texto);
    }
}

fs::path guarda(const Formato& fmt) {
    std::string ruta = (carpetaTemporal() / "grabación.txt").string();
    std::string punto = fmt.punto, separacion = fmt.separacion;
    std::string nombre = "17_03_2025@10_15_00", texto = "Gastrocnemio de rana; 20 °C";
    if (fntGrabaBufferFichero(kManejador, ruta, punto, separacion, nombre, texto) != 0)
        std::abort();
    return ruta;
}

void BM_GrabaBufferLleno(benchmark::State& state) {
    const Formato fmt = kFormatos[state.range(0)];
    llenaBuffer(kManejador, false);
    for (auto _ : state)
        guarda(fmt);
    state.SetLabel(std::string("punto ") + fmt.punto + " separacion " + fmt.separacion);
}
BENCHMARK(BM_GrabaBufferLleno)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_LeeBufferLleno(benchmark::State& state) {
    const Formato fmt = kFormatos[state.range(0)];
    llenaBuffer(kManejador, false);
    const fs::path ruta = guarda(fmt);
    fntReservaBuffer(kManejadorLectura, kCapacidad, 200);
    std::array<char, kTamanoTextoBuffer> nombre{}, texto{};
    for (auto _ : state) {
        if (fntLeeBufferFichero(kManejadorLectura, ruta.string(), fmt.punto, fmt.separacion, nombre,
                                texto) != 0)
            state.SkipWithError("read failed");
    }
    state.SetLabel(std::string("punto ") + fmt.punto + " separacion " + fmt.separacion);
}
BENCHMARK(BM_LeeBufferLleno)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_GrabaBufferCalibradoMarcas(benchmark::State& state) {
    const Formato fmt = kFormatos[state.range(0)];
    llenaBuffer(kManejador, false);
    calibraYMarca(kManejador);
    for (auto _ : state)
        guarda(fmt);
    state.SetLabel(std::string("punto ") + fmt.punto + " separacion " + fmt.separacion);
}
BENCHMARK(BM_GrabaBufferCalibradoMarcas)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_LeeBufferCalibradoMarcas(benchmark::State& state) {
    const Formato fmt = kFormatos[state.range(0)];
    llenaBuffer(kManejador, false);
    calibraYMarca(kManejador);
    const fs::path ruta = guarda(fmt);
    fntReservaBuffer(kManejadorLectura, kCapacidad, 200);
    std::array<char, kTamanoTextoBuffer> nombre{}, texto{};
    for (auto _ : state) {
        if (fntLeeBufferFichero(kManejadorLectura, ruta.string(), fmt.punto, fmt.separacion, nombre,
                                texto) != 0 ||
            fntLeeMarcasBuffer(kManejadorLectura).size() != 200 ||
            !fntLeeCalibracionBuffer(kManejadorLectura))
            state.SkipWithError("read failed");
    }
    state.SetLabel(std::string("punto ") + fmt.punto + " separacion " + fmt.separacion);
}
BENCHMARK(BM_LeeBufferCalibradoMarcas)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Fills a fresh buffer per iteration; the figure per item is the cost of one sample.
void BM_InsertaValor(benchmark::State& state) {
    for (auto _ : state) {
        fntReservaBuffer(kManejador, kCapacidad, 200);
        for (int32_t i = 0; i < kCapacidad; ++i)
            fntInsertaValorBuffer(kManejador, 1.5, 20.0, 12.0, i * 5);
        benchmark::DoNotOptimize(fntLeePunteroEscritura(kManejador));
    }
    state.SetItemsProcessed(state.iterations() * kCapacidad);
}
BENCHMARK(BM_InsertaValor)->Unit(benchmark::kMicrosecond);

// Time lookup on a full buffer: times rising (the usual recording) and a resumed recording.
void BM_LeeMuestraTiempo(benchmark::State& state) {
    llenaBuffer(kManejador, state.range(0) != 0);
    double t = 0;
    MuestraBuffer m;
    for (auto _ : state) {
        fntLeeBufferMuestraTiempo(m, kManejador, t);
        benchmark::DoNotOptimize(m);
        t += 1.37;
        if (t > 300)
            t -= 300;
    }
    state.SetLabel(state.range(0) ? "reanudada" : "tiempos crecientes");
}
BENCHMARK(BM_LeeMuestraTiempo)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Walking a full buffer by position, as a history page does.
void BM_LeeMuestraPosicion(benchmark::State& state) {
    llenaBuffer(kManejador, false);
    MuestraBuffer m;
    for (auto _ : state) {
        for (int32_t i = 0; i < kCapacidad; ++i) {
            fntLeeBufferMuestra(m, kManejador, i);
            benchmark::DoNotOptimize(m);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCapacidad);
}
BENCHMARK(BM_LeeMuestraPosicion)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(carpetaTemporal(), ec);
    return 0;
}
