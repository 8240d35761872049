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
    const auto valor = static_cast<uint16_t>(intDivisor);
    return {static_cast<uint8_t>(valor & 0xFF), static_cast<uint8_t>(valor >> 8)};
}

} // namespace

std::optional<QByteArray> fntTramaAmplitud(int16_t intAmplitud) {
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
    mscPuerto.setCommPort(intPuertoSerie);
    mscPuerto.setSettings(strConfiguracionPuerto);
    mscPuerto.setInputLen(1);
    mscPuerto.setRThreshold(1);
    mscPuerto.setPortOpen(true);
}

void subEnviaCaracter(SerialControl& mscPuerto, const QByteArray& strCaracter) {
    mscPuerto.OutputTramas({strCaracter.left(1)});
}

void subEnviaTrama(SerialControl& mscPuerto, const QByteArray& strCaracter1,
                   const QByteArray& strCaracter2, const QByteArray& strCaracter3) {
    const QByteArray grupo = strCaracter1.left(1) + strCaracter2.left(1) + strCaracter3.left(1);
    mscPuerto.OutputTramas({grupo + grupo + grupo});
}

void subEnviaOrdenes(SerialControl& mscPuerto, const QList<std::optional<QByteArray>>& ordenes,
                     SerialControl::FinTramas fin) {
    QList<QByteArray> tramas;
    for (const std::optional<QByteArray>& orden : ordenes) {
        if (orden) {
            tramas.append(*orden);
        }
    }
    mscPuerto.OutputTramas(tramas, std::move(fin));
}

void subFijaAmplitud(int16_t intAmplitud, SerialControl& mscPuerto) {
    subEnviaOrdenes(mscPuerto, {fntTramaAmplitud(intAmplitud)});
}

void subFijaFrecuencia(int16_t intDivisor, SerialControl& mscPuerto) {
    subEnviaOrdenes(mscPuerto, {fntTramaFrecuencia(intDivisor)});
}

void subFrecuenciaReposo(SerialControl& mscPuerto) {
    subFijaFrecuencia(intTablaDivisores[1], mscPuerto);
}

void subAmplitudCero(SerialControl& mscPuerto) {
    subFijaAmplitud(0, mscPuerto);
}

QList<std::optional<QByteArray>> fntOrdenesReposo() {
    return {fntTramaFrecuencia(intTablaDivisores[1]), fntTramaAmplitud(0), fntTramaAmplitud(0)};
}

void subSecuenciaReposo(SerialControl& mscPuerto) {
    subEnviaOrdenes(mscPuerto, fntOrdenesReposo());
}
