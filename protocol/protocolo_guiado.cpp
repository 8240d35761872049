/*
 * Checks, stores and plans the settings of the three guided protocols. Volts become board
 * amplitude steps through fntPasoAmplitud and fntPasoAmplitudHasta, and frequencies are indices
 * into intTablaDivisores, so the checks and the defaults need that table filled first.
 * fntLeeAjustesProtocolo and fntGuardaAjustesProtocolo walk the same key lists (subRecorreReales,
 * subRecorreEnteros), so a field added to a walker is both read and written. fntPasoPlan is asked
 * for steps 1, 2, 3… and gives nothing once a protocol has no more steps, or at once for settings
 * that fntValidaAjustes rejects.
 */
#include "protocol/protocolo_guiado.h"

#include "common/mod_global.h"
#include "recording/formatos.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Tolerance of comparisons of typed volts and seconds.
constexpr double kHolgura = 1e-9;

// Limits of the settings: beyond them a run makes no sense on this rig or would not end in a lab
// session.
constexpr double kPasoMinimo = 0.1;     // V: every step of recruitment a different board step
// Twitches per recruitment step. At one twitch a second, 20 makes a step of 20 s.
constexpr int kMaximoContracciones = 20;
constexpr double kTrenMinimo = 0.1;     // s
constexpr double kTrenMaximo = 10;      // s
constexpr double kDescansoMaximo = 60;  // s
// Half an hour, the longest fatigue run allowed.
constexpr double kLimiteMaximo = 1800;  // s

// A closed range widened by kHolgura on each side, so a typed 24 passes against a limit computed a
// hair below it. NaN and infinities always fail, which also screens values read from the settings
// file.
bool fntEntre(double v, double minimo, double maximo) {
    return std::isfinite(v) && v >= minimo - kHolgura && v <= maximo + kHolgura;
}

// Rounds to the nearest millisecond instead of truncating. A product such as 2.3 × 1000 can land a
// hair under the whole number, and a plain cast would then lose one millisecond.
int fntMs(double dblSegundos) {
    return static_cast<int>(std::lround(dblSegundos * 1000.0));
}

// The INI file that both reading and saving use.
QString fntRutaAjustes() {
    // Looked up each time, so that the folder follows the environment it is asked in.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Orvanto/protocolos.ini");
}

// strQue names the field, so the message starts with it and reads as one sentence in the dialog.
std::optional<QString> fntValidaAmplitud(double dblVoltios, const QString& strQue) {
    if (!fntEntre(dblVoltios, 0, kAmplitudMaximaVoltios)) {
        return strQue + QStringLiteral(" debe estar entre 0 y %1 V")
                            .arg(fntTextoNumero(kAmplitudMaximaVoltios));
    }
    return std::nullopt;
}

// Summation and fatigue share this train length check.
std::optional<QString> fntValidaTren(double dblDuracion) {
    if (!fntEntre(dblDuracion, kTrenMinimo, kTrenMaximo)) {
        return QStringLiteral("La duración del tren debe estar entre %1 y %2 s")
            .arg(fntTextoNumero(kTrenMinimo), fntTextoNumero(kTrenMaximo));
    }
    return std::nullopt;
}

// Index 0 is never a frequency, and an entry whose divisor is 0 or less is a hole in the table.
// Both checks also guard the division in fntHerciosFrecuencia.
bool fntFrecuenciaValida(int16_t intFrecuencia) {
    return intFrecuencia >= 1 && intFrecuencia < kNumeroDivisores &&
           intTablaDivisores[static_cast<std::size_t>(intFrecuencia)] > 0;
}

