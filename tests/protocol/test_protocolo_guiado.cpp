// The guided protocols' settings and their plan of steps, with no window: the defaults of a first
// run, the check against the board's ranges at both ends, what is remembered, and that no step of
// any plan stimulates beyond its settings.
#include "common/mod_global.h"
#include "protocol/protocolo_guiado.h"
#include "recording/formatos.h"

#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Each test gets its own new temporary folder as XDG_CONFIG_HOME, so the protocol settings read
// there start with nothing remembered.
class ProtocoloGuiado : public ::testing::Test {
protected:
    void SetUp() override {
        // The C locale makes number texts use a point, as in the "2.0 V" expected below.
        QLocale::setDefault(QLocale::c());
        // The divisor table must be filled before any frequency entry is turned into text or
        // looked up, as kNumeroDivisores and fntTextoFrecuencia are below.
        subLlenaTablaDivisores();
        // ASSERT in SetUp ends the test before the environment points at a folder that does not
        // exist.
        ASSERT_TRUE(carpeta.isValid());
        qputenv("XDG_CONFIG_HOME", carpeta.path().toUtf8());
    }
    // Resets the globals after each test so the next one starts from the same state.
    void TearDown() override { subReiniciaGlobales(); }
    QTemporaryDir carpeta;
};

// Turns table entries into their texts so a ladder compares as "41 Hz" and not as raw indexes.
std::vector<QString> textos(const std::vector<int16_t>& frecuencias) {
    std::vector<QString> t;
    for (int16_t f : frecuencias) {
        t.push_back(fntTextoFrecuencia(f));
    }
    return t;
}

} // namespace

TEST_F(ProtocoloGuiado, LosValoresPorDefectoSonLosDeLaPractica) {
    const AjustesProtocolo a = fntAjustesPorDefecto();
    EXPECT_EQ(a.reclutamiento.dblInicio, 0.5);
    EXPECT_EQ(a.reclutamiento.dblPaso, 0.5);
    EXPECT_EQ(a.reclutamiento.iContracciones, 3);
    EXPECT_EQ(a.reclutamiento.dblMaxima, 24);
    EXPECT_EQ(a.sumacion.dblDuracionTren, 2);
    EXPECT_EQ(a.sumacion.dblDescanso, 5);
    // 40 and 50 Hz are not in the board's table: the entries nearest to them stand in.
    const std::vector<QString> escalera = {"1 Hz",  "2 Hz",  "5 Hz",  "10 Hz", "15 Hz",
                                           "20 Hz", "30 Hz", "41 Hz", "49 Hz"};
    EXPECT_EQ(textos(a.sumacion.frecuencias), escalera);
    // The fatigue frequency is a table entry too; its text shows which one stands in for 40 Hz.
    EXPECT_EQ(fntTextoFrecuencia(a.fatiga.intFrecuencia), QStringLiteral("41 Hz"));
    EXPECT_EQ(a.fatiga.dblDuracionTren, 1);
    EXPECT_EQ(a.fatiga.dblPeriodo, 2);
    EXPECT_EQ(a.fatiga.dblFraccion, 0.5);
    EXPECT_EQ(a.fatiga.dblLimite, 180);
    // Each protocol kind must accept the untouched defaults.
    for (TipoProtocolo t :
         {TipoProtocolo::Reclutamiento, TipoProtocolo::SumacionTetanos, TipoProtocolo::Fatiga}) {
        AjustesProtocolo b = a;
        b.tipo = t;
        // An empty optional means valid. gtest evaluates the streamed message only when the check
        // fails, so the dereference runs only when there is an error text.
        EXPECT_FALSE(fntValidaAjustes(b)) << fntValidaAjustes(b)->toStdString();
    }
}

