#include "recording/medidas.h"

#include "recording/calibracion_fuerza.h"
#include "recording/grabacion.h"
#include "sample_buffer/sample_buffer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Forces and times read from a recording are exact multiples of small steps; comparisons against
// levels computed from them allow for the rounding of that computation.
constexpr double kTolerancia = 1e-9;
constexpr double kSegundosBase = kMilisegundosBase / 1000.0;

// Rest that gives the level "Medir Todas" compares against: 100 ms at rest at 200 samples a
// second, and at least 20 ms of it before a contraction can be found, ending 50 ms before the
// sample compared, so that the slow start of a small twitch's rise does not lift the level it is
// compared with.
constexpr std::size_t kMuestrasReposo = 20;
constexpr std::size_t kMuestrasReposoMinimas = 4;
constexpr std::size_t kMuestrasRetraso = 10;
// A contraction found by "Medir Todas" has ended when the force is back within this of the rest
// level (or within 10 % of its rise, when that is more).
constexpr double kFinMinimo = kAmplitudMinimaContraccion / 2;
// A rise begins at the first sample more than half a code above the rest level.
constexpr double kInicioSubida = kVoltiosPorPaso / 2;

// baseline + percent % of the amplitude, written as the board's own measurement writes it, so that
// a level that falls on a code's value is exactly that value.
double nivel(double base, double amplitud, int porcentaje) {
    return base + amplitud * porcentaje / 100.0;
}

double redondeaMs(double segundos) {
    // To the microsecond: what a count of steps leaves of floating-point rounding goes.
    return std::round(segundos * 1e6) / 1000.0;
}

// The time between two samples of the stretch a..b. The board samples at a steady rate, and the
// live path stamps the samples on that step, but recordings saved by earlier versions stamped each
// sample with the moment it arrived, a few milliseconds early or late: the stretch's mean step
// takes that jitter out of the times measured. Across a recording resumed from
// zero (times that go back) the usual step between neighbours stands in. The mean is taken over up
// to ten seconds more on each side, while the times keep rising, so that the jitter of its two
// ends weighs next to nothing.
double periodoTramo(const SenalGrabacion& s, std::size_t a, std::size_t b) {
    constexpr std::size_t kMargen = 2000;
    bool creciente = true;
    for (std::size_t k = a + 1; k <= b && creciente; ++k) {
        creciente = s.tiempo[k] >= s.tiempo[k - 1];
    }
    if (creciente) {
        std::size_t desde = a;
        while (desde > 0 && a - desde < kMargen && s.tiempo[desde - 1] <= s.tiempo[desde]) {
            --desde;
        }
        std::size_t hasta = b;
        while (hasta + 1 < s.size() && hasta - b < kMargen &&
               s.tiempo[hasta + 1] >= s.tiempo[hasta]) {
            ++hasta;
        }
        if (s.tiempo[hasta] > s.tiempo[desde]) {
            return (s.tiempo[hasta] - s.tiempo[desde]) / double(hasta - desde);
        }
    }
    std::vector<double> pasos;
    for (std::size_t k = a + 1; k <= b; ++k) {
        if (s.tiempo[k] > s.tiempo[k - 1]) {
            pasos.push_back(s.tiempo[k] - s.tiempo[k - 1]);
        }
    }
    if (pasos.empty()) {
        return 1.0 / kMuestrasSegundoGrabacion;
    }
    std::nth_element(pasos.begin(), pasos.begin() + std::ptrdiff_t(pasos.size() / 2), pasos.end());
    return pasos[pasos.size() / 2];
}

// End (one past) of the first 20 ms from sample a, within [a, b], at the stretch's step: at least
// one sample.
std::size_t finBase(std::size_t a, std::size_t b, double periodo) {
    const auto n = std::max<long>(1, std::lround(kSegundosBase / periodo));
    return std::min(a + std::size_t(n), b + 1);
}

bool hayEstimulo(const SenalGrabacion& s, std::size_t i) {
    return s.frecuencia[i] > 0 && s.amplitud[i] > 0;
}

