// The acquisition window's states and the samples it takes in.
#include "acquisition/frm_adquisicion.h"

#include "acquisition/estados_adquisicion.h"
#include "acquisition/grabacion_adquisicion.h"
#include "acquisition/graficos_adquisicion.h"
#include "acquisition/panel_estimulo.h"
#include "acquisition/protocolo_adquisicion.h"
#include "widgets/estilos.h"
#include "recording/formatos.h"
#include "charting_kit/charting_kit.h"
#include "sample_buffer/sample_buffer.h"
#include "common/dialogos.h"
#include "common/mod_global.h"
#include "common/ventana_principal.h"
#include "stimulator/serial_control.h"
#include "stimulator/sesion_placa.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>


// --- States ---

bool frmAdquisicion::blnEstaEnPausa() {
    return iEstadoAdquisicion == kEstadoPausa;
}

bool frmAdquisicion::bPropiedad() const {
    const IVentanaPrincipal* principal = fntVentanaPrincipal();
    return principal != nullptr && principal->fntSesionPlaca().esPropietaria(this);
}

void frmAdquisicion::subHabilitaBarras(bool bHabilita) {
    // Comments are typed while the window runs or records (the state is set before this runs).
    txtComentario->setEnabled(fntRecibeMuestras(iEstadoAdquisicion));
    // While a guided protocol runs the bars follow it and are not the student's.
    panelEstimulo_->subHabilitaBarras(bHabilita && !fntProtocoloEnCurso());
}

void frmAdquisicion::subRefrescaDisponibilidad() {
    if (bCerrada) {
        return;
    }
    if (IVentanaPrincipal* principal = fntVentanaPrincipal()) {
        principal->subAjustaEstadoAdquisicion(this, iEstadoAdquisicion);
        principal->subEscribePanel(3, fntTextoLibre(fntLeePunteroEscritura(iNumeroVentana)));
    }
}

bool frmAdquisicion::fntTomaPlaca() {
    IVentanaPrincipal* principal = fntVentanaPrincipal();
    if (principal == nullptr) {
        return false;
    }
    try {
        return principal->fntSesionPlaca().toma(this);
    } catch (const ErrorSerie& error) {
        subMensajeError(this, error.textoMensaje());
        return false;
    }
}

void frmAdquisicion::subInicia(int16_t iEstadoDestino) {
    // A finished window stays finished, with its timer off and its scroll bars disabled.
    if (bCerrada || iEstadoAdquisicion == kEstadoFinalizado) {
        return;
    }
    // The board first (the port opened when it is closed): when it cannot be had, nothing changes.
    if (!fntTomaPlaca()) {
        return;
    }
    // What arrived before the command (paused: dropped) is taken under the state it arrived in.
    subEntregaRecibidos();
    if (iEstadoDestino == kEstadoGrabando && iEstadoAdquisicion != kEstadoGrabando) {
        // Every record command restarts the recording time base.
        grabacion_->subNuevoTramo();
    }
    if (!tmrSegundo->isActive()) {
        tmrSegundo->start();
    }
    const OrdenAdquisicion orden = iEstadoDestino == kEstadoGrabando ? OrdenAdquisicion::GrabaInicia
                                                                     : OrdenAdquisicion::Inicia;
    // Only an idle or a paused window changes state (and says so); a running one starts its
    // stimulation again from rest.
    if (iEstadoAdquisicion == kEstadoReposo || iEstadoAdquisicion == kEstadoPausa) {
        iEstadoAdquisicion = fntEstadoSiguiente(orden, iEstadoAdquisicion);
        if (IVentanaPrincipal* principal = fntVentanaPrincipal()) {
            principal->subAjustaEstadoAdquisicion(this, iEstadoAdquisicion);
        }
    }
    // A change still settling belonged to what ran before; the way back to rest is marked anew.
    // Stimulation back to rest; each bar whose value changes queues its commands.
    panelEstimulo_->subReinicia();
    subHabilitaBarras(fntBarrasHabilitadas(iEstadoAdquisicion));
}

void frmAdquisicion::evInciaAdquisicion() {
    subInicia(kEstadoEnMarcha);
}

int16_t frmAdquisicion::intGrabaInciaAdquisicion() {
    subInicia(kEstadoGrabando);
    return 0;
}

void frmAdquisicion::evDetieneAdquisicion() {
    subEntregaRecibidos();
    // A guided protocol ends first, with the board at rest through the bars.
    protocolo_->subDetiene();
    iEstadoAdquisicion = fntEstadoSiguiente(OrdenAdquisicion::Detiene, iEstadoAdquisicion);
    tmrSegundo->stop();
    if (IVentanaPrincipal* principal = fntVentanaPrincipal()) {
        principal->subAjustaEstadoAdquisicion(this, kEstadoPausa);
    }
    subHabilitaBarras(true);
}

void frmAdquisicion::evProtocoloGuiado() {
    protocolo_->evProtocoloGuiado();
}

bool frmAdquisicion::fntProtocoloEnCurso() const {
    return protocolo_ != nullptr && protocolo_->fntEnCurso();
}