// The start is checked first so the top can then be bounded below by it. A top equal to the start
// is allowed and gives a plan of one step.
std::optional<QString> fntValidaReclutamiento(const AjustesReclutamiento& a) {
    if (auto error = fntValidaAmplitud(a.dblInicio, QStringLiteral("La amplitud inicial"))) {
        return error;
    }
    if (!fntEntre(a.dblPaso, kPasoMinimo, kAmplitudMaximaVoltios)) {
        return QStringLiteral("El incremento de amplitud debe estar entre %1 y %2 V")
            .arg(fntTextoNumero(kPasoMinimo), fntTextoNumero(kAmplitudMaximaVoltios));
    }
    if (!fntEntre(a.dblMaxima, a.dblInicio, kAmplitudMaximaVoltios)) {
        return QStringLiteral("La amplitud máxima debe estar entre la inicial y %1 V")
            .arg(fntTextoNumero(kAmplitudMaximaVoltios));
    }
    // At least one twitch, because fntPasoPlan's timing subtracts one from this count.
    if (a.iContracciones < 1 || a.iContracciones > kMaximoContracciones) {
        return QStringLiteral("Las contracciones por paso deben estar entre 1 y %1")
            .arg(kMaximoContracciones);
    }
    return std::nullopt;
}

std::optional<QString> fntValidaSumacion(const AjustesSumacion& a) {
    if (auto error = fntValidaAmplitud(a.dblAmplitud, QStringLiteral("La amplitud"))) {
        return error;
    }
    if (auto error = fntValidaTren(a.dblDuracionTren)) {
        return error;
    }
    // Zero rest is allowed: the trains then follow one another with no pause.
    if (!fntEntre(a.dblDescanso, 0, kDescansoMaximo)) {
        return QStringLiteral("El descanso debe estar entre 0 y %1 s").arg(kDescansoMaximo);
    }
    if (a.frecuencias.empty()) {
        return QStringLiteral("Elige al menos una frecuencia");
    }
    // The list must be strictly rising, so equal neighbours fail as well. For example {3, 5, 5}
    // fails at i = 2, and the order of the list is the order the ladder runs in.
    for (std::size_t i = 0; i < a.frecuencias.size(); ++i) {
        if (!fntFrecuenciaValida(a.frecuencias[i]) ||
            (i > 0 && a.frecuencias[i] <= a.frecuencias[i - 1])) {
            return QStringLiteral("Las frecuencias deben ser de la tabla de la placa, de menor a "
                                  "mayor y sin repetirse");
        }
    }
    return std::nullopt;
}

std::optional<QString> fntValidaFatiga(const AjustesFatiga& a) {
    if (!fntFrecuenciaValida(a.intFrecuencia)) {
        return QStringLiteral("La frecuencia debe ser de la tabla de la placa");
    }
    if (auto error = fntValidaAmplitud(a.dblAmplitud, QStringLiteral("La amplitud"))) {
        return error;
    }
    if (auto error = fntValidaTren(a.dblDuracionTren)) {
        return error;
    }
    // The period is at least the train, so trains never overlap. A period equal to the train
    // leaves no rest between them.
    if (!fntEntre(a.dblPeriodo, a.dblDuracionTren, kDescansoMaximo)) {
        return QStringLiteral("El periodo debe ser al menos la duración del tren y no más de %1 s")
            .arg(kDescansoMaximo);
    }
    if (!fntEntre(a.dblFraccion, 0.05, 0.95)) {
        return QStringLiteral("La fracción de la fuerza inicial debe estar entre 5 y 95 %");
    }
    if (!fntEntre(a.dblLimite, 1, kLimiteMaximo)) {
        return QStringLiteral("El tiempo límite debe estar entre 1 y %1 s").arg(kLimiteMaximo);
    }
    return std::nullopt;
}

} // namespace

// Rounding to the nearest step can land one step above the top, so the loop walks down while the
// step's volts exceed dblTope. It stops at step 0 even if that step is still above the top.
int16_t fntPasoAmplitudHasta(double dblVoltios, double dblTope) {
    int16_t paso = fntPasoAmplitud(dblVoltios);
    while (paso > 0 && fntVoltiosAmplitud(paso) > dblTope + kHolgura) {
        --paso;
    }
    return paso;
}

