// The runner of a guided protocol: a state machine on a timer that steps the stimulation through the
// protocol's plan on a window that records, marks each step on its first sample, hands each finished
// step to the results and decides from them whether another step follows.
//
// Each step sets its stimulation, keeps it for the step's stimulation time, puts the board at rest
// and waits out the rest of the step; then the step is measured. Nothing waits: every phase ends
// from the timer. Stopped at any moment (subDetiene), the runner puts the board at rest, closes the
// protocol with "Fin de protocolo" and never sets the stimulation again; what was recorded and the
// steps already measured stay.
#pragma once

#include "protocol/protocolo_guiado.h"
#include "protocol/resultado_protocolo.h"
#include "recording/medidas.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

class QTimer;

// What the runner needs of the window it runs in. The acquisition window implements it; tests stand
// in for it without one.
class IDestinoProtocolo {
public:
    virtual ~IDestinoProtocolo() = default;
    // Sets the stimulation (an entry of the frequency table, 0 for rest, and an amplitude step), as
    // the stimulation bars set it. False when it cannot be set now.
    virtual bool fntFijaEstimulo(int16_t intFrecuencia, int16_t intAmplitud) = 0;
    // The recording's next sample (the samples recorded so far).
    virtual int32_t fntPosicion() const = 0;
    // A mark on a recorded sample (or on the next one).
    virtual void subMarca(int32_t lngPosicion, const QString& strTexto) = 0;
    // The recording's samples as they are now.
    virtual SenalGrabacion fntSenal() const = 0;
};

class EjecutorProtocolo : public QObject {
    Q_OBJECT
public:
    // The protocol and its settings (checked: settings that cannot run end it at once), where it
    // runs and where its steps go. Both outlive the runner.
    EjecutorProtocolo(const AjustesProtocolo& ajustes, IDestinoProtocolo& destino,
                      ResultadoProtocolo& resultado, QObject* parent = nullptr);
    ~EjecutorProtocolo() override;

    const AjustesProtocolo& ajustes() const { return ajustes_; }
    // Starts the first step. Once.
    void subInicia();
    // Stops at once: the board at rest, "Fin de protocolo". Nothing when it is not running.
    void subDetiene();
    bool fntEnCurso() const { return fase_ == Fase::Estimulo || fase_ == Fase::Reposo; }
    bool fntTerminado() const { return fase_ == Fase::Terminado; }

    // The step running (from 1; 0 before the first) and what the status line says: the step that
    // runs and what comes next.
    int fntPasoActual() const { return iPaso_; }
    QString fntTextoEstado() const;

signals:
    // A step has begun (its number) or been measured.
    void pasoIniciado(int iPaso);
    void pasoMedido(int iPaso);
    // The protocol is over, run to its end (bCompleto) or stopped.
    void terminado(bool bCompleto);

private:
    enum class Fase { Preparado, Estimulo, Reposo, Terminado };
    void subIniciaPaso(int n);
    void tmrFase_Timer();
    void subFinPaso();
    // The protocol's own rules, read off the steps measured so far: true when it is done.
    bool fntReglaCumplida() const;
    // The step's mark, once the step has a recorded sample.
    void subMarcaPendiente();
    void subTermina(bool bCompleto);

    AjustesProtocolo ajustes_;
    IDestinoProtocolo& destino_;
    ResultadoProtocolo& resultado_;
    QTimer* tmrFase_ = nullptr;
    Fase fase_ = Fase::Preparado;
    int iPaso_ = 0;
    std::optional<PasoPlan> plan_;
    int32_t lngInicio_ = 0;
    bool bMarcaPendiente_ = false;
    int32_t lngUltimaMarca_ = -1;
};
