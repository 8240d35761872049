/*
 * Keeps the registered main window in a plain pointer and hands a charting failure to it, or ends
 * the event loop with a failure status when none is registered.
 */
#include "common/ventana_principal.h"

#include <QCoreApplication>

#include <cstdlib>

namespace {
IVentanaPrincipal* g_ventanaPrincipal = nullptr;
}

IVentanaPrincipal* fntVentanaPrincipal() { return g_ventanaPrincipal; }

void subFijaVentanaPrincipal(IVentanaPrincipal* ventana) { g_ventanaPrincipal = ventana; }

void subTerminaPorFalloGraficos() {
    if (g_ventanaPrincipal != nullptr) {
        g_ventanaPrincipal->subTerminaPorFallo();
    } else {
        QCoreApplication::exit(EXIT_FAILURE);
    }
}
