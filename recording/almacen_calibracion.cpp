/*
 * Keeps each port's calibration behind the AlmacenCalibracion interface. The settings-file store
 * writes one group per port in an INI file, and the memory store keeps a map.
 * fntAlmacenCalibracion chooses which store the port functions use. A store set with
 * subFijaAlmacenCalibracion replaces the settings file until nullptr is set again, and the pointer
 * does not own it. Both stores reject, when reading, any calibration that fntCalibracionValida
 * refuses.
 */
#include "recording/almacen_calibracion.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

QString fntRutaAjustes() {
    // Looked up each time, so that the folder follows the environment it is asked in.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Orvanto/calibracion.ini");
}

QString fntGrupoPuerto(int16_t iPuerto) {
    // Port 1 gives the group "COM1", port 2 gives "COM2".
    return QStringLiteral("COM%1").arg(iPuerto);
}

// The store put in place of the settings file; while it is nullptr, the settings file is used.
AlmacenCalibracion* pAlmacen = nullptr;

} // namespace

std::optional<Calibracion> AlmacenCalibracionAjustes::fntLee(int16_t iPuerto) const {
    QSettings ajustes(fntRutaAjustes(), QSettings::IniFormat);
    ajustes.beginGroup(fntGrupoPuerto(iPuerto));
    // A port with no slope kept has no calibration. A kept value that does not parse as a number,
    // or that fails validation, also reads as nothing.
    if (!ajustes.contains(QStringLiteral("pendiente"))) {
        return std::nullopt;
    }
    bool ok1 = false;
    bool ok2 = false;
    Calibracion c;
    c.dblPendiente = ajustes.value(QStringLiteral("pendiente")).toDouble(&ok1);
    c.dblOrdenada = ajustes.value(QStringLiteral("ordenada")).toDouble(&ok2);
    c.strUnidad = ajustes.value(QStringLiteral("unidad")).toString();
    if (!ok1 || !ok2 || !fntCalibracionValida(c)) {
        return std::nullopt;
    }
    return c;
}

bool AlmacenCalibracionAjustes::fntGuarda(int16_t iPuerto,
                                          const std::optional<Calibracion>& calibracion) {
    const QString ruta = fntRutaAjustes();
    // Makes the file's folder first, so that the first save has somewhere to write.
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QSettings ajustes(ruta, QSettings::IniFormat);
    ajustes.beginGroup(fntGrupoPuerto(iPuerto));
    // An empty key removes every key of the port's group, so saving nothing forgets the port and a
    // new calibration leaves no old values behind.
    ajustes.remove(QString());
    if (calibracion) {
        ajustes.setValue(QStringLiteral("pendiente"), calibracion->dblPendiente);
        ajustes.setValue(QStringLiteral("ordenada"), calibracion->dblOrdenada);
        ajustes.setValue(QStringLiteral("unidad"), calibracion->strUnidad);
    }
    ajustes.endGroup();
    // Writes now, so that status() reports whether the file could be written.
    ajustes.sync();
    return ajustes.status() == QSettings::NoError;
}

std::optional<Calibracion> AlmacenCalibracionMemoria::fntLee(int16_t iPuerto) const {
    const auto it = calibraciones_.find(iPuerto);
    // Even a stored calibration is checked, so one saved invalid here reads as nothing, just as
    // from the settings file.
    if (it == calibraciones_.end() || !fntCalibracionValida(it->second)) {
        return std::nullopt;
    }
    return it->second;
}

bool AlmacenCalibracionMemoria::fntGuarda(int16_t iPuerto,
                                          const std::optional<Calibracion>& calibracion) {
    if (calibracion) {
        calibraciones_[iPuerto] = *calibracion;
    } else {
        calibraciones_.erase(iPuerto);
    }
    return true;
}

AlmacenCalibracion& fntAlmacenCalibracion() {
    // Made on first use and kept for the program's life; it serves whenever no other store is set.
    static AlmacenCalibracionAjustes ajustes;
    return pAlmacen != nullptr ? *pAlmacen : ajustes;
}

void subFijaAlmacenCalibracion(AlmacenCalibracion* almacen) {
    pAlmacen = almacen;
}

std::optional<Calibracion> fntLeeCalibracionPuerto(int16_t iPuerto) {
    return fntAlmacenCalibracion().fntLee(iPuerto);
}

bool fntGuardaCalibracionPuerto(int16_t iPuerto, const std::optional<Calibracion>& calibracion) {
    return fntAlmacenCalibracion().fntGuarda(iPuerto, calibracion);
}
