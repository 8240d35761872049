// The recording file: writing one, and the library's entry points that save, read and look up a
// recording file. The format is described in sample_buffer_format.h; the reader is in
// sample_buffer_read.cpp.
#include "sample_buffer/sample_buffer.h"

#include "sample_buffer/sample_buffer_format.h"
#include "sample_buffer/sample_buffer_store.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace sample_buffer {

namespace {

// How "~" and "%" inside a text handed back are written.
constexpr std::string_view kEscapedMark = "%7E";
constexpr std::string_view kEscapedPercent = "%25";
// The first line of a file is far shorter than this.
constexpr std::size_t kFirstLineBytes = 1024;

// Longest text kept inside a file; anything a reader could want is far shorter.
constexpr std::size_t kMaxText = 8u << 20;
// Largest file read: a full recording of 60 000 samples, calibrated, with two texts of the longest
// kind and a 1000-byte mark on every third sample, fits. A save that would be larger fails rather
// than leave a file that would not read back.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

} // namespace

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

std::string calibratedColumn(std::string_view unit) {
    std::string title(kCalibratedColumnStart);
    title += unit;
    title += kCalibratedColumnEnd;
    return title;
}

namespace {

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

// ---- Entry points ------------------------------------------------------------------------------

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
