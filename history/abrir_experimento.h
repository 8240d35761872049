// The open command of the main window: reads a saved recording into a new sample buffer and shows
// it in a new history window.
#pragma once

#include <QString>

#include <optional>
#include <span>

class IVentanaPrincipal;

// Opens a recording chosen by the user in a new history window of the main window.
void subAbrirExperimento(IVentanaPrincipal& principal);

// Folder the open dialog starts in: the program's "Grabaciones" folder, or the data folder when
// the program has none.
QString fntCarpetaLecturaFichero();

// The text of a name buffer filled by the sample buffer library, up to its first "~" (with the
// "~" and "%" of the text itself, which the library hands back escaped, restored); nothing when
// the buffer holds no "~" (before its end or its terminating NUL).
std::optional<QString> fntTextoAntesDeTilde(std::span<const char> szTexto);

// Decimal point and separator of a recording.
struct FormatoFichero {
    QString strPuntoDecimal;
    QString strSeparacion;
    bool operator==(const FormatoFichero&) const = default;
};
// The format a recording names in its first line; nothing when the file is not a recording.
std::optional<FormatoFichero> fntFormatoFichero(const QString& strRuta);
// The message of a read that failed with the format chosen: when the file names another format,
// it says which.
QString fntMensajeErrorLectura(const std::optional<FormatoFichero>& formatoFichero,
                               const FormatoFichero& formatoElegido);
