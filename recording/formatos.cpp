/*
 * Formats the numbers, times and names the acquisition windows show, and parses the numbers the
 * user types. Output uses the current locale without group separators. Parsing uses the C locale
 * after turning a comma into a point, so typed text reads the same in any locale. fntCeros gives
 * the zero-padded whole numbers of the status bar. None of the functions keeps state.
 */
#include "recording/formatos.h"

#include "common/mod_global.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace {
QLocale fntLocaleNumeros() {
    QLocale local;
    // Without group separators, 60000 never shows as 60.000 in a locale that uses a point for
    // thousands.
    local.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return local;
}

// Whole number with at least the given digits (the "00" and "000" patterns). Halves are rounded
// away from zero.
QString fntCeros(double dblValor, int iDigitos) {
    const auto entero = static_cast<long long>(std::llround(dblValor));
    // The magnitude is padded first and the sign added after, so -5 with two digits reads -05.
    // llround sends -2.5 to -3.
    QString texto = QString::number(entero < 0 ? -entero : entero).rightJustified(iDigitos, u'0');
    return entero < 0 ? QStringLiteral("-") + texto : texto;
}
} // namespace

QString fntTextoDecimales(double dblValor, int iDecimales) {
    return fntLocaleNumeros().toString(dblValor, 'f', iDecimales);
}

QString fntTextoAmplitud(int16_t intValorAmplitud) {
    // The product stays within 16 bits (at most 6120) before the division.
    const auto producto = static_cast<int16_t>(intValorAmplitud * 24);
    return fntTextoDecimales(producto / 255.0, 1) + QStringLiteral(" V");
}

QString fntTextoFrecuencia(int16_t intValorFrecuencia) {
    // Index 0 and any index outside the table show 0 Hz without reading the table.
    if (intValorFrecuencia <= 0 || intValorFrecuencia >= kNumeroDivisores) {
        return QStringLiteral("0 Hz");
    }
    const int16_t divisor = intTablaDivisores[static_cast<std::size_t>(intValorFrecuencia)];
    if (divisor == 0) {
        return QStringLiteral("0 Hz");
    }
    // Round half to even (the default rounding mode).
    const auto hz = static_cast<int16_t>(std::nearbyint(976.6 / divisor));
    return QString::number(hz) + QStringLiteral(" Hz");
}

QString fntTextoTiempoTranscurrido(int64_t lngNumeroMuestras) {
    // One count of whole seconds (rounded half to even) gives both the minutes and the seconds,
    // so that 59.75 s reads 01:00 rather than 00:00.
    const auto total =
        static_cast<int64_t>(std::nearbyint(static_cast<double>(lngNumeroMuestras) / 200.0));
    return QStringLiteral("T. E.: ") + fntCeros(static_cast<double>(total / 60), 2) +
           QStringLiteral(":") + fntCeros(static_cast<double>(total % 60), 2);
}

QString fntTextoMuestrasSegundo(int64_t lngNumeroMuestras, int64_t lngSegundos) {
    // With no seconds counted the rate is 0, not a division by zero. For example, 1990 samples in
    // 10 s show as 199.
    const double media =
        lngSegundos > 0 ? static_cast<double>(lngNumeroMuestras) / static_cast<double>(lngSegundos)
                        : 0.0;
    return QStringLiteral("M/sg: ") + fntCeros(media, 3);
}

QString fntTextoLibre(int32_t lngMuestrasEscritas) {
    // kCapacidadBuffer is 60000, so 15000 samples written leave 75 and show "Libre: 75%".
    const double libre =
        100.0 - static_cast<double>(lngMuestrasEscritas) / kCapacidadBuffer * 100.0;
    return QStringLiteral("Libre: ") + fntCeros(libre, 2) + QStringLiteral("%");
}

QString fntTextoNumero(double dblValor) {
    // FloatingPointShortest gives the fewest digits that read back as the same double.
    return fntLocaleNumeros().toString(dblValor, 'f', QLocale::FloatingPointShortest);
}

