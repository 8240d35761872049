// States of an acquisition window and the transitions of its four commands.
#pragma once

#include <cstdint>

inline constexpr int16_t kEstadoReposo = 0;     // created, never started
inline constexpr int16_t kEstadoEnMarcha = 1;   // live graphs, nothing recorded
inline constexpr int16_t kEstadoPausa = 2;      // paused: samples are dropped
inline constexpr int16_t kEstadoFinalizado = 3; // finished
inline constexpr int16_t kEstadoGrabando = 4;   // live graphs and every sample stored

enum class OrdenAdquisicion {
    Inicia,      // evInciaAdquisicion
    GrabaInicia, // intGrabaInciaAdquisicion
    Detiene,     // evDetieneAdquisicion
    Para,        // evParaAdquisicion
};

// State after a command in a given state. An unknown state stays as it is for the start
// commands.
int16_t fntEstadoSiguiente(OrdenAdquisicion orden, int16_t iEstado);
// Samples come in and are shown in these states (running, or recording as well): comments are
// typed and the force calibrated then.
bool fntRecibeMuestras(int16_t iEstado);
// The one-second timer runs in these states.
bool fntTemporizadorActivo(int16_t iEstado);
// The stimulation scroll bars are usable in these states.
bool fntBarrasHabilitadas(int16_t iEstado);
