// The acquisition window's states, its stimulation scroll bars and the samples it takes in.
#include "acquisition/frm_adquisicion.h"

#include "acquisition/estados_adquisicion.h"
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
#include <QPointer>
#include <QScrollBar>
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
    // While one of the bars' commands is going out they stay disabled: the handler that sends it
    // enables them at its end, as the state then says.
    if (bHabilita && iEnviosEnCurso > 0) {
        return;
    }
    vscAmplitud->setEnabled(bHabilita);
    vscFrecuencia->setEnabled(bHabilita);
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
    if (iEstadoDestino == kEstadoGrabando && iEstadoAdquisicion != kEstadoGrabando) {
        // Every record command restarts the recording time base.
        lngTiempoInicio = 0;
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
    marcasEstimulo_.subReinicia(intValorFrecuencia, intValorAmplitud);
    // Stimulation back to rest; each bar whose value changes queues its commands.
    subFijaAjusteBarra(vscAmplitud, 0);
    subFijaAjusteBarra(vscFrecuencia, 0);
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
    iEstadoAdquisicion = fntEstadoSiguiente(OrdenAdquisicion::Detiene, iEstadoAdquisicion);
    tmrSegundo->stop();
    if (IVentanaPrincipal* principal = fntVentanaPrincipal()) {
        principal->subAjustaEstadoAdquisicion(this, kEstadoPausa);
    }
    subHabilitaBarras(true);
}

bool frmAdquisicion::fntPreguntaGuardar() {
    PeticionMensaje peticion;
    peticion.padre = this;
    peticion.icono = QMessageBox::NoIcon;
    peticion.titulo = QStringLiteral("Atención");
    peticion.texto = QStringLiteral("¿Deseas guardar el experimento?");
    peticion.botones = QMessageBox::Ok | QMessageBox::Cancel;
    return fntMensaje(peticion) == QMessageBox::Ok;
}

void frmAdquisicion::subPara() {
    // From this moment nothing more is taken or stored, and the board is let go of (its rest
    // sequence queued).
    tmrSegundo->stop();
    const bool bTeniaPlaca = bPropiedad();
    iEstadoAdquisicion = fntEstadoSiguiente(OrdenAdquisicion::Para, iEstadoAdquisicion);
    subHabilitaBarras(false);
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
    if (bGrababa && fntPreguntaGuardar()) {
        // The program may have been ended while the question was up: it has saved what it had.
        if (bCerrada || (principal != nullptr && principal->fntTerminando())) {
            return;
        }
        evGrabaHistorico();
    }
}

// --- Stimulation scroll bars ---

bool frmAdquisicion::fntPuedeEstimular() const {
    // Only the window that owns the board stimulates, and only while its bars are usable.
    return !bCerrada && bPropiedad() && fntBarrasHabilitadas(iEstadoAdquisicion);
}

void frmAdquisicion::subFijaEstimulo(QScrollBar* barra) {
    IVentanaPrincipal* principal = fntVentanaPrincipal();
    bool bEnviadas = false;
    if (principal != nullptr && fntPuedeEstimular()) {
        SesionPlaca& sesion = principal->fntSesionPlaca();
        QPointer<frmAdquisicion> ventana = this;
        const auto movido =
            barra == vscFrecuencia ? SesionPlaca::Mando::Frecuencia : SesionPlaca::Mando::Amplitud;
        try {
            bEnviadas = sesion.fijaEstimulo(
                this, movido, intValorFrecuencia, intValorAmplitud,
                [ventana, barra](const std::optional<ErrorSerie>& error) {
                    if (ventana) {
                        --ventana->iEnviosEnCurso;
                        ventana->subFinEnvioBarra(barra, error);
                    }
                });
        } catch (const ErrorSerie& error) {
            subFinEnvioBarra(barra, error);
            return;
        }
    }
    if (bEnviadas) {
        ++iEnviosEnCurso;
    } else {
        subFinEnvioBarra(barra, std::nullopt);
    }
}

