// The availability of menus and toolbar buttons: the pure layout function against the table of
// the program's documentation (written out here on its own), and the same table applied to the
// real main window's actions.
#include "shell/disponibilidad.h"

#include "shell/frm_mdi_principal.h"
#include "common/mod_global.h"
#include "shell/ventana_hija_prueba.h"
#include "stimulator/mod_control_pic.h"
#include "support/acceso_sesion.h"
#include "support/pty_pair.h"

#include <QAction>

#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <vector>

namespace {

// Expected cell of the table: ON is shown and enabled, OFF is shown but disabled, HID is hidden
// with the enabled state unchecked, and SHW is shown with the enabled state unchecked (used for
// separators and for buttons 2, 5 and 12).
enum Celda { ON, OFF, HID, SHW };

// One row of the table: a menu title, an item of a title, or a toolbar button, with one expected
// cell for each of the seven columns.
struct Entrada {
    const char* nombre;
    // Chooses which branch leeEstado and accionDe take to reach the row's state or action.
    enum { Titulo_, Opcion, Boton } clase;
    // Title index, cast to Titulo when read; buttons carry 0 here and never read it.
    int titulo;
    // Items count from 0 within their title, and buttons use their number 1 to 18 as given.
    int indice;               // item index or button number
    // Cell c is checked against kColumnas[c], so this order and the order of kColumnas must stay
    // the same.
    Celda celdas[7];          // none, hist, acq0, acq1, acq2, acq3, acq4
    // Marked on buttons 6, 7, 8, 9 and 11 only; when the port rule is in force their ON cells are
    // expected OFF, and OFF, HID and SHW cells keep their meaning.
    bool reglaPuerto = false; // one of the five buttons the port rule disables
};

// The table, column by column as documented.
const std::vector<Entrada>& tablaEsperada() {
    // Built on the first call and shared by every test below; rows are checked in this order, and
    // failures name a row by its nombre string.
    static const std::vector<Entrada> t = {
        {"title Archivo", Entrada::Titulo_, kTituloArchivo, 0, {ON, ON, ON, ON, ON, ON, ON}},
        {"Archivo 0 Nuevo", Entrada::Opcion, kTituloArchivo, 0, {ON, ON, ON, ON, ON, ON, ON}},
        {"Archivo 1 Cerrar", Entrada::Opcion, kTituloArchivo, 1, {HID, ON, ON, OFF, ON, ON, OFF}},
        {"Archivo 2 sep", Entrada::Opcion, kTituloArchivo, 2, {HID, SHW, SHW, SHW, SHW, SHW, SHW}},
        {"Archivo 3 Preparar", Entrada::Opcion, kTituloArchivo, 3, {HID, ON, ON, HID, ON, ON, HID}},
        {"Archivo 4 Parametros",
         Entrada::Opcion,
         kTituloArchivo,
         4,
         {HID, ON, ON, HID, ON, ON, HID}},
        {"Archivo 5 Imprimir", Entrada::Opcion, kTituloArchivo, 5, {HID, ON, ON, HID, ON, ON, HID}},
        {"Archivo 6 sep", Entrada::Opcion, kTituloArchivo, 6, {SHW, SHW, SHW, HID, SHW, SHW, HID}},
        {"Archivo 7 Abrir", Entrada::Opcion, kTituloArchivo, 7, {ON, ON, ON, HID, ON, ON, HID}},
        {"Archivo 8 Graba", Entrada::Opcion, kTituloArchivo, 8, {HID, HID, ON, HID, ON, ON, HID}},
        {"Archivo 9 sep", Entrada::Opcion, kTituloArchivo, 9, {SHW, SHW, SHW, HID, SHW, SHW, HID}},
        {"Archivo 10 Salir", Entrada::Opcion, kTituloArchivo, 10, {ON, ON, ON, ON, ON, ON, ON}},
        {"title Acciones acq",
         Entrada::Titulo_,
         kTituloAccionesAdquisicion,
         0,
         {HID, HID, ON, ON, ON, ON, ON}},
        {"Acciones acq 0",
         Entrada::Opcion,
         kTituloAccionesAdquisicion,
         0,
         {HID, HID, ON, OFF, ON, OFF, OFF}},
        {"Acciones acq 1",
         Entrada::Opcion,
         kTituloAccionesAdquisicion,
         1,
         {HID, HID, OFF, ON, OFF, OFF, ON}},
        {"Acciones acq 2",
         Entrada::Opcion,
         kTituloAccionesAdquisicion,
         2,
         {HID, HID, OFF, ON, ON, OFF, ON}},
        {"Acciones acq 3",
         Entrada::Opcion,
         kTituloAccionesAdquisicion,
         3,
         {HID, HID, ON, OFF, ON, OFF, OFF}},
        {"title Acciones hist",
         Entrada::Titulo_,
         kTituloAccionesHistorico,
         0,
         {HID, ON, HID, HID, HID, HID, HID}},
        {"Acciones hist 0",
         Entrada::Opcion,
         kTituloAccionesHistorico,
         0,
         {HID, ON, HID, HID, HID, HID, HID}},
        {"Acciones hist 1",
         Entrada::Opcion,
         kTituloAccionesHistorico,
         1,
         {HID, ON, HID, HID, HID, HID, HID}},
        {"Acciones hist 2",
         Entrada::Opcion,
         kTituloAccionesHistorico,
         2,
         {HID, ON, HID, HID, HID, HID, HID}},
        {"Acciones hist 3",
         Entrada::Opcion,
         kTituloAccionesHistorico,
         3,
         {HID, ON, HID, HID, HID, HID, HID}},
        {"title Herramientas",
         Entrada::Titulo_,
         kTituloHerramientas,
         0,
         {ON, ON, ON, OFF, ON, OFF, OFF}},
        {"Herramientas 0", Entrada::Opcion, kTituloHerramientas, 0, {HID, ON, ON, ON, ON, ON, ON}},
        {"Herramientas 1 sep",
         Entrada::Opcion,
         kTituloHerramientas,
         1,
         {HID, SHW, SHW, SHW, SHW, SHW, SHW}},
        {"Herramientas 2 puerto",
         Entrada::Opcion,
         kTituloHerramientas,
         2,
         {ON, ON, ON, ON, OFF, ON, ON}},
        {"Herramientas 3 sep",
         Entrada::Opcion,
         kTituloHerramientas,
         3,
         {HID, HID, SHW, SHW, SHW, SHW, SHW}},
        {"Herramientas 4", Entrada::Opcion, kTituloHerramientas, 4, {HID, HID, ON, ON, ON, ON, ON}},
        {"title Ventana", Entrada::Titulo_, kTituloVentana, 0, {ON, ON, ON, ON, ON, ON, ON}},
        {"Ventana 0", Entrada::Opcion, kTituloVentana, 0, {ON, ON, ON, ON, ON, ON, ON}},
        {"title Ayuda", Entrada::Titulo_, kTituloAyuda, 0, {ON, ON, ON, ON, ON, ON, ON}},
        {"Ayuda 0", Entrada::Opcion, kTituloAyuda, 0, {ON, ON, ON, ON, ON, ON, ON}},
        {"button 1", Entrada::Boton, 0, 1, {ON, ON, ON, ON, ON, ON, ON}},
        {"button 2", Entrada::Boton, 0, 2, {SHW, SHW, SHW, SHW, SHW, SHW, SHW}},
        {"button 3", Entrada::Boton, 0, 3, {ON, ON, ON, ON, ON, ON, ON}},
        {"button 4", Entrada::Boton, 0, 4, {HID, ON, ON, OFF, ON, ON, OFF}},
        {"button 5", Entrada::Boton, 0, 5, {SHW, SHW, SHW, SHW, SHW, SHW, SHW}},
        {"button 6", Entrada::Boton, 0, 6, {HID, HID, ON, OFF, ON, OFF, OFF}, true},
        {"button 7", Entrada::Boton, 0, 7, {HID, HID, OFF, ON, OFF, OFF, ON}, true},
        {"button 8", Entrada::Boton, 0, 8, {HID, HID, OFF, ON, ON, OFF, ON}, true},
        {"button 9", Entrada::Boton, 0, 9, {HID, HID, ON, OFF, ON, OFF, OFF}, true},
        {"button 10", Entrada::Boton, 0, 10, {HID, HID, SHW, SHW, SHW, SHW, SHW}},
        {"button 11", Entrada::Boton, 0, 11, {ON, ON, ON, OFF, OFF, ON, OFF}, true},
        {"button 12", Entrada::Boton, 0, 12, {SHW, SHW, SHW, SHW, SHW, SHW, SHW}},
        {"button 13", Entrada::Boton, 0, 13, {ON, ON, ON, OFF, ON, ON, OFF}},
        {"button 14", Entrada::Boton, 0, 14, {HID, SHW, HID, HID, HID, HID, HID}},
        {"button 15", Entrada::Boton, 0, 15, {HID, ON, HID, HID, HID, HID, HID}},
        {"button 16", Entrada::Boton, 0, 16, {HID, ON, HID, HID, HID, HID, HID}},
        {"button 17", Entrada::Boton, 0, 17, {HID, ON, HID, HID, HID, HID, HID}},
        {"button 18", Entrada::Boton, 0, 18, {HID, ON, HID, HID, HID, HID, HID}},
    };
    return t;
}

// A column as the layout's inputs: the kind of window in front and, for acquisition windows, a
// state number from 0 to 4; the other two kinds use state 0.
struct Columna {
    const char* nombre;
    TipoVentana tipo;
    int16_t estado;
};
// Same order as Entrada::celdas, so one index c names both the column and the cell.
const Columna kColumnas[7] = {
    {"none", TipoVentana::Ninguna, 0},     {"hist", TipoVentana::Historico, 0},
    {"acq0", TipoVentana::Adquisicion, 0}, {"acq1", TipoVentana::Adquisicion, 1},
    {"acq2", TipoVentana::Adquisicion, 2}, {"acq3", TipoVentana::Adquisicion, 3},
    {"acq4", TipoVentana::Adquisicion, 4},
};

// Reads one row from a computed layout: titles index titulos directly, items go through
// opcion(title, index) and buttons through boton(number), with the number as the table gives it.
EstadoControl leeEstado(const Distribucion& d, const Entrada& e) {
    switch (e.clase) {
    case Entrada::Titulo_:
        return d.titulos[static_cast<std::size_t>(e.titulo)];
    case Entrada::Opcion:
        return d.opcion(static_cast<Titulo>(e.titulo), e.indice);
    case Entrada::Boton:
        return d.boton(e.indice);
    }
    // Reached only if clase holds none of the three values, giving a value-initialized state.
    return {};
}

// Checks one shown/enabled pair against an expected cell; hidden entries only need to be hidden.
void compruebaCelda(Celda esperada, bool visible, bool habilitado, const std::string& donde) {
    switch (esperada) {
    case ON:
        EXPECT_TRUE(visible && habilitado) << donde << " should be on";
        break;
    case OFF:
        EXPECT_TRUE(visible && !habilitado) << donde << " should be shown but disabled";
        break;
    case HID:
        EXPECT_FALSE(visible) << donde << " should be hidden";
        break;
    case SHW:
        EXPECT_TRUE(visible) << donde << " should be shown";
        break;
    }
}

} // namespace

