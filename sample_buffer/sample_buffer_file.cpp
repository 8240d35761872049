// The recording file: a UTF-8 text that a spreadsheet opens directly.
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
#include "sample_buffer/sample_buffer.h"

#include "sample_buffer/sample_buffer_store.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace sample_buffer {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kTitle = "Grabación Orvanto";
constexpr std::string_view kDecimalLabel = "Punto decimal";
constexpr std::string_view kSeparatorLabel = "Separación";
constexpr std::string_view kFileNameLabel = "Fichero";
constexpr std::string_view kExperimentLabel = "Experimento";
constexpr std::string_view kCountLabel = "Muestras";
constexpr std::string_view kCalibrationLabel = "Calibración";
// How "~" and "%" inside a text handed back are written.
constexpr std::string_view kEscapedMark = "%7E";
constexpr std::string_view kEscapedPercent = "%25";
// The first line of a file is far shorter than this.
constexpr std::size_t kFirstLineBytes = 1024;
constexpr std::array<std::string_view, 4> kColumns = {"Tiempo (s)", "Fuerza", "Frecuencia (Hz)",
                                                      "Amplitud (V)"};
// The optional columns, in this order after the four above.
constexpr std::string_view kCalibratedColumnStart = "Fuerza (";
constexpr std::string_view kCalibratedColumnEnd = ")";
constexpr std::string_view kMarkColumn = "Marca";

// Longest text kept inside a file; anything a reader could want is far shorter.
constexpr std::size_t kMaxText = 8u << 20;
// Largest file read: a full recording of 60 000 samples, calibrated, with two texts of the longest
// kind and a 1000-byte mark on every third sample, fits. A save that would be larger fails rather
// than leave a file that would not read back.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
// More fields than any line the library writes has.
constexpr std::size_t kMaxFields = 8;
// Most fields a header line with a key the reader does not know may have.
constexpr std::size_t kMaxHeaderFields = 64;
// Longer than any number written by the library.
constexpr std::size_t kMaxNumberChars = 40;

struct Format {
    char decimal;
    char separator;
};

std::optional<Format> parseFormat(std::string_view decimal, std::string_view separator) {
    if ((decimal != "," && decimal != ".") || (separator != ";" && separator != ","))
        return std::nullopt;
    return Format{decimal[0], separator[0]};
}

// Whether a force (in volts) is one a recording holds: one the board can send, and, calibrated, a
// finite number in the calibration's unit.
bool isRecordableForce(double volts, const std::optional<CalibracionBuffer>& cal) {
    if (!(volts >= 0 && volts <= kFuerzaMaximaBuffer))
        return false;
    return !cal || std::isfinite(cal->dblPendiente * volts + cal->dblOrdenada);
}

// ---- Writing ------------------------------------------------------------------------------------

// A spreadsheet takes a cell that begins with "=", "+", "-" or "@" for a formula. A mark that does
// (after any apostrophes) is written with one apostrophe more in front, which a spreadsheet shows
// as text, and the reader takes that one off again: every mark reads back as it was, and a mark
// that does not begin so is written as it is.
bool beginsLikeFormula(std::string_view text) {
    const std::size_t first = text.find_first_not_of('\'');
    return first != std::string_view::npos &&
           std::string_view("=+-@").find(text[first]) != std::string_view::npos;
}

