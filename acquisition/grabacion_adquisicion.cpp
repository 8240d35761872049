/*
 * Records the acquisition window's samples and marks into the window's numbered buffer and writes
 * that buffer to a text file. fntSella makes the first read time of a stretch its base and stamps
 * later samples through the sample clock. subGuardaMuestra and subAnadeMarca store into the buffer
 * and raise the pending flag, which only a successful fntGrabaEn clears. fntGraba takes the
 * decimal point and separator from the format dialog and saves under the window's directory and
 * name. fntGrabaAlTerminar saves pending data in a fixed format into a given folder, choosing a
 * free name so no existing file is touched.
 */
#include "acquisition/grabacion_adquisicion.h"

#include "acquisition/frm_adquisicion.h"
#include "recording/formatos.h"
#include "widgets/frm_formato_grabacion.h"
#include "sample_buffer/sample_buffer.h"
#include "common/dialogos.h"
#include "common/mod_global.h"

#include <QFileInfo>

// --- Samples ---

int32_t GrabacionAdquisicion::fntSella(uint32_t lngAhora) {
    // A base of 0 means subNuevoTramo asked for a new stretch: this read time becomes the base and
    // the clock is told a stretch begins before it stamps this sample.
    if (lngTiempoInicio == 0) {
        lngTiempoInicio = lngAhora;
        relojMuestras_.subNuevoTramo();
    }
    return relojMuestras_.fntSella(lngAhora);
}

void GrabacionAdquisicion::subGuardaMuestra(double dblFuerza, double dblFrecuencia,
                                            double dblAmplitud, int32_t lngSello) {
    lngTiempoMuestra = lngSello;
    fntInsertaValorBuffer(ventana_.iNumeroVentana, dblFuerza, dblFrecuencia, dblAmplitud,
                          lngTiempoMuestra);
    // Any stored sample makes the recording unsaved until fntGrabaEn succeeds.
    bGrabacionPendiente = true;
}

void GrabacionAdquisicion::subAnadeMarca(int32_t lngPosicion, const QString& strTexto) {
    // Only a mark the buffer accepted (result 0) counts as unsaved; a refused mark leaves the flag
    // as it was.
    if (fntAnadeMarcaBuffer(ventana_.iNumeroVentana, lngPosicion, strTexto.toStdString()) == 0) {
        bGrabacionPendiente = true;
    }
}

bool GrabacionAdquisicion::fntPendiente() const {
    // The flag alone is not enough: with the buffer's write pointer at 0 nothing counts as
    // pending.
    return bGrabacionPendiente && fntLeePunteroEscritura(ventana_.iNumeroVentana) > 0;
}

// --- Questions ---

bool GrabacionAdquisicion::fntPreguntaGuardar() {
    PeticionMensaje peticion;
    peticion.padre = &ventana_;
    peticion.icono = QMessageBox::NoIcon;
    peticion.titulo = QStringLiteral("Atención");
    peticion.texto = QStringLiteral("¿Deseas guardar el experimento?");
    peticion.botones = QMessageBox::Ok | QMessageBox::Cancel;
    // Only OK gives true; Cancel or any other way out of the box gives false.
    return fntMensaje(peticion) == QMessageBox::Ok;
}

GrabacionAdquisicion::RespuestaCierre GrabacionAdquisicion::fntPreguntaGuardarAlCerrar() {
    PeticionMensaje peticion;
    peticion.padre = &ventana_;
    peticion.icono = QMessageBox::NoIcon;
    peticion.titulo = QStringLiteral("Atención");
    peticion.texto = QStringLiteral("¿Deseas guardar el experimento?");
    peticion.botones = QMessageBox::Ok | QMessageBox::Discard | QMessageBox::Cancel;
    peticion.textosBotones = {{QMessageBox::Discard, QStringLiteral("No guardar")}};
    // Any answer other than OK or Discard, such as closing the box, falls to Cancelar, so it never
    // counts as a choice to save or to discard.
    switch (fntMensaje(peticion)) {
    case QMessageBox::Ok:
        return RespuestaCierre::Guardar;
    case QMessageBox::Discard:
        return RespuestaCierre::NoGuardar;
    default:
        return RespuestaCierre::Cancelar;
    }
}

