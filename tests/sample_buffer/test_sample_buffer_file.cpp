// The recording file read back: every format bit for bit, the rows as a spreadsheet splits them,
// the texts carried inside it, and files that cannot be read.
#include "sample_buffer_file_prueba.h"

namespace {

using namespace buffer_prueba;

// All 60000 samples go out in each format and come back into a second handle, with a name and text
// holding accents, spaces, "@" and a comma.
TEST_P(SampleBufferFormat, AFullBufferReadsBackBitForBit) {
    const Formato fmt = GetParam();
    ASSERT_EQ(fntReservaBuffer(1, kCapacidad, 200), 0);
    llenaBuffer(1, kCapacidad);
    // The path has a non-ASCII letter and a space.
    const fs::path ruta = carpeta / "grabación 1.txt";
    ASSERT_EQ(graba(1, ruta, fmt, "17_03_2025@10_15_00", "Gastrocnemio de rana, 20 °C"), 0);

    ASSERT_EQ(fntReservaBuffer(2, kCapacidad, 200), 0);
    Textos textos;
    ASSERT_EQ(lee(2, ruta, fmt, textos), 0);
    // The read puts each text in its buffer followed by the "~" mark and then a NUL, which is why
    // STREQ can compare them.
    EXPECT_STREQ(textos.nombre.data(), "17_03_2025@10_15_00~");
    EXPECT_STREQ(textos.texto.data(), "Gastrocnemio de rana, 20 °C~");
    // Every row is read, up to the full capacity.
    ASSERT_EQ(fntLeePunteroEscritura(2), kCapacidad);
    int diferentes = 0;
    for (int32_t i = 0; i < kCapacidad; ++i) {
        const Muestra esperada = muestraDePrueba(i);
        MuestraBuffer m;
        fntLeeBufferMuestra(m, 2, i);
        ASSERT_EQ(m.iFinBuffer, 0);
        // Bit equality means each written decimal must parse back to exactly the double that was
        // saved; the expected time uses the same ms / 1000.0 the buffer uses.
        diferentes += bits(m.dblFuerza) != bits(esperada.fuerza) ||
                      bits(m.dblFrecuencia) != bits(esperada.frecuencia) ||
                      bits(m.dblAmplitud) != bits(esperada.amplitud) ||
                      bits(m.dblTiempo) != bits(esperada.ms / 1000.0);
    }
    EXPECT_EQ(diferentes, 0);
    MuestraBuffer fin;
    // Position kCapacidad lies past the last sample, so it reports the end.
    fntLeeBufferMuestra(fin, 2, kCapacidad);
    EXPECT_EQ(fin.iFinBuffer, 1);
    // The save leaves only the recording in the folder, with no other file beside it.
    EXPECT_EQ(carpeta.contenido(), std::vector<std::string>{"grabación 1.txt"});
}

// A spreadsheet splits each data row into four numbers with the chosen separator and decimal
// point; with "," for both, the numbers that hold a decimal point are quoted.
TEST_P(SampleBufferFormat, DataRowsSplitIntoFourNumbersAsASpreadsheetExpects) {
    const Formato fmt = GetParam();
    ASSERT_EQ(fntReservaBuffer(1, kCapacidad, 200), 0);
    // 500 samples, so the file holds 500 data rows.
    llenaBuffer(1, 500);
    const fs::path ruta = carpeta / "hoja.txt";
    ASSERT_EQ(graba(1, ruta, fmt), 0);
    const std::string contenido = leeFichero(ruta);
    ASSERT_TRUE(contenido.starts_with("\xEF\xBB\xBF")); // marks the text as UTF-8

    // "." must be escaped in the regex; a comma matches itself.
    const std::string d = fmt.punto == "." ? "\\." : ",";
    // Optional sign, digits, an optional decimal part and an optional exponent.
    const std::string numero = "-?[0-9]+(" + d + "[0-9]+)?(e[-+]?[0-9]+)?";
    const std::string entero = "-?[0-9]+(e[-+]?[0-9]+)?";
    // When the decimal point and separator are both ",", a field is either a whole number or a
    // quoted number with a comma inside. A bare decimal comma would split one number into two
    // fields.
    const std::string campo = fmt.punto == fmt.separacion
                                  ? "(" + entero + "|\"-?[0-9]+," + "[0-9]+(e[-+]?[0-9]+)?\")"
                                  : "(" + numero + ")";
    // regex_match must match the whole row: four fields with three separators and nothing else.
    const std::regex fila(campo + fmt.separacion + campo + fmt.separacion + campo + fmt.separacion +
                          campo);

    std::istringstream lineas(contenido);
    std::string linea;
    std::vector<std::string> filas;
    // The first five lines are the header; everything after them is a data row.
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
        // Group 1 is the outer group of the first field, the time, for both forms of campo.
        std::string tiempo = partes[1].str();
        // Strips the quotes of a quoted time.
        if (tiempo.front() == '"')
            tiempo = tiempo.substr(1, tiempo.size() - 2);
        // Turns a decimal comma into ".", which strtod reads in the default C locale.
        std::replace(tiempo.begin(), tiempo.end(), ',', '.');
        // Exact equality: the written time parses back to the same double as the sample's ms /
        // 1000.0.
        EXPECT_EQ(std::strtod(tiempo.c_str(), nullptr),
                  muestraDePrueba(static_cast<int32_t>(i)).ms / 1000.0);
    }
}

