// The simulated board's statement of its own twitch parameters: the measurement it uses (called
// directly on made-up stretches), the frequency it converts as the host does, and what
// orvanto-board --parametros says, checked against the muscle model run here.
#include "common/mod_global.h"
#include "support/simulated_board.h"
#include "tools/board/board_model.h"
#include "tools/board/twitch_parameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A stretch at 200 samples/s from codes (volts = code / 256 * 5).
std::vector<double> tramo(std::initializer_list<int> codigos) {
    std::vector<double> v;
    for (int c : codigos) {
        v.push_back(c / 256.0 * 5.0);
    }
    return v;
}

} // namespace

TEST(MedidaContraccion, DefinicionesEnTramosConocidos) {
    const struct {
        const char* nombre;
        std::vector<double> fuerza; // the stimulus at sample 4 (after 20 ms)
        bool contraccion;
        int amplitudCodigos;
        double latencia, alPico, semirrelajacion, duracion; // ms
    } casos[] = {
        // Amplitude 10 codes: the 10 % and 50 % levels fall exactly on codes 21 and 25, and a
        // sample exactly on a level counts as reaching it.
        {"niveles exactos", tramo({20, 20, 20, 20, 20, 21, 25, 30, 27, 25, 23, 21, 20, 20}), true,
         10, 5, 10, 10, 30},
        // Below the levels until it is past them; the first of two equal peaks is the peak.
        {"picos iguales", tramo({20, 20, 20, 20, 20, 21, 24, 40, 40, 35, 29, 25, 22, 21, 20}), true,
         20, 10, 5, 15, 30},
        {"sin contraccion", tramo({20, 20, 20, 20, 20, 20, 20, 20, 20, 20}), false, 0, 0, 0, 0, 0},
        // It never comes back below 10 %: no times are invented.
        {"sin vuelta", tramo({20, 20, 20, 20, 20, 30, 40, 38, 36, 34, 33}), false, 20, 0, 0, 0, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const board::ContractionMeasure m = board::measureContraction(c.fuerza, 200, 4);
        EXPECT_DOUBLE_EQ(m.baseline, 20 / 256.0 * 5.0);
        EXPECT_DOUBLE_EQ(m.amplitude, c.amplitudCodigos / 256.0 * 5.0);
        ASSERT_EQ(m.contraction, c.contraccion);
        if (c.contraccion) {
            EXPECT_DOUBLE_EQ(m.onsetMs, c.latencia);
            EXPECT_DOUBLE_EQ(m.timeToPeakMs, c.alPico);
            EXPECT_DOUBLE_EQ(m.halfRelaxationMs, c.semirrelajacion);
            EXPECT_DOUBLE_EQ(m.durationMs, c.duracion);
        }
    }
}

// The board turns a frequency into the divisor the host's table holds for it, ties to even.
TEST(FrecuenciaPlaca, ComoLaConvierteElAnfitrion) {
    const auto tabla = fntCalculaTablaDivisores();
    for (int hz = 1; hz <= 36; ++hz) {
        EXPECT_EQ(board::divisorForFrequency(hz), tabla[hz]) << hz;
    }
    const struct {
        double hz;
        int divisor;
    } casos[] = {{390.625, 2}, {78.125, 12}, {15.625, 62}, {0.625, 1562}, // 2.5, 12.5, 62.5, 1562.5
                 {0, 0},       {-1, 0},      {5000, 0},    {0.01, 0}};
    for (const auto& c : casos) {
        EXPECT_EQ(board::divisorForFrequency(c.hz), c.divisor) << c.hz;
    }
}

// What the program states: a twitch of plausible shape at a mid amplitude, none below the
// threshold, a tetanus above a twitch; refused stimulations the host never sends.
TEST(ParametrosPlaca, SacudidaUmbralYTetano) {
    const auto sacudida = SimulatedBoard::parametros(128);
    ASSERT_TRUE(sacudida);
    EXPECT_EQ(sacudida->divisor, 977);
    EXPECT_EQ(sacudida->estimulos, 1);
    EXPECT_DOUBLE_EQ(sacudida->lineaBase, 20 / 256.0 * 5);
    EXPECT_GT(sacudida->amplitud, 0.3);
    EXPECT_DOUBLE_EQ(sacudida->amplitud, sacudida->pico - sacudida->lineaBase);
    ASSERT_TRUE(sacudida->tiempoAlPico && sacudida->semirrelajacion && sacudida->duracion);
    EXPECT_GE(*sacudida->latencia, 0);
    EXPECT_GT(*sacudida->tiempoAlPico, 5);
    EXPECT_LT(*sacudida->tiempoAlPico, 100);
    EXPECT_GT(*sacudida->semirrelajacion, 30);
    EXPECT_LT(*sacudida->semirrelajacion, 300);
    EXPECT_GT(*sacudida->duracion, *sacudida->tiempoAlPico + *sacudida->semirrelajacion);
    EXPECT_FALSE(sacudida->meseta);
    // The bytes' volts are within half a code of the model's own.
    EXPECT_NEAR(sacudida->pico, sacudida->picoExacto, 0.5 / 256 * 5);

    // The same twitch sampled faster: the same times within one sample of the slower rate.
    const auto rapida = SimulatedBoard::parametros(128, 1, 1000);
    ASSERT_TRUE(rapida && rapida->tiempoAlPico && rapida->semirrelajacion);
    EXPECT_NEAR(*rapida->tiempoAlPico, *sacudida->tiempoAlPico, 5);
    EXPECT_NEAR(*rapida->semirrelajacion, *sacudida->semirrelajacion, 5);

    for (int debajo : {0, 20}) {
        SCOPED_TRACE(debajo);
        const auto nada = SimulatedBoard::parametros(debajo);
        ASSERT_TRUE(nada);
        EXPECT_EQ(nada->amplitud, 0);
        EXPECT_EQ(nada->amplitudExacta, 0);
        EXPECT_EQ(nada->estimulos, 0);
        EXPECT_FALSE(nada->tiempoAlPico);
    }

    const auto maxima = SimulatedBoard::parametros(255);
    const auto tetano = SimulatedBoard::parametros(255, 50);
    ASSERT_TRUE(maxima && tetano);
    EXPECT_EQ(tetano->divisor, board::divisorForFrequency(50));
    EXPECT_GT(tetano->estimulos, 40);
    ASSERT_TRUE(tetano->meseta && tetano->mesetaExacta);
    EXPECT_GT(*tetano->meseta, maxima->pico + 1.0);
    EXPECT_LE(*tetano->meseta, tetano->pico);
    EXPECT_FALSE(maxima->meseta);

    // Divisor 119 (0x77) and amplitude 0x99 are never sent by the host; nor is a frequency with no
    // divisor.
    EXPECT_FALSE(SimulatedBoard::parametros(128, board::kBaseHz / 119));
    EXPECT_FALSE(SimulatedBoard::parametros(0x99));
    EXPECT_FALSE(SimulatedBoard::parametros(128, 5000));
}

// What the program states is what the model does: the model run here without noise, with the
// stimulus after 20 ms at rest, peaks where and as high as stated and is back at half its
// amplitude when stated.
TEST(ParametrosPlaca, CoincidenConElModeloEjecutadoAqui) {
    const int amplitud = 160;
    const auto p = SimulatedBoard::parametros(amplitud);
    ASSERT_TRUE(p && p->latencia && p->tiempoAlPico && p->semirrelajacion);

    board::MuscleModel::Parameters sinRuido;
    sinRuido.noiseCode = 0;
    board::MuscleModel modelo(9, 200, sinRuido);
    std::vector<uint8_t> codigos;
    modelo.setStimulation(0, 977);
    for (int i = 0; i < 4; ++i) {
        codigos.push_back(modelo.step());
    }
    modelo.setStimulation(amplitud, 977);
    for (int i = 0; i < 200; ++i) {
        codigos.push_back(modelo.step());
    }
    const auto pico = std::max_element(codigos.begin(), codigos.end());
    EXPECT_DOUBLE_EQ(p->pico, *pico / 256.0 * 5);
    const double msPico = double(pico - codigos.begin() - 4) * 5;
    EXPECT_DOUBLE_EQ(*p->latencia + *p->tiempoAlPico, msPico);
    const double mitad = (p->lineaBase + p->amplitud / 2) / 5 * 256; // in codes
    const auto vuelta =
        codigos.begin() + (pico - codigos.begin()) + std::ptrdiff_t(*p->semirrelajacion / 5);
    EXPECT_LE(*vuelta, mitad);
    EXPECT_GT(*(vuelta - 1), mitad);
}