void appendField(std::string& out, std::string_view field, char separator) {
    if (field.find_first_of(std::string{separator} + "\"\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void appendTextField(std::string& out, std::string_view text, char separator) {
    if (beginsLikeFormula(text))
        appendField(out, "'" + std::string(text), separator);
    else
        appendField(out, text, separator);
}

void appendRecord(std::string& out, std::span<const std::string_view> fields, char separator) {
    bool first = true;
    for (std::string_view f : fields) {
        if (!first)
            out += separator;
        appendField(out, f, separator);
        first = false;
    }
    out += '\n';
}

void appendRecord(std::string& out, std::initializer_list<std::string_view> fields,
                  char separator) {
    appendRecord(out, std::span<const std::string_view>(fields.begin(), fields.size()), separator);
}

// The number in its shortest form that reads back to the same value, with the file's decimal
// point; quoted when the decimal point is also the separator.
void appendNumber(std::string& out, double value, const Format& fmt) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    bool hasPoint = false;
    for (char* p = buf; p != res.ptr; ++p) {
        if (*p == '.') {
            *p = fmt.decimal;
            hasPoint = true;
        }
    }
    if (hasPoint && fmt.decimal == fmt.separator) {
        out += '"';
        out += text;
        out += '"';
    } else {
        out += text;
    }
}

std::string calibratedColumn(std::string_view unit) {
    std::string title(kCalibratedColumnStart);
    title += unit;
    title += kCalibratedColumnEnd;
    return title;
}

// The whole file; nothing when a force is not one a recording holds (it would not read back).
std::optional<std::string> buildFile(const Recording& rec, const Format& fmt, std::string_view name,
                                     std::string_view text) {
    const std::optional<CalibracionBuffer>& cal = rec.calibration;
    // Only the marks on saved samples are saved.
    const auto marksEnd = rec.marks.lower_bound(static_cast<int32_t>(rec.size()));
    const bool withMarks = rec.marks.begin() != marksEnd;
    std::size_t markBytes = 0;
    for (auto it = rec.marks.begin(); it != marksEnd; ++it)
        markBytes += it->second.size() + 2;

    std::string out;
    out.reserve(512 + name.size() + text.size() + rec.size() * (cal ? 110 : 80) + markBytes);
    const char sep = fmt.separator;
    out += kBom;
    appendRecord(out,
                 {kTitle, kDecimalLabel, std::string_view(&fmt.decimal, 1), kSeparatorLabel,
                  std::string_view(&fmt.separator, 1)},
                 sep);
    appendRecord(out, {kFileNameLabel, name}, sep);
    appendRecord(out, {kExperimentLabel, text}, sep);
    appendRecord(out, {kCountLabel, std::to_string(rec.size())}, sep);
    if (cal) {
        appendField(out, kCalibrationLabel, sep);
        out += sep;
        appendNumber(out, cal->dblPendiente, fmt);
        out += sep;
        appendNumber(out, cal->dblOrdenada, fmt);
        out += sep;
        appendField(out, cal->strUnidad, sep);
        out += '\n';
    }
    const std::string calibrated = cal ? calibratedColumn(cal->strUnidad) : std::string();
    std::vector<std::string_view> titles(kColumns.begin(), kColumns.end());
    if (cal)
        titles.push_back(calibrated);
    if (withMarks)
        titles.push_back(kMarkColumn);
    appendRecord(out, titles, sep);

    auto mark = rec.marks.begin();
    for (std::size_t i = 0; i < rec.size(); ++i) {
        if (!isRecordableForce(rec.force[i], cal))
            return std::nullopt;
        appendNumber(out, rec.time[i], fmt);
        out += sep;
        appendNumber(out, rec.force[i], fmt);
        out += sep;
        appendNumber(out, rec.frequency[i], fmt);
        out += sep;
        appendNumber(out, rec.amplitude[i], fmt);
        if (cal) {
            out += sep;
            appendNumber(out, cal->dblPendiente * rec.force[i] + cal->dblOrdenada, fmt);
        }
        if (withMarks) {
            out += sep;
            if (mark != marksEnd && mark->first == static_cast<int32_t>(i)) {
                appendTextField(out, mark->second, sep);
                ++mark;
            }
        }
        out += '\n';
    }
    return out;
}

// ---- Reading ------------------------------------------------------------------------------------

// Splits the text into records of fields, one record at a time.
class RecordReader {
public:
    RecordReader(std::string_view data, char separator) : data_(data), sep_(separator) {}

    bool atEnd() const { return pos_ >= data_.size(); }
    char separator() const { return sep_; }

    // Reads the next record; false when there is none or it is malformed (unbalanced quotes,
    // a quote inside an unquoted field, a lone carriage return, no line break at its end, more
    // than maxFields fields).
    bool next(std::vector<std::string>& fields, std::size_t maxFields = kMaxFields) {
        fields.clear();
        if (atEnd())
            return false;
        for (;;) {
            std::string& field = fields.emplace_back();
            if (data_[pos_] == '"') {
                if (!readQuoted(field))
                    return false;
            } else {
                const std::size_t start = pos_;
                while (pos_ < data_.size() && !isSpecial(data_[pos_]))
                    ++pos_;
                field.assign(data_.substr(start, pos_ - start));
            }
            if (pos_ >= data_.size())
                return false;
            const char c = data_[pos_++];
            if (c == '\n')
                return true;
            if (c == '\r')
                return pos_ < data_.size() && data_[pos_++] == '\n';
            if (c != sep_ || fields.size() >= maxFields)
                return false;
            if (atEnd())
                return false;
        }
    }

private:
    bool isSpecial(char c) const { return c == sep_ || c == '\n' || c == '\r' || c == '"'; }

    bool readQuoted(std::string& field) {
        ++pos_;
        for (;;) {
            const std::size_t quote = data_.find('"', pos_);
            if (quote == std::string_view::npos)
                return false;
            field.append(data_.substr(pos_, quote - pos_));
            pos_ = quote + 1;
            if (pos_ < data_.size() && data_[pos_] == '"') {
                field += '"';
                ++pos_;
            } else {
                return true;
            }
        }
    }

    std::string_view data_;
    char sep_;
    std::size_t pos_ = 0;
};

bool parseNumber(std::string_view field, char decimal, double& value) {
    if (field.empty() || field.size() > kMaxNumberChars)
        return false;
    char buf[kMaxNumberChars];
    std::size_t n = 0;
    for (char c : field) {
        if (c == decimal)
            c = '.';
        else if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false; // also keeps out "nan", "inf" and the other decimal point
        buf[n++] = c;
    }
    const auto res = std::from_chars(buf, buf + n, value);
    return res.ec == std::errc{} && res.ptr == buf + n && std::isfinite(value);
}

bool parseCount(std::string_view field, std::size_t& count) {
    if (field.empty() || field.size() > 10)
        return false;
    for (char c : field) {
        if (c < '0' || c > '9')
            return false;
    }
    const auto res = std::from_chars(field.data(), field.data() + field.size(), count);
    return res.ec == std::errc{} && res.ptr == field.data() + field.size();
}

bool isLabelled(const std::vector<std::string>& fields, std::string_view label) {
    return fields.size() == 2 && fields[0] == label;
}

// The "Calibración" line: the key, the slope, the offset and the unit, a calibration that can be
// applied.
bool parseCalibration(const std::vector<std::string>& fields, char decimal,
                      CalibracionBuffer& cal) {
    if (fields.size() != 4 || !parseNumber(fields[1], decimal, cal.dblPendiente) ||
        !parseNumber(fields[2], decimal, cal.dblOrdenada))
        return false;
    cal.strUnidad = fields[3];
    return isValidCalibration(cal);
}

// A header line with a key the reader does not know: a key and at least one value, all of them
// texts a file may hold.
bool isOtherHeaderLine(const std::vector<std::string>& fields) {
    if (fields.size() < 2 || fields[0].empty())
        return false;
    return std::all_of(fields.begin(), fields.end(),
                       [](const std::string& field) { return isValidText(field); });
}

std::string_view withoutBom(std::string_view data) {
    if (data.starts_with(kBom))
        data.remove_prefix(kBom.size());
    return data;
}

// Reads the first line of a recording: the title, then the decimal point and the separator the
// file was saved with. The format it names; nothing when the next record is no such line or names
// a separator other than the one the reader splits with.
std::optional<Format> readFirstLine(RecordReader& reader) {
    std::vector<std::string> f;
    if (!reader.next(f) || f.size() != 5 || f[0] != kTitle || f[1] != kDecimalLabel ||
        f[3] != kSeparatorLabel)
        return std::nullopt;
    const std::optional<Format> named = parseFormat(f[2], f[4]);
    if (!named || named->separator != reader.separator())
        return std::nullopt;
    return named;
}

struct Contents {
    std::string name;
    std::string text;
    std::vector<double> time, force, frequency, amplitude;
    std::optional<CalibracionBuffer> calibration;
    std::map<int32_t, std::string> marks;
};

// Checks the whole file and takes out its contents; nullopt on anything out of place.
std::optional<Contents> parseFile(std::string_view data, const Format& fmt, std::size_t capacity) {
    RecordReader reader(withoutBom(data), fmt.separator);
    const std::optional<Format> named = readFirstLine(reader);
    if (!named || named->decimal != fmt.decimal)
        return std::nullopt;
    std::vector<std::string> f;
    f.reserve(kMaxFields);

    // Header lines by their keys, up to the column titles; each known key at most once.
    Contents c;
    bool haveName = false, haveText = false, haveCount = false;
    std::size_t count = 0;
    for (;;) {
        if (!reader.next(f, kMaxHeaderFields))
            return std::nullopt;
        if (f[0] == kColumns[0])
            break;
        if (f[0] == kFileNameLabel) {
            if (haveName || !isLabelled(f, kFileNameLabel) || !isValidText(f[1]))
                return std::nullopt;
            c.name = std::move(f[1]);
            haveName = true;
        } else if (f[0] == kExperimentLabel) {
            if (haveText || !isLabelled(f, kExperimentLabel) || !isValidText(f[1]))
                return std::nullopt;
            c.text = std::move(f[1]);
            haveText = true;
        } else if (f[0] == kCountLabel) {
            if (haveCount || !isLabelled(f, kCountLabel) || !parseCount(f[1], count) ||
                count > capacity)
                return std::nullopt;
            haveCount = true;
        } else if (f[0] == kCalibrationLabel) {
            CalibracionBuffer cal;
            if (c.calibration || !parseCalibration(f, fmt.decimal, cal))
                return std::nullopt;
            c.calibration = std::move(cal);
        } else if (!isOtherHeaderLine(f)) {
            return std::nullopt;
        }
    }
    if (!haveName || !haveText || !haveCount)
        return std::nullopt;

    // The column titles: the four that are always there, then the optional ones in their order.
    // The calibrated force needs the calibration, in its unit.
    if (f.size() < kColumns.size())
        return std::nullopt;
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
        if (f[i] != kColumns[i])
            return std::nullopt;
    }
    std::size_t columns = kColumns.size();
    const bool withCalibrated =
        columns < f.size() && f[columns].starts_with(kCalibratedColumnStart);
    if (withCalibrated) {
        if (!c.calibration || f[columns] != calibratedColumn(c.calibration->strUnidad))
            return std::nullopt;
        ++columns;
    }
    const bool withMarks = columns < f.size() && f[columns] == kMarkColumn;
    if (withMarks)
        ++columns;
    if (columns != f.size())
        return std::nullopt;

    for (auto* column : {&c.time, &c.force, &c.frequency, &c.amplitude})
        column->resize(count);
    for (std::size_t row = 0; row < count; ++row) {
        double calibrated = 0;
        if (!reader.next(f) || f.size() != columns ||
            !parseNumber(f[0], fmt.decimal, c.time[row]) ||
            !parseNumber(f[1], fmt.decimal, c.force[row]) ||
            !parseNumber(f[2], fmt.decimal, c.frequency[row]) ||
            !parseNumber(f[3], fmt.decimal, c.amplitude[row]) ||
            !isRecordableForce(c.force[row], c.calibration))
            return std::nullopt;
        // The volts are what the buffer keeps; the calibrated force follows from them and the
        // calibration, so its cell is only checked to be a number.
        if (withCalibrated && !parseNumber(f[4], fmt.decimal, calibrated))
            return std::nullopt;
        if (withMarks && !f.back().empty()) {
            if (f.back().starts_with('\'') && beginsLikeFormula(f.back()))
                f.back().erase(0, 1);
            if (f.back().size() > kTamanoMaximoMarca || !isValidText(f.back()))
                return std::nullopt;
            c.marks.emplace_hint(c.marks.end(), static_cast<int32_t>(row), std::move(f.back()));
        }
    }
    if (!reader.atEnd())
        return std::nullopt; // rows beyond the stated number, or anything else after them
    return c;
}

