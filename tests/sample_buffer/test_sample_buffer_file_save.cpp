// Saving the recording file: replacing an earlier file, saves that fail or run out of space, the
// format named in its first line (as a spreadsheet may write it back), long names, the earlier
// file's permissions, and temporary files left behind by killed saves.
#include "sample_buffer_file_prueba.h"

namespace {

using namespace buffer_prueba;

TEST_F(SampleBufferFile, AHandleWithoutABufferNeitherSavesNorReads) {
    ASSERT_EQ(fntReservaBuffer(1, kCapacidad, 200), 0);
    llenaBuffer(1, 10);
    const fs::path ruta = carpeta / "g.txt";
    ASSERT_EQ(graba(1, ruta, kFormatos[0]), 0);
    for (int16_t h : {int16_t{3}, int16_t{-1}}) {
        SCOPED_TRACE(h);
        EXPECT_EQ(graba(h, carpeta / "otro.txt", kFormatos[0]), 1);
        Textos textos;
        EXPECT_EQ(lee(h, ruta, kFormatos[0], textos), 1);
        EXPECT_EQ(fntLeePunteroEscritura(h), 0);
    }
    EXPECT_EQ(carpeta.contenido(), std::vector<std::string>{"g.txt"});
}

TEST_F(SampleBufferFile, SavingReplacesAnEarlierFileWholeAndFollowsALink) {
    ASSERT_EQ(fntReservaBuffer(1, kCapacidad, 200), 0);
    llenaBuffer(1, 10);
    const fs::path ruta = carpeta / "g.txt";
    escribeFichero(ruta, std::string(100000, 'x'));
    ASSERT_EQ(graba(1, ruta, kFormatos[1]), 0);
    fs::create_symlink("g.txt", carpeta / "enlace.txt");
    llenaBuffer(1, 5);
    ASSERT_EQ(graba(1, carpeta / "enlace.txt", kFormatos[1]), 0);
    EXPECT_TRUE(fs::is_symlink(carpeta / "enlace.txt"));
    EXPECT_EQ(carpeta.contenido(), (std::vector<std::string>{"enlace.txt", "g.txt"}));

    ASSERT_EQ(fntReservaBuffer(2, kCapacidad, 200), 0);
    Textos textos;
    ASSERT_EQ(lee(2, ruta, kFormatos[1], textos), 0);
    EXPECT_EQ(fntLeePunteroEscritura(2), 15);
}

// A save that fails leaves whatever was at the path as it was, and no file of its own behind.
TEST_F(SampleBufferFile, AFailedSaveKeepsTheEarlierFile) {
    ASSERT_EQ(fntReservaBuffer(1, kCapacidad, 200), 0);
    llenaBuffer(1, kCapacidad);
    escribeFichero(carpeta / "fichero", "no soy una carpeta");
    fs::create_directory(carpeta / "carpeta.txt");
    escribeFichero(carpeta / "carpeta.txt" / "dentro", "dentro");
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
        EXPECT_EQ(carpeta.contenido(), (std::vector<std::string>{"carpeta.txt", "fichero"}));
        EXPECT_EQ(leeFichero(carpeta / "fichero"), "no soy una carpeta");
        EXPECT_EQ(leeFichero(carpeta / "carpeta.txt" / "dentro"), "dentro");
    }
}

// A full disk, made by a limit on the size of the files this process may write.
TEST_F(SampleBufferFile, ASaveThatRunsOutOfSpaceKeepsTheEarlierFile) {
    ASSERT_EQ(fntReservaBuffer(1, kCapacidad, 200), 0);
    llenaBuffer(1, 100);
    const fs::path ruta = carpeta / "g.txt";
    ASSERT_EQ(graba(1, ruta, kFormatos[0], "primera", "la buena"), 0);
    const std::string antes = leeFichero(ruta);
    llenaBuffer(1, kCapacidad);

    rlimit limite{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limite), 0);
    const rlimit original = limite;
    limite.rlim_cur = 64 * 1024;
    const auto senal = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limite), 0);
    const int32_t resultado = graba(1, ruta, kFormatos[0], "segunda", "la que no cabe");
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &original), 0);
    std::signal(SIGXFSZ, senal);

    EXPECT_EQ(resultado, 1);
    EXPECT_EQ(leeFichero(ruta), antes);
    EXPECT_EQ(carpeta.contenido(), std::vector<std::string>{"g.txt"});
    ASSERT_EQ(fntReservaBuffer(2, kCapacidad, 200), 0);
    Textos textos;
    ASSERT_EQ(lee(2, ruta, kFormatos[0], textos), 0);
    EXPECT_EQ(fntLeePunteroEscritura(2), 100);
    EXPECT_STREQ(textos.texto.data(), "la buena~");
}

