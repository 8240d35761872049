// Marks a spreadsheet would take for formulas ("=2+3"): saved so that a spreadsheet shows their
// text, read back exactly as they were typed, and every other mark saved as it is.
#include "sample_buffer_file_prueba.h"
#include "support/hoja.h"

#include <string_view>

namespace {

using namespace buffer_prueba;

TEST_F(SampleBufferFile, FormulaLikeMarksShowAsTextInASpreadsheetAndReadBackVerbatim) {
    struct Caso {
        std::string texto;
        std::string enHoja; // the field as a spreadsheet reads it
    };
    const std::string largo = "=" + std::string(kTamanoMaximoMarca - 1, '1');
    const Caso casos[] = {
        {"=2+3", "'=2+3"},
        {"+5", "'+5"},
        {"-A1 umbral", "'-A1 umbral"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"=", "'="},
        {"=HYPERLINK(\"x\";\"y\")", "'=HYPERLINK(\"x\";\"y\")"},
        {"=línea 1\nlínea 2", "'=línea 1\nlínea 2"},
        // Already behind apostrophes: one more, so that the reader's one off gives it back.
        {"'=2+3", "''=2+3"},
        {"''-1", "'''-1"},
        // Nothing to protect: written as it is.
        {"'comillas", "'comillas"},
        {"'", "'"},
        {"2+3=5", "2+3=5"},
        {" =2+3", " =2+3"},
        {"Estímulo 10 Hz · 12,0 V", "Estímulo 10 Hz · 12,0 V"},
        // The longest mark, with its apostrophe one byte beyond it.
        {largo, "'" + largo},
    };
    for (const Formato& fmt : kFormatos) {
        SCOPED_TRACE(testing::Message() << fmt.punto << " " << fmt.separacion);
        ASSERT_EQ(fntReservaBuffer(1, kCapacidad, 200), 0);
        llenaBuffer(1, 40);
        for (std::size_t i = 0; i < std::size(casos); ++i)
            ASSERT_EQ(fntAnadeMarcaBuffer(1, static_cast<int32_t>(2 * i), casos[i].texto), 0);
        const std::vector<MarcaBuffer> escritas = fntLeeMarcasBuffer(1);
        ASSERT_EQ(escritas.size(), std::size(casos));
        const fs::path ruta = carpeta / "formulas.txt";
        ASSERT_EQ(graba(1, ruta, fmt), 0);

        // As a spreadsheet reads it: no mark it would compute, each one's text behind its
        // apostrophe.
        const Filas filas = divideComoHoja(leeFichero(ruta), fmt.separacion[0]);
        ASSERT_EQ(filas.size(), 5u + 40u);
        ASSERT_EQ(filas[4].back(), "Marca");
        for (std::size_t i = 0; i < std::size(casos); ++i) {
            SCOPED_TRACE(casos[i].texto);
            const std::string& campo = filas[5 + 2 * i].back();
            EXPECT_EQ(campo, casos[i].enHoja);
            EXPECT_FALSE(hojaPuedeCalcularlo(campo));
        }

        // Orvanto reads back what was typed, and saves it again to the same bytes.
        ASSERT_EQ(fntReservaBuffer(2, kCapacidad, 200), 0);
        Textos textos;
        ASSERT_EQ(lee(2, ruta, fmt, textos), 0);
        EXPECT_EQ(fntLeeMarcasBuffer(2), escritas);
        for (std::size_t i = 0; i < std::size(casos); ++i)
            EXPECT_EQ(fntLeeMarcasBuffer(2)[i].strTexto, casos[i].texto);
        const fs::path otra = carpeta / "otra vez.txt";
        ASSERT_EQ(graba(2, otra, fmt), 0);
        EXPECT_TRUE(leeFichero(otra) == leeFichero(ruta));
    }
}

// A file written before marks were protected holds "=2+3" as it is: it reads as it always did.
TEST_F(SampleBufferFile, AnUnprotectedFormulaOfAnEarlierFileReadsAsItIs) {
    const Formato fmt = kFormatos[0];
    ASSERT_EQ(fntReservaBuffer(1, kCapacidad, 200), 0);
    llenaBuffer(1, 3);
    ASSERT_EQ(fntAnadeMarcaBuffer(1, 1, "umbral"), 0);
    const fs::path ruta = carpeta / "anterior.txt";
    ASSERT_EQ(graba(1, ruta, fmt), 0);
    std::string texto = leeFichero(ruta);
    const std::size_t donde = texto.find(";umbral\n");
    ASSERT_NE(donde, std::string::npos);
    texto.replace(donde, 8, ";=2+3\n");
    escribeFichero(ruta, texto);
    ASSERT_EQ(fntReservaBuffer(2, kCapacidad, 200), 0);
    Textos textos;
    ASSERT_EQ(lee(2, ruta, fmt, textos), 0);
    EXPECT_EQ(fntLeeMarcasBuffer(2), (std::vector<MarcaBuffer>{{1, "=2+3"}}));
}

} // namespace
