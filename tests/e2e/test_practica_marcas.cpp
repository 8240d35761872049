// Marks on a recording, as a student makes them: two typed comments and three stimulation
// settings (one reached by a burst of arrow presses) while recording; saved, opened again, drawn on
// the pages, listed, and each one jumped to.
#include "e2e/practica_fixture.h"

#include "recording/marcas_estimulo.h"
#include "history/paginas.h"
#include "support/barras.h"
#include "support/hoja.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

using namespace practica;
using A = AccesoPruebaAdquisicion;

struct MarcaEsperada {
    int32_t fila;
    QString texto;
};

struct FilaMarcada {
    int32_t fila;
    double tiempo;
    QString texto;
};

// The rows of a recording saved with "." and ";" whose last column, "Marca", holds a text (quoted
// fields may hold the separator, doubled quotes and line breaks).
std::optional<std::vector<FilaMarcada>> leeMarcas(const QString& ruta) {
    QFile fichero(ruta);
    if (!fichero.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const std::string texto = fichero.readAll().toStdString();
    std::vector<QStringList> registros;
    for (const std::vector<std::string>& fila : divideComoHoja(texto, ';')) {
        QStringList campos;
        for (const std::string& campo : fila) {
            campos << QString::fromStdString(campo);
        }
        registros.push_back(campos);
    }
    std::vector<FilaMarcada> marcadas;
    int titulos = -1;
    for (std::size_t r = 0; r < registros.size(); ++r) {
        const QStringList& campos = registros[r];
        if (titulos < 0) {
            if (campos.value(0) == QStringLiteral("Tiempo (s)")) {
                if (campos.last() != QStringLiteral("Marca")) {
                    return std::nullopt;
                }
                titulos = static_cast<int>(r);
            }
            continue;
        }
        if (campos.size() <= 1) {
            continue; // the last line break
        }
        const auto fila = static_cast<int32_t>(r) - titulos - 1;
        if (!campos.last().isEmpty()) {
            marcadas.push_back({fila, campos[0].toDouble(), campos.last()});
        }
    }
    return marcadas;
}

// One numeric column of the rows of a recording saved with "." and ";".
std::vector<double> leeColumna(const QString& ruta, std::size_t columna) {
    QFile fichero(ruta);
    std::vector<double> valores;
    if (!fichero.open(QIODevice::ReadOnly)) {
        return valores;
    }
    bool enFilas = false;
    for (const std::vector<std::string>& fila : divideComoHoja(fichero.readAll().toStdString(), ';')) {
        if (enFilas && fila.size() > columna) {
            valores.push_back(QString::fromStdString(fila[columna]).toDouble());
        }
        enFilas = enFilas || (!fila.empty() && fila[0] == "Tiempo (s)");
    }
    return valores;
}

class PracticaMarcas : public Practica {
protected:
    // Types a comment as a student does: Ctrl+M, the text, Enter.
    void comenta(frmAdquisicion* v, const QString& texto) {
        // The student's keys go to the program's window, the one in front.
        principal->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(principal.get()));
        QTest::keyClick(principal.get(), Qt::Key_M, Qt::ControlModifier);
        auto* campo = v->findChild<QLineEdit*>(QStringLiteral("txtComentario"));
        ASSERT_NE(campo, nullptr);
        ASSERT_TRUE(campo->hasFocus()) << "Ctrl+M puts the focus in the comment field";
        QTest::keyClicks(campo, texto);
        const int32_t antes = grabadas(v);
        QTest::keyClick(campo, Qt::Key_Return);
        esperadas.push_back({std::max(0, antes - 1), texto});
        EXPECT_TRUE(campo->text().isEmpty());
    }
    // Waits until the bars have stood still long enough for the stimulation mark.
    static void asienta(frmAdquisicion* v) {
        procesaEventos(static_cast<int>(MarcasEstimulo::kAsientoMs) + 400);
        (void)v;
    }
    std::vector<MarcaEsperada> esperadas;
};

