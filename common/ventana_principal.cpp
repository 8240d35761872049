#include "common/ventana_principal.h"

namespace {
IVentanaPrincipal* g_ventanaPrincipal = nullptr;
}

IVentanaPrincipal* fntVentanaPrincipal() { return g_ventanaPrincipal; }

void subFijaVentanaPrincipal(IVentanaPrincipal* ventana) { g_ventanaPrincipal = ventana; }
