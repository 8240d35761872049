// Readouts, status texts, number conversion, names and the transitions of the acquisition window:
// the plain functions behind the window.
#include "acquisition/estados_adquisicion.h"
#include "recording/formatos.h"
#include "widgets/estilos.h"
#include "common/mod_global.h"

#include <QDateTime>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Pins the program's locale for one test and puts C back afterwards.
class LocaleFijo {
public:
    // Sets the program-wide default locale, which every QLocale() built later picks up. The
    // destructor always goes back to C, not to the locale in force before, so these tests take C
    // as the resting default.
    explicit LocaleFijo(const QLocale& local) { QLocale::setDefault(local); }
    ~LocaleFijo() { QLocale::setDefault(QLocale::c()); }
};

TEST(Lecturas, AmplitudConLaMarcaDecimalDelLocale) {
    struct Caso {
        QLocale local;
        int16_t valor;
        const char* esperado;
    };
    // Each unit is worth 24/255 V and is printed with one decimal in the default locale's mark.
    // For example 254 gives 254 × 24 / 255 = 23.906, shown as "23,9" under Spanish.
    const Caso casos[] = {
        {QLocale::c(), 255, "24.0 V"},
        {QLocale(QLocale::Spanish, QLocale::Spain), 255, "24,0 V"},
        {QLocale::c(), 0, "0.0 V"},
        {QLocale::c(), 1, "0.1 V"},    // 24 / 255 = 0.094
        {QLocale::c(), 100, "9.4 V"},  // 2400 / 255 = 9.41
        {QLocale::c(), 128, "12.0 V"}, // 3072 / 255 = 12.05 -> 12.0
        {QLocale(QLocale::Spanish, QLocale::Spain), 254, "23,9 V"},
    };
    for (const Caso& caso : casos) {
        // The guard lives inside the loop body, so each case sets its own locale and C is back
        // before the next case.
        LocaleFijo fijo(caso.local);
        EXPECT_EQ(fntTextoAmplitud(caso.valor), QString::fromUtf8(caso.esperado))
            << caso.valor << " " << caso.local.name().toStdString();
    }
}

TEST(Lecturas, FrecuenciaDeCadaIndice) {
    // The frequency texts read a table that this call fills, so it must run before
    // fntTextoFrecuencia. subReiniciaGlobales at the end clears it again for later tests.
    subLlenaTablaDivisores();
    // These are the expected Hz for indices 37 to 58, 22 entries, one per index. Below 37 the
    // index itself is the frequency.
    const int altas[] = {38, 39, 41, 42, 44, 47, 49,  51,  54,  57,  61,
                         65, 70, 75, 81, 89, 98, 109, 122, 140, 163, 195};
    EXPECT_EQ(fntTextoFrecuencia(0), "0 Hz");
    for (int16_t i = 1; i <= 36; ++i) {
        EXPECT_EQ(fntTextoFrecuencia(i), QString::number(i) + " Hz") << i;
    }
    for (int16_t i = 37; i <= 58; ++i) {
        EXPECT_EQ(fntTextoFrecuencia(i), QString::number(altas[i - 37]) + " Hz") << i;
    }
    // The checks above are EXPECTs and never leave the test early, so the globals are reset even
    // when a check fails.
    subReiniciaGlobales();
}

