// The stimulator board protocol: the bytes of its commands, which the board session queues.
//
// Amplitude v: "D", v, "3" three times (9 bytes). Frequency with divisor d: "@", low byte, high
// byte three times, then "3" (10 bytes). A command with a value byte 0x77 or 0x99 is dropped whole.
// Every byte is followed by a 5 ms rest. The control writes the bytes from a timer (see
// SerialControl::OutputTramas): commands asked for while another is going out follow it whole.
#pragma once

#include "stimulator/serial_control.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>


// Configures the control from intPuertoSerie and strConfiguracionPuerto and opens it.
void subAbrePuertoSerie(SerialControl& mscPuerto);
// The frames of the rest sequence: rest frequency, then amplitude 0 twice (28 bytes).
QList<std::optional<QByteArray>> fntOrdenesReposo();
// The commands a scroll bar of the owner sends after it moved: the amplitude bar its amplitude (and
// amplitude 0 behind it at frequency 0); the frequency bar the frequency of its table entry and the
// amplitude (rest frequency and amplitude 0 for entry 0).
QList<std::optional<QByteArray>> fntOrdenesEstimulo(bool bFrecuencia, int16_t intFrecuencia,
                                                    int16_t intAmplitud);
// The frames of several commands in one go, a command with no value (dropped by the reserved-byte
// rule) skipped: nothing asked for meanwhile comes between them.
QList<QByteArray> fntTramasDe(const QList<std::optional<QByteArray>>& ordenes);

// The bytes of each command, or nothing when the reserved-byte rule drops it.
std::optional<QByteArray> fntTramaAmplitud(int16_t intAmplitud);
std::optional<QByteArray> fntTramaFrecuencia(int16_t intDivisor);
