#include "stimulator/mod_control_pic.h"

#include "shell/mod_global.h"
#include "stimulator/serial_control.h"

#include <QCoreApplication>

namespace {

constexpr char kAmplitud = 0x44;   // "D"
constexpr char kFrecuencia = 0x40; // "@"
constexpr char kFin = 0x33;        // "3"

// The board reserves these two values; a command that would carry one is not sent at all.
bool fntByteReservado(uint8_t b) {
    return b == 0x77 || b == 0x99;
}

QByteArray fntCaracter(uint8_t codigo) {
    return QByteArray(1, static_cast<char>(codigo));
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
    mscPuerto.Output(strCaracter);
    subEspera(5);
    QCoreApplication::processEvents();
}

void subEnviaTrama(SerialControl& mscPuerto, const QByteArray& strCaracter1,
                   const QByteArray& strCaracter2, const QByteArray& strCaracter3) {
    for (int i = 0; i < 3; ++i) {
        subEnviaCaracter(mscPuerto, strCaracter1);
        subEnviaCaracter(mscPuerto, strCaracter2);
        subEnviaCaracter(mscPuerto, strCaracter3);
    }
}

void subFijaAmplitud(int16_t intAmplitud, SerialControl& mscPuerto) {
    const auto b = static_cast<uint8_t>(intAmplitud & 0xFF);
    if (fntByteReservado(b)) {
        return;
    }
    subEnviaTrama(mscPuerto, fntCaracter(kAmplitud), fntCaracter(b), fntCaracter(kFin));
}

void subFijaFrecuencia(int16_t intDivisor, SerialControl& mscPuerto) {
    // Both bytes are checked before the first one is written: a command goes whole or not at all.
    const BytesDivisor d = fntBytesDivisor(intDivisor);
    if (fntByteReservado(d.lo) || fntByteReservado(d.hi)) {
        return;
    }
    subEnviaTrama(mscPuerto, fntCaracter(kFrecuencia), fntCaracter(d.lo), fntCaracter(d.hi));
    subEnviaCaracter(mscPuerto, fntCaracter(kFin));
}

void subFrecuenciaReposo(SerialControl& mscPuerto) {
    subFijaFrecuencia(intTablaDivisores[1], mscPuerto);
}

void subAmplitudCero(SerialControl& mscPuerto) {
    subFijaAmplitud(0, mscPuerto);
}

void subSecuenciaReposo(SerialControl& mscPuerto) {
    subFrecuenciaReposo(mscPuerto);
    subAmplitudCero(mscPuerto);
    subAmplitudCero(mscPuerto);
}