TEST(TextosEstado, TiempoMuestrasYLibre) {
    // The argument counts samples at 200 per second: 12000 samples is 60 s. The seconds are
    // rounded half to even before being split into minutes and seconds, so a rounded-up 60 carries
    // into the minute.
    EXPECT_EQ(fntTextoTiempoTranscurrido(0), "T. E.: 00:00");
    EXPECT_EQ(fntTextoTiempoTranscurrido(90), "T. E.: 00:00");  // 0.45 s
    EXPECT_EQ(fntTextoTiempoTranscurrido(100), "T. E.: 00:00"); // 0.5 s: half to even
    EXPECT_EQ(fntTextoTiempoTranscurrido(300), "T. E.: 00:02"); // 1.5 s: half to even
    EXPECT_EQ(fntTextoTiempoTranscurrido(12000), "T. E.: 01:00");
    EXPECT_EQ(fntTextoTiempoTranscurrido(200 * 3599), "T. E.: 59:59");
    // Ten hours: minutes keep growing past two digits, nothing overflows.
    EXPECT_EQ(fntTextoTiempoTranscurrido(int64_t{200} * 36000), "T. E.: 600:00");
    // Just before a minute boundary the seconds round up to it, and so do the minutes.
    EXPECT_EQ(fntTextoTiempoTranscurrido(11950), "T. E.: 01:00"); // 59.75 s
    EXPECT_EQ(fntTextoTiempoTranscurrido(23950), "T. E.: 02:00"); // 119.75 s
    EXPECT_EQ(fntTextoTiempoTranscurrido(11900), "T. E.: 01:00"); // 59.5 s: half to even
    EXPECT_EQ(fntTextoTiempoTranscurrido(12100), "T. E.: 01:00"); // 60.5 s: half to even
    EXPECT_EQ(fntTextoTiempoTranscurrido(11899), "T. E.: 00:59");
    // Every minute from 1 to 120 is checked at -50, -1, 0, +1 and +50 samples. The width of 2 on
    // arg pads "1" to "01" but lets "100" through whole.
    for (int64_t minuto = 1; minuto <= 120; ++minuto) {
        const QString esperado = QStringLiteral("T. E.: %1:00").arg(minuto, 2, 10, QChar(u'0'));
        // From a quarter of a second before the minute to a quarter after.
        for (const int64_t desfase : {-50, -1, 0, 1, 50}) {
            EXPECT_EQ(fntTextoTiempoTranscurrido(minuto * 12000 + desfase), esperado)
                << minuto << " min " << desfase << " samples";
        }
    }

    // The sample count is divided by the seconds, rounded, and padded to at least three digits.
    // The padding never truncates: 2500 / 2 = 1250 keeps four digits.
    EXPECT_EQ(fntTextoMuestrasSegundo(0, 1), "M/sg: 000");
    EXPECT_EQ(fntTextoMuestrasSegundo(90, 1), "M/sg: 090");
    EXPECT_EQ(fntTextoMuestrasSegundo(399, 2), "M/sg: 200"); // 199.5 rounds up
    EXPECT_EQ(fntTextoMuestrasSegundo(2500, 2), "M/sg: 1250");
    // A run longer than the 16-bit seconds counter could hold (10 hours).
    EXPECT_EQ(fntTextoMuestrasSegundo(int64_t{200} * 36000, 36000), "M/sg: 200");

    // The argument is out of 60000, and the free share is rounded. For example 59000 leaves 1000 /
    // 60000 = 1.67%, shown as "02". Zero gives the three digits of "100".
    EXPECT_EQ(fntTextoLibre(0), "Libre: 100%");
    EXPECT_EQ(fntTextoLibre(30000), "Libre: 50%");
    EXPECT_EQ(fntTextoLibre(59000), "Libre: 02%");
    EXPECT_EQ(fntTextoLibre(60000), "Libre: 00%");
}

TEST(Numeros, TextoMasCortoYConversionDelLocale) {
    const QLocale es(QLocale::Spanish, QLocale::Spain);
    struct Caso {
        QLocale local;
        const char* texto;
        std::optional<double> esperado;
    };
    // Only the default locale's decimal mark is accepted. Group separators, NaN and infinity are
    // refused, and blanks around the number are trimmed, as in " -3 ".
    const Caso casos[] = {
        {QLocale::c(), "2.5", 2.5},          {es, "2,5", 2.5},
        {es, "2.5", std::nullopt},   // the other locale's decimal mark
        {es, "1.500", std::nullopt}, // never read as a grouped thousand
        {QLocale::c(), "2,5", std::nullopt}, {QLocale::c(), "", std::nullopt},
        {QLocale::c(), "abc", std::nullopt}, {QLocale::c(), "nan", std::nullopt},
        {QLocale::c(), "inf", std::nullopt}, {QLocale::c(), " -3 ", -3.0},
    };
    for (const Caso& caso : casos) {
        LocaleFijo fijo(caso.local);
        EXPECT_EQ(fntConvierteNumero(QString::fromUtf8(caso.texto)), caso.esperado)
            << caso.texto << " " << caso.local.name().toStdString();
    }
    {
        LocaleFijo fijo(es);
        // fntTextoNumero writes the shortest text in the default locale: no trailing zeros, no
        // decimals for whole numbers, and no thousands separator (12345,5, not 12.345,5).
        EXPECT_EQ(fntTextoNumero(0), "0");
        EXPECT_EQ(fntTextoNumero(5), "5");
        EXPECT_EQ(fntTextoNumero(2.5), "2,5");
        EXPECT_EQ(fntTextoNumero(0.1), "0,1");
        EXPECT_EQ(fntTextoNumero(12345.5), "12345,5");
    }
}