TEST_F(PracticaMarcas, CommentsAndStimulationChangesAreMarkedSavedDrawnListedAndJumpedTo) {
    arrancaPlaca({.rate = 200, .seed = 9});
    arranca();
    ASSERT_FALSE(HasFatalFailure());
    frmAdquisicion* v = nuevoExperimento(0);
    ASSERT_NE(v, nullptr);
    ejecuta(boton(9));
    ASSERT_TRUE(esperaGrabadas(v, 100));

    const QString comentario1 = QStringLiteral("Umbral; \"primer\" intento");
    comenta(v, comentario1);
    ASSERT_FALSE(HasFatalFailure());

    // Setting 1: the amplitude first (at 0 Hz nothing stimulates yet, so nothing to mark), then
    // the frequency: the mark goes on the first sample after the frequency moved.
    auto* frecuencia = v->findChild<QScrollBar*>(QStringLiteral("vscFrecuencia"));
    arrastra(v, "vscAmplitud", 128);
    ASSERT_TRUE(esperaHasta([&] { return frecuencia->isEnabled(); }, 3000));
    int32_t cambio = grabadas(v);
    arrastra(v, "vscFrecuencia", 3);
    asienta(v);
    esperadas.push_back({cambio, MarcasEstimulo::fntTextoAjuste(3, 128)});

    // Setting 2: a burst of four clicks on the frequency bar's upper arrow (each as soon as the
    // bar takes it): one mark, naming where the burst ended, on the first sample of that setting.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(esperaHasta([&] { return frecuencia->isEnabled(); }, 3000));
        cambio = grabadas(v);
        QTest::mouseClick(frecuencia, Qt::LeftButton, {},
                          parteBarra(frecuencia, QStyle::SC_ScrollBarSubLine).center());
    }
    ASSERT_EQ(fntAjusteBarra(frecuencia), 7);
    asienta(v);
    esperadas.push_back({cambio, MarcasEstimulo::fntTextoAjuste(7, 128)});
    const int32_t filaRafaga = cambio;

    // Setting 3: back to rest.
    ASSERT_TRUE(esperaHasta([&] { return frecuencia->isEnabled(); }, 3000));
    cambio = grabadas(v);
    arrastra(v, "vscFrecuencia", 0);
    asienta(v);
    esperadas.push_back({cambio, QStringLiteral("Reposo")});

    const QString comentario2 = QStringLiteral("Fin de la serie");
    comenta(v, comentario2);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(esperaGrabadas(v, grabadas(v) + 40));

    // Saved: exactly these marks on exactly these rows.
    const QString ruta = A::rutaGrabacion(v);
    respondeFormato(QStringLiteral("."), QStringLiteral(";"));
    ejecuta(boton(8));
    const auto marcadas = leeMarcas(ruta);
    ASSERT_TRUE(marcadas.has_value()) << "no \"Marca\" column";
    ASSERT_EQ(marcadas->size(), esperadas.size());
    for (std::size_t i = 0; i < esperadas.size(); ++i) {
        SCOPED_TRACE(esperadas[i].texto.toStdString());
        EXPECT_EQ((*marcadas)[i].texto, esperadas[i].texto);
        EXPECT_EQ((*marcadas)[i].fila, esperadas[i].fila);
    }
    // The burst's mark stands on the row where the frequency column first reads the setting the
    // burst settled at, which stays until the next change.
    const auto frecuencias = leeColumna(ruta, 2);
    ASSERT_GT(frecuencias.size(), static_cast<std::size_t>(filaRafaga) + 100);
    const double asentada = frecuencias[static_cast<std::size_t>(filaRafaga)];
    EXPECT_NEAR(asentada, 976.5625 / intTablaDivisores[7], 0.01);
    EXPECT_NE(frecuencias[static_cast<std::size_t>(filaRafaga) - 1], asentada);
    EXPECT_EQ(frecuencias[static_cast<std::size_t>(filaRafaga) + 100], asentada);

    // Opened again: each mark is listed, and choosing it shows its page with the mark drawn on
    // every graph and its text on the force graph.
    FicherosGrabados ficheros(ruta);
    respondeFormato(QStringLiteral("."), QStringLiteral(";"));
    ejecuta(opcion(kTituloArchivo, 7));
    auto* h = qobject_cast<frmHistoricoAdquisicion*>(principal->fntVentanaActiva());
    ASSERT_NE(h, nullptr);
    for (std::size_t i = 0; i < marcadas->size(); ++i) {
        const FilaMarcada& m = (*marcadas)[i];
        SCOPED_TRACE(m.texto.toStdString());
        QStringList listadas;
        alAbrirseModal([&](QWidget* d) {
            auto* lista = hijo<QListWidget>(d, "lstMarcas");
            for (int k = 0; k < lista->count(); ++k) {
                listadas << lista->item(k)->text();
            }
            lista->setCurrentRow(static_cast<int>(i));
            QTest::mouseClick(hijo<QPushButton>(d, "cmdIr"), Qt::LeftButton);
        });
        ejecuta(opcion(kTituloAccionesHistorico, kOpcionListaMarcas));
        ASSERT_EQ(listadas.size(), static_cast<qsizetype>(marcadas->size()));
        EXPECT_TRUE(listadas[static_cast<qsizetype>(i)].endsWith(m.texto.simplified()))
            << listadas[static_cast<qsizetype>(i)].toStdString();
        EXPECT_EQ(h->iNumeroSegundosAvanzados, fntPaginaDeTiempo(m.tiempo, h->iSegundosPagina));
        const auto info = kit_inspeccion::infoGrafico(h->grFuerza.lGrafico);
        ASSERT_TRUE(info.has_value());
        const auto dibujada = std::find_if(info->marcas.begin(), info->marcas.end(),
                                           [&](const kit_inspeccion::InfoMarca& im) {
                                               return im.texto == m.texto && im.x == m.tiempo;
                                           });
        ASSERT_NE(dibujada, info->marcas.end()) << "the mark is not on its page";
        EXPECT_TRUE(dibujada->enVista);
        EXPECT_TRUE(dibujada->conTexto);
    }
    EXPECT_TRUE(textosError().empty());
}

