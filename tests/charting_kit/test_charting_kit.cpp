// The charting kit driven the way the acquisition and history windows drive it, checked through
// its read-only inspection on real widgets (offscreen).
#include "charting_kit/charting_kit.h"
#include "support/kit/charting_kit_inspect.h"
#include "support/paginas_kit.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "support/programas.h"
#include "ventana_kit.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

namespace ki = kit_inspeccion;
using namespace paginas_kit;

namespace {

// --- The static page of a history window ---------------------------------------------------------

struct LlamadaRaton {
    // One call that the page's mouse routine received: window handle, graph, message and pixel
    // position.
    int32_t hwnd, grafico, mensaje, x, y;
};
// This list is shared by every test in the file, so KitTest::SetUp empties it before each one.
std::vector<LlamadaRaton> llamadas;
// This optional hook runs inside the mouse routine, after the call is recorded. It lets a test act
// from within the kit's callback, for example by starting the X cursor or closing the page.
std::function<void(const LlamadaRaton&)> alLlamar;

// The signature matches the routine that paginaHistorica registers for the graphs' mouse messages.
void anota(int32_t hwnd, int32_t g, int32_t m, int32_t x, int32_t y) {
    llamadas.push_back({hwnd, g, m, x, y});
    if (alLlamar)
        alLlamar(llamadas.back());
}

// The mouse messages of the history page's graphs go to anota().
class KitTest : public VentanaKitTest {
protected:
    void SetUp() override {
        VentanaKitTest::SetUp();
        llamadas.clear();
        alLlamar = nullptr;
    }
    // The hook is dropped before the base teardown, so a lambda holding references into the
    // finished test cannot run from it.
    void TearDown() override {
        alLlamar = nullptr;
        VentanaKitTest::TearDown();
    }
};

// --- Live graphs ---------------------------------------------------------------------------------

struct CasoEscala {
    int escala;
    // escala is the visible time window in seconds.
    double tickTiempo; // 0: no time axis
};

// Lets gtest print each parameter readably in failure messages.
void PrintTo(const CasoEscala& c, std::ostream* os) {
    *os << c.escala << " s, ticks " << c.tickTiempo;
}

class KitEscalaTest : public KitTest, public ::testing::WithParamInterface<CasoEscala> {};

TEST_P(KitEscalaTest, Mode3PageHasThreeGraphsInTheirBandsWithTheTimeTicksOfTheScale) {
    const CasoEscala caso = GetParam();
    const PaginaViva p = paginaVivaModo3(ventana.get(), caso.escala);
    ASSERT_NE(p.pagina, 0);
    const auto graficos = ki::graficosDePagina(p.pagina);
    // This is an ASSERT so the three-entry comparison below never indexes past the graphs
    // returned.
    ASSERT_EQ(graficos.size(), 3u);

    struct Esperado {
        int32_t grafico;
        double y1, y2, yMin, yMax, tickY;
        QString titulo;
        QColor color;
    };
    // Bands from the top are force 0.0001–0.33, frequency 0.33–0.66 and amplitude 0.66–0.999 of
    // the page height. The list order matches the order graficosDePagina returns.
    const std::array<Esperado, 3> esperado = {{
        {p.fuerza.grafico, 0.0001, 0.33, 0, 5, 1, "Fuerza", QColor(0xff, 0x4a, 0x4a)},
        {p.frecuencia.grafico, 0.33, 0.66, 0, 200, 50, "Frecuencia", QColor(0x3c, 0xe0, 0x6c)},
        {p.amplitud.grafico, 0.66, 0.999, 0, 24, 6, "Amplitud", QColor(0xff, 0xdc, 0x30)},
    }};
    for (size_t i = 0; i < esperado.size(); ++i) {
        SCOPED_TRACE(esperado[i].titulo.toStdString());
        const ki::InfoGrafico& g = graficos[i];
        EXPECT_EQ(g.grafico, esperado[i].grafico);
        EXPECT_DOUBLE_EQ(g.x1, 0.0001);
        EXPECT_DOUBLE_EQ(g.x2, 0.904);
        EXPECT_DOUBLE_EQ(g.y1, esperado[i].y1);
        EXPECT_DOUBLE_EQ(g.y2, esperado[i].y2);
        EXPECT_DOUBLE_EQ(g.xMin, 0);
        // The x range and the scrolling window both equal the scale in seconds. A tick of 0 means
        // no time axis and no x labels.
        EXPECT_DOUBLE_EQ(g.xMax, caso.escala);
        EXPECT_DOUBLE_EQ(g.yMin, esperado[i].yMin);
        EXPECT_DOUBLE_EQ(g.yMax, esperado[i].yMax);
        EXPECT_DOUBLE_EQ(g.tickY, esperado[i].tickY);
        EXPECT_EQ(g.tituloEjeY, esperado[i].titulo);
        EXPECT_EQ(g.colorTrazo, esperado[i].color);
        EXPECT_TRUE(g.esTiempoReal);
        EXPECT_DOUBLE_EQ(g.ventanaTiempo, caso.escala);
        EXPECT_DOUBLE_EQ(g.tickX, caso.tickTiempo);
        EXPECT_EQ(g.tieneEjeTiempo, caso.tickTiempo > 0);
        EXPECT_EQ(g.textosTicksX.isEmpty(), caso.tickTiempo == 0);
    }
    // The force graph's time-axis handle is 0 exactly when the scale has no ticks.
    EXPECT_EQ(p.fuerza.ejeTiempo == 0, caso.tickTiempo == 0);
    // The page covers its window and draws all its graphs, stacked from the top in their bands.
    QWidget* pagina = ki::widgetPagina(p.pagina);
    ASSERT_NE(pagina, nullptr);
    EXPECT_EQ(pagina->geometry(), ventana->rect());
    // All three graphs are drawn by one plot widget, a child of the page widget.
    QWidget* plot = ki::widgetGrafico(p.fuerza.grafico);
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->parentWidget(), pagina);
    for (const ki::InfoGrafico& g : graficos)
        EXPECT_EQ(ki::widgetGrafico(g.grafico), plot);
    EXPECT_EQ(graficos[0].zona,
              QRect(0, 0, 904, 198)); // 0.0001..0.904 x 0.0001..0.33 of 1000 x 600
    EXPECT_EQ(graficos[1].zona, QRect(0, 198, 904, 198)); // 0.33..0.66
    // 0.66 × 600 = 396 and 0.999 × 600 = 599.4, so the last band runs from 396 to 599, a height of
    // 203.
    EXPECT_EQ(graficos[2].zona, QRect(0, 396, 904, 203)); // 0.66..0.999
    // Stacked plot areas share their time axis: they start and end at the same x, however wide
    // each graph's value labels ("5" against "200"), and keep the plot area's least margins.
    for (const ki::InfoGrafico& g : graficos) {
        SCOPED_TRACE(g.tituloEjeY.toStdString());
        EXPECT_EQ(g.zonaTrazado.left(), graficos[1].zonaTrazado.left());
        EXPECT_EQ(g.zonaTrazado.right(), graficos[0].zonaTrazado.right());
        // The least margins are 6% of 904 = 54 px on the left, 3% = 27 px on the right, and 10% of
        // the band height on top. The +1 allows for QRect::right() being left + width − 1.
        EXPECT_GE(g.zonaTrazado.left() - g.zona.left(), static_cast<int>(0.06 * 904));
        EXPECT_LE(g.zonaTrazado.right(), g.zona.right() - static_cast<int>(0.03 * 904) + 1);
        EXPECT_GE(g.zonaTrazado.top() - g.zona.top(), static_cast<int>(0.1 * g.zona.height()));
    }
}

