// The recording file: saving and reading back in every format, the texts carried inside it, files
// that cannot be read, and saves that fail.
#include "external/sample_buffer.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <bit>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <iterator>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Capacity used for most buffers in this file; the full-buffer test fills every one of its slots.
constexpr int32_t kCapacidad = 60000;

// A folder of its own for each test, removed afterwards.
class CarpetaTemporal {
public:
    // mkdtemp replaces the trailing XXXXXX in place, so the string's own storage is passed;
    // throwing on failure stops the test before it works in a folder that was never made.
    CarpetaTemporal() {
        std::string plantilla = (fs::temp_directory_path() / "orvanto-buffer-XXXXXX").string();
        if (!::mkdtemp(plantilla.data()))
            throw std::runtime_error("no temporary folder");
        ruta_ = plantilla;
    }
    // The error_code overload is used so that a failed removal does not throw from a destructor.
    ~CarpetaTemporal() {
        std::error_code ec;
        fs::remove_all(ruta_, ec);
    }
    fs::path operator/(const std::string& nombre) const { return ruta_ / nombre; }
    const fs::path& ruta() const { return ruta_; }
    // Sorted so that tests can compare against a fixed vector whatever order the directory lists
    // its entries in.
    std::vector<std::string> contenido() const {
        std::vector<std::string> nombres;
        for (const auto& e : fs::directory_iterator(ruta_))
            nombres.push_back(e.path().filename().string());
        std::sort(nombres.begin(), nombres.end());
        return nombres;
    }

private:
    fs::path ruta_;
};