// Each case changes one setting of the defaults: whether it can run.
TEST_F(ProtocoloGuiado, LosAjustesSeCompruebanContraLosRangosDeLaPlaca) {
    // Each case names the change, picks the protocol kind to check, applies one edit through the
    // lambda and says whether validation should pass.
    struct Caso {
        const char* nombre;
        TipoProtocolo tipo;
        std::function<void(AjustesProtocolo&)> cambio;
        bool valido;
    };
    using T = TipoProtocolo;
    // The cases come in pairs on either side of each bound: step 0.1 V passes and 0.09 V fails,
    // top 24 V passes and 24.1 V fails, a 5 % fraction passes and 96 % fails, a 1 s limit passes
    // and 0 s or 1801 s fail.
    const Caso casos[] = {
        {"inicio 0 V", T::Reclutamiento, [](auto& a) { a.reclutamiento.dblInicio = 0; }, true},
        {"inicio negativo", T::Reclutamiento, [](auto& a) { a.reclutamiento.dblInicio = -0.1; },
         false},
        {"inicio sobre la máxima", T::Reclutamiento,
         [](auto& a) { a.reclutamiento.dblInicio = 24.1; }, false},
        {"paso 0,1 V", T::Reclutamiento, [](auto& a) { a.reclutamiento.dblPaso = 0.1; }, true},
        {"paso 0,09 V", T::Reclutamiento, [](auto& a) { a.reclutamiento.dblPaso = 0.09; }, false},
        {"máxima 24 V", T::Reclutamiento, [](auto& a) { a.reclutamiento.dblMaxima = 24; }, true},
        {"máxima 24,1 V", T::Reclutamiento, [](auto& a) { a.reclutamiento.dblMaxima = 24.1; },
         false},
        {"máxima bajo el inicio", T::Reclutamiento,
         [](auto& a) { a.reclutamiento.dblMaxima = 0.4; }, false},
        {"máxima igual al inicio", T::Reclutamiento,
         [](auto& a) { a.reclutamiento.dblMaxima = 0.5; }, true},
        {"ninguna contracción", T::Reclutamiento,
         [](auto& a) { a.reclutamiento.iContracciones = 0; }, false},
        {"20 contracciones", T::Reclutamiento,
         [](auto& a) { a.reclutamiento.iContracciones = 20; }, true},
        {"amplitud 0 V", T::SumacionTetanos, [](auto& a) { a.sumacion.dblAmplitud = 0; }, true},
        {"amplitud 24 V", T::SumacionTetanos, [](auto& a) { a.sumacion.dblAmplitud = 24; }, true},
        {"amplitud 24,1 V", T::SumacionTetanos, [](auto& a) { a.sumacion.dblAmplitud = 24.1; },
         false},
        {"amplitud NaN", T::SumacionTetanos, [](auto& a) { a.sumacion.dblAmplitud = std::nan(""); },
         false},
        {"tren 0,1 s", T::SumacionTetanos, [](auto& a) { a.sumacion.dblDuracionTren = 0.1; }, true},
        {"tren 0,05 s", T::SumacionTetanos, [](auto& a) { a.sumacion.dblDuracionTren = 0.05; },
         false},
        {"tren 10,5 s", T::SumacionTetanos, [](auto& a) { a.sumacion.dblDuracionTren = 10.5; },
         false},
        {"sin descanso", T::SumacionTetanos, [](auto& a) { a.sumacion.dblDescanso = 0; }, true},
        {"descanso negativo", T::SumacionTetanos, [](auto& a) { a.sumacion.dblDescanso = -1; },
         false},
        {"sin frecuencias", T::SumacionTetanos, [](auto& a) { a.sumacion.frecuencias.clear(); },
         false},
        {"la primera y la última de la tabla", T::SumacionTetanos,
         [](auto& a) { a.sumacion.frecuencias = {1, kNumeroDivisores - 1}; }, true},
        {"la entrada 0 (reposo)", T::SumacionTetanos,
         [](auto& a) { a.sumacion.frecuencias = {0, 5}; }, false},
        {"fuera de la tabla", T::SumacionTetanos,
         [](auto& a) { a.sumacion.frecuencias = {5, kNumeroDivisores}; }, false},
        {"bajando", T::SumacionTetanos, [](auto& a) { a.sumacion.frecuencias = {10, 5}; }, false},
        {"repetida", T::SumacionTetanos, [](auto& a) { a.sumacion.frecuencias = {5, 5}; }, false},
        {"frecuencia de reposo", T::Fatiga, [](auto& a) { a.fatiga.intFrecuencia = 0; }, false},
        {"195 Hz", T::Fatiga, [](auto& a) { a.fatiga.intFrecuencia = kNumeroDivisores - 1; }, true},
        {"periodo igual al tren", T::Fatiga, [](auto& a) { a.fatiga.dblPeriodo = 1; }, true},
        {"periodo bajo el tren", T::Fatiga, [](auto& a) { a.fatiga.dblPeriodo = 0.9; }, false},
        {"fracción 5 %", T::Fatiga, [](auto& a) { a.fatiga.dblFraccion = 0.05; }, true},
        {"fracción 96 %", T::Fatiga, [](auto& a) { a.fatiga.dblFraccion = 0.96; }, false},
        {"límite 1 s", T::Fatiga, [](auto& a) { a.fatiga.dblLimite = 1; }, true},
        {"límite 0 s", T::Fatiga, [](auto& a) { a.fatiga.dblLimite = 0; }, false},
        {"límite 1801 s", T::Fatiga, [](auto& a) { a.fatiga.dblLimite = 1801; }, false},
    };
    for (const Caso& c : casos) {
        // Each case starts again from the defaults, so only its own edit differs.
        AjustesProtocolo a = fntAjustesPorDefecto();
        a.tipo = c.tipo;
        c.cambio(a);
        const std::optional<QString> error = fntValidaAjustes(a);
        // A case is valid exactly when no error comes back; on failure the case name and the error
        // text, or an empty one, are printed.
        EXPECT_EQ(!error.has_value(), c.valido) << c.nombre << ": " << error.value_or("").toStdString();
        // A rejection must always come with a message to show.
        if (error) {
            EXPECT_FALSE(error->isEmpty()) << c.nombre;
        }
    }
}

