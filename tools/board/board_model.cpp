/*
 * Simulates the stimulator board: a frame parser picks amplitude and frequency commands out of the
 * byte stream, and a muscle model produces one force byte per sample from them. FrameParser keeps
 * the latest bytes in a sliding window and, after each byte, checks whether a complete command
 * ends there, recording its value and counting it. MuscleModel::step() advances stimulus phase,
 * twitch state and fatigue by one sample period, then turns the force into a byte with noise;
 * setStimulation() must be called for stimuli to fire.
 */
#include "tools/board/board_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace board {

namespace {
constexpr uint8_t kAmplitudeMark = 0x44; // 'D'
constexpr uint8_t kFrequencyMark = 0x40; // '@'
constexpr uint8_t kEnd = 0x33;           // '3'
} // namespace

int divisorForFrequency(double hz) {
    // Written negated so that NaN, zero and negative frequencies all give 0.
    if (!(hz > 0)) {
        return 0;
    }
    const double d = std::nearbyint(kBaseHz / hz); // the default rounding: to nearest, ties to even
    // A divisor must fit the two bytes of the frequency command; outside 1 to 65535 it is 0.
    return d >= 1 && d <= 65535 ? int(d) : 0;
}

bool isReservedByte(uint8_t value) {
    return value == 0x77 || value == 0x99;
}

void FrameParser::feed(uint8_t byte) {
    // When the window is full the oldest byte is dropped.
    if (filled_ == kWindow) {
        std::memmove(window_, window_ + 1, kWindow - 1);
        --filled_;
    }
    window_[filled_++] = byte;
    // A whole command ends at the newest byte; its bytes are used up once it is taken.
    if (matchFrequency() || matchAmplitude()) {
        filled_ = 0;
    }
}

void FrameParser::feed(const uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        feed(data[i]);
    }
}

bool FrameParser::matchFrequency() {
    if (filled_ < 10) {
        return false;
    }
    // A frequency command is the last 10 bytes: three groups of mark, low byte and high byte, then
    // the end byte.
    const uint8_t* f = window_ + filled_ - 10;
    if (f[9] != kEnd) {
        return false;
    }
    for (int k = 0; k < 3; ++k) {
        if (f[3 * k] != kFrequencyMark || f[3 * k + 1] != f[1] || f[3 * k + 2] != f[2]) {
            return false;
        }
    }
    // Low byte first: bytes 0x10 and 0x27 give 16 + 256 × 39 = 10000.
    divisor_ = f[1] + 256 * f[2];
    ++frequencyCommands_;
    return true;
}

bool FrameParser::matchAmplitude() {
    if (filled_ < 9) {
        return false;
    }
    const uint8_t* f = window_ + filled_ - 9;
    for (int k = 0; k < 3; ++k) {
        if (f[3 * k] != kAmplitudeMark || f[3 * k + 1] != f[1] || f[3 * k + 2] != kEnd) {
            return false;
        }
    }
    amplitude_ = f[1];
    ++amplitudeCommands_;
    return true;
}

MuscleModel::MuscleModel(uint32_t seed, double sampleRate)
    : MuscleModel(seed, sampleRate, Parameters{}) {}

MuscleModel::MuscleModel(uint32_t seed, double sampleRate, const Parameters& parameters)
    : p_(parameters), dt_(1.0 / sampleRate), riseDecay_(std::exp(-dt_ / p_.riseTau)),
      slowDecay_(std::exp(-dt_ / p_.decayTau)), random_(seed) {
    // One twitch is exp(-t/decay) - exp(-t/rise); scale it so that its peak is 1.
    const double tp =
        std::log(p_.decayTau / p_.riseTau) * p_.riseTau * p_.decayTau / (p_.decayTau - p_.riseTau);
    // The twitch peaks at tp, where the derivatives of the two exponentials cancel.
    twitchScale_ = 1.0 / (std::exp(-tp / p_.decayTau) - std::exp(-tp / p_.riseTau));
    if (p_.fatigueStimuli > 0) {
        // Each stimulus multiplies strength by exp(-1/N), so N stimuli bring it to 1/e; with no
        // recovery time strength returns fully on each step.
        fatiguePerStimulus_ = std::exp(-1.0 / p_.fatigueStimuli);
        recoveryPerStep_ = p_.recoveryTau > 0 ? 1 - std::exp(-dt_ / p_.recoveryTau) : 1;
    }
}

void MuscleModel::setStimulation(int amplitude, int divisor) {
    amplitude_ = std::clamp(amplitude, 0, 255);
    divisor_ = std::max(divisor, 0);
}

double MuscleModel::recruitment(int amplitude) const {
    if (amplitude <= p_.thresholdAmplitude) {
        return 0;
    }
    const double x = std::min(1.0, double(amplitude - p_.thresholdAmplitude) /
                                       double(p_.fullAmplitude - p_.thresholdAmplitude));
    // A smoothstep on the distance above threshold: halfway to full amplitude, x = 0.5 gives 0.5 ×
    // 0.5 × 2 = 0.5.
    return x * x * (3 - 2 * x); // fibres are recruited gradually, the last ones slowly
}

uint8_t MuscleModel::step() {
    fast_ *= riseDecay_;
    slow_ *= slowDecay_;
    strength_ += (1 - strength_) * recoveryPerStep_;
    if (divisor_ > 0 && amplitude_ > 0) {
        // The phase advances by the stimulus frequency times the sample period, and each crossing
        // of 1 fires one stimulus.
        phase_ += kBaseHz / divisor_ * dt_;
        if (phase_ >= 1) {
            phase_ -= std::floor(phase_);
            const double r = recruitment(amplitude_) * strength_;
            if (r > 0) {
                fast_ += r;
                slow_ += r;
                ++stimuli_;
                strength_ *= fatiguePerStimulus_;
            }
        }
    } else {
        // Held at 1 while stimulation is off, so the first step after it resumes fires a stimulus
        // at once.
        phase_ = 1;
    }
    const double summed = twitchScale_ * (slow_ - fast_);
    force_ = p_.baselineCode / 256.0 * 5.0 + p_.maxForce * std::tanh(p_.gain * summed) + load_;
    // Noise is added only to the byte sent; force_ keeps the noise-free value.
    return forceToCode(force_ + noise_(random_) * p_.noiseCode / 256.0 * 5.0);
}

uint8_t forceToCode(double force) {
    // Volts to byte: 2.5 V gives 2.5 / 5 × 256 = 128; results outside 0 to 255 are clamped.
    const double code = std::round(force / 5.0 * 256.0);
    return static_cast<uint8_t>(std::clamp(code, 0.0, 255.0));
}

} // namespace board