// The stimulation that held a contraction with more than one stimulus: where it ended (the first
// sample after the onset without it, or the contraction's end when it lasts longer) and the
// plateau (volts).
struct Estimulacion {
    std::size_t fin;
    double meseta;
};
std::optional<Estimulacion> estimulacion(const SenalGrabacion& s, std::size_t comienzo,
                                         std::size_t fin) {
    if (comienzo == 0 || !hayEstimulo(s, comienzo)) {
        return std::nullopt;
    }
    std::size_t finEstimulo = comienzo + 1;
    while (finEstimulo < fin && hayEstimulo(s, finEstimulo)) {
        ++finEstimulo;
    }
    // The stimulus that began the contraction came at the sample before the onset at the latest.
    const std::size_t estimulo = comienzo - 1;
    const double segundos = s.tiempo[finEstimulo] - s.tiempo[estimulo];
    const double estimulos = std::ceil(segundos * s.frecuencia[comienzo] - kTolerancia);
    if (!(estimulos > 1)) {
        return std::nullopt;
    }
    const std::size_t desde = estimulo + (finEstimulo - estimulo) / 2;
    double suma = 0;
    for (std::size_t i = desde; i < finEstimulo; ++i) {
        suma += s.fuerza[i];
    }
    return Estimulacion{finEstimulo, suma / double(finEstimulo - desde)};
}

// Where the relaxation of a contraction whose stimulation ended at finEstimulo is measured from:
// the last sample before the force starts its final fall. From the last stimulated sample on, the
// first sample at or below halfway between the base and the largest force since (within the
// stretch, up to b), then back up that fall while the force rises, not before the last stimulated
// sample.
std::size_t inicioRelajacion(const SenalGrabacion& s, double base, std::size_t finEstimulo,
                             std::size_t b) {
    std::size_t cima = finEstimulo - 1;
    std::size_t mitad = finEstimulo;
    for (; mitad <= b; ++mitad) {
        if (s.fuerza[mitad] > s.fuerza[cima]) {
            cima = mitad;
        } else if (s.fuerza[mitad] <= nivel(base, s.fuerza[cima] - base, 50)) {
            break;
        }
    }
    std::size_t inicio = std::min(mitad, b);
    while (inicio > finEstimulo - 1 && s.fuerza[inicio - 1] > s.fuerza[inicio]) {
        --inicio;
    }
    return inicio;
}

// Stimulation on at the onset or in the 50 ms before it: a contraction the preparation made, not a
// weight hung on the transducer.
bool estimulada(const SenalGrabacion& s, std::size_t comienzo) {
    constexpr std::size_t kMuestrasAntes = 10;
    for (std::size_t i = comienzo - std::min(comienzo, kMuestrasAntes); i <= comienzo; ++i) {
        if (hayEstimulo(s, i)) {
            return true;
        }
    }
    return false;
}

double enUnidad(const std::optional<Calibracion>& c, double voltios) {
    return c ? c->fntAUnidad(voltios) : voltios;
}

