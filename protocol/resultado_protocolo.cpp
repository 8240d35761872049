/*
 * Measures each step of a guided protocol from a recording and derives the protocol's figures.
 * subAnadePaso cuts the step's stretch of samples and measures it by protocol type: mean twitch
 * force for recruitment, and the peak, plateau and ripple of a train for the other two. It stores
 * the step in pasos_ and emits pasoAnadido. The calibration of the first step is kept in
 * calibracion_ and used by every later figure. The figures, table cells and export texts are
 * recomputed from pasos_ on each call. fntResultadosDeGrabacion rebuilds results from a saved
 * recording by replaying its step marks in position order.
 */
#include "protocol/resultado_protocolo.h"

#include "common/mod_global.h"
#include "recording/formatos.h"
#include "recording/grabacion.h"
#include "recording/tabla_medidas.h"
#include "stimulator/mod_control_pic.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Recruitment reaches its plateau when the twitch has grown by no more than this share over
// kPasosMeseta steps in a row.
constexpr double kCrecimientoMeseta = 0.05;
constexpr std::size_t kPasosMeseta = 3;
// The supramaximal amplitude is the maximal one times this factor, capped at the board's top step.
constexpr double kFactorSupramaximo = 1.2;
// The board's highest amplitude step.
constexpr int16_t kPasoAmplitudMaximo = 255;
// A train is fused when its ripple is under this share of its plateau.
constexpr double kRizadoFusion = 0.05;
// Rest before a step that its measurement may look at: what "Medir Todas" needs before a
// contraction to tell it from the rest (150 ms), taken from the end of the step before.
constexpr int32_t kMuestrasPrevias = 30;
// A command takes some 50 ms on the line before the board acts on it: a twitch that begins within
// 100 ms of a step's start may still answer the setting before it.
constexpr int32_t kMuestrasOrden = kMuestrasSegundoGrabacion / 10;
// Samples of 20 ms at the recording's rate: the base before a train.
constexpr int32_t kMuestrasBase =
    int32_t(kMilisegundosBase * kMuestrasSegundoGrabacion / 1000);
// The peak of a train is looked for up to 500 ms after its stimulation ends: the board answers a
// command some tens of milliseconds after the recording shows it sent.
constexpr int32_t kMuestrasTrasTren = kMuestrasSegundoGrabacion / 2;
constexpr double kTolerancia = 1e-9;

// Shown for a figure that has no value.
const QString kSinValor = QStringLiteral("—");

// With no calibration, force stays in volts with slope 1. Measured forces are multiplied by the
// slope, and fntVoltios divides by it to get back to volts.
double fntPendiente(const std::optional<Calibracion>& calibracion) {
    return calibracion ? calibracion->dblPendiente : 1.0;
}

// The signal's samples [desde, hasta) as a signal of their own, with its calibration.
SenalGrabacion fntTramo(const SenalGrabacion& senal, int32_t desde, int32_t hasta) {
    SenalGrabacion tramo;
    tramo.calibracion = senal.calibracion;
    // Each channel is cut on its own and to its own length. A channel shorter than desde stays
    // empty, and one that ends inside the range is cut at its end. Callers pass desde ≥ 0.
    const auto copia = [desde, hasta](const std::vector<double>& origen, std::vector<double>& a) {
        const auto fin = std::min<std::size_t>(origen.size(), std::size_t(hasta));
        if (std::size_t(desde) < fin) {
            a.assign(origen.begin() + desde, origen.begin() + std::ptrdiff_t(fin));
        }
    };
    copia(senal.fuerza, tramo.fuerza);
    copia(senal.frecuencia, tramo.frecuencia);
    copia(senal.amplitud, tramo.amplitud);
    copia(senal.tiempo, tramo.tiempo);
    return tramo;
}

// A sample is stimulated only where both the frequency and amplitude channels reach it and both
// are positive.
bool fntEstimulada(const SenalGrabacion& senal, std::size_t k) {
    return k < senal.frecuencia.size() && k < senal.amplitud.size() && senal.frecuencia[k] > 0 &&
           senal.amplitud[k] > 0;
}

