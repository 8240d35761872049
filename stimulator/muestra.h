// Conversion of one byte from the board into a sample (force, frequency, amplitude).
#pragma once

#include <cstdint>

struct Muestra {
    double dblFuerza = 0;     // code / 256 * 5
    double dblFrecuencia = 0; // 0 at rest, else 976.5625 / divisor of the index
    double dblAmplitud = 0;   // (amplitude * 24, 16-bit product) / 255
};

// Converts a received byte with the receiving window's amplitude (0..255) and frequency index
// (0..58).
Muestra fntConvierteMuestra(uint8_t codigo, int16_t intValorAmplitud, int16_t intValorFrecuencia);
