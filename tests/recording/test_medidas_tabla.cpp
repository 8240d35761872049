// The table of measurements: titles in the unit, the mark each row falls under, removing rows,
// cells, the clipboard text and the exported file read back as a spreadsheet reads them, and the
// model a view shows.
#include "recording/tabla_medidas.h"
#include "support/hoja.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A number written with the given decimal point; nothing when the text is not one whole number.
std::optional<double> numero(std::string texto, char punto) {
    // Each character matching the given point becomes '.', so "75,3" with ',' reads as 75.3; the
    // same text with '.' hits the comma branch and gives nothing.
    for (char& c : texto) {
        if (c == punto) {
            c = '.';
        } else if (c == '.' || c == ',') {
            return std::nullopt; // the other mark: not this format
        }
    }
    double valor = 0;
    const auto [fin, error] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    // std::from_chars stops at the first character it cannot use, so requiring the end pointer to
    // reach the end rejects trailing text such as "1.5x"; an empty text also gives nothing.
    if (error != std::errc() || fin != texto.data() + texto.size() || texto.empty()) {
        return std::nullopt;
    }
    return valor;
}

// Builds a measurement whose fields other than onset, base, peak and plateau are the same for
// every row, so the cell and export tests only need to vary these.
MedidaContraccion medida(int32_t posicion, double base, double pico,
                         std::optional<double> meseta = std::nullopt) {
    MedidaContraccion m;
    m.lngPosicion = posicion;
    // The time cell is the onset times 0.005: 399 gives 1.995 s and 20000 gives 100.000 s.
    m.dblTiempo = posicion * 0.005;
    m.dblFrecuencia = 976.5625 / 977;
    m.dblAmplitudEstimulo = 150 * 24.0 / 255;
    m.dblBase = base;
    m.dblPico = pico;
    // The force is stored as peak minus base: 95.34 − 20.04 = 75.3, which the cells below expect.
    m.dblFuerza = pico - base;
    m.dblMeseta = meseta;
    m.dblTiempoPicoMs = 25;
    m.dblSemirrelajacionMs = 90.000000000000014;
    m.dblDuracionMs = 285;
    return m;
}

// Texts a file must quote, or a reader could trip on.
const std::vector<MarcaBuffer> kMarcas = {
    {400, "Paso 2; 12,5 V \"máxima\"\nsegunda línea"},
    {10, "Paso 1, umbral"},
    {900, "tétanos"},
    {900, "Tétanos\t50 Hz"},
};

// Rows under no mark, on a mark, between marks, on the second of two marks on one sample, and past
// the last; one calibrated in g, a fused one with its plateau.
TablaMedidas tablaDePrueba(const std::optional<Calibracion>& calibracion) {
    // The rows are added in onset order, and the marks are set only afterwards, so the rows must
    // pick up marks given later and out of order.
    TablaMedidas tabla(calibracion);
    tabla.subAnadeFila(medida(5, 20.0, 21.5));
    tabla.subAnadeFila(medida(10, 20.04, 95.34));
    tabla.subAnadeFila(medida(399, -0.0001, 3.1416));
    tabla.subAnadeFila(medida(450, 19.99, 250.0, 245.678));
    tabla.subAnadeFila(medida(900, 1.0, 1.5));
    tabla.subAnadeFila(medida(20000, 1.5, 2.25));
    // kMarcas lists 400, 10 and then two marks at 900. The expected marks show that the table
    // orders them by position, and that of the two marks at 900 the later one in the list wins.
    tabla.subFijaMarcas(kMarcas);
    return tabla;
}

// One expected mark per row of tablaDePrueba. Row 5 comes before the first mark at 10, so its mark
// is empty. Row 10 falls on a mark. Row 399 is still under it. Row 450 comes after the mark at
// 400. Rows 900 and 20000 get the last mark given for 900.
const std::vector<std::string> kMarcaDeCadaFila = {
    "", "Paso 1, umbral", "Paso 1, umbral", kMarcas[0].strTexto, "Tétanos\t50 Hz",
    "Tétanos\t50 Hz"};