// Reads in binary so the UTF-8 mark and any carriage returns come back byte for byte; a path that
// cannot be opened yields an empty string.
std::string leeFichero(const fs::path& ruta) {
    std::ifstream f(ruta, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Binary mode writes "\n" and "\r" as given and truncates whatever was at the path.
void escribeFichero(const fs::path& ruta, const std::string& texto) {
    std::ofstream f(ruta, std::ios::binary);
    f << texto;
}

// Decimal point and separator, passed to the library as strings; the failure tests also build
// values outside kFormatos.
struct Formato {
    std::string punto, separacion;
};
// Lets gtest print the format in failure messages instead of raw bytes.
void PrintTo(const Formato& f, std::ostream* os) {
    *os << "punto \"" << f.punto << "\" separacion \"" << f.separacion << "\"";
}
// Every combination of "," or "." as point with ";" or "," as separator; tests pick by index, e.g.
// kFormatos[2] is point "." with separator ",".
const Formato kFormatos[] = {{",", ";"}, {".", ";"}, {".", ","}, {",", ","}};

// Builds the parameter name from two two-way choices, e.g. {",", ";"} gives "coma_puntoycoma" and
// {".", ","} gives "punto_coma", so the four formats get four distinct names.
std::string nombreFormato(const testing::TestParamInfo<Formato>& info) {
    return std::string(info.param.punto == "," ? "coma" : "punto") + "_" +
           (info.param.separacion == ";" ? "puntoycoma" : "coma");
}

// Save wrapper with a default name and text; in these tests 0 means the save succeeded and 1 that
// it failed.
int32_t graba(int16_t h, const fs::path& ruta, const Formato& fmt, std::string nombre = "ensayo",
              std::string texto = "rana 1") {
    std::string strRuta = ruta.string(), punto = fmt.punto, sep = fmt.separacion;
    return fntGrabaBufferFichero(h, strRuta, punto, sep, nombre, texto);
}

// The two text buffers of a read, with guard bytes after each to catch writes past the end.
struct Textos {
    // Sixteen 'G' bytes after each kTamanoTextoBuffer-byte area; a write past the span shows up as
    // a changed guard.
    static constexpr std::size_t kGuarda = 16;
    std::array<char, kTamanoTextoBuffer + kGuarda> nombre, texto;
    Textos() {
        nombre.fill('G');
        texto.fill('G');
    }
    // The spans cover only the first kTamanoTextoBuffer bytes, so the guards lie outside what the
    // library is given.
    std::span<char> spanNombre() { return {nombre.data(), kTamanoTextoBuffer}; }
    std::span<char> spanTexto() { return {texto.data(), kTamanoTextoBuffer}; }
    // Both arrays have the same size, so one loop checks the guard bytes of each.
    bool guardasIntactas() const {
        for (std::size_t i = kTamanoTextoBuffer; i < nombre.size(); ++i) {
            if (nombre[i] != 'G' || texto[i] != 'G')
                return false;
        }
        return true;
    }
};

// Read wrapper: fills handle h from the file and writes the name and text into the two spans of
// textos.
int32_t lee(int16_t h, const fs::path& ruta, const Formato& fmt, Textos& textos) {
    return fntLeeBufferFichero(h, ruta.string(), fmt.punto, fmt.separacion, textos.spanNombre(),
                               textos.spanTexto());
}

// Samples as the program makes them: force codes / 256 * 5, amplitudes v * 24 / 255,
// frequencies 976.5625 / divisor, times in whole milliseconds.
struct Muestra {
    double fuerza, frecuencia, amplitud;
    int32_t ms;
};
// Deterministic sample i: for i = 1 the divisor is 1, so frequency 976.5625, force 37/256*5 =
// 0.72265625, amplitude 11*24/255 and time 1*5 + 1 = 6 ms. Times rise by at least 3 ms per sample,
// since i % 3 drops from 2 to 0 while i*5 adds 5.
Muestra muestraDePrueba(int32_t i) {
    // Fourteen divisors cycled by i % 14; a divisor of 0 gives frequency 0 instead of a division
    // by zero.
    const int divisores[] = {0, 1, 3, 7, 10, 13, 25, 49, 98, 195, 391, 977, 1953, 9766};
    const int d = divisores[i % 14];
    return {(i * 37 % 256) / 256.0 * 5, d == 0 ? 0.0 : 976.5625 / d, (i * 11 % 256) * 24.0 / 255,
            i * 5 + i % 3};
}

// Inserts samples 0..n-1 in order, so the sample at position i is muestraDePrueba(i) when the
// buffer started empty.
void llenaBuffer(int16_t h, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        const Muestra m = muestraDePrueba(i);
        fntInsertaValorBuffer(h, m.fuerza, m.frecuencia, m.amplitud, m.ms);
    }
}

// Compares bit patterns so that any difference, even in the last bit or in the sign of zero,
// counts; a floating-point equality with tolerance would hide rounding in the text round trip.
uint64_t bits(double v) {
    return std::bit_cast<uint64_t>(v);
}

class SampleBufferFile : public ::testing::Test {
protected:
    // Frees handles 0 to 9 after every test, so no reserved buffer carries over into the next one.
    void TearDown() override {
        for (int16_t h = 0; h < 10; ++h)
            fntLiberaBuffer(h);
    }
    // Each test gets a fresh folder, removed when the fixture is destroyed after TearDown.
    CarpetaTemporal carpeta;
};

class SampleBufferFormat : public SampleBufferFile, public testing::WithParamInterface<Formato> {};

// Saves a buffer filled to capacity, reads it into a second handle and checks every value for an
// exact match.
TEST_P(SampleBufferFormat, AFullBufferReadsBackBitForBit) {
    const Formato fmt = GetParam();
    ASSERT_EQ(fntReservaBuffer(1, kCapacidad, 200), 0);
    llenaBuffer(1, kCapacidad);
    // The file name holds a space and a non-ASCII letter, so path handling is exercised as well.
    const fs::path ruta = carpeta / "grabación 1.txt";
    ASSERT_EQ(graba(1, ruta, fmt, "17_03_2025@10_15_00", "Gastrocnemio de rana, 20 °C"), 0);

    ASSERT_EQ(fntReservaBuffer(2, kCapacidad, 200), 0);
    Textos textos;
    ASSERT_EQ(lee(2, ruta, fmt, textos), 0);
    // Texts come back with "~" appended as the end mark.
    EXPECT_STREQ(textos.nombre.data(), "17_03_2025@10_15_00~");
    EXPECT_STREQ(textos.texto.data(), "Gastrocnemio de rana, 20 °C~");
    // The read must place exactly kCapacidad samples.
    ASSERT_EQ(fntLeePunteroEscritura(2), kCapacidad);
    int diferentes = 0;
    for (int32_t i = 0; i < kCapacidad; ++i) {
        const Muestra esperada = muestraDePrueba(i);
        MuestraBuffer m;
        // The saved time is compared with ms / 1000.0, so the written text must parse back to that
        // very double, e.g. 6 ms to 0.006.
        fntLeeBufferMuestra(m, 2, i);
        ASSERT_EQ(m.iFinBuffer, 0);
        diferentes += bits(m.dblFuerza) != bits(esperada.fuerza) ||
                      bits(m.dblFrecuencia) != bits(esperada.frecuencia) ||
                      bits(m.dblAmplitud) != bits(esperada.amplitud) ||
                      bits(m.dblTiempo) != bits(esperada.ms / 1000.0);
    }
    EXPECT_EQ(diferentes, 0);
    MuestraBuffer fin;
    // Reading position kCapacidad, one past the last sample, must report the end of the buffer.
    fntLeeBufferMuestra(fin, 2, kCapacidad);
    EXPECT_EQ(fin.iFinBuffer, 1);
    // The save left only its target behind, with no temporary file next to it.
    EXPECT_EQ(carpeta.contenido(), std::vector<std::string>{"grabación 1.txt"});
}

// A spreadsheet splits each data row into four numbers with the chosen separator and decimal
// point; with "," for both, the numbers that hold a decimal point are quoted.
TEST_P(SampleBufferFormat, DataRowsSplitIntoFourNumbersAsASpreadsheetExpects) {
    // Saves 500 samples and matches each data row against a pattern built from the format.
    const Formato fmt = GetParam();
    ASSERT_EQ(fntReservaBuffer(1, kCapacidad, 200), 0);
    llenaBuffer(1, 500);
    const fs::path ruta = carpeta / "hoja.txt";
    ASSERT_EQ(graba(1, ruta, fmt), 0);
    const std::string contenido = leeFichero(ruta);
    ASSERT_TRUE(contenido.starts_with("\xEF\xBB\xBF")); // marks the text as UTF-8

    // "." is escaped because in a regex it would match any character.
    const std::string d = fmt.punto == "." ? "\\." : ",";
    const std::string numero = "-?[0-9]+(" + d + "[0-9]+)?(e[-+]?[0-9]+)?";
    const std::string entero = "-?[0-9]+(e[-+]?[0-9]+)?";
    // When point and separator are both ",", a number with a decimal part must be quoted, e.g.
    // "\"0,006\"", while a whole number such as 0 stays bare.
    const std::string campo = fmt.punto == fmt.separacion
                                  ? "(" + entero + "|\"-?[0-9]+," + "[0-9]+(e[-+]?[0-9]+)?\")"
                                  : "(" + numero + ")";
    const std::regex fila(campo + fmt.separacion + campo + fmt.separacion + campo + fmt.separacion +
                          campo);

    std::istringstream lineas(contenido);
    std::string linea;
    std::vector<std::string> filas;
    // The first five lines are the header (title with format, file name, text, sample count,
    // column names), so only lines from index 5 on are data rows.
    for (int i = 0; std::getline(lineas, linea); ++i) {
        if (i >= 5)
            filas.push_back(linea);
    }
    ASSERT_EQ(filas.size(), 500u);
    for (std::size_t i = 0; i < filas.size(); ++i) {
        SCOPED_TRACE(filas[i]);
        // The time column reads as the sample's seconds.
        std::smatch partes;
        ASSERT_TRUE(std::regex_match(filas[i], partes, fila));
        // Group 1 is the whole first field, the time column.
        std::string tiempo = partes[1].str();
        // Drops the surrounding quotes of a quoted field.
        if (tiempo.front() == '"')
            tiempo = tiempo.substr(1, tiempo.size() - 2);
        // strtod reads "." under the default C locale, so a decimal comma is turned into a point
        // first, e.g. "0,012" for i = 2 becomes 0.012.
        std::replace(tiempo.begin(), tiempo.end(), ',', '.');
        EXPECT_EQ(std::strtod(tiempo.c_str(), nullptr),
                  muestraDePrueba(static_cast<int32_t>(i)).ms / 1000.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Formatos, SampleBufferFormat, testing::ValuesIn(kFormatos), nombreFormato);

// Saves many names and texts in every format and checks the exact bytes the read writes into the
// text buffers.
TEST_F(SampleBufferFile, TextsComeBackFollowedByTheMarkNeverPastTheBufferEnd) {
    struct Caso {
        const char* nombre;
        std::string guardado;
        std::string enBuffer; // what the buffer holds before the mark (empty: the text saved)
        std::string devuelto; // the text the caller takes back (empty: the text saved)
    };
    // 600 two-byte letters and 300 four-byte characters make 1200 bytes each, more than a text
    // buffer holds.
    std::string enie, emoji;
    for (int i = 0; i < 600; ++i)
        enie += "ñ";
    for (int i = 0; i < 300; ++i)
        emoji += "\xF0\x9F\x90\xB8"; // a frog, four bytes
    // 997 'a' and a "~" whose escape "%7E" needs three bytes: 997 + 3 leaves no byte for the mark
    // in a 1000-byte buffer, so the escape is dropped and 997 + 1 remain.
    const std::string casiLleno = std::string(997, 'a') + "~";
    // The cases are sized for a 1000-byte kTamanoTextoBuffer: 998 'a' + mark + NUL fill it, 999
    // 'a' + mark fill it with no NUL, and 1000 'a' are cut to 999. Two-byte letters are cut to 998
    // bytes (499 letters), four-byte ones to 996 (249), never splitting a character.
    const Caso casos[] = {
        {"empty", "", "", ""},
        {"separators and quotes", "rana; músculo, \"gastrocnemio\" \"\"", "", ""},
        {"line breaks", "línea 1\nlínea 2\r\nlínea 3\r", "", ""},
        // The mark is the first "~" of the buffer: "~" and "%" inside the text are escaped.
        {"a mark inside", "antes ~ después", "antes %7E después", ""},
        {"marks and percents", "~100%~%7E", "%7E100%25%7E%257E", ""},
        {"room for the NUL", std::string(998, 'a'), "", ""},
        {"no room for the NUL", std::string(999, 'a'), "", ""},
        {"cut", std::string(1000, 'a'), std::string(999, 'a'), std::string(999, 'a')},
        // An escape that would not fit whole is left out with what follows.
        {"cut before an escape", casiLleno, std::string(997, 'a'), std::string(997, 'a')},
        {"cut between two-byte characters", enie, enie.substr(0, 998), enie.substr(0, 998)},
        {"cut between four-byte characters", emoji, emoji.substr(0, 996), emoji.substr(0, 996)},
        {"invalid UTF-8 is mended",
         "a\xFF"
         "b\xC0\xAF"
         "c",
         "a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD\xEF\xBF\xBD"
         "c",
         "a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD\xEF\xBF\xBD"
         "c"},
    };
    // Buffer 1 holds three samples; buffer 2 is read into again and again, and the check at the
    // end of the loop shows each read replaces its contents rather than adding to them.
    ASSERT_EQ(fntReservaBuffer(1, 10, 200), 0);
    llenaBuffer(1, 3);
    ASSERT_EQ(fntReservaBuffer(2, 10, 200), 0);
    for (const Formato& fmt : kFormatos) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(testing::Message() << c.nombre << " " << fmt.punto << fmt.separacion);
            // An empty field means "same as saved"; for the empty case both give "".
            const std::string enBuffer = c.enBuffer.empty() ? c.guardado : c.enBuffer;
            const std::string devuelto = c.devuelto.empty() ? c.guardado : c.devuelto;
            const fs::path ruta = carpeta / "textos.txt";
            // The same string is saved as both name and text, so both buffers are checked against
            // one expectation.
            ASSERT_EQ(graba(1, ruta, fmt, c.guardado, c.guardado), 0);
            Textos textos;
            ASSERT_EQ(lee(2, ruta, fmt, textos), 0);
            EXPECT_TRUE(textos.guardasIntactas());
            for (const auto* buffer : {&textos.nombre, &textos.texto}) {
                ASSERT_LE(enBuffer.size() + 1, kTamanoTextoBuffer);
                // Compares one byte past the text so that the mark is found exactly where the text
                // ends.
                EXPECT_EQ(std::string(buffer->data(), enBuffer.size() + 1), enBuffer + "~");
                // When text and mark fill the whole buffer there is no byte left for the NUL, so
                // it is checked only when there is room.
                if (enBuffer.size() + 1 < kTamanoTextoBuffer) {
                    EXPECT_EQ((*buffer)[enBuffer.size() + 1], '\0');
                }
                // fntTextoDevuelto gets the whole text area but never the guards.
                const std::span<const char> lleno(buffer->data(), kTamanoTextoBuffer);
                EXPECT_EQ(fntTextoDevuelto(lleno), devuelto);
            }
            EXPECT_EQ(fntLeePunteroEscritura(2), 3);
        }
    }
}

// Decodes buffers directly: the text before the first "~", with "%7E" and "%25" undone in a single
// pass, so "%257E" becomes "%7E" and not "~".
TEST(TextoDevuelto, TextoAntesDeLaMarcaConLosEscapesDeshechos) {
    struct Caso {
        std::string bytes;
        std::optional<std::string> esperado;
    };
    // The s suffix keeps embedded NUL bytes in the strings; a mark after the first NUL, or a
    // buffer with neither mark nor NUL, gives nullopt.
    const Caso casos[] = {
        {"prueba~\0"s, "prueba"},
        {"a~b~\0"s, "a"},
        {"~\0"s, ""},
        {"%7Ea%25%7E~\0"s, "~a%~"},
        {"%257E~"s, "%7E"},
        {"50%~"s, "50%"},     // a "%" that starts no escape stays as it is
        {"%41%7~"s, "%41%7"}, // only the two escapes the library writes are undone
        // No mark before the terminating NUL, or anywhere in a buffer with no NUL.
        {"sin marca\0~"s, std::nullopt},
        {"sin marca ni fin"s, std::nullopt},
        {""s, std::nullopt},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(fntTextoDevuelto(std::span<const char>(c.bytes.data(), c.bytes.size())),
                  c.esperado)
            << c.bytes;
    }
}

// Reads into spans far smaller than kTamanoTextoBuffer.
TEST_F(SampleBufferFile, SmallTextBuffersStillGetTheMark) {
    ASSERT_EQ(fntReservaBuffer(1, 10, 200), 0);
    const fs::path ruta = carpeta / "corto.txt";
    // The name "ñu" needs 3 bytes and the text 6, more than the spans of 2 and 1 given below.
    ASSERT_EQ(graba(1, ruta, kFormatos[0], "ñu", "abcdef"), 0);
    ASSERT_EQ(fntReservaBuffer(2, 10, 200), 0);
    std::array<char, 8> nombre, texto;
    nombre.fill('G');
    texto.fill('G');
    // One byte holds only the mark; two hold no whole "ñ" besides it.
    ASSERT_EQ(fntLeeBufferFichero(2, ruta.string(), ",", ";", std::span(nombre).first(2),
                                  std::span(texto).first(1)),
              0);
    // The 2-byte span holds the mark and a NUL, and the third byte, outside the span, keeps its
    // 'G'.
    EXPECT_EQ(std::string(nombre.data(), 3), "~\0G"s);
    // The 1-byte span holds only the mark with no NUL, and the next byte is untouched.
    EXPECT_EQ(std::string(texto.data(), 2), "~G");
    // No room even for the mark: the read fails.
    EXPECT_EQ(fntLeeBufferFichero(2, ruta.string(), ",", ";", std::span(nombre),
                                  std::span(texto).first(0)),
              1);
    // On that failure the name is still blanked, although its span had room.
    EXPECT_EQ(nombre[0], '\0');
}

// Saves a buffer with no samples and reads it into one that already holds four.
TEST_F(SampleBufferFile, AnEmptyRecordingSavesAndReadsBack) {
    ASSERT_EQ(fntReservaBuffer(1, kCapacidad, 200), 0);
    const fs::path ruta = carpeta / "vacía.txt";
    ASSERT_EQ(graba(1, ruta, kFormatos[2]), 0);
    ASSERT_EQ(fntReservaBuffer(2, kCapacidad, 200), 0);
    llenaBuffer(2, 4);
    Textos textos;
    ASSERT_EQ(lee(2, ruta, kFormatos[2], textos), 0);
    // A pointer of 0 shows the read emptied the earlier four samples rather than keeping them.
    EXPECT_EQ(fntLeePunteroEscritura(2), 0);
    EXPECT_STREQ(textos.texto.data(), "rana 1~");
}

// Rewrites a saved file without its leading mark and with "\r\n" line ends, then reads it back.
TEST_F(SampleBufferFile, ReadsLinesEndedTheWindowsWayAndFilesWithoutTheUtf8Mark) {
    ASSERT_EQ(fntReservaBuffer(1, kCapacidad, 200), 0);
    llenaBuffer(1, 20);
    const fs::path ruta = carpeta / "crlf.txt";
    ASSERT_EQ(graba(1, ruta, kFormatos[3], "n", "uno\ndos"), 0);
    // Drops the three bytes of the UTF-8 mark at the start of the file.
    std::string contenido = leeFichero(ruta).substr(3);
    std::string crlf;
    // Puts "\r" before every "\n", including the one inside the saved text "uno\ndos".
    for (char c : contenido) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    escribeFichero(ruta, crlf);
    ASSERT_EQ(fntReservaBuffer(2, kCapacidad, 200), 0);
    Textos textos;
    ASSERT_EQ(lee(2, ruta, kFormatos[3], textos), 0);
    // All 20 rows must read despite the carriage returns.
    EXPECT_EQ(fntLeePunteroEscritura(2), 20);
    EXPECT_STREQ(textos.texto.data(), "uno\r\ndos~"); // a line break inside a text is kept as is
}

// Everything that cannot be read fails with 1 and leaves the buffer empty and the texts blank.
TEST_F(SampleBufferFile, FilesThatCannotBeReadLeaveTheBufferEmpty) {
    // Builds a good file, then corrupted copies of it, and expects each to fail.
    const Formato fmt = kFormatos[0]; // "," and ";"
    ASSERT_EQ(fntReservaBuffer(1, kCapacidad, 200), 0);
    llenaBuffer(1, 10);
    const fs::path buena = carpeta / "buena.txt";
    ASSERT_EQ(graba(1, buena, fmt), 0);
    // The reference file: 10 rows saved with "," and ";".
    const std::string base = leeFichero(buena);

    // Replaces the first occurrence of de; throwing when it is missing makes a case fail loudly
    // instead of quietly testing the unchanged good file.
    const auto cambia = [&base](const std::string& de, const std::string& a) {
        std::string s = base;
        const auto p = s.find(de);
        if (p == std::string::npos)
            throw std::logic_error("not in the file: " + de);
        return s.replace(p, de.size(), a);
    };
    // Replaces data row n (from 0) with the given text.
    const auto fila = [&base](int n, const std::string& texto) {
        // Skips the five header lines and n data rows; for n = 3, p ends just after the eighth
        // "\n".
        std::size_t p = 0;
        for (int i = 0; i < 5 + n; ++i)
            p = base.find('\n', p) + 1;
        // The tail starts at row n's own "\n", so the line break is kept and only the row's text
        // is swapped.
        return base.substr(0, p) + texto + base.substr(base.find('\n', p));
    };
    // A fixed seed gives the same 4096 garbage bytes on every run.
    std::mt19937 azar(99);
    std::string basura(4096, '\0');
    for (char& c : basura)
        c = static_cast<char>(azar());

    struct Caso {
        const char* nombre;
        std::string contenido;
        Formato lectura;
        int32_t capacidad;
    };
    // Each case writes its content to a file and reads it with the given format into a buffer of
    // the given capacity; e.g. the good file's 10 rows against capacity 9, or a stated count of 11
    // over 10 rows.
    const Caso casos[] = {
        {"empty file", "", fmt, kCapacidad},
        {"only the UTF-8 mark", "\xEF\xBB\xBF", fmt, kCapacidad},
        {"binary garbage", basura, fmt, kCapacidad},
        {"garbage after a good header", base.substr(0, base.find("Tiempo")) + basura, fmt,
         kCapacidad},
        {"truncated last line", base.substr(0, base.size() - 3), fmt, kCapacidad},
        {"last line without its line break", base.substr(0, base.size() - 1), fmt, kCapacidad},
        {"last row missing", base.substr(0, base.rfind('\n', base.size() - 2) + 1), fmt,
         kCapacidad},
        {"wrong decimal point", base, {".", ";"}, kCapacidad},
        {"wrong separator", base, {",", ","}, kCapacidad},
        {"non-numeric field", fila(3, "0,015;abc;0;0"), fmt, kCapacidad},
        {"nan", fila(3, "0,015;nan;0;0"), fmt, kCapacidad},
        {"inf", fila(3, "0,015;1;inf;0"), fmt, kCapacidad},
        {"negative infinity", fila(3, "-inf;1;0;0"), fmt, kCapacidad},
        {"out of range", fila(3, "0,015;1e999;0;0"), fmt, kCapacidad},
        {"hexadecimal", fila(3, "0,015;0x1p3;0;0"), fmt, kCapacidad},
        {"other decimal point in a number", fila(3, "0.015;1;0;0"), fmt, kCapacidad},
        {"two decimal points", fila(3, "0,0,15;1;0;0"), fmt, kCapacidad},
        {"blank inside a number", fila(3, "0,015; 1;0;0"), fmt, kCapacidad},
        {"empty field", fila(3, "0,015;;0;0"), fmt, kCapacidad},
        {"too many fields", fila(3, "0,015;1;0;0;0"), fmt, kCapacidad},
        {"too few fields", fila(3, "0,015;1;0"), fmt, kCapacidad},
        {"lone carriage return", fila(3, "0,015;1\r;0;0"), fmt, kCapacidad},
        {"a line of several megabytes of digits", fila(3, std::string(5 << 20, '7') + ";1;0;0"),
         fmt, kCapacidad},
        {"a line of several megabytes of separators", fila(3, std::string(3 << 20, ';')), fmt,
         kCapacidad},
        {"more rows than the capacity", base, fmt, 9},
        {"a row beyond the stated number", base + "0,5;1;0;0\n", fmt, kCapacidad},
        {"stated number larger than the rows", cambia("Muestras;10", "Muestras;11"), fmt,
         kCapacidad},
        {"stated number not a number", cambia("Muestras;10", "Muestras;diez"), fmt, kCapacidad},
        {"stated number negative", cambia("Muestras;10", "Muestras;-1"), fmt, kCapacidad},
        {"unknown first line", cambia("Grabación Orvanto", "Otra cosa"), fmt, kCapacidad},
        {"column line missing", cambia("Tiempo (s);Fuerza;Frecuencia (Hz);Amplitud (V)\n", ""), fmt,
         kCapacidad},
        {"file name not valid UTF-8", cambia("ensayo", "ens\xFFyo"), fmt, kCapacidad},
        {"overlong UTF-8 in the text", cambia("rana 1", "rana \xC0\xB1"), fmt, kCapacidad},
        {"surrogate in the text", cambia("rana 1", "rana \xED\xA0\x80"), fmt, kCapacidad},
        {"UTF-8 cut short in the text", cambia("rana 1", "rana \xE2\x82"), fmt, kCapacidad},
        {"unbalanced quote", cambia("rana 1", "\"rana 1"), fmt, kCapacidad},
        {"quote inside an unquoted text", cambia("rana 1", "ra\"na 1"), fmt, kCapacidad},
        {"text after a closing quote", cambia("rana 1", "\"rana\" 1"), fmt, kCapacidad},
    };
    // Every bad file, read into a buffer that already holds 5 samples, must give 1, an empty
    // buffer, blank texts and intact guards.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const fs::path ruta = carpeta / "mala.txt";
        escribeFichero(ruta, c.contenido);
        ASSERT_EQ(fntReservaBuffer(2, c.capacidad, 200), 0);
        llenaBuffer(2, 5); // earlier contents that must not survive the failed read
        Textos textos;
        EXPECT_EQ(lee(2, ruta, c.lectura, textos), 1);
        EXPECT_EQ(fntLeePunteroEscritura(2), 0);
        MuestraBuffer m;
        fntLeeBufferMuestra(m, 2, 0);
        // Position 0 already reports the end, so no sample of the earlier five is left.
        EXPECT_EQ(m.iFinBuffer, 1);
        EXPECT_EQ(textos.nombre[0], '\0');
        EXPECT_EQ(textos.texto[0], '\0');
        EXPECT_TRUE(textos.guardasIntactas());
    }

    struct CasoRuta {
        const char* nombre;
        fs::path ruta;
        Formato lectura;
    };
    // A directory whose name looks like a recording, for the folder case below.
    fs::create_directory(carpeta / "carpeta.txt");
    // Paths that cannot be opened as a file, and formats the reader does not accept, used on the
    // good file.
    const CasoRuta rutas[] = {
        {"path that does not exist", carpeta / "no existe.txt", fmt},
        {"path that is a folder", carpeta / "carpeta.txt", fmt},
        {"empty path", "", fmt},
        {"unknown decimal point", buena, {";", ";"}},
        {"unknown separator", buena, {",", "."}},
        {"no decimal point", buena, {"", ";"}},
        {"two-character separator", buena, {",", ";;"}},
    };
    for (const CasoRuta& c : rutas) {
        SCOPED_TRACE(c.nombre);
        ASSERT_EQ(fntReservaBuffer(2, kCapacidad, 200), 0);
        llenaBuffer(2, 5);
        Textos textos;
        EXPECT_EQ(lee(2, c.ruta, c.lectura, textos), 1);
        EXPECT_EQ(fntLeePunteroEscritura(2), 0);
    }

    // The good file itself still reads.
    ASSERT_EQ(fntReservaBuffer(2, kCapacidad, 200), 0);
    Textos textos;
    EXPECT_EQ(lee(2, buena, fmt, textos), 0);
    EXPECT_EQ(fntLeePunteroEscritura(2), 10);
}

