// The "Medidas" window on screen (offscreen): rows measured by "Medir Todas" on a recording of the
// board model, removed by selecting them with the mouse and pressing "Quitar Fila", copied with
// "Copiar", exported through the file and format dialogs, and the window closed by "Cerrar".
#include "history/frm_medidas.h"

#include "dialogos_prueba.h"
#include "medidas_prueba.h"

#include "common/dialogos.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace prueba;

// Every test starts from buffer 1 holding a modelled recording that is calibrated and has two
// marks. All its contractions are measured into the table model, and the window is shown on that
// model.
class VentanaMedidas : public ::testing::Test {
protected:
    void SetUp() override {
        // Eight twitches at 1 Hz, then a tetanus, with a mark on each step.
        BufferPrueba buffer(1);
        grabaModelo(buffer, {{500, 0}, {8000, 150}, {1000, 0},
                             {1000, 200, board::divisorForFrequency(50)}, {2000, 0}});
        // A zero return means success here. The calibration is the same one given to modelo, so
        // the unit "g" appears in the column titles.
        ASSERT_EQ(fntFijaCalibracionBuffer(1, CalibracionBuffer{51.2, -20, "g"}), 0);
        // The mark texts carry a semicolon and quotes, and the test at 325 checks that they reach
        // the Marca cells unchanged.
        ASSERT_EQ(fntAnadeMarcaBuffer(1, 90, "Sacudidas; 1 Hz"), 0);
        ASSERT_EQ(fntAnadeMarcaBuffer(1, 1890, "Tétanos \"50 Hz\""), 0);
        const MedidasGrabacion todas = fntMideTodas(1);
        medidas = todas.medidas;
        // The 9 rows are the eight twitches and one tetanus.
        ASSERT_EQ(medidas.size(), 9u);
        modelo.subAnadeMedidas(medidas);
        // The table's Marca column is filled from the marks read back from the buffer, not from
        // the literals above.
        modelo.subFijaMarcas(fntLeeMarcasBuffer(1));
        ventana = std::make_unique<frmMedidas>(QStringLiteral("rana 1"), &modelo);
        ventana->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ventana.get()));
    }

    // The file and message hooks set by the Exportar test capture that test's locals by reference,
    // so they are cleared before those locals are gone.
    void TearDown() override {
        subFijaRespuestaMensaje(nullptr);
        subFijaRespuestaFichero(nullptr);
        QLocale::setDefault(QLocale::c());
    }

    // Clicks on a row of the table, with the keys held.
    void pulsaFila(int fila, Qt::KeyboardModifiers teclas = Qt::NoModifier) {
        QTableView* tabla = ventana->grdMedidas;
        // The table is scrolled first because visualRect of a row outside the viewport lies
        // off-screen, and the click would then miss the row.
        tabla->scrollTo(tabla->model()->index(fila, 0));
        const QRect celda = tabla->visualRect(tabla->model()->index(fila, 0));
        QTest::mouseClick(tabla->viewport(), Qt::LeftButton, teclas, celda.center());
    }

    // Returns the row positions in table order, which tells which measurements are still in the
    // table.
    std::vector<int32_t> posiciones() const {
        std::vector<int32_t> p;
        for (int f = 0; f < ventana->tabla().fntFilas(); ++f) {
            p.push_back(ventana->tabla().fntFila(f).medida.lngPosicion);
        }
        return p;
    }

    std::vector<MedidaContraccion> medidas;
    // The recording's table, which the window shows.
    ModeloTablaMedidas modelo{Calibracion{51.2, -20, QStringLiteral("g")}};
    // This field is declared after modelo, so it is destroyed first and the window never outlives
    // the model it points to.
    std::unique_ptr<frmMedidas> ventana;
};

