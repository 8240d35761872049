// What the simulated board states its model should give the guided protocols (orvanto-board
// --parametros): the threshold and maximal amplitudes, the fusion frequency and, with a tiring
// muscle, the time to half force; each checked against the muscle model run here.
#include "support/simulated_board.h"
#include "tools/board/board_model.h"
#include "tools/board/protocol_truths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kCodigo = 5.0 / 256.0; // volts of one force byte
constexpr double kRate = 200;

// The model without noise: 20 ms at rest, stimulation for trenMs, then rest; the force bytes in
// volts.
std::vector<double> corre(int amplitud, double hz, double trenMs, double fatiga = 0) {
    board::MuscleModel::Parameters p;
    p.noiseCode = 0;
    p.fatigueStimuli = fatiga;
    board::MuscleModel m(7, kRate, p);
    std::vector<double> v;
    const int divisor = board::divisorForFrequency(hz);
    const auto pasa = [&](int muestras, int a) {
        m.setStimulation(a, divisor);
        for (int i = 0; i < muestras; ++i) {
            v.push_back(m.step() * kCodigo);
        }
    };
    pasa(4, 0);
    pasa(int(std::lround(trenMs / 1000 * kRate)), amplitud);
    pasa(int(kRate) * 2, 0);
    return v;
}

double sacudida(int amplitud) {
    const auto v = corre(amplitud, 1, 1000);
    return *std::max_element(v.begin(), v.end()) - v.front();
}

// Swing of the train's last half as a share of its mean above the rest level.
double rizado(int amplitud, double hz, double trenMs) {
    const auto v = corre(amplitud, hz, trenMs);
    const auto n = std::lround(trenMs / 1000 * kRate);
    const auto desde = v.begin() + 4 + n / 2;
    const auto hasta = v.begin() + 4 + n;
    double media = 0;
    for (auto it = desde; it != hasta; ++it) {
        media += *it;
    }
    media /= double(hasta - desde);
    const auto [bajo, alto] = std::minmax_element(desde, hasta);
    return (*alto - *bajo) / (media - v.front());
}

} // namespace

// The threshold is the lowest amplitude whose twitch reaches 3 codes, the maximal the first within
// 5 % of the largest (at 255); both the same whatever stimulation is asked about, and their volts
// those the program shows for the byte.
TEST(ParametrosProtocolos, UmbralYMaximaSonLosDelModelo) {
    const auto p = SimulatedBoard::parametros(128);
    const auto otra = SimulatedBoard::parametros(255, 20, 200, 2000);
    ASSERT_TRUE(p && otra);
    ASSERT_TRUE(p->umbralCodigo && p->umbralVoltios && p->maximaCodigo && p->maximaVoltios);
    EXPECT_EQ(otra->umbralCodigo, p->umbralCodigo);
    EXPECT_EQ(otra->maximaCodigo, p->maximaCodigo);

    const int umbral = *p->umbralCodigo;
    EXPECT_GE(sacudida(umbral), 3 * kCodigo - 1e-12);
    EXPECT_LT(sacudida(umbral - 1), 3 * kCodigo);
    EXPECT_NEAR(*p->umbralVoltios, umbral * 24 / 255.0, 0.05 + 1e-9);

    const int maxima = *p->maximaCodigo;
    const double mayor = sacudida(255);
    EXPECT_GE(sacudida(maxima), 0.95 * mayor);
    EXPECT_LT(sacudida(maxima - 1), 0.95 * mayor);
    EXPECT_GT(maxima, umbral);
    EXPECT_NEAR(*p->maximaVoltios, maxima * 24 / 255.0, 0.05 + 1e-9);
}

