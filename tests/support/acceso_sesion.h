// What tests reach inside the board session and the program never does: its serial control (to
// open it, write foreign bytes or raise its signals) and an owner set without opening a port.
#pragma once

#include "stimulator/sesion_placa.h"

struct AccesoSesionPlaca {
    static SerialControl& puerto(SesionPlaca& sesion) { return sesion.puerto_; }
    static void fijaPropietaria(SesionPlaca& sesion, frmVentanaHija* ventana) {
        sesion.fijaPropietaria(ventana);
    }
};
