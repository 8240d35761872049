// The acquisition window's states, its stimulation scroll bars and the samples it takes in.
#include "acquisition/frm_adquisicion.h"

#include "acquisition/estados_adquisicion.h"
#include "acquisition/estilos.h"
#include "acquisition/formatos.h"
#include "charting_kit/charting_kit.h"
#include "sample_buffer/sample_buffer.h"
#include "common/dialogos.h"
#include "common/mod_global.h"
#include "common/ventana_principal.h"
#include "stimulator/mod_control_pic.h"
#include "stimulator/serial_control.h"

#include <QLabel>
#include <QScrollBar>
#include <QTimer>


// --- States ---

bool frmAdquisicion::blnEstaEnPausa() {
    return iEstadoAdquisicion == kEstadoPausa;
}

void frmAdquisicion::subHabilitaBarras(bool bHabilita) {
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
        principal->subAjustaEstadoAdquisicion(this, iEstadoAdquisicion, bPropiedad);
        principal->subEscribePanel(3, fntTextoLibre(fntLeePunteroEscritura(iNumeroVentana)));
    }
}

void frmAdquisicion::subInicia(int16_t iEstadoDestino) {
    OperacionEnCurso operacion(this);
    IVentanaPrincipal* principal = fntVentanaPrincipal();
    const auto puertoAbierto = [principal] {
        return principal != nullptr && principal->fntPuertoUtilizado().PortOpen();
    };
    // With the port closed the main window opens it after this call; keep what is needed to go
    // back should that fail.
    if (!puertoAbierto()) {
        estadoPrevio = EstadoPrevio{true,
                                    iEstadoAdquisicion,
                                    bPropiedad,
                                    frmAdquisicionActiva.data(),
                                    tmrSegundo->isActive(),
                                    vscAmplitud->isEnabled(),
                                    lngTiempoInicio};
    } else {
        estadoPrevio.bValido = false;
    }
    if (iEstadoDestino == kEstadoGrabando && iEstadoAdquisicion != kEstadoGrabando) {
        // Every record command restarts the recording time base, once: the main window calls
        // this twice per command, and when the port is already open the samples taken while the
        // bars go back to rest are recorded between the two calls, so a second restart would
        // send the times of one stretch back to 0 in its middle.
        lngTiempoInicio = 0;
    }
    // A finished window stays finished, with its timer off and its scroll bars disabled.
    if (iEstadoAdquisicion == kEstadoFinalizado) {
        return;
    }
    if (!tmrSegundo->isActive()) {
        tmrSegundo->start();
    }
    const OrdenAdquisicion orden = iEstadoDestino == kEstadoGrabando ? OrdenAdquisicion::GrabaInicia
                                                                     : OrdenAdquisicion::Inicia;
    const int16_t siguiente = fntEstadoSiguiente(orden, iEstadoAdquisicion);
    if (iEstadoAdquisicion == kEstadoReposo) {
        iEstadoAdquisicion = siguiente;
        bPropiedad = true;
        frmAdquisicionActiva = this;
        if (principal != nullptr) {
            principal->subAjustaEstadoAdquisicion(this, siguiente, true);
        }
    } else if (iEstadoAdquisicion == kEstadoPausa) {
        frmAdquisicionActiva = this;
        iEstadoAdquisicion = siguiente;
        if (principal != nullptr) {
            principal->subAjustaEstadoAdquisicion(this, siguiente, bPropiedad);
        }
        bPropiedad = true;
    }
    if (puertoAbierto()) {
        // Stimulation back to rest; each bar whose value changes sends its commands now.
        subFijaAjusteBarra(vscAmplitud, 0);
        if (bCerrada) {
            return;
        }
        subFijaAjusteBarra(vscFrecuencia, 0);
        if (bCerrada) {
            return;
        }
    }
    subHabilitaBarras(fntBarrasHabilitadas(iEstadoAdquisicion));
}

void frmAdquisicion::evInciaAdquisicion() {
    subInicia(kEstadoEnMarcha);
}

int16_t frmAdquisicion::intGrabaInciaAdquisicion() {
    subInicia(kEstadoGrabando);
    return 0;
}

void frmAdquisicion::subDeshaceInicio() {
    if (!estadoPrevio.bValido || bCerrada) {
        return;
    }
    estadoPrevio.bValido = false;
    iEstadoAdquisicion = estadoPrevio.iEstado;
    bPropiedad = estadoPrevio.bPropiedad;
    frmAdquisicionActiva = estadoPrevio.frmActiva;
    lngTiempoInicio = estadoPrevio.lngTiempoInicio;
    if (estadoPrevio.bTemporizador) {
        if (!tmrSegundo->isActive()) {
            tmrSegundo->start();
        }
    } else {
        tmrSegundo->stop();
    }
    subHabilitaBarras(estadoPrevio.bBarrasHabilitadas);
    if (IVentanaPrincipal* principal = fntVentanaPrincipal()) {
        principal->subAjustaEstadoAdquisicion(this, iEstadoAdquisicion, bPropiedad);
    }
}

