// The board session: the one serial control of the program after start-up, and who owns the board.
//
// One acquisition window at a time owns the board (frmAdquisicionActiva), from its start or record
// command until it finishes or closes; only the session writes that. The owner alone sends
// stimulation. Frames are queued on the control and paced by its timer; nobody waits for them:
// what has to follow them (closing the port after the rest sequence, leaving the program) runs
// from their end. Whenever the board is let go of, frames that have not begun are dropped, the rest
// sequence is queued, and the port closes once it has gone out, unless a window has taken the board
// again meanwhile.
#pragma once

#include "stimulator/serial_control.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <functional>
#include <optional>
#include <vector>

class frmVentanaHija;

class SesionPlaca : public QObject {
    Q_OBJECT
public:
    explicit SesionPlaca(QObject* padre = nullptr);
    ~SesionPlaca() override;

    SerialControl& puerto() { return puerto_; }
    const SerialControl& puerto() const { return puerto_; }
    // The window that owns the board, or null.
    frmVentanaHija* propietaria() const;

    // The window takes the board: the port is opened when it is closed (ErrorSerie when it cannot
    // be, and then nothing changes). Refused (false, nothing changed) while another window owns it;
    // the owner taking it again is harmless.
    bool toma(frmVentanaHija* ventana);
    // The window lets go of the board (null: whoever owns it). Nothing when another window owns it.
    // From this call no sample reaches the window and none of its frames is sent; the frame being
    // written is completed, the rest sequence queued, and the port closed after it.
    void libera(frmVentanaHija* ventana);
    // Frames for the owner, queued at once. Refused (false, nothing queued) unless the window owns
    // the board and the port is open. fin runs from the event loop once they are out or dropped.
    bool envia(frmVentanaHija* ventana, const QList<std::optional<QByteArray>>& ordenes,
               SerialControl::FinTramas fin = {});
    // The board at rest with no window in control: the owner (if any) lets go, the port is opened
    // when closed (ErrorSerie when it cannot be), the rest sequence queued and the port closed after
    // it. despues runs once the port has closed (or would have: when a window took the board
    // meanwhile, once the rest sequence is out).
    void reposa(std::function<void()> despues = {});
    // Frames are queued or being written.
    bool ocupada() const { return puerto_.tramasPendientes(); }

signals:
    // The device vanished while open (see SerialControl::dispositivoPerdido).
    void dispositivoPerdido(int32_t numero, const QString& descripcion, quint64 apertura);
    // The rest sequence could not be written for a reason worth telling the user (the port failed;
    // not a lost device, which is reported on its own, nor a port closed on purpose).
    void errorReposo(const QString& texto);
    // The port has been opened or closed by the session (the commands that depend on it follow).
    void puertoCambiado();

private:
    void colaReposo();
    void finReposo(const std::optional<ErrorSerie>& error);
    void cierraSiLibre();

    SerialControl puerto_;
    // Nothing but rest sequences has been queued since the last frames of a window.
    bool bSoloReposoEnCola_ = false;
    std::vector<std::function<void()>> despues_;
};