// Runs both parameterised tests once for each of the four formats, named by nombreFormato.
INSTANTIATE_TEST_SUITE_P(Formatos, SampleBufferFormat, testing::ValuesIn(kFormatos), nombreFormato);

TEST_F(SampleBufferFile, TextsComeBackFollowedByTheMarkNeverPastTheBufferEnd) {
    struct Caso {
        const char* nombre;
        std::string guardado;
        std::string enBuffer; // what the buffer holds before the mark (empty: the text saved)
        std::string devuelto; // the text the caller takes back (empty: the text saved)
    };
    // 600 two-byte "ñ" and 300 four-byte frogs, 1200 bytes each, so both are too long and must be
    // cut.
    std::string enie, emoji;
    for (int i = 0; i < 600; ++i)
        enie += "ñ";
    for (int i = 0; i < 300; ++i)
        emoji += "\xF0\x9F\x90\xB8"; // a frog, four bytes
    // The "~" would take the three bytes "%7E" once escaped. The expected result is the 997 "a"
    // alone, so the escape is dropped whole and never split.
    const std::string casiLleno = std::string(997, 'a') + "~";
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
        // Control characters other than tab and line breaks would not read back: U+FFFD instead.
        {"control characters are mended",
         "a\0b\x1B"
         "c\x7F\xC2\x85"
         "d\te\xC2\xA0"s,
         "a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD"
         "c\xEF\xBF\xBD\xEF\xBF\xBD"
         "d\te\xC2\xA0",
         "a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD"
         "c\xEF\xBF\xBD\xEF\xBF\xBD"
         "d\te\xC2\xA0"},
    };
    // Handle 1 holds 3 samples, so every read into handle 2 must leave its write pointer at 3.
    ASSERT_EQ(fntReservaBuffer(1, 10, 200), 0);
    llenaBuffer(1, 3);
    ASSERT_EQ(fntReservaBuffer(2, 10, 200), 0);
    for (const Formato& fmt : kFormatos) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(testing::Message() << c.nombre << " " << fmt.punto << fmt.separacion);
            // An empty expected string means "the saved text itself"; for the "empty" case both
            // are empty anyway.
            const std::string enBuffer = c.enBuffer.empty() ? c.guardado : c.enBuffer;
            const std::string devuelto = c.devuelto.empty() ? c.guardado : c.devuelto;
            const fs::path ruta = carpeta / "textos.txt";
            // The same string is saved as both name and text, so one expectation covers both
            // buffers.
            ASSERT_EQ(graba(1, ruta, fmt, c.guardado, c.guardado), 0);
            Textos textos;
            ASSERT_EQ(lee(2, ruta, fmt, textos), 0);
            EXPECT_TRUE(textos.guardasIntactas());
            for (const auto* buffer : {&textos.nombre, &textos.texto}) {
                ASSERT_LE(enBuffer.size() + 1, kTamanoTextoBuffer);
                // The text and the mark must come first. A NUL follows only when it fits: in the
                // "no room for the NUL" case the text and mark fill the buffer exactly.
                EXPECT_EQ(std::string(buffer->data(), enBuffer.size() + 1), enBuffer + "~");
                if (enBuffer.size() + 1 < kTamanoTextoBuffer) {
                    EXPECT_EQ((*buffer)[enBuffer.size() + 1], '\0');
                }
                // Covers the whole buffer but not the guards, as a caller would hold it.
                const std::span<const char> lleno(buffer->data(), kTamanoTextoBuffer);
                EXPECT_EQ(fntTextoDevuelto(lleno), devuelto);
            }
            EXPECT_EQ(fntLeePunteroEscritura(2), 3);
        }
    }
}