// The cases sit on both sides of each tick change: up to 10 s ticks every 1 s, up to 30 s every 5
// s, up to 60 s every 10 s, and beyond that no time axis.
INSTANTIATE_TEST_SUITE_P(Escalas, KitEscalaTest,
                         ::testing::Values(CasoEscala{5, 1}, CasoEscala{10, 1}, CasoEscala{11, 5},
                                           CasoEscala{30, 5}, CasoEscala{31, 10},
                                           CasoEscala{60, 10}, CasoEscala{61, 0}));

TEST_F(KitTest, ScrollingGraphShowsTheLastWindowOfSamplesAndRepaintsOnlyOnTheTimer) {
    const PaginaViva p = paginaVivaModo3(ventana.get(), 5);
    // Pending repaints are flushed first so the counter's baseline is not disturbed by the page's
    // first draw.
    ki::repintaPendientes();
    const int64_t antes = ki::infoGrafico(p.fuerza.grafico)->repintados;
    // At 200 samples per second, 2000 samples are 10 s. The 5 s window then holds samples 1000 to
    // 1999, at times 5.000 to 9.995, whose values equal their index.
    for (int i = 0; i < 2000; ++i) {
        double fuerza = i, frecuencia = 1.0, amplitud = 2.0;
        EXPECT_EQ(WRUpdateData(p.fuerza.conjunto, fuerza, p.fuerza.grafico), 1);
        WRUpdateData(p.amplitud.conjunto, amplitud, p.amplitud.grafico);
        WRUpdateData(p.frecuencia.conjunto, frecuencia, p.frecuencia.grafico);
    }
    // Appending draws nothing by itself.
    EXPECT_EQ(ki::infoGrafico(p.fuerza.grafico)->repintados, antes);
    // A value given to another graph's data set goes nowhere.
    double otro = 7;
    // WRUpdateData returns 1 when a value is taken. It returns 0 when the data set does not belong
    // to the graph given.
    EXPECT_EQ(WRUpdateData(p.fuerza.conjunto, otro, p.amplitud.grafico), 0);

    ki::repintaPendientes();
    const auto g = *ki::infoGrafico(p.fuerza.grafico);
    // One repaint covers all 2000 appended samples.
    EXPECT_EQ(g.repintados, antes + 1);
    EXPECT_DOUBLE_EQ(g.xMin, 5.0);
    EXPECT_DOUBLE_EQ(g.xMax, 10.0);
    ASSERT_EQ(g.ys.size(), 1000);
    for (int k = 0; k < 1000; ++k)
        ASSERT_DOUBLE_EQ(g.ys[k], 1000.0 + k) << k;
    EXPECT_NEAR(g.xs.front(), 5.0, 1e-9);
    EXPECT_NEAR(g.xs.back(), 9.995, 1e-9);
    EXPECT_EQ(g.textosTicksX, QStringList({"5", "6", "7", "8", "9", "10"}));
    // The other graphs' time labels move with the force graph, even when it runs ahead.
    EXPECT_DOUBLE_EQ(ki::infoGrafico(p.amplitud.grafico)->xMin, 5.0);
    // 200 more force samples are 1 s. The amplitude graph's window and its first shown sample move
    // to 6.0 with them, though no amplitude value was added.
    for (int i = 0; i < 200; ++i) {
        double v = 2;
        WRUpdateData(p.fuerza.conjunto, v, p.fuerza.grafico);
    }
    EXPECT_DOUBLE_EQ(ki::infoGrafico(p.amplitud.grafico)->xMin, 6.0);
    EXPECT_DOUBLE_EQ(ki::infoGrafico(p.amplitud.grafico)->xs.front(), 6.0);

    // The page's timer also repaints by itself, once for many samples.
    ki::repintaPendientes();
    const int64_t ahora = ki::infoGrafico(p.fuerza.grafico)->repintados;
    for (int i = 0; i < 50; ++i) {
        double v = 1;
        WRUpdateData(p.fuerza.conjunto, v, p.fuerza.grafico);
    }
    // qWaitFor spins the event loop until the page's own timer repaints, failing after its default
    // timeout.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return ki::infoGrafico(p.fuerza.grafico)->repintados > ahora; }));
    EXPECT_EQ(ki::infoGrafico(p.fuerza.grafico)->repintados, ahora + 1);
}