// Handle 3 is never reserved and -1 is out of range; both must refuse to save and to read.
TEST_F(SampleBufferFile, AHandleWithoutABufferNeitherSavesNorReads) {
    ASSERT_EQ(fntReservaBuffer(1, kCapacidad, 200), 0);
    llenaBuffer(1, 10);
    const fs::path ruta = carpeta / "g.txt";
    ASSERT_EQ(graba(1, ruta, kFormatos[0]), 0);
    for (int16_t h : {int16_t{3}, int16_t{-1}}) {
        SCOPED_TRACE(h);
        // The refused save must not create otro.txt, as the listing at the end checks.
        EXPECT_EQ(graba(h, carpeta / "otro.txt", kFormatos[0]), 1);
        Textos textos;
        EXPECT_EQ(lee(h, ruta, kFormatos[0], textos), 1);
        EXPECT_EQ(fntLeePunteroEscritura(h), 0);
    }
    EXPECT_EQ(carpeta.contenido(), std::vector<std::string>{"g.txt"});
}

// Saves over a larger file, then through a symbolic link, and reads the result back.
TEST_F(SampleBufferFile, SavingReplacesAnEarlierFileWholeAndFollowsALink) {
    ASSERT_EQ(fntReservaBuffer(1, kCapacidad, 200), 0);
    llenaBuffer(1, 10);
    const fs::path ruta = carpeta / "g.txt";
    // 100000 'x' is far longer than the save, so any bytes left past its end would spoil the read
    // below.
    escribeFichero(ruta, std::string(100000, 'x'));
    ASSERT_EQ(graba(1, ruta, kFormatos[1]), 0);
    // A relative link target resolves inside the folder to g.txt.
    fs::create_symlink("g.txt", carpeta / "enlace.txt");
    // The expected count of 15 at the end shows these 5 samples follow the earlier 10.
    llenaBuffer(1, 5);
    ASSERT_EQ(graba(1, carpeta / "enlace.txt", kFormatos[1]), 0);
    // The link must still be a link: the save wrote the file it leads to and did not replace the
    // link.
    EXPECT_TRUE(fs::is_symlink(carpeta / "enlace.txt"));
    EXPECT_EQ(carpeta.contenido(), (std::vector<std::string>{"enlace.txt", "g.txt"}));

    ASSERT_EQ(fntReservaBuffer(2, kCapacidad, 200), 0);
    Textos textos;
    ASSERT_EQ(lee(2, ruta, kFormatos[1], textos), 0);
    EXPECT_EQ(fntLeePunteroEscritura(2), 15);
}

