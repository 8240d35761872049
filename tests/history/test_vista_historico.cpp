// The view of a history window without a window: how zoom, pan and the page fields move the
// stretch on the screen inside the recording, the force range "Ajustar Escala" gives, and the
// samples gathered for a stretch of any length and for the overview.
#include "history/serie_historico.h"
#include "history/vista_historico.h"

#include "grabaciones_prueba.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Fixes the recording's length before the view is placed, opens the whole-second page 0 to 5 s,
// and then replaces it with the stretch under test, so a case can start from fractional times.
VistaHistorico vista(double duracion, double inicio, double span) {
    VistaHistorico v;
    v.subFijaDuracion(duracion);
    v.subFijaPagina(0, 5);
    // A start and span that need not be whole seconds: a band over exactly that stretch.
    v.subMuestraTramo(inicio, inicio + span);
    return v;
}

// Zooming keeps the anchor's fraction of the span. For example, anchor 103 in 100..110 is at 0.3;
// at factor 0.5 the span becomes 5 and the start becomes 103 − 0.3·5 = 101.5. At the end, anchor
// 299 in 290..300 with factor 4 gives span 40 and start 263, which would end at 303, so the
// stretch is pushed back to 260..300.
TEST(VistaHistorico, ZoomAlrededorDelAnclaDentroDeLaGrabacion) {
    struct Caso {
        const char* que;
        double duracion, inicio, span, factor, ancla;
        double inicioEsperado, spanEsperado;
    };
    const Caso casos[] = {
        {"closer, anchor keeps its place", 300, 100, 10, 0.5, 103, 101.5, 5},
        {"farther, anchor keeps its place", 300, 100, 10, 2, 105, 95, 20},
        {"closer at the start", 300, 0, 5, 0.5, 0, 0, 2.5},
        {"farther at the start stops at 0", 300, 0, 10, 4, 1, 0, 40},
        {"farther at the end stops at the end", 300, 290, 10, 4, 299, 260, 40},
        {"no farther than the whole recording", 300, 100, 200, 4, 150, 0, 300},
        {"no closer than a tenth of a second", 300, 10, 0.2, 0.1, 10.1, 10.05, 0.1},
        {"a page longer than a short recording stays", 2, 0, 5, 2, 1, 0, 5},
        {"an empty recording", 0, 0, 5, 0.5, 2.5, 0, 2.5},
    };
    // A span of 0.2 zoomed by 0.1 would be 0.02. It is raised to the 0.1 s minimum about anchor
    // 10.1, which gives a start of 10.05.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        VistaHistorico v = vista(c.duracion, c.inicio, c.span);
        v.subZoom(c.factor, c.ancla);
        EXPECT_NEAR(v.fntInicio(), c.inicioEsperado, 1e-9);
        EXPECT_NEAR(v.fntSpan(), c.spanEsperado, 1e-9);
    }
}

// Panning clamps the start to 0 and to duration − span. When the span is longer than the
// recording, or the recording is empty, the start stays at 0. A 0.1 s span pushed by 1e6 stops at
// 299.9.
TEST(VistaHistorico, DesplazarSeDetieneEnAmbosExtremos) {
    struct Caso {
        double duracion, inicio, span, paso, inicioEsperado;
    };
    const Caso casos[] = {
        {300, 0, 5, -1, 0},       {300, 0.5, 5, -1, 0},     {300, 100, 5, 1, 101},
        {300, 290, 5, 10, 295},   {300, 295, 5, 0.001, 295}, {2, 0, 5, 1, 0},
        {0, 0, 5, 1, 0},          {300, 100, 0.1, 1e6, 299.9},
    };
    for (const Caso& c : casos) {
        VistaHistorico v = vista(c.duracion, c.inicio, c.span);
        v.subDesplaza(c.paso);
        EXPECT_NEAR(v.fntInicio(), c.inicioEsperado, 1e-9) << c.inicio << " + " << c.paso;
        // The span never changes under a pan. The only exception is that the helper's stretch is
        // raised to the minimum span.
        EXPECT_NEAR(v.fntSpan(), std::max(c.span, VistaHistorico::kSpanMinimo), 1e-9);
    }
    VistaHistorico v = vista(300, 100, 10);
    // Centring on 2 s with a 10 s span would start at −3, so it clamps to 0. Centring on 299 s
    // would end at 304, so it clamps to end at 300.
    v.subCentra(2);
    EXPECT_DOUBLE_EQ(v.fntInicio(), 0);
    v.subCentra(299);
    EXPECT_DOUBLE_EQ(v.fntFin(), 300);
    // A NaN start leaves the view where it was.
    v.subFijaInicio(std::numeric_limits<double>::quiet_NaN());
    EXPECT_DOUBLE_EQ(v.fntFin(), 300);
}

