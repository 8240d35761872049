// SIGTERM, SIGHUP and SIGINT (logout, shutdown, kill, Ctrl+C in the terminal that started the
// program) handled through the event loop: the signal handler
// only writes a byte to a socket; the program's own code runs later, from the event loop, where it
// may put the board at rest and save what is not saved.
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

class SenalesTerminacion : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; alTerminar runs (once per signal) from the event loop.
    explicit SenalesTerminacion(std::function<void()> alTerminar, QObject* parent = nullptr);
    // Restores the default handlers.
    ~SenalesTerminacion() override;

    bool instaladas() const { return notificador_ != nullptr; }

private:
    void leeSenal();

    std::function<void()> alTerminar_;
    QSocketNotifier* notificador_ = nullptr;
};
