// Frame writers for tests that drive a serial control directly (the program itself reaches the
// board only through its session), and a wait that lets the event loop run.
#pragma once

#include "stimulator/serial_control.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <optional>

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
// The rest sequence (28 bytes).
void subSecuenciaReposo(SerialControl& mscPuerto);
// Several commands in one go; a command with no value is skipped.
void subEnviaOrdenes(SerialControl& mscPuerto, const QList<std::optional<QByteArray>>& ordenes,
                     SerialControl::FinTramas fin = {});

// Waits at least lngMilisegundos milliseconds, running the event loop at least once, without
// burning a core.
void subEspera(int32_t& lngMilisegundos);
inline void subEspera(int32_t&& lngMilisegundos) { subEspera(lngMilisegundos); }