TEST_F(ProtocoloGuiado, LosAjustesSeRecuerdanYLosQueNoPuedenCorrerVuelvenALosDeDefecto) {
    // Nothing remembered yet: the defaults.
    const AjustesProtocolo defecto = fntAjustesPorDefecto();
    // The temporary folder is empty, so the read gives the default ladder.
    EXPECT_EQ(fntLeeAjustesProtocolo().sumacion.frecuencias, defecto.sumacion.frecuencias);

    AjustesProtocolo a = defecto;
    a.tipo = TipoProtocolo::Fatiga;
    // In field order this is start, step, top and contractions, as the checks below read them:
    // 1.5, 0.7, 20 and 2.
    a.reclutamiento = {1.5, 0.7, 20, 2};
    a.sumacion.dblAmplitud = 18.2;
    a.sumacion.frecuencias = {3, 7, 40};
    // In field order: table entry 12, amplitude 9.5 V, train 0.8 s, period 3 s, fraction 0.3 and
    // limit 90 s.
    a.fatiga = {12, 9.5, 0.8, 3, 0.3, 90};
    // Saving reports success; without it the reads below would only show the defaults.
    ASSERT_TRUE(fntGuardaAjustesProtocolo(a));
    const AjustesProtocolo leidos = fntLeeAjustesProtocolo();
    EXPECT_EQ(leidos.tipo, TipoProtocolo::Fatiga);
    EXPECT_EQ(leidos.reclutamiento.dblInicio, 1.5);
    EXPECT_EQ(leidos.reclutamiento.dblPaso, 0.7);
    EXPECT_EQ(leidos.reclutamiento.dblMaxima, 20);
    EXPECT_EQ(leidos.reclutamiento.iContracciones, 2);
    EXPECT_EQ(leidos.sumacion.dblAmplitud, 18.2);
    EXPECT_EQ(leidos.sumacion.frecuencias, a.sumacion.frecuencias);
    EXPECT_EQ(leidos.fatiga.intFrecuencia, 12);
    EXPECT_EQ(leidos.fatiga.dblAmplitud, 9.5);
    EXPECT_EQ(leidos.fatiga.dblDuracionTren, 0.8);
    EXPECT_EQ(leidos.fatiga.dblPeriodo, 3);
    EXPECT_EQ(leidos.fatiga.dblFraccion, 0.3);
    EXPECT_EQ(leidos.fatiga.dblLimite, 90);

    // A ladder that cannot run goes back to the default one; the other protocols stay.
    a.sumacion.frecuencias = {9, 4};
    // A descending ladder is still saved. The check happens on reading.
    ASSERT_TRUE(fntGuardaAjustesProtocolo(a));
    const AjustesProtocolo mezcla = fntLeeAjustesProtocolo();
    // The whole summation block reverts, amplitude included, so 18.2 V becomes the default again.
    EXPECT_EQ(mezcla.sumacion.frecuencias, defecto.sumacion.frecuencias);
    EXPECT_EQ(mezcla.sumacion.dblAmplitud, defecto.sumacion.dblAmplitud);
    // Recruitment and fatigue keep the saved values, 0.7 V and 90 s.
    EXPECT_EQ(mezcla.reclutamiento.dblPaso, 0.7);
    EXPECT_EQ(mezcla.fatiga.dblLimite, 90);
}

