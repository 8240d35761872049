// Global settings, the frequency divisor table and the small shared routines of the program.
#pragma once

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

// Number of entries of the divisor table (indices 0 to 58).
inline constexpr int kNumeroDivisores = 59;
// Base of the board's stimulation clock, in hertz.
inline constexpr double kFrecuenciaBase = 976.5625;
// Most child windows one run of the program may create.
inline constexpr int16_t kMaximoVentanas = 50;

// Divisor sent to the board for each stimulation frequency index; entry 0 means no stimulation.
extern std::array<int16_t, kNumeroDivisores> intTablaDivisores;
// Serial port of the board: 1 = COM1, 2 = COM2.
extern int16_t intPuertoSerie;
// Line settings given to every serial control.
extern QString strConfiguracionPuerto;
// Folder that holds the program.
extern QString strRutaAplicacion;
// Default folder of the recordings (desktop/Prácticas Datos/Tavex), without a final separator.
extern QString strDirectorioDatos;
// Default force range of a new window.
extern double dblMinimoFuerzaDefecto;
extern double dblMaximoFuerzaDefecto;
// Number of the next child window (also the handle of its sample buffer).
extern int32_t lngContadorVentanas;
// Child windows created in this run; never decreased.
extern int16_t intVentanasAbiertas;

// Puts every global back to its zero value, as at program start.
void subReiniciaGlobales();

// The divisor table as the start window fills it: round(976.5625 / f), half to even.
std::array<int16_t, kNumeroDivisores> fntCalculaTablaDivisores();
void subLlenaTablaDivisores();

// Monotonic millisecond clock as a wrapping 32-bit count that never reads 0 (0 means "not taken").
// Stands in for both GetTickCount and timeGetTime.
uint32_t fntRelojMilisegundos();
// Tests stand in for the clock (a source that must never return 0); an empty function restores it.
void subFijaRelojMilisegundos(std::function<uint32_t()> fuente);

// Value of an environment variable; empty when it does not exist or needs more than 254
// characters (the 255-character buffer rule, terminating NUL included).
QString fntLeeVariableEntorno(const QString& strNombre);

// Folder of the recordings under a desktop folder: desktop/Prácticas Datos/Tavex.
QString fntDirectorioDatosDesde(const QString& strEscritorio);

// Current date and time (local). Tests fix it with subFijaFechaHora; an empty function restores the
// system clock.
QDateTime fntFechaHoraActual();
void subFijaFechaHora(std::function<QDateTime()> fuente);
