/*
 * Works out which menu titles, menu items and toolbar buttons are shown and which are enabled for
 * the window in front. The kind of window picks a column of a text table; for an acquisition
 * window, its state also counts. Each row's cell in that column is turned into a state and written
 * into a Distribucion. Rules the table cannot express are then applied on top: who owns the port,
 * another window owning it, a running protocol, and whether calibration is possible.
 */
#include "shell/disponibilidad.h"

#include <string_view>

namespace {

// One control of the layout table.
struct Control {
    // titulo is unused for buttons and indice is 0 for titles. A button's indice is its 1-based
    // number, and its state is stored at position indice-1.
    enum Clase { kTitulo, kOpcion, kBoton } clase;
    int titulo; // title of a menu title or item
    int indice; // item index, or button number
};

// One row of the table: a control and its cell in each column, in the order
//   no window, history, acquisition 0, 1, 2, 3, 4.
// Cells: 'O' shown and enabled, 'o' shown but disabled, 'h' hidden, 's' shown (separators).
struct Fila {
    Control control;
    std::string_view celdas;
};

// These helpers keep each table row on one readable line; boton takes the same 1-based number the
// toolbar uses.
constexpr Control titulo(int t) {
    return {Control::kTitulo, t, 0};
}
constexpr Control opcion(int t, int i) {
    return {Control::kOpcion, t, i};
}
constexpr Control boton(int n) {
    return {Control::kBoton, 0, n};
}

// clang-format off
constexpr Fila kTabla[] = {
    {titulo(kTituloArchivo),                 "OOOOOOO"},
    {opcion(kTituloArchivo, 0),              "OOOOOOO"},
    {opcion(kTituloArchivo, 1),              "hOOoOOo"},
    {opcion(kTituloArchivo, 2),              "hssssss"},
    {opcion(kTituloArchivo, 3),              "hOOhOOh"},
    {opcion(kTituloArchivo, 4),              "hOOhOOh"},
    {opcion(kTituloArchivo, 5),              "hOOhOOh"},
    {opcion(kTituloArchivo, 6),              "ssshssh"},
    {opcion(kTituloArchivo, 7),              "OOOhOOh"},
    {opcion(kTituloArchivo, 8),              "hhOhOOh"},
    {opcion(kTituloArchivo, 9),              "ssshssh"},
    {opcion(kTituloArchivo, 10),             "OOOOOOO"},
    {opcion(kTituloArchivo, 11),             "hOhhhhh"},
    {titulo(kTituloAccionesAdquisicion),     "hhOOOOO"},
    {opcion(kTituloAccionesAdquisicion, 0),  "hhOoOoo"},
    {opcion(kTituloAccionesAdquisicion, 1),  "hhoOooO"},
    {opcion(kTituloAccionesAdquisicion, 2),  "hhoOOoO"},
    {opcion(kTituloAccionesAdquisicion, 3),  "hhOoOoo"},
    {opcion(kTituloAccionesAdquisicion, 4),  "hhsssss"},
    {opcion(kTituloAccionesAdquisicion, 5),  "hhoOooO"},
    {opcion(kTituloAccionesAdquisicion, 6),  "hhsssss"},
    {opcion(kTituloAccionesAdquisicion, 7),  "hhOOOoO"},
    {titulo(kTituloAccionesHistorico),       "hOhhhhh"},
    {opcion(kTituloAccionesHistorico, 0),    "hOhhhhh"},
    {opcion(kTituloAccionesHistorico, 1),    "hOhhhhh"},
    {opcion(kTituloAccionesHistorico, 2),    "hOhhhhh"},
    {opcion(kTituloAccionesHistorico, 3),    "hOhhhhh"},
    {opcion(kTituloAccionesHistorico, 4),    "hshhhhh"},
    {opcion(kTituloAccionesHistorico, 5),    "hOhhhhh"},
    {titulo(kTituloHerramientas),            "OOOoOoo"},
    {opcion(kTituloHerramientas, 0),         "hOOOOOO"},
    {opcion(kTituloHerramientas, 1),         "hssssss"},
    {opcion(kTituloHerramientas, 2),         "OOOOoOO"},
    {opcion(kTituloHerramientas, 3),         "hhsssss"},
    {opcion(kTituloHerramientas, 4),         "hhOOOOO"},
    {opcion(kTituloHerramientas, 5),         "sssssss"},
    {opcion(kTituloHerramientas, 6),         "OOOOOOO"},
    {opcion(kTituloHerramientas, 7),         "hshhhhh"},
    {opcion(kTituloHerramientas, 8),         "hOhhhhh"},
    {opcion(kTituloHerramientas, 9),         "hOhhhhh"},
    {opcion(kTituloHerramientas, 10),        "hOhhhhh"},
    {titulo(kTituloVentana),                 "OOOOOOO"},
    {opcion(kTituloVentana, 0),              "OOOOOOO"},
    {titulo(kTituloAyuda),                   "OOOOOOO"},
    {opcion(kTituloAyuda, 0),                "OOOOOOO"},
    {boton(1),                               "OOOOOOO"},
    {boton(2),                               "sssssss"},
    {boton(3),                               "OOOOOOO"},
    {boton(4),                               "hOOoOOo"},
    {boton(5),                               "sssssss"},
    {boton(6),                               "hhOoOoo"},
    {boton(7),                               "hhoOooO"},
    {boton(8),                               "hhoOOoO"},
    {boton(9),                               "hhOoOoo"},
    {boton(10),                              "hhsssss"},
    {boton(11),                              "OOOooOo"},
    {boton(12),                              "sssssss"},
    {boton(13),                              "OOOoOOo"},
    {boton(14),                              "hshhhhh"},
    {boton(15),                              "hOhhhhh"},
    {boton(16),                              "hOhhhhh"},
    {boton(17),                              "hOhhhhh"},
    {boton(18),                              "hOhhhhh"},
};
// clang-format on

// Buttons disabled for an acquisition window when the port is open and the window does not own it.
constexpr int kBotonesReglaPuerto[] = {6, 7, 8, 9, 11};

// Separators count as shown and enabled. A hidden control keeps enabled set to true, and any
// character other than 'O', 's' and 'o' is read as hidden.
EstadoControl fntEstadoCelda(char celda) {
    switch (celda) {
    case 'O':
    case 's':
        return {true, true};
    case 'o':
        return {true, false};
    default:
        return {false, true};
    }
}

// An acquisition state outside 0..4 is read as 3, so a state of 7 gets column 5, the same as state
// 3.
int fntColumna(TipoVentana tipo, int16_t iEstadoAdquisicion) {
    switch (tipo) {
    case TipoVentana::Ninguna:
        return 0;
    case TipoVentana::Historico:
        return 1;
    case TipoVentana::Adquisicion:
        break;
    }
    if (iEstadoAdquisicion < 0 || iEstadoAdquisicion > 4) {
        iEstadoAdquisicion = 3;
    }
    return 2 + iEstadoAdquisicion;
}

} // namespace

