/*
 * Holds the program-wide settings and the stimulation divisor table, with small helpers for the
 * environment and the data folder. The millisecond clock and the current date and time can each be
 * replaced by a test function; an empty function brings the system source back.
 * subReiniciaGlobales returns every global defined here to its zero value.
 */
#include "common/mod_global.h"

#include <QDir>
#include <QElapsedTimer>

#include <cmath>
#include <cstdlib>

std::array<int16_t, kNumeroDivisores> intTablaDivisores{};
int16_t intPuertoSerie = 0;
QString strConfiguracionPuerto;
QString strRutaAplicacion;
QString strDirectorioDatos;
double dblMinimoFuerzaDefecto = 0;
double dblMaximoFuerzaDefecto = 0;
int32_t lngContadorVentanas = 0;
int16_t intVentanasAbiertas = 0;

void subReiniciaGlobales() {
    intTablaDivisores.fill(0);
    intPuertoSerie = 0;
    strConfiguracionPuerto.clear();
    strRutaAplicacion.clear();
    strDirectorioDatos.clear();
    dblMinimoFuerzaDefecto = 0;
    dblMaximoFuerzaDefecto = 0;
    lngContadorVentanas = 0;
    intVentanasAbiertas = 0;
}

namespace {
// Frequencies (Hz) of the table entries 37 to 58.
constexpr std::array<int, 22> kFrecuenciasAltas = {38, 39, 41, 42, 44,  47,  49,  51,  54,  57,  61,
                                                   65, 70, 75, 81, 89, 98, 109, 122, 140, 163, 195};

// Example: 976.5625 / 36 = 27.13 gives 27, and 976.5625 / 38 = 25.70 gives 26.
int16_t fntDivisor(double dblFrecuencia) {
    // Round half to even (no quotient of the table falls on a tie).
    return static_cast<int16_t>(std::nearbyint(kFrecuenciaBase / dblFrecuencia));
}
} // namespace

std::array<int16_t, kNumeroDivisores> fntCalculaTablaDivisores() {
    std::array<int16_t, kNumeroDivisores> tabla{};
    // Entries 1 to 36 use the index itself as the frequency in hertz, so index 1 gives 977; entry
    // 0 stays 0, meaning no stimulation.
    for (int i = 1; i <= 36; ++i) {
        tabla[i] = fntDivisor(i);
    }
    tabla[0] = 0;
    // Entries 37 to 58 take their frequency from the table above, so index 58 (195 Hz) gives 5.
    for (std::size_t k = 0; k < kFrecuenciasAltas.size(); ++k) {
        tabla[37 + k] = fntDivisor(kFrecuenciasAltas[k]);
    }
    return tabla;
}

void subLlenaTablaDivisores() { intTablaDivisores = fntCalculaTablaDivisores(); }

namespace {
std::function<uint32_t()> g_relojPrueba;
}

void subFijaRelojMilisegundos(std::function<uint32_t()> fuente) {
    g_relojPrueba = std::move(fuente);
}

uint32_t fntRelojMilisegundos() {
    if (g_relojPrueba) {
        // A test source is returned as it is, without the check for 0.
        return g_relojPrueba();
    }
    // Started on the first call made without a test source, so the count runs from that call, not
    // from program start.
    static QElapsedTimer reloj = [] {
        QElapsedTimer r;
        r.start();
        return r;
    }();
    // Offset by one so that the count never reads 0 at start; skip 0 when it wraps.
    auto valor = static_cast<uint32_t>(reloj.elapsed() + 1);
    return valor == 0 ? 1u : valor;
}

QString fntLeeVariableEntorno(const QString& strNombre) {
    constexpr std::size_t kTamano = 255;
    const QByteArray nombre = strNombre.toLocal8Bit();
    const char* valor = std::getenv(nombre.constData());
    if (valor == nullptr) {
        return {};
    }
    // The limit counts bytes in the local 8-bit encoding, not characters: a 254-byte value is
    // returned, a 255-byte one gives an empty text, as does a variable set to nothing.
    const QByteArray bytes(valor);
    // The value and its terminating NUL must fit in the 255-character buffer.
    if (static_cast<std::size_t>(bytes.size()) + 1 > kTamano) {
        return {};
    }
    return QString::fromLocal8Bit(bytes);
}

QString fntDirectorioDatosDesde(const QString& strEscritorio) {
    const QString sep = QStringLiteral("/");
    // No separator is added at the end, in line with strDirectorioDatos.
    return strEscritorio + sep + QStringLiteral("Prácticas Datos") + sep + QStringLiteral("Tavex");
}

namespace {
std::function<QDateTime()> g_fuenteFechaHora;
}

QDateTime fntFechaHoraActual() {
    return g_fuenteFechaHora ? g_fuenteFechaHora() : QDateTime::currentDateTime();
}

void subFijaFechaHora(std::function<QDateTime()> fuente) { g_fuenteFechaHora = std::move(fuente); }