// The format the first line of a file names, read as the reader reads it with each separator in
// turn (a line can name only the separator it is split with); nothing when it is not the first line
// of a recording.
std::optional<Format> formatOfFirstLine(std::string_view data) {
    for (const char separator : {';', ','}) {
        RecordReader reader(withoutBom(data), separator);
        if (const std::optional<Format> named = readFirstLine(reader))
            return named;
    }
    return std::nullopt;
}

// Bytes of the UTF-8 character that starts with this byte (the text is known to be valid).
std::size_t characterLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    return 4;
}

// Puts the text followed by "~" into the buffer, with every "%" and "~" of the text written as
// "%25" and "%7E" so that the mark is the buffer's only "~". The text is cut between characters
// (never inside one or inside an escape) so that the mark fits, and ends with a NUL when room
// remains.
void copyMarked(std::span<char> buffer, std::string_view text) {
    const std::size_t room = buffer.size() - 1;
    std::size_t used = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len =
            std::min(characterLength(static_cast<unsigned char>(text[i])), text.size() - i);
        std::string_view piece = text.substr(i, len);
        if (piece == "~")
            piece = kEscapedMark;
        else if (piece == "%")
            piece = kEscapedPercent;
        if (used + piece.size() > room)
            break;
        std::copy(piece.begin(), piece.end(), buffer.begin() + static_cast<std::ptrdiff_t>(used));
        used += piece.size();
        i += len;
    }
    buffer[used] = '~';
    if (used + 1 < buffer.size())
        buffer[used + 1] = '\0';
}

