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

// The text of a name buffer filled by the sample buffer library, up to its first "~"; nothing
// when the buffer holds no "~" (before its end or its terminating NUL).
std::optional<QString> fntTextoAntesDeTilde(std::span<const char> szTexto);