// While samples arrive only what moves is drawn again; the page must look exactly as if it had
// been drawn whole, also when new time labels come into view.
TEST_F(KitTest, ScrollingPageLooksTheSameAsWhenDrawnWhole) {
    const PaginaViva p = paginaVivaModo3(ventana.get(), 5);
    QWidget* w = ki::widgetPagina(p.pagina);
    int64_t i = 0;
    // The index carries over between stops, so the data continue. The stops fall before the first
    // scroll (300), just after it (1100, past 1000 samples = 5 s), and further on.
    for (const int hasta : {300, 1100, 1290, 1700}) {
        SCOPED_TRACE(hasta);
        for (; i < hasta; ++i) {
            // The three signals are a sine between 0.5 and 4.5, a square between 4 and 20 every
            // 200 samples, and a ramp.
            double f = 2.5 + 2.0 * std::sin(i * 0.05), a = i % 400 < 200 ? 4 : 20, q = i * 0.1;
            WRUpdateData(p.fuerza.conjunto, f, p.fuerza.grafico);
            WRUpdateData(p.amplitud.conjunto, a, p.amplitud.grafico);
            WRUpdateData(p.frecuencia.conjunto, q, p.frecuencia.grafico);
            // Repainting every 40 samples makes the picture the sum of many partial redraws.
            if (i % 40 == 0)
                ki::repintaPendientes();
        }
        ki::repintaPendientes();
        const QImage porPartes = w->grab().toImage();
        // The grab after the full redraw must not differ, so the partial redraws left no stale
        // pixels.
        WGUpdatePage(p.pagina); // draws everything again
        EXPECT_TRUE(w->grab().toImage() == porPartes);
        // As a page at rest draws it: every layer in one buffer.
        ki::reposaPagina(p.pagina);
        ki::repintaPendientes();
        const QImage entera = w->grab().toImage();
        ASSERT_EQ(porPartes.size(), entera.size());
        EXPECT_TRUE(porPartes == entera);
    }
}

TEST_F(KitTest, FirstWindowFillsFromTheLeftBeforeScrolling) {
    const PaginaViva p = paginaVivaModo3(ventana.get(), 5);
    // 300 samples are 1.5 s, less than the 5 s window. The axis stays at 0–5 and the trace starts
    // at x = 0.
    for (int i = 0; i < 300; ++i) {
        double v = 1.5;
        WRUpdateData(p.fuerza.conjunto, v, p.fuerza.grafico);
    }
    const auto g = *ki::infoGrafico(p.fuerza.grafico);
    EXPECT_DOUBLE_EQ(g.xMin, 0);
    EXPECT_DOUBLE_EQ(g.xMax, 5);
    EXPECT_EQ(g.xs.size(), 300);
    EXPECT_DOUBLE_EQ(g.xs.front(), 0);
}

TEST_F(KitTest, RebuildingAfterFreeingStartsEmptyAndLeavesTheOldHandlesStale) {
    PaginaViva p = paginaVivaModo3(ventana.get(), 5);
    double v = 1;
    WRUpdateData(p.fuerza.conjunto, v, p.fuerza.grafico);
    for (const GraficoVivo* g : {&p.fuerza, &p.frecuencia, &p.amplitud})
        EXPECT_EQ(WRFreeDynDataSet(g->conjunto), 1);
    for (const GraficoVivo* g : {&p.fuerza, &p.frecuencia, &p.amplitud})
        EXPECT_EQ(WRDeleteRTGraph(g->grafico), 1);
    EXPECT_EQ(WGClosePage(p.pagina), 1);
    for (int32_t h : {p.pagina, p.fuerza.grafico, p.fuerza.conjunto, p.fuerza.desplazamiento,
                      p.amplitud.ejeTiempo})
        EXPECT_FALSE(ki::esDescriptorValido(h)) << h;
    EXPECT_EQ(WRUpdateData(p.fuerza.conjunto, v, p.fuerza.grafico), 0);

    // A page built again starts with no points, and only it is open. Nothing from the old handles
    // carries over.
    const PaginaViva q = paginaVivaModo3(ventana.get(), 5);
    EXPECT_EQ(ki::infoGrafico(q.fuerza.grafico)->puntos, 0);
    EXPECT_EQ(ki::paginasAbiertas(), std::vector<int32_t>{q.pagina});
}

// --- Static page, cursors, mouse -----------------------------------------------------------------

