// What a buffer keeps beside its samples: the calibration of the force and the marks.
#include "sample_buffer/sample_buffer.h"

#include "sample_buffer/sample_buffer_store.h"

#include <array>
#include <cmath>
#include <new>

namespace sample_buffer {

namespace {

constexpr std::array<std::string_view, 3> kUnits = {"g", "mN", "N"};
// Between two texts on the same sample: a middle dot (U+00B7) between blanks.
constexpr std::string_view kMarkJoiner = " \xC2\xB7 ";

// The text of a mark as it is kept: mended and cut to the longest text, between characters.
std::string markText(std::string_view text) {
    std::string mended = repairText(text);
    mended.resize(utf8PrefixLength(mended, kTamanoMaximoMarca));
    return mended;
}

} // namespace

bool isKnownUnit(std::string_view unit) {
    for (std::string_view u : kUnits) {
        if (unit == u)
            return true;
    }
    return false;
}

bool isValidCalibration(const CalibracionBuffer& calibration) {
    return isKnownUnit(calibration.strUnidad) && std::isfinite(calibration.dblPendiente) &&
           calibration.dblPendiente != 0 && std::isfinite(calibration.dblOrdenada);
}

} // namespace sample_buffer

using sample_buffer::findRecording;
using sample_buffer::Recording;

int16_t fntFijaCalibracionBuffer(int16_t iManejador,
                                 const std::optional<CalibracionBuffer>& calibracion) {
    Recording* rec = findRecording(iManejador);
    if (!rec || (calibracion && !sample_buffer::isValidCalibration(*calibracion)))
        return 1;
    try {
        rec->calibration = calibracion;
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

std::optional<CalibracionBuffer> fntLeeCalibracionBuffer(int16_t iManejador) {
    const Recording* rec = findRecording(iManejador);
    if (!rec)
        return std::nullopt;
    return rec->calibration;
}

int16_t fntAnadeMarcaBuffer(int16_t iManejador, int32_t lngPosicion, const std::string& strTexto) {
    Recording* rec = findRecording(iManejador);
    // A stored sample, or the next one while there is room for it.
    if (!rec || lngPosicion < 0 || static_cast<std::size_t>(lngPosicion) > rec->size() ||
        static_cast<std::size_t>(lngPosicion) >= rec->capacity || strTexto.empty())
        return 1;
    try {
        const std::string text = sample_buffer::markText(strTexto);
        const auto earlier = rec->marks.find(lngPosicion);
        if (earlier == rec->marks.end()) {
            rec->marks.emplace(lngPosicion, text);
            return 0;
        }
        std::string joined = earlier->second;
        const std::size_t kept = joined.size() + sample_buffer::kMarkJoiner.size();
        joined += sample_buffer::kMarkJoiner;
        joined += text;
        joined.resize(sample_buffer::utf8PrefixLength(joined, kTamanoMaximoMarca));
        // When nothing of the new text fits, the mark stays as it was (no dangling joiner).
        if (joined.size() > kept)
            earlier->second = std::move(joined);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

std::vector<MarcaBuffer> fntLeeMarcasBuffer(int16_t iManejador) {
    std::vector<MarcaBuffer> marcas;
    const Recording* rec = findRecording(iManejador);
    if (!rec)
        return marcas;
    marcas.reserve(rec->marks.size());
    for (const auto& [posicion, texto] : rec->marks)
        marcas.push_back(MarcaBuffer{posicion, texto});
    return marcas;
}