// Non-finite input gives step 0. Otherwise 0..24 V is scaled onto 0..255 and rounded in the
// current mode (ties to even by default): 12 V gives 127.5, which becomes 128. Out-of-range values
// are clamped, so 30 V gives 255 and −1 V gives 0.
int16_t fntPasoAmplitud(double dblVoltios) {
    if (!std::isfinite(dblVoltios)) {
        return 0;
    }
    const double paso = std::nearbyint(dblVoltios * 255.0 / kAmplitudMaximaVoltios);
    return static_cast<int16_t>(std::clamp(paso, 0.0, 255.0));
}

// An index outside the table, or a hole in it, reads as 0 Hz. A valid entry gives the base
// frequency divided by its divisor.
double fntHerciosFrecuencia(int16_t intFrecuencia) {
    if (!fntFrecuenciaValida(intFrecuencia)) {
        return 0;
    }
    return kFrecuenciaBase / intTablaDivisores[static_cast<std::size_t>(intFrecuencia)];
}

// A linear scan of entries 1..kNumeroDivisores−1. The strict < keeps the first of two equally near
// entries, which is the lower index, and a hole counts as 0 Hz here.
int16_t fntIndiceFrecuenciaCercana(double dblHercios) {
    int16_t mejor = 1;
    double distancia = std::abs(fntHerciosFrecuencia(1) - dblHercios);
    for (int16_t i = 2; i < kNumeroDivisores; ++i) {
        const double d = std::abs(fntHerciosFrecuencia(i) - dblHercios);
        if (d < distancia) {
            mejor = i;
            distancia = d;
        }
    }
    return mejor;
}

QString fntTextoHercios(int16_t intFrecuencia) {
    return fntTextoFrecuencia(intFrecuencia);
}

// Only the frequency fields are set here, looked up from the table. Every other field keeps the
// initializer from its struct.
AjustesProtocolo fntAjustesPorDefecto() {
    AjustesProtocolo a;
    for (double hz : {1, 2, 5, 10, 15, 20, 30, 40, 50}) {
        a.sumacion.frecuencias.push_back(fntIndiceFrecuenciaCercana(hz));
    }
    a.fatiga.intFrecuencia = fntIndiceFrecuenciaCercana(40);
    return a;
}

// Only the group of the selected type is checked, so the other two groups may hold anything. A
// tipo outside the three cases falls through to the last message.
std::optional<QString> fntValidaAjustes(const AjustesProtocolo& ajustes) {
    switch (ajustes.tipo) {
    case TipoProtocolo::Reclutamiento:
        return fntValidaReclutamiento(ajustes.reclutamiento);
    case TipoProtocolo::SumacionTetanos:
        return fntValidaSumacion(ajustes.sumacion);
    case TipoProtocolo::Fatiga:
        return fntValidaFatiga(ajustes.fatiga);
    }
    return QStringLiteral("Protocolo desconocido");
}

namespace {

// Each number of the settings as it is remembered: its key and the field.
void subRecorreReales(AjustesProtocolo& a, const std::function<void(const QString&, double&)>& f) {
    // These strings are the INI keys. A key missing from the file leaves that field at the value
    // it already had when reading.
    f(QStringLiteral("reclutamiento/inicio"), a.reclutamiento.dblInicio);
    f(QStringLiteral("reclutamiento/paso"), a.reclutamiento.dblPaso);
    f(QStringLiteral("reclutamiento/maxima"), a.reclutamiento.dblMaxima);
    f(QStringLiteral("sumacion/amplitud"), a.sumacion.dblAmplitud);
    f(QStringLiteral("sumacion/tren"), a.sumacion.dblDuracionTren);
    f(QStringLiteral("sumacion/descanso"), a.sumacion.dblDescanso);
    f(QStringLiteral("fatiga/amplitud"), a.fatiga.dblAmplitud);
    f(QStringLiteral("fatiga/tren"), a.fatiga.dblDuracionTren);
    f(QStringLiteral("fatiga/periodo"), a.fatiga.dblPeriodo);
    f(QStringLiteral("fatiga/fraccion"), a.fatiga.dblFraccion);
    f(QStringLiteral("fatiga/limite"), a.fatiga.dblLimite);
}
// tipo and the fatigue frequency are not int fields, so they pass through int copies and are
// written back after the callbacks. A tipo outside 0..2 is ignored and the current type is kept.
// The frequency is clamped to 0..1000 before it is narrowed to int16_t.
void subRecorreEnteros(AjustesProtocolo& a, const std::function<void(const QString&, int&)>& f) {
    int tipo = static_cast<int>(a.tipo);
    int frecuencia = a.fatiga.intFrecuencia;
    f(QStringLiteral("tipo"), tipo);
    f(QStringLiteral("reclutamiento/contracciones"), a.reclutamiento.iContracciones);
    f(QStringLiteral("fatiga/frecuencia"), frecuencia);
    if (tipo >= 0 && tipo <= 2) {
        a.tipo = static_cast<TipoProtocolo>(tipo);
    }
    a.fatiga.intFrecuencia = static_cast<int16_t>(std::clamp(frecuencia, 0, 1000));
}

} // namespace

