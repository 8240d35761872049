// How the main window makes its child windows: a new acquisition window, and the open command that
// creates a history window. Production wiring in fntFabricaVentanas(); tests give their own.
#pragma once

#include <functional>

class IVentanaPrincipal;
class frmVentanaHija;

struct FabricaVentanas {
    // Creates and loads a new acquisition window (not yet shown), or returns null.
    std::function<frmVentanaHija*()> nuevaAdquisicion;
    // The open-experiment command (limit, file dialog, reading, the new history window).
    std::function<void(IVentanaPrincipal&)> abrirExperimento;
};

FabricaVentanas fntFabricaVentanas();
