// Moving through a recording in a history window with real wheel, mouse and key events: zoom about
// the pointer, dragging the recording along, a band to zoom into, the overview strip, the keyboard
// (also for the measuring points), "Ajustar Escala", and printing what is on the screen.
#include "history/frm_historico_adquisicion.h"

#include "support/kit/charting_kit_inspect.h"
#include "support/programas.h"
#include "common/ventana_principal.h"

#include "ventana_historico_prueba.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

using kit_inspeccion::InfoGrafico;
using prueba::Muestra;

namespace {

// A 60 000-sample recording: 300 s of the ramp (force = time / 100).
constexpr int32_t kLlena = 60000;
constexpr double kDuracionLlena = 299.995;

class ZoomHistorico : public prueba::VentanaHistorico {
protected:
    void TearDown() override {
        subFijaVentanaPrincipal(principal.get());
        prueba::VentanaHistorico::TearDown();
    }

    InfoGrafico fuerza() const {
        const auto g = kit_inspeccion::infoGrafico(ventana->grFuerza.lGrafico);
        EXPECT_TRUE(g.has_value());
        return g.value_or(InfoGrafico{});
    }
    QWidget* plot() const { return kit_inspeccion::widgetGrafico(ventana->grFuerza.lGrafico); }
    // The pixel of a time on the force graph, halfway up its plot area.
    QPoint pixel(double t) const {
        const InfoGrafico g = fuerza();
        return kit_inspeccion::pixelDe(g.grafico, t, (g.yMin + g.yMax) / 2);
    }
    double tiempoEn(QPoint p) const {
        return kit_inspeccion::unidadesDe(ventana->grFuerza.lGrafico, p).x();
    }
    // Seconds one pixel of the force graph stands for now.
    double segundosPorPixel() const { return fuerza().xMax - fuerza().xMin > 0
                                                 ? (fuerza().xMax - fuerza().xMin) /
                                                       fuerza().zonaTrazado.width()
                                                 : 0; }

    void rueda(QPoint p, int grados, Qt::KeyboardModifiers teclas = Qt::NoModifier) {
        QWidget* w = plot();
        ASSERT_NE(w, nullptr);
        QWheelEvent ev(QPointF(p), QPointF(w->mapToGlobal(p)), QPoint(), QPoint(0, grados),
                       Qt::NoButton, teclas, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &ev);
    }

    // A drag on the force graph with a button (and keys), in steps; the graph is drawn again
    // while it goes, so each step goes to the plot now on the screen.
    void arrastra(Qt::MouseButton boton, Qt::KeyboardModifiers teclas, QPoint desde, QPoint hasta) {
        QTest::mousePress(plot(), boton, teclas, desde);
        for (int paso = 1; paso <= 4; ++paso) {
            const QPoint p = desde + (hasta - desde) * paso / 4;
            QMouseEvent mueve(QEvent::MouseMove, QPointF(p), QPointF(plot()->mapToGlobal(p)),
                              Qt::NoButton, boton, teclas);
            QApplication::sendEvent(plot(), &mueve);
        }
        // Let go over the graph (Qt gives a release outside the window to the widget that took
        // the press, which each step of a pan replaces).
        const QRect dentro = plot()->rect();
        QTest::mouseRelease(plot(), boton, teclas,
                            QPoint(std::clamp(hasta.x(), 0, dentro.right()),
                                   std::clamp(hasta.y(), 0, dentro.bottom())));
    }

    void tecla(Qt::Key k, Qt::KeyboardModifiers teclas = Qt::NoModifier) {
        QTest::keyClick(ventana, k, teclas);
    }

