// The measurements belong to the recording, not to the window that lists them: a student opens a
// recording, measures it, closes the "Medidas" window (with its "Cerrar" button, and with its close
// box), and "Informe PDF…" still writes the table; measuring again shows the same rows.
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

class PracticaInforme : public Practica {
protected:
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

TEST_F(PracticaInforme, LaTablaSigueEnElInformeTrasCerrarLaVentanaDeMedidas) {
    arrancaPlaca({.rate = 200, .seed = 3, .ruido = 0});
    arranca();
    ASSERT_FALSE(HasFatalFailure());

    // A recording of five twitches, opened in a history window.
    const QString ruta = casa.filePath(QStringLiteral("Desktop/sacudidas.txt"));
    ASSERT_TRUE(prueba::grabaFichero(ruta, 2000, prueba::muestraContracciones));
    FicherosGrabados ficheros(ruta);
    respondeFormato(QStringLiteral(","), QStringLiteral(";"));
    ejecuta(opcion(kTituloArchivo, 7));
    auto* h = qobject_cast<frmHistoricoAdquisicion*>(principal->fntVentanaActiva());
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

} // namespace
