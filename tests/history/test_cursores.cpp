// Measuring cursors with real mouse events on the graphs the charting kit draws: which cursor each
// button moves, on which graph, and the readouts and differences in the user's locale.
#include "history/frm_historico_adquisicion.h"
#include "history/mod_manejo_cursores.h"

#include "charting_kit/charting_kit.h"
#include "support/kit/charting_kit_inspect.h"
#include "common/ventana_principal.h"

#include "ventana_historico_prueba.h"

#include <QLabel>
#include <QLocale>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

using kit_inspeccion::InfoGrafico;
using prueba::Muestra;

namespace {

// A sample every 100 ms at force 0.5, amplitude 3 V and 2 Hz, and one marked sample at 2.346 s.
Muestra muestraMarcada(int32_t i) {
    if (i == 1000) {
        return {2346, 1.2346, 19.6, 7.5};
    }
    return {i * 100, 0.5, 2.0, 3.0};
}

// Samples in time order: 0..2.3 s, the marked one, then 2.4 s onwards.
Muestra muestraOrdenada(int32_t i) {
    if (i < 24) {
        return muestraMarcada(i);
    }
    if (i == 24) {
        return muestraMarcada(1000);
    }
    return muestraMarcada(i - 1);
}

class Cursores : public prueba::VentanaHistorico {
protected:
    void TearDown() override {
        QLocale::setDefault(QLocale::c());
        subFijaVentanaPrincipal(principal.get());
        prueba::VentanaHistorico::TearDown();
    }

    void abreMarcada(int16_t modo = 0) {
        abre(61, muestraOrdenada);
        if (modo != 0) {
            ventana->iModoGraficos = modo;
            ventana->subDibujaPagina();
        }
    }

    std::vector<InfoGrafico> graficos() const {
        return kit_inspeccion::graficosDePagina(ventana->lPagina);
    }

    // Presses and releases a button at a point of a graph, in graph units.
    void clic(const InfoGrafico& g, Qt::MouseButton boton, double x, double y) {
        QWidget* w = kit_inspeccion::widgetGrafico(g.grafico);
        ASSERT_NE(w, nullptr);
        const QPoint p = kit_inspeccion::pixelDe(g.grafico, x, y);
        QTest::mousePress(w, boton, Qt::NoModifier, p);
        QTest::mouseRelease(w, boton, Qt::NoModifier, p);
    }

    std::optional<QPointF> cursor(const InfoGrafico& g, int n) const {
        const auto& d = g.grafico == ventana->grFuerza.lGrafico     ? ventana->grFuerza
                        : g.grafico == ventana->grAmplitud.lGrafico ? ventana->grAmplitud
                                                                    : ventana->grFrecuencia;
        return kit_inspeccion::posicionCursor(g.grafico, n == 1 ? d.lCursor1 : d.lCursor2);
    }