// Every step of every plan stays within its settings; recruitment ends at its top, summation with
// its ladder, fatigue before its time limit.
TEST_F(ProtocoloGuiado, NingunPasoDelPlanVaMasAllaDeSusAjustes) {
    // Each case holds settings and the exact number of steps their plan must give.
    struct Caso {
        AjustesProtocolo ajustes;
        int pasos;
    };
    std::vector<Caso> casos;
    AjustesProtocolo a = fntAjustesPorDefecto();
    a.tipo = TipoProtocolo::Reclutamiento;
    // 0.5 + 47 × 0.5 = 24, so 48 steps reach the top exactly.
    casos.push_back({a, 48}); // 0,5 V to 24 V by 0,5 V
    // The next step, 0.4 V, would pass the 0.35 V top, so the plan stops at four.
    a.reclutamiento = {0, 0.1, 0.35, 1};
    casos.push_back({a, 4}); // 0; 0,1; 0,2; 0,3 V
    // 17.3 V is under the 17.4 V top; the next, 22.3 V, is not.
    a.reclutamiento = {2.3, 5, 17.4, 2};
    casos.push_back({a, 4}); // 2,3; 7,3; 12,3; 17,3 V
    // The start equals the top, so there is one step.
    a.reclutamiento = {24, 1, 24, 1};
    casos.push_back({a, 1});
    a = fntAjustesPorDefecto();
    a.tipo = TipoProtocolo::SumacionTetanos;
    // One step per rung of the nine-rung default ladder.
    casos.push_back({a, 9});
    a.sumacion.dblAmplitud = 0.05; // under the first step above 0 V
    // A ladder of only the top table entry gives one step.
    a.sumacion.frecuencias = {kNumeroDivisores - 1};
    casos.push_back({a, 1});
    a = fntAjustesPorDefecto();
    a.tipo = TipoProtocolo::Fatiga;
    // A 2 s period under a 180 s limit gives trains at (n−1)·2 < 180, so n runs from 1 to 90.
    casos.push_back({a, 90}); // trains at 0, 2, … 178 s
    a.fatiga.dblPeriodo = 1.5;
    a.fatiga.dblLimite = 3;
    casos.push_back({a, 2}); // at 0 and 1,5 s; none at 3 s
    for (const Caso& c : casos) {
        int n = 0;
        // Steps are numbered from 1; an empty optional marks the end of the plan, and the loop
        // counts the steps up to it.
        while (const std::optional<PasoPlan> paso = fntPasoPlan(c.ajustes, n + 1)) {
            ++n;
            const MarcaPaso& m = paso->marca;
            EXPECT_EQ(m.iNumero, n);
            EXPECT_EQ(m.tipo, c.ajustes.tipo);
            EXPECT_GT(paso->iEstimuloMs, 0);
            // The stimulation must fit inside its step.
            EXPECT_GE(paso->iDuracionMs, paso->iEstimuloMs);
            switch (c.ajustes.tipo) {
            case TipoProtocolo::Reclutamiento: {
                const AjustesReclutamiento& r = c.ajustes.reclutamiento;
                // Recruitment always stimulates at table entry 1, shown as "1 Hz".
                EXPECT_EQ(m.intFrecuencia, 1);
                EXPECT_LE(fntVoltiosAmplitud(m.intAmplitud), r.dblMaxima + 1e-9);
                // Step n sits at start + (n−1)·step, within 24/255 V, the spread of 24 V over the
                // 255 steps that fntPasoAmplitud gives it.
                EXPECT_NEAR(fntVoltiosAmplitud(m.intAmplitud), r.dblInicio + (n - 1) * r.dblPaso,
                            24.0 / 255);
                // The twitches come one a second, all of them inside the step.
                EXPECT_EQ(paso->iDuracionMs, r.iContracciones * 1000);
                // With 3 contractions the stimulation lasts between 2000 and 3000 ms.
                EXPECT_GT(paso->iEstimuloMs, (r.iContracciones - 1) * 1000);
                EXPECT_LT(paso->iEstimuloMs, r.iContracciones * 1000);
                break;
            }
            case TipoProtocolo::SumacionTetanos: {
                const AjustesSumacion& s = c.ajustes.sumacion;
                // Rung n of the plan is the ladder's nth entry, in order.
                EXPECT_EQ(m.intFrecuencia, s.frecuencias[static_cast<std::size_t>(n - 1)]);
                EXPECT_LE(fntVoltiosAmplitud(m.intAmplitud), s.dblAmplitud + 1e-9);
                // The train length is rounded to whole milliseconds: 2 s gives 2000.
                EXPECT_EQ(paso->iEstimuloMs, std::lround(s.dblDuracionTren * 1000));
                break;
            }
            case TipoProtocolo::Fatiga: {
                const AjustesFatiga& f = c.ajustes.fatiga;
                EXPECT_EQ(m.intFrecuencia, f.intFrecuencia);
                EXPECT_LE(fntVoltiosAmplitud(m.intAmplitud), f.dblAmplitud + 1e-9);
                // Each train starts before the limit; a start equal to the limit gets no train.
                EXPECT_LT((n - 1) * f.dblPeriodo, f.dblLimite);
                // A fatigue step lasts one period, whatever the train length.
                EXPECT_EQ(paso->iDuracionMs, std::lround(f.dblPeriodo * 1000));
                break;
            }
            }
        }
        // The message names the protocol whose count is wrong.
        EXPECT_EQ(n, c.pasos) << fntNombreProtocolo(c.ajustes.tipo).toStdString();
    }
    // Settings that cannot run have no step at all.
    AjustesProtocolo mal = fntAjustesPorDefecto();
    // A zero step is under the 0.1 V that validation accepts, so the plan has no first step.
    mal.reclutamiento.dblPaso = 0;
    EXPECT_FALSE(fntPasoPlan(mal, 1));
}

