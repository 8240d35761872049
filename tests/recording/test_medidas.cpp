// Twitch measurement against what the simulated board's muscle model states of itself: twitches of
// several strengths and a tetanus, measured between two points and by "Medir Todas"; stretches
// and recordings with nothing to measure; calibrated recordings.
#include "recording/medidas.h"

#include "history/medidas_prueba.h"

#include "tools/board/twitch_parameters.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace prueba;

constexpr double kTiempoMs = 5;       // times within one sample
constexpr double kUnCodigo = kCodigo; // forces within one code

// The stimulation the board states its parameters for.
board::StatedParameters declarados(int amplitud, int divisor = 977, double trenMs = 1000) {
    board::Stimulation s;
    s.amplitude = amplitud;
    s.divisor = divisor;
    s.trainMs = trenMs;
    return board::stateParameters(s);
}

// The smallest amplitude code whose twitch the board states at 3 codes or more.
int amplitudMinima() {
    for (int a = 1; a < 256; ++a) {
        if (declarados(a).bytes.amplitude >= 3 * kCodigo) {
            return a;
        }
    }
    return 0;
}

// The plateau above the baseline, as the board states it.
double mesetaSobreBase(const board::StatedParameters& p) {
    return *p.plateauBytes - p.bytes.baseline;
}

// A measurement in volts against the board's own measurement of its bytes.
void comparaConDeclarados(const MedidaContraccion& m, const board::ContractionMeasure& b) {
    EXPECT_NEAR(m.dblBase, b.baseline, kUnCodigo);
    EXPECT_NEAR(m.dblPico, b.peak, kUnCodigo);
    EXPECT_NEAR(m.dblFuerza, b.amplitude, kUnCodigo);
    EXPECT_NEAR(m.dblTiempoPicoMs, b.timeToPeakMs, kTiempoMs);
    EXPECT_NEAR(m.dblSemirrelajacionMs, b.halfRelaxationMs, kTiempoMs);
    EXPECT_NEAR(m.dblDuracionMs, b.durationMs, kTiempoMs);
}

TEST(MedidaTramo, TwitchesBetweenThePointsAreWhatTheBoardStates) {
    const int minima = amplitudMinima();
    ASSERT_GT(minima, 0);
    // From the smallest twitch measured (3 codes) to every fibre recruited (about 70 codes).
    for (int amplitud : {minima, minima + 5, 80, 120, 200, 255}) {
        SCOPED_TRACE("amplitude code " + std::to_string(amplitud));
        const board::StatedParameters p = declarados(amplitud);
        ASSERT_TRUE(p.bytes.contraction);
        ASSERT_EQ(p.stimuli, 1);
        BufferPrueba buffer(1);
        grabaModelo(buffer, tramosDeParametros(amplitud, 977, 1000));
        const int32_t ultima = fntLeePunteroEscritura(1) - 1;

        const ResultadoMedida r = fntMideContraccion(1, 0, ultima);
        ASSERT_TRUE(r.medida.has_value()) << fntTextoMotivo(r.motivo).toStdString();
        const MedidaContraccion& m = *r.medida;
        comparaConDeclarados(m, p.bytes);
        EXPECT_FALSE(m.dblMeseta.has_value());
        // The onset is given in the recording: the stimulus came at 20 ms.
        EXPECT_NEAR(m.dblTiempo * 1000 - 20, p.bytes.onsetMs, kTiempoMs);
        EXPECT_DOUBLE_EQ(m.dblTiempo, m.lngPosicion * 0.005);
        EXPECT_NEAR(m.dblFrecuencia, 1.0, 0.001);
        EXPECT_DOUBLE_EQ(m.dblAmplitudEstimulo, amplitud * 24.0 / 255.0);

        // The points in the other order, and beyond the recording, measure the same stretch.
        const ResultadoMedida inverso = fntMideContraccion(1, ultima + 500, -3);
        ASSERT_TRUE(inverso.medida.has_value());
        EXPECT_EQ(inverso.medida->lngPosicion, m.lngPosicion);
        EXPECT_EQ(inverso.medida->dblTiempoPicoMs, m.dblTiempoPicoMs);
        EXPECT_EQ(inverso.medida->dblFuerza, m.dblFuerza);
    }
    // One code less and the twitch is below what is taken for a contraction.
    BufferPrueba buffer(2);
    ASSERT_LT(declarados(minima - 1).bytes.amplitude, 3 * kCodigo);
    grabaModelo(buffer, tramosDeParametros(minima - 1, 977, 1000));
    const ResultadoMedida r = fntMideContraccion(2, 0, fntLeePunteroEscritura(2) - 1);
    EXPECT_FALSE(r.medida.has_value());
    EXPECT_EQ(r.motivo, MotivoSinMedida::SinContraccion);
}

