/*
 * Builds the stimulation panel at the right of the acquisition window, with a vertical bar and a
 * readout for frequency and for amplitude, and turns bar moves into commands to the board. A moved
 * bar disables both bars, stores its value in the window, updates the readout, notes the change
 * for the stimulus marks and sends the pair through the board session. subFinEnvioBarra runs when
 * nothing went out or when a sent command finishes, and it re-enables the bars if the acquisition
 * state allows. iEnviosEnCurso counts commands still out; while it is above 0 enabling is refused.
 * fntFijaAjuste sets both values from code without running the bar handlers.
 */
#include "acquisition/panel_estimulo.h"

#include "acquisition/estados_adquisicion.h"
#include "acquisition/frm_adquisicion.h"
#include "widgets/estilos.h"
#include "recording/formatos.h"
#include "sample_buffer/sample_buffer.h"
#include "common/dialogos.h"
#include "common/mod_global.h"
#include "common/ventana_principal.h"
#include "stimulator/mod_control_pic.h"
#include "stimulator/sesion_placa.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>

PanelEstimulo::PanelEstimulo(frmAdquisicion& ventana, const std::function<int(double)>& t)
    : ventana_(ventana) {
    fraMArco0 = new QFrame(&ventana);
    fraMArco0->setObjectName(QStringLiteral("fraMArco0"));
    fraMArco0->setGeometry(t(10770), 0, t(1065), t(6885));

    const QFont fuente = fntFuenteArial(9.75, true);
    const auto marco = [&](const QString& titulo, const QString& nombre, int arriba) {
        auto* caja = new QGroupBox(titulo, fraMArco0);
        caja->setObjectName(nombre);
        caja->setFont(fuente);
        caja->setGeometry(t(30), t(arriba), t(1005), t(3390));
        return caja;
    };
    // Frequency at the top, amplitude below it, each the whole half of the panel.
    fraMArco2 = marco(QStringLiteral("Frec."), QStringLiteral("fraMArco2"), 30);
    fraMArco1 = marco(QStringLiteral("Amp."), QStringLiteral("fraMArco1"), 3465);

    const auto barra = [&](QGroupBox* caja, const QString& nombre, int maximo, int valor) {
        auto* vsc = new QScrollBar(Qt::Vertical, caja);
        vsc->setObjectName(nombre);
        vsc->setRange(0, maximo);
        subFijaAjusteBarra(vsc, valor);
        vsc->setSingleStep(1);
        vsc->setPageStep(1);
        // Highest value at the top: moving the thumb up raises the value, and so does every other
        // way of moving it.
        subBarraConMaximoArriba(vsc);
        // One change when the thumb is released, not one per pixel dragged.
        vsc->setTracking(false);
        // Bars start disabled; subHabilitaBarras enables them when the state allows.
        vsc->setEnabled(false);
        vsc->setGeometry(t(315), t(330), t(375), t(2520));
        return vsc;
    };
    // Frequency runs from 0 to kNumeroDivisores - 1 and starts at 1; amplitude runs from 0 to 255
    // and starts at 0.
    vscFrecuencia = barra(fraMArco2, QStringLiteral("vscFrecuencia"), kNumeroDivisores - 1, 1);
    vscAmplitud = barra(fraMArco1, QStringLiteral("vscAmplitud"), 255, 0);

    const auto lectura = [&](QWidget* caja, const QString& nombre, const QString& texto,
                             const QColor& fondo) {
        QLabel* etiqueta = fntEtiquetaLectura(caja, nombre, texto, fondo);
        etiqueta->setGeometry(t(75), t(2940), t(855), t(330));
        return etiqueta;
    };
    // The readouts start from what the bars stand for, written as every later change writes them.
    lblFrecuencia = lectura(fraMArco2, QStringLiteral("lblFrecuencia"), fntTextoFrecuencia(0),
                            QColor(0x00, 0xFF, 0x00));
    lblAmplitud = lectura(fraMArco1, QStringLiteral("lblAmplitud"), fntTextoAmplitud(0),
                          QColor(0xFF, 0xFF, 0x00));
    // Connected only after the bars have their first values, so building the panel sends nothing.
    connect(vscAmplitud, &QScrollBar::valueChanged, this, &PanelEstimulo::vscAmplitud_Change);
    connect(vscFrecuencia, &QScrollBar::valueChanged, this, &PanelEstimulo::vscFrecuencia_Change);
}

void PanelEstimulo::subHabilitaBarras(bool bHabilita) {
    // While one of the bars' commands is going out they stay disabled: the handler that sends it
    // enables them at its end, as the state then says.
    if (bHabilita && iEnviosEnCurso > 0) {
        return;
    }
    vscAmplitud->setEnabled(bHabilita);
    vscFrecuencia->setEnabled(bHabilita);
}

void PanelEstimulo::subReinicia() {
    // The marks restart from the window's current values while both bars are put back at 0.
    marcasEstimulo_.subReinicia(ventana_.intValorFrecuencia, ventana_.intValorAmplitud);
    subFijaAjusteBarra(vscAmplitud, 0);
    subFijaAjusteBarra(vscFrecuencia, 0);
}