void clearText(std::span<char> buffer) {
    if (!buffer.empty())
        buffer[0] = '\0';
}

} // namespace

} // namespace sample_buffer

using sample_buffer::Recording;

int32_t fntGrabaBufferFichero(int16_t iManejador, std::string& strRuta,
                              std::string& strPuntoDecimal, std::string& strSeparacion,
                              std::string& strNombreFichero, std::string& strTextoExperimento) {
    const Recording* rec = sample_buffer::findRecording(iManejador);
    const auto fmt = sample_buffer::parseFormat(strPuntoDecimal, strSeparacion);
    if (!rec || !fmt || strRuta.empty())
        return 1;
    try {
        // Texts that are not valid UTF-8 or hold control characters are mended rather than lost
        // with the recording (the reader refuses them).
        const std::string name = sample_buffer::repairText(strNombreFichero);
        const std::string text = sample_buffer::repairText(strTextoExperimento);
        if (name.size() > sample_buffer::kMaxText || text.size() > sample_buffer::kMaxText)
            return 1;
        const auto content = sample_buffer::buildFile(*rec, *fmt, name, text);
        if (!content || content->size() > sample_buffer::kMaxFileBytes)
            return 1;
        return sample_buffer::writeReplacing(strRuta, *content) ? 0 : 1;
    } catch (const std::exception&) {
        return 1;
    }
}

