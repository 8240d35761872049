/*
 * Asks how a table is to be exported. First a save-file dialog picks the path, then the
 * recordings' format dialog picks the decimal point and separator. All three come back together,
 * or nothing if the user gives up at either step.
 */
#include "widgets/exportacion.h"

#include "common/dialogos.h"
#include "common/mod_global.h"
#include "widgets/frm_formato_grabacion.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>

std::optional<Exportacion> fntPideExportacion(QWidget* padre, const QString& strTitulo,
                                              const QString& strNombreInicial) {
    PeticionFichero peticion;
    peticion.padre = padre;
    peticion.guardar = true;
    peticion.titulo = strTitulo;
    // The data directory is offered only when it is set and still exists on disk; otherwise the
    // home folder is offered.
    peticion.carpetaInicial =
        !strDirectorioDatos.isEmpty() && QDir(strDirectorioDatos).exists() ? strDirectorioDatos
                                                                          : QDir::homePath();
    peticion.nombreInicial = strNombreInicial;
    peticion.filtro = QStringLiteral("Texto (*.txt)");
    // The QPointer turns null if padre is destroyed while the file dialog runs. A null padre from
    // the start never counts as gone.
    const QPointer<QWidget> ventana = padre;
    Exportacion e;
    e.strRuta = fntDialogoFichero(peticion);
    if (e.strRuta.isEmpty() || (padre != nullptr && !ventana)) {
        return std::nullopt;
    }
    // "medidas" becomes "medidas.txt", while "medidas.csv" keeps its own suffix.
    if (QFileInfo(e.strRuta).suffix().isEmpty()) {
        e.strRuta += QStringLiteral(".txt");
    }

    // The recordings' format dialog; it starts at the user's own decimal point.
    frmFormatoGrabacion formato(padre);
    formato.setWindowTitle(QStringLiteral("Formato Exportación"));
    // Any other locale keeps the dialog's defaults, "," as the decimal point and ";" between
    // fields.
    if (QLocale().decimalPoint() == QStringLiteral(".")) {
        formato.strPuntoDecimal = QStringLiteral(".");
        formato.strSeparacion = QStringLiteral(",");
    }
    // bSalidaVentana stays true unless Aceptar was pressed.
    if (!fntEjecutaModal(formato, padre).sigue() || formato.bSalidaVentana) {
        return std::nullopt;
    }
    e.strPuntoDecimal = formato.strPuntoDecimal;
    e.strSeparacion = formato.strSeparacion;
    return e;
}
