// The main window's side of the board: the acquisition commands, who owns the board, putting it at
// rest, a lost device, the end asked by the system, and the reception of samples.
//
// One acquisition window at a time owns the board (frmAdquisicionActiva), from its start or record
// command until it finishes or closes. Only the owner receives samples and sends stimulation; the
// commands of other windows are refused, whichever way they arrive. Whenever the program lets go of
// the board it sends the rest sequence first. Frames never interleave on the line: the serial
// control writes them whole, one after the other, whatever runs during their waits.
#include "shell/frm_mdi_principal.h"

#include "common/dialogos.h"
#include "common/frm_ventana_hija.h"
#include "common/mod_global.h"
#include "stimulator/mod_control_pic.h"
#include "stimulator/muestra.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

// ---------------------------------------------------------------------------------------------
// Acquisition commands

bool frmMDIPrincipal::fntAbrePuertoParaInicio(frmVentanaHija& ventana) {
    QPointer<frmVentanaHija> guardada = &ventana;
    try {
        subAbrePuertoSerie(mscPuertoSerie);
        return true;
    } catch (const ErrorSerie& error) {
        subMensajeError(this, error.textoMensaje());
    }
    if (guardada) {
        guardada->subDeshaceInicio();
    }
    return false;
}

void frmMDIPrincipal::subSecuenciaInicio() {
    QPointer<frmVentanaHija> ventana = fntAdquisicionActiva();
    if (!ventana || !fntOrdenPermitida(ventana, 0)) {
        return;
    }
    ventana->evInciaAdquisicion();
    if (!ventana) {
        return;
    }
    if (!mscPuertoSerie.PortOpen() && !fntAbrePuertoParaInicio(*ventana)) {
        return;
    }
    if (ventana) {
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
    QPointer<frmVentanaHija> ventana = fntAdquisicionActiva();
    if (!ventana || !fntOrdenPermitida(ventana, 2)) {
        return;
    }
    // The window stops receiving and lets go of the board before it offers to save.
    ventana->evParaAdquisicion();
    // A port still open with no window in control is put at rest and closed.
    if (mscPuertoSerie.PortOpen() && frmAdquisicionActiva.isNull()) {
        subLiberaPlaca(nullptr);
    }
}

void frmMDIPrincipal::subSecuenciaGraba() {
    QPointer<frmVentanaHija> ventana = fntAdquisicionActiva();
    if (!ventana || !fntOrdenPermitida(ventana, 3)) {
        return;
    }
    if (ventana->intGrabaInciaAdquisicion() != 0 || !ventana) {
        return;
    }
    if (!mscPuertoSerie.PortOpen() && !fntAbrePuertoParaInicio(*ventana)) {
        return;
    }
    if (ventana) {
        ventana->intGrabaInciaAdquisicion();
    }
}

// ---------------------------------------------------------------------------------------------
// Letting go of the board

void frmMDIPrincipal::subLiberaPlaca(frmVentanaHija* frmPropietaria) {
    if (frmPropietaria != nullptr && frmAdquisicionActiva != frmPropietaria) {
        return;
    }
    frmAdquisicionActiva = nullptr;
    if (mscPuertoSerie.PortOpen()) {
        subReposoYCierre();
    }
}

void frmMDIPrincipal::subReposoYCierre() {
    try {
        // Commands still waiting to go out would only stir the board again: they are dropped. The
        // frame being sent, if any, is completed first.
        mscPuertoSerie.descartaTramasPendientes();
        subSecuenciaReposo(mscPuertoSerie);
    } catch (const ErrorSerie& error) {
        // Closed meanwhile by another path that has put the board at rest, or the device is gone
        // (reported once, on its own).
        if (error.numero() != errores_serie::kPuertoCerrado &&
            !mscPuertoSerie.dispositivoPerdidoDesdeApertura()) {
            subMensajeError(this, error.textoMensaje());
        }
    }
    try {
        if (mscPuertoSerie.PortOpen()) {
            mscPuertoSerie.setPortOpen(false);
        }
    } catch (const ErrorSerie&) {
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
    evento->accept();
    subReposoAlCerrar();
}

void frmMDIPrincipal::subReposoAlCerrar() {
    // A close made while the board is being put at rest by an earlier one adds nothing.
    if (enReposoAlCerrar_) {
        return;
    }
    enReposoAlCerrar_ = true;
    frmAdquisicionActiva = nullptr;
    bool abierto = mscPuertoSerie.PortOpen();
    if (!abierto) {
        // The control keeps the port and settings it was last given; it is not configured again.
        try {
            mscPuertoSerie.setPortOpen(true);
            abierto = true;
        } catch (const ErrorSerie& error) {
            // A device already reported lost is not reported again on the way out.
            if (!mscPuertoSerie.dispositivoPerdidoDesdeApertura()) {
                subMensajeError(this, error.textoMensaje());
            }
        }
    }
    if (abierto) {
        subReposoYCierre();
    }
    enReposoAlCerrar_ = false;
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
    subMensajeError(this, ErrorSerie(numero, descripcion).textoMensaje());
}

// ---------------------------------------------------------------------------------------------
// The end asked by the system

void frmMDIPrincipal::subTerminaPorSistema() {
    if (bSaliendo_ && !bCancelaCierre) {
        return;
    }
    bSaliendo_ = true;
    // No more samples for anyone; then every recording not saved yet goes to the data folder.
    frmAdquisicionActiva = nullptr;
    bDescartaMuestras = true;
    for (QMdiSubWindow* sub : area_->subWindowList()) {
        if (auto* hija = qobject_cast<frmVentanaHija*>(sub->widget()); hija && fntSigueAbierta(hija)) {
            hija->fntGrabaAlTerminar(strDirectorioDatos);
        }
    }
    if (mscPuertoSerie.PortOpen()) {
        subReposoYCierre();
    }
    bCancelaCierre = false;
    enReposoAlCerrar_ = true; // the board is at rest already: closing adds nothing
    close();
    QCoreApplication::exit(0);
}

// ---------------------------------------------------------------------------------------------
// Reception

void frmMDIPrincipal::mscPuertoSerie_OnComm() {
    try {
        const QByteArray datos = mscPuertoSerie.Input();
        for (const char caracter : datos) {
            if (bDescartaMuestras) {
                continue;
            }
            // Only the owner receives (the flag above drops what comes while it is paused).
            // Guarded: a window that has gone reads as null and the byte is dropped.
            QPointer<frmVentanaHija> receptora = frmAdquisicionActiva.data();
            if (receptora && receptora->esAdquisicion()) {
                Muestra m =
                    fntConvierteMuestra(static_cast<uint8_t>(caracter), receptora->intValorAmplitud,
                                        receptora->intValorFrecuencia);
                receptora->evPintaValores(m.dblFuerza, m.dblFrecuencia, m.dblAmplitud);
            }
        }
    } catch (...) {
        // The byte is lost and nothing is reported.
    }
    // Yield between samples so that commands, timers and repaints are served; at most once a
    // millisecond, so that a fast stream does not pay for a poll of the event loop per byte. With
    // no byte left waiting the handler returns to the event loop at once, which serves them.
    const uint32_t ahora = fntRelojMilisegundos();
    if (ahora - lngUltimaCesion_ >= 1 && mscPuertoSerie.quedanNotificaciones()) {
        lngUltimaCesion_ = ahora;
        try {
            QCoreApplication::processEvents();
        } catch (...) {
        }
    }
}
