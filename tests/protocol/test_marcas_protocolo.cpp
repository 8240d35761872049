// The marks that name a guided protocol's steps: the text each step is marked with, in the locale's
// decimal mark, and what a mark read back says (in either decimal mark), from the ends of the
// amplitude range and of the frequency table.
#include "protocol/resultado_protocolo.h"

#include "common/mod_global.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

struct CasoMarca {
    const char* nombre;
    MarcaPaso paso;
    const char* textoEspanol;
    const char* textoC;
    MarcaPaso leido; // what the text says: the frequency or amplitude it does not name is 0
};

class MarcasProtocolo : public ::testing::TestWithParam<CasoMarca> {
protected:
    void SetUp() override { subLlenaTablaDivisores(); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

void EsperaMismoPaso(const std::optional<MarcaPaso>& leido, const MarcaPaso& paso) {
    ASSERT_TRUE(leido.has_value());
    EXPECT_EQ(leido->tipo, paso.tipo);
    EXPECT_EQ(leido->iNumero, paso.iNumero);
    EXPECT_EQ(leido->intFrecuencia, paso.intFrecuencia);
    EXPECT_EQ(leido->intAmplitud, paso.intAmplitud);
}

TEST_P(MarcasProtocolo, TextInTheLocalesDecimalMarkAndReadBackInEither) {
    const CasoMarca& c = GetParam();
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    const QString espanol = fntTextoMarcaPaso(c.paso);
    EXPECT_EQ(espanol, QString::fromUtf8(c.textoEspanol));
    QLocale::setDefault(QLocale::c());
    const QString enC = fntTextoMarcaPaso(c.paso);
    EXPECT_EQ(enC, QString::fromUtf8(c.textoC));

    // Read back whatever the locale is now.
    EsperaMismoPaso(fntLeeMarcaPaso(espanol), c.leido);
    EsperaMismoPaso(fntLeeMarcaPaso(enC), c.leido);
    EXPECT_FALSE(fntEsFinProtocolo(espanol));
}

// Amplitude steps chosen where one decimal names one step only; 1 Hz is table entry 1, 30 Hz entry
// 30, 39 Hz entry 38 (the table has no 40 Hz) and 195 Hz the last entry (58).
INSTANTIATE_TEST_SUITE_P(
    Casos, MarcasProtocolo,
    ::testing::Values(
        CasoMarca{"reclutamiento_a_cero_voltios", {TipoProtocolo::Reclutamiento, 1, 1, 0},
                  "Reclutamiento 1 · 0,0 V", "Reclutamiento 1 · 0.0 V",
                  {TipoProtocolo::Reclutamiento, 1, 0, 0}},
        CasoMarca{"reclutamiento_2_voltios", {TipoProtocolo::Reclutamiento, 4, 1, 21},
                  "Reclutamiento 4 · 2,0 V", "Reclutamiento 4 · 2.0 V",
                  {TipoProtocolo::Reclutamiento, 4, 0, 21}},
        CasoMarca{"reclutamiento_tope", {TipoProtocolo::Reclutamiento, 48, 1, 255},
                  "Reclutamiento 48 · 24,0 V", "Reclutamiento 48 · 24.0 V",
                  {TipoProtocolo::Reclutamiento, 48, 0, 255}},
        // A summation mark names the frequency only: its number is its place among the others.
        CasoMarca{"tetanos_1_hz", {TipoProtocolo::SumacionTetanos, 1, 1, 153}, "Tétanos 1 Hz",
                  "Tétanos 1 Hz", {TipoProtocolo::SumacionTetanos, 0, 1, 0}},
        CasoMarca{"tetanos_30_hz", {TipoProtocolo::SumacionTetanos, 7, 30, 153}, "Tétanos 30 Hz",
                  "Tétanos 30 Hz", {TipoProtocolo::SumacionTetanos, 0, 30, 0}},
        CasoMarca{"tetanos_ultima_frecuencia", {TipoProtocolo::SumacionTetanos, 9, 58, 153},
                  "Tétanos 195 Hz", "Tétanos 195 Hz", {TipoProtocolo::SumacionTetanos, 0, 58, 0}},
        CasoMarca{"fatiga_39_hz", {TipoProtocolo::Fatiga, 12, 38, 130},
                  "Fatiga 12 · 39 Hz · 12,2 V", "Fatiga 12 · 39 Hz · 12.2 V",
                  {TipoProtocolo::Fatiga, 12, 38, 130}}),
    [](const ::testing::TestParamInfo<CasoMarca>& info) { return info.param.nombre; });

TEST(MarcasProtocoloLectura, OtherMarksAreNoStepAndTheEndIsItsOwn) {
    subLlenaTablaDivisores();
    const char* ajenas[] = {
        "", "Reposo", "Estímulo 10 Hz · 12,0 V", "Reclutamiento", "Reclutamiento 0 · 2,0 V",
        "Reclutamiento 4 · 2,0", "Reclutamiento 4 · 24,1 V", "Reclutamiento 4 · 2,05 V",
        "Tétanos 37 Hz", // no entry of the table shows 37 Hz
        "Tétanos 0 Hz", "Tétanos 30,5 Hz", "Fatiga 3 · 40 Hz", "Fatiga 3 · 40 Hz · 12,0 V extra",
        "Fin de protocolo 2"};
    for (const char* texto : ajenas) {
        EXPECT_FALSE(fntLeeMarcaPaso(QString::fromUtf8(texto)).has_value()) << texto;
        EXPECT_FALSE(fntEsFinProtocolo(QString::fromUtf8(texto))) << texto;
    }
    EXPECT_TRUE(fntEsFinProtocolo(fntTextoFinProtocolo()));
    EXPECT_EQ(fntTextoFinProtocolo(), QStringLiteral("Fin de protocolo"));
    EXPECT_FALSE(fntLeeMarcaPaso(fntTextoFinProtocolo()).has_value());
}

TEST(MarcasProtocoloLectura, ATextThatNamesTwoStepsReadsAsTheLowerWithTheSameText) {
    // Steps are 0,094 V apart and the text has one decimal, so now and then two neighbouring
    // steps share a text: it reads back as the lower one, whose text is the same.
    subLlenaTablaDivisores();
    int compartidos = 0;
    for (int16_t paso = 1; paso <= 255; ++paso) {
        const MarcaPaso anterior{TipoProtocolo::Reclutamiento, 1, 1, int16_t(paso - 1)};
        const MarcaPaso este{TipoProtocolo::Reclutamiento, 1, 1, paso};
        if (fntTextoMarcaPaso(anterior) != fntTextoMarcaPaso(este)) {
            continue;
        }
        ++compartidos;
        const auto leido = fntLeeMarcaPaso(fntTextoMarcaPaso(este));
        ASSERT_TRUE(leido.has_value());
        EXPECT_LE(leido->intAmplitud, anterior.intAmplitud);
        EXPECT_EQ(fntTextoMarcaPaso(*leido), fntTextoMarcaPaso(este));
    }
    EXPECT_GT(compartidos, 0) << "no text names two steps: the case this test covers is gone";
}

TEST(MarcasProtocoloLectura, ProtocolNames) {
    EXPECT_EQ(fntNombreProtocolo(TipoProtocolo::Reclutamiento), QStringLiteral("Reclutamiento"));
    EXPECT_EQ(fntNombreProtocolo(TipoProtocolo::SumacionTetanos),
              QStringLiteral("Sumación y tétanos"));
    EXPECT_EQ(fntNombreProtocolo(TipoProtocolo::Fatiga), QStringLiteral("Fatiga"));
}

} // namespace
