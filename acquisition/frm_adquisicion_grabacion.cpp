// Saving the acquisition window's recording, printing its page, and closing it.
#include "acquisition/frm_adquisicion.h"

#include "acquisition/grabacion_adquisicion.h"
#include "acquisition/graficos_adquisicion.h"

#include "recording/formatos.h"
#include "widgets/frm_formato_grabacion.h"
#include "charting_kit/charting_kit.h"
#include "sample_buffer/sample_buffer.h"
#include "common/dialogos.h"
#include "common/mod_global.h"
#include "common/ventana_principal.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QTimer>


// --- Saving and printing ---

void frmAdquisicion::evGrabaHistorico() {
    grabacion_->fntGraba();
}

frmVentanaHija::GrabacionFinal frmAdquisicion::fntGrabaAlTerminar(const QString& strCarpeta) {
    return grabacion_->fntGrabaAlTerminar(strCarpeta);
}

void frmAdquisicion::evPreparaImpresora() {
    OperacionEnCurso operacion(this);
    WGPrinterSetup(this);
}

void frmAdquisicion::evParametrosImpresion() {
    OperacionEnCurso operacion(this);
    WGPrintOptionsDlg();
}

void frmAdquisicion::evImprimeMuñeco() {
    OperacionEnCurso operacion(this);
    WGPrintPage(graficos_->fntPagina());
}

// --- Closing ---

void frmAdquisicion::subCerrarVentana() {
    if (bCerrada) {
        return;
    }
    {
        OperacionEnCurso operacion(this);
        // Stopped and at rest before anything is asked: a window that runs, records or holds the
        // board lets go of it now.
        subSueltaPlaca();
        IVentanaPrincipal* principal = fntVentanaPrincipal();
        // A recording that was never saved is not thrown away without asking. Save: when that
        // does not happen (the format dialog cancelled, a failed save) the window and its
        // recording stay. Cancel: the close is abandoned and everything stays.
        if (grabacion_->fntPendiente()) {
            using Respuesta = GrabacionAdquisicion::RespuestaCierre;
            const Respuesta respuesta = grabacion_->fntPreguntaGuardarAlCerrar();
            // The program may have been ended while the question was up: it has saved what it had.
            if (bCerrada || (principal != nullptr && principal->fntTerminando())) {
                return;
            }
            if (respuesta == Respuesta::Cancelar) {
                return;
            }
            if (respuesta == Respuesta::Guardar &&
                grabacion_->fntGraba() != GrabacionAdquisicion::ResultadoGrabacion::Grabada) {
                return;
            }
        }
        if (bCerrada || (principal != nullptr && principal->fntTerminando())) {
            return;
        }
        bCancelaCierre = false;
        bCerrada = true;
        tmrSegundo->stop();
        fntLiberaBuffer(iNumeroVentana);
        subLiberaGraficos();
        bDestruccionPendiente = true;
        // Out of sight at once; destroyed once no operation of this window is running.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            sub->hide();
        } else {
            hide();
        }
    }
    if (IVentanaPrincipal* principal = fntVentanaPrincipal()) {
        principal->subAjustaEstadoAdquisicion(nullptr, 0);
    }
}

void frmAdquisicion::subSaleOperacion() {
    --iOperacionesEnCurso;
    if (iOperacionesEnCurso == 0 && bDestruccionPendiente) {
        bDestruccionPendiente = false;
        subDescarga();
    }
}

void frmAdquisicion::subDescarga() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->close();
    } else {
        close();
        deleteLater();
    }
}

void frmAdquisicion::closeEvent(QCloseEvent* evento) {
    if (bCancelaCierre) {
        evento->ignore();
        return;
    }
    evento->accept();
}