TEST_F(ProtocoloGuiado, LasAmplitudesYFrecuenciasSonLasDeLaPlaca) {
    EXPECT_EQ(fntPasoAmplitud(0), 0);
    // 24 V maps to the top step, 255. Values outside 0–24 V clamp to 0 or 255.
    EXPECT_EQ(fntPasoAmplitud(24), 255);
    EXPECT_EQ(fntPasoAmplitud(30), 255);
    EXPECT_EQ(fntPasoAmplitud(-1), 0);
    // A whole step comes back as its volts with one decimal.
    EXPECT_EQ(fntTextoAmplitud(fntPasoAmplitud(2.0)), QStringLiteral("2.0 V"));
    // Never above the top, even when the nearest step is.
    EXPECT_LE(fntVoltiosAmplitud(fntPasoAmplitudHasta(0.05, 0.05)), 0.05);
    EXPECT_EQ(fntPasoAmplitudHasta(24, 24), 255);
    // Entry 0 is rest, so the nearest entry to 0 Hz is entry 1. Past the table's top the last
    // entry is chosen.
    EXPECT_EQ(fntIndiceFrecuenciaCercana(0), 1);
    EXPECT_EQ(fntIndiceFrecuenciaCercana(36), 36);
    EXPECT_EQ(fntIndiceFrecuenciaCercana(1000), kNumeroDivisores - 1);
    // The rest entry is 0 Hz.
    EXPECT_EQ(fntHerciosFrecuencia(0), 0);
}