// The mean of v[desde, hasta). An empty range gives 0 instead of a division by zero. There is no
// bounds check, so callers keep hasta within v.
double fntMedia(const std::vector<double>& v, std::size_t desde, std::size_t hasta) {
    double suma = 0;
    for (std::size_t k = desde; k < hasta; ++k) {
        suma += v[k];
    }
    return hasta > desde ? suma / double(hasta - desde) : 0;
}

// Recruitment: the mean force of the twitches that begin in the step; those of its first 100 ms
// count only when the step has no other.
void subMideSacudidas(const SenalGrabacion& senal, PasoMedido& paso) {
    // The stretch starts kMuestrasPrevias before the step so that fntMideTodas sees rest before a
    // twitch at the step's start. For example, a step at sample 1000 is measured from 970.
    // Positions come back relative to the stretch, hence the + desde below.
    const int32_t desde = std::max(0, paso.lngInicio - kMuestrasPrevias);
    const MedidasGrabacion medidas = fntMideTodas(fntTramo(senal, desde, paso.lngFin));
    // Sets both the count and the mean, and ignores twitches in the leading rest. It runs first
    // from 100 ms into the step, leaving out a twitch that answers the setting before. It runs
    // again from the step's start only when that first pass found none.
    const auto suma = [&](int32_t lngDesde) {
        double total = 0;
        int n = 0;
        for (const MedidaContraccion& m : medidas.medidas) {
            if (m.lngPosicion + desde >= lngDesde) {
                total += m.dblFuerza;
                ++n;
            }
        }
        paso.iContracciones = n;
        paso.dblFuerza = n > 0 ? total / n : 0;
    };
    suma(paso.lngInicio + kMuestrasOrden);
    if (paso.iContracciones == 0) {
        suma(paso.lngInicio);
    }
}

// A train: its peak, plateau and ripple.
void subMideTren(const SenalGrabacion& senal, PasoMedido& paso) {
    // The stimulated span runs from the first to the last stimulated sample inside the step. A
    // step with none leaves its measures as they were.
    const auto inicio = std::size_t(paso.lngInicio);
    const auto fin = std::min(std::size_t(paso.lngFin), senal.fuerza.size());
    std::size_t primera = inicio;
    while (primera < fin && !fntEstimulada(senal, primera)) {
        ++primera;
    }
    if (primera >= fin) {
        return; // no stimulation in the step
    }
    std::size_t ultima = fin - 1;
    // This loop always ends, because the sample at primera is stimulated and is not after ultima.
    while (!fntEstimulada(senal, ultima)) {
        --ultima;
    }
    const std::vector<double>& f = senal.fuerza;
    // The base is the mean of up to kMuestrasBase samples just before the first stimulus. Near the
    // recording's start it uses fewer samples, and at sample 0 it is the first stimulated sample
    // itself.
    const std::size_t desdeBase = primera >= std::size_t(kMuestrasBase) ? primera - kMuestrasBase : 0;
    const double base = primera > desdeBase ? fntMedia(f, desdeBase, primera) : f[primera];
    // The peak is searched from the first stimulus to 500 ms past the last one, cut at the step's
    // end, so a late answer from the board still counts.
    const std::size_t hastaPico = std::min(fin, ultima + 1 + std::size_t(kMuestrasTrasTren));
    const double pico = *std::max_element(f.begin() + std::ptrdiff_t(primera),
                                          f.begin() + std::ptrdiff_t(hastaPico));
    const double pendiente = fntPendiente(senal.calibracion);
    paso.dblFuerza = (pico - base) * pendiente;

    // More than one stimulus in the train: it has a plateau.
    const std::size_t muestras = ultima + 1 - primera;
    // Stimuli in the train are the frequency times the stimulated time. A 1 Hz train of 1 s counts
    // one stimulus and gets no plateau; at 2 Hz it counts two.
    const double estimulos = senal.frecuencia[primera] * double(muestras) / kMuestrasSegundoGrabacion;
    if (estimulos <= 1 + kTolerancia || muestras < 2) {
        return;
    }
    // The plateau is the mean over the second half of the stimulated span, above base. The ripple
    // is max − min in that half as a share of the plateau: a swing of 0.02 on a plateau of 1.0 is
    // 2 % and counts as fused. The ripple is computed only for plateaus reaching the contraction
    // minimum.
    const std::size_t mitad = primera + muestras / 2;
    const double meseta = fntMedia(f, mitad, ultima + 1) - base;
    paso.dblMeseta = meseta * pendiente;
    if (meseta >= kAmplitudMinimaContraccion - kTolerancia) {
        const auto [bajo, alto] = std::minmax_element(f.begin() + std::ptrdiff_t(mitad),
                                                      f.begin() + std::ptrdiff_t(ultima + 1));
        paso.dblRizado = (*alto - *bajo) / meseta;
        paso.bFusionado = *paso.dblRizado < kRizadoFusion;
    }
}