void frmAdquisicion::subPara() {
    // From this moment nothing more is taken or stored, and the board is let go of (its rest
    // sequence queued). What arrived up to now is still taken; a guided protocol ends first,
    // closed in the recording.
    subEntregaRecibidos();
    protocolo_->subDetiene();
    tmrSegundo->stop();
    const bool bTeniaPlaca = bPropiedad();
    iEstadoAdquisicion = fntEstadoSiguiente(OrdenAdquisicion::Para, iEstadoAdquisicion);
    subHabilitaBarras(false);
    // The bars cannot move again: a change made less than half a second ago is marked now, so
    // that the recording saved next holds its mark.
    if (const auto marca = panelEstimulo_->fntAsienta()) {
        subColocaMarca(marca->strTexto, marca->lngMuestra, marca->lngPosicionGrabacion);
    }
    if (bTeniaPlaca) {
        if (IVentanaPrincipal* principal = fntVentanaPrincipal()) {
            principal->subLiberaPlaca(this);
        }
    }
}

void frmAdquisicion::subSueltaPlaca() {
    // An idle or finished window that does not hold the board has nothing to stop.
    const bool bActiva = iEstadoAdquisicion == kEstadoEnMarcha ||
                         iEstadoAdquisicion == kEstadoGrabando || iEstadoAdquisicion == kEstadoPausa;
    if (bCerrada || (!bActiva && !bPropiedad())) {
        return;
    }
    subPara();
    if (IVentanaPrincipal* principal = fntVentanaPrincipal()) {
        principal->subAjustaEstadoAdquisicion(this, iEstadoAdquisicion);
    }
}

void frmAdquisicion::evParaAdquisicion() {
    OperacionEnCurso operacion(this);
    const bool bGrababa = iEstadoAdquisicion == kEstadoGrabando;
    // Stopped and at rest first; only then is the user asked about saving, so the recording ends
    // where Finish was chosen.
    subPara();
    if (bCerrada) {
        return;
    }
    IVentanaPrincipal* principal = fntVentanaPrincipal();
    if (principal != nullptr) {
        principal->subAjustaEstadoAdquisicion(this, kEstadoFinalizado);
    }
    if (bGrababa && grabacion_->fntPreguntaGuardar()) {
        // The program may have been ended while the question was up: it has saved what it had.
        if (bCerrada || (principal != nullptr && principal->fntTerminando())) {
            return;
        }
        evGrabaHistorico();
    }
}

// --- Samples and counters ---

void frmAdquisicion::evPintaValores(double& dblFuerza, double& dblFrecuencia, double& dblAmplitud) {
    MuestraPlaca muestra{dblFuerza, dblFrecuencia, dblAmplitud};
    evRecibeMuestras(std::span<MuestraPlaca>(&muestra, 1));
}

void frmAdquisicion::evRecibeMuestras(std::span<MuestraPlaca> muestras) {
    if (bCerrada || muestras.empty()) {
        return;
    }
    // One reading of the clock for the batch, whose bytes were read together: the time of each
    // sample in the recording and in the readout's mean.
    const uint32_t lngAhora = fntRelojMilisegundos();
    const bool bGraba = iEstadoAdquisicion == kEstadoGrabando;
    for (const MuestraPlaca& m : muestras) {
        ++lngNumeroMuestras;
        const int32_t lngSello = grabacion_->fntSella(lngAhora);
        muestrasRecientes_.subAnade(lngAhora, m.dblFuerza);
        // The graph shows the force in the calibration's unit; the buffer keeps volts.
        const double fuerza = calibracion_ ? calibracion_->fntAUnidad(m.dblFuerza) : m.dblFuerza;
        graficos_->subActualiza(fuerza, m.dblFrecuencia, m.dblAmplitud);
        if (bGraba) {
            grabacion_->subGuardaMuestra(m.dblFuerza, m.dblFrecuencia, m.dblAmplitud, lngSello);
        }
    }
    // The batch is on the screen at once: the line is read on the redraw's cadence.
    graficos_->subDibuja();
}

void frmAdquisicion::subEntregaRecibidos() {
    if (bCerrada) {
        return;
    }
    IVentanaPrincipal* principal = fntVentanaPrincipal();
    if (principal != nullptr && principal->fntSesionPlaca().esPropietaria(this)) {
        principal->fntSesionPlaca().entregaRecibidos();
    }
}

void frmAdquisicion::tmrSegundo_Timer() {
    if (bCerrada) {
        return;
    }
    ++iSegundosTranscurridos;
    IVentanaPrincipal* principal = fntVentanaPrincipal();
    if (principal == nullptr) {
        return;
    }
    principal->subEscribePanel(2,
                               fntTextoMuestrasSegundo(lngNumeroMuestras, iSegundosTranscurridos));
    principal->subEscribePanel(3, fntTextoLibre(fntLeePunteroEscritura(iNumeroVentana)));
    principal->subEscribePanel(1, fntTextoTiempoTranscurrido(lngNumeroMuestras));
}