TEST(Numeros, ValidacionDeLosLimitesEnSuOrden) {
    const QString maximoMal = "Error: El valor máximo no es válido";
    const QString minimoMal = "Error: El valor mínimo no es válido";
    const QString alReves = "Error: El valor mínimo no puede ser mayor que el máximo";
    const QString iguales = "Error: El valor mínimo no puede ser igual al máximo";
    const QString fuera = "Error: Los valores de fuerza deben estar entre -1000000 y 1000000";
    struct Caso {
        const char* minimo;
        const char* maximo;
        std::optional<QString> mensaje;
    };
    // The maximum is read and range-checked before the minimum is even parsed: "abc" against
    // "1e300" reports the range, not the bad minimum. Both limits ±1000000 are accepted; one step
    // past either is refused.
    const Caso casos[] = {
        {"abc", "", maximoMal}, // both invalid: the maximum is checked first
        {"1", "x", maximoMal},
        {"", "5", minimoMal},
        {"4", "3", alReves},
        // Limits the force axis cannot be drawn with.
        {"3", "3", iguales},
        {"0", "0.0", iguales},
        {"0", "1e300", fuera},
        {"-1e300", "5", fuera},
        {"abc", "1e300", fuera}, // the maximum first, still
        {"1e300", "-1e300", fuera},
        {"0", "1000001", fuera},
        {"-1000000.5", "0", fuera},
        {"-1.5", "2", std::nullopt},
        {"-1000000", "1000000", std::nullopt},
        {"0", "0.001", std::nullopt},
    };
    for (const Caso& caso : casos) {
        // The value 99 is a sentinel: it shows whether the function wrote its outputs at all.
        double minimo = 99, maximo = 99;
        const auto mensaje = fntValidaRangoFuerza(caso.minimo, caso.maximo, minimo, maximo);
        EXPECT_EQ(mensaje, caso.mensaje) << caso.minimo << " / " << caso.maximo;
        if (!caso.mensaje) {
            EXPECT_EQ(minimo, QString(caso.minimo).toDouble());
            EXPECT_EQ(maximo, QString(caso.maximo).toDouble());
        } else {
            EXPECT_EQ(minimo, 99); // nothing is taken from a refused entry
        }
    }
}

TEST(Nombres, VentanaCreadaElCincoDeMarzoDe2008) {
    const QDateTime momento(QDate(2008, 3, 5), QTime(10, 5, 7));
    // Day, month and year come before the time, each field zero-padded. The file name uses
    // underscores and '@', the visible text uses slashes and colons.
    EXPECT_EQ(fntNombreFicheroExperimento(momento), "05_03_2008@10_05_07");
    EXPECT_EQ(fntTextoExperimento(momento), "05/03/2008 y hora: 10:05:07");
    EXPECT_EQ(
        fntTituloExperimento(fntTextoExperimento(momento), fntNombreFicheroExperimento(momento)),
        "Experimento: 05/03/2008 y hora: 10:05:07 (05_03_2008@10_05_07)");
    // 24-hour clock in the afternoon.
    EXPECT_EQ(fntNombreFicheroExperimento(QDateTime(QDate(2008, 12, 31), QTime(23, 59, 58))),
              "31_12_2008@23_59_58");
}

