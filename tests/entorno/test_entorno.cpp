// The tests run in the environment they are given, whatever the machine's own locale and time
// zone: no display, the C locale, UTC; in the sanitizer build (ORVANTO_SANITIZE) also the
// sanitizers' options. Checked as a test program sees it, and on every test CTest knows, so that a
// test whose environment (or time limit) gets lost in the build is noticed. (Run outside CTest, the
// program sees the caller's environment, and says so.)
#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <locale>
#include <map>
#include <string>

namespace {

const std::map<std::string, std::string> kEntorno = {
    {"QT_QPA_PLATFORM", "offscreen"}, {"LC_ALL", "C"}, {"LANG", "C"}, {"TZ", "UTC"}};
constexpr double kLimiteSegundos = 300;

// The sanitizer build's variables, and the one test that runs without ASan's quarantine (it measures
// the resident memory left after closing fifty windows).
constexpr bool kSanitizador = ORVANTO_SANITIZE;
const char* const kVariablesSanitizador[] = {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"};
const std::string kSinCuarentena = "Fallos.CincuentaVentanasAbiertasYCerradasDevuelvenLoQueTenian";

bool tiene(const std::string& opciones, const std::string& opcion) {
    return (":" + opciones + ":").find(":" + opcion + ":") != std::string::npos;
}

// What the sanitizers must be told in every test: undefined behaviour stops the test with its stack,
// leaks are looked for and the suppressions file is there. The quarantine is off only for the test
// that measures memory.
void compruebaOpcionesSanitizador(const std::map<std::string, std::string>& entorno,
                                  bool bSinCuarentena) {
    const auto valor = [&](const char* nombre) {
        const auto it = entorno.find(nombre);
        return it == entorno.end() ? std::string() : it->second;
    };
    const std::string ubsan = valor("UBSAN_OPTIONS");
    EXPECT_TRUE(tiene(ubsan, "halt_on_error=1")) << ubsan;
    EXPECT_TRUE(tiene(ubsan, "print_stacktrace=1")) << ubsan;
    const std::string asan = valor("ASAN_OPTIONS");
    EXPECT_TRUE(tiene(asan, "detect_leaks=1")) << asan;
    EXPECT_EQ(tiene(asan, "quarantine_size_mb=0"), bSinCuarentena) << asan;
    const std::string lsan = valor("LSAN_OPTIONS");
    const std::string clave = "suppressions=";
    const auto inicio = (":" + lsan).find(":" + clave);
    ASSERT_NE(inicio, std::string::npos) << lsan;
    const std::string fichero = lsan.substr(inicio + clave.size(),
                                            lsan.find(':', inicio + clave.size()) -
                                                (inicio + clave.size()));
    EXPECT_TRUE(std::filesystem::is_regular_file(fichero)) << fichero;
}

// The variables of the environment that the sanitizer build adds, taken out of it.
std::map<std::string, std::string> sinVariablesSanitizador(std::map<std::string, std::string> entorno) {
    for (const char* nombre : kVariablesSanitizador)
        entorno.erase(nombre);
    return entorno;
}

TEST(EntornoDePrueba, UnaPruebaVeLasVariablesFijadas) {
    for (const auto& [nombre, valor] : kEntorno) {
        const char* visto = std::getenv(nombre.c_str());
        ASSERT_NE(visto, nullptr) << nombre;
        EXPECT_EQ(visto, valor) << nombre;
    }
    std::map<std::string, std::string> sanitizador;
    for (const char* nombre : kVariablesSanitizador) {
        if (const char* visto = std::getenv(nombre))
            sanitizador[nombre] = visto;
    }
    if (kSanitizador) {
        compruebaOpcionesSanitizador(sanitizador, false);
    } else {
        EXPECT_TRUE(sanitizador.empty());
    }
}

// What the variables mean to the C library and to Qt: the C locale and no offset from UTC, in
// winter and in summer.
TEST(EntornoDePrueba, ElLocaleEsCYLaHoraLaUniversal) {
    const char* local = std::setlocale(LC_ALL, "");
    ASSERT_NE(local, nullptr);
    EXPECT_STREQ(local, "C");
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(std::locale("").name(), "C");
    EXPECT_EQ(QLocale::system().name(), QStringLiteral("C"));

    ::tzset();
    for (const std::time_t instante : {std::time_t{1704110400}, std::time_t{1719835200}}) {
        SCOPED_TRACE(instante); // 1 January and 1 July 2024, at noon UTC
        std::tm enHoraLocal{};
        ASSERT_NE(::localtime_r(&instante, &enHoraLocal), nullptr);
        EXPECT_EQ(enHoraLocal.tm_gmtoff, 0);
        EXPECT_EQ(enHoraLocal.tm_hour, 12);
        EXPECT_EQ(QTimeZone::systemTimeZone().offsetFromUtc(
                      QDateTime::fromSecsSinceEpoch(instante, QTimeZone::utc())),
                  0);
    }
}

// The whole list of tests as CTest reads it from this build tree.
QJsonArray pruebasDeCTest() {
    const std::string orden = std::string("cd '") + ORVANTO_BINARY_DIR + "' && '" + ORVANTO_CTEST +
                              "' --show-only=json-v1";
    QByteArray salida;
    if (std::FILE* f = ::popen(orden.c_str(), "r")) {
        char trozo[65536];
        std::size_t n;
        while ((n = std::fread(trozo, 1, sizeof trozo, f)) > 0)
            salida.append(trozo, static_cast<qsizetype>(n));
        if (::pclose(f) != 0)
            return {};
    }
    return QJsonDocument::fromJson(salida).object().value(QStringLiteral("tests")).toArray();
}

TEST(EntornoDePrueba, CadaPruebaDeCTestTieneSuEntornoYSuLimiteDeTiempo) {
    const QJsonArray pruebas = pruebasDeCTest();
    int programasDePrueba = 0;
    bool estaEsta = false;
    bool sinCuarentena = false;
    for (const QJsonValue& valor : pruebas) {
        const QJsonObject prueba = valor.toObject();
        const std::string nombre = prueba.value(QStringLiteral("name")).toString().toStdString();
        if (nombre.ends_with("_NOT_BUILT"))
            continue; // a test program not built in this tree: nothing to run
        SCOPED_TRACE(nombre);
        std::map<std::string, QJsonValue> propiedades;
        for (const QJsonValue& p : prueba.value(QStringLiteral("properties")).toArray())
            propiedades[p[QStringLiteral("name")].toString().toStdString()] =
                p[QStringLiteral("value")];
        ASSERT_TRUE(propiedades.contains("TIMEOUT"));
        EXPECT_GT(propiedades["TIMEOUT"].toDouble(), 0);
        EXPECT_LE(propiedades["TIMEOUT"].toDouble(), kLimiteSegundos);
        std::map<std::string, std::string> entorno;
        for (const QJsonValue& v : propiedades["ENVIRONMENT"].toArray()) {
            const QString asignacion = v.toString();
            entorno[asignacion.section(QLatin1Char('='), 0, 0).toStdString()] =
                asignacion.section(QLatin1Char('='), 1).toStdString();
        }
        EXPECT_EQ(entorno["TZ"], "UTC");
        EXPECT_TRUE(entorno["LC_ALL"] == "C" || entorno["LC_ALL"] == "C.UTF-8")
            << entorno["LC_ALL"];

        // A GoogleTest test: exactly the environment of the test programs.
        const QJsonArray orden = prueba.value(QStringLiteral("command")).toArray();
        if (orden.size() > 1 && orden[1].toString().startsWith(QStringLiteral("--gtest_filter="))) {
            ++programasDePrueba;
            if (kSanitizador) {
                EXPECT_EQ(sinVariablesSanitizador(entorno), kEntorno);
                compruebaOpcionesSanitizador(entorno, nombre == kSinCuarentena);
                sinCuarentena = sinCuarentena || nombre == kSinCuarentena;
            } else {
                EXPECT_EQ(entorno, kEntorno);
            }
            EXPECT_EQ(propiedades["TIMEOUT"].toDouble(), kLimiteSegundos);
            estaEsta = estaEsta ||
                       nombre == "EntornoDePrueba.CadaPruebaDeCTestTieneSuEntornoYSuLimiteDeTiempo";
        }
    }
    EXPECT_TRUE(estaEsta); // the list is the one this test is in
    EXPECT_GT(programasDePrueba, 1);
    EXPECT_EQ(sinCuarentena, kSanitizador); // and the test that measures memory was among them
}

} // namespace