TEST(TablaMedidas, TitlesNameTheUnitOfTheForces) {
    // A table built with no calibration gives its force titles in volts.
    const TablaMedidas voltios;
    const TablaMedidas gramos(Calibracion{51.2, -20, QStringLiteral("g")});
    const TablaMedidas newton(Calibracion{-0.5, 2, QStringLiteral("N")});
    QStringList titulosV, titulosG;
    for (int c = 0; c < kColumnasMedidas; ++c) {
        titulosV << voltios.fntTitulo(c);
        titulosG << gramos.fntTitulo(c);
    }
    EXPECT_EQ(titulosV.join(QLatin1Char('|')),
              QString::fromUtf8("Tiempo (s)|Marca|Frecuencia (Hz)|Amplitud (V)|Base (V)|Pico (V)|"
                                "Fuerza sobre base (V)|Meseta sobre base (V)|Tiempo al pico (ms)|"
                                "Semirrelajación (ms)|Duración (ms)"));
    // Amplitude stays in volts under a calibration; only the base, peak, force and plateau titles
    // take the calibrated unit.
    EXPECT_EQ(titulosG.join(QLatin1Char('|')),
              QString::fromUtf8("Tiempo (s)|Marca|Frecuencia (Hz)|Amplitud (V)|Base (g)|Pico (g)|"
                                "Fuerza sobre base (g)|Meseta sobre base (g)|Tiempo al pico (ms)|"
                                "Semirrelajación (ms)|Duración (ms)"));
    EXPECT_EQ(newton.fntTitulo(int(ColumnaMedida::Meseta)), QStringLiteral("Meseta sobre base (N)"));
    // On screen long titles take two lines, broken at the blank nearest the middle; short ones
    // stay whole.
    const std::pair<ColumnaMedida, const char*> enLineas[] = {
        {ColumnaMedida::Tiempo, "Tiempo (s)"},
        {ColumnaMedida::Marca, "Marca"},
        {ColumnaMedida::Frecuencia, "Frecuencia\n(Hz)"},
        {ColumnaMedida::Pico, "Pico (g)"},
        {ColumnaMedida::Fuerza, "Fuerza sobre\nbase (g)"},
        {ColumnaMedida::Meseta, "Meseta sobre\nbase (g)"},
        {ColumnaMedida::TiempoPico, "Tiempo al\npico (ms)"},
        {ColumnaMedida::Semirrelajacion, "Semirrelajación\n(ms)"},
        {ColumnaMedida::Duracion, "Duración\n(ms)"},
    };
    // For "Fuerza sobre base (g)", 21 characters long, the blanks sit at 6, 12 and 17. The one at
    // 12 is nearest the middle at 10.5, so the break falls there. "Tiempo (s)" and "Pico (g)" are
    // short enough to stay on one line.
    for (const auto& [columna, texto] : enLineas) {
        EXPECT_EQ(gramos.fntTituloEnLineas(int(columna)), QString::fromUtf8(texto));
    }
}

TEST(TablaMedidas, EachRowShowsTheLastMarkAtOrBeforeItsOnset) {
    TablaMedidas tabla = tablaDePrueba(std::nullopt);
    ASSERT_EQ(tabla.fntFilas(), 6);
    for (int f = 0; f < 6; ++f) {
        EXPECT_EQ(tabla.fntFila(f).strMarca.toStdString(), kMarcaDeCadaFila[std::size_t(f)]) << f;
        // The mark cell shows the same text as the row's mark, whatever decimal point is given.
        EXPECT_EQ(tabla.fntCelda(f, int(ColumnaMedida::Marca), QStringLiteral(",")),
                  tabla.fntFila(f).strMarca);
    }
    // A row added after the marks takes its place in the recording's order and its mark at once;
    // new marks reach the rows already there.
    tabla.subAnadeFila(medida(400, 1, 2));
    ASSERT_EQ(tabla.fntFilas(), 7);
    std::vector<int32_t> orden;
    for (int f = 0; f < tabla.fntFilas(); ++f) {
        orden.push_back(tabla.fntFila(f).medida.lngPosicion);
    }
    // The row at 400 lands between 399 and 450. Its index 3 then carries the mark set at 400.
    EXPECT_EQ(orden, (std::vector<int32_t>{5, 10, 399, 400, 450, 900, 20000}));
    EXPECT_EQ(tabla.fntFila(3).strMarca.toStdString(), kMarcas[0].strTexto);
    // Setting marks again replaces the earlier set: one mark at 0 covers every row.
    tabla.subFijaMarcas({{0, "Reposo"}});
    for (int f = 0; f < tabla.fntFilas(); ++f) {
        EXPECT_EQ(tabla.fntFila(f).strMarca, QStringLiteral("Reposo"));
    }
    // With no marks, no row has a mark text.
    tabla.subFijaMarcas({});
    EXPECT_TRUE(tabla.fntFila(0).strMarca.isEmpty());
}