// From the ends: a comment typed while the experiment only runs is not saved; one typed the moment
// recording starts, before its first sample has come, is on the first row, and the first page of
// the recording shows it.
TEST_F(PracticaMarcas, OnlyRecordedMarksAreSavedAndOneBeforeTheFirstSampleIsOnTheFirstRow) {
    arrancaPlaca({.rate = 200, .seed = 11});
    arranca();
    ASSERT_FALSE(HasFatalFailure());
    frmAdquisicion* v = nuevoExperimento(0);
    ASSERT_NE(v, nullptr);
    ejecuta(boton(6));
    ASSERT_TRUE(esperaHasta([v] { return A::muestras(v) > 50; }, 5000));
    comenta(v, QStringLiteral("Solo mirando"));
    ASSERT_FALSE(HasFatalFailure());
    esperadas.clear();

    // Paused, then recorded: the recording starts empty.
    ejecuta(boton(7));
    ejecuta(boton(9));
    ASSERT_EQ(grabadas(v), 0);
    comenta(v, QStringLiteral("Primera"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(esperaGrabadas(v, 100));

    const QString ruta = A::rutaGrabacion(v);
    respondeFormato(QStringLiteral("."), QStringLiteral(";"));
    ejecuta(boton(8));
    const auto marcadas = leeMarcas(ruta);
    ASSERT_TRUE(marcadas.has_value());
    ASSERT_EQ(marcadas->size(), 1u);
    EXPECT_EQ(marcadas->front().fila, 0);
    EXPECT_EQ(marcadas->front().texto, QStringLiteral("Primera"));

    FicherosGrabados ficheros(ruta);
    respondeFormato(QStringLiteral("."), QStringLiteral(";"));
    ejecuta(opcion(kTituloArchivo, 7));
    auto* h = qobject_cast<frmHistoricoAdquisicion*>(principal->fntVentanaActiva());
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->iNumeroSegundosAvanzados, 0);
    const auto info = kit_inspeccion::infoGrafico(h->grFuerza.lGrafico);
    ASSERT_TRUE(info.has_value());
    ASSERT_EQ(info->marcas.size(), 1u);
    EXPECT_EQ(info->marcas.front().texto, QStringLiteral("Primera"));
    EXPECT_EQ(info->marcas.front().x, marcadas->front().tiempo);
    EXPECT_TRUE(info->marcas.front().enVista);
    EXPECT_TRUE(textosError().empty());
}

} // namespace