// The contraction on samples a..b (a <= b < size).
ResultadoMedida mideTramo(const SenalGrabacion& s, std::size_t a, std::size_t b) {
    ResultadoMedida r;
    const double periodo = periodoTramo(s, a, b);
    const std::size_t base = finBase(a, b, periodo);
    // A base, then at least a sample above it and one back down.
    if (b < base + 1) {
        r.motivo = MotivoSinMedida::PocasMuestras;
        return r;
    }
    double suma = 0;
    for (std::size_t i = a; i < base; ++i) {
        suma += s.fuerza[i];
    }
    const double dblBase = suma / double(base - a);
    const auto inicio = s.fuerza.begin() + std::ptrdiff_t(a);
    const auto ultimo = s.fuerza.begin() + std::ptrdiff_t(b) + 1;
    const std::size_t pico = std::size_t(std::max_element(inicio, ultimo) - s.fuerza.begin());
    const double dblAmplitud = s.fuerza[pico] - dblBase;
    if (dblAmplitud < kAmplitudMinimaContraccion - kTolerancia) {
        r.motivo = MotivoSinMedida::SinContraccion;
        return r;
    }
    const double nivel10 = nivel(dblBase, dblAmplitud, 10);
    const double nivel50 = nivel(dblBase, dblAmplitud, 50);
    std::size_t comienzo = pico;
    while (comienzo > a && s.fuerza[comienzo - 1] >= nivel10) {
        --comienzo;
    }
    if (comienzo < base) {
        r.motivo = MotivoSinMedida::SinReposoPrevio;
        return r;
    }
    // The fall from `cima` to half its force above the base, then to 10 % of the amplitude.
    std::size_t cima = pico;
    std::size_t mitad = 0;
    std::size_t fin = 0;
    const auto cae = [&](double nivelMitad) {
        mitad = cima + 1;
        while (mitad <= b && s.fuerza[mitad] > nivelMitad) {
            ++mitad;
        }
        fin = mitad;
        while (fin <= b && s.fuerza[fin] > nivel10) {
            ++fin;
        }
    };
    cae(nivel50);
    if (fin > b) {
        r.motivo = MotivoSinMedida::NoTermina;
        return r;
    }
    const std::optional<Estimulacion> estimulo = estimulacion(s, comienzo, fin);
    if (estimulo && estimulo->fin < fin) {
        // Summation or tetanus whose stimulation ended before the force came back: it relaxes from
        // there, not from its first top.
        cima = std::max(pico, inicioRelajacion(s, dblBase, estimulo->fin, b));
        cae(nivel(dblBase, s.fuerza[cima] - dblBase, 50));
        if (fin > b) {
            r.motivo = MotivoSinMedida::NoTermina;
            return r;
        }
    }

    const std::optional<Calibracion>& c = s.calibracion;
    MedidaContraccion m;
    m.lngPosicion = int32_t(comienzo);
    m.dblTiempo = s.tiempo[comienzo];
    m.dblFrecuencia = s.frecuencia[comienzo];
    m.dblAmplitudEstimulo = s.amplitud[comienzo];
    m.dblBase = enUnidad(c, dblBase);
    m.dblPico = enUnidad(c, s.fuerza[pico]);
    m.dblFuerza = c ? c->dblPendiente * dblAmplitud : dblAmplitud;
    if (estimulo) {
        const double sobreBase = estimulo->meseta - dblBase;
        m.dblMeseta = c ? c->dblPendiente * sobreBase : sobreBase;
    }
    m.dblTiempoPicoMs = redondeaMs(double(pico - comienzo) * periodo);
    m.dblSemirrelajacionMs = redondeaMs(double(mitad - cima) * periodo);
    m.dblDuracionMs = redondeaMs(double(fin - comienzo) * periodo);
    r.medida = m;
    return r;
}

// The mean of the samples at rest, kept as they come, leaving out the newest ones.
class Reposo {
public:
    void subAnade(double v) {
        if (enRetraso_ == retraso_.size()) {
            // The oldest of the newest samples goes into the mean.
            subAnadeVentana(retraso_[inicioRetraso_]);
            inicioRetraso_ = (inicioRetraso_ + 1) % retraso_.size();
            --enRetraso_;
        }
        retraso_[(inicioRetraso_ + enRetraso_) % retraso_.size()] = v;
        ++enRetraso_;
    }
    // The samples not yet in the mean are dropped: they led up to a contraction.
    void subDescartaRecientes() { enRetraso_ = 0; }
    bool fntSuficiente() const { return cuenta_ >= kMuestrasReposoMinimas; }
    double fntMedia() const { return suma_ / double(cuenta_); }

private:
    void subAnadeVentana(double v) {
        if (cuenta_ == ventana_.size()) {
            suma_ -= ventana_[pos_];
        } else {
            ++cuenta_;
        }
        ventana_[pos_] = v;
        suma_ += v;
        pos_ = (pos_ + 1) % ventana_.size();
    }

