// Gathering of a page's samples from a real sample buffer, and the paging arithmetic.
#include "history/paginas.h"

#include "grabaciones_prueba.h"

#include <gtest/gtest.h>

#include <limits>

using prueba::BufferPrueba;
using prueba::Muestra;

namespace {

constexpr int16_t kManejador = 3;

Muestra muestraEn(int32_t ms) {
    return {ms, ms / 1000.0, 10.0 + ms, 20.0 + ms};
}

TEST(Paginas, LosLimitesDeLaPaginaQuedanFuera) {
    BufferPrueba buffer(kManejador);
    for (int32_t ms : {0, 1000, 1005, 3000, 5995, 6000, 6005}) {
        buffer.inserta(muestraEn(ms));
    }
    DatosPagina datos;
    // Page from 1 s to 6 s.
    ASSERT_EQ(fntReunePagina(datos, kManejador, 1, 5, 200, 3), 3);
    EXPECT_EQ(datos.lngMuestras, 3);
    const double tiempos[] = {1.005, 3.0, 5.995};
    for (int k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(datos.dblTiempos[k], tiempos[k]);
        // Index k of every array describes the same sample.
        EXPECT_DOUBLE_EQ(datos.dblFuerzas[k], tiempos[k]);
        EXPECT_DOUBLE_EQ(datos.dblFrecuencias[k], 10.0 + tiempos[k] * 1000);
        EXPECT_DOUBLE_EQ(datos.dblAmplitudes[k], 20.0 + tiempos[k] * 1000);
    }
}

TEST(Paginas, UnaPaginaGuardaComoMucho_SegundosPorMuestrasPorSegundo) {
    BufferPrueba buffer(kManejador);
    // One sample every millisecond: 4999 samples strictly inside the first five seconds.
    buffer.llena(6000, [](int32_t i) { return muestraEn(i); });
    DatosPagina datos;
    EXPECT_EQ(fntReunePagina(datos, kManejador, 0, 5, 200, 0), 1000);
    EXPECT_EQ(datos.dblTiempos.size(), 1001u);
    // The first thousand in buffer order, from the first sample after the bound.
    EXPECT_DOUBLE_EQ(datos.dblTiempos[0], 0.001);
    EXPECT_DOUBLE_EQ(datos.dblTiempos[999], 1.0);
}

TEST(Paginas, ArraysDimensionadosSegunElModo) {
    BufferPrueba buffer(kManejador);
    buffer.llena(2000, [](int32_t i) { return muestraEn(i * 5); });
    struct Caso {
        int16_t modo;
        std::size_t amplitudes;
        std::size_t frecuencias;
    };
    const Caso casos[] = {{0, 1, 1}, {1, 1001, 1}, {2, 1, 1001}, {3, 1001, 1001}};
    for (const Caso& c : casos) {
        DatosPagina datos;
        EXPECT_EQ(fntReunePagina(datos, kManejador, 2, 5, 200, c.modo), 999) << c.modo;
        EXPECT_EQ(datos.dblTiempos.size(), 1001u);
        EXPECT_EQ(datos.dblFuerzas.size(), 1001u);
        EXPECT_EQ(datos.dblAmplitudes.size(), c.amplitudes) << c.modo;
        EXPECT_EQ(datos.dblFrecuencias.size(), c.frecuencias) << c.modo;
    }
}

TEST(Paginas, UnaGrabacionLlenaSeRecorreHastaSuFinal) {
    BufferPrueba buffer(kManejador);
    buffer.llena(kCapacidadGrabacion, [](int32_t i) { return muestraEn(i * 5); });
    ASSERT_EQ(fntLeePunteroEscritura(kManejador), kCapacidadGrabacion);
    DatosPagina datos;
    // Last page: (295, 300) holds the samples 295.005 .. 299.995.
    EXPECT_EQ(fntReunePagina(datos, kManejador, 295, 5, 200, 0), 999);
    EXPECT_DOUBLE_EQ(datos.dblTiempos[998], 299.995);
    // A 31 s page near the end.
    EXPECT_EQ(fntReunePagina(datos, kManejador, 280, 31, 200, 3), 19 * 200 + 199);
    // Past the end: nothing gathered, arrays still sized for a full page.
    EXPECT_EQ(fntReunePagina(datos, kManejador, 300, 5, 200, 0), 0);
    EXPECT_EQ(datos.dblTiempos.size(), 1001u);
    EXPECT_EQ(fntReunePagina(datos, kManejador, std::numeric_limits<int16_t>::max(), 31, 200, 3),
              0);
}

TEST(Paginas, BufferVacioOInexistente) {
    DatosPagina datos;
    EXPECT_EQ(fntReunePagina(datos, 17, 0, 5, 200, 0), 0);
    BufferPrueba buffer(kManejador);
    EXPECT_EQ(fntReunePagina(datos, kManejador, 0, 5, 200, 0), 0);
}

TEST(Paginas, InicioDePaginaAlPaginar) {
    constexpr int16_t kMax = std::numeric_limits<int16_t>::max();
    struct Caso {
        int16_t (*operacion)(int16_t);
        int16_t desde;
        int16_t hasta;
    };
    const Caso casos[] = {
        {fntPaginaAtras, 0, 0},
        {fntPaginaAtras, 3, 2},
        {fntPaginaAtrasN, 0, 0},
        {fntPaginaAtrasN, 3, 0},
        {fntPaginaAtrasN, 5, 0},
        {fntPaginaAtrasN, 7, 2},
        {fntPaginaDelante, 0, 1},
        {fntPaginaDelanteN, 0, 5},
        // Forward paging stops at the largest start instead of wrapping to a negative one.
        {fntPaginaDelante, kMax - 1, kMax},
        {fntPaginaDelante, kMax, kMax},
        {fntPaginaDelanteN, kMax - 3, kMax},
        {fntPaginaDelanteN, kMax, kMax},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(c.operacion(c.desde), c.hasta) << c.desde;
    }
}

} // namespace
