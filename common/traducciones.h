// Qt's own texts (standard buttons of message boxes and button boxes, the file, print and page
// set-up dialogs) in Spanish, like the rest of the program, whatever the machine's language. Only
// texts change: numbers keep following the program's default locale.
#pragma once

// Installs Qt's Spanish catalogue into the running application. Returns false when the catalogue
// cannot be found (Qt's texts then stay in English). A second call changes nothing.
bool fntCargaTraduccionesQt();