TEST(MedidaTramo, ATetanusBetweenThePointsHasItsPlateau) {
    for (double hz : {20.0, 50.0, 100.0}) {
        SCOPED_TRACE(std::to_string(hz) + " Hz");
        const int divisor = board::divisorForFrequency(hz);
        const board::StatedParameters p = declarados(200, divisor, 1000);
        ASSERT_GT(p.stimuli, 1);
        ASSERT_TRUE(p.plateauBytes.has_value());
        BufferPrueba buffer(1);
        grabaModelo(buffer, tramosDeParametros(200, divisor, 1000));

        const ResultadoMedida r = fntMideContraccion(1, 0, fntLeePunteroEscritura(1) - 1);
        ASSERT_TRUE(r.medida.has_value()) << fntTextoMotivo(r.motivo).toStdString();
        comparaConDeclarados(*r.medida, p.bytes);
        ASSERT_TRUE(r.medida->dblMeseta.has_value());
        EXPECT_NEAR(*r.medida->dblMeseta, mesetaSobreBase(p), kUnCodigo);
        // Both above the base: the plateau never exceeds the force at the top.
        EXPECT_LE(*r.medida->dblMeseta, r.medida->dblFuerza + 1e-9);
        // The relaxation is the fall after the second of stimulation (from its last stimulated
        // sample, or where the force held at the top after it begins to fall), not the plateau
        // before it.
        EXPECT_GE(p.bytes.relaxationStartMs, 1000.0 - kTiempoMs);
        EXPECT_LT(p.bytes.relaxationStartMs, 1000.0 + 150.0);
        EXPECT_LT(r.medida->dblSemirrelajacionMs, 400.0);
    }
}

// Two stimuli 100 ms apart sum into one contraction with a plateau; the same two stimuli in a
// train of one stimulus each do not.
TEST(MedidaTramo, APlateauOnlyWhenMoreThanOneStimulusTookPart) {
    const int divisor = board::divisorForFrequency(10);
    struct Caso {
        double trenMs;
        bool meseta;
    };
    for (const Caso c : {Caso{50, false}, Caso{100, false}, Caso{150, true}, Caso{500, true}}) {
        SCOPED_TRACE("train of " + std::to_string(c.trenMs) + " ms");
        BufferPrueba buffer(1);
        const Modelo modelo = grabaModelo(buffer, tramosDeParametros(150, divisor, c.trenMs));
        ASSERT_EQ(modelo.estimulos[1] > 1, c.meseta);
        const ResultadoMedida r = fntMideContraccion(1, 0, modelo.muestras - 1);
        ASSERT_TRUE(r.medida.has_value());
        EXPECT_EQ(r.medida->dblMeseta.has_value(), c.meseta);
        const board::StatedParameters p = declarados(150, divisor, c.trenMs);
        comparaConDeclarados(*r.medida, p.bytes);
        if (c.meseta) {
            EXPECT_NEAR(*r.medida->dblMeseta, mesetaSobreBase(p), kUnCodigo);
        }
    }
}

