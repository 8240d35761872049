// The marks that name a guided protocol's steps, written and read back.
#include "protocol/resultado_protocolo.h"

#include "common/mod_global.h"
#include "recording/formatos.h"

#include <QRegularExpression>

#include <array>
#include <cmath>

namespace {

const QString kSeparador = QStringLiteral(" · ");

// The whole hertz of every entry of the frequency table.
const std::array<int, kNumeroDivisores>& fntHerciosEntradas() {
    static const std::array<int, kNumeroDivisores> hercios = [] {
        std::array<int, kNumeroDivisores> h{};
        const auto tabla = fntCalculaTablaDivisores();
        for (std::size_t i = 1; i < tabla.size(); ++i) {
            // As the stimulation panel rounds it (half to even).
            h[i] = tabla[i] > 0 ? int(std::nearbyint(976.6 / tabla[i])) : 0;
        }
        return h;
    }();
    return hercios;
}

// The table entry a frequency text names ("30" of "30 Hz").
std::optional<int16_t> fntIndiceFrecuencia(const QString& strHercios) {
    bool bOk = false;
    const int hz = strHercios.toInt(&bOk);
    if (!bOk || hz <= 0) {
        return std::nullopt;
    }
    const auto& tabla = fntHerciosEntradas();
    for (std::size_t i = 1; i < tabla.size(); ++i) {
        if (tabla[i] == hz) {
            return int16_t(i);
        }
    }
    return std::nullopt;
}

// The lowest amplitude step whose volts read as the text does ("2,0" or "2.0", one decimal).
// Neighbouring steps are 0,094 V apart, so a text may name two; both stimulate alike within the
// text's own precision.
std::optional<int16_t> fntPasoAmplitud(const QString& strVoltios) {
    const auto voltios = fntConvierteNumero(strVoltios);
    if (!voltios) {
        return std::nullopt;
    }
    for (int paso = 0; paso <= 255; ++paso) {
        if (std::abs(std::round(fntVoltiosAmplitud(int16_t(paso)) * 10) - std::round(*voltios * 10)) <
            0.5) {
            return int16_t(paso);
        }
    }
    return std::nullopt;
}

std::optional<int> fntNumeroPaso(const QString& strNumero) {
    bool bOk = false;
    const int n = strNumero.toInt(&bOk);
    return bOk && n >= 1 ? std::optional<int>(n) : std::nullopt;
}

} // namespace

int fntHerciosTabla(int16_t intFrecuencia) {
    return intFrecuencia > 0 && intFrecuencia < kNumeroDivisores
               ? fntHerciosEntradas()[std::size_t(intFrecuencia)]
               : 0;
}

double fntVoltiosAmplitud(int16_t intAmplitud) {
    // The product is taken in 16 bits, as the readouts take it (0..255 fits).
    return static_cast<int16_t>(intAmplitud * 24) / 255.0;
}

QString fntNombreProtocolo(TipoProtocolo tipo) {
    switch (tipo) {
    case TipoProtocolo::Reclutamiento:
        return QStringLiteral("Reclutamiento");
    case TipoProtocolo::SumacionTetanos:
        return QStringLiteral("Sumación y tétanos");
    case TipoProtocolo::Fatiga:
        return QStringLiteral("Fatiga");
    }
    return {};
}

QString fntTextoMarcaPaso(const MarcaPaso& paso) {
    const QString frecuencia = QString::number(fntHerciosTabla(paso.intFrecuencia)) +
                               QStringLiteral(" Hz");
    switch (paso.tipo) {
    case TipoProtocolo::Reclutamiento:
        return QStringLiteral("Reclutamiento ") + QString::number(paso.iNumero) + kSeparador +
               fntTextoAmplitud(paso.intAmplitud);
    case TipoProtocolo::SumacionTetanos:
        return QStringLiteral("Tétanos ") + frecuencia;
    case TipoProtocolo::Fatiga:
        return QStringLiteral("Fatiga ") + QString::number(paso.iNumero) + kSeparador + frecuencia +
               kSeparador + fntTextoAmplitud(paso.intAmplitud);
    }
    return {};
}

QString fntTextoFinProtocolo() {
    return QStringLiteral("Fin de protocolo");
}

bool fntEsFinProtocolo(const QString& strTexto) {
    return strTexto.trimmed() == fntTextoFinProtocolo();
}

std::optional<MarcaPaso> fntLeeMarcaPaso(const QString& strTexto) {
    // The number of a volt text: digits with one decimal mark of either kind.
    static const QRegularExpression reclutamiento(
        QStringLiteral("^Reclutamiento (\\d+) · (\\d+[.,]\\d) V$"));
    static const QRegularExpression tetanos(QStringLiteral("^Tétanos (\\d+) Hz$"));
    static const QRegularExpression fatiga(
        QStringLiteral("^Fatiga (\\d+) · (\\d+) Hz · (\\d+[.,]\\d) V$"));
    const QString texto = strTexto.trimmed();
    MarcaPaso paso;
    if (const auto m = reclutamiento.match(texto); m.hasMatch()) {
        const auto numero = fntNumeroPaso(m.captured(1));
        const auto amplitud = fntPasoAmplitud(m.captured(2));
        if (!numero || !amplitud) {
            return std::nullopt;
        }
        paso.tipo = TipoProtocolo::Reclutamiento;
        paso.iNumero = *numero;
        paso.intAmplitud = *amplitud;
        return paso;
    }
    if (const auto m = tetanos.match(texto); m.hasMatch()) {
        const auto frecuencia = fntIndiceFrecuencia(m.captured(1));
        if (!frecuencia) {
            return std::nullopt;
        }
        // The mark names the frequency only: the step's number is its place among the others.
        paso.tipo = TipoProtocolo::SumacionTetanos;
        paso.intFrecuencia = *frecuencia;
        return paso;
    }
    if (const auto m = fatiga.match(texto); m.hasMatch()) {
        const auto numero = fntNumeroPaso(m.captured(1));
        const auto frecuencia = fntIndiceFrecuencia(m.captured(2));
        const auto amplitud = fntPasoAmplitud(m.captured(3));
        if (!numero || !frecuencia || !amplitud) {
            return std::nullopt;
        }
        paso.tipo = TipoProtocolo::Fatiga;
        paso.iNumero = *numero;
        paso.intFrecuencia = *frecuencia;
        paso.intAmplitud = *amplitud;
        return paso;
    }
    return std::nullopt;
}
