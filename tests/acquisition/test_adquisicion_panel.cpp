// The acquisition window's panel and strip as a student meets them: the two stimulation bars the
// whole height of the panel, the force readout and the comment box in a strip under the graphs,
// every readout whole in every unit and sign, and a calibration taken or removed while the graph
// goes on.
#include "prueba_adquisicion.h"

#include "acquisition/frm_calibracion.h"
#include "recording/calibracion.h"
#include "support/barras.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <cmath>

namespace {

using kit_inspeccion::InfoGrafico;

constexpr double kPaso = 5.0 / 256.0; // one step of the board's converter, volts

// The window's rectangle of one of its widgets.
QRect enVentana(QWidget* v, QWidget* w) {
    return QRect(w->mapTo(v, QPoint(0, 0)), w->size());
}

// Whether a readout shows its whole text: the text fits inside the frame.
bool cabeEntera(QLabel* etiqueta) {
    const int ancho = QFontMetrics(etiqueta->font()).horizontalAdvance(etiqueta->text());
    return ancho <= etiqueta->contentsRect().width() - 2 * etiqueta->margin();
}

class PanelAdquisicion : public PruebaAdquisicion {
protected:
    void SetUp() override {
        PruebaAdquisicion::SetUp();
        ASSERT_TRUE(casa.isValid());
        qputenv("XDG_CONFIG_HOME", casa.path().toUtf8());
        // The window's clock: it runs as the real one does, except from a stretch of samples
        // (which move it on 5 ms each) until sigueReloj(), so that the readout's next refresh
        // sees those samples however late it comes on a busy machine.
        cronometro.start();
        subFijaRelojMilisegundos([this] {
            if (bRelojCorre) {
                reloj += static_cast<uint32_t>(cronometro.restart());
            }
            return reloj;
        });
    }
    void TearDown() override {
        PruebaAdquisicion::TearDown();
        subFijaRelojMilisegundos({});
        qunsetenv("XDG_CONFIG_HOME");
    }
    // Samples of one force for a while, 5 ms apart on the window's clock.
    void durante(frmAdquisicion* v, int milisegundos, double voltios) {
        fntRelojMilisegundos();
        bRelojCorre = false;
        for (int t = 0; t < milisegundos; t += 5) {
            reloj += 5;
            muestras(v, 1, voltios);
        }
    }
    void sigueReloj() {
        cronometro.restart();
        bRelojCorre = true;
    }
    // The force readout as it is after its next refresh.
    QString refrescaFuerza(frmAdquisicion* v) {
        procesaEventos(260);
        return lectura(v, "lblFuerza");
    }

