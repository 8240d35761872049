// Sizes of a recording: every recording buffer holds up to this many samples, at this rate (300 s).
#pragma once

#include <cstdint>

inline constexpr int32_t kCapacidadGrabacion = 60000;
inline constexpr int32_t kMuestrasSegundoGrabacion = 200;