TEST(TablaMedidas, RemovingRowsKeepsTheOthersInOrder) {
    TablaMedidas tabla = tablaDePrueba(std::nullopt);
    // Duplicates and indices outside the table are ignored, and the order of the list does not
    // matter. Only the rows at 5 (index 0) and 450 (index 3) go.
    tabla.subQuitaFilas({3, 0, 3, 77, -1});
    ASSERT_EQ(tabla.fntFilas(), 4);
    EXPECT_EQ(tabla.fntFila(0).medida.lngPosicion, 10);
    EXPECT_EQ(tabla.fntFila(1).medida.lngPosicion, 399);
    EXPECT_EQ(tabla.fntFila(2).medida.lngPosicion, 900);
    EXPECT_EQ(tabla.fntFila(3).medida.lngPosicion, 20000);
    tabla.subQuitaFilas({0, 1, 2, 3});
    EXPECT_EQ(tabla.fntFilas(), 0);
    // Removing from an empty table leaves it empty, with no error.
    tabla.subQuitaFilas({0});
    EXPECT_EQ(tabla.fntFilas(), 0);
}

TEST(TablaMedidas, CellsHaveTheirColumnsDecimalsAndTheGivenDecimalPoint) {
    const TablaMedidas voltios = tablaDePrueba(std::nullopt);
    const TablaMedidas gramos = tablaDePrueba(Calibracion{51.2, -20, QStringLiteral("g")});
    struct Caso {
        const TablaMedidas* tabla;
        int fila;
        ColumnaMedida columna;
        const char* coma;
        const char* punto;
    };
    // Worked cells: 150·24/255 = 14.117… rounds to 14.12. 976.5625/977 ≈ 0.9996 rounds to 1.0.
    // Pi's 3.1416 shows as 3.142. The half-relaxation of 90.000000000000014 shows as 90, with no
    // decimals. Row 0 has no plateau, so its cell is empty.
    const Caso casos[] = {
        {&voltios, 2, ColumnaMedida::Tiempo, "1,995", "1.995"},
        {&voltios, 5, ColumnaMedida::Tiempo, "100,000", "100.000"},
        {&voltios, 0, ColumnaMedida::Frecuencia, "1,0", "1.0"},
        {&voltios, 0, ColumnaMedida::Amplitud, "14,12", "14.12"},
        {&voltios, 2, ColumnaMedida::Pico, "3,142", "3.142"},
        // A value that rounds to zero has no sign; no group separator.
        {&voltios, 2, ColumnaMedida::Base, "0,000", "0.000"},
        {&voltios, 3, ColumnaMedida::Meseta, "245,678", "245.678"},
        {&voltios, 0, ColumnaMedida::Meseta, "", ""},
        {&voltios, 0, ColumnaMedida::Semirrelajacion, "90", "90"},
        {&voltios, 1, ColumnaMedida::TiempoPico, "25", "25"},
        // In grams the converter's step is 1 g: one decimal.
        {&gramos, 1, ColumnaMedida::Fuerza, "75,3", "75.3"},
        {&gramos, 3, ColumnaMedida::Pico, "250,0", "250.0"},
        {&gramos, 3, ColumnaMedida::Meseta, "245,7", "245.7"},
    };
    // Every case is checked with both a comma and a point, so one test covers both decimal
    // formats.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.coma);
        EXPECT_EQ(c.tabla->fntCelda(c.fila, int(c.columna), QStringLiteral(",")),
                  QString::fromUtf8(c.coma));
        EXPECT_EQ(c.tabla->fntCelda(c.fila, int(c.columna), QStringLiteral(".")),
                  QString::fromUtf8(c.punto));
    }
}