// A page may start past the recording's end, unlike a zoom or pan stretch.
TEST(VistaHistorico, LasPaginasDeSegundosEnterosSeFijanComoSePiden) {
    VistaHistorico v;
    v.subFijaDuracion(10);
    // Paging may go past the end of the recording.
    v.subFijaPagina(32767, 5);
    EXPECT_DOUBLE_EQ(v.fntInicio(), 32767);
    EXPECT_TRUE(v.fntEsPagina());
    struct Caso {
        double inicio, span;
        bool pagina;
    };
    // Whole-second starts with whole-second spans from 1 to 31 s count as pages. A fractional
    // start or span, or a 32 s span, does not.
    const Caso casos[] = {{0, 5, true},    {7, 31, true},    {0, 1, true},   {0.5, 5, false},
                          {3, 4.5, false}, {0, 0.1, false}, {0, 32, false}};
    for (const Caso& c : casos) {
        VistaHistorico w;
        w.subFijaDuracion(100);
        w.subMuestraTramo(c.inicio, c.inicio + c.span);
        EXPECT_EQ(w.fntEsPagina(), c.pagina) << c.inicio << " " << c.span;
    }
}

TEST(VistaHistorico, RangoAjustadoConHolguraYTramoPlano) {
    struct Caso {
        double menor, mayor, plano, minimo, maximo;
    };
    const Caso casos[] = {
        {1, 2, 0.25, 0.9, 2.1},          {2, 1, 0.25, 0.9, 2.1},
        {2.5, 2.5, 0.25, 2.375, 2.625},  {-3, 7, 1, -4, 8},
        {50, 50, 10, 45, 55},
    };
    for (const Caso& c : casos) {
        const auto [minimo, maximo] = VistaHistorico::fntRangoAjustado(c.menor, c.mayor, c.plano);
        EXPECT_NEAR(minimo, c.minimo, 1e-12) << c.menor << " " << c.mayor;
        EXPECT_NEAR(maximo, c.maximo, 1e-12) << c.menor << " " << c.mayor;
    }
}

// Each step is the span's tenth rounded up to 1, 2 or 5 times a power of ten. So 0.3 gives 0.03,
// which rounds to 0.05; 12 gives 1.2, which rounds to 2; and 7 gives 0.7, which rounds to 1.
TEST(VistaHistorico, PasoDeTiempoRedondoConDiezMarcasComoMucho) {
    const std::pair<double, double> casos[] = {{0.1, 0.01}, {0.3, 0.05}, {1, 0.1},
                                               {7, 1},      {12, 2},     {300, 50}};
    for (const auto& [span, paso] : casos) {
        EXPECT_NEAR(VistaHistorico::fntPasoTiempo(span), paso, paso * 1e-9) << span;
    }
}

// --- The samples gathered ---

class SerieHistoricoPrueba : public ::testing::Test {
protected:
    static constexpr int16_t kNumero = 7;
    void llena(int32_t n, const std::function<prueba::Muestra(int32_t)>& generador) {
        buffer.reset(); // free the old buffer before the handle is reserved again
        buffer = std::make_unique<prueba::BufferPrueba>(kNumero);
        buffer->llena(n, generador);
        // The series is built only after the buffer is filled under the same handle, so it sees
        // the new samples.
        serie = SerieHistorico(kNumero, std::nullopt);
    }
    std::unique_ptr<prueba::BufferPrueba> buffer;
    SerieHistorico serie;
};

// A flat 1 V with one sample of 4 V at sample 31 234 and one of 0.25 V at 40 000.
prueba::Muestra muestraConPicos(int32_t i) {
    const double f = i == 31234 ? 4.0 : i == 40000 ? 0.25 : 1.0;
    return {i * 5, f, 10.0, 6.0};
}

// Samples are 5 ms apart, so 1.0 s and 1.1 s are samples 200 and 220. The 21 samples are fewer
// than the 600 points asked for, so none is dropped.
TEST_F(SerieHistoricoPrueba, UnTramoCortoDaCadaMuestraEntreSusExtremos) {
    llena(2000, muestraConPicos);
    DatosPagina datos;
    // 1.000 s to 1.100 s, both ends included: samples 200 to 220.
    ASSERT_EQ(serie.fntReune(datos, 1.0, 1.1, 600, 3), 21);
    for (int32_t k = 0; k < 21; ++k) {
        EXPECT_EQ(datos.fntPosicion(k), 200 + k);
        EXPECT_NEAR(datos.dblTiempos[static_cast<std::size_t>(k)], (200 + k) * 0.005, 1e-12);
        EXPECT_DOUBLE_EQ(datos.dblAmplitudes[static_cast<std::size_t>(k)], 6.0);
        EXPECT_DOUBLE_EQ(datos.dblFrecuencias[static_cast<std::size_t>(k)], 10.0);
    }
}

