// The stimulation marks: one mark for a burst of bar moves, once the bars have stood still for half
// a second, on the first sample of the setting the burst ended on.
#include "recording/formatos.h"
#include "recording/marcas_estimulo.h"
#include "common/mod_global.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

struct Movimiento {
    uint32_t ms;
    int16_t frecuencia;
    int16_t amplitud;
    int64_t muestra;
};

struct Caso {
    const char* nombre;
    uint32_t inicio; // the clock's first reading (near the wrap in one case)
    std::vector<Movimiento> movimientos;
    uint32_t consulta;                 // ms after the start when the mark is asked for
    std::optional<int64_t> muestra;    // where the mark goes; nothing: no mark
    int16_t frecuencia = 0, amplitud = 0; // the setting the mark names
};

class MarcasEstimuloCasos : public ::testing::TestWithParam<Caso> {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        subLlenaTablaDivisores();
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_P(MarcasEstimuloCasos, OneMarkOnTheFirstSampleOfTheSettingTheBurstEndedOn) {
    const Caso& c = GetParam();
    MarcasEstimulo m;
    m.subReinicia();
    for (const Movimiento& mov : c.movimientos) {
        m.subCambio(mov.frecuencia, mov.amplitud, mov.muestra, c.inicio + mov.ms);
        // Never due while the bars are still moving.
        EXPECT_FALSE(m.fntMarcaDebida(c.inicio + mov.ms + 1).has_value());
    }
    const uint32_t ultimo = c.movimientos.empty() ? 0 : c.movimientos.back().ms;
    if (c.consulta >= ultimo + 1) {
        EXPECT_FALSE(m.fntMarcaDebida(c.inicio + ultimo + MarcasEstimulo::kAsientoMs - 1));
    }
    const auto marca = m.fntMarcaDebida(c.inicio + c.consulta);
    ASSERT_EQ(marca.has_value(), c.muestra.has_value());
    if (marca) {
        EXPECT_EQ(marca->lngMuestra, *c.muestra);
        EXPECT_EQ(marca->strTexto, MarcasEstimulo::fntTextoAjuste(c.frecuencia, c.amplitud));
    }
    // Once only.
    EXPECT_FALSE(m.fntMarcaDebida(c.inicio + c.consulta + 5000).has_value());
    EXPECT_FALSE(m.pendiente());

    // The experiment finished right after the last move: the same mark, at once, and only once.
    MarcasEstimulo f;
    f.subReinicia();
    for (const Movimiento& mov : c.movimientos) {
        f.subCambio(mov.frecuencia, mov.amplitud, mov.muestra, c.inicio + mov.ms);
    }
    const auto asentada = f.fntAsienta();
    ASSERT_EQ(asentada.has_value(), c.muestra.has_value());
    if (asentada) {
        EXPECT_EQ(asentada->lngMuestra, *c.muestra);
        EXPECT_EQ(asentada->strTexto, marca->strTexto);
    }
    EXPECT_FALSE(f.fntAsienta().has_value());
    EXPECT_FALSE(f.fntMarcaDebida(c.inicio + c.consulta + 5000).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, MarcasEstimuloCasos,
    ::testing::Values(
        Caso{"un_movimiento", 1000, {{0, 5, 100, 40}}, 500, 40, 5, 100},
        Caso{"rafaga_de_clics", 1000, {{0, 1, 0, 10}, {90, 2, 0, 28}, {180, 3, 0, 46}, {400, 3, 12, 90}},
             900, 90, 3, 12},
        // Down and up again: the setting it ends on began with the last move.
        Caso{"rafaga_que_pasa_por_su_final", 1000, {{0, 5, 9, 10}, {100, 6, 9, 30}, {200, 5, 9, 50}},
             700, 50, 5, 9},
        Caso{"rafaga_que_vuelve_al_principio", 1000, {{0, 1, 0, 10}, {100, 0, 0, 30}}, 600,
             std::nullopt},
        Caso{"amplitud_a_cero_hercios", 1000, {{0, 0, 200, 10}, {100, 0, 100, 30}}, 700,
             std::nullopt},
        Caso{"a_traves_de_la_vuelta_del_reloj", 0xFFFFFF00u, {{0, 44, 255, 7}, {300, 44, 200, 67}},
             800, 67, 44, 200}),
    [](const ::testing::TestParamInfo<Caso>& info) { return info.param.nombre; });

TEST(MarcasEstimulo, BackToZeroHertzIsRestAndTheTextsReadAsThePanel) {
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    subLlenaTablaDivisores();
    MarcasEstimulo m;
    m.subReinicia();
    m.subCambio(44, 128, 100, 0);
    const auto estimulo = m.fntMarcaDebida(500);
    ASSERT_TRUE(estimulo.has_value());
    EXPECT_EQ(estimulo->strTexto,
              QStringLiteral("Estímulo ") + fntTextoFrecuencia(44) + " · " + fntTextoAmplitud(128));
    EXPECT_TRUE(estimulo->strTexto.endsWith(QStringLiteral(" Hz · 12,0 V")));
    m.subCambio(0, 128, 400, 2000);
    const auto reposo = m.fntMarcaDebida(2500);
    ASSERT_TRUE(reposo.has_value());
    EXPECT_EQ(reposo->strTexto, QStringLiteral("Reposo"));
    EXPECT_EQ(reposo->lngMuestra, 400);
    // Rest reached in a burst that goes on with the amplitude bar: on the first sample at 0 Hz.
    m.subCambio(44, 128, 420, 3000);
    ASSERT_TRUE(m.fntMarcaDebida(3500).has_value());
    m.subCambio(0, 128, 450, 4000);
    m.subCambio(0, 60, 470, 4200);
    m.subCambio(0, 20, 490, 4400);
    EXPECT_FALSE(m.fntMarcaDebida(4800).has_value()) << "the bars moved 400 ms ago";
    const auto enReposo = m.fntMarcaDebida(4900);
    ASSERT_TRUE(enReposo.has_value());
    EXPECT_EQ(enReposo->strTexto, QStringLiteral("Reposo"));
    EXPECT_EQ(enReposo->lngMuestra, 450);
    // A window that starts again from the bars' own setting marks nothing for it.
    m.subReinicia(44, 128);
    m.subCambio(44, 128, 500, 6000);
    EXPECT_FALSE(m.fntMarcaDebida(7000).has_value());
    QLocale::setDefault(QLocale::c());
}

} // namespace
