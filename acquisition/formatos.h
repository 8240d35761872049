// Readouts, status texts, number conversion and sizes of the acquisition windows and dialogs.
// Plain functions: no window is needed to call them.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

class QWidget;

// --- Sizes in twips (1440 per inch) ---
// Pixels for a length in twips at a given logical DPI.
int fntTwipsAPixeles(double dblTwips, double dblPuntosPorPulgada);
// Pixels for a length in twips at the logical DPI of the screen the widget is on (of the primary
// screen when it is on none).
int fntTwipsAPixeles(double dblTwips, const QWidget* widget = nullptr);

// --- Readouts of the stimulation panel ---
// Amplitude step 0..255 as volts with one decimal and the locale's decimal mark: "24.0 V".
QString fntTextoAmplitud(int16_t intValorAmplitud);
// Frequency of a table index: "0 Hz" for index 0, otherwise 976.6 / divisor rounded half to even.
QString fntTextoFrecuencia(int16_t intValorFrecuencia);

// --- Status bar texts ---
inline constexpr int32_t kCapacidadBuffer = 60000;
// "T. E.: mm:ss" from the samples received (200 per second).
QString fntTextoTiempoTranscurrido(int64_t lngNumeroMuestras);
// "M/sg: nnn": average samples per second over the seconds counted.
QString fntTextoMuestrasSegundo(int64_t lngNumeroMuestras, int64_t lngSegundos);
// "Libre: nn%": free share of a 60000-sample buffer.
QString fntTextoLibre(int32_t lngMuestrasEscritas);

// --- Numbers typed by the user ---
// Shortest decimal text of a number with the locale's decimal mark (0 -> "0", 2.5 -> "2,5").
QString fntTextoNumero(double dblValor);
// Locale conversion of a typed number. Group separators, infinities and NaN are refused, so a
// decimal mark of the wrong locale never passes as a grouped thousand.
std::optional<double> fntConvierteNumero(const QString& strTexto);

// Checks the force limits typed in a dialog: the maximum first, then the minimum, then their
// order. Returns the message to show, or nothing when both are valid (then fills the two values).
std::optional<QString> fntValidaRangoFuerza(const QString& strMinimo, const QString& strMaximo,
                                            double& dblMinimo, double& dblMaximo);

// --- Experiment names ---
// "dd/mm/yyyy y hora: hh:mm:ss"
QString fntTextoExperimento(const class QDateTime& momento);
// "dd_mm_yyyy@hh_mm_ss"
QString fntNombreFicheroExperimento(const class QDateTime& momento);
// "Experimento: <text> (<file name>)"
QString fntTituloExperimento(const QString& strExperimento, const QString& strFichero);

// Folder and file name (without ".txt") of a path chosen in the save-file dialog. The last four
// characters are dropped as the extension, but never a part of the folder and never so much that
// the name becomes empty: a name without ".txt" of four characters or fewer is kept whole.
// Returns nothing for a path without a folder or without a name.
struct RutaExperimento {
    QString strDirectorio;
    QString strFichero;
};
std::optional<RutaExperimento> fntDivideRutaExperimento(const QString& strRuta);

// The texts of the graph mode list, index = mode.
QString fntTextoModoGrafico(int iModo);
inline constexpr int kNumeroModosGrafico = 4;
inline constexpr int kMaximoSegundos = 31;
