// Conversion of one byte from the board into a sample (force, frequency, amplitude).
#pragma once

#include "common/muestra_placa.h"

#include <cstdint>

using Muestra = MuestraPlaca;

// Converts a received byte with the receiving window's amplitude (0..255) and frequency index
// (0..58).
Muestra fntConvierteMuestra(uint8_t codigo, int16_t intValorAmplitud, int16_t intValorFrecuencia);