int32_t fntLeeBufferFichero(int16_t iManejador, const std::string& strRuta,
                            const std::string& strPuntoDecimal, const std::string& strSeparacion,
                            std::span<char> szNombreFichero, std::span<char> szTextoExperimento) {
    sample_buffer::clearText(szNombreFichero);
    sample_buffer::clearText(szTextoExperimento);
    Recording* rec = sample_buffer::findRecording(iManejador);
    if (!rec)
        return 1;
    rec->clear();
    const auto fmt = sample_buffer::parseFormat(strPuntoDecimal, strSeparacion);
    if (!fmt || szNombreFichero.empty() || szTextoExperimento.empty())
        return 1;
    try {
        const auto data = sample_buffer::readWholeFile(strRuta, sample_buffer::kMaxFileBytes);
        if (!data)
            return 1;
        auto contents = sample_buffer::parseFile(*data, *fmt, rec->capacity);
        if (!contents)
            return 1;
        rec->time = std::move(contents->time);
        rec->force = std::move(contents->force);
        rec->frequency = std::move(contents->frequency);
        rec->amplitude = std::move(contents->amplitude);
        rec->timesAscending = std::is_sorted(rec->time.begin(), rec->time.end());
        rec->calibration = std::move(contents->calibration);
        rec->marks = std::move(contents->marks);
        sample_buffer::copyMarked(szNombreFichero, contents->name);
        sample_buffer::copyMarked(szTextoExperimento, contents->text);
    } catch (const std::exception&) {
        rec->clear();
        return 1;
    }
    return 0;
}

std::string fntCampoFichero(std::string_view strCampo, char cSeparacion) {
    std::string campo;
    sample_buffer::appendField(campo, strCampo, cSeparacion);
    return campo;
}

std::string fntCampoTextoFichero(std::string_view strTexto, char cSeparacion) {
    std::string campo;
    sample_buffer::appendTextField(campo, strTexto, cSeparacion);
    return campo;
}

int32_t fntLeeFormatoFichero(const std::string& strRuta, std::string& strPuntoDecimal,
                             std::string& strSeparacion) {
    try {
        const auto start = sample_buffer::readFileStart(strRuta, sample_buffer::kFirstLineBytes);
        if (!start)
            return 1;
        const auto fmt = sample_buffer::formatOfFirstLine(*start);
        if (!fmt)
            return 1;
        strPuntoDecimal.assign(1, fmt->decimal);
        strSeparacion.assign(1, fmt->separator);
    } catch (const std::exception&) {
        return 1;
    }
    return 0;
}

std::optional<std::string> fntTextoDevuelto(std::span<const char> szTexto) {
    const auto end = std::find(szTexto.begin(), szTexto.end(), '\0');
    const auto mark = std::find(szTexto.begin(), end, '~');
    if (mark == end)
        return std::nullopt;
    const std::string_view escaped(szTexto.data(), static_cast<std::size_t>(mark - szTexto.begin()));
    std::string text;
    text.reserve(escaped.size());
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        const std::string_view rest = escaped.substr(i);
        if (rest.starts_with(sample_buffer::kEscapedMark)) {
            text += '~';
            i += sample_buffer::kEscapedMark.size() - 1;
        } else if (rest.starts_with(sample_buffer::kEscapedPercent)) {
            text += '%';
            i += sample_buffer::kEscapedPercent.size() - 1;
        } else {
            text += escaped[i];
        }
    }
    return text;
}
