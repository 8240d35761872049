#include "history/lecturas.h"

#include <cmath>

int fntDecimalesLectura(Magnitud magnitud) {
    switch (magnitud) {
    case Magnitud::Tiempo:
        return 2;
    case Magnitud::Fuerza:
        return 3;
    case Magnitud::Amplitud:
        return 2;
    case Magnitud::Frecuencia:
        return 0;
    }
    return 0;
}

QString fntUnidadLectura(Magnitud magnitud) {
    switch (magnitud) {
    case Magnitud::Tiempo:
        return QStringLiteral("sg");
    case Magnitud::Fuerza:
        return QString();
    case Magnitud::Amplitud:
        return QStringLiteral("V");
    case Magnitud::Frecuencia:
        return QStringLiteral("Hz");
    }
    return QString();
}

QString fntTextoLectura(Magnitud magnitud, double dblValor, const QLocale& locale) {
    const int decimales = fntDecimalesLectura(magnitud);
    // A value that rounds to zero is written without a sign ("0,00", never "-0,00").
    const double escala = std::pow(10.0, decimales);
    if (std::round(std::fabs(dblValor) * escala) == 0.0) {
        dblValor = 0.0;
    }
    QLocale formato(locale);
    formato.setNumberOptions(formato.numberOptions() | QLocale::OmitGroupSeparator);
    return formato.toString(dblValor, 'f', decimales) + fntUnidadLectura(magnitud);
}

double fntValorLectura(Magnitud magnitud, const QString& strTexto, const QLocale& locale) {
    QString numero = strTexto.trimmed();
    const QString unidad = fntUnidadLectura(magnitud);
    if (!unidad.isEmpty() && numero.endsWith(unidad)) {
        numero.chop(unidad.size());
    }
    bool ok = false;
    const double valor = locale.toDouble(numero, &ok);
    return ok ? valor : 0.0;
}

QString fntTextoDiferencia(Magnitud magnitud, const QString& strPunto2, const QString& strPunto1,
                           const QLocale& locale) {
    return fntTextoLectura(magnitud,
                           fntValorLectura(magnitud, strPunto2, locale) -
                               fntValorLectura(magnitud, strPunto1, locale),
                           locale);
}