// Port closed (last argument false): every row of every column must match the table exactly for
// both ownership values, so owning the port must change nothing while it is closed.
TEST(Disponibilidad, EveryCellOfEveryColumnWithThePortClosed) {
    for (int c = 0; c < 7; ++c) {
        for (bool propiedad : {false, true}) {
            const Distribucion d =
                fntDistribucion(kColumnas[c].tipo, kColumnas[c].estado, propiedad, false);
            for (const Entrada& e : tablaEsperada()) {
                const EstadoControl s = leeEstado(d, e);
                compruebaCelda(e.celdas[c], s.visible, s.habilitado,
                               std::string(e.nombre) + " in " + kColumnas[c].nombre);
            }
        }
    }
}

// Port open: cells follow the table except that, in an acquisition window that does not own the
// port, the ON cells of the five marked buttons become OFF; owning windows and the none and hist
// columns keep the table as it is.
TEST(Disponibilidad, PortRuleDisablesOnlyTheFiveButtonsOfAnAcquisitionWindowNotOwningThePort) {
    for (int c = 0; c < 7; ++c) {
        for (bool propiedad : {false, true}) {
            const Distribucion d =
                fntDistribucion(kColumnas[c].tipo, kColumnas[c].estado, propiedad, true);
            // Example: in acq2 not owning, buttons 6, 8 and 9 (ON in the table) are expected OFF,
            // buttons 7 and 11 are already OFF, and the item "Acciones acq 2" stays ON because it
            // carries no mark.
            const bool regla = kColumnas[c].tipo == TipoVentana::Adquisicion && !propiedad;
            for (const Entrada& e : tablaEsperada()) {
                Celda celda = e.celdas[c];
                // Only ON cells change: an OFF cell is already disabled and a HID cell must stay
                // hidden.
                if (regla && e.reglaPuerto && celda == ON) {
                    celda = OFF;
                }
                const EstadoControl s = leeEstado(d, e);
                compruebaCelda(celda, s.visible, s.habilitado,
                               std::string(e.nombre) + " in " + kColumnas[c].nombre +
                                   (propiedad ? " owning" : " not owning") + " with the port open");
            }
        }
    }
}