    // The view lies inside the recording, and the force graph shows it.
    void dentro(double duracion) {
        const VistaHistorico& v = ventana->vista();
        EXPECT_GE(v.fntInicio(), 0.0);
        EXPECT_LE(v.fntFin(), std::max(duracion, v.fntSpan()) + 1e-9);
        EXPECT_DOUBLE_EQ(fuerza().xMin, v.fntInicio());
        EXPECT_DOUBLE_EQ(fuerza().xMax, v.fntFin());
    }
};

TEST_F(ZoomHistorico, LaRuedaAcercaYAlejaSinMoverElTiempoBajoElPuntero) {
    abre(kLlena, prueba::muestraRampa);
    ventana->subMuestraTramo(100, 105);
    struct Paso {
        double tiempo; // under the pointer
        int grados;    // + forward (closer), - back (farther)
    };
    // Closer about 102 s, again about 102.3 s, farther about 101 s, farther about the last second
    // shown, closer near the left edge.
    const Paso pasos[] = {{102.0, 120}, {102.3, 240}, {101.0, -120}, {104.5, -360}, {100.2, 120}};
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.tiempo);
        const QPoint px = pixel(p.tiempo);
        const double antes = tiempoEn(px);
        const double spanAntes = ventana->vista().fntSpan();
        rueda(px, p.grados);
        EXPECT_NEAR(ventana->vista().fntSpan(), spanAntes * std::pow(1.25, -p.grados / 120.0),
                    1e-9);
        // The same pixel shows the same time, to within a pixel's worth.
        EXPECT_NEAR(tiempoEn(px), antes, 1.01 * segundosPorPixel());
        dentro(kDuracionLlena);
    }
}

TEST_F(ZoomHistorico, LaRuedaSeDetieneEnLaGrabacionEnteraYEnUnaDecimaDeSegundo) {
    abre(kLlena, prueba::muestraRampa);
    // Farther and farther about the end of the page: the whole recording, and no farther.
    for (int i = 0; i < 40; ++i) {
        rueda(pixel(4.9), -120);
    }
    EXPECT_DOUBLE_EQ(ventana->vista().fntInicio(), 0.0);
    EXPECT_DOUBLE_EQ(ventana->vista().fntSpan(), kDuracionLlena);
    dentro(kDuracionLlena);
    // Never more points than the trace has pixels, and the whole ramp's ends among them.
    const InfoGrafico g = fuerza();
    EXPECT_LE(g.puntos, g.zonaTrazado.width());
    EXPECT_DOUBLE_EQ(g.xs.front(), 0.0);
    EXPECT_DOUBLE_EQ(g.xs.back(), kDuracionLlena);
    // The overview's box is the whole strip.
    EXPECT_NEAR(ventana->tiraResumen->fntCaja().left(), 0.0, 1.0);
    EXPECT_NEAR(ventana->tiraResumen->fntCaja().right(), ventana->tiraResumen->width(), 1.0);

    // Closer and closer about the last sample: a tenth of a second at the end, no closer.
    for (int i = 0; i < 60; ++i) {
        rueda(pixel(kDuracionLlena), 120);
    }
    EXPECT_DOUBLE_EQ(ventana->vista().fntSpan(), VistaHistorico::kSpanMinimo);
    EXPECT_NEAR(ventana->vista().fntFin(), kDuracionLlena, 1e-9);
    dentro(kDuracionLlena);
    EXPECT_EQ(fuerza().puntos, 21); // 299.895 s to 299.995 s, every sample
}