// A save that fails leaves whatever was at the path as it was, and no file of its own behind.
TEST_F(SampleBufferFile, AFailedSaveKeepsTheEarlierFile) {
    // Sets up a regular file, a non-empty folder and a vanished folder, then tries saves that must
    // all fail.
    ASSERT_EQ(fntReservaBuffer(1, kCapacidad, 200), 0);
    llenaBuffer(1, kCapacidad);
    escribeFichero(carpeta / "fichero", "no soy una carpeta");
    fs::create_directory(carpeta / "carpeta.txt");
    escribeFichero(carpeta / "carpeta.txt" / "dentro", "dentro");
    // Creating and removing "ida" leaves a parent directory that does not exist.
    fs::create_directory(carpeta / "ida");
    fs::remove(carpeta / "ida");

    struct Caso {
        const char* nombre;
        fs::path ruta;
        Formato fmt;
    };
    const Caso casos[] = {
        {"parent is a regular file", carpeta / "fichero" / "g.txt", kFormatos[0]},
        {"folder that has vanished", carpeta / "ida" / "g.txt", kFormatos[0]},
        {"path is a folder", carpeta / "carpeta.txt", kFormatos[0]},
        {"empty path", "", kFormatos[0]},
        {"unknown decimal point", carpeta / "g.txt", {";", ";"}},
        {"unknown separator", carpeta / "g.txt", {",", "\t"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(graba(1, c.ruta, c.fmt), 1);
        // After each failure the folder lists only what was there before, so no temporary file is
        // left behind.
        EXPECT_EQ(carpeta.contenido(), (std::vector<std::string>{"carpeta.txt", "fichero"}));
        EXPECT_EQ(leeFichero(carpeta / "fichero"), "no soy una carpeta");
        EXPECT_EQ(leeFichero(carpeta / "carpeta.txt" / "dentro"), "dentro");
    }
}

// A full disk, made by a limit on the size of the files this process may write.
TEST_F(SampleBufferFile, ASaveThatRunsOutOfSpaceKeepsTheEarlierFile) {
    // Saves 100 samples, then fills the buffer so the next save is well over the size limit set
    // below.
    ASSERT_EQ(fntReservaBuffer(1, kCapacidad, 200), 0);
    llenaBuffer(1, 100);
    const fs::path ruta = carpeta / "g.txt";
    ASSERT_EQ(graba(1, ruta, kFormatos[0], "primera", "la buena"), 0);
    const std::string antes = leeFichero(ruta);
    llenaBuffer(1, kCapacidad);

    rlimit limite{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limite), 0);
    const rlimit original = limite;
    // A 64 KiB limit is set, which the full buffer's rows exceed.
    limite.rlim_cur = 64 * 1024;
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of killing the test
    // process.
    const auto senal = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limite), 0);
    const int32_t resultado = graba(1, ruta, kFormatos[0], "segunda", "la que no cabe");
    // The limit and the signal handler are restored right after the save, so later writes in the
    // test are not cut short.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &original), 0);
    std::signal(SIGXFSZ, senal);

    EXPECT_EQ(resultado, 1);
    // The earlier file is unchanged byte for byte, and the listing shows no temporary file.
    EXPECT_EQ(leeFichero(ruta), antes);
    EXPECT_EQ(carpeta.contenido(), std::vector<std::string>{"g.txt"});
    ASSERT_EQ(fntReservaBuffer(2, kCapacidad, 200), 0);
    Textos textos;
    ASSERT_EQ(lee(2, ruta, kFormatos[0], textos), 0);
    // The earlier 100 samples and text still read back.
    EXPECT_EQ(fntLeePunteroEscritura(2), 100);
    EXPECT_STREQ(textos.texto.data(), "la buena~");
}

