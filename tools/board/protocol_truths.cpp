/*
 * Finds reference values for the guided protocols by running the noise-free model and testing the
 * measured force against the header's thresholds. The amplitude searches try bytes 1 to 255 in
 * rising order, one run at the 1 Hz divisor each. The fusion search walks the host's frequency
 * table upward. The fatigue search drives a MuscleModel directly, train by train. Each search
 * returns the first value that qualifies, or nothing when none does.
 */
#include "tools/board/protocol_truths.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace board {

namespace {

// The twitch height in volts: the peak minus the baseline of the force bytes, measured on a run at
// the 1 Hz divisor.
double twitch(int amplitude, double rate) {
    Stimulation s;
    s.amplitude = amplitude;
    s.divisor = divisorForFrequency(1);
    s.rate = rate;
    return stateParameters(s).bytes.amplitude;
}

bool sendable(int amplitude) {
    return !isReservedByte(uint8_t(amplitude));
}

} // namespace

const std::vector<double>& hostFrequencies() {
    // Built once on the first call: 36 entries for 1 to 36 Hz, then 22 higher ones, 58 in all.
    static const std::vector<double> frequencies = [] {
        std::vector<double> f;
        for (int hz = 1; hz <= 36; ++hz) {
            f.push_back(hz);
        }
        for (int hz : {38, 39, 41, 42, 44, 47, 49, 51, 54, 57, 61, 65, 70, 75, 81, 89, 98, 109, 122,
                       140, 163, 195}) {
            f.push_back(hz);
        }
        return f;
    }();
    return frequencies;
}

double amplitudeVolts(int amplitude) {
    // Example: 200 * 24 = 4800, and 4800 / 255 ≈ 18.82 V; 255 gives exactly 24 V. Every product up
    // to 255 * 24 = 6120 fits in 16 bits.
    return int16_t(amplitude * 24) / 255.0;
}

std::optional<int> thresholdAmplitude(double rate) {
    // The scan rises, so the first sendable byte that reaches 3 codes (3 * 5 / 256 ≈ 0.0586 V)
    // wins. The 1e-9 lets a twitch of exactly 3 codes pass despite rounding.
    for (int a = 1; a <= 255; ++a) {
        // A byte of the force is 5/256 V; the amplitude is a whole number of them.
        if (sendable(a) && twitch(a, rate) >= kTwitchCodes * 5.0 / 256.0 - 1e-9) {
            return a;
        }
    }
    return std::nullopt;
}

std::optional<int> maximalAmplitude(double rate) {
    std::array<double, 256> force{};
    double largest = 0;
    for (int a = 1; a <= 255; ++a) {
        // Unsendable bytes get 0, so they can never pass the share test below.
        force[std::size_t(a)] = sendable(a) ? twitch(a, rate) : 0;
        largest = std::max(largest, force[std::size_t(a)]);
    }
    // Without this check, all-zero forces would let byte 1 pass 0 >= 0.
    if (!(largest > 0)) {
        return std::nullopt;
    }
    for (int a = 1; a <= 255; ++a) {
        // Example: if the largest twitch is 4.0 V, a byte needs 3.8 V or more.
        if (force[std::size_t(a)] >= (1 - kMaximalShare) * largest) {
            return a;
        }
    }
    return std::nullopt;
}

std::optional<double> fusionFrequency(int amplitude, double trainMs, double rate) {
    for (double hz : hostFrequencies()) {
        Stimulation s;
        s.amplitude = amplitude;
        s.divisor = divisorForFrequency(hz);
        s.rate = rate;
        s.trainMs = trainMs;
        const StatedParameters p = stateParameters(s);
        // rippleBytes is set only when more than one stimulus took part and the plateau is above
        // baseline, so frequencies that give single twitches are passed over.
        if (p.rippleBytes && *p.rippleBytes < kFusedRipple) {
            return hz;
        }
    }
    return std::nullopt;
}

FatigueTruth fatigueTruth(const FatigueRun& run) {
    MuscleModel::Parameters tired;
    tired.noiseCode = 0;
    tired.fatigueStimuli = run.fatigueStimuli;
    MuscleModel muscle(1, run.rate, tired);
    const int divisor = divisorForFrequency(run.frequencyHz);
    const auto samples = [&run](double ms) {
        // At least one sample; 1000 ms at 200 samples/s is 200.
        return std::max<long long>(1, std::llround(ms / 1000.0 * run.rate));
    };
    const long long train = samples(run.trainMs);
    // The period is never shorter than the train, so each train fits in its period.
    const long long period = std::max(train, samples(run.periodMs));
    const long long total = samples(run.limitS * 1000);

    // At rest first, to read the baseline.
    muscle.setStimulation(0, divisor);
    // The baseline is the mean resting force over the first 20 ms of samples, in volts.
    const std::size_t rest = baselineSamples(run.rate);
    double baseline = 0;
    for (std::size_t i = 0; i < rest; ++i) {
        baseline += muscle.step() / 256.0 * 5.0;
    }
    baseline /= double(rest);

    FatigueTruth t;
    // Only whole periods within limitS run. If no train falls under half the first one's force,
    // halfTimeS stays empty.
    for (long long start = 0; start + period <= total; start += period) {
        // Starting at the baseline keeps each train's force at zero or above.
        double peak = baseline;
        for (long long k = 0; k < period; ++k) {
            muscle.setStimulation(k < train ? run.amplitude : 0, divisor);
            peak = std::max(peak, muscle.step() / 256.0 * 5.0);
        }
        t.trainForces.push_back(peak - baseline);
        if (t.trainForces.back() < 0.5 * t.trainForces.front()) {
            // Example: with a period of 400 samples, the fifth train starts at sample 1600, and
            // 1600 / 200 = 8 s.
            t.halfTimeS = double(start) / run.rate;
            break;
        }
    }
    return t;
}

} // namespace board
