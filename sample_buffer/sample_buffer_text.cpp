// UTF-8 checks used by the recording file: the texts inside a file must be valid UTF-8, and a text
// handed back in a fixed buffer is cut between characters.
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

} // namespace

bool isValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t len = sequenceLength(s, i);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

std::string repairUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t len = sequenceLength(s, i);
        if (len == 0) {
            out += "\xEF\xBF\xBD"; // U+FFFD in place of the byte that starts no character
            ++i;
        } else {
            out.append(s, i, len);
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