    QTemporaryDir casa;
    QElapsedTimer cronometro;
    bool bRelojCorre = true;
    uint32_t reloj = 1000;
};

TEST_F(PanelAdquisicion, TheBarsHaveThePanelsHeightAndTheStripRunsUnderTheGraphs) {
    frmAdquisicion* v = creaVentana(3);
    QWidget* panel = v->findChild<QWidget*>("fraMArco0");
    QWidget* tira = v->findChild<QWidget*>("fraTira");
    QWidget* area = v->findChild<QWidget*>("areaGraficos");
    auto* comentario = v->findChild<QLineEdit*>("txtComentario");
    auto* fuerza = v->findChild<QLabel*>("lblFuerza");
    ASSERT_TRUE(panel && tira && area && comentario && fuerza);

    // Each bar takes its half of the panel, 2520 twips tall (168 px at 96 dpi), and has more than
    // a pixel for every two amplitude steps between its arrows.
    for (const char* nombre : {"vscFrecuencia", "vscAmplitud"}) {
        SCOPED_TRACE(nombre);
        QScrollBar* b = barra(v, nombre);
        EXPECT_EQ(b->height(), fntTwipsAPixeles(2520, v));
        const QRect surco = parteBarra(b, QStyle::SC_ScrollBarGroove);
        EXPECT_GT(surco.height(), 255 / 2) << surco.height();
        EXPECT_TRUE(panel->rect().contains(enVentana(panel, b)));
    }
    // The two frames of the bars share the whole panel between them.
    EXPECT_GE(v->findChild<QWidget*>("fraMArco2")->height() +
                  v->findChild<QWidget*>("fraMArco1")->height(),
              panel->height() * 95 / 100);
    // The strip: under the graphs and the panel, across the whole width, the window that much
    // taller; the comment box at least 250 px wide, nothing of it over the panel.
    EXPECT_EQ(tira->y(), area->geometry().bottom() + 1);
    EXPECT_GE(tira->y(), panel->geometry().bottom());
    EXPECT_EQ(tira->width(), v->width());
    EXPECT_EQ(tira->geometry().bottom(), v->height() - 1);
    EXPECT_EQ(v->height(), fntTwipsAPixeles(6915, v) + tira->height());
    EXPECT_GE(comentario->width(), 250);
    EXPECT_GE(comentario->height(), comentario->sizeHint().height());
    EXPECT_FALSE(enVentana(v, comentario).intersects(panel->geometry()));
    EXPECT_FALSE(enVentana(v, fuerza).intersects(panel->geometry()));
    EXPECT_TRUE(tira->rect().contains(enVentana(tira, comentario)));
    EXPECT_TRUE(tira->rect().contains(enVentana(tira, fuerza)));
    // The chart page fills the area of the graphs, and leaves the strip alone.
    QWidget* pagina = kit_inspeccion::widgetPagina(A::pagina(v));
    ASSERT_NE(pagina, nullptr);
    EXPECT_EQ(pagina->parentWidget(), area);
    EXPECT_EQ(pagina->geometry(), area->rect());
    const auto hermanos = v->children();
    EXPECT_GT(hermanos.indexOf(panel), hermanos.indexOf(area));

    // A comment as long as a student writes one is seen whole while it is typed.
    inicia(v);
    QTest::keyClicks(comentario, QStringLiteral("Fatiga tras 20 s a 40 Hz y 12 V"));
    EXPECT_LE(QFontMetrics(comentario->font()).horizontalAdvance(comentario->text()),
              comentario->width() - 10);
    v->subCerrarVentana();
}

// A new window's readouts are written as every later one: the locale's decimal mark from the
// start, and again after a pause and a resume that leave the bars where they were.
TEST_F(PanelAdquisicion, ANewWindowsReadoutsUseTheLocalesDecimalMark) {
    LocaleFijo es(QLocale(QLocale::Spanish, QLocale::Spain));
    frmAdquisicion* v = creaVentana();
    EXPECT_EQ(lectura(v, "lblAmplitud"), "0,0 V");
    EXPECT_EQ(lectura(v, "lblFrecuencia"), "0 Hz");
    inicia(v);
    ASSERT_TRUE(esperaEnvios());
    EXPECT_EQ(lectura(v, "lblAmplitud"), "0,0 V");
    fijaAjuste(v, "vscAmplitud", 141);
    ASSERT_TRUE(esperaEnvios());
    EXPECT_EQ(lectura(v, "lblAmplitud"), "13,3 V");
    v->subCerrarVentana();
}

// Every readout shows its whole value at the panel's size: the stimulation readouts at both ends
// of their bars, and the force in every unit and sign, at both ends of the board's range.
TEST_F(PanelAdquisicion, EveryReadoutShowsItsWholeValueInEveryUnitAndSign) {
    LocaleFijo es(QLocale(QLocale::Spanish, QLocale::Spain));
    struct Caso {
        const char* nombre;
        std::optional<Calibracion> calibracion;
        double voltios;
        const char* texto;
    };
    // 0,01 V per gram (1 g = 9,80665 mN), and 0,02 V per gram in mN.
    const Calibracion gramos{100, -1, "g"};
    const Calibracion milinewtons{490.3325, 0, "mN"};
    const Calibracion invertida{-490.3325, 280, "mN"}; // pulling the other way
    const Calibracion newtons{0.980665, -0.5, "N"};
    // The steepest line the calibration dialog takes: a million apart over four steps.
    const Calibracion empinada{2e6 / (4 * kPaso), -1e6, "g"};
    const Caso casos[] = {
        {"voltios, cero", std::nullopt, 0, "0,000 V"},
        {"voltios, arriba", std::nullopt, 255 * kPaso, "4,980 V"},
        {"gramos, bajo cero", gramos, 0, "-1,0 g"},
        {"gramos, arriba", gramos, 255 * kPaso, "497,0 g"},
        {"mN, cero", milinewtons, 0, "0,0 mN"},
        {"mN", milinewtons, 1, "490,3 mN"},
        {"mN, arriba", milinewtons, 255 * kPaso, "2442,1 mN"},
        {"mN negativos", invertida, 1, "-210,3 mN"},
        {"mN negativos, arriba", invertida, 255 * kPaso, "-2162,1 mN"},
        {"N, bajo cero", newtons, 0, "-0,500 N"},
        {"N, arriba", newtons, 255 * kPaso, "4,384 N"},
        {"empinada, abajo", empinada, 0, "-1000000 g"},
        {"empinada, arriba", empinada, 255 * kPaso, "126500000 g"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        ASSERT_TRUE(fntGuardaCalibracionPuerto(2, caso.calibracion));
        // A range the set-up takes whatever the unit (the steepest line puts 0..5 V beyond it).
        frmAdquisicion* v = creaVentana(0, [](QWidget* d) {
            escribe(d, "txtMinimo", QStringLiteral("-1000"));
            escribe(d, "txtMaximo", QStringLiteral("1000"));
        });
        inicia(v);
        durante(v, 300, caso.voltios);
        EXPECT_EQ(refrescaFuerza(v), QString::fromUtf8(caso.texto));
        auto* fuerza = v->findChild<QLabel*>("lblFuerza");
        EXPECT_TRUE(cabeEntera(fuerza)) << fuerza->contentsRect().width();
        EXPECT_GE(v->findChild<QLineEdit*>("txtComentario")->width(), 250);
        sigueReloj();
        finaliza(v);
        v->subCerrarVentana();
    }
    // The stimulation readouts at both ends of their bars.
    ASSERT_TRUE(fntGuardaCalibracionPuerto(2, std::nullopt));
    frmAdquisicion* v = creaVentana();
    inicia(v);
    ASSERT_TRUE(esperaEnvios());
    for (const auto& [nombre, ajuste, texto] :
         {std::tuple{"vscAmplitud", 255, "24,0 V"}, std::tuple{"vscFrecuencia", 58, "195 Hz"},
          std::tuple{"vscAmplitud", 0, "0,0 V"}, std::tuple{"vscFrecuencia", 0, "0 Hz"}}) {
        SCOPED_TRACE(texto);
        fijaAjuste(v, nombre, ajuste);
        ASSERT_TRUE(esperaEnvios());
        auto* etiqueta = v->findChild<QLabel*>(std::string_view(nombre) == "vscAmplitud"
                                                   ? "lblAmplitud"
                                                   : "lblFrecuencia");
        EXPECT_EQ(etiqueta->text(), texto);
        EXPECT_TRUE(cabeEntera(etiqueta));
    }
    v->subCerrarVentana();
}

// Taking a calibration while the experiment runs, and removing it: the samples already on the
// graph stay, drawn in the new unit, and the time goes on where it was.
TEST_F(PanelAdquisicion, ACalibrationTakenOrRemovedKeepsTheLiveGraph) {
    LocaleFijo es(QLocale(QLocale::Spanish, QLocale::Spain));
    ASSERT_TRUE(fntGuardaCalibracionPuerto(2, std::nullopt));
    frmAdquisicion* v = creaVentana();
    inicia(v);
    const int32_t pagina = A::pagina(v);
    const int32_t grafico = A::graficoFuerza(v);
    durante(v, 1500, 40 * kPaso);
    alAbrirseModal([&](QWidget* d) {
        QTest::mouseClick(hijo<QPushButton>(d, "cmdTomar1"), Qt::LeftButton);
        durante(v, 1500, 91 * kPaso);
        QTest::mouseClick(hijo<QPushButton>(d, "cmdTomar2"), Qt::LeftButton);
        auto* valor2 = hijo<QLineEdit>(d, "txtValor2");
        valor2->setFocus();
        valor2->selectAll();
        QTest::keyClicks(valor2, QStringLiteral("100"));
        hijo<QComboBox>(d, "cboUnidad")->setCurrentText(QStringLiteral("g"));
        QTest::mouseClick(hijo<QPushButton>(d, "cmdAceptar"), Qt::LeftButton);
    });
    kit_inspeccion::repintaPendientes();
    const std::optional<InfoGrafico> antes = kit_inspeccion::infoGrafico(grafico);
    ASSERT_TRUE(antes.has_value());
    ASSERT_EQ(antes->tituloEjeY, "Fuerza"); // the dialog has not run yet
    ASSERT_EQ(antes->puntos, 300);
    v->evCalibraFuerza();
    ASSERT_TRUE(mensajes.mensajes.empty()) << mensajes.textos().front().toStdString();
    kit_inspeccion::repintaPendientes();

    // The same page and graph, every sample (those before the dialog and those while it was
    // open) at its time, now in grams: 0 g and 100 g.
    EXPECT_EQ(A::pagina(v), pagina);
    EXPECT_EQ(A::graficoFuerza(v), grafico);
    const std::optional<InfoGrafico> enGramos = kit_inspeccion::infoGrafico(grafico);
    ASSERT_TRUE(enGramos.has_value());
    EXPECT_EQ(enGramos->tituloEjeY, "Fuerza (g)");
    ASSERT_EQ(enGramos->puntos, 600);
    EXPECT_EQ(enGramos->xs.mid(0, 300), antes->xs);
    EXPECT_EQ(enGramos->xMin, antes->xMin);
    EXPECT_EQ(enGramos->xMax, antes->xMax);
    EXPECT_NEAR(enGramos->ys.front(), 0, 1e-9);
    EXPECT_NEAR(enGramos->ys.back(), 100, 1e-9);
    // The range 0..5 V in grams, its ticks round.
    EXPECT_NEAR(enGramos->yMin, -40 * 100.0 / 51, 1e-9);
    EXPECT_NEAR(enGramos->yMax, 216 * 100.0 / 51, 1e-9);
    EXPECT_EQ(enGramos->tickY, fntMarcasFuerza(enGramos->yMin, enGramos->yMax,
                                               Calibracion{1, 0, "g"}));

    // The graph goes on, in grams.
    durante(v, 500, 91 * kPaso);
    kit_inspeccion::repintaPendientes();
    const std::optional<InfoGrafico> despues = kit_inspeccion::infoGrafico(grafico);
    ASSERT_TRUE(despues.has_value());
    EXPECT_EQ(despues->puntos, 700);
    EXPECT_NEAR(despues->ys.back(), 100, 1e-9);
    EXPECT_EQ(despues->xs.mid(0, 600), enGramos->xs);
    EXPECT_EQ(refrescaFuerza(v), "100,0 g");

    // Removed: back to volts, the samples still there.
    alAbrirseModal([](QWidget* d) {
        QTest::mouseClick(hijo<QPushButton>(d, "cmdQuitar"), Qt::LeftButton);
    });
    v->evCalibraFuerza();
    kit_inspeccion::repintaPendientes();
    const std::optional<InfoGrafico> enVoltios = kit_inspeccion::infoGrafico(grafico);
    ASSERT_TRUE(enVoltios.has_value());
    EXPECT_EQ(A::pagina(v), pagina);
    EXPECT_EQ(enVoltios->tituloEjeY, "Fuerza");
    EXPECT_EQ(enVoltios->xs, despues->xs);
    EXPECT_NEAR(enVoltios->ys.front(), 40 * kPaso, 1e-9);
    EXPECT_NEAR(enVoltios->ys.back(), 91 * kPaso, 1e-9);
    EXPECT_NEAR(enVoltios->yMin, 0, 1e-9);
    EXPECT_NEAR(enVoltios->yMax, 5, 1e-9);
    EXPECT_EQ(enVoltios->tickY, 1);
    EXPECT_EQ(refrescaFuerza(v), "1,777 V");
    sigueReloj();
    v->subCerrarVentana();
}

} // namespace
