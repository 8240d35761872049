// Where the port calibrations are kept: the settings file of the user's configuration folder and
// the store in memory keep the same promises, and the program's calls go to whichever store was
// put in place.
#include "recording/almacen_calibracion.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// Pairs a store's name with a factory for it; the name becomes the test's suffix through the
// lambda given to INSTANTIATE_TEST_SUITE_P below.
struct Almacen {
    const char* nombre;
    std::function<std::unique_ptr<AlmacenCalibracion>()> crea;
};

// Each test runs once per store, each time with a fresh temporary folder as the configuration
// home, so the settings file is written there and not in the user's own configuration.
class ContratoAlmacen : public ::testing::TestWithParam<Almacen> {
protected:
    void SetUp() override {
        ASSERT_TRUE(casa.isValid());
        // Set before crea() is called, so the store is built with the temporary folder already in
        // place.
        qputenv("XDG_CONFIG_HOME", casa.path().toUtf8());
        almacen = GetParam().crea();
    }
    void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }

    QTemporaryDir casa;
    std::unique_ptr<AlmacenCalibracion> almacen;
};

TEST_P(ContratoAlmacen, CadaPuertoGuardaLaSuyaExactaYLaOlvida) {
    // The slope's last digit and a third have no short decimal form, so a round trip that drops
    // any bit fails the equality checks below.
    const Calibracion mn{97.65625000000001, -39.06, QStringLiteral("mN")};
    const Calibracion g{-0.1, 1.0 / 3.0, QStringLiteral("g")};
    EXPECT_FALSE(almacen->fntLee(1).has_value());
    EXPECT_FALSE(almacen->fntLee(2).has_value());
    ASSERT_TRUE(almacen->fntGuarda(2, mn));
    ASSERT_TRUE(almacen->fntGuarda(1, g));
    EXPECT_EQ(almacen->fntLee(2), std::optional(mn)); // every bit of the slope and offset
    EXPECT_EQ(almacen->fntLee(1), std::optional(g));
    // Saving the same calibration twice and then clearing with nullopt must leave nothing for port
    // 2, so a duplicate entry would show up here.
    ASSERT_TRUE(almacen->fntGuarda(2, mn)); // again: still one
    ASSERT_TRUE(almacen->fntGuarda(2, std::nullopt));
    EXPECT_FALSE(almacen->fntLee(2).has_value());
    EXPECT_EQ(almacen->fntLee(1), std::optional(g)) << "the other port keeps its own";
}

// Each of these writes succeeds, yet reading it back gives nothing: zero slope, the unit "kg", a
// NaN slope.
TEST_P(ContratoAlmacen, LoQueNoSePuedeAplicarNoSeLee) {
    for (const Calibracion& mala : {Calibracion{0, 1, QStringLiteral("g")},
                                    Calibracion{2, 1, QStringLiteral("kg")},
                                    Calibracion{std::nan(""), 1, QStringLiteral("g")}}) {
        ASSERT_TRUE(almacen->fntGuarda(1, mala));
        EXPECT_FALSE(almacen->fntLee(1).has_value())
            << mala.dblPendiente << " " << mala.strUnidad.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Almacenes, ContratoAlmacen,
    ::testing::Values(
        Almacen{"Ajustes", [] { return std::make_unique<AlmacenCalibracionAjustes>(); }},
        Almacen{"Memoria", [] { return std::make_unique<AlmacenCalibracionMemoria>(); }}),
    [](const ::testing::TestParamInfo<Almacen>& info) { return std::string(info.param.nombre); });

TEST(AlmacenDelPrograma, LasLlamadasVanAlAlmacenPuestoYElFicheroVuelveConNada) {
    QTemporaryDir casa;
    ASSERT_TRUE(casa.isValid());
    qputenv("XDG_CONFIG_HOME", casa.path().toUtf8());
    const Calibracion enFichero{10, 0, QStringLiteral("g")};
    ASSERT_TRUE(fntGuardaCalibracionPuerto(2, enFichero));

    AlmacenCalibracionMemoria memoria;
    // From here the program-wide calls use the memory store; passing nullptr later sends them back
    // to the file, which must still hold enFichero.
    subFijaAlmacenCalibracion(&memoria);
    EXPECT_FALSE(fntLeeCalibracionPuerto(2).has_value());
    const Calibracion enMemoria{2, 1, QStringLiteral("N")};
    ASSERT_TRUE(fntGuardaCalibracionPuerto(2, enMemoria));
    EXPECT_EQ(memoria.fntLee(2), std::optional(enMemoria));

    subFijaAlmacenCalibracion(nullptr);
    EXPECT_EQ(fntLeeCalibracionPuerto(2), std::optional(enFichero)) << "the file was not touched";
    qunsetenv("XDG_CONFIG_HOME");
}

} // namespace
