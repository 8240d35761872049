// Readouts, status texts and number conversion of the acquisition windows and dialogs.
// Plain functions: no window is needed to call them.
#pragma once

#include "recording/grabacion.h"

#include <QString>

#include <cstdint>
#include <optional>

// --- Readouts of the stimulation panel ---
// The one way every readout writes a number: iDecimales decimals, the locale's decimal mark, no
// group separator.
QString fntTextoDecimales(double dblValor, int iDecimales);
// Amplitude step 0..255 as volts with one decimal and the locale's decimal mark: "24.0 V".
QString fntTextoAmplitud(int16_t intValorAmplitud);
// Frequency of a table index: "0 Hz" for index 0, otherwise 976.6 / divisor rounded half to even.
QString fntTextoFrecuencia(int16_t intValorFrecuencia);

// --- Status bar texts ---
inline constexpr int32_t kCapacidadBuffer = kCapacidadGrabacion;
// "T. E.: mm:ss" from the samples received (200 per second): the elapsed seconds rounded half to
// even, then split into minutes and seconds.
QString fntTextoTiempoTranscurrido(int64_t lngNumeroMuestras);
// "M/sg: nnn": average samples per second over the seconds counted.
QString fntTextoMuestrasSegundo(int64_t lngNumeroMuestras, int64_t lngSegundos);
// "Libre: nn%": free share of a 60000-sample buffer.
QString fntTextoLibre(int32_t lngMuestrasEscritas);

// --- Numbers typed by the user ---
// Shortest decimal text of a number with the locale's decimal mark (0 -> "0", 2.5 -> "2,5").
QString fntTextoNumero(double dblValor);
// Conversion of a typed number: "50.5" and "50,5" alike, whatever the locale. A second decimal
// mark, group separators, infinities and NaN are refused, so no mark ever passes as a thousands
// separator.
std::optional<double> fntConvierteNumero(const QString& strTexto);

// Largest size of a force limit: far beyond the board's 0 to 5, and small enough for a graph to
// draw the axis. The refusal's message names it.
inline constexpr double kLimiteFuerza = 1e6;
// Checks the force limits typed in a dialog: the maximum first, then the minimum (each a number no
// larger in size than kLimiteFuerza), then their order; equal limits are refused, as they leave
// the axis no height. Returns the message to show, or nothing when both are valid (then fills the
// two values).
std::optional<QString> fntValidaRangoFuerza(const QString& strMinimo, const QString& strMaximo,
                                            double& dblMinimo, double& dblMaximo);

// --- Experiment names ---
// "dd/mm/yyyy y hora: hh:mm:ss"
QString fntTextoExperimento(const class QDateTime& momento);
// "dd_mm_yyyy@hh_mm_ss"
QString fntNombreFicheroExperimento(const class QDateTime& momento);
// "Experimento: <text> (<file name>)"
QString fntTituloExperimento(const QString& strExperimento, const QString& strFichero);

// Folder and file name of a path chosen in the save-file dialog: the name loses its ".txt" (in any
// case of letters) when it ends in one and is kept whole otherwise. Returns nothing for a path
// without a folder or without a name.
struct RutaExperimento {
    QString strDirectorio;
    QString strFichero;
};
std::optional<RutaExperimento> fntDivideRutaExperimento(const QString& strRuta);

// The texts of the graph mode list, index = mode.
QString fntTextoModoGrafico(int iModo);
inline constexpr int kNumeroModosGrafico = 4;
inline constexpr int kMaximoSegundos = 31;