// Every cell read back from a text split as a spreadsheet splits it: the titles, the marks whole,
// and each number within half a step of its last decimal.
void compruebaFilas(const TablaMedidas& tabla, const Filas& filas, char punto) {
    // The first row read back is the titles, so the row count is the table's plus one.
    ASSERT_EQ(filas.size(), std::size_t(tabla.fntFilas()) + 1);
    for (int c = 0; c < kColumnasMedidas; ++c) {
        ASSERT_EQ(filas[0].size(), std::size_t(kColumnasMedidas));
        EXPECT_EQ(filas[0][std::size_t(c)], tabla.fntTitulo(c).toStdString());
    }
    for (int f = 0; f < tabla.fntFilas(); ++f) {
        const auto& fila = filas[std::size_t(f) + 1];
        ASSERT_EQ(fila.size(), std::size_t(kColumnasMedidas)) << "row " << f;
        for (int c = 0; c < kColumnasMedidas; ++c) {
            SCOPED_TRACE("row " + std::to_string(f) + ", column " + std::to_string(c));
            const std::string& texto = fila[std::size_t(c)];
            if (c == int(ColumnaMedida::Marca)) {
                EXPECT_EQ(texto, kMarcaDeCadaFila[std::size_t(f)]);
                continue;
            }
            // A missing value, such as a row with no plateau, must come back as an empty cell
            // rather than as zero.
            const std::optional<double> esperado = tabla.fntValor(f, c);
            if (!esperado) {
                EXPECT_EQ(texto, "");
                continue;
            }
            // The text has to parse whole with the expected decimal point; a number written with
            // the other mark fails here.
            const std::optional<double> leido = numero(texto, punto);
            ASSERT_TRUE(leido.has_value()) << texto;
            // Half a unit of the column's last decimal, with 1e-12 of slack for the double
            // rounding; three decimals allow 0.0005.
            EXPECT_NEAR(*leido, *esperado, 0.5 * std::pow(10.0, -tabla.fntDecimales(c)) + 1e-12);
        }
    }
}

TEST(TablaMedidas, TheClipboardTextReadsBackInBothDecimalPoints) {
    for (const char* punto : {",", "."}) {
        SCOPED_TRACE(punto);
        // The calibration's first number is negative here, so the read-back also covers negative
        // calibrated values.
        const TablaMedidas tabla = tablaDePrueba(Calibracion{-51.2, 250, QStringLiteral("g")});
        const QString texto = tabla.fntTextoPortapapeles(QString::fromLatin1(punto));
        EXPECT_TRUE(texto.startsWith(QStringLiteral("Tiempo (s)\tMarca\t")));
        // The clipboard text is split on tabs. The mark "Tétanos\t50 Hz" holds a tab, so the text
        // must guard it for the mark cell to come back whole.
        compruebaFilas(tabla, divideComoHoja(texto.toStdString(), '\t'), punto[0]);
    }
}

