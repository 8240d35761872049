// A guided protocol run in the acquisition window: the dialog that chooses it, the recording it
// needs (started when the window only runs), the runner stepping the stimulation through the
// stimulation panel (the bars follow it and are not the student's meanwhile), the status line under
// the strip with its "Detener" button, and the results of every protocol run in the window, which
// live as long as the window. Owned by the window, which it reads (state, board, recording).
#pragma once

#include "protocol/ejecutor_protocolo.h"
#include "protocol/resultado_protocolo.h"

#include <QObject>

#include <memory>
#include <optional>
#include <vector>

class QFrame;
class QLabel;
class QPushButton;
class frmAdquisicion;

class ProtocoloAdquisicion : public QObject, public IDestinoProtocolo {
    Q_OBJECT
public:
    // Builds the status line (hidden) on the window at its left edge, iArriba pixels from its top,
    // iAncho wide and iAlto high.
    ProtocoloAdquisicion(frmAdquisicion& ventana, int iArriba, int iAncho, int iAlto);
    ~ProtocoloAdquisicion() override;

    // "Protocolo Guiado…": the dialog, then the run.
    void evProtocoloGuiado();
    // Starts a protocol with these settings in the window (recording first when it does not).
    // False, with nothing running, when the window cannot record or stimulate now.
    bool fntInicia(const AjustesProtocolo& ajustes);
    // Ends the protocol running, at once, with the board at rest and "Fin de protocolo".
    void subDetiene();
    bool fntEnCurso() const { return ejecutor_ != nullptr && ejecutor_->fntEnCurso(); }

    // The runs of this window, the last one last.
    const std::vector<std::unique_ptr<ResultadoProtocolo>>& resultados() const {
        return resultados_;
    }
    const EjecutorProtocolo* ejecutor() const { return ejecutor_.get(); }

    // IDestinoProtocolo.
    bool fntFijaEstimulo(int16_t intFrecuencia, int16_t intAmplitud) override;
    int32_t fntPosicion() const override;
    void subMarca(int32_t lngPosicion, const QString& strTexto) override;
    SenalGrabacion fntSenal() const override;

signals:
    // A protocol has begun in the window (its results, filled in as its steps finish).
    void protocoloIniciado(ResultadoProtocolo* resultado);

private:
    void subActualizaEstado();
    void subFin(bool bCompleto);
    void subMuestraLinea(bool bMuestra);

    frmAdquisicion& ventana_;
    std::vector<std::unique_ptr<ResultadoProtocolo>> resultados_;
    std::unique_ptr<EjecutorProtocolo> ejecutor_;
    // The supramaximal amplitude the last recruitment of this window found.
    std::optional<double> dblSupramaxima_;

    QFrame* fraProtocolo = nullptr;
    QLabel* lblProtocolo = nullptr;
    QPushButton* cmdDetener = nullptr;
};
