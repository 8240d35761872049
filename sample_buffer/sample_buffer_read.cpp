// The recording file: reading one (the format is described in sample_buffer_format.h).
#include "sample_buffer/sample_buffer_format.h"
#include "sample_buffer/sample_buffer_store.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sample_buffer {

namespace {

// More fields than any line the library writes has.
constexpr std::size_t kMaxFields = 8;
// Most fields a header line with a key the reader does not know may have.
constexpr std::size_t kMaxHeaderFields = 64;
// Longer than any number written by the library.
constexpr std::size_t kMaxNumberChars = 40;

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

} // namespace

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

} // namespace sample_buffer
