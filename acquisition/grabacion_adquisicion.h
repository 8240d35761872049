// The acquisition window's recording: the samples stamped on the board's steady step and stored in
// the window's buffer while it records, whether anything stored is still unsaved, the questions
// about saving, the format dialog and the file, and the rescue writing at a system end. Owned by
// the window, which it reads (its number, state, experiment names and calibration).
#pragma once

#include "recording/grabacion.h"
#include "recording/reloj_muestras.h"
#include "common/frm_ventana_hija.h"

#include <QString>

#include <cstdint>

class frmAdquisicion;

class GrabacionAdquisicion {
public:
    explicit GrabacionAdquisicion(frmAdquisicion& ventana) : ventana_(ventana) {}

    // The next sample begins a stretch: every record command restarts the time base.
    void subNuevoTramo() { lngTiempoInicio = 0; }
    // The time of a sample read at lngAhora: the first of a stretch is its time base, at 0; the
    // others are stamped on the board's steady step, not at the moment they were read.
    int32_t fntSella(uint32_t lngAhora);
    // A sample stored in the buffer at its time.
    void subGuardaMuestra(double dblFuerza, double dblFrecuencia, double dblAmplitud,
                          int32_t lngSello);
    // A mark put into the recording at a recorded sample.
    void subAnadeMarca(int32_t lngPosicion, const QString& strTexto);
    // Samples (or marks) stored since the last successful save.
    bool fntPendiente() const;

    // "¿Deseas guardar el experimento?": true when the user chose OK.
    bool fntPreguntaGuardar();
    // The same question when the window closes (or the program leaves), with a third way out.
    enum class RespuestaCierre { Guardar, NoGuardar, Cancelar };
    RespuestaCierre fntPreguntaGuardarAlCerrar();
    // Saving: the format dialog, then the file.
    enum class ResultadoGrabacion { Grabada, Cancelada, Fallida };
    ResultadoGrabacion fntGraba();
    frmVentanaHija::GrabacionFinal fntGrabaAlTerminar(const QString& strCarpeta);

private:
    bool fntGrabaEn(const QString& ruta, const QString& strPunto, const QString& strSeparador);

    frmAdquisicion& ventana_;
    uint32_t lngTiempoInicio = 0; // 0: the next sample begins a stretch
    // The samples' times within a stretch, on the board's steady step.
    RelojMuestras relojMuestras_{1000.0 / kMuestrasSegundoGrabacion};
    int32_t lngTiempoMuestra = 0;
    // Samples stored since the last successful save.
    bool bGrabacionPendiente = false;
};
