// The calibration and the marks in the recording file: round trips in every format, the rows as a
// spreadsheet splits them, today's files kept byte for byte, header keys the reader does not know,
// files whose calibration, column titles or rows are out of place, and the forces a file holds.
#include "sample_buffer_file_prueba.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace {

using namespace buffer_prueba;

// The file as a spreadsheet splits it, independently of the library's reader: records of fields,
// the quotes taken off (a doubled quote inside quotes is one quote), line breaks inside quotes
// kept.
std::vector<std::vector<std::string>> divideComoHoja(std::string_view texto, char separacion) {
    if (texto.starts_with("\xEF\xBB\xBF"))
        texto.remove_prefix(3);
    std::vector<std::vector<std::string>> filas(1, std::vector<std::string>(1));
    bool entreComillas = false;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        const char c = texto[i];
        if (entreComillas) {
            if (c != '"') {
                filas.back().back() += c;
            } else if (i + 1 < texto.size() && texto[i + 1] == '"') {
                filas.back().back() += '"';
                ++i;
            } else {
                entreComillas = false;
            }
        } else if (c == '"') {
            entreComillas = true;
        } else if (c == separacion) {
            filas.back().emplace_back();
        } else if (c == '\n') {
            filas.emplace_back(1);
        } else if (c != '\r') {
            filas.back().back() += c;
        }
    }
    filas.pop_back(); // what follows the last line break
    return filas;
}

// A number of the file, with the file's decimal point.
double numero(std::string texto, const Formato& fmt) {
    std::replace(texto.begin(), texto.end(), fmt.punto[0], '.');
    double valor = 0;
    const auto res = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    EXPECT_TRUE(res.ec == std::errc{} && res.ptr == texto.data() + texto.size()) << texto;
    return valor;
}

std::vector<MuestraBuffer> muestras(int16_t h) {
    std::vector<MuestraBuffer> todas;
    for (int32_t i = 0;; ++i) {
        MuestraBuffer m;
        fntLeeBufferMuestra(m, h, i);
        if (m.iFinBuffer != 0)
            return todas;
        todas.push_back(m);
    }
}

bool mismosBits(const std::vector<MuestraBuffer>& a, const std::vector<MuestraBuffer>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (bits(a[i].dblTiempo) != bits(b[i].dblTiempo) ||
            bits(a[i].dblFuerza) != bits(b[i].dblFuerza) ||
            bits(a[i].dblFrecuencia) != bits(b[i].dblFrecuencia) ||
            bits(a[i].dblAmplitud) != bits(b[i].dblAmplitud))
            return false;
    }
    return true;
}

void esperaCalibracion(const std::optional<CalibracionBuffer>& leida,
                       const std::optional<CalibracionBuffer>& esperada) {
    ASSERT_EQ(leida.has_value(), esperada.has_value());
    if (!esperada)
        return;
    EXPECT_EQ(bits(leida->dblPendiente), bits(esperada->dblPendiente));
    EXPECT_EQ(bits(leida->dblOrdenada), bits(esperada->dblOrdenada));
    EXPECT_EQ(leida->strUnidad, esperada->strUnidad);
}

// Gives the buffer a calibration and a mark, so that a read is seen to replace or clear them.
void ponEstadoAnterior(int16_t h) {
    llenaBuffer(h, 5);
    ASSERT_EQ(fntFijaCalibracionBuffer(h, CalibracionBuffer{7, 7, "N"}), 0);
    ASSERT_EQ(fntAnadeMarcaBuffer(h, 2, "anterior"), 0);
}

// A text of 500 characters of one, two and four bytes, with separators and quotes among them.
std::string texto500() {
    std::string t;
    for (int i = 0; i < 500; ++i) {
        if (i % 50 == 7)
            t += "\xF0\x9F\x90\xB8"; // a frog
        else if (i % 9 == 0)
            t += "ñ";
        else if (i % 31 == 0)
            t += ";,\""[i % 3];
        else
            t += static_cast<char>('a' + i % 26);
    }
    return t;
}

