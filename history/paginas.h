// Pages of a history window: which samples of the recording a page shows and how the page start
// moves when the user pages (the graphs of a page and their layout: widgets/graficos.h).
#pragma once

#include "recording/grabacion.h"

#include <cstdint>
#include <optional>
#include <vector>


// The four page arrays (index k of each describes the same sample), the buffer position each
// sample was gathered from, and the samples gathered.
struct DatosPagina {
    std::vector<double> dblTiempos;
    std::vector<double> dblFuerzas;
    std::vector<double> dblFrecuencias;
    std::vector<double> dblAmplitudes;
    std::vector<int32_t> lngPosiciones;
    int32_t lngMuestras = 0;

    // Empties the arrays (window closing).
    void subVacia();
    // Buffer position of the page's sample k; nothing when k is not a sample of the page.
    std::optional<int32_t> fntPosicion(int32_t k) const;
};

// Which graphs a graph mode shows besides force.
bool fntModoMuestraAmplitud(int16_t iModoGraficos);
bool fntModoMuestraFrecuencia(int16_t iModoGraficos);

// Most samples a page holds: seconds per page times samples per second.
int32_t fntMuestrasPagina(int16_t iSegundosPagina, int32_t lngMuestrasSegundo);

// Sizes the arrays for a page: the times, the positions and the arrays of the graphs the mode shows
// get room for C + 1 values, the array of a graph not shown one value.
void subDimensionaPagina(DatosPagina& datos, int16_t iModoGraficos, int16_t iSegundosPagina,
                         int32_t lngMuestrasSegundo);

// Gathers the page that starts at iSegundoInicial from the buffer iNumeroVentana: scans from the
// first sample, keeps those with inicio < time < inicio + seconds (both bounds strict) in buffer
// order, and stops at the end of the recording or when the page is full. Sizes the arrays first.
// Returns the samples gathered (also left in datos.lngMuestras).
int32_t fntReunePagina(DatosPagina& datos, int16_t iNumeroVentana, int16_t iSegundoInicial,
                       int16_t iSegundosPagina, int32_t lngMuestrasSegundo, int16_t iModoGraficos);

// New page start after each paging command. The start never goes below 0; forward paging stops at
// the largest start the 16-bit count can hold instead of wrapping round to a negative start.
int16_t fntPaginaAtras(int16_t iInicio);
int16_t fntPaginaAtrasN(int16_t iInicio);
int16_t fntPaginaDelante(int16_t iInicio);
int16_t fntPaginaDelanteN(int16_t iInicio);

// Start of the page that shows a sample at dblTiempo seconds about the middle of the page (never
// below 0, never beyond the largest start the 16-bit count holds).
int16_t fntPaginaDeTiempo(double dblTiempo, int16_t iSegundosPagina);