// The first line names the file's own format, so that a reader can offer it before reading.
TEST_F(SampleBufferFile, TheFormatOfAFileIsLookedUpFromItsFirstLine) {
    ASSERT_EQ(fntReservaBuffer(1, kCapacidad, 200), 0);
    llenaBuffer(1, 20);
    for (const Formato& fmt : kFormatos) {
        SCOPED_TRACE(testing::Message() << fmt.punto << fmt.separacion);
        const fs::path ruta = carpeta / "formato.txt";
        ASSERT_EQ(graba(1, ruta, fmt), 0);
        std::string punto = "?", separacion = "?";
        EXPECT_EQ(fntLeeFormatoFichero(ruta.string(), punto, separacion), 0);
        EXPECT_EQ(punto, fmt.punto);
        EXPECT_EQ(separacion, fmt.separacion);
    }

    // Files saved before the format could be looked up carry the same first line.
    const std::string anterior =
        "\xEF\xBB\xBFGrabación Orvanto,Punto decimal,\".\",Separación,\",\"\n"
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

    const std::string cabecera = "Grabación Orvanto;Punto decimal;,;Separación;\";\"\n";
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
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        fs::path ruta = c.ruta;
        if (c.contenido) {
            ruta = carpeta / "otro.txt";
            escribeFichero(ruta, *c.contenido);
        }
        std::string p = "sin tocar", sep = "sin tocar";
        EXPECT_EQ(fntLeeFormatoFichero(ruta.string(), p, sep), 1);
        EXPECT_EQ(p, "sin tocar");
        EXPECT_EQ(sep, "sin tocar");
    }
}