TEST(TablaMedidas, TheExportedFileReadsBackInEveryFormatOfTheRecordings) {
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    const TablaMedidas tabla = tablaDePrueba(Calibracion{51.2, -20, QStringLiteral("g")});
    // The four pairs cover each decimal point with each separator, including the two where point
    // and separator share a character.
    for (const auto& [punto, separacion] : {std::pair{",", ";"}, std::pair{".", ","},
                                            std::pair{".", ";"}, std::pair{",", ","}}) {
        SCOPED_TRACE(std::string(punto) + " " + separacion);
        // The same path is reused for every pair, so each export writes over the previous one. The
        // name has blanks to check that such a path works.
        const QString ruta = carpeta.filePath(QStringLiteral("medidas rana 1.txt"));
        ASSERT_TRUE(tabla.fntExporta(ruta, QString::fromLatin1(punto),
                                     QString::fromLatin1(separacion)));
        QFile fichero(ruta);
        ASSERT_TRUE(fichero.open(QIODevice::ReadOnly));
        const QByteArray contenido = fichero.readAll();
        // The file starts with the UTF-8 byte order mark; mid(3) drops it before splitting.
        ASSERT_TRUE(contenido.startsWith("\xEF\xBB\xBF"));
        EXPECT_EQ(contenido, tabla.fntTextoFichero(QString::fromLatin1(punto),
                                                   QString::fromLatin1(separacion)));
        // The byte-for-byte match above ties fntExporta to fntTextoFichero, so the read-back also
        // checks what fntTextoFichero gives.
        compruebaFilas(tabla, divideComoHoja(contenido.mid(3).toStdString(), separacion[0]),
                       punto[0]);
    }
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(QDir(carpeta.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("medidas rana 1.txt")});
}

// A mark a spreadsheet would take for a formula reaches the exported file and the clipboard as
// text behind an apostrophe, as the recording file writes it; the table shows it as typed.
TEST(TablaMedidas, AFormulaLikeMarkIsExportedAsText) {
    TablaMedidas tabla(std::nullopt);
    tabla.subAnadeFila(medida(5, 20.0, 21.5));
    tabla.subAnadeFila(medida(10, 20.0, 21.5));
    tabla.subAnadeFila(medida(20, 20.0, 21.5));
    // Marks at 4, 9 and 15 fall just before rows 5, 10 and 20, so each row gets its own mark.
    tabla.subFijaMarcas({{4, "=2+3"}, {9, "-A1; @SUM(A1)"}, {15, "'sin fórmula"}});
    EXPECT_EQ(tabla.fntCelda(0, 1, QStringLiteral(",")), QStringLiteral("=2+3"));
    // The mark that already begins with an apostrophe reads back as given, with no second
    // apostrophe.
    const std::vector<std::string> esperadas = {"'=2+3", "'-A1; @SUM(A1)", "'sin fórmula"};
    for (const char separacion : {';', ',', '\t'}) {
        SCOPED_TRACE(separacion);
        // The clipboard case uses a comma point and tabs, and the file cases a point with ';' or
        // ','. The mark column is the same in every format.
        const QByteArray texto =
            separacion == '\t'
                ? tabla.fntTextoPortapapeles(QStringLiteral(",")).toUtf8()
                : tabla.fntTextoFichero(QStringLiteral("."), QString(QLatin1Char(separacion)))
                      .mid(3);
        const Filas filas = divideComoHoja(texto.toStdString(), separacion);
        // The titles plus three rows. A higher count would mean a separator inside "-A1; @SUM(A1)"
        // split the row.
        ASSERT_EQ(filas.size(), 4u);
        for (std::size_t f = 0; f < esperadas.size(); ++f) {
            EXPECT_EQ(filas[f + 1][1], esperadas[f]);
            EXPECT_FALSE(hojaPuedeCalcularlo(filas[f + 1][1]));
        }
    }
}

