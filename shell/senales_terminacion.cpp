#include "shell/senales_terminacion.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Both ends of the socket pair: the handler writes on [0], the event loop reads [1].
int g_pareja[2] = {-1, -1};

void subManejador(int senal) {
    // Only async-signal-safe calls here; a full socket just loses a repeated signal. The code the
    // signal interrupted finds errno as it left it.
    const int errnoGuardado = errno;
    const char c = static_cast<char>(senal);
    [[maybe_unused]] const ssize_t n = ::write(g_pareja[0], &c, 1);
    errno = errnoGuardado;
}

constexpr int kSenales[] = {SIGTERM, SIGHUP, SIGINT};

void subInstala(int senal, void (*manejador)(int)) {
    struct sigaction accion {};
    accion.sa_handler = manejador;
    sigemptyset(&accion.sa_mask);
    accion.sa_flags = SA_RESTART;
    ::sigaction(senal, &accion, nullptr);
}

} // namespace

SenalesTerminacion::SenalesTerminacion(std::function<void()> alTerminar, QObject* parent)
    : QObject(parent), alTerminar_(std::move(alTerminar)) {
    if (g_pareja[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pareja) != 0) {
        g_pareja[0] = g_pareja[1] = -1;
        return;
    }
    ::fcntl(g_pareja[0], F_SETFL, ::fcntl(g_pareja[0], F_GETFL) | O_NONBLOCK);
    ::fcntl(g_pareja[1], F_SETFL, ::fcntl(g_pareja[1], F_GETFL) | O_NONBLOCK);
    notificador_ = new QSocketNotifier(g_pareja[1], QSocketNotifier::Read, this);
    connect(notificador_, &QSocketNotifier::activated, this, &SenalesTerminacion::leeSenal);
    for (const int senal : kSenales) {
        subInstala(senal, subManejador);
    }
}

SenalesTerminacion::~SenalesTerminacion() {
    if (notificador_ != nullptr) {
        for (const int senal : kSenales) {
            subInstala(senal, SIG_DFL);
        }
    }
}

void SenalesTerminacion::leeSenal() {
    char c = 0;
    bool recibida = false;
    while (::read(g_pareja[1], &c, 1) == 1) {
        recibida = true;
    }
    if (recibida && alTerminar_) {
        alTerminar_();
    }
}
