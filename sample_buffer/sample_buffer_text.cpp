// Text checks used by the recording file: the texts inside a file must be valid UTF-8 free of
// control characters (tab and line breaks aside), and a text handed back in a fixed buffer is cut
// between characters.
#include "sample_buffer/sample_buffer_store.h"

namespace sample_buffer {

namespace {

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Length of the well-formed UTF-8 sequence at s[i] (no overlong forms, no surrogates, nothing past
// U+10FFFF), or 0 when there is none.
std::size_t sequenceLength(std::string_view s, std::size_t i) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char c = at(0);
    if (c < 0x80)
        return 1;
    std::size_t len = 0;
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        if (c == 0xE0)
            lo = 0xA0;
        else if (c == 0xED)
            hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0)
            lo = 0x90;
        else if (c == 0xF4)
            hi = 0x8F;
    } else {
        return 0;
    }
    if (i + len > s.size())
        return 0;
    if (at(1) < lo || at(1) > hi)
        return 0;
    for (std::size_t k = 2; k < len; ++k) {
        if (!isContinuation(at(k)))
            return 0;
    }
    return len;
}

// Whether the well-formed character ch is a control character a text may not hold: the C0 controls
// but tab, line feed and carriage return (a text may span lines; the file quotes it), DEL, and the
// C1 controls U+0080..U+009F. A NUL would end the text where the program reads it back.
bool isRefusedControl(std::string_view ch) {
    const auto c = static_cast<unsigned char>(ch[0]);
    if (ch.size() == 1)
        return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F;
    return ch.size() == 2 && c == 0xC2 && static_cast<unsigned char>(ch[1]) < 0xA0;
}

} // namespace

bool isValidText(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t len = sequenceLength(s, i);
        if (len == 0 || isRefusedControl(s.substr(i, len)))
            return false;
        i += len;
    }
    return true;
}

std::string repairText(std::string_view s) {
    constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t len = sequenceLength(s, i);
        if (len == 0) {
            out += kReplacement; // in place of the byte that starts no character
            ++i;
        } else {
            const std::string_view ch = s.substr(i, len);
            if (isRefusedControl(ch))
                out += kReplacement;
            else
                out += ch;
            i += len;
        }
    }
    return out;
}

std::size_t utf8PrefixLength(std::string_view s, std::size_t max) {
    if (s.size() <= max)
        return s.size();
    std::size_t cut = max;
    while (cut > 0 && isContinuation(static_cast<unsigned char>(s[cut])))
        --cut;
    return cut;
}

} // namespace sample_buffer