// Starts from the defaults and overwrites only keys that are present and parse. A file with some
// fields missing or unreadable keeps the defaults for those fields.
AjustesProtocolo fntLeeAjustesProtocolo() {
    const AjustesProtocolo defecto = fntAjustesPorDefecto();
    AjustesProtocolo a = defecto;
    QSettings s(fntRutaAjustes(), QSettings::IniFormat);
    subRecorreReales(a, [&s](const QString& clave, double& campo) {
        bool ok = false;
        const double v = s.value(clave).toDouble(&ok);
        // NaN and infinities are dropped at once. Finite values that make no sense are left for
        // the per-protocol check below.
        if (ok && std::isfinite(v)) {
            campo = v;
        }
    });
    subRecorreEnteros(a, [&s](const QString& clave, int& campo) {
        bool ok = false;
        const int v = s.value(clave).toInt(&ok);
        if (ok) {
            campo = v;
        }
    });
    // The frequency list replaces the default only when its key exists. A blank value gives an
    // empty list and non-numbers read as 0, and the check below rejects both, which brings back
    // the default ladder.
    if (s.contains(QStringLiteral("sumacion/frecuencias"))) {
        std::vector<int16_t> frecuencias;
        const QStringList lista =
            s.value(QStringLiteral("sumacion/frecuencias")).toString().split(QLatin1Char(' '),
                                                                               Qt::SkipEmptyParts);
        for (const QString& texto : lista) {
            frecuencias.push_back(static_cast<int16_t>(std::clamp(texto.toInt(), 0, 1000)));
        }
        a.sumacion.frecuencias = frecuencias;
    }
    // Each protocol's settings stand on their own: those that cannot run go back to the defaults.
    for (TipoProtocolo t :
         {TipoProtocolo::Reclutamiento, TipoProtocolo::SumacionTetanos, TipoProtocolo::Fatiga}) {
        // Each type is tested by selecting it on a copy. fntValidaAjustes returns a message on
        // failure, so a value present means the group cannot run. Only that group is reset to its
        // default, and the other groups keep what was read.
        AjustesProtocolo prueba = a;
        prueba.tipo = t;
        if (!fntValidaAjustes(prueba)) {
            continue;
        }
        switch (t) {
        case TipoProtocolo::Reclutamiento:
            a.reclutamiento = defecto.reclutamiento;
            break;
        case TipoProtocolo::SumacionTetanos:
            a.sumacion = defecto.sumacion;
            break;
        case TipoProtocolo::Fatiga:
            a.fatiga = defecto.fatiga;
            break;
        }
    }
    return a;
}

