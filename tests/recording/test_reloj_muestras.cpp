// The samples' times on the board's steady step: a board taking samples on its own crystal, bytes
// handed over as a serial adapter and a busy computer hand them, read on the host's millisecond
// clock; the stamps must follow the board, not the reading.
#include "recording/reloj_muestras.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

namespace {

struct Caso {
    const char* nombre;
    double pasoPlaca;  // the board's true step, ms
    int rafagaBytes;   // bytes the adapter holds before it hands them over (1: none)
    double rafagaMs;   // or the longest it holds them (0: none)
    double retrasoMs;  // the program reads each handing-over up to this late (at random)
    double segundos;   // length of the stretch
    uint32_t relojInicio = 1000; // the host clock's reading at the board's first sample
    // The computer reads nothing from this second on, for this long (0: never).
    double paradaDesde = 0, paradaMs = 0;
};

// The board's samples and when the program read them.
struct Llegadas {
    std::vector<double> verdad;     // when each sample was taken, ms after the first
    std::vector<uint32_t> lecturas; // the clock's reading when it was taken in
};

Llegadas simula(const Caso& c) {
    std::mt19937 azar(12345);
    std::uniform_real_distribution<double> retraso(0.0, c.retrasoMs);
    Llegadas r;
    const auto n = static_cast<std::size_t>(c.segundos * 1000.0 / c.pasoPlaca);
    double entrega = -1; // when the adapter hands the current burst over
    int enRafaga = 0;
    double ultimaLectura = 0;
    // The board's first sample is 3.3 ms into the clock's millisecond.
    const double origen = 0.3;
    for (std::size_t k = 0; k < n; ++k) {
        const double t = origen + double(k) * c.pasoPlaca;
        r.verdad.push_back(t - origen);
        // The adapter: a burst is handed over when it is full or its time is up, whichever first.
        if (c.rafagaMs > 0) {
            if (enRafaga == 0) {
                entrega = (std::floor(t / c.rafagaMs) + 1) * c.rafagaMs;
            }
            if (++enRafaga == c.rafagaBytes) {
                entrega = std::min(entrega, t);
                enRafaga = 0;
            } else if (k + 1 < n && origen + double(k + 1) * c.pasoPlaca >= entrega) {
                enRafaga = 0;
            }
        } else {
            entrega = t;
        }
        // The program reads what was handed over, a little late, never before the last reading.
        double lectura = entrega + retraso(azar) + 0.2;
        if (c.paradaMs > 0 && lectura >= c.paradaDesde * 1000 &&
            lectura < c.paradaDesde * 1000 + c.paradaMs) {
            lectura = c.paradaDesde * 1000 + c.paradaMs;
        }
        lectura = std::max(lectura, ultimaLectura);
        ultimaLectura = lectura;
        r.lecturas.push_back(c.relojInicio + static_cast<uint32_t>(std::floor(lectura)));
    }
    return r;
}

void PrintTo(const Caso& c, std::ostream* os) {
    *os << c.nombre;
}

// A stamp's distance from when the board took its sample that is still right: a step (which of
// the samples of a burst was taken just before it was handed over is not known until the samples
// slide past the adapter's timer) and the clock's millisecond.
constexpr double kToleranciaMs = 6.0;

class RelojMuestrasCasos : public ::testing::TestWithParam<Caso> {};

// Every stamp within 6 ms of when the board took the sample (from the stretch's first sample, at
// 0); consecutive stamps 1 to 15 ms apart, the usual step 5 ms.
TEST_P(RelojMuestrasCasos, SiguenALaPlaca) {
    const Caso& c = GetParam();
    const Llegadas llegadas = simula(c);
    RelojMuestras reloj;
    std::vector<int32_t> sellos;
    double peor = 0;
    std::size_t peorEn = 0;
    for (std::size_t k = 0; k < llegadas.lecturas.size(); ++k) {
        sellos.push_back(reloj.fntSella(llegadas.lecturas[k]));
        const double error = std::fabs(sellos.back() - llegadas.verdad[k]);
        if (error > peor) {
            peor = error;
            peorEn = k;
        }
    }
    ASSERT_FALSE(sellos.empty());
    EXPECT_EQ(sellos.front(), 0);
    EXPECT_LE(peor, kToleranciaMs) << "at sample " << peorEn << " of " << sellos.size();
    EXPECT_NEAR(sellos.back(), llegadas.verdad.back(), kToleranciaMs);
    std::vector<int32_t> pasos;
    for (std::size_t k = 1; k < sellos.size(); ++k) {
        pasos.push_back(sellos[k] - sellos[k - 1]);
    }
    EXPECT_GE(*std::min_element(pasos.begin(), pasos.end()), 1);
    EXPECT_LE(*std::max_element(pasos.begin(), pasos.end()), 15);
    std::nth_element(pasos.begin(), pasos.begin() + std::ptrdiff_t(pasos.size() / 2), pasos.end());
    EXPECT_EQ(pasos[pasos.size() / 2], 5);
    EXPECT_NEAR(reloj.fntPasoMs(), c.pasoPlaca, 0.002);
}

INSTANTIATE_TEST_SUITE_P(
    Llegadas, RelojMuestrasCasos,
    ::testing::Values(
        Caso{"uno_a_uno", 5.0, 1, 0, 0.5, 60},
        Caso{"rafagas_de_10_cada_50_ms", 5.0, 10, 50, 0.5, 60},
        Caso{"latencia_de_16_ms", 5.0, 64, 16, 0.5, 60},
        Caso{"lecturas_hasta_30_ms_tarde", 5.0, 1, 0, 30, 60},
        Caso{"rafagas_y_lecturas_tarde", 5.0, 10, 50, 20, 60},
        // A board whose crystal runs 200 parts in a million slow, and one as fast, for an hour.
        Caso{"placa_lenta_una_hora", 5.001, 10, 50, 5, 3600},
        Caso{"placa_rapida_una_hora", 4.999, 10, 50, 5, 3600},
        // The clock wraps during the stretch.
        Caso{"reloj_que_da_la_vuelta", 5.0, 10, 50, 5, 60, 0xFFFFFFFFu - 20000},
        // The computer reads nothing for 2.5 s, then everything at once; or nothing for the first
        // 150 ms of the stretch (its first 30 samples come at once).
        Caso{"ordenador_parado", 5.0, 10, 50, 1, 30, 1000, 10, 2500},
        Caso{"ordenador_parado_al_empezar", 5.0, 10, 50, 1, 30, 1000, 0, 150}),
    [](const ::testing::TestParamInfo<Caso>& info) { return std::string(info.param.nombre); });

// A resumed stretch starts at 0 again, and keeps the step learnt: its stamps are right from its
// first sample.
TEST(RelojMuestras, TramoNuevoEmpiezaEnCero) {
    const Caso c{"", 5.001, 10, 50, 2, 120};
    const Llegadas llegadas = simula(c);
    RelojMuestras reloj;
    const std::size_t pausa = llegadas.lecturas.size() / 2;
    for (std::size_t k = 0; k < pausa; ++k) {
        reloj.fntSella(llegadas.lecturas[k]);
    }
    // Ten seconds of pause, during which nothing is taken in.
    const std::size_t reanuda = pausa + 2000;
    reloj.subNuevoTramo();
    double peor = 0;
    for (std::size_t k = reanuda; k < llegadas.lecturas.size(); ++k) {
        const int32_t sello = reloj.fntSella(llegadas.lecturas[k]);
        if (k == reanuda) {
            EXPECT_EQ(sello, 0);
        }
        peor = std::max(peor, std::fabs(sello - (llegadas.verdad[k] - llegadas.verdad[reanuda])));
    }
    EXPECT_LE(peor, kToleranciaMs);
}

// Bytes lost on the way (two seconds of them): the stamps leave the gap where it was and are back
// on the host clock within a few seconds, with ordinary steps elsewhere.
TEST(RelojMuestras, MuestrasPerdidasDejanSuHueco) {
    const Caso c{"", 5.0, 10, 50, 2, 30};
    Llegadas llegadas = simula(c);
    const std::size_t desde = 2000, perdidas = 400;
    llegadas.lecturas.erase(llegadas.lecturas.begin() + desde,
                            llegadas.lecturas.begin() + desde + perdidas);
    llegadas.verdad.erase(llegadas.verdad.begin() + desde,
                          llegadas.verdad.begin() + desde + perdidas);
    RelojMuestras reloj;
    int saltos = 0;
    int32_t anterior = 0;
    for (std::size_t k = 0; k < llegadas.lecturas.size(); ++k) {
        const int32_t sello = reloj.fntSella(llegadas.lecturas[k]);
        if (k > 0) {
            EXPECT_GT(sello, anterior);
            saltos += sello - anterior > 15 ? 1 : 0;
        }
        anterior = sello;
        if (k < desde || k > desde + 3 * 200) {
            EXPECT_NEAR(sello, llegadas.verdad[k], kToleranciaMs) << "sample " << k;
        }
    }
    EXPECT_EQ(saltos, 1);
}

// The first sample alone, and a stretch shorter than a block.
TEST(RelojMuestras, PrimerasMuestras) {
    RelojMuestras reloj;
    EXPECT_EQ(reloj.fntSella(77), 0);
    EXPECT_EQ(reloj.fntSella(77), 5);  // a burst: read at once, still a step apart
    EXPECT_EQ(reloj.fntSella(77), 10);
    reloj.subNuevoTramo();
    EXPECT_EQ(reloj.fntSella(5000), 0);
    EXPECT_EQ(reloj.fntSella(5040), 5); // read late: still the board's step
}

} // namespace