    std::array<double, kMuestrasRetraso> retraso_{}; // the newest samples, oldest first

    std::size_t inicioRetraso_ = 0;
    std::size_t enRetraso_ = 0;
    std::array<double, kMuestrasReposo> ventana_{};
    std::size_t cuenta_ = 0;
    std::size_t pos_ = 0;
    double suma_ = 0;
};

// A contraction found on the way through the recording.
struct Hallada {
    std::size_t deteccion; // first sample 3 codes above rest
    std::size_t fin;       // first sample back near rest; the size of the recording when none
    double reposo;         // the rest level it rose from
    double pico;
};

std::vector<Hallada> fntBuscaContracciones(const SenalGrabacion& s) {
    std::vector<Hallada> halladas;
    const std::size_t n = s.size();
    Reposo reposo;
    bool enContraccion = false;
    for (std::size_t i = 0; i < n; ++i) {
        const double f = s.fuerza[i];
        if (enContraccion) {
            Hallada& h = halladas.back();
            h.pico = std::max(h.pico, f);
            const double umbral = h.reposo + std::max(kFinMinimo, (h.pico - h.reposo) / 10);
            if (f <= umbral + kTolerancia) {
                h.fin = i;
                enContraccion = false;
                reposo.subAnade(f);
            }
            continue;
        }
        const double umbral = reposo.fntSuficiente()
                                  ? reposo.fntMedia() + kAmplitudMinimaContraccion - kTolerancia
                                  : HUGE_VAL;
        if (f >= umbral) {
            // A single sample above it is noise: a twitch stays up for tens of milliseconds.
            if (i + 1 >= n || s.fuerza[i + 1] < umbral) {
                continue;
            }
            reposo.subDescartaRecientes();
            enContraccion = true;
            if (!halladas.empty()) {
                Hallada& anterior = halladas.back();
                const double separacion = s.tiempo[i] - s.tiempo[anterior.fin];
                if (separacion >= 0 && separacion < kSegundosBase - kTolerancia) {
                    // Back up within 20 ms: the same contraction goes on.
                    anterior.fin = n;
                    anterior.pico = std::max(anterior.pico, f);
                    continue;
                }
            }
            halladas.push_back({i, n, reposo.fntMedia(), f});
            continue;
        }
        reposo.subAnade(f);
    }
    return halladas;
}

} // namespace

void SenalGrabacion::subAnade(double dblFuerza, double dblFrecuencia, double dblAmplitud,
                              double dblTiempo) {
    fuerza.push_back(dblFuerza);
    frecuencia.push_back(dblFrecuencia);
    amplitud.push_back(dblAmplitud);
    tiempo.push_back(dblTiempo);
}

SenalGrabacion fntLeeSenal(int16_t iManejador) {
    SenalGrabacion s;
    const int32_t n = fntLeePunteroEscritura(iManejador);
    s.fuerza.reserve(std::size_t(std::max(n, 0)));
    s.frecuencia.reserve(s.fuerza.capacity());
    s.amplitud.reserve(s.fuerza.capacity());
    s.tiempo.reserve(s.fuerza.capacity());
    MuestraBuffer m;
    for (int32_t i = 0; i < n; ++i) {
        fntLeeBufferMuestra(m, iManejador, i);
        if (m.iFinBuffer != 0) {
            break;
        }
        s.subAnade(m.dblFuerza, m.dblFrecuencia, m.dblAmplitud, m.dblTiempo);
    }
    s.calibracion = fntCalibracionDeBuffer(fntLeeCalibracionBuffer(iManejador));
    return s;
}

