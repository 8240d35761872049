// What the board's muscle model does for the guided protocols (recruitment, summation and tetanus,
// fatigue), found by running the noise-free model: the board states these (orvanto-board
// --parametros) so that a protocol's findings are compared with the model itself.
//
//   board::thresholdAmplitude(200)           lowest amplitude byte whose twitch is 3 codes or more
//   board::maximalAmplitude(200)             first amplitude byte within 5 % of the largest twitch
//   board::fusionFrequency(200, 2000, 200)   lowest frequency of the host's table whose train fuses
//   board::fatigueHalfTime({...})            when repeated trains fall under half the first's force
//
// A twitch is one stimulus at 1 Hz measured as twitch_parameters.h measures it (peak - baseline of
// the force bytes). Amplitude bytes the host never sends (0x77, 0x99) are skipped.
#pragma once

#include "tools/board/twitch_parameters.h"

#include <optional>
#include <vector>

namespace board {

// The smallest twitch a host takes for a contraction: 3 codes (volts of the force bytes).
inline constexpr double kTwitchCodes = 3;
// A train is fused when its ripple (twitch_parameters.h) is under this share of its plateau.
inline constexpr double kFusedRipple = 0.05;
// The maximal amplitude's twitch is within this share of the largest.
inline constexpr double kMaximalShare = 0.05;

// The frequencies (Hz) the host's frequency table offers, in order (its entries 1 to 58): 1 to 36
// Hz, then a few higher ones up to 195 Hz.
const std::vector<double>& hostFrequencies();
// Volts of an amplitude byte as the host shows it: 24 V over 255 steps (the product in 16 bits).
double amplitudeVolts(int amplitude);

std::optional<int> thresholdAmplitude(double rate);
std::optional<int> maximalAmplitude(double rate);
// The frequency of the host's table (Hz) whose divisor is the lowest fused train at this amplitude.
std::optional<double> fusionFrequency(int amplitude, double trainMs, double rate);

// Trains of trainMs at frequencyHz every periodMs, on a model whose fatigue is fatigueStimuli
// (board_model.h), for at most limitS seconds. Each train's force is its peak above the baseline
// (of the force bytes, no noise).
struct FatigueRun {
    int amplitude = 255;
    double frequencyHz = 40;
    double trainMs = 1000;
    double periodMs = 2000;
    double fatigueStimuli = 0;
    double rate = 200;
    double limitS = 600;
};
struct FatigueTruth {
    std::vector<double> trainForces;
    // From the first train's start to the start of the first train under half the first's force.
    std::optional<double> halfTimeS;
};
FatigueTruth fatigueTruth(const FatigueRun& run);

} // namespace board