TEST(MedidaTramo, StretchesWithNothingToMeasureSayWhy) {
    BufferPrueba buffer(1);
    // 0..399: flat; 400..: a twitch stimulated at 2.02 s, back at rest long before 3.5 s.
    buffer.llena(400, [](int32_t i) { return Muestra{i * 5, 20 * kCodigo, 0, 0}; });
    grabaModelo(buffer, {{20, 0}, {1000, 120}, {1500, 0}});
    const board::StatedParameters p = declarados(120);
    const int32_t estimulo = 404;
    const auto pico = int32_t(estimulo + (p.bytes.onsetMs + p.bytes.timeToPeakMs) / 5);
    struct Caso {
        const char* nombre;
        int32_t desde, hasta;
        MotivoSinMedida motivo;
    };
    const Caso casos[] = {
        {"flat", 10, 390, MotivoSinMedida::SinContraccion},
        {"one sample", 50, 50, MotivoSinMedida::PocasMuestras},
        {"within 20 ms", 100, 104, MotivoSinMedida::PocasMuestras},
        {"cut at the peak", 300, pico, MotivoSinMedida::NoTermina},
        {"cut on the way down", 300, pico + 12, MotivoSinMedida::NoTermina},
        {"begins at the onset", estimulo + 1, 700, MotivoSinMedida::SinReposoPrevio},
        // From just after the peak the stretch only falls: nothing rises 3 codes above its first
        // 20 ms.
        {"begins on the way down", pico + 2, 700, MotivoSinMedida::SinContraccion},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const ResultadoMedida r = fntMideContraccion(1, c.desde, c.hasta);
        EXPECT_FALSE(r.medida.has_value());
        EXPECT_EQ(r.motivo, c.motivo);
    }
    // The same twitch, with room around it, measures.
    EXPECT_TRUE(fntMideContraccion(1, 300, 800).medida.has_value());

    // A recording that ends during a twitch.
    BufferPrueba cortada(2);
    grabaModelo(cortada, {{500, 0}, {60, 200}});
    const ResultadoMedida r = fntMideContraccion(2, 0, fntLeePunteroEscritura(2) - 1);
    EXPECT_EQ(r.motivo, MotivoSinMedida::NoTermina);
    // No samples at all.
    BufferPrueba vacia(3);
    EXPECT_EQ(fntMideContraccion(3, 0, 100).motivo, MotivoSinMedida::PocasMuestras);
}

// Noise of one code either way never reaches the 3 codes of a contraction, wherever the points
// are.
TEST(MedidaTramo, NoiseOfOneCodeIsNoContraction) {
    BufferPrueba buffer(1);
    std::mt19937 azar(7);
    buffer.llena(2000, [&](int32_t i) {
        return Muestra{i * 5, (20 + int(azar() % 3) - 1) * kCodigo, 1, 12};
    });
    const SenalGrabacion senal = fntLeeSenal(1);
    for (int32_t desde = 0; desde < 1900; desde += 37) {
        for (int32_t largo : {6, 20, 100}) {
            const ResultadoMedida r = fntMideContraccion(senal, desde, desde + largo);
            ASSERT_FALSE(r.medida.has_value()) << desde << " + " << largo;
            EXPECT_EQ(r.motivo, MotivoSinMedida::SinContraccion);
        }
    }
}

