/*
 * Keeps the rescue folder and the rescue list in the user's application data location, and writes,
 * reads and reports that list. fntAnotaRescate reads the current list, appends to it and rewrites
 * the whole file. fntLeeRescate parses it line by line. subAvisaRescate reads it, shows one
 * warning and deletes the file. When the data location is empty, every path comes back empty and
 * the functions do nothing or return false.
 */
#include "shell/mod_rescate.h"

#include "common/dialogos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

QString fntCarpetaUsuario() {
    // QStandardPaths returns an empty string when no writable location exists; the callers here
    // treat empty as "not available".
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString fntCarpetaRescate() {
    const QString usuario = fntCarpetaUsuario();
    return usuario.isEmpty() ? QString() : usuario + QStringLiteral("/Rescate");
}

QString fntPreparaCarpetaRescate() {
    const QString carpeta = fntCarpetaRescate();
    // mkpath also succeeds when the folder already exists; isDir then confirms the path really is
    // a folder.
    if (carpeta.isEmpty() || !QDir().mkpath(carpeta) || !QFileInfo(carpeta).isDir()) {
        return QString();
    }
    return carpeta;
}

QString fntListaRescate() {
    const QString usuario = fntCarpetaUsuario();
    return usuario.isEmpty() ? QString() : usuario + QStringLiteral("/rescate.lst");
}

bool fntAnotaRescate(const std::vector<GrabacionRescatada>& grabaciones) {
    const QString ruta = fntListaRescate();
    if (ruta.isEmpty() || !QDir().mkpath(QFileInfo(ruta).absolutePath())) {
        return false;
    }
    // Existing entries are read first and the new ones are added after them; a recording listed
    // twice stays listed twice.
    std::vector<GrabacionRescatada> todas = fntLeeRescate();
    todas.insert(todas.end(), grabaciones.begin(), grabaciones.end());
    QByteArray texto;
    for (const GrabacionRescatada& g : todas) {
        // Percent-encoding turns blanks and newlines inside a name or path into %20 and %0A, so
        // the separators stay unambiguous. An empty path encodes to nothing and gives a line like
        // "Toma%201 ".
        texto += QUrl::toPercentEncoding(g.strNombre) + ' ' + QUrl::toPercentEncoding(g.strRuta) +
                 '\n';
    }
    // QSaveFile writes to a temporary file and replaces the list only on commit, so a failed write
    // leaves the old list intact.
    QSaveFile lista(ruta);
    return lista.open(QIODevice::WriteOnly) && lista.write(texto) == texto.size() &&
           lista.commit();
}

std::vector<GrabacionRescatada> fntLeeRescate() {
    std::vector<GrabacionRescatada> grabaciones;
    const QString ruta = fntListaRescate();
    if (ruta.isEmpty()) {
        return grabaciones;
    }
    QFile lista(ruta);
    if (!lista.open(QIODevice::ReadOnly)) {
        return grabaciones;
    }
    // The final newline leaves an empty last piece; it splits into a single field and is skipped.
    for (const QByteArray& linea : lista.readAll().split('\n')) {
        const QList<QByteArray> campos = linea.split(' ');
        if (campos.size() != 2 || campos[0].isEmpty()) {
            continue;
        }
        grabaciones.push_back({QUrl::fromPercentEncoding(campos[0]),
                               QUrl::fromPercentEncoding(campos[1])});
    }
    return grabaciones;
}

QString fntTextoRescate(const std::vector<GrabacionRescatada>& grabaciones) {
    QStringList guardadas;
    QStringList perdidas;
    for (const GrabacionRescatada& g : grabaciones) {
        // An empty path means the recording was written nowhere, so it is reported by name as
        // lost.
        if (g.strRuta.isEmpty()) {
            perdidas.append(g.strNombre);
        } else {
            guardadas.append(QDir::toNativeSeparators(g.strRuta));
        }
    }
    QStringList partes;
    if (!guardadas.isEmpty()) {
        partes.append(QStringLiteral("Al cerrarse el programa no se pudieron guardar estas "
                                     "grabaciones en la carpeta de datos; se han guardado en:\n") +
                      guardadas.join(QLatin1Char('\n')));
    }
    if (!perdidas.isEmpty()) {
        partes.append(QStringLiteral("Al cerrarse el programa no se pudieron guardar estas "
                                     "grabaciones en ninguna carpeta, y se han perdido:\n") +
                      perdidas.join(QLatin1Char('\n')));
    }
    // Gives one paragraph per kind, separated by a blank line, or an empty string when the list is
    // empty.
    return partes.join(QStringLiteral("\n\n"));
}

void subAvisaRescate(QWidget* padre) {
    const std::vector<GrabacionRescatada> grabaciones = fntLeeRescate();
    if (!grabaciones.empty()) {
        PeticionMensaje aviso;
        aviso.padre = padre;
        aviso.icono = QMessageBox::Warning;
        aviso.titulo = QStringLiteral("Atención");
        aviso.texto = fntTextoRescate(grabaciones);
        aviso.botones = QMessageBox::Ok;
        fntMensaje(aviso);
    }
    // Told once: a list that held nothing readable goes too.
    if (const QString ruta = fntListaRescate(); !ruta.isEmpty() && QFileInfo::exists(ruta)) {
        QFile::remove(ruta);
    }
}
