// The simulated stimulator board without its line: the reader of the host's command frames and a
// small model of a muscle preparation that turns the stimulation into force codes.
//
//   board::FrameParser parser;          parser.feed(bytes)  -> amplitude(), divisor()
//   board::MuscleModel muscle(seed, rate); muscle.setStimulation(amplitude, divisor);
//   uint8_t code = muscle.step();       one force sample (0..255 on a 0..5 scale) per 1/rate s
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>

namespace board {

// Base of the board's stimulation clock: the frequency of divisor d is kBaseHz / d.
inline constexpr double kBaseHz = 976.5625;

// The divisor the host sends for a frequency: kBaseHz / hz rounded to the nearest whole number,
// ties to even. 0 when that is not a divisor the frame can carry (1..65535).
int divisorForFrequency(double hz);
// The host never sends a command with one of these value bytes (0x77, 0x99): it drops the command.
bool isReservedByte(uint8_t value);

// Reads the host's commands byte by byte:
//   amplitude v: 'D' v '3', three times (9 bytes);
//   divisor d:   '@' lo hi, three times, then '3' (10 bytes), d = lo + 256 * hi.
// Bytes are matched by position, so a value byte may itself be 'D', '@' or '3'. A command counts
// only when all three copies agree; the bytes of a partial or garbled command are skipped and the
// reader picks up the next whole command.
class FrameParser {
public:
    void feed(uint8_t byte);
    void feed(const uint8_t* data, std::size_t size);

    int amplitude() const { return amplitude_; } // 0..255; 0 until set
    int divisor() const { return divisor_; }     // 0 (no stimulation) until set
    uint64_t amplitudeCommands() const { return amplitudeCommands_; }
    uint64_t frequencyCommands() const { return frequencyCommands_; }

private:
    bool matchFrequency();
    bool matchAmplitude();

    static constexpr std::size_t kWindow = 10;
    uint8_t window_[kWindow] = {}; // the last bytes received, oldest first
    std::size_t filled_ = 0;
    int amplitude_ = 0;
    int divisor_ = 0;
    uint64_t amplitudeCommands_ = 0;
    uint64_t frequencyCommands_ = 0;
};

// Force of a muscle preparation under stimulation, one sample per step.
//
// Each stimulus (at kBaseHz / divisor Hz) recruits a share of the muscle that grows with the
// amplitude above a threshold, and adds a twitch: a rise of about 30 ms and a decay of about 100
// ms. Twitches sum and saturate, so high frequencies fuse into a tetanus. On top: a baseline, a
// load that the transducer adds (a weight hung on it, see transducer.h) and a little seeded noise.
// Amplitude 0 (or divisor 0) gives no twitches.
//
// Fatigue (off unless fatigueStimuli is above 0): each stimulus that recruits fibres leaves them a
// little weaker, so that fatigueStimuli stimuli in a row without rest bring the twitch a stimulus
// adds down to 1/e of a rested muscle's; the muscle recovers all the while towards full strength
// with the time constant recoveryTau (so it recovers at rest, and also between trains).
class MuscleModel {
public:
    struct Parameters {
        double baselineCode = 20;    // force code at rest
        double maxForce = 3.8;       // saturating force above the baseline, in board units (0..5)
        double gain = 0.37;          // saturation: force = maxForce * tanh(gain * summed twitches)
        double riseTau = 0.015;      // s
        double decayTau = 0.100;     // s
        int thresholdAmplitude = 25; // amplitude code below which no fibre responds
        int fullAmplitude = 200;     // amplitude code that recruits every fibre
        double noiseCode = 0.6;      // standard deviation of the noise, in codes
        double fatigueStimuli = 0;   // stimuli to 1/e of the strength (0: no fatigue)
        double recoveryTau = 300;    // s
    };

    MuscleModel(uint32_t seed, double sampleRate);
    MuscleModel(uint32_t seed, double sampleRate, const Parameters& parameters);

    void setStimulation(int amplitude, int divisor);
    // Force added to every sample from the next step on, in board units (0 at first).
    void setLoad(double force) { load_ = force; }
    // Share of the fibres that an amplitude recruits, 0..1.
    double recruitment(int amplitude) const;

    // Advances one sample period and returns the force code.
    uint8_t step();
    // Force of the last step (load included), without noise, in board units (code / 256 * 5).
    double force() const { return force_; }
    uint64_t stimuli() const { return stimuli_; }
    // Share of a rested muscle's strength left, 0..1 (1 without fatigue).
    double strength() const { return strength_; }

private:
    Parameters p_;
    double dt_;
    double riseDecay_;
    double slowDecay_;
    double twitchScale_; // makes one whole twitch peak at 1
    double fatiguePerStimulus_ = 1; // strength kept by each stimulus
    double recoveryPerStep_ = 0;    // share of the lost strength regained in one step
    double strength_ = 1;
    int amplitude_ = 0;
    int divisor_ = 0;
    double phase_ = 1; // the first stimulus comes at once
    double fast_ = 0;
    double slow_ = 0;
    double load_ = 0;
    double force_ = 0;
    uint64_t stimuli_ = 0;
    std::mt19937 random_;
    std::normal_distribution<double> noise_{0.0, 1.0};
};

// Converts a force in board units (0..5) into the byte the board sends.
uint8_t forceToCode(double force);

} // namespace board