// The first line names the file's own format, so that a reader can offer it before reading.
TEST_F(SampleBufferFile, TheFormatOfAFileIsLookedUpFromItsFirstLine) {
    // Saves in every format and looks the format up from the file without reading its rows.
    ASSERT_EQ(fntReservaBuffer(1, kCapacidad, 200), 0);
    llenaBuffer(1, 20);
    for (const Formato& fmt : kFormatos) {
        SCOPED_TRACE(testing::Message() << fmt.punto << fmt.separacion);
        const fs::path ruta = carpeta / "formato.txt";
        ASSERT_EQ(graba(1, ruta, fmt), 0);
        // Starting from "?" makes a call that changed nothing fail the comparison.
        std::string punto = "?", separacion = "?";
        EXPECT_EQ(fntLeeFormatoFichero(ruta.string(), punto, separacion), 0);
        EXPECT_EQ(punto, fmt.punto);
        EXPECT_EQ(separacion, fmt.separacion);
    }

    // Files saved before the format could be looked up carry the same first line.
    const std::string anterior = "\xEF\xBB\xBFGrabación Orvanto,Punto decimal,\".\",Separación,\",\"\n"
                                 "Fichero,ensayo\nExperimento,rana 1\nMuestras,1\n"
                                 "Tiempo (s),Fuerza,Frecuencia (Hz),Amplitud (V)\n"
                                 "0.005,1.5,0,0\n";
    escribeFichero(carpeta / "anterior.txt", anterior);
    std::string punto, separacion;
    ASSERT_EQ(fntLeeFormatoFichero((carpeta / "anterior.txt").string(), punto, separacion), 0);
    EXPECT_EQ(punto, ".");
    EXPECT_EQ(separacion, ",");
    ASSERT_EQ(fntReservaBuffer(2, kCapacidad, 200), 0);
    Textos textos;
    ASSERT_EQ(lee(2, carpeta / "anterior.txt", {".", ","}, textos), 0);
    EXPECT_EQ(fntLeePunteroEscritura(2), 1);

    // A correct first line for "," and ";", cut short in one case below.
    const std::string cabecera = "Grabación Orvanto;Punto decimal;,;Separación;\";\"\n";
    // A pipe with no writer; the lookup is expected to return 1 rather than wait on it.
    ASSERT_EQ(::mkfifo((carpeta / "tubo.txt").c_str(), 0600), 0);
    fs::create_directory(carpeta / "carpeta.txt");
    struct Caso {
        const char* nombre;
        std::optional<std::string> contenido; // nothing: the path is made otherwise
        fs::path ruta;
    };
    const Caso casos[] = {
        {"empty file", "", {}},
        {"only the UTF-8 mark", "\xEF\xBB\xBF", {}},
        {"no recording", "Lista de la compra\nleche;pan\n", {}},
        {"title alone", "Grabación Orvanto\n", {}},
        {"title and a tab", "Grabación Orvanto\tPunto decimal\t,\tSeparación\t\"\t\"\n", {}},
        {"unknown decimal point", "Grabación Orvanto;Punto decimal;:;Separación;\";\"\n", {}},
        {"separator named differently from the one used",
         "Grabación Orvanto;Punto decimal;,;Separación;,\n",
         {}},
        {"first line cut", cabecera.substr(0, cabecera.size() - 1), {}},
        {"missing", std::nullopt, carpeta / "no existe.txt"},
        {"folder", std::nullopt, carpeta / "carpeta.txt"},
        {"pipe", std::nullopt, carpeta / "tubo.txt"},
        {"empty path", std::nullopt, ""},
    };
    // Cases with content are written to otro.txt; the rest use their own path.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        fs::path ruta = c.ruta;
        if (c.contenido) {
            ruta = carpeta / "otro.txt";
            escribeFichero(ruta, *c.contenido);
        }
        // A failed lookup must leave both outputs exactly as they were.
        std::string p = "sin tocar", sep = "sin tocar";
        EXPECT_EQ(fntLeeFormatoFichero(ruta.string(), p, sep), 1);
        EXPECT_EQ(p, "sin tocar");
        EXPECT_EQ(sep, "sin tocar");
    }
}