// The step's force in volts, whatever the calibration's slope.
double fntVoltios(const PasoMedido& paso, const std::optional<Calibracion>& calibracion) {
    return paso.dblFuerza / fntPendiente(calibracion);
}

// A step counts as a contraction when it found at least one twitch and its mean force, in volts,
// reaches kAmplitudMinimaContraccion.
bool fntConContraccion(const PasoMedido& paso, const std::optional<Calibracion>& calibracion) {
    return paso.iContracciones > 0 &&
           fntVoltios(paso, calibracion) >= kAmplitudMinimaContraccion - kTolerancia;
}

// The step from which the twitch grows by no more than 5 % over the next three.
std::optional<std::size_t> fntInicioMeseta(const std::vector<PasoMedido>& pasos,
                                           const std::optional<Calibracion>& calibracion) {
    // Each j needs kPasosMeseta steps after it, so with 5 steps only j = 0 and 1 are tried. Forces
    // of 1.00, 1.03, 1.04 and 1.05 V give a plateau at j = 0, since each later force is ≤ 1.05.
    // Later steps only have to stay under the top, and they may fall.
    for (std::size_t j = 0; j + kPasosMeseta < pasos.size(); ++j) {
        if (!fntConContraccion(pasos[j], calibracion)) {
            continue;
        }
        const double tope = fntVoltios(pasos[j], calibracion) * (1 + kCrecimientoMeseta);
        bool bMeseta = true;
        for (std::size_t k = j + 1; k <= j + kPasosMeseta; ++k) {
            bMeseta = bMeseta && fntVoltios(pasos[k], calibracion) <= tope + kTolerancia;
        }
        if (bMeseta) {
            return j;
        }
    }
    return std::nullopt;
}

QString fntTextoFuerzaPaso(double dblValor, const std::optional<Calibracion>& calibracion) {
    return fntTextoDecimales(dblValor, fntDecimalesFuerza(calibracion)) + QStringLiteral(" ") +
           fntUnidadMedidaFuerza(calibracion);
}

// Each figure line reads "name: value", with the dash when the figure has no value.
QString fntCifra(const QString& strNombre, const std::optional<QString>& strValor) {
    return strNombre + QStringLiteral(": ") + strValor.value_or(kSinValor);
}

// Formats a value only when one is present, so an absent figure stays absent for fntCifra.
template <typename F> std::optional<QString> fntSi(const std::optional<double>& valor, F texto) {
    return valor ? std::optional<QString>(texto(*valor)) : std::nullopt;
}

} // namespace

ResultadoProtocolo::ResultadoProtocolo(TipoProtocolo tipo, QObject* parent)
    : QObject(parent), tipo_(tipo) {}