std::size_t caracteres(const std::string& t) {
    return static_cast<std::size_t>(
        std::count_if(t.begin(), t.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

const std::string kPuntoMedio = " \xC2\xB7 ";

struct MarcaNueva {
    int32_t posicion;
    std::string texto;
};

constexpr int32_t kMuestrasIda = 2000;

// Marks given to a recording of kMuestrasIda samples: texts a file must quote or a reader could
// trip on, two texts on one sample, and one on the next sample, which is not saved.
std::vector<MarcaNueva> marcasDePrueba() {
    return {
        {0, "Reposo"},
        {1, "separaciones ; y , juntas"},
        {5, "comillas \"dobles\" y \"\" vacías"},
        {6, "\"todo entre comillas\""},
        {100, "línea 1\nlínea 2\r\nlínea 3\r"},
        {101, "~ y %7E, 100% ~%25"},
        {500, texto500()},
        {700, "Estímulo 10 Hz · 12,0 V"},
        {700, "tétanos"},
        {1000, " "},
        {1001, "\ttabulado"},
        {kMuestrasIda - 1, "última"},
        {kMuestrasIda, "sin muestra"},
    };
}

std::vector<MarcaBuffer> marcasGuardadas() {
    return {
        {0, "Reposo"},
        {1, "separaciones ; y , juntas"},
        {5, "comillas \"dobles\" y \"\" vacías"},
        {6, "\"todo entre comillas\""},
        {100, "línea 1\nlínea 2\r\nlínea 3\r"},
        {101, "~ y %7E, 100% ~%25"},
        {500, texto500()},
        {700, "Estímulo 10 Hz · 12,0 V" + kPuntoMedio + "tétanos"},
        {1000, " "},
        {1001, "\ttabulado"},
        {kMuestrasIda - 1, "última"},
    };
}

TEST_P(SampleBufferFormat, CalibrationAndMarksReadBackExactly) {
    const Formato fmt = GetParam();
    const char sep = fmt.separacion[0];
    ASSERT_EQ(caracteres(texto500()), 500u);
    ASSERT_GT(texto500().size(), 500u);
    struct Caso {
        const char* nombre;
        std::optional<CalibracionBuffer> calibracion;
        bool conMarcas;
    };
    const Caso casos[] = {
        {"calibrated in g", CalibracionBuffer{41.6, -2.0800000000000001, "g"}, false},
        {"marks", std::nullopt, true},
        {"calibrated in mN, with marks", CalibracionBuffer{0.1, 1.0 / 3, "mN"}, true},
        {"calibrated in N, with marks", CalibracionBuffer{-3.3e-5, -0.0, "N"}, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_EQ(fntReservaBuffer(1, kCapacidad, 200), 0);
        llenaBuffer(1, kMuestrasIda);
        ASSERT_EQ(fntFijaCalibracionBuffer(1, c.calibracion), 0);
        const std::vector<MarcaBuffer> esperadas =
            c.conMarcas ? marcasGuardadas() : std::vector<MarcaBuffer>{};
        if (c.conMarcas) {
            for (const MarcaNueva& m : marcasDePrueba())
                ASSERT_EQ(fntAnadeMarcaBuffer(1, m.posicion, m.texto), 0);
        }
        const fs::path ruta = carpeta / "calibrada.txt";
        ASSERT_EQ(graba(1, ruta, fmt, "ensayo; 1", "rana ~ 100%"), 0);

        // As a spreadsheet reads it: the calibration line, the titles, and every row with as many
        // fields as titles, the force in the unit and the mark on its row.
        const auto filas = divideComoHoja(leeFichero(ruta), sep);
        ASSERT_EQ(filas.size(), (c.calibracion ? 6u : 5u) + kMuestrasIda);
        EXPECT_EQ(filas[3], (std::vector<std::string>{"Muestras", std::to_string(kMuestrasIda)}));
        std::vector<std::string> titulos = {"Tiempo (s)", "Fuerza", "Frecuencia (Hz)",
                                            "Amplitud (V)"};
        std::size_t primera = 5;
        if (c.calibracion) {
            const auto& linea = filas[4];
            ASSERT_EQ(linea.size(), 4u);
            EXPECT_EQ(linea[0], "Calibración");
            EXPECT_EQ(bits(numero(linea[1], fmt)), bits(c.calibracion->dblPendiente));
            EXPECT_EQ(bits(numero(linea[2], fmt)), bits(c.calibracion->dblOrdenada));
            EXPECT_EQ(linea[3], c.calibracion->strUnidad);
            titulos.push_back("Fuerza (" + c.calibracion->strUnidad + ")");
            primera = 6;
        }
        if (c.conMarcas)
            titulos.push_back("Marca");
        EXPECT_EQ(filas[primera - 1], titulos);
        auto marca = esperadas.begin();
        for (int32_t i = 0; i < kMuestrasIda; ++i) {
            const auto& fila = filas[primera + static_cast<std::size_t>(i)];
            ASSERT_EQ(fila.size(), titulos.size()) << "row " << i;
            const Muestra m = muestraDePrueba(i);
            EXPECT_EQ(bits(numero(fila[1], fmt)), bits(m.fuerza));
            if (c.calibracion) {
                const double enUnidad =
                    c.calibracion->dblPendiente * m.fuerza + c.calibracion->dblOrdenada;
                ASSERT_EQ(bits(numero(fila[4], fmt)), bits(enUnidad)) << "row " << i;
            }
            if (c.conMarcas) {
                const bool hayMarca = marca != esperadas.end() && marca->lngPosicion == i;
                ASSERT_EQ(fila.back(), hayMarca ? marca->strTexto : "") << "row " << i;
                if (hayMarca)
                    ++marca;
            }
        }

        // Read into a buffer that had a calibration and marks of its own.
        ASSERT_EQ(fntReservaBuffer(2, kCapacidad, 200), 0);
        ponEstadoAnterior(2);
        Textos textos;
        ASSERT_EQ(lee(2, ruta, fmt, textos), 0);
        esperaCalibracion(fntLeeCalibracionBuffer(2), c.calibracion);
        EXPECT_EQ(fntLeeMarcasBuffer(2), esperadas);
        EXPECT_TRUE(mismosBits(muestras(2), muestras(1)));
        EXPECT_EQ(fntTextoDevuelto(textos.spanNombre()), "ensayo; 1");
        EXPECT_EQ(fntTextoDevuelto(textos.spanTexto()), "rana ~ 100%");

        // What was read saves to the same bytes.
        const fs::path otra = carpeta / "otra vez.txt";
        ASSERT_EQ(graba(2, otra, fmt, "ensayo; 1", "rana ~ 100%"), 0);
        EXPECT_TRUE(leeFichero(otra) == leeFichero(ruta)) << "saved again, the file differs";
    }
}

INSTANTIATE_TEST_SUITE_P(Formatos, SampleBufferFormat, testing::ValuesIn(kFormatos), nombreFormato);

// The recordings the fuzzer's seeds were saved from, filled as they were.
void llenaComoLasSemillas(int16_t h, int32_t n) {
    const int divisores[] = {0, 1, 3, 7, 10, 13, 25, 49, 98, 195, 391, 977, 1953, 9766};
    for (int32_t i = 0; i < n; ++i) {
        const int d = divisores[i % 14];
        fntInsertaValorBuffer(h, (i * 37 % 256) / 256.0 * 5, d == 0 ? 0.0 : 976.5625 / d,
                              (i * 11 % 256) * 24.0 / 255, i * 5);
    }
}

// A recording without calibration and without saved marks is written byte for byte as before: the
// seeds of the fuzzer's corpus were saved by the library before the calibration and the marks
// existed (after the format byte the fuzzer takes first). A calibration set and removed again, or a
// mark waiting on a sample that never came, changes nothing. Such files read with no calibration
// and no marks.
TEST_F(SampleBufferFile, TodaysFilesStayByteForByteAndReadWithoutCalibrationOrMarks) {
    struct Caso {
        const char* semilla;
        Formato fmt;
        std::string nombre, texto;
        int32_t muestras;
    };
    const Caso casos[] = {
        {"lee_coma_puntoycoma", {",", ";"}, "ensayo 1", "13/12/2026 10:20:30", 10},
        {"lee_punto_puntoycoma", {".", ";"}, "ensayo 1", "13/12/2026 10:20:30", 10},
        {"lee_punto_coma", {".", ","}, "ensayo 1", "13/12/2026 10:20:30", 10},
        {"lee_coma_coma", {",", ","}, "ensayo 1", "13/12/2026 10:20:30", 10},
        {"lee_sin_muestras", {",", ";"}, "vacía", "13/12/2026 10:20:30", 0},
        {"lee_textos_entrecomillados",
         {",", ","},
         "rana; músculo, \"gastrocnemio\"",
         "línea 1\nlínea 2\r\nfin ~ 100% %7E\tñ \xF0\x9F\x90\xB8",
         3},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.semilla);
        const std::string semilla =
            leeFichero(fs::path(ORVANTO_SOURCE_DIR) / "tests/fuzz/corpus" / c.semilla).substr(1);
        ASSERT_FALSE(semilla.empty());
        for (int variante = 0; variante < 2; ++variante) {
            SCOPED_TRACE(variante == 0 ? "plain" : "calibration removed, mark past the end");
            ASSERT_EQ(fntReservaBuffer(1, kCapacidad, 200), 0);
            llenaComoLasSemillas(1, c.muestras);
            if (variante == 1) {
                ASSERT_EQ(fntFijaCalibracionBuffer(1, CalibracionBuffer{41.6, -2.08, "g"}), 0);
                ASSERT_EQ(fntFijaCalibracionBuffer(1, std::nullopt), 0);
                ASSERT_EQ(fntAnadeMarcaBuffer(1, c.muestras, "sin muestra"), 0);
            }
            const fs::path ruta = carpeta / "hoy.txt";
            ASSERT_EQ(graba(1, ruta, c.fmt, c.nombre, c.texto), 0);
            EXPECT_EQ(leeFichero(ruta), semilla);
        }

        const fs::path ruta = carpeta / "semilla.txt";
        escribeFichero(ruta, semilla);
        ASSERT_EQ(fntReservaBuffer(2, kCapacidad, 200), 0);
        ponEstadoAnterior(2);
        Textos textos;
        ASSERT_EQ(lee(2, ruta, c.fmt, textos), 0);
        EXPECT_EQ(fntLeePunteroEscritura(2), c.muestras);
        EXPECT_TRUE(mismosBits(muestras(2), muestras(1)));
        EXPECT_EQ(fntLeeCalibracionBuffer(2), std::nullopt);
        EXPECT_TRUE(fntLeeMarcasBuffer(2).empty());
        EXPECT_EQ(fntTextoDevuelto(textos.spanTexto()), c.texto);
    }
}

// A small calibrated recording with two marks, saved with "," and ";", as lines (without their
// line breaks), for tests that change a line of it.
std::vector<std::string> lineasBase(const CarpetaTemporal& carpeta) {
    EXPECT_EQ(fntReservaBuffer(1, kCapacidad, 200), 0);
    llenaBuffer(1, 10);
    EXPECT_EQ(fntFijaCalibracionBuffer(1, CalibracionBuffer{2.5, -1, "g"}), 0);
    EXPECT_EQ(fntAnadeMarcaBuffer(1, 3, "umbral"), 0);
    EXPECT_EQ(fntAnadeMarcaBuffer(1, 7, "tétanos"), 0);
    const fs::path ruta = carpeta / "base.txt";
    EXPECT_EQ(graba(1, ruta, kFormatos[0], "ensayo", "rana 1"), 0);
    std::vector<std::string> lineas;
    std::istringstream texto(leeFichero(ruta));
    for (std::string linea; std::getline(texto, linea);)
        lineas.push_back(linea);
    return lineas;
}

// Line numbers of the base file.
constexpr std::size_t kFichero = 1, kExperimento = 2, kMuestrasLinea = 3, kCalibracion = 4,
                      kTitulos = 5, kFila0 = 6;

std::string une(const std::vector<std::string>& lineas, const std::string& fin = "\n") {
    std::string texto;
    for (const std::string& l : lineas)
        texto += l + fin;
    return texto;
}

// The lines with the field at the given place (from 0) taken out of the line desde and of every
// line after it (fields of the base file hold no separator and no quote).
std::vector<std::string> sinCampo(std::vector<std::string> lineas, std::size_t desde,
                                  std::size_t campo) {
    for (std::size_t i = desde; i < lineas.size(); ++i) {
        std::string& l = lineas[i];
        std::size_t inicio = 0;
        for (std::size_t k = 0; k < campo; ++k)
            inicio = l.find(';', inicio) + 1;
        const std::size_t fin = l.find(';', inicio);
        if (fin == std::string::npos)
            l.erase(inicio - 1); // the last field, with the separator before it
        else
            l.erase(inicio, fin - inicio + 1);
    }
    return lineas;
}

TEST_F(SampleBufferFile, TheBaseFileOfTheEditedFilesIsAsExpected) {
    const std::vector<std::string> lineas = lineasBase(carpeta);
    ASSERT_EQ(lineas.size(), 16u);
    EXPECT_EQ(lineas[kFichero], "Fichero;ensayo");
    EXPECT_EQ(lineas[kExperimento], "Experimento;rana 1");
    EXPECT_EQ(lineas[kMuestrasLinea], "Muestras;10");
    EXPECT_EQ(lineas[kCalibracion], "Calibración;2,5;-1;g");
    EXPECT_EQ(lineas[kTitulos], "Tiempo (s);Fuerza;Frecuencia (Hz);Amplitud (V);Fuerza (g);Marca");
    EXPECT_EQ(lineas[kFila0], "0;0;0;0;-1;");
    EXPECT_TRUE(lineas[kFila0 + 3].ends_with(";umbral"));
    EXPECT_TRUE(lineas[kFila0 + 7].ends_with(";tétanos"));
}

// The reader goes by the header keys and the column titles: keys it does not know are skipped,
// the known ones may come in any order, and the optional columns are read when they are there.
TEST_F(SampleBufferFile, HeaderKeysItDoesNotKnowAndOptionalColumnsAreRead) {
    const std::vector<std::string> base = lineasBase(carpeta);
    const auto con = [&base](std::size_t linea, const std::string& nueva) {
        std::vector<std::string> l = base;
        l[linea] = nueva;
        return une(l);
    };
    const auto insertando = [&base](std::size_t antes, const std::string& nueva) {
        std::vector<std::string> l = base;
        l.insert(l.begin() + static_cast<std::ptrdiff_t>(antes), nueva);
        return une(l);
    };
    std::vector<std::string> reordenadas = base;
    std::swap(reordenadas[kFichero], reordenadas[kCalibracion]);
    std::swap(reordenadas[kExperimento], reordenadas[kMuestrasLinea]);
    std::vector<std::string> sinCalibracion = base;
    sinCalibracion.erase(sinCalibracion.begin() + kCalibracion);
    std::vector<std::string> marcasVacias = base;
    for (std::size_t fila : {kFila0 + 3, kFila0 + 7})
        marcasVacias[fila].erase(marcasVacias[fila].rfind(';') + 1);

    const CalibracionBuffer gramos{2.5, -1, "g"};
    const std::vector<MarcaBuffer> dos = {{3, "umbral"}, {7, "tétanos"}};
    struct Caso {
        const char* nombre;
        std::string contenido;
        std::optional<CalibracionBuffer> calibracion;
        std::vector<MarcaBuffer> marcas;
    };
    const Caso casos[] = {
        {"the file as saved", une(base), gramos, dos},
        {"an unknown key after the first line", insertando(kFichero, "Operador;Ana López;grupo 3"),
         gramos, dos},
        {"an unknown key before the titles, quoted over two lines",
         insertando(kTitulos, "Nota;\"dos; líneas\nde texto\";;\"\""), gramos, dos},
        {"an unknown key of many fields", insertando(kTitulos, "Ganancia" + std::string(40, ';')),
         gramos, dos},
        {"a key that only looks known", insertando(kTitulos, "calibración;0;0;kg"), gramos, dos},
        {"known keys in another order", une(reordenadas), gramos, dos},
        {"calibration without the calibrated column", une(sinCampo(base, kTitulos, 4)), gramos,
         dos},
        {"the calibrated column alone", une(sinCampo(base, kTitulos, 5)), gramos, {}},
        {"marks without calibration", une(sinCampo(sinCalibracion, kTitulos - 1, 4)), std::nullopt,
         dos},
        {"a mark column with no mark in it", une(marcasVacias), gramos, {}},
        {"lines ended the Windows way", une(base, "\r\n"), gramos, dos},
        {"a calibration in N with a column in N", une([&] {
             std::vector<std::string> l = base;
             l[kCalibracion] = "Calibración;\"2,5\";-1;\"N\"";
             l[kTitulos] = "Tiempo (s);Fuerza;Frecuencia (Hz);Amplitud (V);Fuerza (N);Marca";
             return l;
         }()),
         CalibracionBuffer{2.5, -1, "N"}, dos},
        // The calibrated force is worked out from the volts; the file's cell is only a number.
        {"a calibrated force that disagrees", con(kFila0, "0;0;0;0;123,5;"), gramos, dos},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const fs::path ruta = carpeta / "otra forma.txt";
        escribeFichero(ruta, c.contenido);
        ASSERT_EQ(fntReservaBuffer(2, kCapacidad, 200), 0);
        ponEstadoAnterior(2);
        Textos textos;
        ASSERT_EQ(lee(2, ruta, kFormatos[0], textos), 0);
        EXPECT_EQ(fntLeePunteroEscritura(2), 10);
        EXPECT_TRUE(mismosBits(muestras(2), muestras(1)));
        EXPECT_EQ(fntLeeCalibracionBuffer(2), c.calibracion);
        EXPECT_EQ(fntLeeMarcasBuffer(2), c.marcas);
        EXPECT_EQ(fntTextoDevuelto(textos.spanNombre()), "ensayo");
        EXPECT_EQ(fntTextoDevuelto(textos.spanTexto()), "rana 1");
    }
}

// A calibration that cannot apply, column titles out of place, a row with the wrong number of
// fields or a cell that is not what its column holds: the read fails and leaves the buffer empty,
// without calibration and without marks.
TEST_F(SampleBufferFile, BadCalibrationTitlesOrFieldCountsLeaveTheBufferEmpty) {
    const std::vector<std::string> base = lineasBase(carpeta);
    const auto con = [&base](std::size_t linea, const std::string& nueva) {
        std::vector<std::string> l = base;
        l[linea] = nueva;
        return une(l);
    };
    const auto insertando = [&base](std::size_t antes, const std::string& nueva) {
        std::vector<std::string> l = base;
        l.insert(l.begin() + static_cast<std::ptrdiff_t>(antes), nueva);
        return une(l);
    };
    const auto sinLinea = [&base](std::size_t linea) {
        std::vector<std::string> l = base;
        l.erase(l.begin() + static_cast<std::ptrdiff_t>(linea));
        return une(l);
    };
    const std::string titulos = "Tiempo (s);Fuerza;Frecuencia (Hz);Amplitud (V)";
    const std::string fila3 = base[kFila0 + 3];

    struct Caso {
        const char* nombre;
        std::string contenido;
    };
    const Caso casos[] = {
        // The calibration line.
        {"calibration without its unit", con(kCalibracion, "Calibración;2,5;-1")},
        {"calibration with a field more", con(kCalibracion, "Calibración;2,5;-1;g;g")},
        {"calibration with the key alone", con(kCalibracion, "Calibración")},
        {"slope 0", con(kCalibracion, "Calibración;0;-1;g")},
        {"slope -0", con(kCalibracion, "Calibración;-0;-1;g")},
        {"slope 0,0e5", con(kCalibracion, "Calibración;0,0e5;-1;g")},
        {"slope not a number", con(kCalibracion, "Calibración;dos;-1;g")},
        {"slope nan", con(kCalibracion, "Calibración;nan;-1;g")},
        {"slope beyond a double", con(kCalibracion, "Calibración;1e999;-1;g")},
        {"slope empty", con(kCalibracion, "Calibración;;-1;g")},
        {"slope with the other decimal point", con(kCalibracion, "Calibración;2.5;-1;g")},
        {"offset inf", con(kCalibracion, "Calibración;2,5;inf;g")},
        {"offset with a blank", con(kCalibracion, "Calibración;2,5; -1;g")},
        {"unit kg", con(kCalibracion, "Calibración;2,5;-1;kg")},
        {"unit G", con(kCalibracion, "Calibración;2,5;-1;G")},
        {"unit empty", con(kCalibracion, "Calibración;2,5;-1;")},
        {"unit with a blank", con(kCalibracion, "Calibración;2,5;-1;g ")},
        {"two calibration lines", insertando(kCalibracion, "Calibración;2,5;-1;g")},
        // The column titles.
        {"calibrated column without calibration", sinLinea(kCalibracion)},
        {"calibrated column in another unit", con(kTitulos, titulos + ";Fuerza (N);Marca")},
        {"calibrated column in an unknown unit", con(kTitulos, titulos + ";Fuerza (kg);Marca")},
        {"calibrated column without its unit", con(kTitulos, titulos + ";Fuerza;Marca")},
        {"mark column before the calibrated one", con(kTitulos, titulos + ";Marca;Fuerza (g)")},
        {"calibrated column twice", con(kTitulos, titulos + ";Fuerza (g);Fuerza (g)")},
        {"mark column twice", con(kTitulos, titulos + ";Fuerza (g);Marca;Marca")},
        {"an unknown title after the marks", con(kTitulos, titulos + ";Fuerza (g);Marca;Nota")},
        {"an unknown title before the optional ones",
         con(kTitulos, titulos + ";Nota;Fuerza (g);Marca")},
        {"an empty title at the end", con(kTitulos, titulos + ";Fuerza (g);Marca;")},
        {"a title in capitals", con(kTitulos, titulos + ";Fuerza (g);MARCA")},
        {"the four titles in another order",
         con(kTitulos, "Fuerza;Tiempo (s);Frecuencia (Hz);Amplitud (V);Fuerza (g);Marca")},
        {"a title of the four missing",
         con(kTitulos, "Tiempo (s);Fuerza;Frecuencia (Hz);Fuerza (g);Marca")},
        // The rows.
        {"a row without its mark cell", con(kFila0, "0;0;0;0;-1")},
        {"a row with a field more", con(kFila0, "0;0;0;0;-1;;")},
        {"a row without its calibrated cell", con(kFila0 + 3, sinCampo({fila3}, 0, 4)[0])},
        {"a calibrated cell that is no number", con(kFila0, "0;0;0;0;diez;")},
        {"an empty calibrated cell", con(kFila0, "0;0;0;0;;")},
        {"a calibrated cell that is nan", con(kFila0, "0;0;0;0;nan;")},
        {"a mark with a control character", con(kFila0, "0;0;0;0;-1;a\x01z")},
        {"a mark with a NUL", con(kFila0, "0;0;0;0;-1;\"a\0z\""s)},
        {"a mark that is not UTF-8", con(kFila0, "0;0;0;0;-1;a\xFFz")},
        {"a mark longer than any saved", con(kFila0, "0;0;0;0;-1;" + std::string(1001, 'm'))},
        {"a mark with an unbalanced quote", con(kFila0, "0;0;0;0;-1;\"umbral")},
        // The header lines.
        {"an unknown key without a value", insertando(kTitulos, "Nota")},
        {"an empty key", insertando(kTitulos, ";valor")},
        {"an unknown key with a NUL", insertando(kTitulos, "Nota;a\0b"s)},
        {"an unknown key with a bad byte", insertando(kTitulos, "Nota;a\xC0\xAF")},
        {"an unknown key of too many fields", insertando(kTitulos, "Nota" + std::string(64, ';'))},
        {"file name twice", insertando(kFichero, "Fichero;otro")},
        {"experiment twice", insertando(kTitulos, "Experimento;otro")},
        {"sample count twice", insertando(kTitulos, "Muestras;10")},
        {"no file name", sinLinea(kFichero)},
        {"no experiment", sinLinea(kExperimento)},
        {"no sample count", sinLinea(kMuestrasLinea)},
        {"no titles", sinLinea(kTitulos)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const fs::path ruta = carpeta / "mala.txt";
        escribeFichero(ruta, c.contenido);
        ASSERT_EQ(fntReservaBuffer(2, kCapacidad, 200), 0);
        ponEstadoAnterior(2);
        Textos textos;
        EXPECT_EQ(lee(2, ruta, kFormatos[0], textos), 1);
        EXPECT_EQ(fntLeePunteroEscritura(2), 0);
        EXPECT_EQ(fntLeeCalibracionBuffer(2), std::nullopt);
        EXPECT_TRUE(fntLeeMarcasBuffer(2).empty());
        EXPECT_EQ(textos.nombre[0], '\0');
        EXPECT_TRUE(textos.guardasIntactas());
    }
    // The base file itself reads.
    const fs::path ruta = carpeta / "buena.txt";
    escribeFichero(ruta, une(base));
    ASSERT_EQ(fntReservaBuffer(2, kCapacidad, 200), 0);
    Textos textos;
    ASSERT_EQ(lee(2, ruta, kFormatos[0], textos), 0);
    EXPECT_EQ(fntLeeMarcasBuffer(2).size(), 2u);
}

// The forces a file holds are the board's, from 0 V to its top code, and, calibrated, finite numbers
// in the unit; any other force fails the read and leaves the buffer empty. What reads saves and
// reads back.
TEST_F(SampleBufferFile, AForceTheBoardCannotSendOrThatCalibratesPastADoubleFailsTheRead) {
    const std::vector<std::string> base = lineasBase(carpeta);
    std::vector<std::string> sinCalibracion = base;
    sinCalibracion.erase(sinCalibracion.begin() + kCalibracion);
    sinCalibracion = sinCampo(sinCalibracion, kTitulos - 1, 4);
    struct Caso {
        const char* nombre;
        std::optional<std::string> calibracion; // slope;offset of a calibration in g, or none
        std::string fuerza;                     // the force of the second row, in volts
        std::optional<double> leida;            // the force read; nothing: the read fails
    };
    const Caso casos[] = {
        {"0 V", std::nullopt, "0", 0.0},
        {"-0 V", std::nullopt, "-0", -0.0},
        {"the board's top code", std::nullopt, "4,98046875", kFuerzaMaximaBuffer},
        {"one step, calibrated", "2,5;-1", "0,01953125", 5.0 / 256},
        {"the top code calibrated near the largest double", "3,5e307;-1,7e308", "4,98046875",
         kFuerzaMaximaBuffer},
        {"0 V at the lowest offset", "1;-1,7976931348623157e308", "0", 0.0},
        {"5 V", std::nullopt, "5", std::nullopt},
        {"just above the top code", std::nullopt, "4,980468750000001", std::nullopt},
        {"a hair below 0 V", std::nullopt, "-1e-300", std::nullopt},
        {"one step below 0 V, calibrated", "2,5;-1", "-0,01953125", std::nullopt},
        {"5 V, calibrated", "2,5;-1", "5", std::nullopt},
        {"1e10 V with the slope 1e300", "1e300;0", "1e10", std::nullopt},
        {"the top code with the slope 1e308", "1e308;0", "4,98046875", std::nullopt},
        {"slope and offset adding past the largest double", "1e308;1e308", "1", std::nullopt},
        {"a negative slope past the lowest double", "-1e308;-1e308", "1", std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        std::vector<std::string> lineas = c.calibracion ? base : sinCalibracion;
        if (c.calibracion)
            lineas[kCalibracion] = "Calibración;" + *c.calibracion + ";g";
        const std::size_t fila = (c.calibracion ? kFila0 : kFila0 - 1) + 1;
        lineas[fila] = "0,005;" + c.fuerza + ";0;0" + (c.calibracion ? ";0;" : ";");
        const fs::path ruta = carpeta / "fuerza.txt";
        escribeFichero(ruta, une(lineas));
        ASSERT_EQ(fntReservaBuffer(2, kCapacidad, 200), 0);
        ponEstadoAnterior(2);
        Textos textos;
        const int32_t leido = lee(2, ruta, kFormatos[0], textos);
        EXPECT_EQ(leido, c.leida ? 0 : 1);
        if (!c.leida) {
            EXPECT_EQ(fntLeePunteroEscritura(2), 0);
            EXPECT_EQ(fntLeeCalibracionBuffer(2), std::nullopt);
            EXPECT_TRUE(fntLeeMarcasBuffer(2).empty());
            continue;
        }
        if (leido != 0)
            continue;
        EXPECT_EQ(fntLeePunteroEscritura(2), 10);
        MuestraBuffer m;
        fntLeeBufferMuestra(m, 2, 1);
        EXPECT_EQ(bits(m.dblFuerza), bits(*c.leida));
        EXPECT_EQ(fntLeeCalibracionBuffer(2).has_value(), c.calibracion.has_value());
        const fs::path otra = carpeta / "otra vez.txt";
        ASSERT_EQ(graba(2, otra, kFormatos[0]), 0);
        ASSERT_EQ(fntReservaBuffer(3, kCapacidad, 200), 0);
        ASSERT_EQ(lee(3, otra, kFormatos[0], textos), 0);
        EXPECT_TRUE(mismosBits(muestras(3), muestras(2)));
    }
}

// A save that could not be read back fails and leaves the earlier file: a force the board cannot
// send, a calibrated force beyond what a double holds, or a file larger than the reader takes
// (marks of 1000 quotes, each written as 2002 bytes, on 40 000 samples).
TEST_F(SampleBufferFile, SavesThatWouldNotReadBackFailAndKeepTheEarlierFile) {
    struct Caso {
        const char* nombre;
        std::function<void()> prepara; // on buffer 1, which holds 10 samples
        std::function<void()> arregla; // what makes it save again
    };
    const auto diezMuestras = [] {
        ASSERT_EQ(fntReservaBuffer(1, kCapacidad, 200), 0);
        llenaBuffer(1, 10);
    };
    const Caso casos[] = {
        {"a force above the board's top code",
         [] { fntInsertaValorBuffer(1, 5.0, 0, 0, 50); }, diezMuestras},
        {"a force below 0 V", [] { fntInsertaValorBuffer(1, -5.0 / 256, 0, 0, 50); },
         diezMuestras},
        {"calibrated force beyond a double",
         [] {
             ASSERT_EQ(fntFijaCalibracionBuffer(1, CalibracionBuffer{1e308, 0, "g"}), 0);
         },
         [] {
             ASSERT_EQ(fntFijaCalibracionBuffer(1, CalibracionBuffer{1e300, 0, "g"}), 0);
         }},
        {"file larger than the reader takes",
         [] {
             llenaBuffer(1, 40000);
             const std::string comillas(kTamanoMaximoMarca, '"');
             for (int32_t i = 0; i < 40000; ++i)
                 ASSERT_EQ(fntAnadeMarcaBuffer(1, i, comillas), 0);
         },
         [] {
             ASSERT_EQ(fntReservaBuffer(1, kCapacidad, 200), 0);
             llenaBuffer(1, 40000);
             const std::string comillas(kTamanoMaximoMarca, '"');
             for (int32_t i = 0; i < 40000; i += 3)
                 ASSERT_EQ(fntAnadeMarcaBuffer(1, i, comillas), 0);
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_EQ(fntReservaBuffer(1, kCapacidad, 200), 0);
        llenaBuffer(1, 10);
        const fs::path ruta = carpeta / "g.txt";
        ASSERT_EQ(graba(1, ruta, kFormatos[0]), 0);
        const std::string antes = leeFichero(ruta);
        c.prepara();
        EXPECT_EQ(graba(1, ruta, kFormatos[0]), 1);
        EXPECT_TRUE(leeFichero(ruta) == antes) << "the earlier file changed";
        EXPECT_EQ(carpeta.contenido(), std::vector<std::string>{"g.txt"});
        // Put right, it saves and reads back.
        c.arregla();
        ASSERT_EQ(graba(1, ruta, kFormatos[0]), 0);
        ASSERT_EQ(fntReservaBuffer(2, kCapacidad, 200), 0);
        Textos textos;
        EXPECT_EQ(lee(2, ruta, kFormatos[0], textos), 0);
        EXPECT_EQ(fntLeeMarcasBuffer(2), fntLeeMarcasBuffer(1));
        EXPECT_EQ(fntLeeCalibracionBuffer(2), fntLeeCalibracionBuffer(1));
    }
}

} // namespace
