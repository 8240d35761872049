/*
 * Turns the charting kit's cursor mouse callbacks into calls on the active history window. Each
 * routine looks the window up afresh, so a press and its release reach different windows if the
 * active one changes between them. Presses hand the point over packed by fntPuntoRaton, releases
 * as two separate coordinates.
 */
#include "history/mod_manejo_cursores.h"

#include "common/frm_ventana_hija.h"
#include "common/ventana_principal.h"

namespace {
// Nothing when there is no main window or no active child, or when the child is not a history
// window.
frmVentanaHija* fntHistoricoActivo() {
    IVentanaPrincipal* principal = fntVentanaPrincipal();
    if (principal == nullptr) {
        return nullptr;
    }
    frmVentanaHija* ventana = principal->fntVentanaActiva();
    return ventana != nullptr && ventana->esHistorico() ? ventana : nullptr;
}
} // namespace

int64_t fntPuntoRaton(int32_t ptMouseX, int32_t ptMouseY) {
    // Going through uint32_t keeps a negative x from sign-extending into the y half: x = -1, y = 2
    // gives 0x00000002FFFFFFFF.
    const auto bajo = static_cast<uint64_t>(static_cast<uint32_t>(ptMouseX));
    const auto alto = static_cast<uint64_t>(static_cast<uint32_t>(ptMouseY)) << 32;
    return static_cast<int64_t>(alto | bajo);
}

void subEventoPunto1Down(int32_t hwnd, int32_t pGrDesc, int32_t message, int32_t ptMouseX,
                         int32_t ptMouseY) {
    if (frmVentanaHija* ventana = fntHistoricoActivo()) {
        ventana->subCursorPunto1Down(hwnd, pGrDesc, message, fntPuntoRaton(ptMouseX, ptMouseY));
    }
}

void subEventoPunto1Up(int32_t hwnd, int32_t pGrDesc, int32_t message, int32_t ptMouseX,
                       int32_t ptMouseY) {
    if (frmVentanaHija* ventana = fntHistoricoActivo()) {
        ventana->subCursorPunto1Up(hwnd, pGrDesc, message, ptMouseX, ptMouseY);
    }
}

void subEventoPunto2Down(int32_t hwnd, int32_t pGrDesc, int32_t message, int32_t ptMouseX,
                         int32_t ptMouseY) {
    if (frmVentanaHija* ventana = fntHistoricoActivo()) {
        ventana->subCursorPunto2Down(hwnd, pGrDesc, message, fntPuntoRaton(ptMouseX, ptMouseY));
    }
}

void subEventoPunto2Up(int32_t hwnd, int32_t pGrDesc, int32_t message, int32_t ptMouseX,
                       int32_t ptMouseY) {
    if (frmVentanaHija* ventana = fntHistoricoActivo()) {
        ventana->subCursorPunto2Up(hwnd, pGrDesc, message, ptMouseX, ptMouseY);
    }
}