QString fntTextoMotivo(MotivoSinMedida motivo) {
    switch (motivo) {
    case MotivoSinMedida::PocasMuestras:
        return QStringLiteral("Hay muy pocas muestras entre Punto 1 y Punto 2.");
    case MotivoSinMedida::SinContraccion:
        return QStringLiteral("No hay ninguna contracción entre Punto 1 y Punto 2.");
    case MotivoSinMedida::SinReposoPrevio:
        return QStringLiteral("Deja al menos 20 ms de reposo antes de la contracción.");
    case MotivoSinMedida::NoTermina:
        return QStringLiteral("La contracción no termina entre Punto 1 y Punto 2.");
    case MotivoSinMedida::NingunaEnGrabacion:
        return QStringLiteral("No hay ninguna contracción en la grabación.");
    case MotivoSinMedida::NingunaCompleta:
        return QStringLiteral("No hay ninguna contracción completa en la grabación.");
    case MotivoSinMedida::NingunaEstimulada:
        return QStringLiteral("No hay ninguna contracción estimulada en la grabación: los cambios "
                              "de fuerza sin estímulo, como un peso colgado, no se miden.");
    }
    return QString();
}

ResultadoMedida fntMideContraccion(const SenalGrabacion& senal, int32_t lngPunto1,
                                   int32_t lngPunto2) {
    if (senal.size() == 0) {
        ResultadoMedida r;
        r.motivo = MotivoSinMedida::PocasMuestras;
        return r;
    }
    const auto dentro = [&](int32_t p) {
        return std::size_t(std::clamp<int64_t>(p, 0, int64_t(senal.size()) - 1));
    };
    const std::size_t a = dentro(std::min(lngPunto1, lngPunto2));
    const std::size_t b = dentro(std::max(lngPunto1, lngPunto2));
    return mideTramo(senal, a, b);
}

ResultadoMedida fntMideContraccion(int16_t iManejador, int32_t lngPunto1, int32_t lngPunto2) {
    return fntMideContraccion(fntLeeSenal(iManejador), lngPunto1, lngPunto2);
}

MedidasGrabacion fntMideTodas(const SenalGrabacion& s) {
    MedidasGrabacion resultado;
    const std::vector<Hallada> halladas = fntBuscaContracciones(s);
    // Where each rise begins: back from where it was found, while the force is above rest, but
    // not into the contraction before.
    std::vector<std::size_t> subidas(halladas.size());
    for (std::size_t k = 0; k < halladas.size(); ++k) {
        const std::size_t limite = k > 0 ? halladas[k - 1].fin : 0;
        std::size_t r = halladas[k].deteccion;
        while (r > limite && s.fuerza[r - 1] > halladas[k].reposo + kInicioSubida) {
            --r;
        }
        subidas[k] = r;
    }
    for (std::size_t k = 0; k < halladas.size(); ++k) {
        const std::size_t limite = k > 0 ? halladas[k - 1].fin : 0;
        const std::size_t r = subidas[k];
        // 20 ms of rest before the rise: the base, the first 20 ms of the stretch by the samples'
        // times, must end before the rise however unevenly the clock stamped the samples.
        std::size_t desde = r;
        while (desde > limite && s.tiempo[r] - s.tiempo[desde] < kSegundosBase - kTolerancia) {
            --desde;
        }
        if (desde > limite) {
            --desde; // a sample to spare
        }
        std::size_t hasta = s.size() - 1;
        if (k + 1 < halladas.size()) {
            hasta = std::max(subidas[k + 1] - 1, halladas[k].fin);
        }
        ResultadoMedida r1 = mideTramo(s, desde, hasta);
        if (!estimulada(s, r1.medida ? std::size_t(r1.medida->lngPosicion) : r)) {
            ++resultado.iSinEstimulo;
        } else if (r1.medida) {
            resultado.medidas.push_back(*r1.medida);
        } else {
            ++resultado.iSinMedir;
        }
    }
    if (resultado.medidas.empty()) {
        resultado.motivo = resultado.iSinMedir > 0      ? MotivoSinMedida::NingunaCompleta
                           : resultado.iSinEstimulo > 0 ? MotivoSinMedida::NingunaEstimulada
                                                        : MotivoSinMedida::NingunaEnGrabacion;
    }
    return resultado;
}

MedidasGrabacion fntMideTodas(int16_t iManejador) {
    return fntMideTodas(fntLeeSenal(iManejador));
}
