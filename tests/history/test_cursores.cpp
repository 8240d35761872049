// Measuring cursors with real mouse events on the graphs the charting kit draws: which cursor each
// button moves, on which graph, and the readouts and differences in the user's locale.
#include "history/frm_historico_adquisicion.h"
#include "history/mod_manejo_cursores.h"

#include "external/charting_kit.h"
#include "external/charting_kit_inspect.h"
#include "shell/ventana_principal.h"

#include "ventana_historico_prueba.h"

#include <QLabel>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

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
        return {ventana->lblTiempo[k]->text(), ventana->lblFuerza[k]->text(),
                ventana->lblAmplitud[k]->text(), ventana->lblFrecuencia[k]->text()};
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

TEST(PuntoRaton, LasDosCoordenadasEnUnValorDeOchoBytes) {
    EXPECT_EQ(fntPuntoRaton(3, 4), (int64_t{4} << 32) | 3);
    EXPECT_EQ(fntPuntoRaton(-1, 0), int64_t{0xFFFFFFFF});
    EXPECT_EQ(fntPuntoRaton(0, -1), static_cast<int64_t>(0xFFFFFFFF00000000ULL));
}

} // namespace