TEST_F(VentanaMedidas, ShowsTheRecordingsRowsWithTheirMarks) {
    EXPECT_EQ(ventana->windowTitle(), QStringLiteral("Medidas - rana 1"));
    EXPECT_EQ(ventana->btnQuitarFila->text().remove(QLatin1Char('&')), QStringLiteral("Quitar Fila"));
    EXPECT_EQ(ventana->btnCopiar->text().remove(QLatin1Char('&')), QStringLiteral("Copiar"));
    EXPECT_EQ(ventana->btnExportar->text().remove(QLatin1Char('&')),
              QString::fromUtf8("Exportar…"));
    EXPECT_EQ(ventana->btnCerrar->text().remove(QLatin1Char('&')), QStringLiteral("Cerrar"));
    const QAbstractItemModel* modelo = ventana->grdMedidas->model();
    ASSERT_EQ(modelo->rowCount(), 9);
    EXPECT_EQ(modelo->headerData(int(ColumnaMedida::Pico), Qt::Horizontal).toString(),
              QStringLiteral("Pico (g)"));
    const int marca = int(ColumnaMedida::Marca);
    EXPECT_EQ(modelo->data(modelo->index(0, marca)).toString(), QStringLiteral("Sacudidas; 1 Hz"));
    EXPECT_EQ(modelo->data(modelo->index(8, marca)).toString(),
              QString::fromUtf8("Tétanos \"50 Hz\""));
    // Meseta is empty for a twitch row (row 0) and filled for the tetanus row (row 8).
    EXPECT_TRUE(modelo->data(modelo->index(0, int(ColumnaMedida::Meseta))).toString().isEmpty());
    EXPECT_FALSE(modelo->data(modelo->index(8, int(ColumnaMedida::Meseta))).toString().isEmpty());
}

// Opened from a window of the main window at its usual size (1280 × 800), the Medidas window stands
// inside it, and every column shows whole without a scroll bar: long titles in two lines, the
// numbers as wide as they are, the mark's text cut short with the whole of it in its tip.
TEST_F(VentanaMedidas, EveryColumnShowsInsideTheMainWindow) {
    // A plain widget of the main window's size stands in for the main window.
    QWidget principal;
    principal.setGeometry(0, 0, 1280, 800);
    auto* historico = new QWidget(&principal);
    historico->setGeometry(10, 10, 900, 600);
    principal.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&principal));
    ModeloTablaMedidas filas{Calibracion{51.2, -20, QStringLiteral("g")}};
    auto* medidasVentana = new frmMedidas(QStringLiteral("rana 1"), &filas, historico);
    // Qt::Tool makes the Medidas window a window of its own above its parent. Its frame geometry
    // is then in screen coordinates and can be compared with the outer widget, which starts at the
    // origin.
    medidasVentana->setWindowFlag(Qt::Tool);
    filas.subFijaMarcas({{90, "Sacudidas; 1 Hz"}, {1890, "Tétanos \"50 Hz\""}});
    medidasVentana->show();
    // The rows arrive after the window is shown, so column widths must follow rows added later.
    filas.subAnadeMedidas(medidas); // rows come once it is up, as "Medir Todas" adds them
    ASSERT_TRUE(QTest::qWaitForWindowExposed(medidasVentana));
    // Pending layout and resize events are run before anything is measured.
    QCoreApplication::processEvents();

    EXPECT_TRUE(principal.geometry().contains(medidasVentana->frameGeometry()))
        << "inside the main window";
    QTableView* tabla = medidasVentana->grdMedidas;
    EXPECT_FALSE(tabla->horizontalScrollBar()->isVisible());
    const QRect vista = tabla->viewport()->rect();
    for (int c = 0; c < kColumnasMedidas; ++c) {
        SCOPED_TRACE(c);
        const QRect celda = tabla->visualRect(tabla->model()->index(0, c));
        EXPECT_TRUE(vista.contains(celda)) << "column not whole on screen";
        const QString titulo = tabla->model()->headerData(c, Qt::Horizontal).toString();
        const int ancho = tabla->horizontalHeader()->sectionSize(c);
        // Each line of the title fits its column.
        for (const QString& linea : titulo.split(QLatin1Char('\n'))) {
            EXPECT_LE(tabla->horizontalHeader()->fontMetrics().horizontalAdvance(linea), ancho)
                << linea.toStdString();
        }
        // Marca is skipped because its text may be cut short; the whole text is checked in the
        // tooltip below.
        if (c != int(ColumnaMedida::Marca)) {
            // Row 8, the tetanus, is the one row with Meseta filled, so it holds the widest texts.
            const QString texto = tabla->model()->data(tabla->model()->index(8, c)).toString();
            EXPECT_LE(tabla->fontMetrics().horizontalAdvance(texto), ancho) << texto.toStdString();
        }
    }
    EXPECT_TRUE(tabla->model()->headerData(int(ColumnaMedida::Semirrelajacion), Qt::Horizontal)
                    .toString()
                    .contains(QLatin1Char('\n')));
    EXPECT_EQ(tabla->model()->data(tabla->model()->index(8, int(ColumnaMedida::Marca)),
                                   Qt::ToolTipRole)
                  .toString(),
              QString::fromUtf8("Tétanos \"50 Hz\""));
    medidasVentana->close();
    // The window is deleted by hand because it points to filas, which is destroyed before
    // principal would delete its children.
    delete medidasVentana;
}