std::optional<double> fntConvierteNumero(const QString& strTexto) {
    // Either decimal mark, whatever the locale; at most one of them, so neither ever passes as a
    // thousands separator.
    QString texto = strTexto.trimmed();
    // After this, "1,5" and "1.5" are the same text, and "1.000,5" has two points and is refused.
    texto.replace(u',', u'.');
    if (texto.count(u'.') > 1) {
        return std::nullopt;
    }
    QLocale c = QLocale::c();
    // Only a point is a decimal mark now, so a typed "1,000" reads as 1.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double valor = c.toDouble(texto, &ok);
    // Text that does not parse and results that are not finite are both refused.
    if (!ok || !std::isfinite(valor)) {
        return std::nullopt;
    }
    return valor;
}

std::optional<QString> fntValidaRangoFuerza(const QString& strMinimo, const QString& strMaximo,
                                            double& dblMinimo, double& dblMaximo) {
    // The maximum is checked before the minimum, so when both are wrong the message is about the
    // maximum.
    const std::optional<double> maximo = fntConvierteNumero(strMaximo);
    const QString fueraDeRango =
        QStringLiteral("Error: Los valores de fuerza deben estar entre -1000000 y 1000000");
    if (!maximo) {
        return QStringLiteral("Error: El valor máximo no es válido");
    }
    if (std::fabs(*maximo) > kLimiteFuerza) {
        return fueraDeRango;
    }
    const std::optional<double> minimo = fntConvierteNumero(strMinimo);
    if (!minimo) {
        return QStringLiteral("Error: El valor mínimo no es válido");
    }
    if (std::fabs(*minimo) > kLimiteFuerza) {
        return fueraDeRango;
    }
    if (*maximo < *minimo) {
        return QStringLiteral("Error: El valor mínimo no puede ser mayor que el máximo");
    }
    // Equal limits leave the force axis no height to draw the signal in.
    if (*maximo == *minimo) {
        return QStringLiteral("Error: El valor mínimo no puede ser igual al máximo");
    }
    // The outputs are written only after every check has passed; on an error they keep their
    // earlier values.
    dblMinimo = *minimo;
    dblMaximo = *maximo;
    return std::nullopt;
}

QString fntTextoExperimento(const QDateTime& momento) {
    return momento.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" y hora: ") +
           momento.toString(QStringLiteral("HH:mm:ss"));
}

QString fntNombreFicheroExperimento(const QDateTime& momento) {
    // Underscores and @ take the place of slashes and colons, which a file name cannot hold.
    return momento.toString(QStringLiteral("dd_MM_yyyy@HH_mm_ss"));
}

QString fntTituloExperimento(const QString& strExperimento, const QString& strFichero) {
    return QStringLiteral("Experimento: ") + strExperimento + QStringLiteral(" (") + strFichero +
           QStringLiteral(")");
}

std::optional<RutaExperimento> fntDivideRutaExperimento(const QString& strRuta) {
    // Only '/' counts as a separator, so a path without one gives nothing.
    const qsizetype barra = strRuta.lastIndexOf(u'/');
    if (barra < 0) {
        return std::nullopt;
    }
    QString nombre = strRuta.mid(barra + 1);
    if (nombre.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive)) {
        // The test ignores case, so "a.TXT" gives "a"; a name that is only ".txt" becomes empty
        // and is refused below.
        nombre.chop(4);
    }
    if (nombre.isEmpty()) {
        return std::nullopt;
    }
    // The folder is everything before the last slash: "/tmp/a.txt" gives "/tmp" and "a".
    return RutaExperimento{strRuta.left(barra), nombre};
}

QString fntTextoModoGrafico(int iModo) {
    switch (iModo) {
    case 0:
        return QStringLiteral("Gráfico Fuerza");
    case 1:
        return QStringLiteral("Gráfico Fuerza y Amplitud");
    case 2:
        return QStringLiteral("Gráfico Fuerza y Frecuencia");
    case 3:
        return QStringLiteral("Gráfico Fuerza, Amplitud y Frecuencia");
    default:
        // Any mode outside 0 to 3 gives an empty text.
        return {};
    }
}
