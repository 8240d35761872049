// What the writer (sample_buffer_file.cpp) and the reader (sample_buffer_read.cpp) of the recording
// file share. Not for use outside the library.
//
// The recording file is a UTF-8 text that a spreadsheet opens directly.
//
//   Grabación Orvanto;Punto decimal;,;Separación;";"
//   Fichero;<file name>
//   Experimento;<experiment text>
//   Muestras;<number of rows>
//   Tiempo (s);Fuerza;Frecuencia (Hz);Amplitud (V)
//   0,005;0,01953125;0;0
//   ...
//
// A calibrated recording, or one with marks, has more: a header line with the slope, the offset and
// the unit of the calibration, and after the four columns (which stay as they are, in volts) the
// calibrated force (slope × volts + offset) and the text of the mark on each row, empty elsewhere:
//
//   Muestras;<number of rows>
//   Calibración;64;-0,5;g
//   Tiempo (s);Fuerza;Frecuencia (Hz);Amplitud (V);Fuerza (g);Marca
//   0,005;0,01953125;0;0;0,75;
//   0,01;0,0390625;0;0;2;umbral
//
// A mark a spreadsheet would take for a formula ("=2+3") is written after an apostrophe ("'=2+3"),
// so that it shows as text; the reader gives it back without it.
//
// Either extra column comes only when there is something to put in it: "Fuerza (<unit>)" when the
// recording is calibrated, "Marca" when at least one saved sample has a mark. The reader goes by
// the header keys, skipping keys it does not know, and by the column titles.
//
// The separator and the decimal point are the ones chosen when saving (";" above). Fields holding
// the separator, a quote or a line break are quoted as spreadsheets do: inside quotes a quote is
// doubled. Numbers are written in their shortest form that reads back to the same value. Every
// line, the last one included, ends with a line break, so that a cut file is noticed. The first
// line names the format: reading with another decimal point or separator fails, and the format of
// a file can be looked up before it is read, by splitting its first line with either separator.
//
// The forces are the board's: 0 V up to its top code (kFuerzaMaximaBuffer). A file with any other
// force, or whose calibration turns a force into something that is not a finite number, is refused,
// and such a recording is not saved.
#pragma once

#include "sample_buffer/sample_buffer.h"
#include "sample_buffer/sample_buffer_store.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sample_buffer {

inline constexpr std::string_view kBom = "\xEF\xBB\xBF";
inline constexpr std::string_view kTitle = "Grabación Orvanto";
inline constexpr std::string_view kDecimalLabel = "Punto decimal";
inline constexpr std::string_view kSeparatorLabel = "Separación";
inline constexpr std::string_view kFileNameLabel = "Fichero";
inline constexpr std::string_view kExperimentLabel = "Experimento";
inline constexpr std::string_view kCountLabel = "Muestras";
inline constexpr std::string_view kCalibrationLabel = "Calibración";
inline constexpr std::array<std::string_view, 4> kColumns = {"Tiempo (s)", "Fuerza", "Frecuencia (Hz)",
                                                             "Amplitud (V)"};
// The optional columns, in this order after the four above.
inline constexpr std::string_view kCalibratedColumnStart = "Fuerza (";
inline constexpr std::string_view kCalibratedColumnEnd = ")";
inline constexpr std::string_view kMarkColumn = "Marca";

struct Format {
    char decimal;
    char separator;
};

inline std::optional<Format> parseFormat(std::string_view decimal, std::string_view separator) {
    if ((decimal != "," && decimal != ".") || (separator != ";" && separator != ","))
        return std::nullopt;
    return Format{decimal[0], separator[0]};
}

// Whether a force (in volts) is one a recording holds: one the board can send, and, calibrated, a
// finite number in the calibration's unit.
inline bool isRecordableForce(double volts, const std::optional<CalibracionBuffer>& cal) {
    if (!(volts >= 0 && volts <= kFuerzaMaximaBuffer))
        return false;
    return !cal || std::isfinite(cal->dblPendiente * volts + cal->dblOrdenada);
}

// What a file holds, taken out by the reader.
struct Contents {
    std::string name;
    std::string text;
    std::vector<double> time, force, frequency, amplitude;
    std::optional<CalibracionBuffer> calibration;
    std::map<int32_t, std::string> marks;
};

// Writing (sample_buffer_file.cpp).
// Whether a mark would be taken for a formula by a spreadsheet (after any apostrophes), and so is
// written with one apostrophe more in front.
bool beginsLikeFormula(std::string_view text);
// The title of the calibrated force's column for the unit: "Fuerza (<unit>)".
std::string calibratedColumn(std::string_view unit);

// Reading (sample_buffer_read.cpp).
// Checks the whole file and takes out its contents; nullopt on anything out of place.
std::optional<Contents> parseFile(std::string_view data, const Format& fmt, std::size_t capacity);
// The format the first line of a file names; nothing when it is not the first line of a recording.
std::optional<Format> formatOfFirstLine(std::string_view data);

} // namespace sample_buffer