// Temporary names do not grow with the target's: a name of the longest length the file system
// allows still saves.
TEST_F(SampleBufferFile, ANameAsLongAsTheFileSystemAllowsSaves) {
    // Saves twice under a name as long as the folder's file system allows.
    ASSERT_EQ(fntReservaBuffer(1, kCapacidad, 200), 0);
    llenaBuffer(1, 50);
    const long maximo = ::pathconf(carpeta.ruta().c_str(), _PC_NAME_MAX);
    // At least 14 keeps the computed name longer than ".txt" alone.
    ASSERT_GE(maximo, 14);
    // The name is exactly maximo bytes long, e.g. 255 gives 251 'n' followed by ".txt".
    const std::string nombre = std::string(static_cast<std::size_t>(maximo) - 4, 'n') + ".txt";
    const fs::path ruta = carpeta / nombre;
    ASSERT_EQ(graba(1, ruta, kFormatos[0]), 0);
    ASSERT_EQ(graba(1, ruta, kFormatos[0]), 0); // over the earlier file, too
    EXPECT_EQ(carpeta.contenido(), std::vector<std::string>{nombre});
    ASSERT_EQ(fntReservaBuffer(2, kCapacidad, 200), 0);
    Textos textos;
    ASSERT_EQ(lee(2, ruta, kFormatos[0], textos), 0);
    EXPECT_EQ(fntLeePunteroEscritura(2), 50);
}

