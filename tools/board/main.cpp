// orvanto-board: the stimulator board on a pseudo-terminal.
//
//   orvanto-board --link PATH [--log FILE] [--rate HZ] [--seed N] [--pattern counter]
//
// Creates a pseudo-terminal pair, publishes its device as the symbolic link PATH and prints
// "ready PATH". Reads the host's command frames (logging every byte received to FILE) and sends one
// force byte every 1/HZ s (default 200) from the muscle model, or 0,1,2,...,255,0,... with
// --pattern counter. Bytes sent while no program holds the port are lost, as on a real line.
// SIGTERM or SIGINT removes the link and ends it.
#include "tools/board/board_model.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <string>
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
    double rate = 200;
    uint32_t seed = 1;
    bool counter = false;
};

[[noreturn]] void usage(const char* message) {
    std::fprintf(stderr,
                 "orvanto-board: %s\nusage: orvanto-board --link PATH [--log FILE] [--rate HZ] "
                 "[--seed N] [--pattern counter]\n",
                 message);
    std::exit(2);
}

Options parseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (i + 1 >= argc) {
            usage("missing value");
        }
        const std::string value = argv[++i];
        char* end = nullptr;
        if (name == "--link") {
            o.link = value;
        } else if (name == "--log") {
            o.log = value;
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
        } else {
            usage("unknown option");
        }
    }
    if (o.link.empty()) {
        usage("--link is required");
    }
    return o;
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

} // namespace

int main(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);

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
    if (!publishLink(slaveName, options.link)) {
        return 1;
    }
    std::printf("ready %s\n", options.link.c_str());
    std::fflush(stdout);

    board::FrameParser parser;
    board::MuscleModel muscle(options.seed, options.rate);
    uint8_t counter = 0;

    // Samples are due at start + k / rate; each wake-up sends every sample that is due, waking at
    // most every millisecond, so the average rate is exact at any rate.
    const int64_t start = nowNs();
    const int64_t period = std::max<int64_t>(int64_t(1e9 / options.rate), 1000000);
    int64_t sent = 0;
    int64_t nextWake = start;
    std::vector<uint8_t> outgoing;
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
            pollfd p{master, POLLIN, 0};
            for (;;) {
                const int64_t left = nextWake - nowNs();
                if (left <= 0 || stopRequested) {
                    break;
                }
                const timespec timeout = toTimespec(left);
                p.revents = 0;
                if (ppoll(&p, 1, &timeout, nullptr) <= 0 || !receive() || (p.revents & POLLHUP)) {
                    break;
                }
            }
        } else {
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
            const timespec wake = toTimespec(nextWake);
            clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr);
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
        pollfd again{master, POLLOUT, 0};
        poll(&again, 1, 0);
        if (!outgoing.empty() && (again.revents & POLLHUP) == 0) {
            // Non-blocking: what the line cannot take now is lost, as on a real line.
            const ssize_t w = write(master, outgoing.data(), outgoing.size());
            (void)w;
        }
    }

    unlink(options.link.c_str());
    if (logFd >= 0) {
        close(logFd);
    }
    close(master);
    return 0;
}