// At the stated frequency a train fuses (ripple under 5 %) and at the table's frequency below it
// does not.
TEST(ParametrosProtocolos, FusionEsLaPrimeraFrecuenciaDeLaTablaQueFunde) {
    const struct {
        int amplitud;
        double trenMs;
    } casos[] = {{255, 2000}, {128, 1000}, {60, 2000}};
    const auto& tabla = board::hostFrequencies();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.amplitud);
        const auto p = SimulatedBoard::parametros(c.amplitud, 1, 200, c.trenMs);
        ASSERT_TRUE(p && p->fusionHz);
        const auto en = std::find(tabla.begin(), tabla.end(), *p->fusionHz);
        ASSERT_NE(en, tabla.end());
        ASSERT_NE(en, tabla.begin());
        EXPECT_LT(rizado(c.amplitud, *en, c.trenMs), 0.05);
        EXPECT_GE(rizado(c.amplitud, *(en - 1), c.trenMs), 0.05);

        // The ripple stated for a train is the one measured here.
        const auto tren = SimulatedBoard::parametros(c.amplitud, *en, 200, c.trenMs);
        ASSERT_TRUE(tren && tren->rizado);
        EXPECT_NEAR(*tren->rizado, rizado(c.amplitud, *en, c.trenMs), 1e-9);
    }
    // Below the threshold nothing contracts, so nothing fuses.
    const auto nada = SimulatedBoard::parametros(20, 50);
    ASSERT_TRUE(nada);
    EXPECT_FALSE(nada->fusionHz);
    EXPECT_FALSE(nada->rizado);
}

// Without --fatiga the muscle does not tire (no time to half force, the same figures as ever);
// with it, 1 s trains at 40 Hz every 2 s fall under half the first train's force within 3 minutes,
// at the time stated, and the muscle recovers at rest.
TEST(ParametrosProtocolos, FatigaSoloConLaOpcionYAlTiempoIndicado) {
    const auto fresco = SimulatedBoard::parametros(255, 40, 200, 1000);
    const auto cansado = SimulatedBoard::parametros(255, 40, 200, 1000, 1200, 2000);
    ASSERT_TRUE(fresco && cansado);
    EXPECT_FALSE(fresco->fatigaMitadS);
    ASSERT_TRUE(cansado->fatigaMitadS);
    EXPECT_GT(*cansado->fatigaMitadS, 10);
    EXPECT_LT(*cansado->fatigaMitadS, 180);

    // Trains run here on a tiring model: the force of each is its peak above the rest level.
    board::MuscleModel::Parameters p;
    p.noiseCode = 0;
    p.fatigueStimuli = 1200;
    board::MuscleModel m(3, kRate, p);
    const int divisor = board::divisorForFrequency(40);
    std::vector<double> fuerzas;
    const double reposo = [&] {
        m.setStimulation(0, divisor);
        double suma = 0;
        for (int i = 0; i < 4; ++i) {
            suma += m.step() * kCodigo;
        }
        return suma / 4;
    }();
    for (int tren = 0; tren < 90; ++tren) { // 3 minutes
        double pico = 0;
        for (int k = 0; k < 400; ++k) {
            m.setStimulation(k < 200 ? 255 : 0, divisor);
            pico = std::max(pico, m.step() * kCodigo - reposo);
        }
        fuerzas.push_back(pico);
    }
    const auto mitad = std::find_if(fuerzas.begin(), fuerzas.end(),
                                    [&](double f) { return f < 0.5 * fuerzas.front(); });
    ASSERT_NE(mitad, fuerzas.end());
    EXPECT_DOUBLE_EQ(double(mitad - fuerzas.begin()) * 2.0, *cansado->fatigaMitadS);
    EXPECT_TRUE(std::is_sorted(fuerzas.rbegin(), fuerzas.rend())); // it only ever weakens

    // Rest: five recovery time constants give back nearly all of the strength.
    const double antes = m.strength();
    m.setStimulation(0, divisor);
    for (int i = 0; i < int(5 * p.recoveryTau * kRate); ++i) {
        m.step();
    }
    EXPECT_LT(antes, 0.5);
    EXPECT_GT(m.strength(), 0.99);
}
