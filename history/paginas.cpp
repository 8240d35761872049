/*
 * Gathers a history page's samples into DatosPagina and works out page starts for the paging
 * commands. fntReunePagina sizes the arrays through subDimensionaPagina, then fills index k of
 * each array with the k-th sample kept. The arrays must be read together with lngMuestras: slots
 * from lngMuestras on keep 0, and their position stays -1.
 */
#include "history/paginas.h"

#include "sample_buffer/sample_buffer.h"

#include <algorithm>
#include <cmath>
#include <limits>

void DatosPagina::subVacia() {
    dblTiempos.clear();
    dblFuerzas.clear();
    dblFrecuencias.clear();
    dblAmplitudes.clear();
    lngPosiciones.clear();
    lngMuestras = 0;
}

// k is checked against the count and also against the array, so a count larger than the array
// gives nothing instead of reading past its end.
std::optional<int32_t> DatosPagina::fntPosicion(int32_t k) const {
    if (k < 0 || k >= lngMuestras || static_cast<std::size_t>(k) >= lngPosiciones.size()) {
        return std::nullopt;
    }
    return lngPosiciones[static_cast<std::size_t>(k)];
}

// Mode 1 adds amplitude, 2 adds frequency and 3 adds both; any other value shows force alone.
bool fntModoMuestraAmplitud(int16_t iModoGraficos) {
    return iModoGraficos == 1 || iModoGraficos == 3;
}

bool fntModoMuestraFrecuencia(int16_t iModoGraficos) {
    return iModoGraficos == 2 || iModoGraficos == 3;
}

int32_t fntMuestrasPagina(int16_t iSegundosPagina, int32_t lngMuestrasSegundo) {
    return static_cast<int32_t>(iSegundosPagina) * lngMuestrasSegundo;
}

void subDimensionaPagina(DatosPagina& datos, int16_t iModoGraficos, int16_t iSegundosPagina,
                         int32_t lngMuestrasSegundo) {
    // A negative product counts as 0, which leaves one slot. For 10 seconds at 100 samples per
    // second, each full array gets 1001 slots.
    const auto tamano = static_cast<std::size_t>(
                            std::max(fntMuestrasPagina(iSegundosPagina, lngMuestrasSegundo), 0)) +
                        1;
    datos.dblTiempos.assign(tamano, 0.0);
    datos.dblFuerzas.assign(tamano, 0.0);
    datos.dblAmplitudes.assign(fntModoMuestraAmplitud(iModoGraficos) ? tamano : 1, 0.0);
    datos.dblFrecuencias.assign(fntModoMuestraFrecuencia(iModoGraficos) ? tamano : 1, 0.0);
    datos.lngPosiciones.assign(tamano, -1);
    datos.lngMuestras = 0;
}

int32_t fntReunePagina(DatosPagina& datos, int16_t iNumeroVentana, int16_t iSegundoInicial,
                       int16_t iSegundosPagina, int32_t lngMuestrasSegundo, int16_t iModoGraficos) {
    subDimensionaPagina(datos, iModoGraficos, iSegundosPagina, lngMuestrasSegundo);
    const double inicio = iSegundoInicial;
    const double fin = inicio + iSegundosPagina;
    const int32_t capacidad = fntMuestrasPagina(iSegundosPagina, lngMuestrasSegundo);
    const bool amplitud = fntModoMuestraAmplitud(iModoGraficos);
    const bool frecuencia = fntModoMuestraFrecuencia(iModoGraficos);

    int32_t cuenta = 0;
    MuestraBuffer muestra;
    // Each page scan starts at buffer position 0 and reads forward, so later pages read past all
    // earlier samples. It stops at the buffer's end flag or once capacidad samples are kept, and
    // it never runs when capacidad is 0 or less.
    for (int32_t posicion = 0; cuenta < capacidad; ++posicion) {
        fntLeeBufferMuestra(muestra, iNumeroVentana, posicion);
        if (muestra.iFinBuffer != 0) {
            break;
        }
        // A sample exactly on a page edge is not kept: with start 3 and 2 seconds, times 3.0 and
        // 5.0 are both left out.
        if (muestra.dblTiempo > inicio && muestra.dblTiempo < fin) {
            const auto k = static_cast<std::size_t>(cuenta);
            datos.dblTiempos[k] = muestra.dblTiempo;
            datos.lngPosiciones[k] = posicion;
            datos.dblFuerzas[k] = muestra.dblFuerza;
            if (amplitud) {
                datos.dblAmplitudes[k] = muestra.dblAmplitud;
            }
            if (frecuencia) {
                datos.dblFrecuencias[k] = muestra.dblFrecuencia;
            }
            ++cuenta;
        }
    }
    datos.lngMuestras = cuenta;
    return cuenta;
}

namespace {
int16_t fntAvanza(int16_t iInicio, int iPaso) {
    constexpr int kMaximo = std::numeric_limits<int16_t>::max();
    // Summed in int, so 32767 plus 1 stays 32767 rather than wrapping.
    return static_cast<int16_t>(std::min(static_cast<int>(iInicio) + iPaso, kMaximo));
}
} // namespace

int16_t fntPaginaAtras(int16_t iInicio) {
    return iInicio != 0 ? static_cast<int16_t>(iInicio - 1) : iInicio;
}

int16_t fntPaginaAtrasN(int16_t iInicio) {
    // Five seconds back, clamped at 0: 12 gives 7, and 3 gives 0.
    return iInicio < 5 ? int16_t{0} : static_cast<int16_t>(iInicio - 5);
}

int16_t fntPaginaDelante(int16_t iInicio) {
    return fntAvanza(iInicio, 1);
}

int16_t fntPaginaDelanteN(int16_t iInicio) {
    return fntAvanza(iInicio, 5);
}

int16_t fntPaginaDeTiempo(double dblTiempo, int16_t iSegundosPagina) {
    // Starts half a page before the time: 12.3 s with 10-second pages gives floor(7.3) = 7. A time
    // of 4 s gives -1, and a NaN time fails the test; both give 0.
    const double inicio = std::floor(dblTiempo - iSegundosPagina / 2.0);
    if (!(inicio > 0)) {
        return 0;
    }
    return static_cast<int16_t>(std::min(inicio, 32767.0));
}
