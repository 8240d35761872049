// A recording opened in a history window, as a student does it.
// - The measurements belong to the recording, not to the window that lists them: a student
//   measures, closes the "Medidas" window (with its "Cerrar" button, and with its close box), and
//   "Informe PDF…" still writes the table; measuring again shows the same rows.
// - The live graphs of an experiment and the pages of a recording show the same three graphs in
//   each graph mode: the same titles, ranges, tick steps, trace colours and bands on the page (only
//   their right edge differs, each window's panel standing beyond it).
#include "e2e/practica_fixture.h"

#include "history/frm_medidas.h"
#include "history/grabaciones_prueba.h"
#include "recording/tabla_medidas.h"
#include "support/programas.h"

#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QWindow>

#include <vector>

namespace {

using namespace practica;
using A = AccesoPruebaAdquisicion;
using kit_inspeccion::InfoGrafico;

class PracticaHistorico : public Practica {
protected:
    // The program started with the board, and a recording of five twitches opened in a history
    // window.
    frmHistoricoAdquisicion* abreGrabacion() {
        arrancaPlaca({.rate = 200, .ruido = 0});
        arranca();
        const QString ruta = casa.filePath(QStringLiteral("Desktop/sacudidas.txt"));
        if (HasFatalFailure() || !prueba::grabaFichero(ruta, 2000, prueba::muestraContracciones)) {
            return nullptr;
        }
        FicherosGrabados ficheros(ruta);
        respondeFormato(QStringLiteral(","), QStringLiteral(";"));
        ejecuta(opcion(kTituloArchivo, 7));
        return qobject_cast<frmHistoricoAdquisicion*>(principal->fntVentanaActiva());
    }

    // "Archivo" → "Informe PDF…" to a file of the home folder; the lines of the PDF as laid out
    // on its sheets, blanks collapsed, or nothing when poppler-utils are missing or no report was
    // written.
    std::optional<QStringList> informe(const QString& nombre) {
        const QString ruta = casa.filePath(nombre);
        subFijaRespuestaFichero([ruta](const PeticionFichero&) { return ruta; });
        ejecuta(opcion(kTituloArchivo, kOpcionInforme));
        subFijaRespuestaFichero(nullptr);
        const auto texto = salidaDe(QStringLiteral("pdftotext"),
                                    {QStringLiteral("-layout"), ruta, QStringLiteral("-")});
        if (!texto || texto->isEmpty()) {
            return std::nullopt;
        }
        QStringList lineas;
        for (const QString& l : texto->split(QLatin1Char('\n'))) {
            lineas.push_back(l.simplified());
        }
        return lineas;
    }

    // Every row of the table, as its cells read in the report (row after row).
    static std::vector<QStringList> filas(const TablaMedidas& tabla) {
        std::vector<QStringList> f;
        for (const QStringList& celdas : tabla.fntCeldas(QLocale().decimalPoint())) {
            f.push_back(celdas);
        }
        return f;
    }

    // The row stands on a line of its own.
    static bool tieneFila(const QStringList& lineas, const QStringList& celdas) {
        return lineas.contains(celdas.join(QLatin1Char(' ')).simplified());
    }

    // The "Medidas" window of the history window, once it is shown.
    static frmMedidas* ventanaMedidas(frmHistoricoAdquisicion* h) {
        frmMedidas* m = nullptr;
        esperaHasta(
            [&] {
                m = h->findChild<frmMedidas*>();
                return m != nullptr && m->isVisible();
            },
            2000);
        return m;
    }
};

TEST_F(PracticaHistorico, LaTablaSigueEnElInformeTrasCerrarLaVentanaDeMedidas) {
    frmHistoricoAdquisicion* h = abreGrabacion();
    ASSERT_NE(h, nullptr);

    // "Medir Todas", then "Cerrar": the window goes.
    ejecuta(opcion(kTituloHerramientas, kOpcionMideTodas));
    QPointer<frmMedidas> medidas = ventanaMedidas(h);
    ASSERT_NE(medidas, nullptr);
    const std::vector<QStringList> todas = filas(medidas->tabla());
    ASSERT_EQ(todas.size(), 5u);
    QTest::mouseClick(medidas->btnCerrar, Qt::LeftButton);
    // Gone, not just hidden: what it showed was never its own.
    ASSERT_TRUE(esperaHasta([&] { return medidas == nullptr; }, 2000));

    // The report has every row.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        GTEST_SKIP() << "poppler-utils are not installed: the report cannot be looked at";
    }
    const std::optional<QStringList> pdf1 = informe(QStringLiteral("informe1.pdf"));
    ASSERT_TRUE(pdf1.has_value()) << "no report";
    EXPECT_FALSE(pdf1->contains(QStringLiteral("No hay medidas.")));
    for (const QStringList& fila : todas) {
        EXPECT_TRUE(tieneFila(*pdf1, fila)) << fila.join(QLatin1Char(' ')).toStdString();
    }

    // Measured again: the same rows come back, none twice. The student removes the first one and
    // closes the window with its close box.
    ejecuta(opcion(kTituloHerramientas, kOpcionMideTodas));
    medidas = ventanaMedidas(h);
    ASSERT_NE(medidas, nullptr);
    ASSERT_EQ(filas(medidas->tabla()), todas);
    QTableView* tabla = medidas->grdMedidas;
    QTest::mouseClick(tabla->viewport(), Qt::LeftButton, Qt::NoModifier,
                      tabla->visualRect(tabla->model()->index(0, 0)).center());
    QTest::mouseClick(medidas->btnQuitarFila, Qt::LeftButton);
    ASSERT_EQ(medidas->tabla().fntFilas(), 4);
    ASSERT_NE(medidas->windowHandle(), nullptr);
    medidas->windowHandle()->close();
    ASSERT_TRUE(esperaHasta([&] { return medidas == nullptr; }, 2000));

    const std::optional<QStringList> pdf2 = informe(QStringLiteral("informe2.pdf"));
    ASSERT_TRUE(pdf2.has_value()) << "no report";
    EXPECT_FALSE(tieneFila(*pdf2, todas.front())) << "the removed row";
    for (std::size_t f = 1; f < todas.size(); ++f) {
        EXPECT_TRUE(tieneFila(*pdf2, todas[f])) << todas[f].join(QLatin1Char(' ')).toStdString();
    }
    EXPECT_TRUE(textosError().empty());
}

TEST_F(PracticaHistorico, LosGraficosEnVivoYLosDeUnaGrabacionSonLosMismosEnCadaModo) {
    frmHistoricoAdquisicion* h = abreGrabacion();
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