TEST_F(ZoomHistorico, ArrastrarConElBotonCentralOConMayusculasMueveLaGrabacion) {
    abre(kLlena, prueba::muestraRampa);
    rueda(pixel(100), -120 * 20); // about 5 s * 1.25^20 = 434 s: the whole recording
    rueda(pixel(150), 120 * 14);  // 300 s / 1.25^14 = 13.2 s about 150 s
    struct Caso {
        Qt::MouseButton boton;
        Qt::KeyboardModifiers teclas;
        int dx; // pixels to the right
    };
    const Caso casos[] = {{Qt::MiddleButton, Qt::NoModifier, 120},
                          {Qt::LeftButton, Qt::ShiftModifier, -200},
                          {Qt::MiddleButton, Qt::NoModifier, -40}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.dx);
        const double inicio = ventana->vista().fntInicio();
        const double porPixel = segundosPorPixel();
        const QPoint desde = pixel(ventana->vista().fntInicio() + ventana->vista().fntSpan() / 2);
        arrastra(c.boton, c.teclas, desde, desde + QPoint(c.dx, 0));
        // The recording follows the pointer: what was under it is under it still.
        EXPECT_NEAR(ventana->vista().fntInicio(), inicio - c.dx * porPixel, 1e-6);
        dentro(kDuracionLlena);
    }
    // Shift and the left button place no measuring point.
    EXPECT_FALSE(ventana->documento().fntPunto(0).has_value());
    EXPECT_EQ(ventana->frmMarco->lblTiempo[0]->text(), QStringLiteral("0"));

    // Dragged far beyond either end (30 000 pixels are some 600 s here), the view stops at it.
    arrastra(Qt::MiddleButton, Qt::NoModifier, pixel(ventana->vista().fntInicio() + 1),
             pixel(ventana->vista().fntInicio() + 1) + QPoint(30000, 0));
    EXPECT_DOUBLE_EQ(ventana->vista().fntInicio(), 0.0);
    arrastra(Qt::MiddleButton, Qt::NoModifier, pixel(ventana->vista().fntFin() - 1),
             pixel(ventana->vista().fntFin() - 1) - QPoint(30000, 0));
    EXPECT_NEAR(ventana->vista().fntFin(), kDuracionLlena, 1e-9);
    dentro(kDuracionLlena);
}

TEST_F(ZoomHistorico, UnaBandaConControlAcercaASuTramo) {
    abre(4000, prueba::muestraRampa);
    const QPoint desde = pixel(1.0);
    const QPoint hasta = pixel(2.5);
    const double t1 = tiempoEn(desde);
    const double t2 = tiempoEn(hasta);
    arrastra(Qt::LeftButton, Qt::ControlModifier, hasta, desde); // right to left as well
    EXPECT_NEAR(ventana->vista().fntInicio(), t1, 1e-9);
    EXPECT_NEAR(ventana->vista().fntFin(), t2, 1e-9);
    EXPECT_FALSE(ventana->documento().fntPunto(0).has_value());
    // A band narrower than the shortest span shows the shortest span about its middle.
    const QPoint medio = pixel(1.7);
    arrastra(Qt::LeftButton, Qt::ControlModifier, medio, medio + QPoint(3, 0));
    EXPECT_DOUBLE_EQ(ventana->vista().fntSpan(), VistaHistorico::kSpanMinimo);
    dentro(19.995);
}

