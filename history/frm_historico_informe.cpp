// The history window's report ("Informe PDF…": its particulars, the page shown and the document's
// table of measurements) and the printing of its page.
#include "history/frm_historico_adquisicion.h"

#include "history/informe.h"
#include "recording/medidas.h"
#include "sample_buffer/sample_buffer.h"
#include "charting_kit/charting_kit.h"
#include "common/dialogos.h"
#include "common/mod_global.h"

#include <QFileInfo>
#include <QLocale>
#include <QPointer>

namespace {
// The report's line on the force's unit.
QString fntTextoCalibracionInforme(const std::optional<Calibracion>& calibracion) {
    if (!calibracion) {
        return QStringLiteral("Sin calibrar: fuerza en voltios");
    }
    const QLocale locale;
    return QStringLiteral("Calibración: %1 %2 por voltio, %3 %2 a 0 V")
        .arg(locale.toString(calibracion->dblPendiente, 'g', 6), calibracion->strUnidad,
             locale.toString(calibracion->dblOrdenada, 'g', 6));
}

// The report's table: the document's, whichever of its windows are open; no table section while
// it has no rows.
void subTablaInforme(const TablaMedidas& tabla, DatosInforme& datos) {
    if (tabla.fntFilas() > 0) {
        datos.strTitulosTabla = tabla.fntTitulos();
        datos.filasTabla = tabla.fntCeldas(QLocale().decimalPoint());
    }
}
} // namespace

void frmHistoricoAdquisicion::evInformePdf() {
    if (!fntAbierta()) {
        return;
    }
    const QFileInfo grabacion(strRutaFichero);
    PeticionFichero peticion;
    peticion.padre = this;
    peticion.guardar = true;
    peticion.titulo = QStringLiteral("Informe PDF");
    peticion.carpetaInicial =
        strRutaFichero.isEmpty() ? strDirectorioDatos : grabacion.absolutePath();
    peticion.nombreInicial =
        (strRutaFichero.isEmpty() ? strNombreInternoAdquisicion : grabacion.completeBaseName()) +
        QStringLiteral(" informe.pdf");
    peticion.filtro = QStringLiteral("Informes PDF (*.pdf)");
    QPointer<frmHistoricoAdquisicion> yo = this;
    QString strRuta = fntDialogoFichero(peticion);
    // The window may have closed while the dialog was up.
    if (!yo || strRuta.isEmpty() || !fntAbierta()) {
        return;
    }
    if (QFileInfo(strRuta).suffix().isEmpty()) {
        strRuta += QStringLiteral(".pdf");
    }
    DatosInforme datos;
    datos.strExperimento = strNombreExternoAdquisicion;
    datos.strFecha = QLocale().toString(fntFechaHoraActual(), QStringLiteral("dd/MM/yyyy HH:mm"));
    datos.strFichero = strRutaFichero.isEmpty() ? strNombreInternoAdquisicion : grabacion.fileName();
    datos.strCalibracion = fntTextoCalibracionInforme(documento_->calibracion());
    datos.lPagina = lPagina;
    subTablaInforme(documento_->tabla(), datos);
    const SenalGrabacion senal = fntLeeSenal(iNumeroVentana);
    const std::vector<MarcaBuffer> marcas = fntLeeMarcasBuffer(iNumeroVentana);
    datos.registro = fntRegistroInforme(senal, marcas, &documento_->tabla());
    datos.protocolos = fntCurvasProtocoloInforme(senal, marcas);
    // On paper every axis of the page says what it measures and in what unit; the screen keeps
    // its own titles.
    const std::optional<Calibracion> calibracion = documento_->calibracion();
    const auto titulaEjes = [this, &calibracion](bool bPapel) {
        const std::pair<DescriptoresGrafico*, QString> graficos[] = {
            {&grFuerza, bPapel ? fntTituloFuerzaConUnidad(calibracion) : fntTituloFuerza(calibracion)},
            {&grAmplitud, bPapel ? QStringLiteral("Amplitud (V)") : QStringLiteral("Amplitud")},
            {&grFrecuencia, bPapel ? QStringLiteral("Frecuencia (Hz)") : QStringLiteral("Frecuencia")}};
        WGSetTextByName(5, QStringLiteral("Arial"), 12, 3);
        for (const auto& [d, titulo] : graficos) {
            if (d->lGrafico != 0) {
                WGTitleAxis(d->lGrafico, d->lAreaGrafico, d->lEjeY, 1, titulo);
                WGTitleAxis(d->lGrafico, d->lAreaGrafico, d->lEjeX, 0,
                            bPapel ? QStringLiteral("Tiempo (s)") : QString());
            }
        }
    };
    titulaEjes(true);
    QString strError;
    const bool bEscrito = fntEscribeInforme(strRuta, datos, &strError);
    titulaEjes(false);
    if (!bEscrito) {
        subMensajeError(this, QStringLiteral("Error: ") + strError);
    }
}

void frmHistoricoAdquisicion::evPreparaImpresora() {
    WGPrinterSetup(this);
}

void frmHistoricoAdquisicion::evParametrosImpresion() {
    WGPrintOptionsDlg();
}

void frmHistoricoAdquisicion::evImprimeMuñeco() {
    WGPrintPage(lPagina);
}

