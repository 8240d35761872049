// The rescue of recordings at a system end: a recording that cannot be written into the data folder
// is written into the user's own data location (its "Rescate" folder), and a list there says what
// was rescued and where. The next start tells the user in one message and forgets the list.
//
// The list (rescate.lst, beside the folder) holds one line per recording: its name and the file it
// was written to, each percent-encoded, separated by a blank; the file is empty when the recording
// could be written nowhere. It is replaced whole or not at all.
#pragma once

#include <QString>

#include <vector>

class QWidget;

struct GrabacionRescatada {
    QString strNombre; // the recording's own name
    QString strRuta;   // the file it was written to; empty when it could be written nowhere
    bool operator==(const GrabacionRescatada&) const = default;
};

// The user's data location for this program (QStandardPaths::AppDataLocation).
QString fntCarpetaUsuario();
// The folder rescued recordings are written into: <user data>/Rescate.
QString fntCarpetaRescate();
// The folder, created when missing; empty when it cannot be had.
QString fntPreparaCarpetaRescate();
// The list of what has been rescued: <user data>/rescate.lst.
QString fntListaRescate();

// Adds the recordings to the list (what it held stays). False when the list cannot be written.
bool fntAnotaRescate(const std::vector<GrabacionRescatada>& grabaciones);
// What the list holds; nothing when there is no list. Lines that cannot be read are left out.
std::vector<GrabacionRescatada> fntLeeRescate();
// The text of the message that tells the user about them.
QString fntTextoRescate(const std::vector<GrabacionRescatada>& grabaciones);
// Tells the user, in one message, what the list holds, and forgets it. Nothing when the list is
// empty or missing.
void subAvisaRescate(QWidget* padre);
