// orvanto-board: the stimulator board on a pseudo-terminal.
//
//   orvanto-board --link PATH [--log FILE] [--rate HZ] [--seed N] [--pattern counter]
//                 [--control FIFO] [--noise CODES] [--rafagas N,MS] [--fatiga N]
//   orvanto-board --parametros AMPLITUDE [HZ] [--rate HZ] [--train MS] [--fatiga N]
//                 [--periodo MS]
//
// Creates a pseudo-terminal pair, publishes its device as the symbolic link PATH and prints
// "ready PATH". Reads the host's command frames (logging every byte received to FILE) and sends one
// force byte every 1/HZ s (default 200) from the muscle model, or 0,1,2,...,255,0,... with
// --pattern counter. Bytes sent while no program holds the port are lost, as on a real line.
// SIGTERM or SIGINT removes the link (and the control FIFO) and ends it.
//
// --rafagas N,MS hands the bytes over in bursts, as a USB serial adapter does: they are made at
// their steady pace but held until N of them are waiting (then written together) or the oldest has
// waited MS ms (then every one waiting is written). 10,50 at 200 bytes a second gives ten bytes
// every 50 ms.
//
// --control FIFO creates a named pipe at FIFO (before "ready") and reads lines from it while the
// bytes go on at their pace: "peso G" hangs G grams (-1000..1000, '.' decimal point) on the force
// transducer (transducer.h: 0.01 V per gram, offset 0 V above the model's baseline). Each line gets
// one line on stdout: "peso G" once the weight applies (every byte sent after it carries the
// weight, every byte before it has been written), or "error" for a refused line, whose reason goes
// to stderr and which changes nothing.
//
// --parametros states what the noise-free model does for stimulation at AMPLITUDE (the amplitude
// command's byte) and HZ (default 1; converted into a divisor as the host does) during MS ms
// (default 1000: one stimulus at 1 Hz), sampled at --rate, as "key value" lines (see usage()), and
// exits without opening a pseudo-terminal. It also states what the guided protocols should find
// on the model (protocol_truths.h): the threshold and maximal amplitudes, the fusion frequency at
// AMPLITUDE for trains of MS, and with --fatiga N the time repeated trains (MS at HZ every
// --periodo MS) take to fall under half the first's force.
//
// --fatiga N makes the model tire: N stimuli without rest bring its strength to 1/e (board_model.h).
#include "tools/board/board_model.h"
#include "tools/board/protocol_truths.h"
#include "tools/board/transducer.h"
#include "tools/board/twitch_parameters.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kMaxRate = 200000;

volatile std::sig_atomic_t stopRequested = 0;

void onSignal(int) {
    stopRequested = 1;
}

struct Options {
    std::string link;
    std::string log;
    std::string control;
    double rate = 200;
    uint32_t seed = 1;
    double noise = board::MuscleModel::Parameters{}.noiseCode;
    bool counter = false;
    bool parameters = false;
    int amplitude = 0;
    double hz = 1;
    double trainMs = 1000;
    double periodMs = 2000;
    double fatigue = 0; // stimuli to 1/e of the strength; 0: no fatigue
    // Bursts: at most this many bytes held, for at most this long (0: every byte as it is made).
    int burstBytes = 0;
    double burstMs = 0;
};

