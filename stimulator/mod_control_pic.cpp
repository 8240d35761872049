/*
 * Builds the frames sent to the stimulator board and opens its serial port. An amplitude frame
 * repeats kAmplitud, value, kFin three times, nine bytes in all. A frequency frame repeats
 * kFrecuencia, low byte, high byte three times and ends with one kFin, ten bytes in all. A value
 * that would put a reserved byte in a frame gives nullopt, and fntTramasDe drops those orders.
 */
#include "stimulator/mod_control_pic.h"

#include "common/mod_global.h"
#include "stimulator/serial_control.h"


namespace {

constexpr char kAmplitud = 0x44;   // "D"
constexpr char kFrecuencia = 0x40; // "@"
constexpr char kFin = 0x33;        // "3"

// The board reserves these two values; a command that would carry one is not sent at all.
bool fntByteReservado(uint8_t b) {
    return b == 0x77 || b == 0x99;
}

struct BytesDivisor {
    uint8_t lo;
    uint8_t hi;
};

BytesDivisor fntBytesDivisor(int16_t intDivisor) {
    // Casting to uint16_t splits the value by its bit pattern: 300 is 0x012C, so lo is 0x2C and hi
    // is 0x01.
    const auto valor = static_cast<uint16_t>(intDivisor);
    return {static_cast<uint8_t>(valor & 0xFF), static_cast<uint8_t>(valor >> 8)};
}

} // namespace

std::optional<QByteArray> fntTramaAmplitud(int16_t intAmplitud) {
    // Only the low byte is sent: 256 becomes 0 and -1 becomes 0xFF.
    const auto b = static_cast<uint8_t>(intAmplitud & 0xFF);
    if (fntByteReservado(b)) {
        return std::nullopt;
    }
    QByteArray trama;
    for (int i = 0; i < 3; ++i) {
        trama.append(kAmplitud).append(static_cast<char>(b)).append(kFin);
    }
    return trama;
}

std::optional<QByteArray> fntTramaFrecuencia(int16_t intDivisor) {
    const BytesDivisor d = fntBytesDivisor(intDivisor);
    if (fntByteReservado(d.lo) || fntByteReservado(d.hi)) {
        return std::nullopt;
    }
    QByteArray trama;
    for (int i = 0; i < 3; ++i) {
        trama.append(kFrecuencia).append(static_cast<char>(d.lo)).append(static_cast<char>(d.hi));
    }
    trama.append(kFin);
    return trama;
}

void subAbrePuertoSerie(SerialControl& mscPuerto) {
    // The port number and settings come from globals; every setting is applied before the port is
    // opened.
    mscPuerto.setCommPort(intPuertoSerie);
    mscPuerto.setSettings(strConfiguracionPuerto);
    // An input length and receive threshold of 1 hand over each incoming byte as it arrives.
    mscPuerto.setInputLen(1);
    mscPuerto.setRThreshold(1);
    mscPuerto.setPortOpen(true);
}

// Keeps the order of the orders and leaves out each nullopt, so a refused frame is simply not
// sent.
QList<QByteArray> fntTramasDe(const QList<std::optional<QByteArray>>& ordenes) {
    QList<QByteArray> tramas;
    for (const std::optional<QByteArray>& orden : ordenes) {
        if (orden) {
            tramas.append(*orden);
        }
    }
    return tramas;
}

QList<std::optional<QByteArray>> fntOrdenesReposo() {
    // The rest orders are the frequency from entry 1 of intTablaDivisores, then amplitude 0 sent
    // twice.
    return {fntTramaFrecuencia(intTablaDivisores[1]), fntTramaAmplitud(0), fntTramaAmplitud(0)};
}

QList<std::optional<QByteArray>> fntOrdenesEstimulo(bool bFrecuencia, int16_t intFrecuencia,
                                                    int16_t intAmplitud) {
    if (!bFrecuencia) {
        QList<std::optional<QByteArray>> ordenes = {fntTramaAmplitud(intAmplitud)};
        // Without a frequency change, a frequency of 0 adds amplitude 0 after the requested
        // amplitude, so the board ends at zero.
        if (intFrecuencia == 0) {
            ordenes.append(fntTramaAmplitud(0));
        }
        return ordenes;
    }
    if (intFrecuencia != 0) {
        // intFrecuencia indexes intTablaDivisores directly and must be within that table.
        return {fntTramaFrecuencia(intTablaDivisores[static_cast<std::size_t>(intFrecuencia)]),
                fntTramaAmplitud(intAmplitud)};
    }
    return {fntTramaFrecuencia(intTablaDivisores[1]), fntTramaAmplitud(0)};
}
