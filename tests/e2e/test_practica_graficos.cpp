// The live graphs of an experiment and the pages of a recording show the same three graphs in each
// graph mode: the same titles, ranges, tick steps, trace colours and bands on the page (only their
// right edge differs, each window's panel standing beyond it).
#include "e2e/practica_fixture.h"

#include "history/grabaciones_prueba.h"

#include <vector>

namespace {

using namespace practica;
using A = AccesoPruebaAdquisicion;
using kit_inspeccion::InfoGrafico;

TEST_F(Practica, LosGraficosEnVivoYLosDeUnaGrabacionSonLosMismosEnCadaModo) {
    arrancaPlaca({.rate = 200, .seed = 5});
    arranca();
    ASSERT_FALSE(HasFatalFailure());
    const QString ruta = casa.filePath(QStringLiteral("Desktop/rampa.txt"));
    ASSERT_TRUE(prueba::grabaFichero(ruta, 2000, prueba::muestraContracciones));
    FicherosGrabados ficheros(ruta);
    respondeFormato(QStringLiteral(","), QStringLiteral(";"));
    ejecuta(opcion(kTituloArchivo, 7));
    auto* h = qobject_cast<frmHistoricoAdquisicion*>(principal->fntVentanaActiva());
    ASSERT_NE(h, nullptr);

    const std::vector<std::vector<QString>> titulos = {
        {"Fuerza"},
        {"Fuerza", "Amplitud"},
        {"Fuerza", "Frecuencia"},
        {"Fuerza", "Amplitud", "Frecuencia"},
    };
    for (int modo = 0; modo < 4; ++modo) {
        SCOPED_TRACE(::testing::Message() << "mode " << modo);
        frmAdquisicion* v = nuevoExperimento(modo);
        ASSERT_NE(v, nullptr);
        const auto fuerza = kit_inspeccion::infoGrafico(A::graficoFuerza(v));
        ASSERT_TRUE(fuerza.has_value());
        const std::vector<InfoGrafico> vivos = kit_inspeccion::graficosDePagina(fuerza->pagina);
        h->iModoGraficos = static_cast<int16_t>(modo);
        h->subDibujaPagina();
        const std::vector<InfoGrafico> pagina = kit_inspeccion::graficosDePagina(h->lPagina);
        ASSERT_EQ(vivos.size(), titulos[modo].size());
        ASSERT_EQ(pagina.size(), titulos[modo].size());
        for (std::size_t k = 0; k < vivos.size(); ++k) {
            const InfoGrafico& a = vivos[k];
            const InfoGrafico& b = pagina[k];
            SCOPED_TRACE(a.tituloEjeY.toStdString());
            EXPECT_EQ(a.tituloEjeY, titulos[modo][k]);
            EXPECT_EQ(b.tituloEjeY, a.tituloEjeY);
            EXPECT_DOUBLE_EQ(b.yMin, a.yMin);
            EXPECT_DOUBLE_EQ(b.yMax, a.yMax);
            EXPECT_DOUBLE_EQ(b.tickY, a.tickY);
            EXPECT_EQ(b.colorTrazo, a.colorTrazo);
            EXPECT_DOUBLE_EQ(b.x1, a.x1);
            EXPECT_DOUBLE_EQ(b.y1, a.y1);
            EXPECT_DOUBLE_EQ(b.y2, a.y2);
            EXPECT_LT(a.x2, 1.0);
            EXPECT_LT(b.x2, 1.0);
        }
        // Graphs that follow one another do not overlap.
        for (std::size_t k = 1; k < vivos.size(); ++k) {
            EXPECT_GE(vivos[k].y1, vivos[k - 1].y2);
        }
    }
    EXPECT_TRUE(textosError().empty());
}

} // namespace
