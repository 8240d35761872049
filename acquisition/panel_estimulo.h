// The acquisition window's stimulation panel: the frequency and amplitude scroll bars with their
// readouts, the commands each change queues on the board session, and the automatic marks the
// changes get once they have settled. Owned by the window, which it reads (state, board, samples).
#pragma once

#include "recording/marcas_estimulo.h"
#include "stimulator/serial_control.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>

class QFrame;
class QGroupBox;
class QLabel;
class QScrollBar;
class frmAdquisicion;

class PanelEstimulo : public QObject {
    Q_OBJECT
public:
    // Builds the panel on the window, at the right of its graphs; t converts twips to pixels.
    PanelEstimulo(frmAdquisicion& ventana, const std::function<int(double)>& t);

    // Both bars on or off; on waits while one of their commands is going out.
    void subHabilitaBarras(bool bHabilita);
    // Stimulation back to rest: a change still settling is forgotten, the way back is marked
    // anew, and each bar whose value changes queues its commands.
    void subReinicia();
    // The stimulation set from elsewhere than the bars (a guided protocol): both bars and their
    // readouts follow it, and its commands are queued as a move of the frequency bar queues them.
    // The change gets no automatic mark (whoever set it marks it). False when the window may not
    // stimulate now.
    bool fntFijaAjuste(int16_t intFrecuencia, int16_t intAmplitud);
    // A settled stimulation change, due for its mark at lngAhora.
    std::optional<MarcasEstimulo::Marca> fntMarcaDebida(uint32_t lngAhora);
    // The bars stop for good: the mark of a change still settling, at once.
    std::optional<MarcasEstimulo::Marca> fntAsienta() { return marcasEstimulo_.fntAsienta(); }
    // Keeps the panel above the chart page.
    void subColocaEncima();

private:
    void vscAmplitud_Change();
    void vscFrecuencia_Change();
    void subNotaCambioEstimulo();
    // Queues a bar's stimulator commands, in one go, on the board session, when this window may
    // stimulate (it owns the board and its bars are usable); the bars stay disabled until they are
    // out. Nothing is queued on a closed port.
    void subFijaEstimulo(QScrollBar* barra);
    bool fntPuedeEstimular() const;
    // End of a bar's command: a failure reported (not a drop on purpose, nor a lost device, which
    // is reported once by the main window), the bars as the state now says, the focus back to the
    // bar.
    void subFinEnvioBarra(QScrollBar* barra, const std::optional<ErrorSerie>& error);

    frmAdquisicion& ventana_;
    // Bar commands of this window queued and not yet out.
    int iEnviosEnCurso = 0;
    // The stimulation changes waiting to be marked.
    MarcasEstimulo marcasEstimulo_;

    QFrame* fraMArco0 = nullptr;
    QGroupBox* fraMArco1 = nullptr; // "Amp."
    QGroupBox* fraMArco2 = nullptr; // "Frec."
    QScrollBar* vscFrecuencia = nullptr;
    QScrollBar* vscAmplitud = nullptr;
    QLabel* lblFrecuencia = nullptr;
    QLabel* lblAmplitud = nullptr;
};