// calibracion_ is taken from the first step's signal only and is kept for every later figure and
// text. Start and end are clamped into the recording, and the end is never before the start, so a
// reversed pair gives an empty step.
const PasoMedido& ResultadoProtocolo::subAnadePaso(const SenalGrabacion& senal,
                                                   const MarcaPaso& marca, int32_t lngInicio,
                                                   int32_t lngFin) {
    if (pasos_.empty()) {
        calibracion_ = senal.calibracion;
    }
    const auto muestras = int32_t(senal.size());
    PasoMedido paso;
    paso.marca = marca;
    paso.lngInicio = std::clamp(lngInicio, 0, muestras);
    paso.lngFin = std::clamp(lngFin, paso.lngInicio, muestras);
    // dblValor is the x of the curves: the volts of the mark's amplitude step for recruitment, the
    // Hz of its table entry for summation, and the seconds since the first train for fatigue.
    switch (tipo_) {
    case TipoProtocolo::Reclutamiento:
        paso.dblValor = fntVoltiosAmplitud(marca.intAmplitud);
        subMideSacudidas(senal, paso);
        break;
    case TipoProtocolo::SumacionTetanos:
        paso.dblValor = fntHerciosTabla(marca.intFrecuencia);
        subMideTren(senal, paso);
        break;
    case TipoProtocolo::Fatiga: {
        // Seconds from the first train's start, by the recording's own times where it has them.
        const int32_t origen = pasos_.empty() ? paso.lngInicio : pasos_.front().lngInicio;
        const auto en = [&senal](int32_t k) {
            return std::size_t(k) < senal.tiempo.size() ? senal.tiempo[std::size_t(k)]
                                                        : double(k) / kMuestrasSegundoGrabacion;
        };
        // When either index is past the end, the seconds come from sample counts instead. The
        // first fatigue step always gets 0.
        paso.dblValor = paso.lngInicio < muestras && origen < muestras
                            ? en(paso.lngInicio) - en(origen)
                            : double(paso.lngInicio - origen) / kMuestrasSegundoGrabacion;
        subMideTren(senal, paso);
        break;
    }
    }
    // The reference returned points into pasos_ and is invalidated by the next step added. The
    // signal is emitted after the push, so the index it carries is already valid.
    pasos_.push_back(paso);
    emit pasoAnadido(int(pasos_.size()) - 1);
    return pasos_.back();
}

bool ResultadoProtocolo::fntMesetaAlcanzada() const {
    // fntInicioMeseta needs a step and three after it, so fewer than four steps can never show a
    // plateau.
    if (tipo_ != TipoProtocolo::Reclutamiento || pasos_.size() <= kPasosMeseta) {
        return false;
    }
    const auto inicio = fntInicioMeseta(pasos_, calibracion_);
    // The plateau is looked for from the first step on: once found it stays found.
    return inicio.has_value();
}

std::optional<double> ResultadoProtocolo::fntUmbral() const {
    if (tipo_ != TipoProtocolo::Reclutamiento) {
        return std::nullopt;
    }
    std::optional<double> umbral;
    for (const PasoMedido& p : pasos_) {
        // The threshold is the lowest amplitude of any step with a contraction, whatever order the
        // steps came in.
        if (fntConContraccion(p, calibracion_) && (!umbral || p.dblValor < *umbral)) {
            umbral = p.dblValor;
        }
    }
    return umbral;
}

// The maximal amplitude is the volts of the step where the plateau starts.
std::optional<double> ResultadoProtocolo::fntMaxima() const {
    if (tipo_ != TipoProtocolo::Reclutamiento) {
        return std::nullopt;
    }
    const auto inicio = fntInicioMeseta(pasos_, calibracion_);
    return inicio ? std::optional<double>(pasos_[*inicio].dblValor) : std::nullopt;
}

std::optional<double> ResultadoProtocolo::fntSupramaxima() const {
    const auto maxima = fntMaxima();
    if (!maxima) {
        return std::nullopt;
    }
    // For example, a maximal 10 V gives 12 V. A maximal 22 V would give 26.4 V and is capped at
    // what step 255 stands for.
    return std::min(*maxima * kFactorSupramaximo, fntVoltiosAmplitud(kPasoAmplitudMaximo));
}

