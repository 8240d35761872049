// A guided protocol's steps measured on made-up recordings whose force is known sample by sample,
// the figures read off the curve (threshold, maximal, supramaximal, fusion, time to half force,
// fatigue index), their texts and the table's text; and the protocols rebuilt from a recording's
// marks, stopped halfway or not.
#include "protocol/resultado_protocolo.h"

#include "common/mod_global.h"
#include "recording/grabacion.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kCodigo = 5.0 / 256.0;
constexpr double kBase = 20 * kCodigo;

// A recording made by hand: rest, twitches and trains of known size, the stimulation columns as
// the program records them.
struct Grabacion {
    SenalGrabacion senal;
    std::vector<MarcaGrabada> marcas;

    void reposo(int muestras, double hz = 0, double voltios = 0) {
        for (int i = 0; i < muestras; ++i) {
            muestra(kBase, hz, voltios);
        }
    }
    // One twitch of so many codes on a 1 Hz stimulation: 6 samples up, 40 down, then rest to a
    // second.
    void sacudida(double codigos, double voltios) {
        for (int i = 0; i < 200; ++i) {
            const double forma = i <= 6 ? i / 6.0 : std::max(0.0, 1 - (i - 6) / 40.0);
            // Whole codes, as the board sends them.
            muestra(kBase + std::round(codigos * forma) * kCodigo, 1, voltios);
        }
    }
    // A train of so many samples whose second half swings by `rizado` codes around `meseta` codes.
    void tren(double hz, double voltios, int muestras, double meseta, double rizado) {
        for (int i = 0; i < muestras; ++i) {
            const double subida = std::min(1.0, i / 20.0);
            const double onda = (i % 2 == 0 ? 0.5 : -0.5) * rizado;
            muestra(kBase + (meseta * subida + onda) * kCodigo, hz, voltios);
        }
    }
    void marca(const QString& texto) { marcas.push_back({int32_t(senal.size()), texto}); }
    int32_t posicion() const { return int32_t(senal.size()); }

private:
    void muestra(double fuerza, double hz, double voltios) {
        senal.subAnade(fuerza, hz, voltios, double(senal.size()) / kMuestrasSegundoGrabacion);
    }
};

// Amplitude steps 0,5 V apart from 0,5 V: the lowest step at or above each.
int16_t pasoDe(double voltios) {
    int16_t paso = 0;
    while (fntVoltiosAmplitud(paso) < voltios - 1e-9) {
        ++paso;
    }
    return paso;
}

// A recruitment whose step k (from 0) has twitches of codigos[k] codes.
std::unique_ptr<ResultadoProtocolo> reclutamiento(const std::vector<double>& codigos,
                                                  Grabacion& g) {
    auto r = std::make_unique<ResultadoProtocolo>(TipoProtocolo::Reclutamiento);
    g.reposo(200);
    for (std::size_t k = 0; k < codigos.size(); ++k) {
        const int16_t amplitud = pasoDe(0.5 * double(k + 1));
        const MarcaPaso marca{TipoProtocolo::Reclutamiento, int(k) + 1, 1, amplitud};
        const int32_t inicio = g.posicion();
        g.marca(fntTextoMarcaPaso(marca));
        // The board answers the new setting some tens of milliseconds after the mark.
        g.reposo(30, 1, fntVoltiosAmplitud(amplitud));
        for (int s = 0; s < 3; ++s) {
            g.sacudida(codigos[k], fntVoltiosAmplitud(amplitud));
        }
        r->subAnadePaso(g.senal, marca, inicio, g.posicion());
    }
    return r;
}