// States outside 0 to 4 (-1, 5 and 200) must leave all four acquisition items and buttons 6 to 9
// disabled, even for a window that owns the port while the port is closed.
TEST(Disponibilidad, UnknownStateOffersNoAcquisitionCommand) {
    for (int16_t estado : {int16_t{-1}, int16_t{5}, int16_t{200}}) {
        const Distribucion d = fntDistribucion(TipoVentana::Adquisicion, estado, true, false);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FALSE(d.opcion(kTituloAccionesAdquisicion, i).habilitado) << estado;
        }
        // Buttons 6 to 9 have the same table rows as items 0 to 3 of the acquisition title, so
        // both sets are checked.
        for (int b : {6, 7, 8, 9}) {
            EXPECT_FALSE(d.boton(b).habilitado) << estado;
        }
    }
}

namespace {

// Maps a table row to the main window's QAction through the same three branches as leeEstado, so
// one table drives both the pure test and the window test.
QAction* accionDe(const frmMDIPrincipal& w, const Entrada& e) {
    switch (e.clase) {
    case Entrada::Titulo_:
        return w.fntTitulo(static_cast<Titulo>(e.titulo));
    case Entrada::Opcion:
        return w.fntOpcion(static_cast<Titulo>(e.titulo), e.indice);
    case Entrada::Boton:
        return w.fntBoton(e.indice);
    }
    return nullptr;
}

} // namespace