// Writes every key, including the groups that are not selected, so the next read gets all three
// back. The folder is created first. Returns false when the sync reports an error.
bool fntGuardaAjustesProtocolo(const AjustesProtocolo& ajustes) {
    const QString ruta = fntRutaAjustes();
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QSettings s(ruta, QSettings::IniFormat);
    AjustesProtocolo a = ajustes;
    subRecorreReales(a, [&s](const QString& clave, double& campo) { s.setValue(clave, campo); });
    subRecorreEnteros(a, [&s](const QString& clave, int& campo) { s.setValue(clave, campo); });
    // Space-separated, the form that fntLeeAjustesProtocolo splits on.
    QStringList frecuencias;
    for (int16_t f : a.sumacion.frecuencias) {
        frecuencias << QString::number(f);
    }
    s.setValue(QStringLiteral("sumacion/frecuencias"), frecuencias.join(QLatin1Char(' ')));
    s.sync();
    return s.status() == QSettings::NoError;
}

// Invalid settings, or n below 1, give no step at all. A caller counting from 1 then sees an empty
// plan.
std::optional<PasoPlan> fntPasoPlan(const AjustesProtocolo& ajustes, int n) {
    if (n < 1 || fntValidaAjustes(ajustes)) {
        return std::nullopt;
    }
    PasoPlan p;
    p.marca.tipo = ajustes.tipo;
    p.marca.iNumero = n;
    switch (ajustes.tipo) {
    case TipoProtocolo::Reclutamiento: {
        const AjustesReclutamiento& a = ajustes.reclutamiento;
        // Volts for step n. From a start of 0.5 by steps of 0.5 this gives 0.5, 1.0, 1.5… With a
        // top of 24 the last step is n = 48 (24.0 V), and n = 49 (24.5 V) ends the plan.
        const double voltios = a.dblInicio + (n - 1) * a.dblPaso;
        if (voltios > a.dblMaxima + kHolgura) {
            return std::nullopt;
        }
        p.marca.intFrecuencia = 1; // single twitches at 1 Hz
        // The top also bounds the board step, so rounding never sends more than dblMaxima.
        p.marca.intAmplitud = fntPasoAmplitudHasta(voltios, a.dblMaxima);
        // The twitches come at 0, 1, 2… s; the stimulation ends halfway to the next one, and the
        // last twitch has the rest of its second to relax.
        p.iEstimuloMs = (a.iContracciones - 1) * 1000 + 500;
        // With 3 twitches the stimulation lasts 2500 ms and the step lasts 3000 ms.
        p.iDuracionMs = a.iContracciones * 1000;
        return p;
    }
    case TipoProtocolo::SumacionTetanos: {
        const AjustesSumacion& a = ajustes.sumacion;
        // n counts from 1 into the ladder, and any n beyond its size ends the plan.
        if (static_cast<std::size_t>(n) > a.frecuencias.size()) {
            return std::nullopt;
        }
        p.marca.intFrecuencia = a.frecuencias[static_cast<std::size_t>(n - 1)];
        // The amplitude acts as its own top, so the board step never stands for more volts than
        // were typed.
        p.marca.intAmplitud = fntPasoAmplitudHasta(a.dblAmplitud, a.dblAmplitud);
        p.iEstimuloMs = fntMs(a.dblDuracionTren);
        // The step is the train plus the rest: 2 s + 5 s gives 7000 ms, of which 2000 ms
        // stimulate.
        p.iDuracionMs = fntMs(a.dblDuracionTren + a.dblDescanso);
        return p;
    }
    // With the defaults (1 s trains every 2 s, limit 180 s), steps n = 1..90 start at 0, 2, … 178
    // s. Step 91 would start at 180 s and is refused.
    case TipoProtocolo::Fatiga: {
        const AjustesFatiga& a = ajustes.fatiga;
        // No train starts at or after the time limit.
        if ((n - 1) * a.dblPeriodo >= a.dblLimite - kHolgura) {
            return std::nullopt;
        }
        p.marca.intFrecuencia = a.intFrecuencia;
        p.marca.intAmplitud = fntPasoAmplitudHasta(a.dblAmplitud, a.dblAmplitud);
        p.iEstimuloMs = fntMs(a.dblDuracionTren);
        // Each step lasts one whole period, so trains start one period apart.
        p.iDuracionMs = fntMs(a.dblPeriodo);
        return p;
    }
    }
    return std::nullopt;
}
