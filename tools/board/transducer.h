// The force transducer of the simulated board and the control line that hangs a known weight on it.
//
// A weight of g grams adds kTransducerOffsetVolts + g * kVoltsPerGram to the force the board reads,
// on top of the muscle (whose rest level is the model's baseline). The force byte is volts / 5 *
// 256, so one gram moves it by kVoltsPerGram / 5 * 256 = 0.512 codes; bytes saturate at 0 and 255.
//
//   board::ControlLine c = board::parseControlLine("peso 50");   // c.ok, c.grams == 50
//   model.setLoad(board::weightVolts(c.grams));
#pragma once

#include <string>
#include <string_view>

namespace board {

inline constexpr double kVoltsPerGram = 0.01;         // transducer gain
inline constexpr double kTransducerOffsetVolts = 0.0; // above the model's baseline, any weight
inline constexpr double kMaxWeightGrams = 1000;       // a weight is -kMax..kMax grams

// Force the transducer adds for a weight, in board units (volts, 0..5 on the byte's scale).
constexpr double weightVolts(double grams) {
    return kTransducerOffsetVolts + grams * kVoltsPerGram;
}
// The same in force codes (not rounded).
constexpr double weightCodes(double grams) {
    return weightVolts(grams) / 5.0 * 256.0;
}

// One line of the control channel: "peso G", G in grams with '.' as the decimal point (whatever
// the locale), within -kMaxWeightGrams..kMaxWeightGrams. Spaces or tabs around the words and a
// trailing '\r' are allowed. A line that is not that is refused with a reason.
struct ControlLine {
    bool ok = false;
    double grams = 0;
    std::string error; // why the line was refused
};
ControlLine parseControlLine(std::string_view line);

// The acknowledgement of a weight that applies: "peso " and the grams, shortest form that reads
// back exactly ("peso 50", "peso -2.5").
std::string weightAcknowledgement(double grams);

} // namespace board