// Every contraction of a practical: a 1 Hz train at three strengths, each twitch its own row, then
// a tetanus, one row with its plateau.
TEST(MedirTodas, EachTwitchOfASlowTrainAndOneRowForATetanus) {
    const int minima = amplitudMinima();
    const int divisorTetanos = board::divisorForFrequency(50);
    BufferPrueba buffer(1);
    const Modelo modelo = grabaModelo(buffer, {
                                                  {500, 0},
                                                  {4000, minima},
                                                  {4000, 100},
                                                  {4000, 255},
                                                  {1000, 0},
                                                  {1000, 200, divisorTetanos},
                                                  {2000, 0, divisorTetanos},
                                              });
    ASSERT_GE(modelo.estimulos[1], 3);
    const MedidasGrabacion todas = fntMideTodas(1);
    const std::size_t sacudidas =
        std::size_t(modelo.estimulos[1] + modelo.estimulos[2] + modelo.estimulos[3]);
    ASSERT_EQ(todas.medidas.size(), sacudidas + 1);
    EXPECT_EQ(todas.iSinMedir, 0);
    EXPECT_FALSE(todas.motivo.has_value());

    std::size_t fila = 0;
    for (int tramo = 1; tramo <= 3; ++tramo) {
        const int amplitud = tramo == 1 ? minima : tramo == 2 ? 100 : 255;
        SCOPED_TRACE("amplitude code " + std::to_string(amplitud));
        const board::StatedParameters p = declarados(amplitud);
        for (int k = 0; k < modelo.estimulos[std::size_t(tramo)]; ++k, ++fila) {
            SCOPED_TRACE("twitch " + std::to_string(k));
            const MedidaContraccion& m = todas.medidas[fila];
            comparaConDeclarados(m, p.bytes);
            EXPECT_FALSE(m.dblMeseta.has_value());
            // Within the second of its stimulus, at the stimulation of its stretch.
            const double inicioTramo = 0.5 + 4.0 * (tramo - 1);
            EXPECT_GE(m.dblTiempo, inicioTramo + k * 1.0);
            EXPECT_LT(m.dblTiempo, inicioTramo + k * 1.0 + 0.1);
            EXPECT_DOUBLE_EQ(m.dblAmplitudEstimulo, amplitud * 24.0 / 255.0);
            EXPECT_NEAR(m.dblFrecuencia, 1.0, 0.001);
        }
    }
    const board::StatedParameters tetanos = declarados(200, divisorTetanos, 1000);
    const MedidaContraccion& t = todas.medidas.back();
    comparaConDeclarados(t, tetanos.bytes);
    ASSERT_TRUE(t.dblMeseta.has_value());
    EXPECT_NEAR(*t.dblMeseta, mesetaSobreBase(tetanos), kUnCodigo);
    EXPECT_NEAR(t.dblTiempo, 13.5, 0.02);
    EXPECT_NEAR(t.dblFrecuencia, board::kBaseHz / divisorTetanos, 1e-9);
}

// The live path stamps each sample with the millisecond it arrived, so the rest before a rise
// may span 18 to 22 ms of stamps: every twitch is still found, and measured at the board's steady
// step, as exactly as from even stamps.
TEST(MedirTodas, SamplesStampedUnevenlyAsTheyArriveLive) {
    BufferPrueba buffer(1);
    const Modelo modelo = grabaModelo(buffer, {{500, 0}, {10000, 128}, {1000, 0}}, 0, 1, true);
    ASSERT_GE(modelo.estimulos[1], 9);
    const MedidasGrabacion todas = fntMideTodas(1);
    ASSERT_EQ(todas.medidas.size(), std::size_t(modelo.estimulos[1]));
    EXPECT_EQ(todas.iSinMedir, 0);
    const board::StatedParameters p = declarados(128);
    for (const MedidaContraccion& m : todas.medidas) {
        SCOPED_TRACE(m.dblTiempo);
        comparaConDeclarados(m, p.bytes);
        EXPECT_NEAR(m.dblTiempoPicoMs, p.bytes.timeToPeakMs, 0.5);
        EXPECT_NEAR(m.dblSemirrelajacionMs, p.bytes.halfRelaxationMs, 0.5);
        EXPECT_NEAR(m.dblDuracionMs, p.bytes.durationMs, 0.5);
    }
}

// Summation at 5 Hz does not come back to rest between stimuli: one contraction.
TEST(MedirTodas, TwitchesThatFuseAreOneRow) {
    BufferPrueba buffer(1);
    const int divisor = board::divisorForFrequency(5);
    const Modelo modelo = grabaModelo(buffer, {{300, 0, divisor}, {1000, 150, divisor},
                                              {2000, 0, divisor}});
    ASSERT_GE(modelo.estimulos[1], 5);
    const MedidasGrabacion todas = fntMideTodas(1);
    ASSERT_EQ(todas.medidas.size(), 1u);
    EXPECT_TRUE(todas.medidas[0].dblMeseta.has_value());
    const board::StatedParameters p = declarados(150, divisor, 1000);
    EXPECT_NEAR(*todas.medidas[0].dblMeseta, mesetaSobreBase(p), kUnCodigo);
    comparaConDeclarados(todas.medidas[0], p.bytes);
    EXPECT_NEAR(todas.medidas[0].dblFuerza, p.bytes.amplitude, kUnCodigo);
}