std::optional<int16_t> ResultadoProtocolo::fntPasoSupramaximo() const {
    const auto supramaxima = fntSupramaxima();
    if (!supramaxima) {
        return std::nullopt;
    }
    int16_t paso = 0;
    // The smallest step whose volts reach the supramaximal value, within tolerance, stopping at
    // 255.
    while (paso < kPasoAmplitudMaximo && fntVoltiosAmplitud(paso) < *supramaxima - kTolerancia) {
        ++paso;
    }
    // A step the board is never sent (a reserved byte) gives way to the next one up, or at the top
    // of the range to the one below.
    for (int16_t arriba = paso; arriba <= kPasoAmplitudMaximo; ++arriba) {
        if (fntTramaAmplitud(arriba)) {
            return arriba;
        }
    }
    // Reached only when no step from paso up to 255 can be sent. Step 0 is never tried, and
    // nothing is returned when no step is sendable.
    for (int16_t abajo = paso; abajo > 0; --abajo) {
        if (fntTramaAmplitud(abajo)) {
            return abajo;
        }
    }
    return std::nullopt;
}

// The fusion frequency is the lowest Hz among fused trains, whatever their order.
std::optional<double> ResultadoProtocolo::fntFusion() const {
    if (tipo_ != TipoProtocolo::SumacionTetanos) {
        return std::nullopt;
    }
    std::optional<double> fusion;
    for (const PasoMedido& p : pasos_) {
        if (p.bFusionado && (!fusion || p.dblValor < *fusion)) {
            fusion = p.dblValor;
        }
    }
    return fusion;
}

// The last train's force over the first's, both in volts, e.g. 2.0 V then 0.8 V gives 0.4. Nothing
// is returned when the first train fell short of a contraction's minimum.
std::optional<double> ResultadoProtocolo::fntFraccionActual() const {
    if (tipo_ != TipoProtocolo::Fatiga || pasos_.empty()) {
        return std::nullopt;
    }
    const double primera = fntVoltios(pasos_.front(), calibracion_);
    if (primera < kAmplitudMinimaContraccion - kTolerancia) {
        return std::nullopt; // no force to tire
    }
    return fntVoltios(pasos_.back(), calibracion_) / primera;
}

// The time of the first train under half the first train's force, with a fixed half that ignores
// dblFraccion. It answers only when the fraction exists, and it does not need the force to stay
// under afterwards.
std::optional<double> ResultadoProtocolo::fntTiempoMitad() const {
    if (!fntFraccionActual()) {
        return std::nullopt;
    }
    const double primera = fntVoltios(pasos_.front(), calibracion_);
    for (const PasoMedido& p : pasos_) {
        if (fntVoltios(p, calibracion_) < 0.5 * primera) {
            return p.dblValor;
        }
    }
    return std::nullopt;
}

std::optional<double> ResultadoProtocolo::fntIndiceFatiga() const {
    return fntFraccionActual();
}

// One (dblValor, dblFuerza) point for each step, in the order they were added.
std::vector<std::pair<double, double>> ResultadoProtocolo::fntCurvaFuerza() const {
    std::vector<std::pair<double, double>> curva;
    for (const PasoMedido& p : pasos_) {
        curva.emplace_back(p.dblValor, p.dblFuerza);
    }
    return curva;
}

// Only trains have plateaus: recruitment gets an empty curve, and trains with no plateau are left
// out.
std::vector<std::pair<double, double>> ResultadoProtocolo::fntCurvaMeseta() const {
    std::vector<std::pair<double, double>> curva;
    if (tipo_ != TipoProtocolo::Reclutamiento) {
        for (const PasoMedido& p : pasos_) {
            if (p.dblMeseta) {
                curva.emplace_back(p.dblValor, *p.dblMeseta);
            }
        }
    }
    return curva;
}

