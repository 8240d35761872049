// The sample buffer library: recordings held in memory by handle (the owning window's number),
// saved to and read from text files. Plain C++, no Qt. Routines that can fail return 1 on failure.
//
// Texts are 8-bit strings holding UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Highest force the board can send, in volts: its top code, 255, at 5/256 V a step. The forces of
// a recording file lie between 0 and this.
inline constexpr double kFuerzaMaximaBuffer = 255 * 5.0 / 256;

// One stored sample as the library hands it back. The record is only ever read field by field (no
// file or other program holds it as bytes), so it keeps its natural alignment: a reference or a
// pointer to any of its doubles is a valid one.
struct MuestraBuffer {
    double dblFuerza = 0;     // force, board scale 0..kFuerzaMaximaBuffer (volts)
    double dblFrecuencia = 0; // stimulation frequency, Hz
    double dblAmplitud = 0;   // stimulation amplitude, V
    double dblTiempo = 0;     // seconds from the start of the recording (milliseconds / 1000)
    int16_t iFinBuffer = 1;   // 0 when the record holds a sample, 1 when there is none
    int16_t iRelleno = 0;
};
static_assert(alignof(MuestraBuffer) == alignof(double),
              "MuestraBuffer keeps the alignment of its doubles (no packing)");

// Size of each of the two text buffers that fntLeeBufferFichero fills.
inline constexpr std::size_t kTamanoTextoBuffer = 1000;

// Reserves a buffer of lngCapacidad samples under the handle. 1 = failure. A handle that is
// still reserved gets a fresh, empty buffer (no calibration, no marks).
int16_t fntReservaBuffer(int32_t lngManejador, int32_t lngCapacidad, int32_t lngMuestrasSegundo);
// Frees the buffer of the handle (harmless when there is none). Returns 0.
int16_t fntLiberaBuffer(int16_t iManejador);
// Appends one sample; the time is stored in seconds (milliseconds / 1000). Ignored when the
// handle has no buffer or the buffer is full.
void fntInsertaValorBuffer(int16_t iManejador, double dblFuerza, double dblFrecuencia,
                           double dblAmplitud, int32_t lngMilisegundos);
// Samples stored so far (0 for a handle without a buffer).
int32_t fntLeePunteroEscritura(int16_t iManejador);

// Calibration of a buffer's force: force in the unit = dblPendiente × volts + dblOrdenada. The
// samples keep the volts; the calibration is saved beside them.
struct CalibracionBuffer {
    double dblPendiente = 1;
    double dblOrdenada = 0;
    std::string strUnidad; // "g", "mN" or "N"

    bool operator==(const CalibracionBuffer&) const = default;
};
// Sets the calibration of the buffer, or removes it when given nothing. 1 = failure (no buffer, a
// unit other than "g", "mN" and "N", a slope that is 0 or not finite, an offset that is not
// finite), and then the buffer keeps the calibration it had.
int16_t fntFijaCalibracionBuffer(int16_t iManejador,
                                 const std::optional<CalibracionBuffer>& calibracion);
// The calibration of the buffer; nothing when it has none or there is no buffer.
std::optional<CalibracionBuffer> fntLeeCalibracionBuffer(int16_t iManejador);

// A mark: a text on one sample of the buffer (positions from 0).
struct MarcaBuffer {
    int32_t lngPosicion = 0;
    std::string strTexto;

    bool operator==(const MarcaBuffer&) const = default;
};
// Longest text of a mark, in bytes; a longer one is cut between characters.
inline constexpr std::size_t kTamanoMaximoMarca = 1000;
// Puts a mark on the sample at lngPosicion: one already stored, or the next one to be written
// (lngPosicion equal to the samples stored so far, while the buffer has room for it). 1 = failure
// (no buffer, an empty text, any other position). The text is mended as the saved texts are (a
// byte that starts no UTF-8 character, or a control character other than tab and line breaks,
// becomes U+FFFD) and cut to kTamanoMaximoMarca bytes between characters. A sample holds at most
// one mark: a second text on the same sample is joined to the first with " · ", and what does not
// fit in the longest text is left out.
int16_t fntAnadeMarcaBuffer(int16_t iManejador, int32_t lngPosicion, const std::string& strTexto);
// The marks of the buffer by position (none when there is no buffer).
std::vector<MarcaBuffer> fntLeeMarcasBuffer(int16_t iManejador);