// Sets the process's file creation mask for a scope.
class MascaraFija {
public:
    // umask returns the earlier mask, which is kept and restored when the scope ends.
    explicit MascaraFija(mode_t mascara) : anterior_(::umask(mascara)) {}
    ~MascaraFija() { ::umask(anterior_); }

private:
    mode_t anterior_;
};

fs::perms permisos(const fs::path& ruta) {
    return fs::status(ruta).permissions();
}

TEST_F(SampleBufferFile, SavingAgainKeepsTheEarlierFilesPermissions) {
    using fs::perms;
    // With mask 022 a new file gets 0644, the first expectation below.
    MascaraFija mascara(022);
    ASSERT_EQ(fntReservaBuffer(1, kCapacidad, 200), 0);
    llenaBuffer(1, 10);
    const fs::path ruta = carpeta / "g.txt";
    ASSERT_EQ(graba(1, ruta, kFormatos[0]), 0);
    // A new file gets the ordinary permissions of the process.
    EXPECT_EQ(permisos(ruta), perms::owner_read | perms::owner_write | perms::group_read |
                                  perms::others_read);
    // 0600, 0660 and 0744 in turn; each must survive a save over the file.
    const perms casos[] = {
        perms::owner_read | perms::owner_write,
        perms::owner_read | perms::owner_write | perms::group_read | perms::group_write,
        perms::owner_all | perms::group_read | perms::others_read,
    };
    for (const perms p : casos) {
        // The trace shows the permission bits as a decimal number, e.g. 384 for 0600.
        SCOPED_TRACE(static_cast<int>(p));
        fs::permissions(ruta, p);
        ASSERT_EQ(graba(1, ruta, kFormatos[0]), 0);
        EXPECT_EQ(permisos(ruta), p);
    }
    // Through a link, the file it leads to keeps its own.
    fs::permissions(ruta, perms::owner_read | perms::owner_write);
    // The relative link leads to g.txt, whose own 0600 must survive a save through it.
    fs::create_symlink("g.txt", carpeta / "enlace.txt");
    ASSERT_EQ(graba(1, carpeta / "enlace.txt", kFormatos[0]), 0);
    EXPECT_EQ(permisos(ruta), perms::owner_read | perms::owner_write);
}

