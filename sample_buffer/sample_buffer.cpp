// Recordings held in memory by handle: reserving, freeing, storing samples and reading them back
// by position or by time.
#include "sample_buffer/sample_buffer.h"

#include "sample_buffer/sample_buffer_store.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <new>
#include <stdexcept>

namespace sample_buffer {

namespace {

// One slot per possible handle; a handle without a recording holds nullptr.
std::array<std::unique_ptr<Recording>, kMaxHandle + 1>& slots() {
    // The table is built on first use, so every handle starts without a recording;
    // fntReservaBuffer fills a slot and fntLiberaBuffer empties it.
    static std::array<std::unique_ptr<Recording>, kMaxHandle + 1> table;
    return table;
}

// A record for a position past the end or a missing handle: every number goes back to 0 and
// iFinBuffer to 1, so no value from an earlier sample is left in it.
void markEmpty(MuestraBuffer& muestra) {
    muestra = MuestraBuffer{};
    muestra.iFinBuffer = 1;
}

// Copies the four columns at pos, which the caller has already checked lies inside the recording,
// and marks the record as holding a sample.
void fill(MuestraBuffer& muestra, const Recording& rec, std::size_t pos) {
    muestra.dblFuerza = rec.force[pos];
    muestra.dblFrecuencia = rec.frequency[pos];
    muestra.dblAmplitud = rec.amplitude[pos];
    muestra.dblTiempo = rec.time[pos];
    muestra.iFinBuffer = 0;
    muestra.iRelleno = 0;
}

} // namespace

// Empties the samples, calibration and marks but keeps capacity and samplesPerSecond; the time
// order starts again as ascending.
void Recording::clear() {
    force.clear();
    frequency.clear();
    amplitude.clear();
    time.clear();
    timesAscending = true;
    readPointer = 0;
    calibration.reset();
    marks.clear();
}

// Refuses a sample once capacity is reached, so the vectors never grow past what fntReservaBuffer
// reserved. An equal time keeps the order ascending; one step back, such as 2.0 after 2.5, sends
// nearestTime to the linear search until the recording is cleared.
bool Recording::append(double f, double fr, double a, double t) {
    if (time.size() >= capacity)
        return false;
    if (!time.empty() && t < time.back())
        timesAscending = false;
    force.push_back(f);
    frequency.push_back(fr);
    amplitude.push_back(a);
    time.push_back(t);
    return true;
}

// Handles outside 0..kMaxHandle give nullptr, as do handles never reserved or already freed.
Recording* findRecording(int32_t handle) {
    if (handle < 0 || handle > kMaxHandle)
        return nullptr;
    return slots()[static_cast<std::size_t>(handle)].get();
}

// Returns -1 for an empty recording or a t that is NaN or infinite; otherwise the index of the
// nearest time.
std::ptrdiff_t nearestTime(const Recording& rec, double t) {
    const std::vector<double>& times = rec.time;
    const std::size_t n = times.size();
    if (n == 0 || !std::isfinite(t))
        return -1;
    if (rec.timesAscending) {
        // Sorted times: the nearest is one of the two around t; of equal times the first.
        const auto right = std::lower_bound(times.begin(), times.end(), t);
        // t lies at or below the first time, so the first sample is the nearest.
        if (right == times.begin())
            return 0;
        const double leftTime = *(right - 1);
        // Past the last time, or on a tie, the left neighbour wins and the search goes back to its
        // first copy. With times 0, 0.5, 0.5, 1.0 and t 0.6, right is index 3, 0.1 <= 0.4, and the
        // search finds the first 0.5 at index 1.
        if (right == times.end() || t - leftTime <= *right - t)
            return std::lower_bound(times.begin(), right, leftTime) - times.begin();
        return right - times.begin();
    }
    // Unsorted times: first find the smallest distance (a loop the compiler can vectorise),
    // then the first position that has it.
    double best = std::fabs(times[0] - t);
    for (std::size_t i = 1; i < n; ++i) {
        const double d = std::fabs(times[i] - t);
        best = d < best ? d : best;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (std::fabs(times[i] - t) == best)
            return static_cast<std::ptrdiff_t>(i);
    }
    return -1; // not reached: every time is finite, so one of them has the smallest distance
}

} // namespace sample_buffer