    QStringList lecturas(int i) const {
        const auto k = static_cast<std::size_t>(i);
        return {ventana->frmMarco->lblTiempo[k]->text(), ventana->frmMarco->lblFuerza[k]->text(),
                ventana->frmMarco->lblAmplitud[k]->text(), ventana->frmMarco->lblFrecuencia[k]->text()};
    }
};

TEST_F(Cursores, Punto1MuestraSusLecturasYLaDiferencia) {
    struct Caso {
        QLocale locale;
        QStringList punto1;
        QStringList diferencia;
    };
    const Caso casos[] = {
        {QLocale::c(),
         {"2.35sg", "1.235", "7.50V", "20Hz"},
         {"-2.35sg", "-1.235", "-7.50V", "-20Hz"}},
        {QLocale(QLocale::Spanish, QLocale::Spain),
         {"2,35sg", "1,235", "7,50V", "20Hz"},
         {"-2,35sg", "-1,235", "-7,50V", "-20Hz"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        abreMarcada();
        const auto g = graficos();
        ASSERT_EQ(g.size(), 1u);
        clic(g[0], Qt::LeftButton, 2.346, 1.2346);
        const auto c1 = cursor(g[0], 1);
        ASSERT_TRUE(c1.has_value());
        EXPECT_DOUBLE_EQ(c1->x(), 2.346);
        EXPECT_DOUBLE_EQ(c1->y(), 1.2346);
        EXPECT_FALSE(cursor(g[0], 2).has_value());
        EXPECT_EQ(lecturas(0), c.punto1);
        EXPECT_EQ(lecturas(1), QStringList({"0", "0", "0", "0"}));
        EXPECT_EQ(lecturas(2), c.diferencia);
        ventana->subCerrarVentana();
        ventana = nullptr;
    }
}

TEST_F(Cursores, CadaBotonMueveSoloSuCursorYSoloEnElGraficoPulsado) {
    abreMarcada(3);
    const auto g = graficos();
    ASSERT_EQ(g.size(), 3u); // force, amplitude, frequency

    // "Punto 2" on the force graph, at 1 s.
    clic(g[0], Qt::RightButton, 1.0, 0.5);
    ASSERT_TRUE(cursor(g[0], 2).has_value());
    EXPECT_DOUBLE_EQ(cursor(g[0], 2)->x(), 1.0);
    // "Punto 1" on the frequency graph, at the marked sample: cursor 2 stays where it was.
    clic(g[2], Qt::LeftButton, 2.346, 19.6);
    ASSERT_TRUE(cursor(g[2], 1).has_value());
    EXPECT_DOUBLE_EQ(cursor(g[2], 1)->x(), 2.346);
    EXPECT_DOUBLE_EQ(cursor(g[0], 2)->x(), 1.0);
    EXPECT_FALSE(cursor(g[2], 2).has_value());

    // "Punto 2" on the amplitude graph takes cursor 2 off the force and frequency graphs and
    // leaves cursor 1 alone.
    clic(g[1], Qt::RightButton, 2.346, 7.5);
    ASSERT_TRUE(cursor(g[1], 2).has_value());
    EXPECT_DOUBLE_EQ(cursor(g[1], 2)->x(), 2.346);
    EXPECT_DOUBLE_EQ(cursor(g[1], 2)->y(), 7.5);
    EXPECT_FALSE(cursor(g[0], 2).has_value());
    EXPECT_FALSE(cursor(g[2], 2).has_value());
    EXPECT_DOUBLE_EQ(cursor(g[2], 1)->x(), 2.346);
    EXPECT_FALSE(cursor(g[0], 1).has_value());
    EXPECT_FALSE(cursor(g[1], 1).has_value());

    EXPECT_EQ(lecturas(0), QStringList({"2.35sg", "1.235", "7.50V", "20Hz"}));
    EXPECT_EQ(lecturas(1), QStringList({"2.35sg", "1.235", "7.50V", "20Hz"}));
    EXPECT_EQ(lecturas(2), QStringList({"0.00sg", "0.000", "0.00V", "0Hz"}));
}

TEST_F(Cursores, DiferenciaEntreDosPuntosColocados) {
    abreMarcada();
    const auto g = graficos();
    clic(g[0], Qt::LeftButton, 1.0, 0.5);
    clic(g[0], Qt::RightButton, 2.346, 1.2346);
    EXPECT_EQ(lecturas(0), QStringList({"1.00sg", "0.500", "3.00V", "2Hz"}));
    EXPECT_EQ(lecturas(2), QStringList({"1.35sg", "0.735", "4.50V", "18Hz"}));
}

TEST_F(Cursores, LasLecturasSobrevivenAlPaginarYLaPaginaNuevaNoTieneCursores) {
    abreMarcada();
    clic(graficos()[0], Qt::LeftButton, 2.346, 1.2346);
    const InfoGrafico anterior = graficos()[0];
    ventana->evDelante();
    EXPECT_EQ(lecturas(0), QStringList({"2.35sg", "1.235", "7.50V", "20Hz"}));
    EXPECT_EQ(lecturas(2), QStringList({"-2.35sg", "-1.235", "-7.50V", "-20Hz"}));
    const auto g = graficos();
    ASSERT_EQ(g.size(), 1u);
    EXPECT_FALSE(cursor(g[0], 1).has_value());
    EXPECT_FALSE(cursor(g[0], 2).has_value());
    // A button on a graph of the old page is ignored.
    ventana->subCursorPunto2Up(0, anterior.grafico, kWmRButtonUp, 0, 0);
    EXPECT_EQ(lecturas(1), QStringList({"0", "0", "0", "0"}));
}

TEST_F(Cursores, SinVentanaHistoricaActivaLosBotonesNoHacenNada) {
    abreMarcada();
    const auto g = graficos();
    subFijaVentanaPrincipal(nullptr);
    clic(g[0], Qt::LeftButton, 2.346, 1.2346);
    subFijaVentanaPrincipal(principal.get());
    EXPECT_FALSE(cursor(g[0], 1).has_value());
    EXPECT_EQ(lecturas(0), QStringList({"0", "0", "0", "0"}));
}

TEST_F(Cursores, UnaGrabacionSinMuestrasNoCambiaLasLecturas) {
    abre(0, muestraOrdenada);
    const auto g = graficos();
    ASSERT_EQ(g.size(), 1u);
    clic(g[0], Qt::LeftButton, 2.0, 1.0);
    EXPECT_EQ(lecturas(0), QStringList({"0", "0", "0", "0"}));
    EXPECT_EQ(lecturas(2), QStringList({"0", "0", "0", "0"}));
}

// A page with no trace point (before the data or past its end): the kit finds no point, so the
// cursors are not placed and the readouts keep what they showed.
TEST_F(Cursores, UnClicSinPuntoEnLaPaginaNoCambiaNiCursoresNiLecturas) {
    // Samples from 10 s to 12 s only.
    abre(400, [](int32_t i) -> Muestra { return {10000 + i * 5, 1.5, 20.0, 6.0}; });
    const auto colocados = [this] {
        int n = 0;
        for (const InfoGrafico& g : graficos()) {
            for (const auto& c : g.cursores) {
                n += c.visible ? 1 : 0;
            }
        }
        return n;
    };

    // Page 0..5: nothing on it, not even at its start.
    ASSERT_EQ(graficos()[0].puntos, 0);
    clic(graficos()[0], Qt::LeftButton, 0.2, 0.1);
    clic(graficos()[0], Qt::RightButton, 2.0, 1.5);
    EXPECT_EQ(colocados(), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lecturas(i), QStringList({"0", "0", "0", "0"})) << i;
    }

    // Page 10..15: both points placed.
    ventana->evDelanteN();
    ventana->evDelanteN();
    clic(graficos()[0], Qt::LeftButton, 10.5, 1.5);
    clic(graficos()[0], Qt::RightButton, 11.0, 1.5);
    const QStringList punto1 = lecturas(0), punto2 = lecturas(1), diferencia = lecturas(2);
    ASSERT_EQ(punto1, QStringList({"10.50sg", "1.500", "6.00V", "20Hz"}));
    ASSERT_EQ(diferencia[0], "0.50sg");

    // Page 15..20, past the end: the readouts stay.
    ventana->evDelanteN();
    ASSERT_EQ(graficos()[0].puntos, 0);
    clic(graficos()[0], Qt::LeftButton, 15.0, 0.0);
    clic(graficos()[0], Qt::RightButton, 17.5, 2.0);
    EXPECT_EQ(colocados(), 0);
    EXPECT_EQ(lecturas(0), punto1);
    EXPECT_EQ(lecturas(1), punto2);
    EXPECT_EQ(lecturas(2), diferencia);
}

// A recording paused and resumed with "Graba e Inicia" restarts its times at 0: both stretches
// are on the first page, at the same times. The readouts show the sample the cursor stands on.
TEST_F(Cursores, EnUnaGrabacionReanudadaLasLecturasSonDelPuntoDelCursor) {
    // Stretch 1: 2 s at force 1, 2 Hz, 3 V; stretch 2 from 0 again: force 4, 50 Hz, 12 V.
    abre(800, [](int32_t i) -> Muestra {
        if (i < 400) {
            return {i * 5, 1.0, 2.0, 3.0};
        }
        return {(i - 400) * 5, 4.0, 50.0, 12.0};
    });
    const auto g = graficos();
    ASSERT_EQ(g.size(), 1u);
    ASSERT_EQ(g[0].puntos, 798); // both stretches but their samples at 0 s

    clic(g[0], Qt::LeftButton, 1.0, 4.0); // on the second stretch
    const auto c1 = cursor(g[0], 1);
    ASSERT_TRUE(c1.has_value());
    EXPECT_DOUBLE_EQ(c1->x(), 1.0);
    EXPECT_DOUBLE_EQ(c1->y(), 4.0);
    EXPECT_EQ(lecturas(0), QStringList({"1.00sg", "4.000", "12.00V", "50Hz"}));

    clic(g[0], Qt::RightButton, 1.5, 1.0); // on the first stretch
    ASSERT_TRUE(cursor(g[0], 2).has_value());
    EXPECT_DOUBLE_EQ(cursor(g[0], 2)->y(), 1.0);
    EXPECT_EQ(lecturas(1), QStringList({"1.50sg", "1.000", "3.00V", "2Hz"}));
    EXPECT_EQ(lecturas(2), QStringList({"0.50sg", "-3.000", "-9.00V", "-48Hz"}));
}

TEST_F(Cursores, LosTiemposSeRedondeanDesdeLosMilisegundos) {
    abre(100, [](int32_t i) -> Muestra { return {i * 5, 0.5, 2.0, 3.0}; });
    const auto g = graficos();
    ASSERT_EQ(g.size(), 1u);
    clic(g[0], Qt::LeftButton, 0.015, 0.5);
    ASSERT_TRUE(cursor(g[0], 1).has_value());
    ASSERT_DOUBLE_EQ(cursor(g[0], 1)->x(), 0.015);
    EXPECT_EQ(lecturas(0)[0], "0.02sg");
    clic(g[0], Qt::RightButton, 0.125, 0.5);
    EXPECT_EQ(lecturas(1)[0], "0.13sg");
    EXPECT_EQ(lecturas(2)[0], "0.11sg");
}

// The colour that the pixels of a data cursor's line have where it crosses the page above and below
// the trace: the hue most of its strongly coloured pixels share, or nothing when there are none.
std::optional<int> tonoDelCursor(const InfoGrafico& g, double x, double yTrazo) {
    kit_inspeccion::repintaPendientes();
    QWidget* w = kit_inspeccion::widgetGrafico(g.grafico);
    if (w == nullptr) {
        return std::nullopt;
    }
    const QImage imagen = w->grab().toImage();
    const double escala = imagen.width() / static_cast<double>(w->width());
    const int columna = qRound(kit_inspeccion::pixelDe(g.grafico, x, yTrazo).x() * escala);
    // Away from the trace and its marker: from 0.3 to 0.45 and from 0.55 to 0.7 of the height.
    const double alto = g.yMax - g.yMin;
    std::vector<int> tonos;
    for (const auto& [desde, hasta] : {std::pair{0.3, 0.45}, std::pair{0.55, 0.7}}) {
        const int y0 = qRound(kit_inspeccion::pixelDe(g.grafico, x, g.yMin + desde * alto).y() * escala);
        const int y1 = qRound(kit_inspeccion::pixelDe(g.grafico, x, g.yMin + hasta * alto).y() * escala);
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) {
            for (int dx = -1; dx <= 1; ++dx) {
                const QColor c = imagen.pixelColor(columna + dx, y).toHsv();
                if (c.hsvSaturation() > 100 && c.value() > 100) {
                    tonos.push_back(c.hsvHue());
                }
            }
        }
    }
    if (tonos.size() < 5) {
        return std::nullopt;
    }
    std::nth_element(tonos.begin(), tonos.begin() + static_cast<std::ptrdiff_t>(tonos.size() / 2),
                     tonos.end());
    return tonos[tonos.size() / 2];
}

int distanciaTonos(int a, int b) {
    const int d = std::abs(a - b) % 360;
    return std::min(d, 360 - d);
}

// "Punto 2" must stand out on every trace, the red force trace above all, and from "Punto 1".
TEST_F(Cursores, ElCursorDelPunto2SeDistingueDeCadaTrazoYDelPunto1) {
    abre(2000, [](int32_t i) -> Muestra { return {i * 5, 2.5, 100.0, 12.0}; });
    ventana->iModoGraficos = 3;
    ventana->subDibujaPagina();
    const auto g = graficos();
    ASSERT_EQ(g.size(), 3u);
    const double valores[] = {2.5, 12.0, 100.0}; // force, amplitude, frequency
    for (std::size_t k = 0; k < g.size(); ++k) {
        SCOPED_TRACE(g[k].tituloEjeY.toStdString());
        clic(g[k], Qt::LeftButton, 1.5, valores[k]);
        clic(g[k], Qt::RightButton, 3.5, valores[k]);
        const auto grafico = kit_inspeccion::infoGrafico(g[k].grafico);
        ASSERT_TRUE(grafico.has_value());
        const std::optional<int> punto1 = tonoDelCursor(*grafico, 1.5, valores[k]);
        const std::optional<int> punto2 = tonoDelCursor(*grafico, 3.5, valores[k]);
        ASSERT_TRUE(punto1.has_value());
        ASSERT_TRUE(punto2.has_value());
        const int trazo = grafico->colorTrazo.toHsv().hsvHue();
        EXPECT_GE(distanciaTonos(*punto2, trazo), 40) << *punto2 << " on " << trazo;
        EXPECT_GE(distanciaTonos(*punto1, trazo), 40) << *punto1 << " on " << trazo;
        EXPECT_GE(distanciaTonos(*punto2, *punto1), 40) << *punto2 << " and " << *punto1;
    }
}

TEST(PuntoRaton, LasDosCoordenadasEnUnValorDeOchoBytes) {
    EXPECT_EQ(fntPuntoRaton(3, 4), (int64_t{4} << 32) | 3);
    EXPECT_EQ(fntPuntoRaton(-1, 0), int64_t{0xFFFFFFFF});
    EXPECT_EQ(fntPuntoRaton(0, -1), static_cast<int64_t>(0xFFFFFFFF00000000ULL));
}

} // namespace