void frmAdquisicion::subFinEnvioBarra(QScrollBar* barra, const std::optional<ErrorSerie>& error) {
    if (bCerrada) {
        return;
    }
    // Finished, closed or let go of while the command was going out (the frames were dropped on
    // purpose), or the device is gone, which is reported once on its own: nothing to say. Any other
    // failure of the port is reported.
    if (error) {
        IVentanaPrincipal* principal = fntVentanaPrincipal();
        if (principal != nullptr && fntPuedeEstimular() &&
            !principal->fntSesionPlaca().puerto().dispositivoPerdidoDesdeApertura() &&
            error->numero() != errores_serie::kDispositivoPerdido &&
            error->numero() != errores_serie::kPuertoCerrado) {
            subAvisoError(this, error->textoMensaje());
        }
        if (bCerrada) {
            return;
        }
    }
    if (fntBarrasHabilitadas(iEstadoAdquisicion)) {
        subHabilitaBarras(true);
        if (iEnviosEnCurso == 0 && barra != nullptr && isActiveWindow()) {
            barra->setFocus();
        }
    } else {
        subHabilitaBarras(false);
    }
}

void frmAdquisicion::vscAmplitud_Change() {
    if (bCerrada) {
        return;
    }
    subHabilitaBarras(false);
    intValorAmplitud = static_cast<int16_t>(fntAjusteBarra(vscAmplitud));
    lblAmplitud->setText(fntTextoAmplitud(intValorAmplitud));
    subNotaCambioEstimulo();
    subFijaEstimulo(vscAmplitud);
}

void frmAdquisicion::vscFrecuencia_Change() {
    if (bCerrada) {
        return;
    }
    subHabilitaBarras(false);
    intValorFrecuencia = static_cast<int16_t>(fntAjusteBarra(vscFrecuencia));
    lblFrecuencia->setText(fntTextoFrecuencia(intValorFrecuencia));
    subNotaCambioEstimulo();
    subFijaEstimulo(vscFrecuencia);
}

// --- Samples and counters ---

void frmAdquisicion::evPintaValores(double& dblFuerza, double& dblFrecuencia, double& dblAmplitud) {
    if (bCerrada) {
        return;
    }
    ++lngNumeroMuestras;
    // One reading of the clock per sample: the first sample of a stretch is its time base, at 0;
    // the others are stamped on the board's steady step, not at the moment they were read.
    const uint32_t lngAhora = fntRelojMilisegundos();
    if (lngTiempoInicio == 0) {
        lngTiempoInicio = lngAhora;
        relojMuestras_.subNuevoTramo();
    }
    const int32_t lngSello = relojMuestras_.fntSella(lngAhora);
    muestrasRecientes_.subAnade(lngAhora, dblFuerza);
    // The kit is handed copies: the caller's values stay as they are. The graph shows the force in
    // the calibration's unit; the buffer keeps volts.
    double fuerza = calibracion_ ? calibracion_->fntAUnidad(dblFuerza) : dblFuerza;
    double frecuencia = dblFrecuencia;
    double amplitud = dblAmplitud;
    WRUpdateData(lConjuntoDatosFuerza, fuerza, lGraficoFuerza);
    switch (iModoGraficos) {
    case 1:
        WRUpdateData(lConjuntoDatosAmplitud, amplitud, lGraficoAmplitud);
        break;
    case 2:
        WRUpdateData(lConjuntoDatosFrecuencia, frecuencia, lGraficoFrecuencia);
        break;
    case 3:
        WRUpdateData(lConjuntoDatosAmplitud, amplitud, lGraficoAmplitud);
        WRUpdateData(lConjuntoDatosFrecuencia, frecuencia, lGraficoFrecuencia);
        break;
    default:
        break;
    }
    if (iEstadoAdquisicion == kEstadoGrabando) {
        lngTiempoMuestra = lngSello;
        fntInsertaValorBuffer(iNumeroVentana, dblFuerza, dblFrecuencia, dblAmplitud,
                              lngTiempoMuestra);
        bGrabacionPendiente = true;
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
