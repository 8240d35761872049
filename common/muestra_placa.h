// One sample from the board: the force it measured and the stimulation it was taken under.
#pragma once

struct MuestraPlaca {
    double dblFuerza = 0;     // code / 256 * 5
    double dblFrecuencia = 0; // 0 at rest, else 976.5625 / divisor of the index
    double dblAmplitud = 0;   // (amplitude * 24, 16-bit product) / 255
};