// A text holding a control character other than tab and line breaks fails the read like any other
// fault of the file: a NUL, above all, would cut the text short where the program reads it back.
TEST_F(SampleBufferFile, ControlCharactersInTheTextsFailTheRead) {
    const Formato fmt = kFormatos[0];
    ASSERT_EQ(fntReservaBuffer(1, kCapacidad, 200), 0);
    llenaBuffer(1, 10);
    const fs::path buena = carpeta / "buena.txt";
    ASSERT_EQ(graba(1, buena, fmt, "ensayo", "rana 1"), 0);
    const std::string base = leeFichero(buena);
    // Puts the character inside the text that follows the header key.
    const auto conCaracter = [&base](const std::string& clave, const std::string& caracter) {
        std::string s = base;
        const std::size_t p = s.find("\n" + clave + ";") + 1 + clave.size() + 1;
        return s.insert(p + 2, caracter);
    };
    struct Caso {
        const char* nombre;
        std::string caracter;
        bool lee;
    };
    const Caso casos[] = {
        {"NUL", "\0"s, false},
        {"U+0001", "\x01", false},
        {"bell", "\x07", false},
        {"backspace", "\x08", false},
        {"vertical tab", "\x0B", false},
        {"form feed", "\x0C", false},
        {"escape", "\x1B", false},
        {"U+001F", "\x1F", false},
        {"DEL", "\x7F", false},
        {"U+0080", "\xC2\x80", false},
        {"next line U+0085", "\xC2\x85", false},
        {"U+009F", "\xC2\x9F", false},
        // What a text may hold.
        {"tab", "\t", true},
        {"no-break space U+00A0", "\xC2\xA0", true},
        {"space", " ", true},
        {"tilde", "~", true},
    };
    for (const char* clave : {"Fichero", "Experimento"}) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(testing::Message() << clave << ": " << c.nombre);
            const fs::path ruta = carpeta / "control.txt";
            escribeFichero(ruta, conCaracter(clave, c.caracter));
            ASSERT_EQ(fntReservaBuffer(2, kCapacidad, 200), 0);
            // Five samples in the buffer beforehand show that a failed read clears them.
            llenaBuffer(2, 5); // earlier contents that must not survive a failed read
            Textos textos;
            // A refused character fails the read with 1, empties the buffer and blanks both texts
            // at their first byte, without writing past the spans.
            if (!c.lee) {
                EXPECT_EQ(lee(2, ruta, fmt, textos), 1);
                EXPECT_EQ(fntLeePunteroEscritura(2), 0);
                EXPECT_EQ(textos.nombre[0], '\0');
                EXPECT_EQ(textos.texto[0], '\0');
                EXPECT_TRUE(textos.guardasIntactas());
                continue;
            }
            // An accepted character lets all 10 samples through, and only the edited text holds
            // the character.
            ASSERT_EQ(lee(2, ruta, fmt, textos), 0);
            EXPECT_EQ(fntLeePunteroEscritura(2), 10);
            const bool enNombre = std::string(clave) == "Fichero";
            const std::string conCaracterNombre = "en" + c.caracter + "sayo";
            const std::string conCaracterTexto = "ra" + c.caracter + "na 1";
            // In the "tilde" case the "~" is stored escaped, and fntTextoDevuelto gives it back as
            // "~".
            EXPECT_EQ(fntTextoDevuelto(textos.spanNombre()),
                      enNombre ? conCaracterNombre : "ensayo");
            EXPECT_EQ(fntTextoDevuelto(textos.spanTexto()), enNombre ? "rana 1" : conCaracterTexto);
        }
    }
}

