// What benchmarks and the leak checks measure of this process: CPU time, resident memory, and
// running the event loop as the program does while they measure.
#pragma once

// CPU time used by this process so far, in seconds.
double fntSegundosCpu();
// Resident memory of this process in kilobytes (VmRSS), or -1 when it cannot be read.
long fntMemoriaResidenteKB();
// Runs the event loop for some milliseconds, sleeping until something happens, as the program does.
void subEjecutaBucle(int milisegundos);
