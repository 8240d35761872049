/*
 * Installs Qt's Spanish catalogue at most once per run, looking first in Qt's translations folder
 * and then in one beside the executable.
 */
#include "common/traducciones.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>

bool fntCargaTraduccionesQt() {
    // Set only after a successful install, so a failed call lets a later one try again.
    static QTranslator* instalado = nullptr;
    if (instalado != nullptr) {
        return true;
    }
    auto* app = QCoreApplication::instance();
    if (app == nullptr) {
        return false;
    }
    // Qt's own folder of catalogues first, then one shipped beside the program.
    const QStringList carpetas{QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                               QCoreApplication::applicationDirPath() +
                                   QStringLiteral("/translations")};
    // Parented to the application, so it lives as long as the application; deleted here when
    // neither folder yields the catalogue.
    auto* traductor = new QTranslator(app);
    for (const QString& carpeta : carpetas) {
        if (traductor->load(QStringLiteral("qtbase_es"), carpeta) &&
            QCoreApplication::installTranslator(traductor)) {
            instalado = traductor;
            return true;
        }
    }
    delete traductor;
    return false;
}
