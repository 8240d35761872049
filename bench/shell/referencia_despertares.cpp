// A reference for the CPU figures of the benchmark: a process that wakes up 200 times a second, as
// the program does for the board's samples, and does nothing else. It prints the share of one core
// it used in each second. On a quiet machine that share is steady; when the host of a virtual
// machine is busy, every wake-up costs many times as much and the share jumps, and so does the
// program's. The benchmark reads these lines to tell stretches measured in such moments.
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace {

double segundos(clockid_t reloj) {
    timespec t{};
    clock_gettime(reloj, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

} // namespace

int main() {
    int tubo[2];
    if (pipe(tubo) != 0) {
        return 1;
    }
    const pid_t escritor = fork();
    if (escritor < 0) {
        return 1;
    }
    if (escritor == 0) {
        close(tubo[0]);
        // Ends with the reader: a write to a pipe nobody reads fails.
        signal(SIGPIPE, SIG_DFL);
        for (;;) {
            if (write(tubo[1], "x", 1) != 1) {
                _exit(0);
            }
            usleep(5000);
        }
    }
    close(tubo[1]);
    pollfd fd{tubo[0], POLLIN, 0};
    char bytes[64];
    // Until the benchmark closes our output.
    signal(SIGPIPE, SIG_DFL);
    for (;;) {
        const double cpu0 = segundos(CLOCK_PROCESS_CPUTIME_ID);
        const double pared0 = segundos(CLOCK_MONOTONIC);
        while (segundos(CLOCK_MONOTONIC) - pared0 < 1.0) {
            if (poll(&fd, 1, 1000) > 0 && read(tubo[0], bytes, sizeof bytes) <= 0) {
                kill(escritor, SIGKILL);
                return 0;
            }
        }
        const double cuota = 100.0 * (segundos(CLOCK_PROCESS_CPUTIME_ID) - cpu0) /
                             (segundos(CLOCK_MONOTONIC) - pared0);
        if (std::printf("%.3f\n", cuota) < 0 || std::fflush(stdout) != 0) {
            kill(escritor, SIGKILL);
            return 0;
        }
    }
}
