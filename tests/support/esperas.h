// Waiting in tests without fixed sleeps: run the event loop until a condition holds.
#pragma once

#include <functional>

// Runs the event loop until condicion() is true or milisegundos have passed; returns condicion().
bool esperaHasta(const std::function<bool()>& condicion, int milisegundos = 5000);
// Runs the event loop for about milisegundos.
void procesaEventos(int milisegundos);
