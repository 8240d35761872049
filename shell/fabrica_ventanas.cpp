/*
 * Wires the production factory: a new acquisition window is created with new, and the open command
 * is passed through to subAbrirExperimento.
 */
#include "shell/fabrica_ventanas.h"

#include "acquisition/frm_adquisicion.h"
#include "history/abrir_experimento.h"

FabricaVentanas fntFabricaVentanas() {
    FabricaVentanas fabrica;
    fabrica.nuevaAdquisicion = []() -> frmVentanaHija* { return new frmAdquisicion(); };
    fabrica.abrirExperimento = [](IVentanaPrincipal& principal) { subAbrirExperimento(principal); };
    return fabrica;
}
