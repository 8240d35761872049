// What child windows and dialogs use of the main window. The main window implements it and
// registers itself at load; the children reach it through fntVentanaPrincipal().
#pragma once

#include <QString>

#include <cstdint>

class QWidget;
class SesionPlaca;
class frmVentanaHija;

class IVentanaPrincipal {
public:
    virtual ~IVentanaPrincipal() = default;

    // Availability of menus and toolbar for a window and its state (whether it owns the board is
    // the board session's to say).
    virtual void subAjustaEstadoAdquisicion(frmVentanaHija* frmVentana,
                                            int16_t iEstadoAdquisicion) = 0;
    // The board session: who owns the board, and the only way to it.
    virtual SesionPlaca& fntSesionPlaca() = 0;
    virtual const SesionPlaca& fntSesionPlaca() const = 0;
    // Text of a status bar panel (1 elapsed time, 2 samples per second, 3 free buffer).
    virtual void subEscribePanel(int iPanel, const QString& strTexto) = 0;
    // The child window that has the focus inside the main window, or null.
    virtual frmVentanaHija* fntVentanaActiva() const = 0;
    // Shows a new child window inside the main window (top-left of the client area).
    virtual void subMuestraVentanaHija(frmVentanaHija* frmVentana) = 0;
    // Port indicators: image and tooltip of the port button, caption of the port menu entry.
    virtual void subIndicadoresPuerto(int16_t intPuerto) = 0;
    // The main window as a widget (owner of dialogs and message boxes).
    virtual QWidget* fntWidget() = 0;
    // The window that owns the board lets go of it: it stops receiving samples at once, the rest
    // sequence is queued (after the frame being sent, if any) and the port closes once it is out.
    // Does nothing when another window owns the board.
    virtual void subLiberaPlaca(frmVentanaHija* frmPropietaria) = 0;
    // The program is ending (asked by the system, or its last rest sequence is out): code that
    // comes back from a dialog does nothing more.
    virtual bool fntTerminando() const { return false; }
    // A failure the program cannot go on after (the charting kit could not make a window's graphs;
    // the user has been told): it ends the way a system end does (sampling stopped, the board at
    // rest, every recording not saved yet written) and leaves with a failure status. Returns at
    // once; the end comes from the event loop.
    virtual void subTerminaPorFallo() = 0;
};

// The main window of this run, or null before it has loaded.
IVentanaPrincipal* fntVentanaPrincipal();
void subFijaVentanaPrincipal(IVentanaPrincipal* ventana);
// The charting kit failed to make a window's graphs and the program cannot go on (the user has
// been told): the main window ends it as a system end does, with a failure status. With no main
// window there is no board nor other recording to see to, and the event loop is left at once with
// that status.
void subTerminaPorFalloGraficos();