bool PanelEstimulo::fntFijaAjuste(int16_t intFrecuencia, int16_t intAmplitud) {
    if (ventana_.bCerrada) {
        return false;
    }
    ventana_.intValorFrecuencia = intFrecuencia;
    ventana_.intValorAmplitud = intAmplitud;
    {
        // Blocked so that setting the bars does not run vscFrecuencia_Change and
        // vscAmplitud_Change, which would note a change and send one command per bar; a single
        // send follows below.
        const QSignalBlocker bloqueoFrecuencia(vscFrecuencia);
        const QSignalBlocker bloqueoAmplitud(vscAmplitud);
        subFijaAjusteBarra(vscFrecuencia, intFrecuencia);
        subFijaAjusteBarra(vscAmplitud, intAmplitud);
    }
    lblFrecuencia->setText(fntTextoFrecuencia(intFrecuencia));
    lblAmplitud->setText(fntTextoAmplitud(intAmplitud));
    marcasEstimulo_.subReinicia(intFrecuencia, intAmplitud);
    // Whether stimulation is allowed is read before sending and returned to the caller.
    // subFijaEstimulo runs either way, so when nothing is sent the bars still return to what the
    // state says; passing the frequency bar names frequency as the control moved.
    const bool bPuede = fntPuedeEstimular();
    subFijaEstimulo(vscFrecuencia);
    return bPuede;
}

std::optional<MarcasEstimulo::Marca> PanelEstimulo::fntMarcaDebida(uint32_t lngAhora) {
    return marcasEstimulo_.fntMarcaDebida(lngAhora);
}

void PanelEstimulo::subColocaEncima() {
    fraMArco0->raise();
}

void PanelEstimulo::subNotaCambioEstimulo() {
    const bool bGrabando = ventana_.iEstadoAdquisicion == kEstadoGrabando;
    // The change is noted at the sample count and the current millisecond clock; the buffer's
    // write position is given only while recording, -1 otherwise.
    marcasEstimulo_.subCambio(ventana_.intValorFrecuencia, ventana_.intValorAmplitud,
                              ventana_.lngNumeroMuestras, fntRelojMilisegundos(),
                              bGrabando ? fntLeePunteroEscritura(ventana_.iNumeroVentana) : -1);
}

bool PanelEstimulo::fntPuedeEstimular() const {
    // Only the window that owns the board stimulates, and only while its bars are usable.
    return !ventana_.bCerrada && ventana_.bPropiedad() &&
           fntBarrasHabilitadas(ventana_.iEstadoAdquisicion);
}

void PanelEstimulo::subFijaEstimulo(QScrollBar* barra) {
    IVentanaPrincipal* principal = fntVentanaPrincipal();
    bool bEnviadas = false;
    if (principal != nullptr && fntPuedeEstimular()) {
        SesionPlaca& sesion = principal->fntSesionPlaca();
        // The callback may run after the panel is gone; through this guard it then does nothing,
        // not even lower the count.
        QPointer<PanelEstimulo> panel = this;
        const auto movido =
            barra == vscFrecuencia ? SesionPlaca::Mando::Frecuencia : SesionPlaca::Mando::Amplitud;
        try {
            // True only when frames went out; the callback later lowers the count and finishes the
            // bar with the error or none.
            bEnviadas = sesion.fijaEstimulo(
                &ventana_, movido, ventana_.intValorFrecuencia, ventana_.intValorAmplitud,
                [panel, barra](const std::optional<ErrorSerie>& error) {
                    if (panel) {
                        --panel->iEnviosEnCurso;
                        panel->subFinEnvioBarra(barra, error);
                    }
                });
        } catch (const ErrorSerie& error) {
            // A throw means nothing went out: the count is left alone and the bar is finished at
            // once with the error.
            subFinEnvioBarra(barra, error);
            return;
        }
    }
    if (bEnviadas) {
        ++iEnviosEnCurso;
    } else {
        // Nothing sent (no main window, stimulation not allowed, or the session declined):
        // finished at once with no error so the bars return to the state's setting.
        subFinEnvioBarra(barra, std::nullopt);
    }
}

void PanelEstimulo::subFinEnvioBarra(QScrollBar* barra, const std::optional<ErrorSerie>& error) {
    if (ventana_.bCerrada) {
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
            subAvisoError(&ventana_, error->textoMensaje());
        }
        if (ventana_.bCerrada) {
            return;
        }
    }
    // Enabling goes through the window, whose call reaches subHabilitaBarras, so with commands
    // still out the bars stay disabled; focus goes back to the moved bar only when nothing is out
    // and the window is active.
    if (fntBarrasHabilitadas(ventana_.iEstadoAdquisicion)) {
        ventana_.subHabilitaBarras(true);
        if (iEnviosEnCurso == 0 && barra != nullptr && ventana_.isActiveWindow()) {
            barra->setFocus();
        }
    } else {
        ventana_.subHabilitaBarras(false);
    }
}

void PanelEstimulo::vscAmplitud_Change() {
    if (ventana_.bCerrada) {
        return;
    }
    // Both bars are disabled first, so no second move starts while this command is going out;
    // subFinEnvioBarra enables them again.
    ventana_.subHabilitaBarras(false);
    // The bar's value is read through fntAjusteBarra and narrowed to int16_t; the amplitude range
    // of 0 to 255 fits.
    ventana_.intValorAmplitud = static_cast<int16_t>(fntAjusteBarra(vscAmplitud));
    lblAmplitud->setText(fntTextoAmplitud(ventana_.intValorAmplitud));
    subNotaCambioEstimulo();
    subFijaEstimulo(vscAmplitud);
}

// Same path as amplitude; passing the frequency bar tells the session that frequency was the
// control moved.
void PanelEstimulo::vscFrecuencia_Change() {
    if (ventana_.bCerrada) {
        return;
    }
    ventana_.subHabilitaBarras(false);
    ventana_.intValorFrecuencia = static_cast<int16_t>(fntAjusteBarra(vscFrecuencia));
    lblFrecuencia->setText(fntTextoFrecuencia(ventana_.intValorFrecuencia));
    subNotaCambioEstimulo();
    subFijaEstimulo(vscFrecuencia);
}