QStringList ResultadoProtocolo::fntTextosCifras() const {
    const auto voltios = [](double v) { return fntTextoDecimales(v, 1) + QStringLiteral(" V"); };
    const auto fuerza = [this](double v) { return fntTextoFuerzaPaso(v, calibracion_); };
    switch (tipo_) {
    case TipoProtocolo::Reclutamiento:
        return {fntCifra(QStringLiteral("Umbral"), fntSi(fntUmbral(), voltios)),
                fntCifra(QStringLiteral("Máxima"), fntSi(fntMaxima(), voltios)),
                fntCifra(QStringLiteral("Supramáxima"), fntSi(fntSupramaxima(), voltios))};
    case TipoProtocolo::SumacionTetanos: {
        // The largest force is chosen by magnitude, so a negative one can win, and it keeps its
        // sign.
        std::optional<double> mayor;
        for (const PasoMedido& p : pasos_) {
            if (!mayor || std::abs(p.dblFuerza) > std::abs(*mayor)) {
                mayor = p.dblFuerza;
            }
        }
        return {fntCifra(QStringLiteral("Fusión"), fntSi(fntFusion(),
                                                         [](double hz) {
                                                             return fntTextoDecimales(hz, 0) +
                                                                    QStringLiteral(" Hz");
                                                         })),
                fntCifra(QStringLiteral("Fuerza máxima"), fntSi(mayor, fuerza))};
    }
    case TipoProtocolo::Fatiga: {
        // The first train's force as measured, in calibrated units.
        const std::optional<double> inicial =
            pasos_.empty() ? std::nullopt : std::optional<double>(pasos_.front().dblFuerza);
        return {fntCifra(QStringLiteral("Fuerza inicial"), fntSi(inicial, fuerza)),
                fntCifra(QStringLiteral("Tiempo al 50 %"), fntSi(fntTiempoMitad(),
                                                                  [](double s) {
                                                                      return fntTextoDecimales(s, 0) +
                                                                             QStringLiteral(" s");
                                                                  })),
                fntCifra(QStringLiteral("Índice de fatiga"),
                         fntSi(fntIndiceFatiga(), [](double i) { return fntTextoDecimales(i, 2); }))};
    }
    }
    return {};
}

// The columns match the cells fntCeldasTabla builds for the same type, in the same order.
QStringList ResultadoProtocolo::fntTitulosTabla() const {
    const QString unidad = QStringLiteral(" (") + fntUnidadMedidaFuerza(calibracion_) + QStringLiteral(")");
    const QString fuerza = QStringLiteral("Fuerza sobre base") + unidad;
    const QString meseta = QStringLiteral("Meseta sobre base") + unidad;
    switch (tipo_) {
    case TipoProtocolo::Reclutamiento:
        return {QStringLiteral("Paso"), QStringLiteral("Marca"), QStringLiteral("Amplitud (V)"),
                fuerza, QStringLiteral("Contracciones")};
    case TipoProtocolo::SumacionTetanos:
        return {QStringLiteral("Paso"), QStringLiteral("Marca"), QStringLiteral("Frecuencia (Hz)"),
                fuerza, meseta, QStringLiteral("Rizado (%)"), QStringLiteral("Fusionado")};
    case TipoProtocolo::Fatiga:
        return {QStringLiteral("Tren"), QStringLiteral("Marca"), QStringLiteral("Tiempo (s)"), fuerza,
                meseta, QStringLiteral("Fuerza / primera (%)")};
    }
    return {};
}

