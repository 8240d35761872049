// The board session: the one serial control of the program, and who owns the board.
//
// One acquisition window at a time owns the board (frmAdquisicionActiva), from its start or record
// command until it finishes or closes; only the session knows and changes that, and it says so
// (propietariaCambiada). The owner alone receives samples (none while it is paused) and sends
// stimulation. Windows speak to the session in the board's terms (take, set the stimulation, rest,
// release, move to another port); nobody else touches the serial control. Frames are queued on the
// control and paced by its timer; nobody waits for them: what has to follow them (closing the port
// after the rest sequence, leaving the program) runs from their end. Whenever the board is let go
// of, frames that have not begun are dropped, the rest sequence is queued, and the port closes once
// it has gone out, unless a window has taken the board again meanwhile.
#pragma once

#include "stimulator/serial_control.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class frmVentanaHija;

class SesionPlaca : public QObject {
    Q_OBJECT
public:
    explicit SesionPlaca(QObject* padre = nullptr);
    ~SesionPlaca() override;

    // The line as it stands (open, device, opening, a lost device), to read only.
    const SerialControl& puerto() const { return puerto_; }
    // The window that owns the board and receives its samples, or null. Guarded: a window that
    // has been destroyed reads as null.
    frmVentanaHija* propietaria() const;
    bool esPropietaria(const frmVentanaHija* ventana) const;

    // The start window's test of the chosen port (intPuertoSerie): opened and closed again at
    // once, nothing written. Throws ErrorSerie when it cannot be opened.
    void compruebaPuerto();

    // The window takes the board: the port is opened when it is closed (ErrorSerie when it cannot
    // be, and then nothing changes). Refused (false, nothing changed) while another window owns it
    // or the board is moving to another port; the owner taking it again is harmless.
    bool toma(frmVentanaHija* ventana);
    // The window lets go of the board (null: whoever owns it). Nothing when another window owns it.
    // From this call no sample reaches the window and none of its frames is sent; the frame being
    // written is completed, the rest sequence queued, and the port closed after it.
    void libera(frmVentanaHija* ventana);

    // The stimulation the owner's scroll bars set, after the bar named moved: the amplitude (and,
    // at frequency 0, amplitude 0 behind it), or the frequency of the table entry and the
    // amplitude (rest frequency and amplitude 0 for entry 0). Refused as envia refuses.
    enum class Mando { Amplitud, Frecuencia };
    bool fijaEstimulo(frmVentanaHija* ventana, Mando movido, int16_t intFrecuencia,
                      int16_t intAmplitud, SerialControl::FinTramas fin = {});
    // Frames for the owner, queued at once. Refused (false, nothing queued) unless the window owns
    // the board and the port is open. fin runs from the event loop once they are out or dropped.
    bool envia(frmVentanaHija* ventana, const QList<std::optional<QByteArray>>& ordenes,
               SerialControl::FinTramas fin = {});
    // The board at rest with no window in control: the owner (if any) lets go, the port is opened
    // (on intPuertoSerie) when closed (ErrorSerie when it cannot be), the rest sequence queued and
    // the port closed after it. despues runs once the port has closed and no move to another port
    // is under way (or would have closed: when a window took the board meanwhile, once the rest
    // sequence is out).
    void reposa(std::function<void()> despues = {});
    // The board moves to port n: refused (false) while a window owns the board or a move is under
    // way. The board on the port it leaves is put at rest (unless that port cannot be opened),
    // then the one on port n; intPuertoSerie becomes n once port n has been opened. fin runs at the
    // end with nothing, or with the error that kept port n from opening (the board stays where it
    // was).
    using FinCambio = std::function<void(const std::optional<ErrorSerie>&)>;
    bool cambiaPuerto(int16_t n, FinCambio fin = {});
    // Frames are queued or being written, or the board is moving to another port.
    bool ocupada() const { return puerto_.tramasPendientes() || cambio_.has_value(); }
    // Samples are dropped now: the owner is paused.
    bool descartaMuestras() const;
    // The line is read on a steady cadence (SerialControl::kIntervaloLecturaMs): the bytes that
    // have arrived since the last reading are handed to the owner now, under its state and
    // stimulation as they stand. Called by the owner before it starts, pauses or finishes, so
    // that the samples that arrived before the command are taken under the state they came in.
    void entregaRecibidos();

signals:
    // The owner changed (null: no window owns the board).
    void propietariaCambiada(frmVentanaHija* propietaria);
    // The device vanished while open (see SerialControl::dispositivoPerdido).
    void dispositivoPerdido(int32_t numero, const QString& descripcion, quint64 apertura);
    // The rest sequence could not be written for a reason worth telling the user (the port failed;
    // not a lost device, which is reported on its own, nor a port closed on purpose).
    void errorReposo(const QString& texto);
    // The port has been opened or closed by the session (the commands that depend on it follow).
    void puertoCambiado();

private:
    friend struct AccesoSesionPlaca; // tests: the control itself, and an owner without a port
    void fijaPropietaria(frmVentanaHija* ventana);
    // Opens the port on intPuertoSerie (ErrorSerie when it cannot be; then it is left closed).
    void abre();
    void recibe();
    void colaReposo();
    void finReposo(const std::optional<ErrorSerie>& error);
    void cierraSiLibre();
    void llegaAlPuerto();
    void terminaCambio(const std::optional<ErrorSerie>& error);

    SerialControl puerto_;
    QPointer<frmVentanaHija> propietaria_;
    // Nothing but rest sequences has been queued since the last frames of a window.
    bool bSoloReposoEnCola_ = false;
    std::vector<std::function<void()>> despues_;
    // A move to another port under way: where to, whether the port it leaves is at rest yet, and
    // what follows.
    struct Cambio {
        int16_t destino = 0;
        bool bEnDestino = false;
        FinCambio fin;
    };
    std::optional<Cambio> cambio_;
};
