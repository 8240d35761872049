// Readout texts of the measuring points: pattern, unit, locale, and the differences computed from
// the texts shown.
#include "history/lecturas.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const QLocale kC = QLocale::c();
const QLocale kEs = QLocale(QLocale::Spanish, QLocale::Spain);

struct CasoTexto {
    Magnitud magnitud;
    double valor;
    QLocale locale;
    const char* esperado;
};

TEST(Lecturas, TextoConPatronUnidadYSeparadorDelUsuario) {
    const CasoTexto casos[] = {
        {Magnitud::Tiempo, 2.346, kC, "2.35sg"},
        {Magnitud::Tiempo, 2.346, kEs, "2,35sg"},
        {Magnitud::Fuerza, 1.2346, kC, "1.235"},
        {Magnitud::Fuerza, 1.2346, kEs, "1,235"},
        {Magnitud::Amplitud, 12.0, kEs, "12,00V"},
        {Magnitud::Frecuencia, 19.6, kC, "20Hz"},
        {Magnitud::Frecuencia, 0.0, kEs, "0Hz"},
        // No group separator, even where the locale has one.
        {Magnitud::Tiempo, 1234.5, kEs, "1234,50sg"},
        {Magnitud::Tiempo, -2.346, kEs, "-2,35sg"},
        // A value that rounds to zero carries no sign.
        {Magnitud::Fuerza, -0.0001, kC, "0.000"},
    };
    for (const CasoTexto& c : casos) {
        EXPECT_EQ(fntTextoLectura(c.magnitud, c.valor, c.locale), QString::fromUtf8(c.esperado))
            << c.esperado;
    }
}

// Times are whole milliseconds / 1000: they are rounded from the milliseconds, so that every time
// ending in 5 ms goes up, whatever its binary value (0.015 is held as 0.01499...).
TEST(Lecturas, TiempoRedondeadoDesdeLosMilisegundos) {
    const CasoTexto casos[] = {
        {Magnitud::Tiempo, 0.015, kC, "0.02sg"},     {Magnitud::Tiempo, 0.125, kC, "0.13sg"},
        {Magnitud::Tiempo, 0.005, kC, "0.01sg"},     {Magnitud::Tiempo, 0.004, kC, "0.00sg"},
        {Magnitud::Tiempo, 2.675, kEs, "2,68sg"},    {Magnitud::Tiempo, 1.005, kC, "1.01sg"},
        {Magnitud::Tiempo, 299.995, kC, "300.00sg"}, {Magnitud::Tiempo, 1234.565, kEs, "1234,57sg"},
        {Magnitud::Tiempo, -0.015, kC, "-0.02sg"},   {Magnitud::Tiempo, -0.004, kC, "0.00sg"},
        {Magnitud::Tiempo, 0.0, kEs, "0,00sg"},
    };
    for (const CasoTexto& c : casos) {
        EXPECT_EQ(fntTextoLectura(c.magnitud, c.valor, c.locale), QString::fromUtf8(c.esperado))
            << c.valor;
    }
    // Every time a full recording can hold (5 ms apart over 300 s): the text is within half a
    // hundredth of the time, and a time halfway between two hundredths shows the upper one.
    int malos = 0;
    for (int32_t ms = 0; ms <= 300000; ms += 5) {
        const double t = ms / 1000.0;
        const double mostrado =
            fntValorLectura(Magnitud::Tiempo, fntTextoLectura(Magnitud::Tiempo, t, kC), kC);
        const double diferencia = (mostrado - t) * 1000.0; // in milliseconds
        const bool bien = ms % 10 == 5 ? std::abs(diferencia - 5.0) < 1e-6
                                       : std::abs(diferencia) < 1e-6;
        malos += bien ? 0 : 1;
    }
    EXPECT_EQ(malos, 0);
}

TEST(Lecturas, ValorLeidoDelTextoMostrado) {
    EXPECT_DOUBLE_EQ(fntValorLectura(Magnitud::Tiempo, QStringLiteral("2,35sg"), kEs), 2.35);
    EXPECT_DOUBLE_EQ(fntValorLectura(Magnitud::Frecuencia, QStringLiteral("20Hz"), kC), 20.0);
    EXPECT_DOUBLE_EQ(fntValorLectura(Magnitud::Amplitud, QStringLiteral("-3.50V"), kC), -3.5);
    // The first text of every label, and anything unreadable, count as 0.
    EXPECT_DOUBLE_EQ(fntValorLectura(Magnitud::Fuerza, QStringLiteral("0"), kEs), 0.0);
    EXPECT_DOUBLE_EQ(fntValorLectura(Magnitud::Fuerza, QStringLiteral("x"), kEs), 0.0);
    // A text in the other locale's form is not silently misread as another number.
    EXPECT_DOUBLE_EQ(fntValorLectura(Magnitud::Tiempo, QStringLiteral("2.35sg"), kEs), 0.0);
}

TEST(Lecturas, DiferenciaPunto2MenosPunto1DesdeLosTextos) {
    struct Caso {
        Magnitud magnitud;
        const char* punto2;
        const char* punto1;
        QLocale locale;
        const char* esperado;
    };
    const Caso casos[] = {
        // Only "Punto 1" placed: the other still reads "0".
        {Magnitud::Tiempo, "0", "2,35sg", kEs, "-2,35sg"},
        {Magnitud::Fuerza, "0", "1,235", kEs, "-1,235"},
        {Magnitud::Tiempo, "3.10sg", "1.25sg", kC, "1.85sg"},
        {Magnitud::Fuerza, "1.135", "0.100", kC, "1.035"},
        {Magnitud::Amplitud, "8.00V", "12.00V", kC, "-4.00V"},
        {Magnitud::Frecuencia, "20Hz", "20Hz", kC, "0Hz"},
        // Computed from the rounded texts, not from the values behind them.
        {Magnitud::Tiempo, "0,01sg", "0,00sg", kEs, "0,01sg"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(fntTextoDiferencia(c.magnitud, QString::fromUtf8(c.punto2),
                                     QString::fromUtf8(c.punto1), c.locale),
                  QString::fromUtf8(c.esperado))
            << c.esperado;
    }
}

} // namespace
