#include "tools/board/twitch_parameters.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace board {

namespace {

// baseline + percent % of the amplitude. Written as amplitude * percent / 100 so that a level that
// falls exactly on a byte's value (the amplitude a multiple of 10 or 2 codes) is exactly that
// value, and "at or above" / "at or below" decide as they read.
double level(const ContractionMeasure& m, int percent) {
    return m.baseline + m.amplitude * percent / 100.0;
}

double mean(const std::vector<double>& v, std::size_t from, std::size_t to) {
    return std::accumulate(v.begin() + std::ptrdiff_t(from), v.begin() + std::ptrdiff_t(to), 0.0) /
           double(to - from);
}

} // namespace

std::size_t baselineSamples(double rate) {
    // Sample k is at k / rate s: those before 20 ms.
    return std::max<std::size_t>(1, std::size_t(std::ceil(0.020 * rate - 1e-9)));
}

std::size_t relaxationStart(const std::vector<double>& force, double baseline,
                            std::size_t trainEnd) {
    // Where the force has fallen halfway from the largest force since the last stimulated sample,
    // then back up that fall to where it began.
    std::size_t top = trainEnd - 1;
    std::size_t half = trainEnd;
    for (; half < force.size(); ++half) {
        if (force[half] > force[top]) {
            top = half;
        } else if (force[half] <= baseline + (force[top] - baseline) * 50 / 100.0) {
            break;
        }
    }
    std::size_t start = std::min(half, force.size() - 1);
    while (start > trainEnd - 1 && force[start - 1] > force[start]) {
        --start;
    }
    return start;
}

ContractionMeasure measureContraction(const std::vector<double>& force, double rate,
                                      std::size_t stimulus, std::optional<std::size_t> trainEnd) {
    ContractionMeasure m;
    const std::size_t first = baselineSamples(rate);
    if (force.size() <= first || stimulus >= force.size()) {
        return m;
    }
    m.baseline = mean(force, 0, first);
    const auto peakAt = std::max_element(force.begin(), force.end()); // the first of equal ones
    const std::size_t peak = std::size_t(peakAt - force.begin());
    m.peak = *peakAt;
    m.amplitude = std::max(0.0, m.peak - m.baseline);
    if (!(m.amplitude > 0)) {
        return m;
    }
    std::size_t onset = 0;
    while (force[onset] < level(m, 10)) {
        ++onset; // ends at the peak at the latest
    }
    std::size_t start = peak;
    double halfLevel = level(m, 50);
    if (trainEnd && *trainEnd > 0 && *trainEnd < force.size()) {
        start = std::max(peak, relaxationStart(force, m.baseline, *trainEnd));
        halfLevel = m.baseline + (force[start] - m.baseline) * 50 / 100.0;
    }
    std::size_t half = start + 1;
    while (half < force.size() && force[half] > halfLevel) {
        ++half;
    }
    std::size_t end = half;
    while (end < force.size() && force[end] > level(m, 10)) {
        ++end;
    }
    if (end >= force.size()) {
        return m; // the force does not come back within the stretch
    }
    const auto ms = [rate](std::ptrdiff_t samples) { return double(samples) * 1000.0 / rate; };
    m.contraction = true;
    m.onsetMs = ms(std::ptrdiff_t(onset) - std::ptrdiff_t(stimulus));
    m.timeToPeakMs = ms(std::ptrdiff_t(peak - onset));
    m.relaxationStartMs = ms(std::ptrdiff_t(start) - std::ptrdiff_t(stimulus));
    m.halfRelaxationMs = ms(std::ptrdiff_t(half - start));
    m.durationMs = ms(std::ptrdiff_t(end - onset));
    return m;
}

SimulatedRun simulate(const Stimulation& s) {
    MuscleModel::Parameters quiet;
    quiet.noiseCode = 0;
    MuscleModel muscle(1, s.rate, quiet);

    SimulatedRun r;
    const auto run = [&](std::size_t samples) {
        for (std::size_t i = 0; i < samples; ++i) {
            const uint8_t code = muscle.step();
            r.bytes.push_back(code / 256.0 * 5.0);
            r.exact.push_back(muscle.force());
        }
    };
    const auto samplesOf = [&](double ms) {
        return std::max<std::size_t>(1, std::size_t(std::llround(ms / 1000.0 * s.rate)));
    };

    // At rest with the frequency already set, as the host leaves the board; the first stimulus
    // comes with the step after the amplitude arrives.
    muscle.setStimulation(0, s.divisor);
    r.stimulus = baselineSamples(s.rate);
    run(r.stimulus);
    muscle.setStimulation(s.amplitude, s.divisor);
    r.trainSamples = samplesOf(std::min(s.trainMs, kMaxTrainMs));
    run(r.trainSamples);
    muscle.setStimulation(0, s.divisor);
    run(samplesOf(kRelaxationMs));
    r.stimuli = int(muscle.stimuli());
    return r;
}

StatedParameters stateParameters(const Stimulation& s) {
    const SimulatedRun r = simulate(s);
    StatedParameters p;
    p.divisor = s.divisor;
    p.frequencyHz = s.divisor > 0 ? kBaseHz / s.divisor : 0;
    p.trainSamples = r.trainSamples;
    p.stimuli = r.stimuli;
    const std::size_t trainEnd = r.stimulus + r.trainSamples;
    const std::optional<std::size_t> end =
        p.stimuli > 1 ? std::optional<std::size_t>(trainEnd) : std::nullopt;
    p.bytes = measureContraction(r.bytes, s.rate, r.stimulus, end);
    p.exact = measureContraction(r.exact, s.rate, r.stimulus, end);
    if (p.stimuli > 1) {
        const std::size_t from = r.stimulus + r.trainSamples / 2;
        p.plateauBytes = mean(r.bytes, from, trainEnd);
        p.plateauExact = mean(r.exact, from, trainEnd);
        const double above = *p.plateauBytes - p.bytes.baseline;
        if (above > 0) {
            const auto [low, high] = std::minmax_element(r.bytes.begin() + std::ptrdiff_t(from),
                                                         r.bytes.begin() + std::ptrdiff_t(trainEnd));
            p.rippleBytes = (*high - *low) / above;
        }
    }
    return p;
}

} // namespace board