// With the model's own noise (a sample now and then 3 codes off) the twitches are all found, none
// twice, and measure close to what the board states without noise: the amplitude within the
// noise, the times within a few samples, as the noise moves the sample at the top of the peak and
// where the fall crosses its levels.
TEST(MedirTodas, NoisyTwitchesAreEachFoundOnce) {
    for (uint32_t semilla : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE("seed " + std::to_string(semilla));
        BufferPrueba buffer(1);
        const Modelo modelo =
            grabaModelo(buffer, {{500, 0}, {10000, 150}, {1000, 0}}, 0.6, semilla);
        const MedidasGrabacion todas = fntMideTodas(1);
        ASSERT_EQ(todas.medidas.size(), std::size_t(modelo.estimulos[1]));
        const board::StatedParameters p = declarados(150);
        for (const MedidaContraccion& m : todas.medidas) {
            EXPECT_NEAR(m.dblFuerza, p.bytes.amplitude, 3 * kUnCodigo);
            EXPECT_NEAR(m.dblTiempoPicoMs, p.bytes.timeToPeakMs, 4 * kTiempoMs);
            EXPECT_NEAR(m.dblSemirrelajacionMs, p.bytes.halfRelaxationMs, 4 * kTiempoMs);
            // The end at 10 % comes where the force falls slowly, about half a code a sample.
            EXPECT_NEAR(m.dblDuracionMs, p.bytes.durationMs, 10 * kTiempoMs);
        }
    }
}