TEST(TextoDevuelto, TextoAntesDeLaMarcaConLosEscapesDeshechos) {
    struct Caso {
        std::string bytes;
        std::optional<std::string> esperado;
    };
    // Only the first mark counts ("a~b~" gives "a"). Each escape is undone once, so "%257E" gives
    // "%7E". A mark after the first NUL is ignored, and a span with neither a NUL nor a mark, even
    // an empty one, gives nullopt.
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

TEST_F(SampleBufferFile, SmallTextBuffersStillGetTheMark) {
    ASSERT_EQ(fntReservaBuffer(1, 10, 200), 0);
    const fs::path ruta = carpeta / "corto.txt";
    ASSERT_EQ(graba(1, ruta, kFormatos[0], "ñu", "abcdef"), 0);
    ASSERT_EQ(fntReservaBuffer(2, 10, 200), 0);
    // Eight bytes of 'G' each; only the first 2 and the first 1 are handed over.
    std::array<char, 8> nombre, texto;
    nombre.fill('G');
    texto.fill('G');
    // One byte holds only the mark; two hold no whole "ñ" besides it.
    ASSERT_EQ(fntLeeBufferFichero(2, ruta.string(), ",", ";", std::span(nombre).first(2),
                                  std::span(texto).first(1)),
              0);
    // A "ñ" is two bytes, which with the mark would need three; so only "~" and the NUL are
    // written, and the third byte is still 'G'.
    EXPECT_EQ(std::string(nombre.data(), 3), "~\0G"s);
    // A one-byte buffer holds just the mark, with no NUL; the next byte is untouched.
    EXPECT_EQ(std::string(texto.data(), 2), "~G");
    // No room even for the mark: the read fails.
    EXPECT_EQ(fntLeeBufferFichero(2, ruta.string(), ",", ";", std::span(nombre),
                                  std::span(texto).first(0)),
              1);
    EXPECT_EQ(nombre[0], '\0');
}

// Handle 2 held 4 samples; reading an empty recording leaves it with 0, so a read replaces earlier
// contents and does not append to them.
TEST_F(SampleBufferFile, AnEmptyRecordingSavesAndReadsBack) {
    ASSERT_EQ(fntReservaBuffer(1, kCapacidad, 200), 0);
    const fs::path ruta = carpeta / "vacía.txt";
    ASSERT_EQ(graba(1, ruta, kFormatos[2]), 0);
    ASSERT_EQ(fntReservaBuffer(2, kCapacidad, 200), 0);
    llenaBuffer(2, 4);
    Textos textos;
    ASSERT_EQ(lee(2, ruta, kFormatos[2], textos), 0);
    EXPECT_EQ(fntLeePunteroEscritura(2), 0);
    EXPECT_STREQ(textos.texto.data(), "rana 1~");
}

TEST_F(SampleBufferFile, ReadsLinesEndedTheWindowsWayAndFilesWithoutTheUtf8Mark) {
    ASSERT_EQ(fntReservaBuffer(1, kCapacidad, 200), 0);
    llenaBuffer(1, 20);
    const fs::path ruta = carpeta / "crlf.txt";
    ASSERT_EQ(graba(1, ruta, kFormatos[3], "n", "uno\ndos"), 0);
    // substr(3) removes the three-byte UTF-8 mark.
    std::string contenido = leeFichero(ruta).substr(3);
    std::string crlf;
    // Puts "\r" before every "\n", including the one inside the quoted text "uno\ndos".
    for (char c : contenido) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    escribeFichero(ruta, crlf);
    ASSERT_EQ(fntReservaBuffer(2, kCapacidad, 200), 0);
    Textos textos;
    ASSERT_EQ(lee(2, ruta, kFormatos[3], textos), 0);
    EXPECT_EQ(fntLeePunteroEscritura(2), 20);
    EXPECT_STREQ(textos.texto.data(), "uno\r\ndos~"); // a line break inside a text is kept as is
}

// Everything that cannot be read fails with 1 and leaves the buffer empty and the texts blank.
TEST_F(SampleBufferFile, FilesThatCannotBeReadLeaveTheBufferEmpty) {
    const Formato fmt = kFormatos[0]; // "," and ";"
    ASSERT_EQ(fntReservaBuffer(1, kCapacidad, 200), 0);
    llenaBuffer(1, 10);
    const fs::path buena = carpeta / "buena.txt";
    ASSERT_EQ(graba(1, buena, fmt), 0);
    const std::string base = leeFichero(buena);

    // Throws when the piece is not in the file, so a change in the header's wording stops the test
    // instead of leaving that case's file good.
    const auto cambia = [&base](const std::string& de, const std::string& a) {
        std::string s = base;
        const auto p = s.find(de);
        if (p == std::string::npos)
            throw std::logic_error("not in the file: " + de);
        return s.replace(p, de.size(), a);
    };
    // Replaces data row n (from 0) with the given text.
    const auto fila = [&base](int n, const std::string& texto) {
        std::size_t p = 0;
        for (int i = 0; i < 5 + n; ++i)
            p = base.find('\n', p) + 1;
        return base.substr(0, p) + texto + base.substr(base.find('\n', p));
    };
    // Seeded, so the 4096 bytes of garbage are the same on every run.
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
    // A good file differs from these by one change each. Cutting three bytes, or only the final
    // line break, fails, so the last row must end with a line break. Dropping the last row leaves
    // "Muestras;10" larger than the rows. Capacity 9 is one short of the 10 rows.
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
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const fs::path ruta = carpeta / "mala.txt";
        escribeFichero(ruta, c.contenido);
        // Each case reserves with its own capacity and stores 5 samples, so the failed read is
        // seen to clear them.
        ASSERT_EQ(fntReservaBuffer(2, c.capacidad, 200), 0);
        llenaBuffer(2, 5); // earlier contents that must not survive the failed read
        Textos textos;
        // The same outcome for every fault: 1, write pointer 0, position 0 at the end, both texts
        // blanked, guards intact.
        EXPECT_EQ(lee(2, ruta, c.lectura, textos), 1);
        EXPECT_EQ(fntLeePunteroEscritura(2), 0);
        MuestraBuffer m;
        fntLeeBufferMuestra(m, 2, 0);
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
    // A folder named like a recording: a path that exists but is not a file.
    fs::create_directory(carpeta / "carpeta.txt");
    // The last four cases are a good file read with a decimal point or separator the library does
    // not accept.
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

// A field as the file writes it, for the other files the program writes for a spreadsheet: quoted
// only when it must be, and then exactly as the recording file quotes a mark's text.
TEST_F(SampleBufferFile, AFieldIsWrittenAsTheRecordingFileWritesIt) {
    struct Caso {
        std::string campo;
        char separacion;
        std::string escrito;
    };
    // A field is quoted only when it holds the separator, a quote, "\n" or "\r", and a quote
    // inside is doubled. ";" and tab are quoted only when they are the separator, and an empty
    // field stays empty.
    const Caso casos[] = {
        {"", ';', ""},
        {"umbral 12,5 V", ';', "umbral 12,5 V"},
        {"umbral 12,5 V", ',', "\"umbral 12,5 V\""},
        {"a;b", ';', "\"a;b\""},
        {"a;b", ',', "a;b"},
        {"comillas \"x\"", ';', "\"comillas \"\"x\"\"\""},
        {"línea 1\nlínea 2", ',', "\"línea 1\nlínea 2\""},
        {"retorno\r", ';', "\"retorno\r\""},
        {"a\tb", ';', "a\tb"},
        {"a\tb", '\t', "\"a\tb\""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo + " with separator " + std::string(1, c.separacion));
        EXPECT_EQ(fntCampoFichero(c.campo, c.separacion), c.escrito);
    }

    // The mark column of a saved recording holds the same bytes.
    for (const Formato& fmt : kFormatos) {
        SCOPED_TRACE(fmt.punto + fmt.separacion);
        ASSERT_EQ(fntReservaBuffer(1, kCapacidad, 200), 0);
        llenaBuffer(1, 3);
        // The mark holds ";", a decimal comma, quotes and a line break, so it is quoted in every
        // format.
        const std::string marca = "paso 2; 12,5 V \"tétanos\"\nfin";
        ASSERT_EQ(fntAnadeMarcaBuffer(1, 1, marca), 0);
        const fs::path ruta = carpeta / "marca.txt";
        ASSERT_EQ(graba(1, ruta, fmt), 0);
        const std::string fichero = leeFichero(ruta);
        // The mark's field follows a separator and ends the row, so it is the row's last field.
        EXPECT_NE(fichero.find(fmt.separacion + fntCampoFichero(marca, fmt.separacion[0]) + "\n"),
                  std::string::npos);
    }
}

} // namespace
