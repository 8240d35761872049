#include "stimulator/muestra.h"

#include "common/mod_global.h"

Muestra fntConvierteMuestra(uint8_t codigo, int16_t intValorAmplitud, int16_t intValorFrecuencia) {
    Muestra m;
    m.dblFuerza = static_cast<double>(codigo) / 256.0 * 5.0;
    // An index outside the table, or an entry without a divisor, means no stimulation.
    if (intValorFrecuencia > 0 && intValorFrecuencia < kNumeroDivisores) {
        const int16_t divisor = intTablaDivisores[static_cast<std::size_t>(intValorFrecuencia)];
        if (divisor > 0) {
            m.dblFrecuencia = kFrecuenciaBase / divisor;
        }
    }
    // The product is taken in 16 bits, as the readouts have always shown it (0..255 fits).
    const auto producto = static_cast<int16_t>(intValorAmplitud * 24);
    m.dblAmplitud = producto / 255.0;
    return m;
}