void printUsage(std::FILE* to) {
    std::fprintf(
        to,
        "usage: orvanto-board --link PATH [--log FILE] [--rate HZ] [--seed N] [--pattern counter]\n"
        "                     [--control FIFO] [--noise CODES] [--rafagas N,MS] [--fatiga N]\n"
        "       orvanto-board --parametros AMPLITUDE [HZ] [--rate HZ] [--train MS] [--fatiga N]\n"
        "                     [--periodo MS]\n"
        "\n"
        "--rafagas N,MS: hand the bytes over in bursts, as a USB serial adapter does: each byte\n"
        "  is made at its time but held until N bytes wait (1 to 4096; written together) or the\n"
        "  oldest has waited MS ms (1 to 10000; all waiting are written). 10,50 at the default\n"
        "  rate sends 10 bytes every 50 ms.\n"
        "--noise CODES: standard deviation of the force's noise in codes (0 to 10; default %g).\n"
        "--control FIFO: a named pipe for control lines; \"peso G\" hangs G grams (-1000 to 1000,\n"
        "  '.' as the decimal point) on the force transducer: gain %g V per gram (%g codes per\n"
        "  gram), offset %g V above the model's baseline; bytes saturate at 0 and 255. Each line\n"
        "  is answered on stdout with \"peso G\" once the weight applies, or \"error\" (the\n"
        "  reason on stderr; nothing changes).\n"
        "--fatiga N: the muscle tires: every stimulus leaves it weaker, so that N stimuli\n"
        "  without rest (1 to 1000000) bring the force a stimulus adds to 1/e; it recovers all\n"
        "  the while with a time constant of %g s. Off by default.\n"
        "--parametros: what the noise-free model does for AMPLITUDE (0-255, the amplitude\n"
        "  command's byte) at HZ (default 1, sent as the divisor the host would send) for MS ms\n"
        "  (default 1000), sampled at --rate, measured on its output after 20 ms at rest, as\n"
        "  \"key value\" lines: amplitude_code, divisor, frequency_hz, rate, train_ms, stimuli\n"
        "  (those that recruited fibres); baseline (mean of the first 20 ms), peak, amplitude\n"
        "  (peak - baseline), in volts of the force bytes (code / 256 * 5); while amplitude > 0:\n"
        "  onset_ms (stimulus -> first sample at or above baseline + 10 %%), time_to_peak_ms\n"
        "  (onset -> peak), relaxation_start_ms (stimulus -> where the relaxation is measured\n"
        "  from: the peak, or with more than one stimulus the last of the largest samples from\n"
        "  the end of the train on, before the force falls halfway back), half_relaxation_ms\n"
        "  (relaxation start -> first sample at or below baseline + 50 %% of the force there\n"
        "  above it), duration_ms (onset -> first sample after the relaxation start at or below\n"
        "  baseline + 10 %% of the amplitude); plateau (mean of the train's last half) and\n"
        "  plateau_above_baseline (plateau - baseline) when more than one stimulus took part;\n"
        "  and baseline_exact, peak_exact, amplitude_exact, plateau_exact: the same volts\n"
        "  before they become bytes. With a plateau: ripple (highest - lowest sample of the\n"
        "  train's last half, as a share of plateau_above_baseline).\n"
        "  For the guided protocols, found on the same model: threshold_amplitude_code and\n"
        "  threshold_volts (lowest amplitude whose twitch at 1 Hz is 3 codes or more; volts as\n"
        "  the program shows them, 24/255 V a step, one decimal), maximal_amplitude_code and\n"
        "  maximal_volts (first amplitude whose twitch is within 5 %% of the largest),\n"
        "  fusion_frequency_hz (lowest frequency of the program's table whose train of MS at\n"
        "  AMPLITUDE has a ripple under 0.05; none when no train fuses); with --fatiga N,\n"
        "  fatigue_half_s: trains of MS at HZ every --periodo MS (default 2000) at AMPLITUDE,\n"
        "  from the first train's start to the start of the first train whose peak above\n"
        "  baseline is under half the first's (none within 600 s: not given).\n",
        board::MuscleModel::Parameters{}.noiseCode, board::kVoltsPerGram,
        board::weightCodes(1) - board::weightCodes(0), board::kTransducerOffsetVolts,
        board::MuscleModel::Parameters{}.recoveryTau);
}

[[noreturn]] void usage(const char* message) {
    std::fprintf(stderr, "orvanto-board: %s\n", message);
    printUsage(stderr);
    std::exit(2);
}

bool isNumber(const char* text) {
    char* end = nullptr;
    std::strtod(text, &end);
    return end != text && *end == '\0';
}