// Saves the buffer to strRuta with the decimal point ("," or ".") and separator (";" or ","),
// carrying the file name and the experiment text inside the file (any byte that starts no UTF-8
// character, and any control character other than tab and line breaks, is saved as U+FFFD, so that
// the file reads back). 1 = failure. An earlier file at strRuta is replaced only when the new one
// has been written whole, and keeps its permissions. The file is written through a short-named
// temporary file beside it; temporary files that saves killed half-way left in the folder are
// cleared away. The calibration and the marks of the buffer are saved with it (a mark past the last
// sample is not). A save that could not be read back fails: a force outside 0..kFuerzaMaximaBuffer,
// a calibrated force that is not a finite number, or a file larger than the reader takes (64 MB).
int32_t fntGrabaBufferFichero(int16_t iManejador, std::string& strRuta,
                              std::string& strPuntoDecimal, std::string& strSeparacion,
                              std::string& strNombreFichero, std::string& strTextoExperimento);
// Reads a saved recording into the buffer of the handle (which must be reserved). Fills
// szNombreFichero and szTextoExperimento with the two texts each followed by "~" (never past
// their end); inside the texts every "%" is written "%25" and every "~" "%7E", so that the mark
// is the first "~" (fntTextoDevuelto undoes this). A text that is not valid UTF-8 or holds a
// control character other than tab and line breaks (a NUL among them) is a failure like any other
// fault of the file, and so is a force the board cannot send (outside 0..kFuerzaMaximaBuffer) or
// one whose calibrated value is not a finite number. The buffer takes the file's calibration (none
// when the file has none) and its marks. 1 = failure, and then the buffer is left empty: no
// samples, no calibration, no marks.
// Only a regular file is read: a pipe or a device at the path fails at once, without waiting.
int32_t fntLeeBufferFichero(int16_t iManejador, const std::string& strRuta,
                            const std::string& strPuntoDecimal, const std::string& strSeparacion,
                            std::span<char> szNombreFichero, std::span<char> szTextoExperimento);
// The text of a buffer filled by fntLeeBufferFichero: what stands before its first "~" (and
// before its terminating NUL, if any), with "%25" and "%7E" turned back into "%" and "~". Nothing
// when the buffer holds no "~".
std::optional<std::string> fntTextoDevuelto(std::span<const char> szTexto);
// One field of a line as the recording file writes it, so that other files the program writes for
// a spreadsheet (a table of measurements) read the same way: as it is, or, when it holds the
// separator, a quote or a line break, between quotes with every quote inside doubled.
std::string fntCampoFichero(std::string_view strCampo, char cSeparacion);
// A text typed by the user (a mark) as such a field: as above, and behind an apostrophe when a
// spreadsheet would take it for a formula (it begins with "=", "+", "-" or "@"), so that a
// spreadsheet shows it as text. The recording file writes its marks so, and reads them back as
// they were typed.
std::string fntCampoTextoFichero(std::string_view strTexto, char cSeparacion);
// The decimal point and separator that a saved recording names in its first line, so that a
// reader can offer them. The line is split as fntLeeBufferFichero splits it (quoted fields, as a
// spreadsheet may write them back, included), with either separator. 1 = the file is not a
// recording (or not a regular file); the two texts are then left as they were.
int32_t fntLeeFormatoFichero(const std::string& strRuta, std::string& strPuntoDecimal,
                             std::string& strSeparacion);

// The sample at a position from 0; iFinBuffer 1 past the last sample.
void fntLeeBufferMuestra(MuestraBuffer& muestra, int16_t iManejador, int32_t lngPosicion);
// The stored sample whose time is nearest dblTiempo (the first such in buffer order);
// iFinBuffer 1 when the buffer is empty or missing.
void fntLeeBufferMuestraTiempo(MuestraBuffer& muestra, int32_t lngManejador, double dblTiempo);

// Declared for completeness; the program does not call them. All give 0 for a handle without a
// buffer.
// Position of the first record past the last sample (the number of samples stored).
int32_t fntLeeFinBufferVentana(int16_t iManejador);
// Position after the last sample read by position.
int32_t fntLeePunteroLectura(int16_t iManejador);
// Position of the first sample: samples are always kept from position 0.
int32_t fntLeeInicioBufferVentana(int16_t iManejador);
