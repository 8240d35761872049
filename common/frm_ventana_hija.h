// Base class of the two kinds of child window of the main window (acquisition and history).
//
// The main window invokes its commands "by name" on the active child window: every such operation
// is a virtual member here whose default does nothing harmful, so an operation that reaches the
// wrong kind of window is a no-op. Members with the ñ in their name stay plain virtual functions,
// out of moc's way.
#pragma once

#include "common/muestra_placa.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <span>

class frmVentanaHija : public QWidget {
    Q_OBJECT
public:
    enum class Tipo { Adquisicion, Historico };

    explicit frmVentanaHija(QWidget* parent = nullptr);
    ~frmVentanaHija() override;

    virtual Tipo tipoVentana() const = 0;
    bool esAdquisicion() const { return tipoVentana() == Tipo::Adquisicion; }
    bool esHistorico() const { return tipoVentana() == Tipo::Historico; }

    // Window number; also the handle of the window's sample buffer.
    int16_t iNumeroVentana = 0;
    // Graph mode 0..3, shared by both kinds.
    int16_t iModoGraficos = 0;

    // Public members of an acquisition window that the main window and the board session read
    // (whether the window owns the board is the session's to say). A history window leaves them at
    // their first values.
    int16_t iEstadoAdquisicion = 0; // 0 idle, 1 running, 2 paused, 3 finished, 4 recording
    int16_t intValorAmplitud = 0;   // 0..255
    int16_t intValorFrecuencia = 0; // 0..58

    // --- Operations invoked by name (routing table of the main window) ---
    virtual void evPreparaImpresora() {}
    virtual void evParametrosImpresion() {}
    virtual void evImprimeMuñeco() {}
    virtual void evGrabaHistorico() {}
    virtual void evPropiedadesVentana() {}
    // Force calibration of the rig, from this window's live samples.
    virtual void evCalibraFuerza() {}
    // "Añadir Marca": the focus to the window's comment field.
    virtual void evAnadeMarca() {}
    // "Protocolo Guiado…": a guided protocol chosen and run in the window, and whether one runs.
    virtual void evProtocoloGuiado() {}
    virtual bool fntProtocoloEnCurso() const { return false; }
    // "Ir a Marca…": the list of a recording's marks, to jump to the page of one.
    virtual void evListaMarcas() {}
    // Measuring contractions and the report (history windows).
    virtual void evMideContraccion() {}
    virtual void evMideTodas() {}
    virtual void evInformePdf() {}
    // "Ajustar Escala": the force axis fitted to the samples on the screen (history windows).
    virtual void evAjustaEscala() {}
    virtual void evInciaAdquisicion() {}
    virtual void evDetieneAdquisicion() {}
    virtual void evParaAdquisicion() {}
    // Non-zero ends the record sequence at once.
    virtual int16_t intGrabaInciaAdquisicion() { return 1; }
    // The program is leaving (exit or system end): a window that runs, records or holds the board
    // stops as Finish stops it (no more samples, the board let go of), without asking anything.
    virtual void subSueltaPlaca() {}
    virtual void evAtrasN() {}
    virtual void evAtras() {}
    virtual void evDelante() {}
    virtual void evDelanteN() {}
    virtual bool blnEstaEnPausa() { return false; }
    // Closes and removes the window (the only way a child window closes). An acquisition window
    // whose recording the user asked to save, and which could not be saved, stays open.
    virtual void subCerrarVentana() = 0;
    // The program is being ended (by the system, or by a failure it cannot go on after): a
    // recording not saved yet is written into the folder under the window's own file name, never
    // over an existing file. It stays pending when it could not be written, so that it can be
    // written into another folder.
    struct GrabacionFinal {
        bool bPendiente = false; // there was a recording not saved yet
        QString strNombre;       // its own name
        QString strRuta;         // the file written; empty when it could not be written there
    };
    virtual GrabacionFinal fntGrabaAlTerminar(const QString& strCarpeta) {
        (void)strCarpeta;
        return {};
    }
    virtual void subReservaBuffer() {}
    // 1 = set-up cancelled, 0 = accepted.
    virtual int16_t intAjustaParametrosSimulacion() { return 1; }
    // One sample from the board: force, frequency, amplitude.
    virtual void evPintaValores(double& dblFuerza, double& dblFrecuencia, double& dblAmplitud) {
        (void)dblFuerza;
        (void)dblFrecuencia;
        (void)dblAmplitud;
    }
    // The samples of the bytes the board session read at once, in the order they arrived, each
    // with the stimulation the window had set when it arrived. Each is one evPintaValores unless
    // the window takes them in otherwise.
    virtual void evRecibeMuestras(std::span<MuestraPlaca> muestras) {
        for (MuestraPlaca& m : muestras) {
            evPintaValores(m.dblFuerza, m.dblFrecuencia, m.dblAmplitud);
        }
    }
    // Measuring cursors of a history window (called from the chart's mouse callbacks).
    virtual void subCursorPunto1Down(int32_t hwnd, int32_t pGrDesc, int32_t message, int64_t ptMouse) {
        (void)hwnd, (void)pGrDesc, (void)message, (void)ptMouse;
    }
    virtual void subCursorPunto2Down(int32_t hwnd, int32_t pGrDesc, int32_t message, int64_t ptMouse) {
        (void)hwnd, (void)pGrDesc, (void)message, (void)ptMouse;
    }
    virtual void subCursorPunto1Up(int32_t hwnd, int32_t pGrDesc, int32_t message, int32_t ptMouseX,
                                   int32_t ptMouseY) {
        (void)hwnd, (void)pGrDesc, (void)message, (void)ptMouseX, (void)ptMouseY;
    }
    virtual void subCursorPunto2Up(int32_t hwnd, int32_t pGrDesc, int32_t message, int32_t ptMouseX,
                                   int32_t ptMouseY) {
        (void)hwnd, (void)pGrDesc, (void)message, (void)ptMouseX, (void)ptMouseY;
    }
};