using sample_buffer::findRecording;
using sample_buffer::Recording;

int16_t fntReservaBuffer(int32_t lngManejador, int32_t lngCapacidad, int32_t lngMuestrasSegundo) {
    if (lngManejador < 0 || lngManejador > sample_buffer::kMaxHandle)
        return 1;
    auto& slot = sample_buffer::slots()[static_cast<std::size_t>(lngManejador)];
    // A handle reserved again starts afresh; the earlier recording goes whatever the outcome.
    slot.reset();
    if (lngCapacidad <= 0 || lngMuestrasSegundo <= 0)
        return 1;
    // The recording goes into the slot only after all four reserves succeed; a reserve that throws
    // leaves the slot empty and gives 1.
    try {
        auto rec = std::make_unique<Recording>();
        const auto capacity = static_cast<std::size_t>(lngCapacidad);
        rec->capacity = capacity;
        rec->samplesPerSecond = lngMuestrasSegundo;
        rec->force.reserve(capacity);
        rec->frequency.reserve(capacity);
        rec->amplitude.reserve(capacity);
        rec->time.reserve(capacity);
        slot = std::move(rec);
    } catch (const std::bad_alloc&) {
        return 1;
    } catch (const std::length_error&) {
        return 1;
    }
    return 0;
}

int16_t fntLiberaBuffer(int16_t iManejador) {
    if (iManejador >= 0)
        sample_buffer::slots()[static_cast<std::size_t>(iManejador)].reset();
    return 0;
}

void fntInsertaValorBuffer(int16_t iManejador, double dblFuerza, double dblFrecuencia,
                           double dblAmplitud, int32_t lngMilisegundos) {
    // Milliseconds become seconds, 1500 becoming 1.5; a missing handle or a full buffer drops the
    // sample without a sign.
    if (Recording* rec = findRecording(iManejador))
        rec->append(dblFuerza, dblFrecuencia, dblAmplitud,
                    static_cast<double>(lngMilisegundos) / 1000.0);
}

int32_t fntLeePunteroEscritura(int16_t iManejador) {
    const Recording* rec = findRecording(iManejador);
    return rec ? static_cast<int32_t>(rec->size()) : 0;
}

void fntLeeBufferMuestra(MuestraBuffer& muestra, int16_t iManejador, int32_t lngPosicion) {
    Recording* rec = findRecording(iManejador);
    if (!rec || lngPosicion < 0 || static_cast<std::size_t>(lngPosicion) >= rec->size()) {
        sample_buffer::markEmpty(muestra);
        return;
    }
    sample_buffer::fill(muestra, *rec, static_cast<std::size_t>(lngPosicion));
    // Only reads by position move the read pointer, to the sample after the one read; reads by
    // time leave it where it was.
    rec->readPointer = lngPosicion + 1;
}

void fntLeeBufferMuestraTiempo(MuestraBuffer& muestra, int32_t lngManejador, double dblTiempo) {
    const Recording* rec = findRecording(lngManejador);
    // A missing recording and a failed search both end as -1 and so as an empty record.
    const std::ptrdiff_t pos = rec ? sample_buffer::nearestTime(*rec, dblTiempo) : -1;
    if (pos < 0) {
        sample_buffer::markEmpty(muestra);
        return;
    }
    sample_buffer::fill(muestra, *rec, static_cast<std::size_t>(pos));
}

int32_t fntLeeFinBufferVentana(int16_t iManejador) {
    return fntLeePunteroEscritura(iManejador);
}

int32_t fntLeePunteroLectura(int16_t iManejador) {
    const Recording* rec = findRecording(iManejador);
    return rec ? rec->readPointer : 0;
}

// Samples are always kept from position 0, whatever the handle.
int32_t fntLeeInicioBufferVentana(int16_t /*iManejador*/) {
    return 0;
}
