/*
 * Reads one control-channel line into a ControlLine and writes the matching acknowledgement. It
 * refuses anything but "peso" followed by one finite number of grams within range, and gives a
 * reason.
 */
#include "tools/board/transducer.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace board {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Splits on runs of spaces and tabs; leading, trailing and repeated blanks produce no empty words.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> result;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && !isBlank(line[i])) {
            ++i;
        }
        if (i > start) {
            result.push_back(line.substr(start, i - start));
        }
    }
    return result;
}

ControlLine refused(std::string reason) {
    ControlLine c;
    c.error = std::move(reason);
    return c;
}

} // namespace

ControlLine parseControlLine(std::string_view line) {
    // Drops a trailing '\r' so that lines ending in CRLF read the same as lines ending in LF.
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    const std::vector<std::string_view> w = words(line);
    if (w.empty()) {
        return refused("empty line");
    }
    if (w[0] != "peso") {
        return refused("unknown command (expected: peso GRAMS)");
    }
    if (w.size() != 2) {
        return refused("expected: peso GRAMS");
    }
    // from_chars reads the C form whatever the locale: '.' decimal point, no grouping.
    double grams = 0;
    const char* first = w[1].data();
    const char* last = first + w[1].size();
    const auto [end, status] = std::from_chars(first, last, grams);
    // The line is also refused when characters follow the number, as in "50g", because end then
    // stops short of last.
    if (status != std::errc() || end != last || !std::isfinite(grams)) {
        return refused("not a number of grams ('.' as the decimal point)");
    }
    // The bounds are inclusive: 1000 and -1000 both pass.
    if (!(grams >= -kMaxWeightGrams && grams <= kMaxWeightGrams)) {
        return refused("weight out of range (-1000 to 1000 g)");
    }
    ControlLine c;
    c.ok = true;
    // Parsing "-0" gives negative zero, which would otherwise print as "peso -0".
    c.grams = grams == 0 ? 0.0 : grams; // no "-0"
    return c;
}

std::string weightAcknowledgement(double grams) {
    char text[64];
    // Writes the shortest form that reads back exactly; 64 characters is more than any double
    // needs.
    const auto result = std::to_chars(text, text + sizeof text, grams);
    return "peso " + std::string(text, result.ptr);
}

} // namespace board