class ResultadoProtocoloTest : public ::testing::Test {
protected:
    void SetUp() override { subLlenaTablaDivisores(); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

struct CasoReclutamiento {
    const char* nombre;
    std::vector<double> codigos;
    std::optional<double> umbral, maxima, supramaxima; // V
    bool meseta;
};

class Reclutamiento : public ResultadoProtocoloTest,
                      public ::testing::WithParamInterface<CasoReclutamiento> {};

TEST_P(Reclutamiento, UmbralMaximaYSupramaxima) {
    const CasoReclutamiento& c = GetParam();
    Grabacion g;
    const auto resultado = reclutamiento(c.codigos, g);
    const ResultadoProtocolo& r = *resultado;
    ASSERT_EQ(r.pasos().size(), c.codigos.size());
    for (std::size_t k = 0; k < c.codigos.size(); ++k) {
        SCOPED_TRACE(k);
        const PasoMedido& p = r.pasos()[k];
        // Each step's force is its twitches' amplitude; below 3 codes none is taken.
        EXPECT_NEAR(p.dblFuerza, c.codigos[k] >= 3 ? c.codigos[k] * kCodigo : 0, 1e-9);
        EXPECT_EQ(p.iContracciones, c.codigos[k] >= 3 ? 3 : 0);
        EXPECT_NEAR(p.dblValor, fntVoltiosAmplitud(pasoDe(0.5 * double(k + 1))), 1e-12);
    }
    const auto cerca = [](const std::optional<double>& a, const std::optional<double>& b) {
        return a.has_value() == b.has_value() && (!a || std::abs(*a - *b) < 0.1);
    };
    EXPECT_TRUE(cerca(r.fntUmbral(), c.umbral));
    EXPECT_TRUE(cerca(r.fntMaxima(), c.maxima));
    EXPECT_TRUE(cerca(r.fntSupramaxima(), c.supramaxima));
    EXPECT_EQ(r.fntMesetaAlcanzada(), c.meseta);
    EXPECT_EQ(r.fntPasoSupramaximo().has_value(), c.supramaxima.has_value());
    // Nothing of the other protocols.
    EXPECT_FALSE(r.fntFusion() || r.fntTiempoMitad() || r.fntIndiceFatiga());
}

// Steps 0,5 V apart (step k at 0,5·(k+1) V, to the nearest 0,1 V); twitch sizes in codes.
INSTANTIATE_TEST_SUITE_P(
    Casos, Reclutamiento,
    ::testing::Values(
        // 2 codes is no twitch; 3 is. Growth 64/60 is 6,7 % over three steps: no plateau yet at
        // 60; 62 -> 63, 64, 64 is within 5 %.
        CasoReclutamiento{"meseta", {0, 2, 3, 20, 40, 60, 62, 63, 64, 64}, 1.5, 3.5, 4.2, true},
        // Still growing at the last step: neither maximal nor supramaximal.
        CasoReclutamiento{"sin_meseta", {0, 0, 5, 10, 20, 30}, 1.5, std::nullopt, std::nullopt,
                          false},
        // Flat from the first twitch, but only two steps after it: not yet three.
        CasoReclutamiento{"dos_pasos_planos", {0, 50, 50, 50}, 1.0, std::nullopt, std::nullopt,
                          false},
        CasoReclutamiento{"nada", {0, 0, 1, 2}, std::nullopt, std::nullopt, std::nullopt, false},
        CasoReclutamiento{"sin_pasos", {}, std::nullopt, std::nullopt, std::nullopt, false}),
    [](const ::testing::TestParamInfo<CasoReclutamiento>& info) { return info.param.nombre; });

// The supramaximal amplitude is 1,2 times the maximal within the top of the range (24 V), and its
// step one the board can be sent.
TEST_F(ResultadoProtocoloTest, SupramaximaDentroDelRango) {
    for (const double maxima : {10.0, 12.7, 21.0}) {
        SCOPED_TRACE(maxima);
        Grabacion g;
        ResultadoProtocolo r(TipoProtocolo::Reclutamiento);
        g.reposo(200);
        int n = 0;
        for (double v : {maxima - 1.0, maxima, maxima + 0.5, maxima + 1.0, maxima + 1.5}) {
            const int16_t amplitud = pasoDe(v);
            const MarcaPaso marca{TipoProtocolo::Reclutamiento, ++n, 1, amplitud};
            const int32_t inicio = g.posicion();
            for (int s = 0; s < 3; ++s) {
                g.sacudida(v < maxima - 0.5 ? 40 : 60, fntVoltiosAmplitud(amplitud));
            }
            r.subAnadePaso(g.senal, marca, inicio, g.posicion());
        }
        const double esperada = std::min(24.0, fntVoltiosAmplitud(pasoDe(maxima)) * 1.2);
        ASSERT_TRUE(r.fntSupramaxima() && r.fntPasoSupramaximo());
        EXPECT_NEAR(*r.fntSupramaxima(), esperada, 1e-9);
        const int16_t paso = *r.fntPasoSupramaximo();
        EXPECT_GE(fntVoltiosAmplitud(paso), std::min(esperada, 24.0) - 1e-9);
        EXPECT_LE(paso, 255);
        EXPECT_NE(paso, 0x77);
        EXPECT_NE(paso, 0x99);
    }
}

struct CasoTren {
    const char* nombre;
    double hz;
    int muestras;
    double meseta, rizado; // codes
    double fuerza;         // peak above base, codes
    std::optional<double> mesetaEsperada;
    bool fusionado;
};

class Trenes : public ResultadoProtocoloTest, public ::testing::WithParamInterface<CasoTren> {};

TEST_P(Trenes, PicoMesetaYRizado) {
    const CasoTren& c = GetParam();
    Grabacion g;
    g.reposo(100);
    const int32_t inicio = g.posicion();
    // The step begins at rest at its frequency, then the train, then rest.
    g.reposo(10, c.hz, 0);
    g.tren(c.hz, 20, c.muestras, c.meseta, c.rizado);
    g.reposo(300, c.hz, 0);
    ResultadoProtocolo r(TipoProtocolo::SumacionTetanos);
    const PasoMedido& p = r.subAnadePaso(g.senal, {TipoProtocolo::SumacionTetanos, 1, 30, 213},
                                         inicio, g.posicion());
    EXPECT_NEAR(p.dblFuerza, c.fuerza * kCodigo, 1e-9);
    ASSERT_EQ(p.dblMeseta.has_value(), c.mesetaEsperada.has_value());
    if (p.dblMeseta) {
        EXPECT_NEAR(*p.dblMeseta, *c.mesetaEsperada * kCodigo, 1e-9);
    }
    EXPECT_EQ(p.bFusionado, c.fusionado);
    if (c.mesetaEsperada && c.meseta >= 3) {
        ASSERT_TRUE(p.dblRizado);
        EXPECT_NEAR(*p.dblRizado, c.rizado / c.meseta, 1e-9);
    }
    EXPECT_EQ(r.fntFusion().has_value(), c.fusionado);
    EXPECT_DOUBLE_EQ(p.dblValor, 30);
}

// Trains of 400 samples (2 s): their last half is past the 20-sample rise, so the plateau is the
// swing's middle and the peak its top.
INSTANTIATE_TEST_SUITE_P(
    Casos, Trenes,
    ::testing::Values(CasoTren{"fusionado", 30, 400, 100, 4, 102, 100, true},
                      CasoTren{"al_borde", 30, 400, 100, 5, 102.5, 100, false},
                      CasoTren{"sin_fundir", 10, 400, 100, 30, 115, 100, false},
                      // One stimulus only (1 Hz for half a second): a twitch, no plateau.
                      CasoTren{"un_estimulo", 1, 100, 50, 0, 50, std::nullopt, false},
                      // Nothing contracts: a plateau of 0, no ripple to tell fusion by.
                      CasoTren{"sin_fuerza", 30, 400, 0, 0, 0, 0, false}),
    [](const ::testing::TestParamInfo<CasoTren>& info) { return info.param.nombre; });

TEST_F(ResultadoProtocoloTest, TramoSinEstimuloYTramoVacio) {
    Grabacion g;
    g.reposo(400);
    ResultadoProtocolo r(TipoProtocolo::SumacionTetanos);
    const MarcaPaso marca{TipoProtocolo::SumacionTetanos, 1, 30, 213};
    // No stimulation; an empty stretch; a stretch past the recording's end; the empty recording.
    EXPECT_EQ(r.subAnadePaso(g.senal, marca, 0, 400).dblFuerza, 0);
    EXPECT_EQ(r.subAnadePaso(g.senal, marca, 200, 200).dblFuerza, 0);
    const PasoMedido& fuera = r.subAnadePaso(g.senal, marca, 350, 9000);
    EXPECT_EQ(fuera.lngFin, 400);
    EXPECT_EQ(r.subAnadePaso(SenalGrabacion{}, marca, 0, 10).lngFin, 0);
    EXPECT_FALSE(r.fntFusion());
    for (const PasoMedido& p : r.pasos()) {
        EXPECT_FALSE(p.dblMeseta);
    }
}

// Fatigue: each train's force, the time (from the first train) of the first under half the first,
// and the index last / first; no figure before a train with force.
TEST_F(ResultadoProtocoloTest, FatigaTiempoAlMedioEIndice) {
    Grabacion g;
    ResultadoProtocolo r(TipoProtocolo::Fatiga);
    EXPECT_FALSE(r.fntTiempoMitad() || r.fntIndiceFatiga() || r.fntFraccionActual());
    g.reposo(100);
    const std::vector<double> fuerzas = {100, 90, 70, 50, 49, 40};
    for (std::size_t n = 0; n < fuerzas.size(); ++n) {
        const MarcaPaso marca{TipoProtocolo::Fatiga, int(n) + 1, 38, 213};
        const int32_t inicio = g.posicion();
        g.reposo(10, 39, 0);
        g.tren(39, 20, 190, fuerzas[n], 0);
        g.reposo(200, 39, 0);
        r.subAnadePaso(g.senal, marca, inicio, g.posicion());
        EXPECT_NEAR(*r.fntFraccionActual(), fuerzas[n] / fuerzas[0], 1e-9);
    }
    // Trains 2 s apart: the fifth (49 codes) is the first under half of 100.
    ASSERT_TRUE(r.fntTiempoMitad());
    EXPECT_NEAR(*r.fntTiempoMitad(), 4 * 2.0, 1e-9);
    EXPECT_NEAR(*r.fntIndiceFatiga(), 0.4, 1e-9);
    EXPECT_NEAR(r.pasos()[2].dblValor, 4.0, 1e-9);

    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    EXPECT_EQ(r.fntTextosCifras(),
              QStringList({QStringLiteral("Fuerza inicial: 1,953 V"),
                           QStringLiteral("Tiempo al 50 %: 8 s"),
                           QStringLiteral("Índice de fatiga: 0,40")}));
}

// The figures' texts in the locale's decimal mark, with a dash for what is not found yet, and the
// force in the recording's unit.
TEST_F(ResultadoProtocoloTest, TextosDeLasCifras) {
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    EXPECT_EQ(ResultadoProtocolo(TipoProtocolo::Reclutamiento).fntTextosCifras(),
              QStringList({QStringLiteral("Umbral: —"), QStringLiteral("Máxima: —"),
                           QStringLiteral("Supramáxima: —")}));
    EXPECT_EQ(ResultadoProtocolo(TipoProtocolo::SumacionTetanos).fntTextosCifras(),
              QStringList({QStringLiteral("Fusión: —"), QStringLiteral("Fuerza máxima: —")}));

    Grabacion g;
    EXPECT_EQ(reclutamiento({0, 2, 3, 20, 40, 60, 62, 63, 64, 64}, g)->fntTextosCifras(),
              QStringList({QStringLiteral("Umbral: 1,5 V"), QStringLiteral("Máxima: 3,6 V"),
                           QStringLiteral("Supramáxima: 4,3 V")}));

    // Calibrated: 100 g per volt, from 0 g at the base.
    Grabacion t;
    t.senal.calibracion = Calibracion{100, -100 * kBase, QStringLiteral("g")};
    t.reposo(100);
    t.tren(30, 20, 400, 128, 0);
    t.reposo(200, 30, 0);
    ResultadoProtocolo s(TipoProtocolo::SumacionTetanos);
    s.subAnadePaso(t.senal, {TipoProtocolo::SumacionTetanos, 1, 30, 213}, 0, t.posicion());
    EXPECT_EQ(s.fntTextosCifras(),
              QStringList({QStringLiteral("Fusión: 30 Hz"), QStringLiteral("Fuerza máxima: 250,0 g")}));
    EXPECT_EQ(s.fntTituloEjeY(), QStringLiteral("Fuerza sobre base (g)"));
    EXPECT_EQ(s.fntTituloEjeX(), QStringLiteral("Frecuencia (Hz)"));
}

// The table as the clipboard takes it (tabs, the decimal point given) and as a file is exported
// (UTF-8 mark, the separator given), one row per step.
TEST_F(ResultadoProtocoloTest, TablaParaPortapapelesYFichero) {
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    Grabacion g;
    g.reposo(100);
    ResultadoProtocolo r(TipoProtocolo::SumacionTetanos);
    int n = 0;
    for (const auto& [entrada, rizado] : {std::pair{10, 30.0}, std::pair{30, 2.0}}) {
        const int32_t inicio = g.posicion();
        g.reposo(10, entrada, 0);
        g.tren(entrada, 20, 400, 100, rizado);
        g.reposo(300, entrada, 0);
        r.subAnadePaso(g.senal, {TipoProtocolo::SumacionTetanos, ++n, int16_t(entrada), 213},
                       inicio, g.posicion());
    }
    EXPECT_EQ(r.fntTextoTabla(QStringLiteral("\t"), QStringLiteral(",")),
              QStringLiteral("Paso\tMarca\tFrecuencia (Hz)\tFuerza sobre base (V)\t"
                             "Meseta sobre base (V)\tRizado (%)\tFusionado\n"
                             "1\tTétanos 10 Hz\t10\t2,246\t1,953\t30,0\tNo\n"
                             "2\tTétanos 30 Hz\t30\t1,973\t1,953\t2,0\tSí\n"));
    const QByteArray fichero = r.fntTextoFichero(QStringLiteral("."), QStringLiteral(";"));
    EXPECT_TRUE(fichero.startsWith("\xEF\xBB\xBFPaso;Marca;Frecuencia (Hz);"));
    EXPECT_TRUE(fichero.endsWith(QStringLiteral("2;Tétanos 30 Hz;30;1.973;1.953;2.0;Sí\n").toUtf8()));
    EXPECT_TRUE(r.fntTextoFichero(QStringLiteral(":"), QStringLiteral(";")).isEmpty());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ruta = dir.filePath(QStringLiteral("tetanos.txt"));
    ASSERT_TRUE(r.fntExporta(ruta, QStringLiteral(","), QStringLiteral(";")));
    QFile leido(ruta);
    ASSERT_TRUE(leido.open(QIODevice::ReadOnly));
    EXPECT_EQ(leido.readAll(), r.fntTextoFichero(QStringLiteral(","), QStringLiteral(";")));
    EXPECT_FALSE(r.fntExporta(dir.filePath(QStringLiteral("no/existe.txt")), QStringLiteral(","),
                              QStringLiteral(";")));
}

// From the marks of a recording: a protocol is a run of its step marks up to "Fin de protocolo",
// another kind of step or numbering that starts again; other marks in between change nothing; a
// protocol stopped without its end mark runs to the recording's end. The steps are those measured
// live, marks and all.
TEST_F(ResultadoProtocoloTest, ReconstruidosDesdeLasMarcas) {
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    EXPECT_TRUE(fntResultadosDeGrabacion(SenalGrabacion{}, {}).empty());

    Grabacion g;
    g.marca(QStringLiteral("Inicio"));
    const auto vivo = reclutamiento({0, 5, 20, 40, 41, 41, 41}, g);
    g.marca(fntTextoFinProtocolo());
    g.reposo(100);
    // A summation stopped halfway by the end of the recording, with a user's mark inside a step.
    ResultadoProtocolo tetanos(TipoProtocolo::SumacionTetanos);
    int n = 0;
    for (int entrada : {5, 20}) {
        const MarcaPaso marca{TipoProtocolo::SumacionTetanos, ++n, int16_t(entrada), 213};
        const int32_t inicio = g.posicion();
        g.marca(fntTextoMarcaPaso(marca));
        g.reposo(10, entrada, 0);
        g.marca(QStringLiteral("=nota"));
        g.tren(entrada, fntVoltiosAmplitud(213), 400, 80, entrada == 5 ? 40 : 2);
        g.reposo(100, entrada, 0);
        tetanos.subAnadePaso(g.senal, marca, inicio, g.posicion());
    }
    // Another kind of step ends the summation; numbering that starts again without an end mark
    // ends the first of two recruitments.
    const auto otro = reclutamiento({0, 10}, g);
    const auto ultimo = reclutamiento({0, 10, 20}, g);

    auto marcas = g.marcas;
    std::reverse(marcas.begin(), marcas.end()); // in any order
    const auto rehechos = fntResultadosDeGrabacion(g.senal, marcas);
    ASSERT_EQ(rehechos.size(), 4u);
    const ResultadoProtocolo* esperados[] = {vivo.get(), &tetanos, otro.get(), ultimo.get()};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const ResultadoProtocolo& a = *esperados[i];
        const ResultadoProtocolo& b = *rehechos[i];
        ASSERT_EQ(b.tipo(), a.tipo());
        ASSERT_EQ(b.pasos().size(), a.pasos().size());
        for (std::size_t k = 0; k < a.pasos().size(); ++k) {
            EXPECT_EQ(b.pasos()[k].lngInicio, a.pasos()[k].lngInicio);
            EXPECT_EQ(b.pasos()[k].marca.iNumero, a.pasos()[k].marca.iNumero);
            EXPECT_EQ(b.pasos()[k].marca.intAmplitud, a.pasos()[k].marca.intAmplitud);
            EXPECT_DOUBLE_EQ(b.pasos()[k].dblFuerza, a.pasos()[k].dblFuerza);
            EXPECT_EQ(b.pasos()[k].bFusionado, a.pasos()[k].bFusionado);
        }
        EXPECT_EQ(b.fntTextosCifras(), a.fntTextosCifras());
    }
    // The recruitment's last step ended at "Fin de protocolo"; the unfinished one at the end.
    EXPECT_EQ(rehechos[0]->pasos().back().lngFin, vivo->pasos().back().lngFin);
    EXPECT_EQ(rehechos[3]->pasos().back().lngFin, int32_t(g.senal.size()));
    EXPECT_EQ(rehechos[1]->fntFusion(), std::optional<double>(20));
}

} // namespace
