// What the recording-file tests share: a temporary folder per test, the file formats, the text
// buffers of a read with guard bytes, samples as the program makes them, and the fixtures.
#pragma once

#include "carpeta_temporal.h"
#include "sample_buffer/sample_buffer.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace buffer_prueba {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Capacity every test in these files reserves with; the full-buffer test fills exactly this many
// samples, so the read must accept a file whose row count equals the capacity.
constexpr int32_t kCapacidad = 60000;

// Reads the whole file as raw bytes, so the tests see the UTF-8 mark, the quotes and the line ends
// exactly as written.
inline std::string leeFichero(const fs::path& ruta) {
    std::ifstream f(ruta, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Binary mode keeps "\n" and "\r" as given, and the default open mode truncates, so a test can
// rewrite the same path once per case.
inline void escribeFichero(const fs::path& ruta, const std::string& texto) {
    std::ofstream f(ruta, std::ios::binary);
    f << texto;
}

// Decimal point and separator as strings, handed to the library as they are; some tests pass
// values the library must refuse.
struct Formato {
    std::string punto, separacion;
};
inline void PrintTo(const Formato& f, std::ostream* os) {
    *os << "punto \"" << f.punto << "\" separacion \"" << f.separacion << "\"";
}
const Formato kFormatos[] = {{",", ";"}, {".", ";"}, {".", ","}, {",", ","}};

// Suffix of a parameterised test's name, for example {",", ";"} gives "coma_puntoycoma"; any
// separator other than ";" is named "coma".
inline std::string nombreFormato(const testing::TestParamInfo<Formato>& info) {
    return std::string(info.param.punto == "," ? "coma" : "punto") + "_" +
           (info.param.separacion == ";" ? "puntoycoma" : "coma");
}

// Saves handle h's buffer to ruta; the default name and text are the ones the read-back tests
// compare against. Returns the library's code, 0 when the save succeeds.
int32_t graba(int16_t h, const fs::path& ruta, const Formato& fmt, std::string nombre = "ensayo",
              std::string texto = "rana 1") {
    std::string strRuta = ruta.string(), punto = fmt.punto, sep = fmt.separacion;
    return fntGrabaBufferFichero(h, strRuta, punto, sep, nombre, texto);
}

// The two text buffers of a read, with guard bytes after each to catch writes past the end.
struct Textos {
    // Sixteen 'G' bytes follow each text buffer; guardasIntactas checks that they still hold 'G'.
    static constexpr std::size_t kGuarda = 16;
    std::array<char, kTamanoTextoBuffer + kGuarda> nombre, texto;
    Textos() {
        nombre.fill('G');
        texto.fill('G');
    }
    // The spans cover only kTamanoTextoBuffer bytes, so the library is given that size and the
    // guard bytes lie outside it.
    std::span<char> spanNombre() { return {nombre.data(), kTamanoTextoBuffer}; }
    std::span<char> spanTexto() { return {texto.data(), kTamanoTextoBuffer}; }
    // Both arrays have the same size, so one loop over the guard positions checks the two buffers.
    bool guardasIntactas() const {
        for (std::size_t i = kTamanoTextoBuffer; i < nombre.size(); ++i) {
            if (nombre[i] != 'G' || texto[i] != 'G')
                return false;
        }
        return true;
    }
};

inline int32_t lee(int16_t h, const fs::path& ruta, const Formato& fmt, Textos& textos) {
    return fntLeeBufferFichero(h, ruta.string(), fmt.punto, fmt.separacion, textos.spanNombre(),
                               textos.spanTexto());
}

// Samples as the program makes them: force codes / 256 * 5, amplitudes v * 24 / 255,
// frequencies 976.5625 / divisor, times in whole milliseconds.
struct Muestra {
    double fuerza, frecuencia, amplitud;
    int32_t ms;
};
// Deterministic for each i. Example i = 3: divisor 7 gives 976.5625 / 7 Hz, force 111 / 256 * 5,
// amplitude 33 * 24 / 255 and time 15 ms. From one sample to the next the time grows by 5 plus a
// change of -2 to +1, so times rise by at least 3 ms. Divisor 0 gives frequency 0.
inline Muestra muestraDePrueba(int32_t i) {
    const int divisores[] = {0, 1, 3, 7, 10, 13, 25, 49, 98, 195, 391, 977, 1953, 9766};
    const int d = divisores[i % 14];
    return {(i * 37 % 256) / 256.0 * 5, d == 0 ? 0.0 : 976.5625 / d, (i * 11 % 256) * 24.0 / 255,
            i * 5 + i % 3};
}

// Sample i goes to position i, as long as the capacity allows.
inline void llenaBuffer(int16_t h, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        const Muestra m = muestraDePrueba(i);
        fntInsertaValorBuffer(h, m.fuerza, m.frecuencia, m.amplitud, m.ms);
    }
}

// Compares bit patterns, so a value that prints the same but parses to a neighbouring double, or a
// -0.0 read back as 0.0, counts as different.
inline uint64_t bits(double v) {
    return std::bit_cast<uint64_t>(v);
}

class SampleBufferFile : public ::testing::Test {
protected:
    // The tests here use handles 1 and 2; freeing 0 to 9 leaves nothing for the next test in the
    // same process.
    void TearDown() override {
        for (int16_t h = 0; h < 10; ++h)
            fntLiberaBuffer(h);
    }
    // Gtest builds a fixture object for each test, so each test gets a new folder, removed when
    // the fixture is destroyed.
    CarpetaTemporal carpeta;
};

class SampleBufferFormat : public SampleBufferFile, public testing::WithParamInterface<Formato> {};

} // namespace buffer_prueba