// Makes a file that looks like a temporary file of the library, last written an hour ago when
// viejo (long enough for any save to have ended) or just now.
void escribeTemporal(const fs::path& ruta, bool viejo) {
    // Content and age are all that mark the file; the name chooses whether the library counts it
    // as its own.
    escribeFichero(ruta, "mitad de una grabación");
    if (viejo)
        fs::last_write_time(ruta, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

// A save killed half-way leaves its temporary file behind; a later save in the folder clears it
// away, but never a file it does not know as its own nor one that another save is still writing.
TEST_F(SampleBufferFile, ALaterSaveClearsTemporaryFilesLeftByKilledSaves) {
    // Only abandonado matches the library's pattern, is old and is unlocked, so only it may be
    // removed by the first save.
    ASSERT_EQ(fntReservaBuffer(1, kCapacidad, 200), 0);
    llenaBuffer(1, 10);
    // The three matching names share a dot prefix, sixteen lowercase hexadecimal digits and
    // ".tmp".
    const std::string abandonado = ".tavex-0123456789abcdef.tmp";
    const std::string reciente = ".tavex-fedcba9876543210.tmp";
    const std::string enCurso = ".tavex-1111111111111111.tmp";
    // Each of these differs from that pattern in one way (too few digits, upper case, other
    // prefix, other shape, no leading dot, trailing "~", plain name), so none may be removed,
    // however old.
    const std::vector<std::string> ajenos = {
        ".tavex-0123.tmp",        ".tavex-0123456789ABCDEF.tmp", ".otro-0123456789abcdef.tmp",
        ".g.txt.123456789.tmp",   "tavex-0123456789abcdef.tmp",  ".tavex-0123456789abcdef.tmp~",
        "g.txt.tmp",
    };
    escribeTemporal(carpeta / abandonado, true);
    escribeTemporal(carpeta / reciente, false);
    escribeTemporal(carpeta / enCurso, true);
    for (const std::string& nombre : ajenos)
        escribeTemporal(carpeta / nombre, true);
    // A directory with a matching name and an old time must be left alone as well.
    fs::create_directory(carpeta / ".tavex-2222222222222222.tmp");
    fs::last_write_time(carpeta / ".tavex-2222222222222222.tmp",
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    // Another process writing enCurso holds its lock (a lock of another open file description
    // conflicts in the same process just as in another one).
    const int cerrojo = ::open((carpeta / enCurso).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(cerrojo, 0);
    ASSERT_EQ(::flock(cerrojo, LOCK_EX | LOCK_NB), 0);
    // The time is set after opening, so only the lock keeps this file alive.
    fs::last_write_time(carpeta / enCurso,
                        fs::file_time_type::clock::now() - std::chrono::hours(1));

    ASSERT_EQ(graba(1, carpeta / "g.txt", kFormatos[0]), 0);
    std::vector<std::string> esperado = ajenos;
    esperado.insert(esperado.end(),
                    {reciente, enCurso, ".tavex-2222222222222222.tmp", "g.txt"});
    std::sort(esperado.begin(), esperado.end());
    // abandonado is gone; the recent, the locked, the directory and every unknown name remain
    // beside g.txt.
    EXPECT_EQ(carpeta.contenido(), esperado);

    // Once its writer is gone, the next save in the folder clears it too.
    ::close(cerrojo);
    ASSERT_EQ(graba(1, carpeta / "h.txt", kFormatos[0]), 0);
    // The next save removes enCurso, now old and unlocked, and adds h.txt.
    esperado.erase(std::find(esperado.begin(), esperado.end(), enCurso));
    esperado.push_back("h.txt");
    std::sort(esperado.begin(), esperado.end());
    EXPECT_EQ(carpeta.contenido(), esperado);
}

} // namespace
