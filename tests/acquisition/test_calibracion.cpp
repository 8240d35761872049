// Force calibration: the line through two points and its refusals, the mean of the last second of
// samples, the scale helpers, the per-port memory, and the dialog driven with real clicks and keys.
#include "recording/calibracion_fuerza.h"
#include "acquisition/frm_calibracion.h"
#include "ayudas_prueba.h"
#include "recording/calibracion.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <variant>

namespace {

// One converter step is 5/256 V, about 0.0195 V, so 20 steps are 0.390625 V, which the dialog
// shows as "0,391 V".
constexpr double kPaso = 5.0 / 256.0; // one step of the board's converter, volts

// Sets the default locale for one scope; on destruction it goes back to the C locale, not to
// whatever was set before.
class LocaleFijo {
public:
    explicit LocaleFijo(const QLocale& local) { QLocale::setDefault(local); }
    ~LocaleFijo() { QLocale::setDefault(QLocale::c()); }
};

// --- The line through two points ---

TEST(CalculaCalibracion, ZeroAndFiftyGramsGiveTheLineThroughBoth) {
    // A Spanish locale makes "50,5" read with a comma as the decimal mark.
    const LocaleFijo es(QLocale(QLocale::Spanish, QLocale::Spain));
    // 20 steps, 0.390625 V, and 45.6 steps, 0.890625 V: 0.5 V apart, so the line rises 50.5 units
    // per 0.5 V, 101 per volt.
    const double v0 = 20 * kPaso;
    const double v50 = 45.6 * kPaso;
    const auto r = fntCalculaCalibracion(v0, "0", v50, "50,5", "g");
    ASSERT_TRUE(std::holds_alternative<Calibracion>(r)) << std::get<QString>(r).toStdString();
    const Calibracion c = std::get<Calibracion>(r);
    EXPECT_EQ(c.strUnidad, "g");
    EXPECT_NEAR(c.fntAUnidad(v0), 0.0, 1e-9);
    EXPECT_NEAR(c.fntAUnidad(v50), 50.5, 1e-9);
    // The reverse conversion takes a value back to volts, so the tolerance is tighter than for
    // units.
    EXPECT_NEAR(c.fntAVoltios(50.5), v50, 1e-12);
    // Points taken the other way round (the heavier first) give the same line.
    const auto r2 = fntCalculaCalibracion(v50, "50,5", v0, "0", "g");
    ASSERT_TRUE(std::holds_alternative<Calibracion>(r2));
    // Slope and offset are compared rather than single points, so the whole line must match, not
    // just its ends.
    EXPECT_NEAR(std::get<Calibracion>(r2).dblPendiente, c.dblPendiente, 1e-9);
    EXPECT_NEAR(std::get<Calibracion>(r2).dblOrdenada, c.dblOrdenada, 1e-9);
}

// An empty voltage stands for a point whose "Tomar" was never pressed; an empty message means the
// case must be accepted.
struct CasoRechazo {
    const char* nombre;
    std::optional<double> v1;
    const char* valor1;
    std::optional<double> v2;
    const char* valor2;
    const char* unidad;
    const char* mensaje; // empty: accepted
};

class Rechazos : public ::testing::TestWithParam<CasoRechazo> {};

TEST_P(Rechazos, EachFaultHasItsMessage) {
    // The C locale makes "1000000.5" a valid number with a point, and "1,000.5" is refused because
    // it has a group separator.
    const LocaleFijo c(QLocale::c());
    const CasoRechazo& caso = GetParam();
    const auto r = fntCalculaCalibracion(caso.v1, caso.valor1, caso.v2, caso.valor2, caso.unidad);
    if (QString::fromUtf8(caso.mensaje).isEmpty()) {
        EXPECT_TRUE(std::holds_alternative<Calibracion>(r))
            << std::get<QString>(r).toStdString();
    } else {
        ASSERT_TRUE(std::holds_alternative<QString>(r));
        EXPECT_EQ(std::get<QString>(r), QString::fromUtf8(caso.mensaje));
    }
}

// The first point sits 20 steps up; most second points are 30 steps above it, well clear of the
// 4-step minimum.
const double kBase = 20 * kPaso;
INSTANTIATE_TEST_SUITE_P(
    Casos, Rechazos,
    ::testing::Values(
        CasoRechazo{"sin_primer_punto", std::nullopt, "0", kBase + 30 * kPaso, "50", "g",
                    "Error: Toma los dos puntos con el botón \"Tomar\" antes de aceptar"},
        CasoRechazo{"sin_segundo_punto", kBase, "0", std::nullopt, "50", "g",
                    "Error: Toma los dos puntos con el botón \"Tomar\" antes de aceptar"},
        CasoRechazo{"texto", kBase, "cero", kBase + 30 * kPaso, "50", "g",
                    "Error: El valor conocido del punto 1 no es un número válido"},
        CasoRechazo{"vacio", kBase, "0", kBase + 30 * kPaso, "", "g",
                    "Error: El valor conocido del punto 2 no es un número válido"},
        CasoRechazo{"agrupado", kBase, "0", kBase + 30 * kPaso, "1,000.5", "g",
                    "Error: El valor conocido del punto 2 no es un número válido"},
        CasoRechazo{"mas_de_un_millon", kBase, "0", kBase + 30 * kPaso, "1000000.5", "g",
                    "Error: El valor conocido del punto 2 debe estar entre -1000000 y 1000000"},
        CasoRechazo{"menos_de_menos_un_millon", kBase, "-1000001", kBase + 30 * kPaso, "50", "g",
                    "Error: El valor conocido del punto 1 debe estar entre -1000000 y 1000000"},
        CasoRechazo{"un_millon_justo", kBase, "-1000000", kBase + 30 * kPaso, "1000000", "N",
                    ""},
        CasoRechazo{"valores_iguales", kBase, "50", kBase + 30 * kPaso, "50", "g",
                    "Error: Los valores conocidos de los dos puntos deben ser distintos"},
        CasoRechazo{"tres_pasos", kBase, "0", kBase + 3 * kPaso, "50", "g",
                    "Error: Los dos puntos están demasiado cerca (menos de 4 pasos del "
                    "conversor): cuelga un peso mayor en el segundo punto"},
        CasoRechazo{"tres_pasos_hacia_abajo", kBase + 3 * kPaso, "0", kBase, "50", "g",
                    "Error: Los dos puntos están demasiado cerca (menos de 4 pasos del "
                    "conversor): cuelga un peso mayor en el segundo punto"},
        CasoRechazo{"cuatro_pasos", kBase, "0", kBase + 4 * kPaso, "50", "mN", ""},
        CasoRechazo{"unidad_desconocida", kBase, "0", kBase + 30 * kPaso, "50", "kg",
                    "Error: Elige la unidad de la calibración"}),
    [](const ::testing::TestParamInfo<CasoRechazo>& info) { return info.param.nombre; });

// --- The last second of samples ---

TEST(MuestrasRecientes, MeanCountAndSpreadOfTheLastSecondOnly) {
    // With no samples there is no mean.
    MuestrasRecientes m;
    EXPECT_FALSE(m.fntMediaUltimoSegundo(1000).has_value());
    // A second and a half at 200 per second across the wrap of the 32-bit clock: 1.0 V for the
    // first half second, then 2.0 and 3.0 V alternating.
    uint32_t t = 0xFFFFFFFFu - 700;
    // The start is 700 ms before the 32-bit clock wraps, so the clock wraps at sample 141 and the
    // window must span the wrap. The loop's last sample is 1495 ms after the first.
    for (int i = 0; i < 300; ++i, t += 5) {
        m.subAnade(t, i < 100 ? 1.0 : (i % 2 == 0 ? 2.0 : 3.0));
    }
    const uint32_t ahora = t - 5; // the newest sample's reading
    const auto media = m.fntMediaUltimoSegundo(ahora);
    ASSERT_TRUE(media.has_value());
    // 200 samples, indices 100 to 299, are younger than 1000 ms; sample 99 is exactly 1000 ms old
    // and falls out, so its 1.0 V never enters the mean.
    EXPECT_EQ(media->lngMuestras, 200);
    EXPECT_DOUBLE_EQ(media->dblVoltios, 2.5);
    // Alternating 2.0 and 3.0 V in equal numbers gives a spread of 0.5, the population deviation;
    // the sample deviation would be about 0.50125.
    EXPECT_NEAR(media->dblDispersion, 0.5, 1e-12);
    // A second later without samples there is nothing to take.
    EXPECT_FALSE(m.fntMediaUltimoSegundo(ahora + 1000).has_value());
}

TEST(MuestrasRecientes, AFullRingKeepsTheNewestAndASteadySignalHasNoSpread) {
    // A ring of 8: the twenty samples, 1 ms apart, all fall within the last second, but only t =
    // 12 to 19 remain, all 0.4296875 V.
    MuestrasRecientes m(8);
    for (uint32_t t = 0; t < 20; ++t) {
        m.subAnade(t, t < 12 ? 9.0 : 0.4296875);
    }
    const auto media = m.fntMediaUltimoSegundo(19);
    ASSERT_TRUE(media.has_value());
    EXPECT_EQ(media->lngMuestras, 8);
    // 0.4296875 is 55/128 and exact in binary, so the mean is exact and the spread is exactly
    // zero; any 9.0 V left in the ring would show in both.
    EXPECT_DOUBLE_EQ(media->dblVoltios, 0.4296875);
    EXPECT_EQ(media->dblDispersion, 0.0);
    m.subVacia();
    EXPECT_FALSE(m.fntMediaUltimoSegundo(19).has_value());
}

// --- Scales ---

TEST(EscalaFuerza, TitlesDecimalsTicksAndRanges) {
    const LocaleFijo es(QLocale(QLocale::Spanish, QLocale::Spain));
    const Calibracion gramos{97.65625, -39.0625, "g"}; // 0.01 V per gram, 20 steps at 0 g
    const Calibracion newtons{0.957, -0.38, "N"};
    EXPECT_EQ(fntTituloFuerza(std::nullopt), "Fuerza");
    EXPECT_EQ(fntTituloFuerza(gramos), "Fuerza (g)");
    EXPECT_EQ(fntDecimalesFuerza(std::nullopt), 3);
    EXPECT_EQ(fntDecimalesFuerza(gramos), 1);  // a step is 1.9 g
    EXPECT_EQ(fntDecimalesFuerza(newtons), 3); // a step is 0.019 N
    EXPECT_EQ(fntTextoFuerza(1.234, std::nullopt), "1,234 V");
    // 0.5953125 V × 97.65625 − 39.0625 = 19.07 g, which rounds to one decimal.
    EXPECT_EQ(fntTextoFuerza(0.5953125, gramos), "19,1 g");
    EXPECT_EQ(fntMarcasFuerza(0, 5, std::nullopt), 1);
    // The span of about 488 g, 0 to 5 V in grams, gets ticks every 50.
    EXPECT_EQ(fntMarcasFuerza(-39.0625, 449.21875, gramos), 50);
    EXPECT_EQ(fntMarcasFuerza(0, 5, newtons), 1);
    EXPECT_EQ(fntMarcasFuerza(0, 0.3, newtons), 0.05);

    // 0 to 5 V into grams and back, and a falling line keeps the range in order.
    double minimo = 0;
    double maximo = 5;
    // The 0 V end goes to −39.0625 g; the 5 V end goes to 488.28125 − 39.0625 = 449.21875 g.
    subConvierteRangoFuerza(minimo, maximo, std::nullopt, gramos);
    EXPECT_DOUBLE_EQ(minimo, -39.0625);
    EXPECT_DOUBLE_EQ(maximo, 449.21875);
    subConvierteRangoFuerza(minimo, maximo, gramos, std::nullopt);
    EXPECT_NEAR(minimo, 0, 1e-12);
    EXPECT_NEAR(maximo, 5, 1e-12);
    const Calibracion cayendo{-10, 50, "mN"};
    // With slope −10, 0 V maps to 50 and 5 V maps to 0; the ends are swapped so the minimum stays
    // below the maximum.
    subConvierteRangoFuerza(minimo, maximo, std::nullopt, cayendo);
    EXPECT_NEAR(minimo, 0, 1e-9);
    EXPECT_NEAR(maximo, 50, 1e-9);
}

// --- Remembered per port ---

TEST(CalibracionPuerto, RememberedPerPortForgottenAndNeverReadWhenBroken) {
    QTemporaryDir casa;
    ASSERT_TRUE(casa.isValid());
    // The configuration home points at an empty temporary directory, so nothing is stored at first
    // and the file written below is the one read.
    qputenv("XDG_CONFIG_HOME", casa.path().toUtf8());
    // The last digit of the slope checks that the stored value reads back bit for bit; an offset
    // without that digit would not show a loss of precision.
    const Calibracion c{97.65625000000001, -39.06, "mN"};
    EXPECT_FALSE(fntLeeCalibracionPuerto(2).has_value());
    ASSERT_TRUE(fntGuardaCalibracionPuerto(2, c));
    ASSERT_TRUE(fntLeeCalibracionPuerto(2).has_value());
    EXPECT_EQ(*fntLeeCalibracionPuerto(2), c); // every bit of the slope and offset
    // Port 1 has its own entry, so storing port 2 leaves it empty.
    EXPECT_FALSE(fntLeeCalibracionPuerto(1).has_value());
    ASSERT_TRUE(fntGuardaCalibracionPuerto(2, std::nullopt));
    EXPECT_FALSE(fntLeeCalibracionPuerto(2).has_value());

    // A file edited by hand into something unusable is not applied.
    QFile fichero(casa.filePath("Orvanto/calibracion.ini"));
    ASSERT_TRUE(fichero.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The COM1 section has a zero slope, a line that cannot be turned back into volts; COM2 has an
    // offset that is not a number. Both sections are refused.
    fichero.write("[COM1]\npendiente=0\nordenada=1\nunidad=g\n"
                  "[COM2]\npendiente=2\nordenada=x\nunidad=g\n");
    fichero.close();
    EXPECT_FALSE(fntLeeCalibracionPuerto(1).has_value());
    EXPECT_FALSE(fntLeeCalibracionPuerto(2).has_value());
    qunsetenv("XDG_CONFIG_HOME");
}

// --- The dialog ---

class DialogoCalibracion : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // The dialog over a signal the test sets; each "Tomar" reads it.
    std::unique_ptr<frmCalibracion> dialogo(const std::optional<Calibracion>& actual) {
        // Each "Tomar" calls this function. Without a signal it reports no samples; with one it
        // reports a mean at that voltage over 200 samples with a spread of 0.003 V.
        return std::make_unique<frmCalibracion>(
            [this]() -> std::optional<MuestrasRecientes::Media> {
                if (!senal) {
                    return std::nullopt;
                }
                return MuestrasRecientes::Media{*senal, 200, 0.003};
            },
            actual);
    }
    static void clic(QWidget* d, const char* boton) {
        QTest::mouseClick(hijo<QPushButton>(d, boton), Qt::LeftButton);
    }
    // Everything is selected and deleted first, so the typed text replaces what the field held.
    static void teclea(QWidget* d, const char* campo, const QString& texto) {
        auto* linea = hijo<QLineEdit>(d, campo);
        linea->setFocus();
        linea->selectAll();
        QTest::keyClick(linea, Qt::Key_Backspace);
        QTest::keyClicks(linea, texto);
    }

    // The voltage the board seems to send; when it is empty, samples are not arriving.
    std::optional<double> senal;
};

TEST_F(DialogoCalibracion, TakesBothPointsFromTheSignalAndAppliesTheTypedValues) {
    MensajesGrabados mensajes;
    auto d = dialogo(std::nullopt);
    EXPECT_EQ(d->windowTitle(), "Calibración de Fuerza");
    EXPECT_FALSE(hijo<QPushButton>(d.get(), "cmdQuitar")->isEnabled());
    // The dialog's exec() blocks, so the clicks run from this callback once the modal window
    // opens.
    alAbrirseModal([this](QWidget* w) {
        senal = 20 * kPaso;
        clic(w, "cmdTomar1");
        EXPECT_EQ(hijo<QLabel>(w, "lblPunto1")->text(), "0,391 V · 200 muestras · ±0,003 V");
        senal = 45.6 * kPaso;
        clic(w, "cmdTomar2");
        teclea(w, "txtValor2", "50");
        hijo<QComboBox>(w, "cboUnidad")->setCurrentText("mN");
        clic(w, "cmdAceptar");
    });
    d->exec();
    // No message box appeared, so no refusal happened on the way.
    EXPECT_TRUE(mensajes.mensajes.empty());
    ASSERT_EQ(d->resultado(), frmCalibracion::Resultado::Aplicada);
    EXPECT_EQ(d->calibracion().strUnidad, "mN");
    EXPECT_NEAR(d->calibracion().fntAUnidad(20 * kPaso), 0, 1e-9);
    EXPECT_NEAR(d->calibracion().fntAUnidad(45.6 * kPaso), 50, 1e-9);
}

TEST_F(DialogoCalibracion, RefusalsKeepTheDialogOpenAndCancelChangesNothing) {
    MensajesGrabados mensajes;
    // With an existing calibration, removing it is offered and its unit is preselected.
    auto d = dialogo(Calibracion{100, -40, "g"});
    EXPECT_TRUE(hijo<QPushButton>(d.get(), "cmdQuitar")->isEnabled());
    EXPECT_EQ(hijo<QComboBox>(d.get(), "cboUnidad")->currentText(), "g");
    alAbrirseModal([this](QWidget* w) {
        // No samples arrive: nothing is taken.
        clic(w, "cmdTomar1");
        EXPECT_EQ(hijo<QLabel>(w, "lblPunto1")->text(), "Sin tomar");
        senal = 1.0;
        clic(w, "cmdTomar1");
        // Both points read 1.0 V, zero steps apart, so "Aceptar" refuses them and leaves the
        // dialog visible.
        clic(w, "cmdTomar2"); // the same weight twice: the points are too close
        clic(w, "cmdAceptar");
        EXPECT_TRUE(w->isVisible());
        clic(w, "cmdCancelar");
    });
    d->exec();
    ASSERT_EQ(mensajes.textos().size(), 2u);
    EXPECT_EQ(mensajes.textos()[0], "Error: No llegan muestras de la placa: inicia el "
                                    "experimento antes de tomar un punto");
    EXPECT_TRUE(mensajes.textos()[1].startsWith("Error: Los dos puntos están demasiado cerca"));
    EXPECT_EQ(mensajes.mensajes[1].icono, QMessageBox::Critical);
    // Cancelling leaves the result Cancelada, even though a calibration came in.
    EXPECT_EQ(d->resultado(), frmCalibracion::Resultado::Cancelada);
}

TEST_F(DialogoCalibracion, RemoveGoesBackToVolts) {
    auto d = dialogo(Calibracion{100, -40, "g"});
    // Removing needs no points taken; the click alone closes the dialog with Quitada.
    alAbrirseModal([](QWidget* w) { clic(w, "cmdQuitar"); });
    d->exec();
    EXPECT_EQ(d->resultado(), frmCalibracion::Resultado::Quitada);
}

} // namespace