TEST_F(VentanaMedidas, QuitarFilaRemovesTheRowsSelectedWithTheMouse) {
    // Nothing selected: nothing to remove.
    EXPECT_FALSE(ventana->btnQuitarFila->isEnabled());
    QTest::mouseClick(ventana->btnQuitarFila, Qt::LeftButton);
    EXPECT_EQ(ventana->tabla().fntFilas(), 9);

    pulsaFila(1);
    // Control adds rows 3 and 8 to the selection of row 1, so rows 1, 3 and 8 are removed
    // together.
    pulsaFila(3, Qt::ControlModifier);
    pulsaFila(8, Qt::ControlModifier);
    ASSERT_TRUE(ventana->btnQuitarFila->isEnabled());
    QTest::mouseClick(ventana->btnQuitarFila, Qt::LeftButton);
    const std::vector<int32_t> quedan = {medidas[0].lngPosicion, medidas[2].lngPosicion,
                                         medidas[4].lngPosicion, medidas[5].lngPosicion,
                                         medidas[6].lngPosicion, medidas[7].lngPosicion};
    EXPECT_EQ(posiciones(), quedan);
    EXPECT_EQ(ventana->grdMedidas->model()->rowCount(), 6);
    // After a removal nothing stays selected, so the button is disabled again.
    EXPECT_FALSE(ventana->btnQuitarFila->isEnabled());

    // A range with shift, down to the last row.
    pulsaFila(2);
    // The rows now hold m0, m2, m4, m5, m6, m7. Row 2 with shift to row 5 selects m4 to m7, which
    // leaves m0 and m2.
    pulsaFila(5, Qt::ShiftModifier);
    QTest::mouseClick(ventana->btnQuitarFila, Qt::LeftButton);
    EXPECT_EQ(posiciones(), (std::vector<int32_t>{medidas[0].lngPosicion, medidas[2].lngPosicion}));

    // Every row gone: nothing to copy or export.
    pulsaFila(0);
    // Rows 0 and 1 are the last two, so selecting both and removing them empties the table.
    pulsaFila(1, Qt::ShiftModifier);
    QTest::mouseClick(ventana->btnQuitarFila, Qt::LeftButton);
    EXPECT_EQ(ventana->tabla().fntFilas(), 0);
    EXPECT_FALSE(ventana->btnCopiar->isEnabled());
    EXPECT_FALSE(ventana->btnExportar->isEnabled());
}

TEST_F(VentanaMedidas, CopiarPutsTheTableOnTheClipboardWithTheUsersDecimalPoint) {
    // Row 0 is removed first, leaving eight rows. The clipboard is then cleared so its text can
    // only come from this copy.
    pulsaFila(0);
    QTest::mouseClick(ventana->btnQuitarFila, Qt::LeftButton);
    QApplication::clipboard()->clear();
    QTest::mouseClick(ventana->btnCopiar, Qt::LeftButton);
    const QString texto = QApplication::clipboard()->text();
    // Under the default C locale the decimal point is a dot.
    EXPECT_EQ(texto, ventana->tabla().fntTextoPortapapeles(QStringLiteral(".")));
    // Each line ends in a newline, so one title line plus eight rows gives 9.
    EXPECT_EQ(texto.count(QLatin1Char('\n')), 9); // the titles and eight rows
    EXPECT_FALSE(texto.contains(ventana->tabla().fntCelda(0, 0, QStringLiteral(",")))) << "C locale";

    // The decimal point follows the default locale at the moment of the click, so the same button
    // now gives commas.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    QTest::mouseClick(ventana->btnCopiar, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(),
              ventana->tabla().fntTextoPortapapeles(QStringLiteral(",")));
}