// The same table on the real main window's actions, reached from any earlier layout, with the port
// closed and open. Adjusting the commands has no effect on the samples (the session's own rule).
TEST(DisponibilidadVentana, TheMainWindowsActionsFollowEveryCall) {
    // A pseudo-terminal pair gives the session a real serial device; COM2 is pointed at its slave
    // side through the environment before the globals are prepared.
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    qputenv("ORVANTO_COM2", pty.slavePath().toLocal8Bit());
    subPreparaGlobalesPrueba(2);
    frmMDIPrincipal w{FabricaVentanas{}};
    // Both test child windows share one log.
    auto registro = std::make_shared<QStringList>();
    VentanaHijaPrueba adquisicion(frmVentanaHija::Tipo::Adquisicion, "A", registro);
    VentanaHijaPrueba historico(frmVentanaHija::Tipo::Historico, "H", registro);

    // The first pass runs with the port closed; the port is opened before the second pass and
    // stays open for all of it.
    for (bool puertoAbierto : {false, true}) {
        if (puertoAbierto) {
            subAbrePuertoSerie(AccesoSesionPlaca::puerto(w.fntSesionPlaca()));
        }
        // Every column after every other column, so that no earlier layout leaks into a later one.
        for (int antes = 0; antes < 7; ++antes) {
            for (int c = 0; c < 7; ++c) {
                // Two calls per check, first the earlier column's layout and then the column under
                // test, so the actions must reach column c from each of the seven layouts, c
                // itself included.
                for (int vez = 0; vez < 2; ++vez) {
                    const int paso = vez == 0 ? antes : c;
                    frmVentanaHija* ventana = nullptr;
                    // Acquisition columns pass the acquisition window with their state, the hist
                    // column passes the history window, and the none column passes nullptr.
                    if (kColumnas[paso].tipo == TipoVentana::Adquisicion) {
                        ventana = &adquisicion;
                    } else if (kColumnas[paso].tipo == TipoVentana::Historico) {
                        ventana = &historico;
                    }
                    w.subAjustaEstadoAdquisicion(ventana, kColumnas[paso].estado);
                }
                // The rule here depends only on the port being open and the window kind, so every
                // acquisition column gets the same expectation as the pure test's not-owning case.
                const bool regla = puertoAbierto && kColumnas[c].tipo == TipoVentana::Adquisicion;
                for (const Entrada& e : tablaEsperada()) {
                    Celda celda = e.celdas[c];
                    if (regla && e.reglaPuerto && celda == ON) {
                        celda = OFF;
                    }
                    QAction* a = accionDe(w, e);
                    compruebaCelda(celda, a->isVisible(), a->isEnabled(),
                                   std::string(e.nombre) + " in " + kColumnas[c].nombre +
                                       " after " + kColumnas[antes].nombre +
                                       (puertoAbierto ? ", port open" : ", port closed"));
                }
                // Setting the window state must not make the session discard samples in any column
                // of either pass.
                EXPECT_FALSE(w.fntSesionPlaca().descartaMuestras()) << kColumnas[c].nombre;
            }
        }
    }
    // Puts the globals back for the tests that follow.
    subReiniciaGlobales();
}