TEST_F(ZoomHistorico, ElRecuadroDelResumenSigueALaVistaYLaMueve) {
    abre(kLlena, prueba::muestraRampa);
    TiraResumen* tira = ventana->tiraResumen;
    ASSERT_TRUE(tira->isVisible());
    // The strip lies over the graphs, the page of graphs under it.
    EXPECT_LE(tira->geometry().bottom(), ventana->zonaPagina->geometry().top());
    const auto caja = [&] { return tira->fntCaja(); };
    const auto cajaDe = [&](double inicio, double fin) {
        return std::make_pair(tira->fntPixelDeTiempo(inicio), tira->fntPixelDeTiempo(fin));
    };
    // The box follows every way of moving.
    tecla(Qt::Key_End);
    auto [x1, x2] = cajaDe(ventana->vista().fntInicio(), ventana->vista().fntFin());
    EXPECT_NEAR(caja().left(), std::min(x1, (x1 + x2) / 2 - 2), 1e-9);
    EXPECT_NEAR(caja().right(), std::max(x2, (x1 + x2) / 2 + 2), 1e-9);
    EXPECT_NEAR(caja().right(), tira->width(), 1.0);
    rueda(pixel(297), -120 * 10); // 46.6 s, anchored near the end
    std::tie(x1, x2) = cajaDe(ventana->vista().fntInicio(), ventana->vista().fntFin());
    EXPECT_NEAR(caja().left(), x1, 1e-9);
    EXPECT_NEAR(caja().right(), x2, 1e-9);

    // Dragging the box moves the view by the time of the pixels dragged.
    const double span = ventana->vista().fntSpan();
    const double inicio = ventana->vista().fntInicio();
    const QPoint agarre(static_cast<int>(caja().center().x()), tira->height() / 2);
    QTest::mousePress(tira, Qt::LeftButton, Qt::NoModifier, agarre);
    QTest::mouseMove(tira, agarre - QPoint(100, 0));
    QTest::mouseRelease(tira, Qt::LeftButton, Qt::NoModifier, agarre - QPoint(100, 0));
    EXPECT_NEAR(ventana->vista().fntInicio(),
                inicio - tira->fntTiempoDePixel(100), 1e-6);
    EXPECT_DOUBLE_EQ(ventana->vista().fntSpan(), span);
    dentro(kDuracionLlena);

    // A press beside the box brings the view there, centred; dragging on past the start stops
    // at the start.
    const QPoint lejos(tira->width() / 4, tira->height() / 2);
    QTest::mousePress(tira, Qt::LeftButton, Qt::NoModifier, lejos);
    EXPECT_NEAR(ventana->vista().fntInicio() + span / 2, tira->fntTiempoDePixel(lejos.x()), 1e-6);
    QTest::mouseMove(tira, QPoint(-300, lejos.y()));
    QTest::mouseRelease(tira, Qt::LeftButton, Qt::NoModifier, QPoint(-300, lejos.y()));
    EXPECT_DOUBLE_EQ(ventana->vista().fntInicio(), 0.0);
    dentro(kDuracionLlena);
}

TEST_F(ZoomHistorico, ElTecladoMueveLaVistaSinPasarDeLosExtremos) {
    abre(4000, prueba::muestraRampa); // 19.995 s
    constexpr double kFin = 19.995 - 5;
    struct Paso {
        Qt::Key tecla;
        Qt::KeyboardModifiers teclas;
        double inicio, span;
    };
    const Paso pasos[] = {
        {Qt::Key_Left, Qt::NoModifier, 0, 5},          {Qt::Key_Left, Qt::ShiftModifier, 0, 5},
        {Qt::Key_Right, Qt::NoModifier, 5, 5},         {Qt::Key_Right, Qt::ShiftModifier, 6, 5},
        {Qt::Key_Right, Qt::NoModifier, 11, 5},        {Qt::Key_Right, Qt::NoModifier, kFin, 5},
        {Qt::Key_Right, Qt::ShiftModifier, kFin, 5},   {Qt::Key_Left, Qt::ShiftModifier, kFin - 1, 5},
        {Qt::Key_Home, Qt::NoModifier, 0, 5},          {Qt::Key_End, Qt::NoModifier, kFin, 5},
        {Qt::Key_Plus, Qt::NoModifier, kFin + 1.25, 2.5}, {Qt::Key_Minus, Qt::NoModifier, kFin, 5},
        {Qt::Key_Minus, Qt::NoModifier, 19.995 - 10, 10}, {Qt::Key_Minus, Qt::NoModifier, 0, 19.995},
        {Qt::Key_Minus, Qt::NoModifier, 0, 19.995},    {Qt::Key_Equal, Qt::NoModifier, 19.995 / 4, 19.995 / 2},
    };
    for (const Paso& p : pasos) {
        tecla(p.tecla, p.teclas);
        SCOPED_TRACE(QKeySequence(p.tecla | p.teclas).toString().toStdString());
        EXPECT_NEAR(ventana->vista().fntInicio(), p.inicio, 1e-9);
        EXPECT_NEAR(ventana->vista().fntSpan(), p.span, 1e-9);
        dentro(19.995);
    }
}