TEST_F(VentanaMedidas, ExportarAsksForTheFileAndTheFormatAndWritesIt) {
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    PeticionFichero pedida;
    QString respuesta = carpeta.filePath(QStringLiteral("medidas rana"));
    // The hook records the request and returns respuesta by reference, so changing respuesta later
    // changes the next answer.
    subFijaRespuestaFichero([&](const PeticionFichero& p) {
        pedida = p;
        return respuesta;
    });
    std::vector<PeticionMensaje> mensajes;
    subFijaRespuestaMensaje([&](const PeticionMensaje& p) {
        mensajes.push_back(p);
        return QMessageBox::Ok;
    });

    struct Caso {
        const char* punto;
        const char* separacion;
    };
    // Each format pair is exported to the same path, and the file is compared with the table's own
    // text for that pair.
    for (const Caso c : {Caso{",", ";"}, Caso{".", ","}}) {
        SCOPED_TRACE(c.punto);
        QString titulo;
        // The callback handles the format dialog that opens during the click: it records the
        // title, chooses both entries and accepts.
        alAparecerModal([&](QDialog* d) {
            titulo = d->windowTitle();
            EXPECT_TRUE(eligeEntrada(d, "comPuntoDecimal", QString::fromLatin1(c.punto)));
            EXPECT_TRUE(eligeEntrada(d, "comSeparacion", QString::fromLatin1(c.separacion)));
            pulsa(d, "btnAceptar");
        });
        QTest::mouseClick(ventana->btnExportar, Qt::LeftButton);
        EXPECT_TRUE(pedida.guardar);
        EXPECT_EQ(pedida.titulo, QStringLiteral("Exportar Medidas"));
        EXPECT_EQ(pedida.nombreInicial, QStringLiteral("rana 1 medidas.txt"));
        EXPECT_EQ(titulo, QString::fromUtf8("Formato Exportación"));
        // A name without an extension gets ".txt".
        QFile fichero(respuesta + QStringLiteral(".txt"));
        ASSERT_TRUE(fichero.open(QIODevice::ReadOnly));
        EXPECT_EQ(fichero.readAll(), ventana->tabla().fntTextoFichero(
                                         QString::fromLatin1(c.punto),
                                         QString::fromLatin1(c.separacion)));
    }
    EXPECT_TRUE(mensajes.empty());

    // Cancelled in the file dialog: no format dialog, nothing written.
    respuesta.clear();
    QTest::mouseClick(ventana->btnExportar, Qt::LeftButton);
    // No modal widget is active, so no format dialog was left open.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Cancelled in the format dialog: nothing written.
    respuesta = carpeta.filePath(QStringLiteral("cancelada.txt"));
    alAparecerModal([](QDialog* d) { pulsa(d, "btnCancelar"); });
    QTest::mouseClick(ventana->btnExportar, Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(respuesta));
    EXPECT_TRUE(mensajes.empty());

    // A file that cannot be written: the error message says so, with the path.
    respuesta = carpeta.filePath(QStringLiteral("no existe/medidas.txt"));
    // The format dialog is accepted with its preset entries.
    alAparecerModal([](QDialog* d) { pulsa(d, "btnAceptar"); });
    QTest::mouseClick(ventana->btnExportar, Qt::LeftButton);
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].icono, QMessageBox::Critical);
    EXPECT_EQ(mensajes[0].texto,
              QStringLiteral("Error: No se han podido exportar las medidas a ") + respuesta);
}

TEST_F(VentanaMedidas, CerrarClosesTheWindowOrItsFrameInTheMainWindow) {
    // A window on its own is simply hidden by Cerrar.
    QTest::mouseClick(ventana->btnCerrar, Qt::LeftButton);
    EXPECT_FALSE(ventana->isVisible());

    ModeloTablaMedidas vacio;
    QMdiArea area;
    // addSubWindow wraps the window in a frame owned by the area. vacio is declared before the
    // area, so the model outlives the window.
    auto* hija = new frmMedidas(QStringLiteral("rana 2"), &vacio);
    QMdiSubWindow* marco = area.addSubWindow(hija);
    area.show();
    hija->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    ASSERT_TRUE(marco->isVisible());
    // Inside a multi-window area, Cerrar hides the frame itself, not only the widget inside it.
    QTest::mouseClick(hija->btnCerrar, Qt::LeftButton);
    EXPECT_FALSE(marco->isVisible());
}

} // namespace