// strPunto is passed to fntNumeroCelda for every number, and an absent value gives an empty cell.
QList<QStringList> ResultadoProtocolo::fntCeldasTabla(const QString& strPunto) const {
    const int decimalesFuerza = fntDecimalesFuerza(calibracion_);
    const auto numero = [&strPunto](const std::optional<double>& valor, int decimales) {
        return valor ? fntNumeroCelda(*valor, decimales, strPunto) : QString();
    };
    // Fatigue percentages are each train's force over the first's, in the table's units. A first
    // force of zero leaves that column empty.
    const double primera = pasos_.empty() ? 0 : pasos_.front().dblFuerza;
    QList<QStringList> filas;
    for (std::size_t i = 0; i < pasos_.size(); ++i) {
        const PasoMedido& p = pasos_[i];
        // Every row starts with the step number, counted from 1, and the mark's text.
        QStringList fila = {QString::number(i + 1), fntTextoMarcaPaso(p.marca)};
        switch (tipo_) {
        case TipoProtocolo::Reclutamiento:
            fila << numero(p.dblValor, 2) << numero(p.dblFuerza, decimalesFuerza)
                 << QString::number(p.iContracciones);
            break;
        case TipoProtocolo::SumacionTetanos:
            fila << numero(p.dblValor, 0) << numero(p.dblFuerza, decimalesFuerza)
                 << numero(p.dblMeseta, decimalesFuerza)
                 << numero(p.dblRizado ? std::optional<double>(*p.dblRizado * 100) : std::nullopt, 1)
                 << (p.bFusionado ? QStringLiteral("Sí") : QStringLiteral("No"));
            break;
        case TipoProtocolo::Fatiga:
            fila << numero(p.dblValor, 3) << numero(p.dblFuerza, decimalesFuerza)
                 << numero(p.dblMeseta, decimalesFuerza)
                 << numero(primera != 0 ? std::optional<double>(p.dblFuerza / primera * 100)
                                        : std::nullopt,
                           1);
            break;
        }
        filas << fila;
    }
    return filas;
}

namespace {
// The step's mark: a text the program did not compute for the cell.
const QList<int> kColumnasMarca = {1};
} // namespace

QString ResultadoProtocolo::fntTextoTabla(const QString& strSeparador,
                                          const QString& strPunto) const {
    // Only the first character of the separator is used, narrowed to Latin-1; an empty separator
    // means tab.
    const char separador = strSeparador.isEmpty() ? '\t' : strSeparador.at(0).toLatin1();
    return QString::fromUtf8(
        fntLineasTabla(fntTitulosTabla(), fntCeldasTabla(strPunto), separador, kColumnasMarca));
}

QByteArray ResultadoProtocolo::fntTextoFichero(const QString& strPunto,
                                               const QString& strSeparacion) const {
    return fntFicheroTabla(fntTitulosTabla(), fntCeldasTabla(strPunto), strPunto, strSeparacion,
                           kColumnasMarca);
}

bool ResultadoProtocolo::fntExporta(const QString& strRuta, const QString& strPunto,
                                    const QString& strSeparacion) const {
    // Returns whether fntEscribeFicheroExportado wrote the file's bytes.
    return fntEscribeFicheroExportado(strRuta, fntTextoFichero(strPunto, strSeparacion));
}

// The x axis follows what dblValor holds for each type.
QString ResultadoProtocolo::fntTituloEjeX() const {
    switch (tipo_) {
    case TipoProtocolo::Reclutamiento:
        return QStringLiteral("Amplitud (V)");
    case TipoProtocolo::SumacionTetanos:
        return QStringLiteral("Frecuencia (Hz)");
    case TipoProtocolo::Fatiga:
        return QStringLiteral("Tiempo (s)");
    }
    return {};
}

QString ResultadoProtocolo::fntTituloEjeY() const {
    return QStringLiteral("Fuerza sobre base (") + fntUnidadMedidaFuerza(calibracion_) + QStringLiteral(")");
}

// --- Rebuilding from a saved recording ---

