// The main window's exit: the exit command and the close box (the question, every child window
// closed through its own operation, the board at rest, then the end), the end asked by the system
// or forced by a failure (sampling stopped, the rest sequence queued, every recording not saved yet
// written), and the last rest sequence, which nothing waits for: the window closes from its end,
// or two seconds later whatever is still going out. Where it stands is one state (EstadoSalida).
#pragma once

#include "shell/estado_salida.h"

#include <functional>

class QCloseEvent;
class frmMDIPrincipal;

class SalidaPrincipal {
public:
    explicit SalidaPrincipal(frmMDIPrincipal& ventana);

    const EstadoSalida& estado() const { return salida_; }
    EstadoSalida& estado() { return salida_; }

    // The exit command: asks, then lets go of the board and closes the children one by one.
    void subSalir();
    // The main window's close event.
    void alCerrar(QCloseEvent* evento);
    // The end asked by the system (0) or forced by a failure (its status).
    void subTermina(int intCodigo);

    // How the program is left at the end of a system end or a failure (see frmMDIPrincipal).
    using Salida = std::function<void(int intCodigo)>;
    void subFijaSalida(Salida salida) { alSalir_ = std::move(salida); }

private:
    // The board at rest when the main window closes: the port opened if it is closed, the rest
    // sequence queued; once it is out (or after two seconds at most) the window closes for good and,
    // when the program is leaving, the program ends.
    void subReposoAlCerrar();
    // Every window lets go of the board and stops taking samples (exit and system end).
    void subSueltaTodo();
    // Every recording not saved yet written, into the data folder or else the rescue folder; what
    // went to the rescue folder (or nowhere) is put on the rescue list.
    void subGrabaPendientes();

    frmMDIPrincipal& v_;
    EstadoSalida salida_;
    Salida alSalir_;
};