TEST_F(ZoomHistorico, LosBotonesDePaginaMuevenUnQuintoYUnaVistaAcercada) {
    abre(4000, prueba::muestraRampa);
    tecla(Qt::Key_Plus); // 2.5 s about the middle of the first page: 1.25 to 3.75 s
    ASSERT_NEAR(ventana->vista().fntInicio(), 1.25, 1e-9);
    struct Paso {
        void (frmHistoricoAdquisicion::*operacion)();
        double inicio;
    };
    const Paso pasos[] = {
        {&frmHistoricoAdquisicion::evDelante, 1.75}, {&frmHistoricoAdquisicion::evDelanteN, 4.25},
        {&frmHistoricoAdquisicion::evAtras, 3.75},   {&frmHistoricoAdquisicion::evAtrasN, 1.25},
        {&frmHistoricoAdquisicion::evAtrasN, 0},     {&frmHistoricoAdquisicion::evAtras, 0},
    };
    for (const Paso& p : pasos) {
        (ventana->*p.operacion)();
        EXPECT_NEAR(ventana->vista().fntInicio(), p.inicio, 1e-9);
        EXPECT_NEAR(ventana->vista().fntSpan(), 2.5, 1e-9);
        dentro(19.995);
    }
    for (int i = 0; i < 10; ++i) {
        ventana->evDelanteN();
    }
    EXPECT_NEAR(ventana->vista().fntFin(), 19.995, 1e-9);
}

// A flat 1 V from 0 to 1 s, then a tetanus: a rise to a plateau of 3 V rippling by ±0.1 V from
// 1 s to 3 s, and a fall back to 1 V.
Muestra muestraTetano(int32_t i) {
    const double t = i * 0.005;
    double f = 1.0;
    if (t >= 1.0 && t < 3.0) {
        f = 1.0 + 2.0 * (1 - std::exp(-(t - 1.0) / 0.05)) + 0.1 * std::sin(t * 2 * M_PI * 40);
    } else if (t >= 3.0) {
        f = 1.0 + 2.0 * std::exp(-(t - 3.0) / 0.2);
    }
    return {i * 5, f, t >= 1.0 && t < 3.0 ? 40.0 : 0.0, 12.0};
}

