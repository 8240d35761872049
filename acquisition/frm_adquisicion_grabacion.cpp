// Saving the acquisition window's recording, printing its page, and closing it.
#include "acquisition/frm_adquisicion.h"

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
    fntGraba();
}

frmAdquisicion::ResultadoGrabacion frmAdquisicion::fntGraba() {
    OperacionEnCurso operacion(this);
    frmFormatoGrabacion dialogo(this);
    dialogo.setWindowTitle(QStringLiteral("Formato Grabación"));
    if (!fntEjecutaModal(dialogo, this).sigue() || bCerrada || dialogo.bSalidaVentana) {
        return ResultadoGrabacion::Cancelada;
    }
    const QString ruta = strDirectorioExperimento + QStringLiteral("/") + strFicheroExperimento +
                         QStringLiteral(".txt");
    if (!fntGrabaEn(ruta, dialogo.strPuntoDecimal, dialogo.strSeparacion)) {
        subMensajeError(this, QStringLiteral("Error: Error al grabar la simulación"));
        return ResultadoGrabacion::Fallida;
    }
    return ResultadoGrabacion::Grabada;
}

bool frmAdquisicion::fntGrabaEn(const QString& ruta, const QString& strPunto,
                                const QString& strSeparador) {
    std::string strRuta = ruta.toStdString();
    std::string strPuntoDecimal = strPunto.toStdString();
    std::string strSeparacion = strSeparador.toStdString();
    std::string strFichero = strFicheroExperimento.toStdString();
    std::string strTexto = strExperimento.toStdString();
    // The file carries the rig's calibration as it stands now; the samples are volts either way.
    if (fntFijaCalibracionBuffer(iNumeroVentana, fntCalibracionBuffer(calibracion_)) == 1) {
        return false;
    }
    const int32_t resultado = fntGrabaBufferFichero(iNumeroVentana, strRuta, strPuntoDecimal,
                                                    strSeparacion, strFichero, strTexto);
    strFicheroExperimento = QString::fromStdString(strFichero);
    strExperimento = QString::fromStdString(strTexto);
    if (resultado == 1) {
        return false;
    }
    bGrabacionPendiente = false;
    return true;
}

frmVentanaHija::GrabacionFinal frmAdquisicion::fntGrabaAlTerminar(const QString& strCarpeta) {
    GrabacionFinal resultado;
    if (bCerrada || !bGrabacionPendiente || fntLeePunteroEscritura(iNumeroVentana) <= 0) {
        return resultado;
    }
    resultado.bPendiente = true;
    resultado.strNombre = strFicheroExperimento;
    // No folder is no place: a bare name would land wherever the program was started from.
    if (strCarpeta.isEmpty()) {
        return resultado;
    }
    // The window's own name; a file already there keeps its content and the recording takes the
    // first free name "name-1", "name-2"...
    const QString base = strCarpeta + QStringLiteral("/") + strFicheroExperimento;
    QString ruta = base + QStringLiteral(".txt");
    for (int n = 1; QFileInfo::exists(ruta); ++n) {
        ruta = base + QStringLiteral("-%1.txt").arg(n);
    }
    const QString fichero = strFicheroExperimento;
    strFicheroExperimento = QFileInfo(ruta).completeBaseName();
    const bool grabada = fntGrabaEn(ruta, QStringLiteral(","), QStringLiteral(";"));
    strFicheroExperimento = fichero;
    if (grabada) {
        resultado.strRuta = QFileInfo(ruta).absoluteFilePath();
    }
    return resultado;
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
    WGPrintPage(lPagina);
}

// --- Closing ---

frmAdquisicion::RespuestaCierre frmAdquisicion::fntPreguntaGuardarAlCerrar() {
    PeticionMensaje peticion;
    peticion.padre = this;
    peticion.icono = QMessageBox::NoIcon;
    peticion.titulo = QStringLiteral("Atención");
    peticion.texto = QStringLiteral("¿Deseas guardar el experimento?");
    peticion.botones = QMessageBox::Ok | QMessageBox::Discard | QMessageBox::Cancel;
    peticion.textosBotones = {{QMessageBox::Discard, QStringLiteral("No guardar")}};
    switch (fntMensaje(peticion)) {
    case QMessageBox::Ok:
        return RespuestaCierre::Guardar;
    case QMessageBox::Discard:
        return RespuestaCierre::NoGuardar;
    default:
        return RespuestaCierre::Cancelar;
    }
}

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
        if (bGrabacionPendiente && fntLeePunteroEscritura(iNumeroVentana) > 0) {
            const RespuestaCierre respuesta = fntPreguntaGuardarAlCerrar();
            // The program may have been ended while the question was up: it has saved what it had.
            if (bCerrada || (principal != nullptr && principal->fntTerminando())) {
                return;
            }
            if (respuesta == RespuestaCierre::Cancelar) {
                return;
            }
            if (respuesta == RespuestaCierre::Guardar && fntGraba() != ResultadoGrabacion::Grabada) {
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