Options parseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--help") {
            printUsage(stdout);
            std::exit(0);
        }
        if (i + 1 >= argc) {
            usage("missing value");
        }
        const std::string value = argv[++i];
        char* end = nullptr;
        if (name == "--link") {
            o.link = value;
        } else if (name == "--log") {
            o.log = value;
        } else if (name == "--control") {
            o.control = value;
        } else if (name == "--rate") {
            o.rate = std::strtod(value.c_str(), &end);
            if (*end != '\0' || !(o.rate > 0) || o.rate > kMaxRate) {
                usage("bad --rate (1 to 200000)");
            }
        } else if (name == "--seed") {
            o.seed = static_cast<uint32_t>(std::strtoul(value.c_str(), &end, 10));
            if (*end != '\0') {
                usage("bad --seed");
            }
        } else if (name == "--pattern") {
            if (value != "counter") {
                usage("unknown --pattern");
            }
            o.counter = true;
        } else if (name == "--parametros") {
            o.parameters = true;
            const long amplitude = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || amplitude < 0 || amplitude > 255) {
                usage("bad --parametros AMPLITUDE (0 to 255)");
            }
            o.amplitude = int(amplitude);
            if (i + 1 < argc && isNumber(argv[i + 1])) {
                o.hz = std::strtod(argv[++i], nullptr);
            }
        } else if (name == "--noise") {
            o.noise = std::strtod(value.c_str(), &end);
            if (*end != '\0' || !(o.noise >= 0) || o.noise > 10) {
                usage("bad --noise (0 to 10 codes)");
            }
        } else if (name == "--rafagas") {
            const long bytes = std::strtol(value.c_str(), &end, 10);
            const char* ms = *end == ',' ? end + 1 : nullptr;
            char* endMs = nullptr;
            o.burstMs = ms != nullptr ? std::strtod(ms, &endMs) : 0;
            if (ms == nullptr || end == value.c_str() || *endMs != '\0' || endMs == ms ||
                bytes < 1 || bytes > 4096 || !(o.burstMs >= 1) || o.burstMs > 10000) {
                usage("bad --rafagas N,MS (N 1 to 4096 bytes, MS 1 to 10000 ms)");
            }
            o.burstBytes = int(bytes);
        } else if (name == "--fatiga") {
            o.fatigue = std::strtod(value.c_str(), &end);
            if (*end != '\0' || !(o.fatigue >= 1) || o.fatigue > 1e6) {
                usage("bad --fatiga (1 to 1000000 stimuli)");
            }
        } else if (name == "--periodo") {
            o.periodMs = std::strtod(value.c_str(), &end);
            if (*end != '\0' || !(o.periodMs > 0) || o.periodMs > 60000) {
                usage("bad --periodo (above 0, at most 60000 ms)");
            }
        } else if (name == "--train") {
            o.trainMs = std::strtod(value.c_str(), &end);
            if (*end != '\0' || !(o.trainMs > 0) || o.trainMs > board::kMaxTrainMs) {
                usage("bad --train (above 0, at most 10000 ms)");
            }
        } else {
            usage("unknown option");
        }
    }
    if (o.parameters) {
        return o;
    }
    if (o.link.empty()) {
        usage("--link is required");
    }
    if (o.counter && !o.control.empty()) {
        usage("--control needs the muscle model, not --pattern counter");
    }
    return o;
}