// --- Saving ---

GrabacionAdquisicion::ResultadoGrabacion GrabacionAdquisicion::fntGraba() {
    // The operation guard lives for the whole save, spanning the modal dialog and the write.
    frmAdquisicion::OperacionEnCurso operacion(&ventana_);
    frmFormatoGrabacion dialogo(&ventana_);
    dialogo.setWindowTitle(QStringLiteral("Formato Grabación"));
    // The save stops if the modal run says not to go on, if the window was closed while the dialog
    // was open, or if the dialog was left through its exit.
    if (!fntEjecutaModal(dialogo, &ventana_).sigue() || ventana_.bCerrada ||
        dialogo.bSalidaVentana) {
        return ResultadoGrabacion::Cancelada;
    }
    // For example, directory "C:/exp" and name "rata1" give "C:/exp/rata1.txt".
    const QString ruta = ventana_.strDirectorioExperimento + QStringLiteral("/") +
                         ventana_.strFicheroExperimento + QStringLiteral(".txt");
    if (!fntGrabaEn(ruta, dialogo.strPuntoDecimal, dialogo.strSeparacion)) {
        subMensajeError(&ventana_, QStringLiteral("Error: Error al grabar la simulación"));
        return ResultadoGrabacion::Fallida;
    }
    return ResultadoGrabacion::Grabada;
}

bool GrabacionAdquisicion::fntGrabaEn(const QString& ruta, const QString& strPunto,
                                      const QString& strSeparador) {
    std::string strRuta = ruta.toStdString();
    std::string strPuntoDecimal = strPunto.toStdString();
    std::string strSeparacion = strSeparador.toStdString();
    std::string strFichero = ventana_.strFicheroExperimento.toStdString();
    std::string strTexto = ventana_.strExperimento.toStdString();
    // The file carries the rig's calibration as it stands now; the samples are volts either way.
    if (fntFijaCalibracionBuffer(ventana_.iNumeroVentana,
                                 fntCalibracionBuffer(ventana_.calibracion_)) == 1) {
        return false;
    }
    const int32_t resultado = fntGrabaBufferFichero(ventana_.iNumeroVentana, strRuta,
                                                    strPuntoDecimal, strSeparacion, strFichero,
                                                    strTexto);
    // The names are copied back from the strings given to the write, whether or not it succeeded.
    ventana_.strFicheroExperimento = QString::fromStdString(strFichero);
    ventana_.strExperimento = QString::fromStdString(strTexto);
    if (resultado == 1) {
        return false;
    }
    bGrabacionPendiente = false;
    return true;
}

frmVentanaHija::GrabacionFinal GrabacionAdquisicion::fntGrabaAlTerminar(const QString& strCarpeta) {
    frmVentanaHija::GrabacionFinal resultado;
    // A closed window or nothing pending returns the default result, which reports nothing
    // pending.
    if (ventana_.bCerrada || !fntPendiente()) {
        return resultado;
    }
    QString& strFicheroExperimento = ventana_.strFicheroExperimento;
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
    // For example, if rata1.txt and rata1-1.txt both exist, the loop stops at rata1-2.txt.
    for (int n = 1; QFileInfo::exists(ruta); ++n) {
        ruta = base + QStringLiteral("-%1.txt").arg(n);
    }
    const QString fichero = strFicheroExperimento;
    // The window's name becomes the chosen file's base name (such as "rata1-2") only for this
    // write and is put back after, so the window keeps its own name.
    strFicheroExperimento = QFileInfo(ruta).completeBaseName();
    // Fixed format with no dialog: comma as decimal point, semicolon as separator.
    const bool grabada = fntGrabaEn(ruta, QStringLiteral(","), QStringLiteral(";"));
    strFicheroExperimento = fichero;
    if (grabada) {
        // strRuta stays empty on a failed write while bPendiente and strNombre are set, so the
        // caller can tell a failed rescue from a saved one.
        resultado.strRuta = QFileInfo(ruta).absoluteFilePath();
    }
    return resultado;
}