TEST_F(ZoomHistorico, AjustarEscalaAUnTramoPlanoYAUnTetano) {
    abre(2000, muestraTetano); // 10 s
    // The flat first second, zoomed into with a band: a twentieth of the board's 5 V around it.
    arrastra(Qt::LeftButton, Qt::ControlModifier, pixel(0.1), pixel(0.9));
    ventana->evAjustaEscala();
    // (the buffer keeps forces to its converter's steps: 1 V is kept as the nearest of them)
    EXPECT_NEAR((fuerza().yMin + fuerza().yMax) / 2, 1.0, 0.01);
    EXPECT_NEAR(fuerza().yMax - fuerza().yMin, kFuerzaMaximaBuffer / 20, 1e-9);
    EXPECT_GT(fuerza().tickY, 0.0);
    EXPECT_LT(fuerza().tickY, 0.25);

    // Back to the first page: the whole tetanus, its top and its rest fitted with a tenth to spare.
    tecla(Qt::Key_Home);
    ventana->iSegundosPagina = 5;
    ventana->subDibujaPagina();
    ventana->evAjustaEscala();
    double menor = 1e9, mayor = -1e9;
    for (int32_t i = 1; i < 1000; ++i) { // the page's samples, 0 < t < 5, as the buffer keeps them
        MuestraBuffer m;
        fntLeeBufferMuestra(m, kNumero, i);
        menor = std::min(menor, m.dblFuerza);
        mayor = std::max(mayor, m.dblFuerza);
    }
    const double holgura = (mayor - menor) / 10;
    EXPECT_NEAR(fuerza().yMin, menor - holgura, 1e-6);
    EXPECT_NEAR(fuerza().yMax, mayor + holgura, 1e-6);
    EXPECT_NEAR(ventana->dblValorMinimoFuerza, menor - holgura, 1e-6);
    // The range stays while the view moves, until it is typed in the properties.
    tecla(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_NEAR(fuerza().yMax, mayor + holgura, 1e-6);
    // Nothing on the screen: nothing to fit, nothing changes.
    ventana->iNumeroSegundosAvanzados = 100;
    ventana->subDibujaPagina();
    ventana->evAjustaEscala();
    EXPECT_NEAR(fuerza().yMax, mayor + holgura, 1e-6);
}

TEST_F(ZoomHistorico, CursoresYLecturasEnUnaVistaAcercada) {
    abre(kLlena, prueba::muestraRampa);
    // A third of a second about 100 s: the left button takes the sample under the pointer.
    tecla(Qt::Key_Home);
    for (int i = 0; i < 8; ++i) {
        rueda(pixel(2.0), 120);
    }
    tecla(Qt::Key_End);
    const double objetivo = ventana->vista().fntInicio() + ventana->vista().fntSpan() / 3;
    const int32_t k = static_cast<int32_t>(std::lround(objetivo / 0.005));
    const double t = k * 0.005;
    const QPoint p = kit_inspeccion::pixelDe(ventana->grFuerza.lGrafico, t, t / 100);
    QTest::mouseClick(plot(), Qt::LeftButton, Qt::NoModifier, p);
    ASSERT_EQ(ventana->documento().fntPunto(0), k);
    EXPECT_EQ(ventana->frmMarco->lblTiempo[0]->text(), QLocale().toString(t, 'f', 2) + "sg");
    const auto cursor1 = kit_inspeccion::posicionCursor(ventana->grFuerza.lGrafico,
                                                        ventana->grFuerza.lCursor1);
    ASSERT_TRUE(cursor1.has_value());
    EXPECT_DOUBLE_EQ(cursor1->x(), t);

    // Whole recording, decimated: a click still takes a sample of the recording.
    rueda(pixel(ventana->vista().fntInicio()), -120 * 40);
    QTest::mouseClick(plot(), Qt::RightButton, Qt::NoModifier,
                      kit_inspeccion::pixelDe(ventana->grFuerza.lGrafico, 150, 1.5));
    const std::optional<int32_t> p2 = ventana->documento().fntPunto(1);
    ASSERT_TRUE(p2.has_value());
    EXPECT_NEAR(*p2 * 0.005, 150, 2 * segundosPorPixel());
    const auto cursor2 = kit_inspeccion::posicionCursor(ventana->grFuerza.lGrafico,
                                                        ventana->grFuerza.lCursor2);
    ASSERT_TRUE(cursor2.has_value());
    EXPECT_DOUBLE_EQ(cursor2->x(), *p2 * 0.005);
    EXPECT_DOUBLE_EQ(cursor2->y(), *p2 * 0.005 / 100);
    // The first point is on the screen too, where it was placed.
    EXPECT_TRUE(kit_inspeccion::posicionCursor(ventana->grFuerza.lGrafico,
                                               ventana->grFuerza.lCursor1).has_value());
}

TEST_F(ZoomHistorico, ElTecladoColocaYMueveLosPuntosMuestraAMuestra) {
    abre(4000, prueba::muestraRampa);
    // "1": Punto 1 on the sample in the middle of the screen (2.5 s of the first page).
    tecla(Qt::Key_1);
    ASSERT_EQ(ventana->documento().fntPunto(0), 500);
    EXPECT_EQ(ventana->fntPuntoTeclado(), 0);
    tecla(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(ventana->documento().fntPunto(0), 501);
    tecla(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(ventana->documento().fntPunto(0), 511);
    EXPECT_EQ(ventana->frmMarco->lblTiempo[0]->text(), QLocale().toString(2.555, 'f', 2) + "sg");
    // "2", then Punto 2 moved back: the difference is a twitch's time measured without a mouse.
    tecla(Qt::Key_2);
    for (int i = 0; i < 3; ++i) {
        tecla(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
    }
    EXPECT_EQ(ventana->documento().fntPunto(1), 470);
    EXPECT_EQ(ventana->frmMarco->lblTiempo[2]->text(), QLocale().toString(-0.21, 'f', 2) + "sg");
    const auto cursor2 = kit_inspeccion::posicionCursor(ventana->grFuerza.lGrafico,
                                                        ventana->grFuerza.lCursor2);
    ASSERT_TRUE(cursor2.has_value());
    EXPECT_DOUBLE_EQ(cursor2->x(), 470 * 0.005);

    // A point moved off the screen takes the view with it; it stops at the recording's ends.
    tecla(Qt::Key_1);
    for (int i = 0; i < 60; ++i) {
        tecla(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
    }
    EXPECT_EQ(ventana->documento().fntPunto(0), 0);
    EXPECT_DOUBLE_EQ(ventana->vista().fntInicio(), 0.0);
    tecla(Qt::Key_End);
    tecla(Qt::Key_1); // off the screen: it comes to the middle of the screen
    EXPECT_EQ(ventana->documento().fntPunto(0), std::lround((19.995 - 2.5) / 0.005));
    for (int i = 0; i < 60; ++i) {
        tecla(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    }
    EXPECT_EQ(ventana->documento().fntPunto(0), 3999);
    dentro(19.995);
}

TEST_F(ZoomHistorico, ImprimeLoQueHayEnPantalla) {
    abre(kLlena, prueba::muestraRampa);
    tecla(Qt::Key_End); // 294.995 s to 299.995 s
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("vista.pdf"));
    kit_inspeccion::fijaFicheroImpresion(pdf);
    ventana->evImprimeMuñeco();
    kit_inspeccion::fijaFicheroImpresion(QString());
    ASSERT_GT(QFileInfo(pdf).size(), 0);
    const std::optional<QString> texto =
        salidaDe(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!texto) {
        GTEST_SKIP() << "poppler-utils are not installed: the printed page cannot be read";
    }
    // The time axis of the stretch on the screen, not of the first page.
    for (const char* n : {"295", "296", "297", "298", "299"}) {
        EXPECT_TRUE(texto->contains(QString::fromLatin1(n))) << n << " not in:\n"
                                                             << texto->toStdString();
    }
}

TEST_F(ZoomHistorico, GrabacionVaciaOUnaSolaMuestra) {
    for (const int32_t n : {0, 1}) {
        SCOPED_TRACE(n);
        if (ventana != nullptr) {
            ventana->subCerrarVentana();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        abre(n, prueba::muestraRampa);
        rueda(pixel(2), 120);
        rueda(pixel(2), -120 * 5);
        arrastra(Qt::MiddleButton, Qt::NoModifier, pixel(1), pixel(3));
        arrastra(Qt::LeftButton, Qt::ControlModifier, pixel(1), pixel(3));
        for (Qt::Key k : {Qt::Key_Right, Qt::Key_End, Qt::Key_Plus, Qt::Key_Minus, Qt::Key_Home,
                          Qt::Key_Left, Qt::Key_1, Qt::Key_2}) {
            tecla(k);
            tecla(k, Qt::ShiftModifier);
        }
        tecla(Qt::Key_Right, Qt::ControlModifier);
        tecla(Qt::Key_Left, Qt::ControlModifier);
        ventana->evAjustaEscala();
        ventana->evDelanteN();
        QTest::mouseClick(ventana->tiraResumen, Qt::LeftButton, Qt::NoModifier,
                          ventana->tiraResumen->rect().center());
        EXPECT_DOUBLE_EQ(ventana->vista().fntInicio(), 0.0);
        EXPECT_EQ(ventana->documento().fntPunto(0).has_value(), n == 1);
        EXPECT_EQ(fuerza().puntos, n);
    }
}

} // namespace