void frmAdquisicion::evDetieneAdquisicion() {
    iEstadoAdquisicion = fntEstadoSiguiente(OrdenAdquisicion::Detiene, iEstadoAdquisicion);
    tmrSegundo->stop();
    bPropiedad = true;
    if (IVentanaPrincipal* principal = fntVentanaPrincipal()) {
        principal->subAjustaEstadoAdquisicion(this, kEstadoPausa, true);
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

void frmAdquisicion::evParaAdquisicion() {
    OperacionEnCurso operacion(this);
    const bool bGrababa = iEstadoAdquisicion == kEstadoGrabando;
    // From this moment nothing more is taken or stored, and the board is put at rest; only then
    // is the user asked about saving, so the recording ends where Finish was chosen.
    tmrSegundo->stop();
    bPropiedad = false;
    iEstadoAdquisicion = fntEstadoSiguiente(OrdenAdquisicion::Para, iEstadoAdquisicion);
    subHabilitaBarras(false);
    IVentanaPrincipal* principal = fntVentanaPrincipal();
    if (principal != nullptr) {
        principal->subLiberaPlaca(this);
    } else if (frmAdquisicionActiva == this) {
        frmAdquisicionActiva = nullptr;
    }
    if (bCerrada) {
        return;
    }
    if (principal != nullptr) {
        principal->subAjustaEstadoAdquisicion(this, kEstadoFinalizado, false);
    }
    if (bGrababa && fntPreguntaGuardar()) {
        evGrabaHistorico();
    }
}

// --- Stimulation scroll bars ---

bool frmAdquisicion::fntPuedeEstimular() const {
    // Only the window that owns the board stimulates, and only while its bars are usable.
    return !bCerrada && frmAdquisicionActiva == this && fntBarrasHabilitadas(iEstadoAdquisicion);
}

void frmAdquisicion::subEnviaOrdenes(const QList<std::optional<QByteArray>>& ordenes) {
    IVentanaPrincipal* principal = fntVentanaPrincipal();
    if (principal == nullptr || !fntPuedeEstimular()) {
        return;
    }
    SerialControl& puerto = principal->fntPuertoUtilizado();
    if (!puerto.PortOpen()) {
        return;
    }
    ++iEnviosEnCurso;
    try {
        ::subEnviaOrdenes(puerto, ordenes);
    } catch (const ErrorSerie& error) {
        // Finished, closed or let go while the command was going out (the port was closed on
        // purpose), or the device is gone, which is reported once on its own.
        if (fntPuedeEstimular() && !puerto.dispositivoPerdidoDesdeApertura() &&
            error.numero() != errores_serie::kDispositivoPerdido) {
            subMensajeError(this, error.textoMensaje());
        }
    }
    --iEnviosEnCurso;
}

void frmAdquisicion::subFinEnvioBarra(QScrollBar* barra) {
    if (bCerrada) {
        return;
    }
    if (fntBarrasHabilitadas(iEstadoAdquisicion)) {
        subHabilitaBarras(true);
        if (iEnviosEnCurso == 0) {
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
    OperacionEnCurso operacion(this);
    subHabilitaBarras(false);
    if (intValorAmplitud < 256) {
        intValorAmplitud = static_cast<int16_t>(fntAjusteBarra(vscAmplitud));
        QList<std::optional<QByteArray>> ordenes = {fntTramaAmplitud(intValorAmplitud)};
        if (intValorFrecuencia == 0) {
            ordenes.append(fntTramaAmplitud(0));
        }
        subEnviaOrdenes(ordenes);
    }
    if (bCerrada) {
        return;
    }
    lblAmplitud->setText(fntTextoAmplitud(intValorAmplitud));
    subFinEnvioBarra(vscAmplitud);
}

void frmAdquisicion::vscFrecuencia_Change() {
    if (bCerrada) {
        return;
    }
    OperacionEnCurso operacion(this);
    subHabilitaBarras(false);
    if (intValorFrecuencia < kNumeroDivisores) {
        intValorFrecuencia = static_cast<int16_t>(fntAjusteBarra(vscFrecuencia));
        if (intValorFrecuencia != 0) {
            subEnviaOrdenes(
                {fntTramaFrecuencia(intTablaDivisores[static_cast<std::size_t>(intValorFrecuencia)]),
                 fntTramaAmplitud(intValorAmplitud)});
        } else {
            subEnviaOrdenes({fntTramaFrecuencia(intTablaDivisores[1]), fntTramaAmplitud(0)});
        }
    }
    if (bCerrada) {
        return;
    }
    lblFrecuencia->setText(fntTextoFrecuencia(intValorFrecuencia));
    subFinEnvioBarra(vscFrecuencia);
}

// --- Samples and counters ---

void frmAdquisicion::evPintaValores(double& dblFuerza, double& dblFrecuencia, double& dblAmplitud) {
    if (bCerrada) {
        return;
    }
    ++lngNumeroMuestras;
    if (lngTiempoInicio == 0) {
        lngTiempoInicio = fntRelojMilisegundos();
    }
    // The kit is handed copies: the caller's values stay as they are.
    double fuerza = dblFuerza;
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
        // Wrapping difference of two readings of the 32-bit clock.
        lngTiempoMuestra = static_cast<int32_t>(fntRelojMilisegundos() - lngTiempoInicio);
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
