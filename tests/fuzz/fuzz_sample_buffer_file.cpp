// Reads arbitrary bytes as a recording file. Whatever the bytes, a read either fails and leaves
// the buffer empty, or succeeds with both texts marked inside their buffers and the file's format
// named in its first line; a recording that was read saves and reads back to the same values and
// texts.
#include "sample_buffer/sample_buffer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A folder for one run, removed when the run ends (the fuzzer leaves without running exit
// handlers, so nothing may wait for the end of the process).
class Carpeta {
public:
    Carpeta() {
        std::string plantilla = (fs::temp_directory_path() / "orvanto-fuzz-XXXXXX").string();
        if (!::mkdtemp(plantilla.data()))
            std::abort();
        ruta_ = plantilla;
    }
    ~Carpeta() {
        std::error_code ec;
        fs::remove_all(ruta_, ec);
    }
    fs::path operator/(const char* nombre) const { return ruta_ / nombre; }

private:
    fs::path ruta_;
};

// A broken promise of the library: the line is told before the run stops, so that the input is
// kept as a fault.
#define COMPRUEBA(condicion) compruebaEn((condicion), #condicion, __LINE__)
void compruebaEn(bool condicion, const char* texto, int linea) {
    if (!condicion) {
        std::fprintf(stderr, "fuzz_sample_buffer_file.cpp:%d: not so: %s\n", linea, texto);
        std::abort();
    }
}

// The four values of a sample, as bits.
std::array<uint64_t, 4> valores(const MuestraBuffer& m) {
    const double t = m.dblTiempo, f = m.dblFuerza, fr = m.dblFrecuencia, a = m.dblAmplitud;
    return {std::bit_cast<uint64_t>(t), std::bit_cast<uint64_t>(f), std::bit_cast<uint64_t>(fr),
            std::bit_cast<uint64_t>(a)};
}

std::vector<MuestraBuffer> contenido(int16_t h) {
    std::vector<MuestraBuffer> muestras;
    for (int32_t i = 0;; ++i) {
        MuestraBuffer m;
        fntLeeBufferMuestra(m, h, i);
        if (m.iFinBuffer != 0)
            return muestras;
        muestras.push_back(m);
    }
}

bool marcado(const std::array<char, kTamanoTextoBuffer>& texto) {
    for (char c : texto) {
        if (c == '~')
            return true;
    }
    return false;
}

std::string devuelto(const std::array<char, kTamanoTextoBuffer>& texto) {
    const auto t = fntTextoDevuelto(texto);
    COMPRUEBA(t.has_value());
    return *t;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
    if (tamano == 0)
        return 0;
    static const char* const puntos[] = {",", "."};
    static const char* const separaciones[] = {";", ","};
    const std::string punto = puntos[datos[0] & 1];
    const std::string separacion = separaciones[(datos[0] >> 1) & 1];
    const int32_t capacidad = 1 + (datos[0] >> 2) * 16;

    const Carpeta carpeta;
    const fs::path ruta = carpeta / "entrada.txt";
    if (std::FILE* f = std::fopen(ruta.c_str(), "wb")) {
        std::fwrite(datos + 1, 1, tamano - 1, f);
        std::fclose(f);
    }
    COMPRUEBA(fntReservaBuffer(1, capacidad, 200) == 0);
    fntInsertaValorBuffer(1, 1, 2, 3, 4);
    std::array<char, kTamanoTextoBuffer> nombre, texto;
    if (fntLeeBufferFichero(1, ruta.string(), punto, separacion, nombre, texto) != 0) {
        COMPRUEBA(fntLeePunteroEscritura(1) == 0);
        return 0;
    }
    COMPRUEBA(marcado(nombre) && marcado(texto));
    // A file that reads in a format names that format.
    std::string puntoFichero, separacionFichero;
    COMPRUEBA(fntLeeFormatoFichero(ruta.string(), puntoFichero, separacionFichero) == 0);
    COMPRUEBA(puntoFichero == punto && separacionFichero == separacion);
    const std::vector<MuestraBuffer> leidas = contenido(1);
    COMPRUEBA(static_cast<int32_t>(leidas.size()) <= capacidad);

    std::string salida = (carpeta / "salida.txt").string(), p = punto, s = separacion;
    const std::string n = devuelto(nombre), t = devuelto(texto);
    std::string n2 = n, t2 = t;
    COMPRUEBA(fntGrabaBufferFichero(1, salida, p, s, n2, t2) == 0);
    COMPRUEBA(fntReservaBuffer(2, capacidad, 200) == 0);
    COMPRUEBA(fntLeeBufferFichero(2, salida, punto, separacion, nombre, texto) == 0);
    // The texts handed back (already cut to fit) come back whole, "~" and "%" included.
    COMPRUEBA(devuelto(nombre) == n && devuelto(texto) == t);
    const std::vector<MuestraBuffer> releidas = contenido(2);
    COMPRUEBA(releidas.size() == leidas.size());
    for (std::size_t i = 0; i < leidas.size(); ++i)
        COMPRUEBA(valores(leidas[i]) == valores(releidas[i]));
    return 0;
}
