// The stimulator board protocol: the only place that writes to the board.
//
// Amplitude v: "D", v, "3" three times (9 bytes). Frequency with divisor d: "@", low byte, high
// byte three times, then "3" (10 bytes). A command with a value byte 0x77 or 0x99 is dropped whole.
// Every byte is followed by a 5 ms rest. The control writes the bytes from a timer (see
// SerialControl::OutputTramas): each routine queues its frames and returns at once, and commands
// asked for while another is going out follow it whole. Nobody waits for them: what has to follow a
// command goes in the end given to subEnviaOrdenes.
#pragma once

#include "stimulator/serial_control.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>


// Configures the control from intPuertoSerie and strConfiguracionPuerto and opens it.
void subAbrePuertoSerie(SerialControl& mscPuerto);
// Writes one character (one byte) and its 5 ms rest.
void subEnviaCaracter(SerialControl& mscPuerto, const QByteArray& strCaracter);
// Three times: the three characters, as one frame.
void subEnviaTrama(SerialControl& mscPuerto, const QByteArray& strCaracter1,
                   const QByteArray& strCaracter2, const QByteArray& strCaracter3);
void subFijaAmplitud(int16_t intAmplitud, SerialControl& mscPuerto);
void subFijaFrecuencia(int16_t intDivisor, SerialControl& mscPuerto);
// Frequency of table entry 1 (the board's rest frequency).
void subFrecuenciaReposo(SerialControl& mscPuerto);
void subAmplitudCero(SerialControl& mscPuerto);
// The rest sequence: rest frequency, then amplitude 0 twice (28 bytes).
void subSecuenciaReposo(SerialControl& mscPuerto);
// Several commands in one go: nothing asked for meanwhile comes between them. A command with no
// value (dropped by the reserved-byte rule) is skipped.
void subEnviaOrdenes(SerialControl& mscPuerto, const QList<std::optional<QByteArray>>& ordenes,
                     SerialControl::FinTramas fin = {});
// The frames of the rest sequence.
QList<std::optional<QByteArray>> fntOrdenesReposo();

// The bytes of each command, or nothing when the reserved-byte rule drops it.
std::optional<QByteArray> fntTramaAmplitud(int16_t intAmplitud);
std::optional<QByteArray> fntTramaFrecuencia(int16_t intDivisor);
