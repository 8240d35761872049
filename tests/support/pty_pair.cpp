#include "support/pty_pair.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

PtyPair::PtyPair() {
    maestro_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (maestro_ < 0) {
        return;
    }
    char nombre[128] = {};
    if (::grantpt(maestro_) != 0 || ::unlockpt(maestro_) != 0 ||
        ::ptsname_r(maestro_, nombre, sizeof nombre) != 0) {
        ::close(maestro_);
        maestro_ = -1;
        return;
    }
    esclavo_ = QString::fromLocal8Bit(nombre);
    // Our own handle on the slave: the line stays up while the program has its side closed, and
    // bytes written towards the program wait in the line's input queue as they would on a real
    // port. Raw mode: no echo, no translation of line ends.
    esclavoPropio_ = ::open(nombre, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios modo{};
    if (esclavoPropio_ < 0 || ::tcgetattr(esclavoPropio_, &modo) != 0) {
        cierraMaestro();
        return;
    }
    ::cfmakeraw(&modo);
    ::tcsetattr(esclavoPropio_, TCSANOW, &modo);
}

PtyPair::~PtyPair() {
    cierraMaestro();
    if (esclavoPropio_ >= 0) {
        ::close(esclavoPropio_);
    }
}

bool PtyPair::ok() const {
    return maestro_ >= 0;
}

QString PtyPair::slavePath() const {
    return esclavo_;
}

void PtyPair::leeMaestro() {
    if (maestro_ < 0) {
        return;
    }
    char bloque[4096];
    for (;;) {
        const ssize_t n = ::read(maestro_, bloque, sizeof bloque);
        if (n > 0) {
            pendientes_.append(bloque, n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        return; // EAGAIN: nothing more for now
    }
}

QByteArray PtyPair::lee(int minimo, int milisegundos) {
    QDeadlineTimer limite(milisegundos);
    for (;;) {
        leeMaestro();
        if (pendientes_.size() >= minimo || limite.hasExpired()) {
            break;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(500);
    }
    QByteArray datos;
    datos.swap(pendientes_);
    return datos;
}

QByteArray PtyPair::leeDisponible() {
    leeMaestro();
    QByteArray datos;
    datos.swap(pendientes_);
    return datos;
}

bool PtyPair::escribe(const QByteArray& datos) {
    if (maestro_ < 0) {
        return false;
    }
    qsizetype hecho = 0;
    QDeadlineTimer limite(2000);
    while (hecho < datos.size()) {
        const ssize_t n =
            ::write(maestro_, datos.constData() + hecho, static_cast<size_t>(datos.size() - hecho));
        if (n > 0) {
            hecho += n;
        } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
            return false;
        } else if (limite.hasExpired()) {
            return false;
        } else {
            pollfd p{maestro_, POLLOUT, 0};
            ::poll(&p, 1, 5);
        }
    }
    return true;
}

int PtyPair::pendientesEsclavo() const {
    int n = -1;
    if (esclavoPropio_ < 0 || ::ioctl(esclavoPropio_, FIONREAD, &n) != 0) {
        return -1;
    }
    return n;
}

void PtyPair::cierraMaestro() {
    if (maestro_ >= 0) {
        ::close(maestro_);
        maestro_ = -1;
    }
    // Our slave handle stays (hung up) until the pair is destroyed: while any handle on the line is
    // open its number is not given to another pair, so a later open of slavePath() fails as a
    // vanished device does instead of reaching the next pseudo-terminal opened (another test's).
}