TEST(Nombres, RutaElegidaEnElDialogoDeFichero) {
    struct Caso {
        const char* ruta;
        std::optional<std::pair<QString, QString>> esperado;
    };
    const Caso casos[] = {
        {"/datos/prueba.txt", std::pair{QString("/datos"), QString("prueba")}},
        // Only an extension ".txt" goes; a name typed without it is kept whole.
        {"/datos/prueba", std::pair{QString("/datos"), QString("prueba")}},
        {"/datos/prueba1234", std::pair{QString("/datos"), QString("prueba1234")}},
        {"/datos/prueba.csv", std::pair{QString("/datos"), QString("prueba.csv")}},
        {"/datos/prueba.TXT", std::pair{QString("/datos"), QString("prueba")}},
        {"/datos/prueba.txt.txt", std::pair{QString("/datos"), QString("prueba.txt")}},
        {"/datos/x.txt", std::pair{QString("/datos"), QString("x")}},
        {"/datos/txt", std::pair{QString("/datos"), QString("txt")}},
        {"/datos/abcd", std::pair{QString("/datos"), QString("abcd")}},
        {"/datos/ab", std::pair{QString("/datos"), QString("ab")}},
        // Never into the folder, never an empty name.
        {"/dat.os/ab", std::pair{QString("/dat.os"), QString("ab")}},
        {"/datos/.txt", std::nullopt},
        {"/datos/", std::nullopt},
        {"prueba.txt", std::nullopt},
        {"/prueba.txt", std::pair{QString(""), QString("prueba")}},
        {"/Prácticas Datos/día 1.txt", std::pair{QString("/Prácticas Datos"), QString("día 1")}},
    };
    for (const Caso& caso : casos) {
        const auto partes = fntDivideRutaExperimento(QString::fromUtf8(caso.ruta));
        // This is an ASSERT so that a case expecting nullopt is never dereferenced below when the
        // result has a value.
        ASSERT_EQ(partes.has_value(), caso.esperado.has_value()) << caso.ruta;
        if (partes) {
            EXPECT_EQ(partes->strDirectorio, caso.esperado->first) << caso.ruta;
            EXPECT_EQ(partes->strFichero, caso.esperado->second) << caso.ruta;
        }
    }
}

TEST(Tamanos, TwipsAPixeles) {
    // Pixels are twips × dpi / 1440: 11850 × 96 / 1440 = 790 and 6915 × 96 / 1440 = 461. Every
    // case divides exactly.
    EXPECT_EQ(fntTwipsAPixeles(11850, 96.0), 790);
    EXPECT_EQ(fntTwipsAPixeles(6915, 96.0), 461);
    EXPECT_EQ(fntTwipsAPixeles(1440, 120.0), 120);
    EXPECT_EQ(fntTwipsAPixeles(15, 96.0), 1);
}

TEST(Estados, TablaDeTransiciones) {
    using O = OrdenAdquisicion;
    // Rows: current state 0..4; columns: start, record, pause, finish.
    const int16_t tabla[5][4] = {
        {1, 4, 2, 3}, {1, 1, 2, 3}, {1, 4, 2, 3}, {3, 3, 2, 3}, {4, 4, 2, 3},
    };
    // This order must match the table's columns: start, record, pause, finish.
    const O ordenes[4] = {O::Inicia, O::GrabaInicia, O::Detiene, O::Para};
    for (int16_t estado = 0; estado < 5; ++estado) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(fntEstadoSiguiente(ordenes[c], estado), tabla[estado][c])
                << "state " << estado << " command " << c;
        }
    }
    // The timer runs only in states 1 and 4. The bars are enabled in 1, 2 and 4.
    const bool temporizador[5] = {false, true, false, false, true};
    const bool barras[5] = {false, true, true, false, true};
    for (int16_t estado = 0; estado < 5; ++estado) {
        EXPECT_EQ(fntTemporizadorActivo(estado), temporizador[estado]) << estado;
        EXPECT_EQ(fntBarrasHabilitadas(estado), barras[estado]) << estado;
    }
}

} // namespace