std::string number(double value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// Volts with one decimal, as the program shows an amplitude ('.' as the decimal point).
std::string volts(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// --parametros: states what the model does and ends.
int stateParameters(const Options& o) {
    const int divisor = board::divisorForFrequency(o.hz);
    if (divisor == 0) {
        std::fprintf(stderr, "orvanto-board: no divisor for %s Hz (1 to 65535)\n",
                     number(o.hz).c_str());
        return 2;
    }
    if (board::isReservedByte(uint8_t(o.amplitude)) || board::isReservedByte(uint8_t(divisor)) ||
        board::isReservedByte(uint8_t(divisor >> 8))) {
        std::fprintf(stderr,
                     "orvanto-board: the host never sends amplitude %d or divisor %d (a byte 0x77 "
                     "or 0x99)\n",
                     o.amplitude, divisor);
        return 2;
    }
    board::Stimulation s;
    s.amplitude = o.amplitude;
    s.divisor = divisor;
    s.rate = o.rate;
    s.trainMs = o.trainMs;
    const board::StatedParameters p = board::stateParameters(s);
    if (p.bytes.amplitude > 0 && !p.bytes.contraction) {
        std::fprintf(stderr, "orvanto-board: the force does not come back to its baseline\n");
        return 1;
    }
    std::string out;
    const auto line = [&out](const char* key, const std::string& value) {
        out += key;
        out += ' ';
        out += value;
        out += '\n';
    };
    line("amplitude_code", std::to_string(o.amplitude));
    line("divisor", std::to_string(p.divisor));
    line("frequency_hz", number(p.frequencyHz));
    line("rate", number(o.rate));
    line("train_ms", number(double(p.trainSamples) * 1000.0 / o.rate));
    line("stimuli", std::to_string(p.stimuli));
    line("baseline", number(p.bytes.baseline));
    line("peak", number(p.bytes.peak));
    line("amplitude", number(p.bytes.amplitude));
    if (p.bytes.contraction) {
        line("onset_ms", number(p.bytes.onsetMs));
        line("time_to_peak_ms", number(p.bytes.timeToPeakMs));
        line("relaxation_start_ms", number(p.bytes.relaxationStartMs));
        line("half_relaxation_ms", number(p.bytes.halfRelaxationMs));
        line("duration_ms", number(p.bytes.durationMs));
    }
    if (p.plateauBytes) {
        line("plateau", number(*p.plateauBytes));
        line("plateau_above_baseline", number(*p.plateauBytes - p.bytes.baseline));
    }
    if (p.rippleBytes) {
        line("ripple", number(*p.rippleBytes));
    }
    if (const auto a = board::thresholdAmplitude(o.rate)) {
        line("threshold_amplitude_code", std::to_string(*a));
        line("threshold_volts", volts(board::amplitudeVolts(*a)));
    }
    if (const auto a = board::maximalAmplitude(o.rate)) {
        line("maximal_amplitude_code", std::to_string(*a));
        line("maximal_volts", volts(board::amplitudeVolts(*a)));
    }
    if (const auto hz = board::fusionFrequency(o.amplitude, o.trainMs, o.rate)) {
        line("fusion_frequency_hz", number(*hz));
    }
    if (o.fatigue > 0) {
        board::FatigueRun run;
        run.amplitude = o.amplitude;
        run.frequencyHz = o.hz;
        run.trainMs = o.trainMs;
        run.periodMs = o.periodMs;
        run.fatigueStimuli = o.fatigue;
        run.rate = o.rate;
        if (const auto half = board::fatigueTruth(run).halfTimeS) {
            line("fatigue_half_s", number(*half));
        }
    }
    line("baseline_exact", number(p.exact.baseline));
    line("peak_exact", number(p.exact.peak));
    line("amplitude_exact", number(p.exact.amplitude));
    if (p.plateauExact) {
        line("plateau_exact", number(*p.plateauExact));
    }
    std::fputs(out.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int64_t nowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

timespec toTimespec(int64_t ns) {
    return timespec{time_t(ns / 1000000000), long(ns % 1000000000)};
}

// Publishes the device at path, replacing a stale link (never another kind of file).
bool publishLink(const std::string& target, const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        std::fprintf(stderr, "orvanto-board: %s exists and is not a link\n", path.c_str());
        return false;
    }
    const std::string temporary = path + ".tmp" + std::to_string(getpid());
    unlink(temporary.c_str());
    if (symlink(target.c_str(), temporary.c_str()) != 0 ||
        rename(temporary.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "orvanto-board: cannot create %s: %s\n", path.c_str(),
                     std::strerror(errno));
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

// The control channel: a FIFO read without blocking. The board keeps a write end of its own, so
// that a writer closing its end never leaves the reader at end of file (which poll would report as
// readable again and again).
struct ControlChannel {
    std::string path;
    int readFd = -1;
    int writeFd = -1;
    std::string pending; // a line begun
    bool tooLong = false;
};

constexpr std::size_t kMaxControlLine = 256;

bool openControl(ControlChannel& c, const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0) {
        if (!S_ISFIFO(st.st_mode)) {
            std::fprintf(stderr, "orvanto-board: %s exists and is not a FIFO\n", path.c_str());
            return false;
        }
        unlink(path.c_str()); // left behind by a board that was killed
    }
    if (mkfifo(path.c_str(), 0600) != 0) {
        std::fprintf(stderr, "orvanto-board: cannot create %s: %s\n", path.c_str(),
                     std::strerror(errno));
        return false;
    }
    c.path = path;
    c.readFd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    c.writeFd = c.readFd < 0 ? -1 : open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (c.writeFd < 0) {
        std::fprintf(stderr, "orvanto-board: cannot open %s: %s\n", path.c_str(),
                     std::strerror(errno));
        return false;
    }
    return true;
}

void closeControl(ControlChannel& c) {
    if (c.readFd >= 0) {
        close(c.readFd);
    }
    if (c.writeFd >= 0) {
        close(c.writeFd);
    }
    c.readFd = c.writeFd = -1;
    if (!c.path.empty()) {
        unlink(c.path.c_str());
    }
}

// Hands every whole line that has arrived to take(line, tooLong); a line longer than
// kMaxControlLine is not kept, only reported as too long when it ends.
template <typename Take> void readControl(ControlChannel& c, Take take) {
    char block[512];
    for (;;) {
        const ssize_t n = read(c.readFd, block, sizeof block);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return; // nothing more for now
        }
        for (ssize_t i = 0; i < n; ++i) {
            if (block[i] == '\n') {
                take(std::string_view(c.pending), c.tooLong);
                c.pending.clear();
                c.tooLong = false;
            } else if (c.pending.size() < kMaxControlLine) {
                c.pending += block[i];
            } else {
                c.tooLong = true;
            }
        }
    }
}

// A refused line as the error message shows it: printable characters only, cut short.
std::string shown(std::string_view line) {
    std::string text;
    for (char ch : line.substr(0, 60)) {
        text += (ch >= 0x20 && ch < 0x7F) ? ch : '?';
    }
    return text;
}

} // namespace

int main(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);
    if (options.parameters) {
        return stateParameters(options);
    }

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);

    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    char slaveName[128] = {};
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 ||
        ptsname_r(master, slaveName, sizeof slaveName) != 0) {
        std::perror("orvanto-board: pseudo-terminal");
        return 1;
    }
    // Raw line, no echo. Opening and closing the slave once also puts the master in the state
    // "nobody holds the port" (poll reports a hang-up) until a program opens it.
    {
        const int slave = open(slaveName, O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios mode{};
        if (slave < 0 || tcgetattr(slave, &mode) != 0) {
            std::perror("orvanto-board: slave");
            return 1;
        }
        cfmakeraw(&mode);
        tcsetattr(slave, TCSANOW, &mode);
        close(slave);
    }

    int logFd = -1;
    if (!options.log.empty()) {
        logFd = open(options.log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (logFd < 0) {
            std::perror("orvanto-board: log");
            return 1;
        }
    }
    ControlChannel control;
    if (!options.control.empty() && !openControl(control, options.control)) {
        closeControl(control);
        return 1;
    }
    if (!publishLink(slaveName, options.link)) {
        closeControl(control);
        return 1;
    }
    std::printf("ready %s\n", options.link.c_str());
    std::fflush(stdout);

    board::FrameParser parser;
    board::MuscleModel::Parameters model;
    model.noiseCode = options.noise;
    model.fatigueStimuli = options.fatigue;
    board::MuscleModel muscle(options.seed, options.rate, model);
    uint8_t counter = 0;

    // Samples are due at start + k / rate; each wake-up sends every sample that is due, waking at
    // most every millisecond, so the average rate is exact at any rate.
    const int64_t start = nowNs();
    const int64_t period = std::max<int64_t>(int64_t(1e9 / options.rate), 1000000);
    int64_t sent = 0;
    int64_t nextWake = start;
    std::vector<uint8_t> outgoing;
    // Bytes made and held for a burst, and when the oldest of them was made.
    std::vector<uint8_t> burst;
    int64_t burstSince = 0;
    const int64_t burstNs = int64_t(options.burstMs * 1e6);
    uint8_t incoming[4096];

    // Takes what the host has written (also what it wrote just before closing the port).
    const auto receive = [&]() -> bool {
        const ssize_t n = read(master, incoming, sizeof incoming);
        if (n <= 0) {
            return false;
        }
        if (logFd >= 0) {
            ssize_t done = 0;
            while (done < n) {
                const ssize_t w = write(logFd, incoming + done, size_t(n - done));
                if (w <= 0) {
                    break;
                }
                done += w;
            }
        }
        parser.feed(incoming, size_t(n));
        return true;
    };

    // A control line applies at once: the bytes sent from now on carry its weight, and every byte
    // made before it has been written already when its acknowledgement goes out.
    const auto takeControl = [&] {
        readControl(control, [&](std::string_view line, bool tooLong) {
            board::ControlLine c;
            if (tooLong) {
                c.error = "line too long";
            } else {
                c = board::parseControlLine(line);
            }
            if (c.ok) {
                muscle.setLoad(board::weightVolts(c.grams));
                std::printf("%s\n", board::weightAcknowledgement(c.grams).c_str());
            } else {
                std::fprintf(stderr, "orvanto-board: control line \"%s\" refused: %s\n",
                             shown(line).c_str(), c.error.c_str());
                std::printf("error\n");
            }
            std::fflush(stdout);
        });
    };

    bool heldBefore = false;
    while (!stopRequested) {
        nextWake += period;
        // Is a program holding the port? While nobody does, poll reports a hang-up at once, so
        // sleep instead, and send nothing.
        pollfd state{master, POLLIN, 0};
        poll(&state, 1, 0);
        const bool held = (state.revents & POLLHUP) == 0;
        const bool wasHeld = heldBefore;
        heldBefore = held;
        if (held) {
            pollfd p[2] = {{master, POLLIN, 0}, {control.readFd, POLLIN, 0}};
            const nfds_t count = control.readFd >= 0 ? 2 : 1;
            for (;;) {
                const int64_t left = nextWake - nowNs();
                if (left <= 0 || stopRequested) {
                    break;
                }
                const timespec timeout = toTimespec(left);
                p[0].revents = p[1].revents = 0;
                if (ppoll(p, count, &timeout, nullptr) <= 0) {
                    break;
                }
                if (p[1].revents & POLLIN) {
                    takeControl();
                }
                if (p[0].revents != 0 && (!receive() || (p[0].revents & POLLHUP))) {
                    break;
                }
            }
        } else {
            burst.clear(); // a line that nobody holds keeps nothing
            while (receive()) {
            }
            if (wasHeld) {
                // What the last program left unread must not wait for the next one: a line that
                // nobody holds keeps nothing.
                const int slave = open(slaveName, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
                if (slave >= 0) {
                    tcflush(slave, TCIFLUSH);
                    close(slave);
                }
            }
            if (control.readFd < 0) {
                const timespec wake = toTimespec(nextWake);
                clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr);
            } else {
                // Control lines are taken while nobody holds the port too.
                pollfd c{control.readFd, POLLIN, 0};
                for (;;) {
                    const int64_t left = nextWake - nowNs();
                    if (left <= 0 || stopRequested) {
                        break;
                    }
                    const timespec timeout = toTimespec(left);
                    c.revents = 0;
                    if (ppoll(&c, 1, &timeout, nullptr) > 0 && (c.revents & POLLIN)) {
                        takeControl();
                    }
                }
            }
        }
        if (stopRequested) {
            break;
        }

        const int64_t now = nowNs();
        int64_t due = int64_t(double(now - start) * options.rate / 1e9);
        if (due - sent > int64_t(options.rate) + 1) {
            sent = due - int64_t(options.rate); // after a long stall, at most one second catches up
        }
        if (nextWake < now - period) {
            nextWake = now; // do not spin to catch up with missed wake-ups
        }
        muscle.setStimulation(parser.amplitude(), parser.divisor());
        outgoing.clear();
        for (; sent < due; ++sent) {
            outgoing.push_back(options.counter ? counter++ : muscle.step());
        }
        if (options.burstBytes > 0) {
            // The adapter: what was made joins what is held; a full burst, or all that is held
            // once the oldest has waited long enough, goes out.
            if (!burst.empty() || !outgoing.empty()) {
                if (burst.empty()) {
                    burstSince = now;
                }
                burst.insert(burst.end(), outgoing.begin(), outgoing.end());
            }
            const std::size_t whole = burst.size() / std::size_t(options.burstBytes);
            std::size_t out = whole * std::size_t(options.burstBytes);
            if (out == 0 && !burst.empty() && now - burstSince >= burstNs) {
                out = burst.size();
            }
            outgoing.assign(burst.begin(), burst.begin() + std::ptrdiff_t(out));
            burst.erase(burst.begin(), burst.begin() + std::ptrdiff_t(out));
            if (!burst.empty() && out > 0) {
                burstSince = now;
            }
        }
        pollfd again{master, POLLOUT, 0};
        poll(&again, 1, 0);
        if (!outgoing.empty() && (again.revents & POLLHUP) == 0) {
            // Non-blocking: what the line cannot take now is lost, as on a real line.
            const ssize_t w = write(master, outgoing.data(), outgoing.size());
            (void)w;
        }
    }

    unlink(options.link.c_str());
    closeControl(control);
    if (logFd >= 0) {
        close(logFd);
    }
    close(master);
    return 0;
}
