/*
 * Runs a guided protocol on one single-shot timer. subIniciaPaso takes step n's plan, sets its
 * stimulation and times the stimulation phase; tmrFase_Timer then puts the board at rest for the
 * remainder; subFinPaso hands the step's recorded range to the results and starts the next step or
 * ends. A step's mark is placed once a sample is recorded at its first position, and subTermina
 * writes the closing mark and emits terminado.
 */
#include "protocol/ejecutor_protocolo.h"

#include <QTimer>

#include <algorithm>

EjecutorProtocolo::EjecutorProtocolo(const AjustesProtocolo& ajustes, IDestinoProtocolo& destino,
                                     ResultadoProtocolo& resultado, QObject* parent)
    : QObject(parent), ajustes_(ajustes), destino_(destino), resultado_(resultado) {
    tmrFase_ = new QTimer(this);
    tmrFase_->setObjectName(QStringLiteral("tmrFaseProtocolo"));
    tmrFase_->setSingleShot(true);
    tmrFase_->setTimerType(Qt::PreciseTimer);
    connect(tmrFase_, &QTimer::timeout, this, &EjecutorProtocolo::tmrFase_Timer);
}

EjecutorProtocolo::~EjecutorProtocolo() = default;

void EjecutorProtocolo::subInicia() {
    // Only from Preparado: a finished runner cannot be started again.
    if (fase_ != Fase::Preparado) {
        return;
    }
    subIniciaPaso(1);
}

void EjecutorProtocolo::subIniciaPaso(int n) {
    plan_ = fntPasoPlan(ajustes_, n);
    if (!plan_) {
        // No plan for step n ends the protocol, complete when steps already ran; with none for
        // step 1 it ends as not complete with no end mark, since iPaso_ is still 0.
        subTermina(n > 1);
        return;
    }
    iPaso_ = n;
    lngInicio_ = destino_.fntPosicion();
    bMarcaPendiente_ = true;
    fase_ = Fase::Estimulo;
    // fase_ is already Estimulo, so subDetiene sees the runner in course and closes it with the
    // end mark.
    if (!destino_.fntFijaEstimulo(plan_->marca.intFrecuencia, plan_->marca.intAmplitud)) {
        // The window can no longer stimulate: the protocol ends here.
        subDetiene();
        return;
    }
    tmrFase_->start(plan_->iEstimuloMs);
    emit pasoIniciado(n);
}

void EjecutorProtocolo::tmrFase_Timer() {
    switch (fase_) {
    case Fase::Estimulo:
        subMarcaPendiente();
        fase_ = Fase::Reposo;
        // A step whose stimulation fills it has no rest of its own.
        if (plan_->iDuracionMs > plan_->iEstimuloMs) {
            destino_.fntFijaEstimulo(0, 0);
            tmrFase_->start(plan_->iDuracionMs - plan_->iEstimuloMs);
        } else {
            subFinPaso();
        }
        break;
    case Fase::Reposo:
        subFinPaso();
        break;
    default:
        break;
    }
}

void EjecutorProtocolo::subFinPaso() {
    subMarcaPendiente();
    const int32_t lngFin = destino_.fntPosicion();
    // A step during which no sample was recorded is neither given to the results nor reported as
    // measured.
    if (lngFin > lngInicio_) {
        resultado_.subAnadePaso(destino_.fntSenal(), plan_->marca, lngInicio_, lngFin);
        emit pasoMedido(iPaso_);
    }
    if (fase_ != Fase::Reposo) {
        return; // stopped while the step was being measured
    }
    // The next step starts only after the rule is read from the steps measured so far.
    if (fntReglaCumplida()) {
        subTermina(true);
        return;
    }
    subIniciaPaso(iPaso_ + 1);
}

bool EjecutorProtocolo::fntReglaCumplida() const {
    switch (ajustes_.tipo) {
    case TipoProtocolo::Reclutamiento:
        return resultado_.fntMesetaAlcanzada();
    case TipoProtocolo::SumacionTetanos:
        return false; // the whole ladder
    case TipoProtocolo::Fatiga: {
        const std::optional<double> fraccion = resultado_.fntFraccionActual();
        return fraccion && *fraccion < ajustes_.fatiga.dblFraccion;
    }
    }
    // A type outside the three cases ends the protocol.
    return true;
}

void EjecutorProtocolo::subMarcaPendiente() {
    // The mark waits until a sample exists at lngInicio_, and is placed once per step.
    if (!bMarcaPendiente_ || !plan_ || destino_.fntPosicion() <= lngInicio_) {
        return;
    }
    bMarcaPendiente_ = false;
    destino_.subMarca(lngInicio_, fntTextoMarcaPaso(plan_->marca));
    lngUltimaMarca_ = lngInicio_;
}

void EjecutorProtocolo::subDetiene() {
    if (!fntEnCurso()) {
        return;
    }
    subTermina(false);
}

void EjecutorProtocolo::subTermina(bool bCompleto) {
    const bool bEnCurso = fntEnCurso();
    // The timer stops before the phase changes, so no pending timeout drives a phase after the
    // end.
    tmrFase_->stop();
    fase_ = Fase::Terminado;
    if (bEnCurso) {
        // At rest first: the protocol sets nothing after this.
        destino_.fntFijaEstimulo(0, 0);
        // A step with no sample recorded yet never began on the recording: it gets no mark.
        subMarcaPendiente();
    }
    bMarcaPendiente_ = false;
    if (iPaso_ > 0) {
        // On the last recorded sample, unless that one holds the step's mark: then on the next.
        const int32_t lngPosicion = destino_.fntPosicion();
        // Position 100 after a mark at 40 gives 99; position 41 gives 41, the sample after the
        // mark; position 0 with no mark gives 0.
        const int32_t lngFin = std::max(lngPosicion - 1, std::min(lngUltimaMarca_ + 1, lngPosicion));
        destino_.subMarca(std::max(lngFin, 0), fntTextoFinProtocolo());
    }
    emit terminado(bCompleto);
}

QString EjecutorProtocolo::fntTextoEstado() const {
    if (fase_ == Fase::Preparado) {
        return fntNombreProtocolo(ajustes_.tipo);
    }
    if (fase_ == Fase::Terminado || !plan_) {
        return fntNombreProtocolo(ajustes_.tipo) + QStringLiteral(": terminado");
    }
    const QString ahora = fntTextoMarcaPaso(plan_->marca) +
                          (fase_ == Fase::Reposo ? QStringLiteral(" (reposo)") : QString());
    // Names the plan's next step without consulting the protocol's rule, which may still end it
    // first.
    const std::optional<PasoPlan> siguiente = fntPasoPlan(ajustes_, iPaso_ + 1);
    const QString despues =
        siguiente ? fntTextoMarcaPaso(siguiente->marca) : QStringLiteral("fin del protocolo");
    return QStringLiteral("En curso: %1 — A continuación: %2").arg(ahora, despues);
}