// 60 000 samples at 5 ms end at 59 999 · 0.005 = 299.995 s. Even with 2 points, each single-sample
// spike must survive the thinning.
TEST_F(SerieHistoricoPrueba, UnTramoLargoDaElMenorYElMayorDeCadaColumna) {
    llena(60000, muestraConPicos);
    ASSERT_NEAR(serie.fntDuracion(), 299.995, 1e-9);
    for (const int32_t puntos : {600, 101, 2}) {
        SCOPED_TRACE(puntos);
        DatosPagina datos;
        const int32_t n = serie.fntReune(datos, 0, serie.fntDuracion(), puntos, 0);
        ASSERT_LE(n, puntos);
        ASSERT_GT(n, 0);
        bool pico = false, valle = false;
        for (int32_t k = 0; k < n; ++k) {
            const auto i = static_cast<std::size_t>(k);
            const int32_t pos = *datos.fntPosicion(k);
            // Every point is a sample of the recording, in the order of time.
            EXPECT_DOUBLE_EQ(datos.dblTiempos[i], serie.fntTiempo(pos));
            EXPECT_DOUBLE_EQ(datos.dblFuerzas[i], serie.fntFuerza(pos));
            if (k > 0) {
                EXPECT_GE(datos.dblTiempos[i], datos.dblTiempos[i - 1]);
            }
            pico = pico || pos == 31234;
            valle = valle || pos == 40000;
        }
        EXPECT_TRUE(pico);
        EXPECT_TRUE(valle);
    }
}

TEST_F(SerieHistoricoPrueba, ExtremosYMuestraMasCercana) {
    llena(60000, muestraConPicos);
    // Only the whole recording holds both spikes. The 10..20 s stretch is flat, and a stretch past
    // the end has no extremes.
    EXPECT_EQ(serie.fntExtremos(0, 300), std::make_optional(std::make_pair(0.25, 4.0)));
    EXPECT_EQ(serie.fntExtremos(10, 20), std::make_optional(std::make_pair(1.0, 1.0)));
    EXPECT_EQ(serie.fntExtremos(400, 500), std::nullopt);
    const std::pair<double, int32_t> casos[] = {
        {-5, 0}, {0, 0}, {0.0024, 0}, {0.0026, 1}, {150.001, 30000}, {299.995, 59999}, {1e9, 59999}};
    for (const auto& [t, k] : casos) {
        EXPECT_EQ(serie.fntMasCercana(t), k) << t;
    }
}

TEST_F(SerieHistoricoPrueba, ColumnasDelResumenConCadaMuestra) {
    llena(60000, muestraConPicos);
    // Each column holds the smallest force in its first member and the largest in its second.
    const auto columnas = serie.fntColumnas(600);
    ASSERT_EQ(columnas.size(), 600u);
    // Sample 31 234 is at 156.17 s: column 312 of 600 over 299.995 s.
    const auto columna = [](double t) { return static_cast<std::size_t>(t / 299.995 * 600); };
    EXPECT_FLOAT_EQ(columnas[columna(156.17)].second, 4.0F);
    EXPECT_FLOAT_EQ(columnas[columna(200.0)].first, 0.25F);
    EXPECT_FLOAT_EQ(columnas[10].first, 1.0F);
    EXPECT_FLOAT_EQ(columnas[10].second, 1.0F);
}

TEST_F(SerieHistoricoPrueba, GrabacionVaciaOUnaMuestra) {
    for (const int32_t n : {0, 1}) {
        SCOPED_TRACE(n);
        llena(n, muestraConPicos);
        // One sample still has a duration of 0, yet it is gathered, found and put in the columns.
        // An empty recording leaves NaN columns.
        EXPECT_DOUBLE_EQ(serie.fntDuracion(), 0);
        DatosPagina datos;
        EXPECT_EQ(serie.fntReune(datos, 0, 5, 600, 3), n);
        EXPECT_EQ(serie.fntMasCercana(2).has_value(), n == 1);
        const auto columnas = serie.fntColumnas(50);
        ASSERT_EQ(columnas.size(), 50u);
        EXPECT_EQ(std::isnan(columnas[0].first), n == 0);
        EXPECT_TRUE(serie.fntColumnas(0).empty());
    }
}

// Times restart at i % 400, so the duration is the largest time, 399 · 0.005 = 1.995 s, not the
// sum of both stretches.
TEST_F(SerieHistoricoPrueba, UnaGrabacionReanudadaEmpiezaSusTiemposOtraVez) {
    // Two stretches of 2 s, the second's times starting again at 0 and its force at 3 V.
    llena(800, [](int32_t i) {
        return prueba::Muestra{(i % 400) * 5, i < 400 ? 1.0 : 3.0, 0, 0};
    });
    EXPECT_NEAR(serie.fntDuracion(), 1.995, 1e-12);
    DatosPagina datos;
    EXPECT_EQ(serie.fntReune(datos, 1.0, 1.1, 600, 0), 42); // 21 from each stretch
    // The 1.0 to 1.1 s stretch covers samples of both stretches, so its extremes mix 1 V and 3 V.
    EXPECT_EQ(serie.fntExtremos(1.0, 1.1), std::make_optional(std::make_pair(1.0, 3.0)));
    EXPECT_LE(serie.fntReune(datos, 0, 2, 100, 0), 100);
}

} // namespace