Distribucion fntDistribucion(TipoVentana tipo, int16_t iEstadoAdquisicion, bool bPropiedad,
                             bool bPuertoAbierto, bool bOtraPropietaria, bool bCalibrable,
                             bool bProtocolo) {
    // Controls with no row in the table keep Distribucion's own defaults.
    Distribucion d;
    const int columna = fntColumna(tipo, iEstadoAdquisicion);
    for (const Fila& fila : kTabla) {
        // Every row is read at the same column. For Informe PDF's row "hOhhhhh", a history window
        // (column 1) gets 'O', shown and enabled, while acquisition state 0 (column 2) gets 'h',
        // hidden.
        const EstadoControl estado = fntEstadoCelda(fila.celdas[static_cast<std::size_t>(columna)]);
        const Control& c = fila.control;
        switch (c.clase) {
        case Control::kTitulo:
            d.titulos[static_cast<std::size_t>(c.titulo)] = estado;
            break;
        case Control::kOpcion:
            d.opciones[static_cast<std::size_t>(c.titulo)][static_cast<std::size_t>(c.indice)] =
                estado;
            break;
        case Control::kBoton:
            d.botones[static_cast<std::size_t>(c.indice - 1)] = estado;
            break;
        }
    }
    // The rules below run after the table and only clear habilitado, apart from the calibration
    // item and title, so they never show a control that the table hides.
    if (tipo == TipoVentana::Adquisicion) {
        // When the port is open and this acquisition window does not own it, buttons 6, 7, 8, 9
        // and 11 are disabled.
        if (bPuertoAbierto && !bPropiedad) {
            for (int n : kBotonesReglaPuerto) {
                d.botones[static_cast<std::size_t>(n - 1)].habilitado = false;
            }
        }
        // When another window owns the port, every acquisition menu item, the same buttons and
        // Herramientas item 2 (Puerto Serie) are disabled.
        if (bOtraPropietaria) {
            for (int i = 0; i < kNumeroOpciones[kTituloAccionesAdquisicion]; ++i) {
                d.opciones[kTituloAccionesAdquisicion][static_cast<std::size_t>(i)].habilitado =
                    false;
            }
            for (int n : kBotonesReglaPuerto) {
                d.botones[static_cast<std::size_t>(n - 1)].habilitado = false;
            }
            d.opciones[kTituloHerramientas][2].habilitado = false;
        }
    } else if (bOtraPropietaria) {
        // Whatever window is in front, the port does not change under the window that owns it.
        d.opciones[kTituloHerramientas][2].habilitado = false;
        // botones is 0-based, so index 10 is button 11, the port button.
        d.botones[10].habilitado = false;
    }
    // bProtocolo disables the guided protocol item whatever column was chosen.
    if (bProtocolo) {
        d.opciones[kTituloAccionesAdquisicion][kOpcionProtocoloGuiado].habilitado = false;
    }
    // The calibration item's enabled state comes from bCalibrable alone, overriding its cell and
    // any rule above.
    d.opciones[kTituloHerramientas][kOpcionCalibracion].habilitado = bCalibrable;
    // For example, acquisition state 1 (column 3) has 'o' for the Herramientas title. With
    // bCalibrable set, the title is enabled and every item except calibration is disabled,
    // including Propiedades, which the table had enabled.
    if (bCalibrable && !d.titulos[kTituloHerramientas].habilitado) {
        // The title opens for the calibration alone: what it holds besides stays out of reach, as
        // it is whenever the title is closed.
        for (int i = 0; i < kNumeroOpciones[kTituloHerramientas]; ++i) {
            if (i != kOpcionCalibracion) {
                d.opciones[kTituloHerramientas][static_cast<std::size_t>(i)].habilitado = false;
            }
        }
        d.titulos[kTituloHerramientas].habilitado = true;
    }
    return d;
}
