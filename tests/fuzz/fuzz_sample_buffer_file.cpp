// Reads arbitrary bytes as a recording file, in the format the first byte chooses and, when that
// fails, in the format the file's first line names (as "Abrir Experimento" offers it). Whatever the
// bytes, a read either fails and leaves the buffer empty, or succeeds with: the format looked up
// from the first line the one it was read in; both texts marked inside their buffers; every value
// a finite number, every force one the board can send and, calibrated, a finite number in the
// unit; every mark on a sample that was read. A recording that was read saves and reads back to
// the same values and texts. The order of the times is not checked: they start again at 0 after a
// resumed pause.
#include "sample_buffer/sample_buffer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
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

// A buffer left empty by a failed read: no samples, no calibration, no marks.
void compruebaVacio(int16_t h) {
    COMPRUEBA(fntLeePunteroEscritura(h) == 0);
    COMPRUEBA(!fntLeeCalibracionBuffer(h).has_value());
    COMPRUEBA(fntLeeMarcasBuffer(h).empty());
}

// What a recording that was read may hold.
void compruebaLeido(int16_t h, const std::vector<MuestraBuffer>& leidas) {
    const std::optional<CalibracionBuffer> cal = fntLeeCalibracionBuffer(h);
    if (cal) {
        COMPRUEBA(std::isfinite(cal->dblPendiente) && cal->dblPendiente != 0 &&
                  std::isfinite(cal->dblOrdenada));
        COMPRUEBA(cal->strUnidad == "g" || cal->strUnidad == "mN" || cal->strUnidad == "N");
    }
    for (const MuestraBuffer& m : leidas) {
        COMPRUEBA(std::isfinite(m.dblTiempo) && std::isfinite(m.dblFrecuencia) &&
                  std::isfinite(m.dblAmplitud));
        COMPRUEBA(m.dblFuerza >= 0 && m.dblFuerza <= kFuerzaMaximaBuffer);
        if (cal)
            COMPRUEBA(std::isfinite(cal->dblPendiente * m.dblFuerza + cal->dblOrdenada));
    }
    for (const MarcaBuffer& marca : fntLeeMarcasBuffer(h)) {
        COMPRUEBA(marca.lngPosicion >= 0 &&
                  marca.lngPosicion < static_cast<int32_t>(leidas.size()));
        COMPRUEBA(!marca.strTexto.empty() && marca.strTexto.size() <= kTamanoMaximoMarca);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
    if (tamano == 0)
        return 0;
    static const char* const puntos[] = {",", "."};
    static const char* const separaciones[] = {";", ","};
    std::string punto = puntos[datos[0] & 1];
    std::string separacion = separaciones[(datos[0] >> 1) & 1];
    const int32_t capacidad = 1 + (datos[0] >> 2) * 16;

    const Carpeta carpeta;
    const fs::path ruta = carpeta / "entrada.txt";
    if (std::FILE* f = std::fopen(ruta.c_str(), "wb")) {
        std::fwrite(datos + 1, 1, tamano - 1, f);
        std::fclose(f);
    }
    std::string puntoFichero, separacionFichero;
    const bool nombrado =
        fntLeeFormatoFichero(ruta.string(), puntoFichero, separacionFichero) == 0;
    std::array<char, kTamanoTextoBuffer> nombre, texto;
    // A read in the given format into a buffer that held a sample, a calibration and a mark.
    const auto lee = [&] {
        COMPRUEBA(fntReservaBuffer(1, capacidad, 200) == 0);
        fntInsertaValorBuffer(1, 1, 2, 3, 4);
        COMPRUEBA(fntFijaCalibracionBuffer(1, CalibracionBuffer{2, 1, "g"}) == 0);
        COMPRUEBA(fntAnadeMarcaBuffer(1, 0, "anterior") == 0);
        if (fntLeeBufferFichero(1, ruta.string(), punto, separacion, nombre, texto) == 0)
            return true;
        compruebaVacio(1);
        return false;
    };
    if (!lee()) {
        if (!nombrado || (puntoFichero == punto && separacionFichero == separacion))
            return 0;
        punto = puntoFichero;
        separacion = separacionFichero;
        if (!lee())
            return 0;
    }
    // A file that reads in a format names that format.
    COMPRUEBA(nombrado && puntoFichero == punto && separacionFichero == separacion);
    COMPRUEBA(marcado(nombre) && marcado(texto));
    const std::vector<MuestraBuffer> leidas = contenido(1);
    COMPRUEBA(static_cast<int32_t>(leidas.size()) <= capacidad);
    compruebaLeido(1, leidas);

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
    COMPRUEBA(fntLeeCalibracionBuffer(2) == fntLeeCalibracionBuffer(1));
    COMPRUEBA(fntLeeMarcasBuffer(2) == fntLeeMarcasBuffer(1));
    return 0;
}