TEST_F(KitTest, StaticPageShowsItsCopiedDataAndPlacesDataCursors) {
    auto h = paginaHistorica(ventana.get(), QStringLiteral("hist"), anota);
    const std::vector<double> ramp = h->fs;
    // The ramp is overwritten after the page is built. The graph still shows the ramp, which shows
    // the kit copied the data.
    h->fs.assign(h->fs.size(), -1.0); // the kit keeps its own copy
    const auto graficos = ki::graficosDePagina(h->pagina);
    ASSERT_EQ(graficos.size(), 2u);
    const ki::InfoGrafico& f = graficos[0];
    EXPECT_EQ(f.tituloGrafico, "Fuerza de Contracción");
    // The page shows 2 s to 7 s with 1 s ticks and 999 samples.
    EXPECT_DOUBLE_EQ(f.xMin, 2);
    EXPECT_DOUBLE_EQ(f.xMax, 7);
    EXPECT_DOUBLE_EQ(f.tickX, 1);
    EXPECT_EQ(f.puntos, 999);
    EXPECT_EQ(std::vector<double>(f.ys.begin(), f.ys.end()), ramp);
    EXPECT_EQ(f.textosTicksX, QStringList({"2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(f.textosTicksY, QStringList({"0", "1", "2", "3", "4", "5"}));
    EXPECT_TRUE(f.rejillaX && f.rejillaY);
    EXPECT_EQ(graficos[1].colorTrazo, QColor(0xff, 0xdc, 0x30));

    // Cursors exist but are not placed on a new page.
    for (int32_t c : {h->fuerza.cursor1, h->fuerza.cursor2, h->amplitud.cursor1})
        EXPECT_FALSE(ki::posicionCursor(
            c == h->amplitud.cursor1 ? h->amplitud.grafico : h->fuerza.grafico, c));
    // Cursors are placed in axis units, time then value. The second cursor of the force graph
    // stays unplaced.
    EXPECT_EQ(WGMoveDataCursor(h->fuerza.grafico, h->fuerza.cursor1, 3.5, 1.2, -1), 1);
    EXPECT_EQ(WGMoveDataCursor(h->amplitud.grafico, h->amplitud.cursor2, 4.5, 24, -1), 1);
    EXPECT_EQ(ki::posicionCursor(h->fuerza.grafico, h->fuerza.cursor1), QPointF(3.5, 1.2));
    EXPECT_EQ(ki::posicionCursor(h->amplitud.grafico, h->amplitud.cursor2), QPointF(4.5, 24));
    EXPECT_FALSE(ki::posicionCursor(h->fuerza.grafico, h->fuerza.cursor2));
    // A cursor of one graph cannot be moved through another.
    EXPECT_EQ(WGMoveDataCursor(h->amplitud.grafico, h->fuerza.cursor1, 5, 1, -1), 0);
    // Time -1 takes a cursor out of view.
    WGMoveDataCursor(h->fuerza.grafico, h->fuerza.cursor1, -1.0, -1.0, -1);
    EXPECT_FALSE(ki::posicionCursor(h->fuerza.grafico, h->fuerza.cursor1));
}

TEST_F(KitTest, NearestPointIsOnTheTraceAndAGraphWithoutPointsLeavesZeros) {
    auto h = paginaHistorica(ventana.get(), QStringLiteral("hist"), anota);
    struct Caso {
        double x, y;
        int32_t indice;
    };
    // Triangle 24 - 8|t - 4.5| sampled every 5 ms from 2.005 s.
    for (const Caso& c : {Caso{4.5, 30.0, 499}, Caso{2.0, 0.0, 0}, Caso{3.0011, 12.0, 199},
                          Caso{100.0, 0.0, 998}}) {
        double t = 0, v = 0;
        int32_t i1 = 0, i2 = 0;
        EXPECT_EQ(WGGetNearestPointNormalized(h->amplitud.grafico, c.x, c.y, 5, &t, &v, &i1, &i2),
                  1);
        // The nearest sample's index comes back in i2; i1 is not checked.
        EXPECT_EQ(i2, c.indice) << c.x;
        EXPECT_DOUBLE_EQ(t, h->ts[static_cast<size_t>(c.indice)]);
        EXPECT_DOUBLE_EQ(v, h->as[static_cast<size_t>(c.indice)]);
    }
    // A page beyond the end of a recording: data sets of 0 samples.
    const int32_t vacia = WGCreatePage("v", ventana.get(), "v", "PageMenu", 7, 8, 0x52000000, 1, 0,
                                       0, 0, 0, &lEstadoGraficos);
    // A graph with no data pointers and 0 samples still gets a data set handle.
    const GraficoHistorico g = graficoHistorico(vacia, {0.0001, 0.0001, 0.89, 0.9999}, "Fuerza",
                                                nullptr, nullptr, 0, 40, 5, 0, 5, 1, 12, "");
    EXPECT_NE(g.conjunto, 0);
    double t = 0, v = 0;
    int32_t i1 = 0, i2 = 0;
    WGGetNearestPointNormalized(g.grafico, 42, 3, 5, &t, &v, &i1, &i2);
    // With no points, the nearest-point query leaves time and value at the 0 they started with.
    EXPECT_EQ(t, 0);
    EXPECT_EQ(v, 0);
}

TEST_F(KitTest, StaticTraceKeepsTheOrderGivenWhenTimeRestarts) {
    // Two recorded stretches, both starting at 0 s: drawn one after the other, not interleaved.
    const std::vector<double> ts = {0.5, 1.0, 1.5, 2.0, 0.25, 0.75, 1.25};
    const std::vector<double> vs = {1.0, 2.0, 3.0, 4.0, 0.5, 0.6, 0.7};
    const int32_t pagina = WGCreatePage("r", ventana.get(), "r", "PageMenu", 7, 8, 0x52000000, 1, 0,
                                        0, 0, 0, &lEstadoGraficos);
    const GraficoHistorico g =
        graficoHistorico(pagina, {0.0001, 0.0001, 0.89, 0.9999}, "Fuerza", ts.data(), vs.data(),
                         static_cast<int32_t>(ts.size()), 0, 5, 0, 5, 1, 12, "");
    const auto info = ki::infoGrafico(g.grafico);
    ASSERT_TRUE(info.has_value());
    // The points are kept in the order given, not sorted by time, so the second stretch is drawn
    // after the first.
    EXPECT_EQ(info->xs, QVector<double>(ts.begin(), ts.end()));
    EXPECT_EQ(info->ys, QVector<double>(vs.begin(), vs.end()));
    // The nearest point is found in either stretch, with its index in the order given.
    double t = 0, v = 0;
    int32_t i1 = 0, i2 = 0;
    // (0.75, 0.6) matches index 5 exactly, inside the second stretch.
    ASSERT_EQ(WGGetNearestPointNormalized(g.grafico, 0.75, 0.6, 5, &t, &v, &i1, &i2), 1);
    EXPECT_EQ(i2, 5);
    EXPECT_DOUBLE_EQ(t, 0.75);
    EXPECT_DOUBLE_EQ(v, 0.6);
}

TEST_F(KitTest, MouseButtonsCallTheRegisteredRoutinesAndDriveTheXCursor) {
    auto h = paginaHistorica(ventana.get(), QStringLiteral("hist"), anota);
    QWidget* w = ki::widgetGrafico(h->amplitud.grafico);
    ASSERT_NE(w, nullptr);
    const QPoint abajo = ki::pixelDe(h->amplitud.grafico, 3.0, 12.0);
    const QPoint arriba = ki::pixelDe(h->amplitud.grafico, 4.0, 20.0);
    const int32_t hwnd = ki::infoGrafico(h->amplitud.grafico)->hwnd;
    EXPECT_NE(hwnd, 0);

    bool lineaDuranteArrastre = false;
    double ratonX = 0, ratonY = 0;
    // On a press the routine sets the X cursor and starts it from inside the kit's callback. On
    // other messages it reads the mouse position in axis units.
    alLlamar = [&](const LlamadaRaton& l) {
        if (l.mensaje == kWmLButtonDown || l.mensaje == kWmRButtonDown) {
            WGSetXCursorParams(0, 8);
            WGStartXCursor(l.hwnd, h->amplitud.ejeX, h->amplitud.ejeY, l.mensaje, 9, 0);
        } else {
            WGGetMousePos(l.grafico, h->amplitud.ejeX, h->amplitud.ejeY, &ratonX, &ratonY);
        }
    };
    struct Caso {
        Qt::MouseButton boton;
        int32_t baja, sube;
    };
    // Both the left and the right button are run through the same checks.
    for (const Caso& c : {Caso{Qt::LeftButton, kWmLButtonDown, kWmLButtonUp},
                          Caso{Qt::RightButton, kWmRButtonDown, kWmRButtonUp}}) {
        llamadas.clear();
        QTest::mousePress(w, c.boton, {}, abajo);
        QTest::mouseMove(w, arriba);
        // The graph's state is taken mid-drag: the X line must be active and near 4.0 s.
        const auto arrastre = *ki::infoGrafico(h->amplitud.grafico);
        lineaDuranteArrastre = arrastre.cursorXActivo;
        EXPECT_NEAR(arrastre.posicionCursorX, 4.0, 0.02); // the line follows the mouse
        QTest::mouseRelease(w, c.boton, {}, arriba);
        // Moving the mouse calls no routine: only the press and the release are recorded.
        ASSERT_EQ(llamadas.size(), 2u);
        EXPECT_EQ(llamadas[0].mensaje, c.baja);
        EXPECT_EQ(llamadas[1].mensaje, c.sube);
        for (const LlamadaRaton& l : llamadas) {
            EXPECT_EQ(l.grafico, h->amplitud.grafico);
            EXPECT_EQ(l.hwnd, hwnd);
        }
        EXPECT_EQ(QPoint(llamadas[0].x, llamadas[0].y), abajo);
        EXPECT_EQ(QPoint(llamadas[1].x, llamadas[1].y), arriba);
        EXPECT_TRUE(lineaDuranteArrastre);
        // Releasing the button takes the X line down again.
        EXPECT_FALSE(ki::infoGrafico(h->amplitud.grafico)->cursorXActivo);
        // The position read in the release callback is near the release pixel in units. The
        // tolerances allow for pixel rounding.
        EXPECT_NEAR(ratonX, 4.0, 0.02);
        EXPECT_NEAR(ratonY, 20.0, 0.2);
    }

    // Without mouse processing nothing is called.
    llamadas.clear();
    // This flag is global, so it is set back to true before the test ends.
    WGSetProcessMouseEventFlag(false);
    QTest::mouseClick(w, Qt::LeftButton, {}, abajo);
    EXPECT_TRUE(llamadas.empty());
    WGSetProcessMouseEventFlag(true);
}

TEST_F(KitTest, AButtonHeldStaysWithTheGraphItWasPressedOn) {
    auto h = paginaHistorica(ventana.get(), QStringLiteral("hist"), anota);
    QWidget* w = ki::widgetGrafico(h->amplitud.grafico);
    const QPoint enAmplitud = ki::pixelDe(h->amplitud.grafico, 3.0, 12.0);
    const QPoint enFuerza = ki::pixelDe(h->fuerza.grafico, 5.0, 2.0);
    // A press on the amplitude graph holds the routine to that graph. The release over the force
    // graph still goes to amplitude, with the force pixel's coordinates.
    QTest::mousePress(w, Qt::LeftButton, {}, enAmplitud);
    QTest::mouseMove(w, enFuerza);
    QTest::mouseRelease(w, Qt::LeftButton, {}, enFuerza);
    ASSERT_EQ(llamadas.size(), 2u);
    for (const LlamadaRaton& l : llamadas)
        EXPECT_EQ(l.grafico, h->amplitud.grafico);
    EXPECT_EQ(QPoint(llamadas[1].x, llamadas[1].y), enFuerza);

    // Outside every graph (the strip the window keeps for its panel) nothing is called; once the
    // button is up, a press goes to the graph under the mouse again.
    llamadas.clear();
    // x = 950 is past 0.89 of the 1000 px width (890 px), so it lies over no graph.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(950, 300));
    EXPECT_TRUE(llamadas.empty());
    QTest::mouseClick(w, Qt::RightButton, {}, enFuerza);
    ASSERT_EQ(llamadas.size(), 2u);
    EXPECT_EQ(llamadas[0].grafico, h->fuerza.grafico);
    EXPECT_EQ(llamadas[0].mensaje, kWmRButtonDown);
    EXPECT_EQ(llamadas[1].mensaje, kWmRButtonUp);
}

TEST_F(KitTest, RoutineThatClosesThePageDoesNotBreakTheKit) {
    auto h = paginaHistorica(ventana.get(), QStringLiteral("hist"), anota);
    QWidget* w = ki::widgetGrafico(h->fuerza.grafico);
    const int32_t pagina = h->pagina;
    // The routine closes the page while the kit is still handling the press.
    alLlamar = [pagina](const LlamadaRaton&) { WGClosePage(pagina); };
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_FALSE(ki::esDescriptorValido(pagina));
    alLlamar = nullptr;
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(100, 100)); // widget still alive until later
    QApplication::processEvents();
    // Only the press was recorded: after the page is closed, the release reaches no routine.
    EXPECT_EQ(llamadas.size(), 1u);
}

// --- Page and descriptors ------------------------------------------------------------------------

TEST_F(KitTest, PageFollowsItsWindowAndGraphsKeepTheirFractions) {
    auto h = paginaHistorica(ventana.get(), QStringLiteral("hist"), anota);
    // The page follows its window's new size, and each graph keeps its fractions of it.
    ventana->resize(800, 400);
    QApplication::processEvents();
    EXPECT_EQ(ki::widgetPagina(h->pagina)->geometry(), QRect(0, 0, 800, 400));
    // 0.89 × 800 = 712, 0.499 × 400 = 199.6 rounds to 200, and 0.9999 × 400 = 399.96 rounds to
    // 400, so the amplitude zone is 200 px tall.
    EXPECT_EQ(ki::infoGrafico(h->amplitud.grafico)->zona,
              QRect(0, 200, 712, 200)); // 0.0001..0.89 x 0.499..0.9999 of 800 x 400
    // Points keep landing where the graph draws them.
    const QPoint punto = ki::pixelDe(h->amplitud.grafico, 4.5, 12);
    EXPECT_TRUE(ki::infoGrafico(h->amplitud.grafico)->zonaTrazado.contains(punto));
    // Converting a pixel to units and back lands within a hundredth of a second and a tenth of the
    // value.
    const QPointF vuelta = ki::unidadesDe(h->amplitud.grafico, punto);
    EXPECT_NEAR(vuelta.x(), 4.5, 0.01);
    EXPECT_NEAR(vuelta.y(), 12, 0.1);
}

TEST_F(KitTest, ZeroUnknownAndStaleDescriptorsAreHarmless) {
    auto h = paginaHistorica(ventana.get(), QStringLiteral("hist"), anota);
    const PaginaViva viva = paginaVivaModo3(ventana.get(), 5);
    const GraficoHistorico g = h->fuerza;
    const std::vector<int32_t> todos = {h->pagina, g.grafico, g.area,    g.conjunto,
                                        g.ejeX,    g.ejeY,    g.cursor1, g.cursor2};
    for (int32_t d : todos)
        EXPECT_TRUE(ki::esDescriptorValido(d));
    EXPECT_EQ(WGClosePage(0), 0);
    EXPECT_EQ(WGClosePage(h->pagina), 1);
    // A second close of the same page returns 0.
    EXPECT_EQ(WGClosePage(h->pagina), 0);
    // Closing the window without closing the page also ends it.
    ventana.reset();
    QApplication::processEvents();
    EXPECT_TRUE(ki::paginasAbiertas().empty());
    std::vector<int32_t> muertos = todos;
    // The live page's handles died with the window, so they join the dead list.
    muertos.insert(muertos.end(), {viva.pagina, viva.fuerza.grafico, viva.fuerza.desplazamiento});

    // The cases are zero, an unknown number, -1, a graph of a closed page and a graph of a
    // destroyed window. Every call must refuse with 0, or with null or empty from the inspection.
    for (int32_t d : {0, 12345, -1, g.grafico, viva.fuerza.grafico}) {
        SCOPED_TRACE(d);
        double x = 0, y = 0, v = 1;
        int32_t i = 0, area = 0;
        EXPECT_EQ(WGCreateGraph(d, 0, 0, 1, 1, 7, 4, 1, &lEstadoGraficos, &area), 0);
        EXPECT_EQ(WGSetPlotArea(d, d, 0, 0, 1, 1, 0), 0);
        EXPECT_EQ(WGScalePlotArea(d, 0, 0, 1, 1), 0);
        EXPECT_EQ(WGDrawXAxis(d, d, 1, 5, 3), 0);
        EXPECT_EQ(WRDrawTimeAxis(d, 1, 5, 3, 1, 0), 0);
        EXPECT_EQ(WGTitleGraph(d, d, "x"), 0);
        EXPECT_EQ(WGLinePlot(d, d, d, 0, 0), 0);
        EXPECT_EQ(WRUpdateData(d, v, d), 0);
        EXPECT_EQ(WRSetScrollGraph(d, d, 0.005, 0.5, 1, 0, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(WGGetMousePos(d, d, d, &x, &y), 0);
        EXPECT_EQ(WGGetNearestPointNormalized(d, 0, 0, 5, &x, &y, &i, &i), 0);
        EXPECT_EQ(WGMoveDataCursor(d, d, 1, 1, -1), 0);
        EXPECT_EQ(WGSetDataCursorVB(d, d, 2, 517, 2, d, d, 12, 2, 0, 1), 0);
        EXPECT_EQ(WGStartXCursor(d, d, d, 513, 9, 0), 0);
        EXPECT_EQ(WGPrintPage(d), 0);
        EXPECT_EQ(WRFreeDynDataSet(d), 0);
        EXPECT_EQ(WRDeleteRTGraph(d), 0);
        EXPECT_EQ(ki::widgetGrafico(d), nullptr);
        EXPECT_FALSE(ki::infoGrafico(d));
        EXPECT_TRUE(ki::graficosDePagina(d).empty());
    }
    for (int32_t d : muertos)
        EXPECT_FALSE(ki::esDescriptorValido(d)) << d;
    // A page needs a parent window: with null none is created.
    EXPECT_EQ(WGCreatePage("x", nullptr, "x", "PageMenu", 7, 8, 0x52000000, 1, 0, 0, 0, 0,
                           &lEstadoGraficos),
              0);
    // The fixture gets a window again, as it began.
    ventana = std::make_unique<QWidget>();
}

// --- Locale and printing -------------------------------------------------------------------------

TEST_F(KitTest, AxisNumbersUseTheProgramLocale) {
    struct Caso {
        QLocale locale;
        QStringList esperado;
    };
    // The C case runs last, so the test leaves the default locale at C. Ticks of 0.5 on a 0–1 axis
    // show the decimal mark.
    for (const Caso& c : {Caso{QLocale(QLocale::Spanish, QLocale::Spain), {"0", "0,5", "1"}},
                          Caso{QLocale::c(), {"0", "0.5", "1"}}}) {
        QLocale::setDefault(c.locale);
        auto h = paginaHistorica(ventana.get(), QStringLiteral("hist"), anota);
        const int32_t pagina = WGCreatePage("l", ventana.get(), "l", "PageMenu", 7, 8, 0x52000000,
                                            1, 0, 0, 0, 0, &lEstadoGraficos);
        const GraficoHistorico g =
            graficoHistorico(pagina, {0.0001, 0.0001, 0.89, 0.9999}, "Fuerza", h->ts.data(),
                             h->fs.data(), 10, 0, 5, 0, 1, 0.5, 12, "");
        EXPECT_EQ(ki::infoGrafico(g.grafico)->textosTicksY, c.esperado);
        WGClosePage(pagina);
        WGClosePage(h->pagina);
    }
}

// Standard output of a command-line tool; empty when the tool is not installed.
// Heights in points of the boxes pdftotext -bbox gives for a word, in page order.
std::vector<double> alturasDe(const QString& cajas, const QString& palabra) {
    // Box heights are yMax − yMin of each box whose text equals the word exactly, in the order
    // they appear.
    std::vector<double> alturas;
    const QRegularExpression re(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto it = re.globalMatch(cajas); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(5) == palabra)
            alturas.push_back(m.captured(4).toDouble() - m.captured(2).toDouble());
    }
    return alturas;
}

// Runs accion on the next modal dialog, once its exec() is running.
void alAbrirseDialogo(std::function<void(QWidget*)> accion) {
    // The timer is checked every 10 ms. It lives on the heap and deletes itself with deleteLater,
    // so it outlives the caller, which must arm it before the blocking call.
    auto* temporizador = new QTimer;
    // The counter is shared because the lambda is captured by copy. After 500 tries, about 5 s, it
    // gives up without calling the action.
    auto intentos = std::make_shared<int>(0);
    QObject::connect(temporizador, &QTimer::timeout, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        if ((modal != nullptr && modal->isVisible()) || ++*intentos > 500) {
            temporizador->stop();
            temporizador->deleteLater();
            if (modal != nullptr)
                accion(modal);
        }
    });
    temporizador->start(10);
}

// With no printer, the page set-up ("Parámetros de Impresión") offers the sheet of the PDF file:
// cancelled it changes nothing; accepted, the next page printed comes on that sheet.
TEST_F(KitTest, WithNoPrinterThePageSetUpSetsTheSheetOfThePdf) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("hoja.pdf");
    ki::imprimeEnPdf(pdf);
    // The scope guard clears the output file even when an ASSERT leaves the test early.
    const auto fin = qScopeGuard([] { ki::fijaFicheroImpresion(QString()); });
    const QPageLayout antes = ki::impresora()->pageLayout();
    QString titulo;
    alAbrirseDialogo([&](QWidget* d) {
        titulo = d->windowTitle();
        d->findChild<QRadioButton*>("optVertical")->click();
        QTest::mouseClick(d->findChild<QPushButton*>("btnCancelar"), Qt::LeftButton);
    });
    // Cancelling returns 0, and the sheet layout must stay equivalent to before, though a radio
    // button was clicked.
    EXPECT_EQ(WGPrintOptionsDlg(), 0);
    EXPECT_EQ(titulo, QStringLiteral("Parámetros de Impresión"));
    EXPECT_TRUE(ki::impresora()->pageLayout().isEquivalentTo(antes));

    alAbrirseDialogo([&](QWidget* d) {
        auto* tamano = d->findChild<QComboBox*>("cboTamano");
        // The size list stores QPageSize ids as item data, so A5 is found by its id.
        tamano->setCurrentIndex(tamano->findData(static_cast<int>(QPageSize::A5)));
        QTest::mouseClick(d->findChild<QRadioButton*>("optVertical"), Qt::LeftButton);
        for (const char* nombre : {"spnIzquierdo", "spnDerecho", "spnSuperior", "spnInferior"}) {
            auto* caja = d->findChild<QDoubleSpinBox*>(nombre);
            caja->setFocus();
            caja->selectAll();
            // keyClicks types over the selected text. The top margin gets 20, the other three 10.
            QTest::keyClicks(caja, std::string_view(nombre) == "spnSuperior" ? "20" : "10");
        }
        QTest::mouseClick(d->findChild<QPushButton*>("btnAceptar"), Qt::LeftButton);
    });
    EXPECT_EQ(WGPrintOptionsDlg(), 1);
    const QPageLayout hoja = ki::impresora()->pageLayout();
    EXPECT_EQ(hoja.pageSize().id(), QPageSize::A5);
    EXPECT_EQ(hoja.orientation(), QPageLayout::Portrait);
    // QMarginsF takes left, top, right, bottom, so the 20 is the top margin.
    EXPECT_EQ(hoja.margins(QPageLayout::Millimeter), QMarginsF(10, 20, 10, 10));

    // The page printed: an A5 sheet standing up (148 × 210 mm, in points).
    auto h = paginaHistorica(ventana.get(), QStringLiteral("hist"), anota);
    ASSERT_EQ(WGPrintPage(h->pagina), 1);
    QFile fichero(pdf);
    ASSERT_TRUE(fichero.open(QIODevice::ReadOnly));
    const QRegularExpressionMatch caja =
        QRegularExpression(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"))
            .match(QString::fromLatin1(fichero.readAll()));
    ASSERT_TRUE(caja.hasMatch());
    // 148 mm is 148 / 25.4 × 72 ≈ 419.5 pt and 210 mm ≈ 595.3 pt, each within one point.
    EXPECT_NEAR(caja.captured(1).toDouble(), 148 / 25.4 * 72, 1);
    EXPECT_NEAR(caja.captured(2).toDouble(), 210 / 25.4 * 72, 1);
}

TEST_F(KitTest, PagePrintedToAPdfFileIsAVectorPageForPaperWithItsTexts) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("pagina.pdf");
    ki::fijaFicheroImpresion(pdf);
    auto h = paginaHistorica(ventana.get(), QStringLiteral("hist"), anota);
    WGMoveDataCursor(h->fuerza.grafico, h->fuerza.cursor1, 3.5, 1.2, -1);
    // The print count must rise by exactly one for the one WGPrintPage call.
    const int32_t antes = ki::impresionesRealizadas();
    EXPECT_EQ(WGPrinterSetup(ventana.get()), 1);
    EXPECT_EQ(WGPrintOptionsDlg(), 1);
    EXPECT_EQ(WGPrintPage(h->pagina), 1);
    ki::fijaFicheroImpresion(QString());
    EXPECT_EQ(ki::impresionesRealizadas(), antes + 1);
    ASSERT_GT(QFileInfo(pdf).size(), 0);

    // The screen keeps its dark look: the paper's colours do not stay behind.
    EXPECT_EQ(ki::infoGrafico(h->fuerza.grafico)->colorTrazo, QColor(0xff, 0x4a, 0x4a));
    const QImage pantalla = ki::widgetPagina(h->pagina)->grab().toImage();
    int oscuros = 0;
    // Every second pixel in each direction is sampled, which is a quarter of the image. More than
    // 60% of those samples must be dark.
    for (int y = 0; y < pantalla.height(); y += 2) {
        for (int x = 0; x < pantalla.width(); x += 2)
            oscuros += pantalla.pixelColor(x, y).lightness() < 60 ? 1 : 0;
    }
    EXPECT_GT(oscuros, pantalla.width() * pantalla.height() / 4 * 6 / 10);

    // salidaDe gives no value when the tool is missing, and the test then skips instead of
    // failing.
    const auto texto = salidaDe("pdftotext", {"-layout", pdf, "-"});
    if (!texto)
        GTEST_SKIP() << "poppler-utils are not installed: the printed page cannot be looked at";
    // The page's title, the graph's title, the axis titles and numbers are text on the sheet...
    for (const char* t : {"hist", "Fuerza de Contracción", "Fuerza", "Amplitud", "24", "7"})
        EXPECT_TRUE(texto->contains(QString::fromUtf8(t))) << t << " not in:\n"
                                                           << texto->toStdString();
    // ...at the point sizes they were given (a word's box is about 1.12 times its size): the
    // graph's title in 12 points, the numbers in 9.
    const QString cajas = salidaDe("pdftotext", {"-bbox", pdf, "-"}).value_or(QString());
    for (const auto& [palabra, puntos] :
         {std::pair{QStringLiteral("Contracción"), 12.0}, std::pair{QStringLiteral("24"), 9.0}}) {
        const std::vector<double> alturas = alturasDe(cajas, palabra);
        ASSERT_FALSE(alturas.empty()) << palabra.toStdString();
        // Only the first box of each word is compared. Its height is divided by the given point
        // size, and the ratio must be near 1.12.
        EXPECT_NEAR(alturas.front() / puntos, 1.12, 0.1) << palabra.toStdString();
    }
    // A page of vectors: no picture of the screen, at most small marks.
    const QStringList imagenes = salidaDe("pdfimages", {"-list", pdf})
                                     .value_or(QString())
                                     .split('\n', Qt::SkipEmptyParts)
                                     .mid(2);
    for (const QString& fila : imagenes) {
        const QStringList campos = fila.simplified().split(' ');
        ASSERT_GE(campos.size(), 5) << fila.toStdString();
        EXPECT_LE(campos[3].toInt() * campos[4].toInt(), 64 * 64) << fila.toStdString();
    }

    // On paper: mostly white, with dark axes and labels, the red force trace and the amplitude
    // trace in a yellow dark enough to read on white.
    ASSERT_TRUE(
        salidaDe("pdftoppm", {"-png", "-r", "60", "-singlefile", pdf, dir.filePath("pagina")}));
    const QImage hoja(dir.filePath("pagina.png"));
    ASSERT_FALSE(hoja.isNull());
    // Pixels are counted by colour class: white above lightness 235, unsaturated dark below 80,
    // and red and amber by channel ranges. White must pass 80% of the page; the other classes only
    // need a few dozen to a few hundred pixels.
    int blancos = 0, negros = 0, rojos = 0, ambar = 0;
    for (int y = 0; y < hoja.height(); ++y) {
        for (int x = 0; x < hoja.width(); ++x) {
            const QColor c = hoja.pixelColor(x, y);
            blancos += c.lightness() > 235 ? 1 : 0;
            negros += c.lightness() < 80 && c.saturation() < 60 ? 1 : 0;
            rojos += c.red() > 150 && c.green() < 90 && c.blue() < 90 ? 1 : 0;
            ambar += c.red() > 130 && c.green() > 80 && c.green() < 160 && c.blue() < 70 ? 1 : 0;
        }
    }
    const int total = hoja.width() * hoja.height();
    EXPECT_GT(blancos, total * 8 / 10);
    EXPECT_GT(negros, 200);
    EXPECT_GT(rojos, 40);
    EXPECT_GT(ambar, 40);
}

} // namespace
