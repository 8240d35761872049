// What the board's muscle model does for one stimulation, measured on its own output: the board
// states these (orvanto-board --parametros) so that tests compare a measurement with what the model
// really does, not with numbers copied from somewhere.
//
//   board::Stimulation s{.amplitude = 128, .divisor = board::divisorForFrequency(1)};
//   board::StatedParameters p = board::stateParameters(s);   // p.bytes.timeToPeakMs, ...
//
// The model runs without noise: 20 ms at rest, then the stimulation for the train, then rest again
// until the force is long back at the baseline. The contraction is measured as a measuring routine
// measures a stretch of samples that begins 20 ms before the stimulus:
//   baseline   mean of the first 20 ms (the samples before the stimulus)
//   peak       the largest sample (the first one, when several are equal)
//   amplitude  peak - baseline
//   onset      first sample at or above baseline + 10 % of the amplitude
//   time to peak        onset -> peak
//   relaxation start    the peak; when more than one stimulus took part (summation, tetanus), the
//                       end of the stimulation instead: the last sample before the force starts its
//                       final fall (from the last stimulated sample on, the first sample at or below
//                       halfway between the baseline and the largest force since, then back up that
//                       fall while the force rises, not before the last stimulated sample)
//   half-relaxation     relaxation start -> first sample after it at or below baseline + 50 % of
//                       the force there above the baseline
//   duration            onset -> first sample after the relaxation start at or below baseline +
//                       10 % of the amplitude
//   plateau    (when more than one stimulus took part) mean of the last half of the train;
//              plateau above baseline: plateau - baseline
//   ripple     (the same) the swing from the lowest to the highest sample of the train's last
//              half, as a share of the plateau above baseline: under 0.05 the train is fused
// Times are differences of sample times (k / rate), in ms; the onset is given from the stimulus.
// So in a tetanus the half-relaxation is the fall after the train, not the train itself.
#pragma once

#include "tools/board/board_model.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace board {

// The contraction in a stretch of force samples (board units), stimulus at sample `stimulus`.
struct ContractionMeasure {
    double baseline = 0;
    double peak = 0;
    double amplitude = 0;
    // The times exist when the amplitude is above 0 and the force comes back to baseline + 10 %.
    bool contraction = false;
    double onsetMs = 0; // from the stimulus
    double timeToPeakMs = 0;
    double halfRelaxationMs = 0;
    double durationMs = 0;
    double relaxationStartMs = 0; // from the stimulus
};
// trainEnd: the first sample without stimulation, given when more than one stimulus took part.
ContractionMeasure measureContraction(const std::vector<double>& force, double rate,
                                      std::size_t stimulus,
                                      std::optional<std::size_t> trainEnd = std::nullopt);

// The relaxation start of a contraction whose stimulation ended at trainEnd (defined above).
std::size_t relaxationStart(const std::vector<double>& force, double baseline,
                            std::size_t trainEnd);

// Samples in the first 20 ms of a stretch at this rate (at least one).
std::size_t baselineSamples(double rate);

struct Stimulation {
    int amplitude = 0;     // the amplitude command's byte, 0..255
    int divisor = 977;     // as the frequency command carries it (977: 1 Hz)
    double rate = 200;     // samples per second
    double trainMs = 1000; // how long the stimulation lasts (at least one sample)
};

struct StatedParameters {
    int divisor = 0;
    double frequencyHz = 0;       // kBaseHz / divisor
    std::size_t trainSamples = 0; // samples with the stimulation on (trainMs at the rate)
    int stimuli = 0;              // stimuli that recruited fibres
    ContractionMeasure bytes; // measured on the force bytes (code / 256 * 5), what a host receives
    ContractionMeasure exact; // measured on the model's force before it becomes a byte
    std::optional<double> plateauBytes;
    std::optional<double> plateauExact;
    std::optional<double> rippleBytes; // of the force bytes, when the plateau is above baseline
};
StatedParameters stateParameters(const Stimulation& stimulation);

// The noise-free model's output for a stimulation, from which the parameters are measured: 20 ms at
// rest (the stimulus comes at sample `stimulus`), the train, then kRelaxationMs at rest.
struct SimulatedRun {
    std::vector<double> bytes; // force bytes as volts (code / 256 * 5)
    std::vector<double> exact; // the model's force before it becomes a byte
    std::size_t stimulus = 0;
    std::size_t trainSamples = 0;
    int stimuli = 0;
};
SimulatedRun simulate(const Stimulation& stimulation);

// The rest after the train: long enough for any contraction of the model to end.
inline constexpr double kRelaxationMs = 2000;
inline constexpr double kMaxTrainMs = 10000;

} // namespace board
