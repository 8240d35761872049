// Which menu titles, menu entries and toolbar buttons of the main window are shown and enabled,
// for the window the user is looking at. Data plus one pure function; the main window applies the
// result to its actions.
#pragma once

#include <array>
#include <cstdint>

// Kind of the window a layout is for.
enum class TipoVentana { Ninguna, Historico, Adquisicion };

// Menu titles, in menu bar order.
enum Titulo : int {
    kTituloArchivo,
    kTituloAccionesAdquisicion,
    kTituloAccionesHistorico,
    kTituloHerramientas,
    kTituloVentana,
    kTituloAyuda,
};
inline constexpr int kNumeroTitulos = 6;
// Items of each title's item array.
inline constexpr std::array<int, kNumeroTitulos> kNumeroOpciones = {12, 8, 6, 11, 1, 1};
// "Acciones" → "Ir a Marca…" of a history window.
inline constexpr int kOpcionListaMarcas = 5;
// "Acciones" → "Añadir Marca" of an acquisition window.
inline constexpr int kOpcionAnadeMarca = 5;
// "Acciones" → "Protocolo Guiado…" of an acquisition window, after a separator.
inline constexpr int kOpcionProtocoloGuiado = 7;
// "Herramientas" → "Calibración…".
inline constexpr int kOpcionCalibracion = 6;
// "Herramientas" → "Medir Contracción" and "Medir Todas" of a history window.
inline constexpr int kOpcionMideContraccion = 8;
inline constexpr int kOpcionMideTodas = 9;
// "Herramientas" → "Ajustar Escala" of a history window: the force axis fitted to the trace shown.
inline constexpr int kOpcionAjustaEscala = 10;
// "Archivo" → "Informe PDF…" of a history window; shown after "Imprimir".
inline constexpr int kOpcionInforme = 11;
inline constexpr int kMaximoOpciones = 12;
// Toolbar buttons, numbered 1 to 18 (separators included).
inline constexpr int kNumeroBotones = 18;

struct EstadoControl {
    bool visible = true;
    bool habilitado = true;
    bool operator==(const EstadoControl&) const = default;
};

struct Distribucion {
    std::array<EstadoControl, kNumeroTitulos> titulos{};
    std::array<std::array<EstadoControl, kMaximoOpciones>, kNumeroTitulos> opciones{};
    std::array<EstadoControl, kNumeroBotones> botones{}; // [0] is button 1

    const EstadoControl& opcion(Titulo titulo, int indice) const {
        return opciones[static_cast<std::size_t>(titulo)][static_cast<std::size_t>(indice)];
    }
    const EstadoControl& boton(int numero) const {
        return botones[static_cast<std::size_t>(numero - 1)];
    }
};

// Layout for a window kind, its acquisition state (0 idle, 1 running, 2 paused, 3 finished,
// 4 recording; read for acquisition windows only), whether that window owns the sample stream,
// whether the serial port is open now, and whether another acquisition window owns the board. A
// state outside 0..4 gets the finished layout, where no acquisition command can be used.
//
// One window at a time owns the board, from its start or record command until it finishes or
// closes: while another window does, none of this window's acquisition commands (menu entries and
// buttons) nor the port change can be used. The table has no effect of its own (the board session
// drops the samples of a paused owner).
// With a history window or no window in front, the port change cannot be used either.
//
// The force calibration is for the window that owns the board, whatever window is in front, and
// only while its samples arrive (bCalibrable: it runs or records). Where the table closes the
// "Herramientas" title (a running or recording window in front), the title then opens with the
// calibration as its only usable entry.
//
// A guided protocol is started in an acquisition window that is not finished, and not while one
// runs in it (bProtocolo).
Distribucion fntDistribucion(TipoVentana tipo, int16_t iEstadoAdquisicion, bool bPropiedad,
                             bool bPuertoAbierto, bool bOtraPropietaria = false,
                             bool bCalibrable = false, bool bProtocolo = false);
