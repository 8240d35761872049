#include "history/lecturas.h"

#include <cmath>
#include <cstdlib>
#include <optional>

int fntDecimalesLectura(Magnitud magnitud, const CalibracionLectura& calibracion) {
    switch (magnitud) {
    case Magnitud::Tiempo:
        return 2;
    case Magnitud::Fuerza:
        return calibracion ? fntDecimalesFuerza(calibracion) : 3;
    case Magnitud::Amplitud:
        return 2;
    case Magnitud::Frecuencia:
        return 0;
    }
    return 0;
}

QString fntUnidadLectura(Magnitud magnitud, const CalibracionLectura& calibracion) {
    switch (magnitud) {
    case Magnitud::Tiempo:
        return QStringLiteral("sg");
    case Magnitud::Fuerza:
        return fntUnidadFuerza(calibracion);
    case Magnitud::Amplitud:
        return QStringLiteral("V");
    case Magnitud::Frecuencia:
        return QStringLiteral("Hz");
    }
    return QString();
}

namespace {

// A time in seconds as the readout shows it, rounded from its whole milliseconds rather than from
// its binary value: times are milliseconds / 1000, and 0.015 is held as 0.01499..., which would
// round down while 0.125 rounds up. Halves of a hundredth go away from zero. Nothing when the
// time is beyond what whole milliseconds can count.
std::optional<QString> fntTextoTiempo(double dblSegundos, const QLocale& locale) {
    const double ms = std::round(dblSegundos * 1000.0);
    if (!std::isfinite(ms) || std::fabs(ms) > 9e15) {
        return std::nullopt;
    }
    const auto milisegundos = static_cast<long long>(ms);
    const long long centesimas = (std::llabs(milisegundos) + 5) / 10;
    const QString signo = milisegundos < 0 && centesimas != 0 ? QStringLiteral("-") : QString();
    return signo + QString::number(centesimas / 100) + locale.decimalPoint() +
           QString::number(centesimas % 100).rightJustified(2, u'0') +
           fntUnidadLectura(Magnitud::Tiempo);
}

} // namespace

QString fntTextoLectura(Magnitud magnitud, double dblValor, const QLocale& locale,
                        const CalibracionLectura& calibracion) {
    if (magnitud == Magnitud::Tiempo) {
        if (const auto texto = fntTextoTiempo(dblValor, locale)) {
            return *texto;
        }
    }
    const int decimales = fntDecimalesLectura(magnitud, calibracion);
    // A value that rounds to zero is written without a sign ("0,00", never "-0,00").
    const double escala = std::pow(10.0, decimales);
    if (std::round(std::fabs(dblValor) * escala) == 0.0) {
        dblValor = 0.0;
    }
    QLocale formato(locale);
    formato.setNumberOptions(formato.numberOptions() | QLocale::OmitGroupSeparator);
    return formato.toString(dblValor, 'f', decimales) + fntUnidadLectura(magnitud, calibracion);
}

double fntValorLectura(Magnitud magnitud, const QString& strTexto, const QLocale& locale,
                       const CalibracionLectura& calibracion) {
    QString numero = strTexto.trimmed();
    const QString unidad = fntUnidadLectura(magnitud, calibracion);
    if (!unidad.isEmpty() && numero.endsWith(unidad)) {
        numero.chop(unidad.size());
    }
    bool ok = false;
    const double valor = locale.toDouble(numero, &ok);
    return ok ? valor : 0.0;
}

QString fntTextoDiferencia(Magnitud magnitud, const QString& strPunto2, const QString& strPunto1,
                           const QLocale& locale, const CalibracionLectura& calibracion) {
    return fntTextoLectura(magnitud,
                           fntValorLectura(magnitud, strPunto2, locale, calibracion) -
                               fntValorLectura(magnitud, strPunto1, locale, calibracion),
                           locale, calibracion);
}
