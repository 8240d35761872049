// The main window's side of the board: the acquisition commands, putting the board at rest, a lost
// device, the end asked by the system, and the reception of samples.
//
// Who owns the board is the board session's to say (frmAdquisicionActiva). Nothing here waits for
// the board: frames are queued on the session and what has to follow them runs from their end. The
// only nested event loops are the user's modal dialogs.
#include "shell/frm_mdi_principal.h"

#include "common/dialogos.h"
#include "common/frm_ventana_hija.h"
#include "common/mod_global.h"
#include "shell/mod_rescate.h"
#include "stimulator/frm_puerto_serie.h"
#include "stimulator/muestra.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

#include <cstdlib>
#include <vector>

namespace {
// Longest the program waits for the rest sequence to leave before it ends anyway.
constexpr int kEsperaReposoFinalMs = 2000;
} // namespace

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
// Letting go of the board

void frmMDIPrincipal::subLiberaPlaca(frmVentanaHija* frmPropietaria) {
    sesion_.libera(frmPropietaria);
}

void frmMDIPrincipal::subSueltaTodo() {
    // No more samples for anyone, and no window goes on stimulating or recording: each one that
    // runs, records or holds the board stops as Finish stops it, without being asked anything.
    bDescartaMuestras = true;
    for (QMdiSubWindow* sub : area_->subWindowList()) {
        if (auto* hija = qobject_cast<frmVentanaHija*>(sub->widget()); hija && fntSigueAbierta(hija)) {
            hija->subSueltaPlaca();
        }
    }
    // Whoever may still hold it (no window of this main window should).
    if (sesion_.propietaria() != nullptr) {
        sesion_.libera(nullptr);
    }
}

void frmMDIPrincipal::closeEvent(QCloseEvent* evento) {
    if (bCancelaCierre) {
        // The close box asks, as the exit command does; a refusal changes nothing.
        evento->ignore();
        if (!bSaliendo_ && !bPreguntandoSalida_) {
            QMetaObject::invokeMethod(this, &frmMDIPrincipal::subSalirAplicacion,
                                      Qt::QueuedConnection);
        }
        return;
    }
    if (!bReposoFinalHecho_) {
        subReposoAlCerrar();
    }
    if (!bReposoFinalHecho_) {
        // The window stays until the board is at rest: the end of the rest sequence closes it.
        evento->ignore();
        return;
    }
    evento->accept();
}

void frmMDIPrincipal::subReposoAlCerrar() {
    if (bReposoFinalEnCurso_ || bReposoFinalHecho_) {
        return;
    }
    bReposoFinalEnCurso_ = true;
    QPointer<frmMDIPrincipal> yo = this;
    // Runs once the rest sequence is out (or could not be sent), and when the port dialog finishes;
    // it ends the program once nothing is going out on either line, or after two seconds whatever
    // is still going out.
    const auto fin = [yo](bool bForzado) {
        if (!yo || yo->bReposoFinalHecho_) {
            return;
        }
        // The port dialog may be putting a board at rest through its own control (accepted before
        // or during the end): those frames go out whole too.
        if (!bForzado && (yo->sesion_.ocupada() || yo->fntDialogoPuertoEnviando())) {
            return;
        }
        yo->bReposoFinalHecho_ = true;
        yo->bReposoFinalEnCurso_ = false;
        // From the event loop: this may run inside the close event that asked for the rest.
        QMetaObject::invokeMethod(yo, &QWidget::close, Qt::QueuedConnection);
        if (yo->bTerminandoPorSistema_) {
            // Every event loop ends, a dialog's included.
            if (yo->salida_) {
                yo->salida_(yo->intCodigoSalida_);
            } else {
                QCoreApplication::exit(yo->intCodigoSalida_);
            }
        } else if (yo->bSaliendo_) {
            QCoreApplication::quit();
        }
    };
    // A board that does not take its frames does not keep the program.
    QTimer::singleShot(kEsperaReposoFinalMs, this, [fin] { fin(true); });
    if (dialogoPuerto_) {
        connect(dialogoPuerto_, &QDialog::finished, this, [fin] { fin(false); });
    }
    try {
        // The control keeps the port and settings it was last given; it is not configured again.
        // While the port dialog holds that port the open fails: the dialog's own rest sequence is
        // the one the board gets.
        sesion_.reposa([fin] { fin(false); });
    } catch (const ErrorSerie& error) {
        // A device already reported lost is not reported again on the way out.
        if (!sesion_.puerto().dispositivoPerdidoDesdeApertura() && !bTerminandoPorSistema_) {
            subMensajeError(this, error.textoMensaje());
        }
        fin(false);
    }
}