TEST(MedirTodas, RecordingsWithNothingToMeasureGiveNoRowAndSayWhy) {
    std::mt19937 azar(11);
    // Noise of up to two codes either way, every value of it present.
    std::vector<int> ruido(12000);
    for (int& r : ruido) {
        r = int(azar() % 5) - 2;
    }
    ASSERT_EQ(*std::min_element(ruido.begin(), ruido.end()), -2);
    ASSERT_EQ(*std::max_element(ruido.begin(), ruido.end()), 2);

    BufferPrueba llana(1);
    llana.llena(4000, [](int32_t i) { return Muestra{i * 5, 0.4, 0, 0}; });
    BufferPrueba ruidosa(2);
    ruidosa.llena(12000, [&](int32_t i) {
        return Muestra{i * 5, (30 + ruido[std::size_t(i)]) * kCodigo, 20, 12};
    });
    BufferPrueba debil(3); // stimulated below what recruits any fibre
    grabaModelo(debil, {{500, 0}, {5000, 20}});
    BufferPrueba cortada(4); // a twitch that the end of the recording cuts
    grabaModelo(cortada, {{500, 0}, {60, 200}});
    BufferPrueba alPrincipio(5); // a twitch that begins with the recording
    grabaModelo(alPrincipio, {{600, 200}, {1000, 0}});
    BufferPrueba vacia(6);

    struct Caso {
        const char* nombre;
        int16_t manejador;
        MotivoSinMedida motivo;
        int sinMedir;
    };
    const Caso casos[] = {
        {"flat", 1, MotivoSinMedida::NingunaEnGrabacion, 0},
        {"noise of two codes", 2, MotivoSinMedida::NingunaEnGrabacion, 0},
        {"no fibre recruited", 3, MotivoSinMedida::NingunaEnGrabacion, 0},
        {"cut by the end", 4, MotivoSinMedida::NingunaCompleta, 1},
        {"begun with the recording", 5, MotivoSinMedida::NingunaCompleta, 1},
        {"no samples", 6, MotivoSinMedida::NingunaEnGrabacion, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const MedidasGrabacion todas = fntMideTodas(c.manejador);
        EXPECT_TRUE(todas.medidas.empty());
        EXPECT_EQ(todas.iSinMedir, c.sinMedir);
        EXPECT_EQ(todas.motivo, c.motivo);
    }
}

// A weight hung on the transducer and taken off again, with no stimulation, is no contraction of
// the preparation: "Medir Todas" leaves it out and counts it apart, and says so when it is all
// there is; the twitches around it are listed. Between the two points it is measured as asked.
TEST(MedirTodas, AWeightHungWithoutStimulationIsNotListed) {
    const int divisor = board::divisorForFrequency(1);
    // The weight: 40 codes for 1.5 s on the model's resting force, stimulation off.
    const auto peso = [](BufferPrueba& b, double ms, int codigos) {
        const int32_t desde = fntLeePunteroEscritura(b.manejador());
        b.llena(int32_t(ms / 5), [&](int32_t i) {
            return Muestra{(desde + i) * 5, (20 + codigos) * kCodigo, board::kBaseHz / 977, 0};
        });
    };
    BufferPrueba soloPeso(1);
    grabaModelo(soloPeso, {{1000, 0, divisor}});
    peso(soloPeso, 1500, 40);
    grabaModelo(soloPeso, {{1000, 0, divisor}});
    const MedidasGrabacion sinNada = fntMideTodas(1);
    EXPECT_TRUE(sinNada.medidas.empty());
    EXPECT_EQ(sinNada.iSinEstimulo, 1);
    EXPECT_EQ(sinNada.iSinMedir, 0);
    EXPECT_EQ(sinNada.motivo, MotivoSinMedida::NingunaEstimulada);
    const ResultadoMedida aMano = fntMideContraccion(1, 0, fntLeePunteroEscritura(1) - 1);
    ASSERT_TRUE(aMano.medida.has_value());
    EXPECT_NEAR(aMano.medida->dblFuerza, 40 * kCodigo, kUnCodigo);

    BufferPrueba conSacudidas(2);
    const Modelo antes = grabaModelo(conSacudidas, {{500, 0, divisor}, {3000, 150, divisor},
                                                    {1000, 0, divisor}});
    peso(conSacudidas, 1500, 40);
    const Modelo despues =
        grabaModelo(conSacudidas, {{1000, 0, divisor}, {3000, 150, divisor}, {1000, 0, divisor}});
    const MedidasGrabacion todas = fntMideTodas(2);
    EXPECT_EQ(todas.iSinEstimulo, 1);
    ASSERT_EQ(todas.medidas.size(), std::size_t(antes.estimulos[1] + despues.estimulos[1]));
    const board::StatedParameters p = declarados(150);
    for (const MedidaContraccion& m : todas.medidas) {
        SCOPED_TRACE(m.dblTiempo);
        comparaConDeclarados(m, p.bytes);
        EXPECT_GT(m.dblFrecuencia, 0);
    }
}

// The first twitch of a train that starts with the recording has no rest before it and is left
// out; the next ones are measured.
TEST(MedirTodas, ATwitchWithoutRestBeforeItIsLeftOut) {
    BufferPrueba buffer(1);
    const Modelo modelo = grabaModelo(buffer, {{10, 0}, {3000, 200}, {1000, 0}});
    const MedidasGrabacion todas = fntMideTodas(1);
    EXPECT_EQ(todas.iSinMedir, 1);
    ASSERT_EQ(todas.medidas.size(), std::size_t(modelo.estimulos[1] - 1));
    EXPECT_GT(todas.medidas.front().dblTiempo, 0.9);
}

// A calibrated recording gives its forces in the unit, the times unchanged; a negative slope
// turns the contraction downwards (peak below base, negative amplitude).
TEST(MedidaTramo, ACalibratedRecordingMeasuresInItsUnit) {
    const int divisor = board::divisorForFrequency(50);
    const CalibracionBuffer calibraciones[] = {
        {51.2, -20.0, "g"},
        {0.5, 0.25, "mN"},
        {-2.5, 12.0, "N"},
    };
    const board::StatedParameters p = declarados(200, divisor, 600);
    BufferPrueba buffer(1);
    grabaModelo(buffer, tramosDeParametros(200, divisor, 600));
    const int32_t ultima = fntLeePunteroEscritura(1) - 1;
    const ResultadoMedida voltios = fntMideContraccion(1, 0, ultima);
    ASSERT_TRUE(voltios.medida && voltios.medida->dblMeseta);
    for (const CalibracionBuffer& c : calibraciones) {
        SCOPED_TRACE(c.strUnidad);
        ASSERT_EQ(fntFijaCalibracionBuffer(1, c), 0);
        const auto unidad = [&](double v) { return c.dblPendiente * v + c.dblOrdenada; };
        const double codigo = std::fabs(c.dblPendiente) * kUnCodigo;
        const ResultadoMedida entrePuntos = fntMideContraccion(1, 0, ultima);
        const MedidasGrabacion todas = fntMideTodas(1);
        ASSERT_TRUE(entrePuntos.medida.has_value());
        ASSERT_EQ(todas.medidas.size(), 1u);
        for (const MedidaContraccion& m : {*entrePuntos.medida, todas.medidas[0]}) {
            EXPECT_NEAR(m.dblBase, unidad(p.bytes.baseline), codigo);
            EXPECT_NEAR(m.dblPico, unidad(p.bytes.peak), codigo);
            EXPECT_NEAR(m.dblFuerza, c.dblPendiente * p.bytes.amplitude, codigo);
            EXPECT_NEAR(*m.dblMeseta, c.dblPendiente * mesetaSobreBase(p), codigo);
            EXPECT_EQ(c.dblPendiente < 0, m.dblPico < m.dblBase);
            EXPECT_NEAR(m.dblFuerza, m.dblPico - m.dblBase, 1e-9);
        }
        // The same samples: the same times, and each force the volts' one in the unit.
        const ResultadoMedida r = fntMideContraccion(1, 0, ultima);
        ASSERT_TRUE(r.medida.has_value());
        const MedidaContraccion& m = *r.medida;
        const MedidaContraccion& v = *voltios.medida;
        EXPECT_EQ(m.lngPosicion, v.lngPosicion);
        EXPECT_EQ(m.dblTiempoPicoMs, v.dblTiempoPicoMs);
        EXPECT_EQ(m.dblSemirrelajacionMs, v.dblSemirrelajacionMs);
        EXPECT_EQ(m.dblDuracionMs, v.dblDuracionMs);
        EXPECT_DOUBLE_EQ(m.dblBase, unidad(v.dblBase));
        EXPECT_DOUBLE_EQ(*m.dblMeseta, c.dblPendiente * *v.dblMeseta);
    }
}

TEST(MotivosSinMedida, EveryReasonHasItsMessage) {
    const std::pair<MotivoSinMedida, const char*> casos[] = {
        {MotivoSinMedida::PocasMuestras, "Hay muy pocas muestras entre Punto 1 y Punto 2."},
        {MotivoSinMedida::SinContraccion, "No hay ninguna contracción entre Punto 1 y Punto 2."},
        {MotivoSinMedida::SinReposoPrevio,
         "Deja al menos 20 ms de reposo antes de la contracción."},
        {MotivoSinMedida::NoTermina, "La contracción no termina entre Punto 1 y Punto 2."},
        {MotivoSinMedida::NingunaEnGrabacion, "No hay ninguna contracción en la grabación."},
        {MotivoSinMedida::NingunaCompleta,
         "No hay ninguna contracción completa en la grabación."},
        {MotivoSinMedida::NingunaEstimulada,
         "No hay ninguna contracción estimulada en la grabación: los cambios de fuerza sin "
         "estímulo, como un peso colgado, no se miden."},
    };
    for (const auto& [motivo, texto] : casos) {
        EXPECT_EQ(fntTextoMotivo(motivo), QString::fromUtf8(texto));
    }
}

} // namespace
