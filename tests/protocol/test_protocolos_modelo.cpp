// The guided protocols' findings on recordings of the simulated board's muscle model (its noise
// on, several seeds), compared with what the board states of its own model: the threshold and the
// maximal amplitude within one step of the ladder, the fusion frequency within one step of the
// frequency ladder, the time to half force within a train or two; and the same findings rebuilt
// from the recording's samples and marks.
#include "grabacion_protocolo.h"

#include "tools/board/protocol_truths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kRate = kMuestrasSegundoGrabacion;
const std::vector<int> kEscalera = {1, 2, 5, 10, 15, 20, 30, 40, 50};

void EsperaIguales(const ResultadoProtocolo& a, const ResultadoProtocolo& b) {
    ASSERT_EQ(a.tipo(), b.tipo());
    ASSERT_EQ(a.pasos().size(), b.pasos().size());
    for (std::size_t i = 0; i < a.pasos().size(); ++i) {
        SCOPED_TRACE(i);
        const PasoMedido& x = a.pasos()[i];
        const PasoMedido& y = b.pasos()[i];
        EXPECT_EQ(x.marca.iNumero, y.marca.iNumero);
        EXPECT_EQ(x.marca.intAmplitud, y.marca.intAmplitud);
        EXPECT_EQ(x.marca.intFrecuencia, y.marca.intFrecuencia);
        EXPECT_EQ(x.lngInicio, y.lngInicio);
        EXPECT_EQ(x.lngFin, y.lngFin);
        EXPECT_DOUBLE_EQ(x.dblValor, y.dblValor);
        EXPECT_DOUBLE_EQ(x.dblFuerza, y.dblFuerza);
        EXPECT_EQ(x.dblMeseta, y.dblMeseta);
        EXPECT_EQ(x.bFusionado, y.bFusionado);
    }
    EXPECT_EQ(a.fntTextosCifras(), b.fntTextosCifras());
}

class ProtocolosModelo : public ::testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override { subLlenaTablaDivisores(); }
};

TEST_P(ProtocolosModelo, ReclutamientoEncuentraUmbralYMaximaDelModelo) {
    GrabacionModelo g(GetParam());
    ResultadoProtocolo r(TipoProtocolo::Reclutamiento);
    subCorreReclutamiento(g, r);

    const double umbral = board::amplitudeVolts(*board::thresholdAmplitude(kRate));
    const double maxima = board::amplitudeVolts(*board::maximalAmplitude(kRate));
    ASSERT_TRUE(r.fntUmbral() && r.fntMaxima() && r.fntSupramaxima());
    EXPECT_LE(std::abs(*r.fntUmbral() - umbral), 0.5 + 0.05) << umbral;
    EXPECT_LE(std::abs(*r.fntMaxima() - maxima), 0.5 + 0.05) << maxima;
    EXPECT_NEAR(*r.fntSupramaxima(), std::min(24.0, *r.fntMaxima() * 1.2), 1e-9);
    ASSERT_TRUE(r.fntPasoSupramaximo());
    EXPECT_GE(fntVoltiosAmplitud(*r.fntPasoSupramaximo()), *r.fntSupramaxima() - 1e-9);
    // It stopped at the plateau: three steps past the maximal.
    EXPECT_NEAR(r.pasos().back().dblValor, *r.fntMaxima() + 3 * 0.5, 0.05);

    const auto rehechos = fntResultadosDeGrabacion(g.senal, g.marcas);
    ASSERT_EQ(rehechos.size(), 1u);
    EsperaIguales(r, *rehechos.front());
}

TEST_P(ProtocolosModelo, SumacionEncuentraLaFusionDelModelo) {
    const int16_t amplitud = fntPasoParaVoltios(20.0);
    GrabacionModelo g(GetParam());
    ResultadoProtocolo r(TipoProtocolo::SumacionTetanos);
    subCorreSumacion(g, r, amplitud, kEscalera);

    const auto fusion = board::fusionFrequency(amplitud, 2000, kRate);
    ASSERT_TRUE(fusion);
    ASSERT_TRUE(r.fntFusion());
    // Places in the ladder: where the found frequency stands, and the first rung at or above the
    // model's (the ladder is coarser than the table).
    std::vector<double> peldanos;
    for (const PasoMedido& p : r.pasos()) {
        peldanos.push_back(p.dblValor);
    }
    const auto encontrada = std::find(peldanos.begin(), peldanos.end(), *r.fntFusion());
    const auto modelo = std::lower_bound(peldanos.begin(), peldanos.end(), *fusion - 0.5);
    EXPECT_LE(std::abs(encontrada - modelo), 1) << *r.fntFusion() << " / " << *fusion;
    // Every rung from the fusion on is fused, and the force grows with the frequency up to it.
    for (auto it = encontrada; it != peldanos.end(); ++it) {
        EXPECT_TRUE(r.pasos()[std::size_t(it - peldanos.begin())].bFusionado) << *it;
    }
    EXPECT_GT(r.pasos().back().dblFuerza, 2 * r.pasos().front().dblFuerza);

    const auto rehechos = fntResultadosDeGrabacion(g.senal, g.marcas);
    ASSERT_EQ(rehechos.size(), 1u);
    EsperaIguales(r, *rehechos.front());
}

TEST_P(ProtocolosModelo, FatigaTerminaPorSuReglaAlTiempoDelModelo) {
    const int16_t amplitud = fntPasoParaVoltios(20.0);
    constexpr double kFatiga = 1200;
    GrabacionModelo g(GetParam(), 0.6, kFatiga);
    ResultadoProtocolo r(TipoProtocolo::Fatiga);
    subCorreFatiga(g, r, amplitud, 40);

    board::FatigueRun corrida;
    corrida.amplitude = amplitud;
    corrida.frequencyHz = fntHerciosTabla(fntEntradaFrecuencia(40));
    corrida.fatigueStimuli = kFatiga;
    const auto verdad = board::fatigueTruth(corrida);
    ASSERT_TRUE(verdad.halfTimeS);
    ASSERT_TRUE(r.fntTiempoMitad() && r.fntIndiceFatiga());
    EXPECT_NEAR(*r.fntTiempoMitad(), *verdad.halfTimeS, 2 * 2.0 + 1e-9);
    // It ended by its rule: the last train is the first under half.
    EXPECT_DOUBLE_EQ(r.pasos().back().dblValor, *r.fntTiempoMitad());
    EXPECT_LT(*r.fntIndiceFatiga(), 0.5);
    EXPECT_GT(*r.fntIndiceFatiga(), 0.3);

    const auto rehechos = fntResultadosDeGrabacion(g.senal, g.marcas);
    ASSERT_EQ(rehechos.size(), 1u);
    EsperaIguales(r, *rehechos.front());
}

INSTANTIATE_TEST_SUITE_P(Semillas, ProtocolosModelo, ::testing::Values(1u, 2u, 3u, 17u));

} // namespace
