// The measuring cursors of the history window: the left button places "Punto 1", the right button
// "Punto 2", on the sample of the page nearest the pointer; the document keeps the points.
#include "history/frm_historico_adquisicion.h"

#include "charting_kit/charting_kit.h"

// --- Measuring cursors ---

frmHistoricoAdquisicion::DescriptoresGrafico*
frmHistoricoAdquisicion::fntGraficoDePagina(int32_t pGrDesc) {
    if (lPagina == 0 || pGrDesc == 0) {
        return nullptr;
    }
    for (DescriptoresGrafico* g : {&grFuerza, &grAmplitud, &grFrecuencia}) {
        if (g->lGrafico == pGrDesc) {
            return g;
        }
    }
    return nullptr;
}

void frmHistoricoAdquisicion::subCursorDown(int32_t hwnd, int32_t pGrDesc, int32_t message) {
    const DescriptoresGrafico* grafico = fntGraficoDePagina(pGrDesc);
    if (grafico == nullptr) {
        return;
    }
    WGSetXCursorParams(0, 8);
    WGStartXCursor(hwnd, grafico->lEjeX, grafico->lEjeY, message, 9, 0);
}

void frmHistoricoAdquisicion::subCursorUp(int32_t pGrDesc, int iPunto) {
    const DescriptoresGrafico* grafico = fntGraficoDePagina(pGrDesc);
    if (grafico == nullptr) {
        return;
    }
    double x = 0;
    double y = 0;
    WGGetMousePos(pGrDesc, grafico->lEjeX, grafico->lEjeY, &x, &y);
    double dblTiempo = 0;
    double dblValor = 0;
    int32_t iIndice1 = 0; // the trace: the graph has one
    int32_t iIndice2 = 0; // the point of the trace, which is the page's sample of that index
    // No trace point near the mouse (an empty page, or a click beyond the data): the cursor and
    // the readouts stay as they were.
    if (WGGetNearestPointNormalized(pGrDesc, x, y, 5, &dblTiempo, &dblValor, &iIndice1,
                                    &iIndice2) == 0) {
        return;
    }
    const std::optional<int32_t> posicion = datosPagina.fntPosicion(iIndice2);
    if (!posicion) {
        return;
    }
    const auto cursor = [iPunto](const DescriptoresGrafico& g) {
        return iPunto == 1 ? g.lCursor1 : g.lCursor2;
    };
    WGMoveDataCursor(pGrDesc, cursor(*grafico), dblTiempo, dblValor, -1);
    for (const DescriptoresGrafico* otro : {&grFuerza, &grAmplitud, &grFrecuencia}) {
        if (otro != grafico && otro->lGrafico != 0) {
            WGMoveDataCursor(otro->lGrafico, cursor(*otro), -1.0, -1.0, -1);
        }
    }
    // The readouts come from the very sample the cursor marks, also where the recording's times
    // restart and another sample has the same time.
    documento_->subFijaPunto(iPunto - 1, *posicion);
}

void frmHistoricoAdquisicion::subCursorPunto1Down(int32_t hwnd, int32_t pGrDesc, int32_t message,
                                                  int64_t ptMouse) {
    (void)ptMouse;
    subCursorDown(hwnd, pGrDesc, message);
}

void frmHistoricoAdquisicion::subCursorPunto2Down(int32_t hwnd, int32_t pGrDesc, int32_t message,
                                                  int64_t ptMouse) {
    (void)ptMouse;
    subCursorDown(hwnd, pGrDesc, message);
}

void frmHistoricoAdquisicion::subCursorPunto1Up(int32_t hwnd, int32_t pGrDesc, int32_t message,
                                                int32_t ptMouseX, int32_t ptMouseY) {
    (void)hwnd, (void)message, (void)ptMouseX, (void)ptMouseY;
    subCursorUp(pGrDesc, 1);
}

void frmHistoricoAdquisicion::subCursorPunto2Up(int32_t hwnd, int32_t pGrDesc, int32_t message,
                                                int32_t ptMouseX, int32_t ptMouseY) {
    (void)hwnd, (void)message, (void)ptMouseX, (void)ptMouseY;
    subCursorUp(pGrDesc, 2);
}