namespace {

// The stimulation a step was given with, read from the first stimulated sample of its stretch:
// the amplitude step (the mark's one-decimal volts may name two) and the frequency table's entry
// (a recruitment mark names none).
void subEstimuloDeMuestras(const SenalGrabacion& senal, int32_t desde, int32_t hasta,
                           MarcaPaso& marca) {
    // Bounds are clamped to 0 and the signal's size. Only the first stimulated sample is read, and
    // with none the mark keeps what it had.
    for (auto k = std::size_t(std::max(0, desde));
         k < std::min(std::size_t(std::max(0, hasta)), senal.size()); ++k) {
        if (!fntEstimulada(senal, k)) {
            continue;
        }
        // Volts back to the nearest step, 24 V full scale over 255 steps: 12 V gives lround(127.5)
        // = 128.
        marca.intAmplitud = int16_t(std::lround(senal.amplitud[k] * 255.0 / 24.0));
        // The frequency is matched to a table entry within 1e-6 Hz. If no entry matches, the
        // mark's frequency stays unchanged.
        const auto tabla = fntCalculaTablaDivisores();
        for (std::size_t i = 1; i < tabla.size(); ++i) {
            if (tabla[i] > 0 && std::abs(kFrecuenciaBase / tabla[i] - senal.frecuencia[k]) < 1e-6) {
                marca.intFrecuencia = int16_t(i);
                break;
            }
        }
        return;
    }
}

} // namespace

std::vector<std::unique_ptr<ResultadoProtocolo>> fntResultadosDeGrabacion(
    const SenalGrabacion& senal, const std::vector<MarcaGrabada>& marcas) {
    std::vector<MarcaGrabada> ordenadas = marcas;
    // A stable sort keeps marks at the same position in their saved order.
    std::stable_sort(ordenadas.begin(), ordenadas.end(),
                     [](const MarcaGrabada& a, const MarcaGrabada& b) {
                         return a.lngPosicion < b.lngPosicion;
                     });
    std::vector<std::unique_ptr<ResultadoProtocolo>> resultados;
    ResultadoProtocolo* actual = nullptr;
    std::optional<MarcaPaso> pendiente; // the step begun and not measured yet
    int32_t inicioPendiente = 0;

    // Measures the pending step from its mark up to lngFin, then clears it. With no protocol open,
    // the pending step is dropped.
    const auto cierra = [&](int32_t lngFin) {
        if (actual != nullptr && pendiente) {
            MarcaPaso marca = *pendiente;
            subEstimuloDeMuestras(senal, inicioPendiente, lngFin, marca);
            actual->subAnadePaso(senal, marca, inicioPendiente, lngFin);
        }
        pendiente.reset();
    };

    for (const MarcaGrabada& m : ordenadas) {
        // An end mark closes the step and the protocol; a step mark after it opens a new one.
        if (fntEsFinProtocolo(m.strTexto)) {
            cierra(m.lngPosicion);
            actual = nullptr;
            continue;
        }
        std::optional<MarcaPaso> paso = fntLeeMarcaPaso(m.strTexto);
        if (!paso) {
            continue; // another kind of mark: the step goes on
        }
        cierra(m.lngPosicion);
        // The number of the last measured step of the open protocol, or 0 when there is none.
        const int anterior = actual != nullptr && !actual->pasos().empty()
                                 ? actual->pasos().back().marca.iNumero
                                 : 0;
        // Summation steps are numbered from the running count, not from their text. A new
        // summation protocol then starts only on a change of type or after an end mark.
        if (paso->tipo == TipoProtocolo::SumacionTetanos) {
            paso->iNumero = actual != nullptr && actual->tipo() == paso->tipo ? anterior + 1 : 1;
        }
        // Another kind of step, or numbering that starts again, begins another protocol.
        if (actual == nullptr || actual->tipo() != paso->tipo || paso->iNumero <= anterior) {
            resultados.push_back(std::make_unique<ResultadoProtocolo>(paso->tipo));
            actual = resultados.back().get();
            if (paso->tipo == TipoProtocolo::SumacionTetanos) {
                paso->iNumero = 1;
            }
        }
        // The new step starts at its mark and stays pending until the next step or end mark.
        pendiente = paso;
        inicioPendiente = m.lngPosicion;
    }
    // The last pending step runs to the end of the recording.
    cierra(int32_t(senal.size()));
    return resultados;
}