// The lookup splits the first line as the reader does: a spreadsheet that writes a recording back
// may quote the title or every field, drop the UTF-8 mark and end lines the Windows way. A line the
// lookup names a format from reads in that format and in no other; one it names nothing from reads
// in none.
TEST_F(SampleBufferFile, AFirstLineWrittenBackByASpreadsheetIsLookedUpAsTheReaderReadsIt) {
    ASSERT_EQ(fntReservaBuffer(1, kCapacidad, 200), 0);
    llenaBuffer(1, 20);
    const std::string bom = "\xEF\xBB\xBF";
    struct Caso {
        const char* nombre;
        std::string primeraLinea; // in place of the saved one, UTF-8 mark included
        Formato guardado;         // the format the rest of the file is saved in
        bool nombrado;            // whether the line names that format
        bool crlf = false;        // every line ended with "\r\n"
    };
    const Caso casos[] = {
        {"title quoted, \".\" and \",\"",
         "\"Grabación Orvanto\",Punto decimal,.,Separación,\",\"\n", {".", ","}, true},
        {"title quoted, \",\" and \";\", with the UTF-8 mark",
         bom + "\"Grabación Orvanto\";Punto decimal;,;Separación;\";\"\n", {",", ";"}, true},
        {"every field quoted, \",\" and \",\"",
         "\"Grabación Orvanto\",\"Punto decimal\",\",\",\"Separación\",\",\"\n", {",", ","}, true},
        {"every field quoted, \".\" and \";\", lines ended the Windows way",
         bom + "\"Grabación Orvanto\";\"Punto decimal\";\".\";\"Separación\";\";\"\r\n", {".", ";"},
         true, true},
        {"separator left unquoted where it is no separator",
         "Grabación Orvanto,Punto decimal,.,Separación,;\n", {".", ";"}, false},
        {"title quoted, naming the other separator",
         "\"Grabación Orvanto\";Punto decimal;,;Separación;\",\"\n", {",", ";"}, false},
        {"title quoted with a doubled quote inside",
         "\"Grabación \"\"Orvanto\"\"\",Punto decimal,.,Separación,\",\"\n", {".", ","}, false},
        {"text after the title's closing quote",
         "\"Grabación\" Orvanto,Punto decimal,.,Separación,\",\"\n", {".", ","}, false},
        {"title's quote never closed",
         "\"Grabación Orvanto,Punto decimal,.,Separación,\",\"\n", {".", ","}, false},
        {"a blank before the quoted title",
         " \"Grabación Orvanto\",Punto decimal,.,Separación,\",\"\n", {".", ","}, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const fs::path ruta = carpeta / "hoja.txt";
        ASSERT_EQ(graba(1, ruta, c.guardado), 0);
        std::string resto = leeFichero(ruta);
        resto.erase(0, resto.find('\n') + 1);
        if (c.crlf)
            resto = std::regex_replace(resto, std::regex("\n"), "\r\n");
        escribeFichero(ruta, c.primeraLinea + resto);

        std::string punto = "sin tocar", separacion = "sin tocar";
        EXPECT_EQ(fntLeeFormatoFichero(ruta.string(), punto, separacion), c.nombrado ? 0 : 1);
        EXPECT_EQ(punto, c.nombrado ? c.guardado.punto : "sin tocar");
        EXPECT_EQ(separacion, c.nombrado ? c.guardado.separacion : "sin tocar");
        for (const Formato& fmt : kFormatos) {
            SCOPED_TRACE(testing::Message() << "read with " << fmt.punto << fmt.separacion);
            const bool debeLeer = c.nombrado && fmt.punto == c.guardado.punto &&
                                  fmt.separacion == c.guardado.separacion;
            ASSERT_EQ(fntReservaBuffer(2, kCapacidad, 200), 0);
            Textos textos;
            EXPECT_EQ(lee(2, ruta, fmt, textos), debeLeer ? 0 : 1);
            EXPECT_EQ(fntLeePunteroEscritura(2), debeLeer ? 20 : 0);
        }
    }
}

// Temporary names do not grow with the target's: a name of the longest length the file system
// allows still saves.
TEST_F(SampleBufferFile, ANameAsLongAsTheFileSystemAllowsSaves) {
    ASSERT_EQ(fntReservaBuffer(1, kCapacidad, 200), 0);
    llenaBuffer(1, 50);
    const long maximo = ::pathconf(carpeta.ruta().c_str(), _PC_NAME_MAX);
    ASSERT_GE(maximo, 14);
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
    MascaraFija mascara(022);
    ASSERT_EQ(fntReservaBuffer(1, kCapacidad, 200), 0);
    llenaBuffer(1, 10);
    const fs::path ruta = carpeta / "g.txt";
    ASSERT_EQ(graba(1, ruta, kFormatos[0]), 0);
    // A new file gets the ordinary permissions of the process.
    EXPECT_EQ(permisos(ruta),
              perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
    const perms casos[] = {
        perms::owner_read | perms::owner_write,
        perms::owner_read | perms::owner_write | perms::group_read | perms::group_write,
        perms::owner_all | perms::group_read | perms::others_read,
    };
    for (const perms p : casos) {
        SCOPED_TRACE(static_cast<int>(p));
        fs::permissions(ruta, p);
        ASSERT_EQ(graba(1, ruta, kFormatos[0]), 0);
        EXPECT_EQ(permisos(ruta), p);
    }
    // Through a link, the file it leads to keeps its own.
    fs::permissions(ruta, perms::owner_read | perms::owner_write);
    fs::create_symlink("g.txt", carpeta / "enlace.txt");
    ASSERT_EQ(graba(1, carpeta / "enlace.txt", kFormatos[0]), 0);
    EXPECT_EQ(permisos(ruta), perms::owner_read | perms::owner_write);
}

// Makes a file that looks like a temporary file of the library, last written an hour ago when
// viejo (long enough for any save to have ended) or just now.
void escribeTemporal(const fs::path& ruta, bool viejo) {
    escribeFichero(ruta, "mitad de una grabación");
    if (viejo)
        fs::last_write_time(ruta, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

// A save killed half-way leaves its temporary file behind; a later save in the folder clears it
// away, but never a file it does not know as its own nor one that another save is still writing.
TEST_F(SampleBufferFile, ALaterSaveClearsTemporaryFilesLeftByKilledSaves) {
    ASSERT_EQ(fntReservaBuffer(1, kCapacidad, 200), 0);
    llenaBuffer(1, 10);
    const std::string abandonado = ".tavex-0123456789abcdef.tmp";
    const std::string reciente = ".tavex-fedcba9876543210.tmp";
    const std::string enCurso = ".tavex-1111111111111111.tmp";
    const std::vector<std::string> ajenos = {
        ".tavex-0123.tmp",
        ".tavex-0123456789ABCDEF.tmp",
        ".otro-0123456789abcdef.tmp",
        ".g.txt.123456789.tmp",
        "tavex-0123456789abcdef.tmp",
        ".tavex-0123456789abcdef.tmp~",
        "g.txt.tmp",
    };
    escribeTemporal(carpeta / abandonado, true);
    escribeTemporal(carpeta / reciente, false);
    escribeTemporal(carpeta / enCurso, true);
    for (const std::string& nombre : ajenos)
        escribeTemporal(carpeta / nombre, true);
    fs::create_directory(carpeta / ".tavex-2222222222222222.tmp");
    fs::last_write_time(carpeta / ".tavex-2222222222222222.tmp",
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    // Another process writing enCurso holds its lock (a lock of another open file description
    // conflicts in the same process just as in another one).
    const int cerrojo = ::open((carpeta / enCurso).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(cerrojo, 0);
    ASSERT_EQ(::flock(cerrojo, LOCK_EX | LOCK_NB), 0);
    fs::last_write_time(carpeta / enCurso,
                        fs::file_time_type::clock::now() - std::chrono::hours(1));

    ASSERT_EQ(graba(1, carpeta / "g.txt", kFormatos[0]), 0);
    std::vector<std::string> esperado = ajenos;
    esperado.insert(esperado.end(), {reciente, enCurso, ".tavex-2222222222222222.tmp", "g.txt"});
    std::sort(esperado.begin(), esperado.end());
    EXPECT_EQ(carpeta.contenido(), esperado);

    // Once its writer is gone, the next save in the folder clears it too.
    ::close(cerrojo);
    ASSERT_EQ(graba(1, carpeta / "h.txt", kFormatos[0]), 0);
    esperado.erase(std::find(esperado.begin(), esperado.end(), enCurso));
    esperado.push_back("h.txt");
    std::sort(esperado.begin(), esperado.end());
    EXPECT_EQ(carpeta.contenido(), esperado);
}

} // namespace
