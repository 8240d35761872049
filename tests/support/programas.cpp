/*
 * Looks the program up on the executable search path, runs it, and keeps its standard output only
 * when it ends with code zero within a minute.
 */
#include "support/programas.h"

#include <QProcess>
#include <QStandardPaths>

std::optional<QString> salidaDe(const QString& programa, const QStringList& argumentos) {
    const QString ruta = QStandardPaths::findExecutable(programa);
    if (ruta.isEmpty()) {
        return std::nullopt;
    }
    QProcess proc;
    proc.start(ruta, argumentos);
    if (!proc.waitForFinished(60000) || proc.exitCode() != 0) {
        return QString();
    }
    return QString::fromUtf8(proc.readAllStandardOutput());
}
