// The main window's side of the board: the acquisition commands, letting go of the board, moving it
// to another port, and a lost device.
//
// Who owns the board is the board session's to say (frmAdquisicionActiva), and the session alone
// reaches the board. Nothing here waits for the board: what has to follow its frames runs from
// their end, and what is said then is said without waiting for the user either.
#include "shell/frm_mdi_principal.h"

#include "common/dialogos.h"
#include "common/frm_ventana_hija.h"
#include "common/mod_global.h"
#include "stimulator/frm_puerto_serie.h"

#include <QPointer>
#include <QScopeGuard>

// ---------------------------------------------------------------------------------------------
// Acquisition commands. The window takes the board itself (opening the port) as it starts, so a
// start is one step that nothing can come between.

void frmMDIPrincipal::subSecuenciaInicio() {
    frmVentanaHija* ventana = fntAdquisicionActiva();
    if (ventana != nullptr && fntOrdenPermitida(ventana, 0)) {
        ventana->evInciaAdquisicion();
    }
}

void frmMDIPrincipal::subSecuenciaPausa() {
    frmVentanaHija* ventana = fntAdquisicionActiva();
    if (ventana != nullptr && fntOrdenPermitida(ventana, 1)) {
        ventana->evDetieneAdquisicion();
    }
}

void frmMDIPrincipal::subSecuenciaFinaliza() {
    frmVentanaHija* ventana = fntAdquisicionActiva();
    if (ventana != nullptr && fntOrdenPermitida(ventana, 2)) {
        // The window stops receiving and lets go of the board before it offers to save.
        ventana->evParaAdquisicion();
    }
}

void frmMDIPrincipal::subSecuenciaGraba() {
    frmVentanaHija* ventana = fntAdquisicionActiva();
    if (ventana != nullptr && fntOrdenPermitida(ventana, 3)) {
        ventana->intGrabaInciaAdquisicion();
    }
}

// ---------------------------------------------------------------------------------------------
// Letting go of the board, and moving it

void frmMDIPrincipal::subLiberaPlaca(frmVentanaHija* frmPropietaria) {
    sesion_.libera(frmPropietaria);
}

void frmMDIPrincipal::subCambiaPuerto() {
    // Not while a window owns the board or the port is still busy with the board's last frames,
    // nor a second time while the dialog is up, whichever way the command came.
    if (bEligiendoPuerto_ || sesion_.propietaria() != nullptr || sesion_.puerto().PortOpen() ||
        sesion_.ocupada()) {
        return;
    }
    bEligiendoPuerto_ = true;
    QPointer<frmMDIPrincipal> yo = this;
    const auto fin = qScopeGuard([yo] {
        if (yo) {
            yo->bEligiendoPuerto_ = false;
        }
    });
    frmPuertoSerie dialogo(this);
    const ResultadoModal resultado = fntEjecutaModal(dialogo, this);
    // Read again: the program may be leaving, or a window may have taken the board meanwhile.
    if (!resultado.sigue() || resultado.codigo != QDialog::Accepted || salida_->estado().saliendo()) {
        return;
    }
    const bool bCambia =
        sesion_.cambiaPuerto(dialogo.fntPuertoElegido(), [yo](const std::optional<ErrorSerie>& error) {
            if (!yo) {
                return;
            }
            if (error) {
                if (!yo->fntTerminando()) {
                    subAvisoError(yo, error->textoMensaje());
                }
                return;
            }
            yo->subIndicadoresPuerto(intPuertoSerie);
        });
    if (!bCambia) {
        subRefrescaDisponibilidad();
    }
}

void frmMDIPrincipal::subDispositivoPerdido(int32_t numero, const QString& descripcion,
                                            quint64 apertura) {
    // A report belongs to the opening it was raised for: once the port has been opened again, it
    // has nothing to say about the window now receiving.
    if (apertura != sesion_.puerto().apertura() || sesion_.puerto().PortOpen()) {
        return;
    }
    // The control has already closed the port. A window that was taking samples is paused, so it
    // keeps what it recorded and can still be finished or saved.
    QPointer<frmVentanaHija> receptora = sesion_.propietaria();
    if (receptora && receptora->esAdquisicion() &&
        (receptora->iEstadoAdquisicion == 1 || receptora->iEstadoAdquisicion == 4)) {
        receptora->evDetieneAdquisicion();
    }
    subRefrescaDisponibilidad();
    if (!salida_->estado().porSistema()) {
        subAvisoError(this, ErrorSerie(numero, descripcion).textoMensaje());
    }
}