bool frmMDIPrincipal::fntDialogoPuertoEnviando() const {
    return dialogoPuerto_ && dialogoPuerto_->mscPuertoSerie.tramasPendientes();
}

void frmMDIPrincipal::subDispositivoPerdido(int32_t numero, const QString& descripcion,
                                            quint64 apertura) {
    // A report belongs to the opening it was raised for: once the port has been opened again, it
    // has nothing to say about the window now receiving.
    if (apertura != mscPuertoSerie.apertura() || mscPuertoSerie.PortOpen()) {
        return;
    }
    // The control has already closed the port. A window that was taking samples is paused, so it
    // keeps what it recorded and can still be finished or saved.
    QPointer<frmVentanaHija> receptora = frmAdquisicionActiva.data();
    if (receptora && receptora->esAdquisicion() &&
        (receptora->iEstadoAdquisicion == 1 || receptora->iEstadoAdquisicion == 4)) {
        receptora->evDetieneAdquisicion();
    }
    subRefrescaDisponibilidad();
    if (!bTerminandoPorSistema_) {
        subMensajeError(this, ErrorSerie(numero, descripcion).textoMensaje());
    }
}

// ---------------------------------------------------------------------------------------------
// The end asked by the system, or forced by a failure

void frmMDIPrincipal::subTerminaPorSistema() {
    subTermina(0);
}

void frmMDIPrincipal::subTerminaPorFallo() {
    subTermina(EXIT_FAILURE);
}

void frmMDIPrincipal::subTermina(int intCodigo) {
    // A failure while the end runs still says so when the program leaves.
    if (intCodigo != 0) {
        intCodigoSalida_ = intCodigo;
    }
    // A second request while this runs adds nothing.
    if (bTerminandoPorSistema_) {
        return;
    }
    bTerminandoPorSistema_ = true;
    bSaliendo_ = true;
    // Sampling stops and the rest sequence is queued first; then every recording not saved yet is
    // written, while the frames go out.
    subSueltaTodo();
    subGrabaPendientes();
    // Whatever dialog is up (a question, the exit's prompts) returns and finds the program ending.
    bCancelaCierre = false;
    subReposoAlCerrar();
}

void frmMDIPrincipal::subGrabaPendientes() {
    std::vector<GrabacionRescatada> rescatadas;
    for (QMdiSubWindow* sub : area_->subWindowList()) {
        auto* hija = qobject_cast<frmVentanaHija*>(sub->widget());
        if (hija == nullptr || !fntSigueAbierta(hija)) {
            continue;
        }
        frmVentanaHija::GrabacionFinal grabacion = hija->fntGrabaAlTerminar(strDirectorioDatos);
        if (!grabacion.bPendiente || !grabacion.strRuta.isEmpty()) {
            continue;
        }
        // The data folder would not take it: the user's own data location is tried.
        if (const QString carpeta = fntPreparaCarpetaRescate(); !carpeta.isEmpty()) {
            const frmVentanaHija::GrabacionFinal rescate = hija->fntGrabaAlTerminar(carpeta);
            if (rescate.bPendiente) {
                grabacion = rescate;
            }
        }
        rescatadas.push_back({grabacion.strNombre, grabacion.strRuta});
    }
    // Told at the next start, if the list can be written at all.
    if (!rescatadas.empty()) {
        fntAnotaRescate(rescatadas);
    }
}

bool frmMDIPrincipal::fntTerminando() const {
    return bTerminandoPorSistema_ || bReposoFinalHecho_;
}

// ---------------------------------------------------------------------------------------------
// Reception

void frmMDIPrincipal::mscPuertoSerie_OnComm() {
    // The bytes waiting are taken and handed on; the handler then returns to the event loop, which
    // serves commands, timers and repaints before the next notification.
    try {
        const QByteArray datos = mscPuertoSerie.Input();
        for (const char caracter : datos) {
            if (bDescartaMuestras) {
                continue;
            }
            // Only the owner receives (the flag above drops what comes while it is paused).
            // Guarded: a window that has gone reads as null and the byte is dropped.
            frmVentanaHija* receptora = frmAdquisicionActiva.data();
            if (receptora != nullptr && receptora->esAdquisicion()) {
                Muestra m =
                    fntConvierteMuestra(static_cast<uint8_t>(caracter), receptora->intValorAmplitud,
                                        receptora->intValorFrecuencia);
                receptora->evPintaValores(m.dblFuerza, m.dblFrecuencia, m.dblAmplitud);
            }
        }
    } catch (...) {
        // The byte is lost and nothing is reported.
    }
}
