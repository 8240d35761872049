/*
 * Maps each acquisition command to the state it leaves a window in, and tells from a state whether
 * samples arrive, the timer runs and the stimulation bars are usable.
 */
#include "acquisition/estados_adquisicion.h"

int16_t fntEstadoSiguiente(OrdenAdquisicion orden, int16_t iEstado) {
    switch (orden) {
    case OrdenAdquisicion::Detiene:
        return kEstadoPausa;
    case OrdenAdquisicion::Para:
        return kEstadoFinalizado;
    case OrdenAdquisicion::Inicia:
    case OrdenAdquisicion::GrabaInicia: {
        // Only an idle or a paused window starts; the others keep their state.
        if (iEstado == kEstadoReposo || iEstado == kEstadoPausa) {
            return orden == OrdenAdquisicion::Inicia ? kEstadoEnMarcha : kEstadoGrabando;
        }
        return iEstado;
    }
    }
    // Reached only by a value outside the four commands, which keeps the state unchanged.
    return iEstado;
}

bool fntRecibeMuestras(int16_t iEstado) {
    return iEstado == kEstadoEnMarcha || iEstado == kEstadoGrabando;
}

bool fntTemporizadorActivo(int16_t iEstado) {
    // The timer runs in exactly the states that take samples.
    return fntRecibeMuestras(iEstado);
}

bool fntBarrasHabilitadas(int16_t iEstado) {
    // Unlike sample intake, the bars stay usable while paused.
    return iEstado == kEstadoEnMarcha || iEstado == kEstadoPausa || iEstado == kEstadoGrabando;
}