TEST(TablaMedidas, AnExportThatCannotBeWrittenFailsAndKeepsTheEarlierFile) {
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    const TablaMedidas tabla = tablaDePrueba(std::nullopt);
    const QString anterior = carpeta.filePath(QStringLiteral("anterior.txt"));
    {
        QFile f(anterior);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("lo que había\n");
    }
    struct Caso {
        const char* nombre;
        QString ruta, punto, separacion;
    };
    // The first two cases cannot be written as files. The last two pass formats the export
    // refuses, aimed at an existing file to show it is left alone.
    const Caso casos[] = {
        {"a folder that does not exist", carpeta.filePath(QStringLiteral("no/medidas.txt")),
         QStringLiteral(","), QStringLiteral(";")},
        {"a folder", carpeta.path(), QStringLiteral(","), QStringLiteral(";")},
        {"an unknown decimal point", anterior, QStringLiteral(";"), QStringLiteral(";")},
        {"an unknown separator", anterior, QStringLiteral("."), QStringLiteral("\t")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_FALSE(tabla.fntExporta(c.ruta, c.punto, c.separacion));
    }
    // A decimal point and separator pair that the file does not take gives empty bytes instead of
    // a text.
    EXPECT_TRUE(tabla.fntTextoFichero(QStringLiteral(","), QStringLiteral(".")).isEmpty());
    QFile f(anterior);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A failed export leaves the file at its path unchanged.
    EXPECT_EQ(f.readAll(), QByteArray("lo que había\n"));
    // The missing folder is not created by the failed export.
    EXPECT_FALSE(QFileInfo::exists(carpeta.filePath(QStringLiteral("no"))));
}

TEST(ModeloTablaMedidas, TheViewSeesRowsAddedRemovedAndTheLocalesDecimalPoint) {
    ModeloTablaMedidas modelo(Calibracion{51.2, -20, QStringLiteral("g")});
    // The signal handlers add up the rows in each reported range. This counts rows no matter how
    // the model splits them into signals.
    int insertadas = 0, quitadas = 0, cambiadas = 0;
    QObject::connect(&modelo, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex&, int primera, int ultima) {
                         insertadas += ultima - primera + 1;
                     });
    QObject::connect(&modelo, &QAbstractItemModel::rowsRemoved,
                     [&](const QModelIndex&, int primera, int ultima) {
                         quitadas += ultima - primera + 1;
                     });
    QObject::connect(&modelo, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& a, const QModelIndex& b) {
                         EXPECT_EQ(a.column(), int(ColumnaMedida::Marca));
                         EXPECT_EQ(b.column(), int(ColumnaMedida::Marca));
                         cambiadas += b.row() - a.row() + 1;
                     });
    modelo.subAnadeMedidas({medida(5, 20, 21.5), medida(10, 20, 95.34),
                            medida(900, 20, 250, 245.678)});
    // Adding no measurements inserts no rows.
    modelo.subAnadeMedidas({});
    EXPECT_EQ(insertadas, 3);
    EXPECT_EQ(modelo.rowCount(), 3);
    EXPECT_EQ(modelo.columnCount(), kColumnasMedidas);
    modelo.subFijaMarcas(kMarcas);
    // After the marks are set, the changed ranges add up to all three rows, and each covers only
    // the mark column.
    EXPECT_EQ(cambiadas, 3);
    EXPECT_EQ(modelo.data(modelo.index(1, int(ColumnaMedida::Marca))).toString(),
              QStringLiteral("Paso 1, umbral"));

    EXPECT_EQ(modelo.headerData(int(ColumnaMedida::Fuerza), Qt::Horizontal).toString(),
              QStringLiteral("Fuerza sobre\nbase (g)"));
    // Row headers count from 1: the third row shows 3.
    EXPECT_EQ(modelo.headerData(2, Qt::Vertical).toInt(), 3);
    const QModelIndex fuerza = modelo.index(1, int(ColumnaMedida::Fuerza));
    EXPECT_EQ(modelo.data(fuerza).toString(), QStringLiteral("75.3")); // the tests' C locale
    // Cells follow the default QLocale each time they are read, so changing it changes the decimal
    // point with no reset of the model.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    EXPECT_EQ(modelo.data(fuerza).toString(), QStringLiteral("75,3"));
    // Restored to the C locale so later tests read points again.
    QLocale::setDefault(QLocale::c());
    // Numbers are right-aligned and the mark text left-aligned.
    EXPECT_EQ(modelo.data(fuerza, Qt::TextAlignmentRole).value<Qt::Alignment>() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    EXPECT_EQ(modelo.data(modelo.index(0, int(ColumnaMedida::Marca)), Qt::TextAlignmentRole)
                      .value<Qt::Alignment>() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);

    // Removing rows 2 and 0 reports two rows gone and leaves the row at 10.
    modelo.subQuitaFilas({2, 0});
    EXPECT_EQ(quitadas, 2);
    ASSERT_EQ(modelo.rowCount(), 1);
    EXPECT_EQ(modelo.tabla().fntFila(0).medida.lngPosicion, 10);
}

} // namespace
