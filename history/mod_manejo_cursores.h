// Mouse routines of the measuring cursors. Every graph of a history page registers them with the
// charting kit; they pass the button to the active history window, and do nothing when the active
// child window is not a history window or there is none.
#pragma once

#include <cstdint>

void subEventoPunto1Down(int32_t hwnd, int32_t pGrDesc, int32_t message, int32_t ptMouseX,
                         int32_t ptMouseY);
void subEventoPunto1Up(int32_t hwnd, int32_t pGrDesc, int32_t message, int32_t ptMouseX,
                       int32_t ptMouseY);
void subEventoPunto2Down(int32_t hwnd, int32_t pGrDesc, int32_t message, int32_t ptMouseX,
                         int32_t ptMouseY);
void subEventoPunto2Up(int32_t hwnd, int32_t pGrDesc, int32_t message, int32_t ptMouseX,
                       int32_t ptMouseY);

// The two mouse coordinates as one 8-byte point: x in the low half, y in the high half.
int64_t fntPuntoRaton(int32_t ptMouseX, int32_t ptMouseY);