// The calibration entry follows only bCalibrable; where the table closes "Herramientas" (a running
// or recording window in front), the title opens for it and every other entry of the title is out
// of reach, as it was while the title was closed.
TEST(Disponibilidad, CalibrationOpensTheToolsTitleForItselfAlone) {
    // Both layouts own the port with it open; con differs from sin by passing false fifth and true
    // sixth, where sin passes only four arguments.
    for (int c = 0; c < 7; ++c) {
        const Distribucion sin = fntDistribucion(kColumnas[c].tipo, kColumnas[c].estado, true, true);
        const Distribucion con =
            fntDistribucion(kColumnas[c].tipo, kColumnas[c].estado, true, true, false, true);
        SCOPED_TRACE(kColumnas[c].nombre);
        // Without the flag the calibration entry is disabled in every column, even where the title
        // is open.
        EXPECT_FALSE(sin.opcion(kTituloHerramientas, kOpcionCalibracion).habilitado);
        EXPECT_TRUE(con.opcion(kTituloHerramientas, kOpcionCalibracion).habilitado);
        EXPECT_TRUE(con.opcion(kTituloHerramientas, kOpcionCalibracion).visible);
        EXPECT_TRUE(con.titulos[kTituloHerramientas].habilitado);
        for (int i = 0; i < kNumeroOpciones[kTituloHerramientas]; ++i) {
            if (i == kOpcionCalibracion) {
                continue;
            }
            // An entry was reachable before only if both its title and the entry were enabled, and
            // with calibration it must be enabled exactly then; so in acq1, acq3 and acq4, where
            // the title is OFF, every other entry must now be disabled.
            const bool antes = sin.titulos[kTituloHerramientas].habilitado &&
                               sin.opcion(kTituloHerramientas, i).habilitado;
            const bool ahora = con.opcion(kTituloHerramientas, i).habilitado;
            EXPECT_EQ(ahora, antes) << "entry " << i;
        }
        // Nothing else changes.
        for (int t = 0; t < kNumeroTitulos; ++t) {
            if (t != kTituloHerramientas) {
                EXPECT_EQ(con.titulos[t], sin.titulos[t]) << "title " << t;
            }
        }
        EXPECT_EQ(con.botones, sin.botones);
    }
}

// "Protocolo Guiado…": shown with an acquisition window in front, after a separator; usable while
// the window is idle, runs, is paused or records, unless it is finished, a protocol already runs in
// it or another window owns the board.
TEST(Disponibilidad, GuidedProtocolInAWindowNotFinishedNorRunningOne) {
    // One row: window kind and state, whether a protocol runs in the window, whether another
    // window owns the board, then the expected visibility and, when shown, the expected enabled
    // state.
    struct Caso {
        TipoVentana tipo;
        int16_t estado;
        bool bProtocolo;
        bool bOtra;
        bool visible;
        bool habilitado;
    };
    using T = TipoVentana;
    // Disabled cases are state 3, state 7, state 4 with a protocol running, and state 0 with
    // another window owning the board; for the none and hist kinds only hiddenness is checked.
    const Caso casos[] = {
        {T::Ninguna, 0, false, false, false, true},  {T::Historico, 0, false, false, false, true},
        {T::Adquisicion, 0, false, false, true, true}, {T::Adquisicion, 1, false, false, true, true},
        {T::Adquisicion, 2, false, false, true, true}, {T::Adquisicion, 3, false, false, true, false},
        {T::Adquisicion, 4, false, false, true, true}, {T::Adquisicion, 4, true, false, true, false},
        {T::Adquisicion, 0, false, true, true, false}, {T::Adquisicion, 7, false, false, true, false},
    };
    for (const Caso& c : casos) {
        // Ownership is the negation of bOtra, the port is open, bOtra also goes fifth, calibration
        // is off and bProtocolo goes seventh.
        const Distribucion d = fntDistribucion(c.tipo, c.estado, !c.bOtra, true, c.bOtra, false,
                                               c.bProtocolo);
        const EstadoControl& s = d.opcion(kTituloAccionesAdquisicion, kOpcionProtocoloGuiado);
        const std::string donde = "window kind " + std::to_string(static_cast<int>(c.tipo)) +
                                  ", state " + std::to_string(c.estado) +
                                  (c.bProtocolo ? ", a protocol running" : "") +
                                  (c.bOtra ? ", another window owns the board" : "");
        EXPECT_EQ(s.visible, c.visible) << donde;
        // The enabled state is compared only when the entry is shown, and then the item just
        // before it must be shown too.
        if (c.visible) {
            EXPECT_EQ(s.habilitado, c.habilitado) << donde;
            EXPECT_TRUE(d.opcion(kTituloAccionesAdquisicion, kOpcionProtocoloGuiado - 1).visible);
        }
    }
}
