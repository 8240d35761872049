/*
 * Polls a condition, or just lets time pass, by running Qt events in slices of at most 10 ms with
 * a 1 ms sleep between them until a deadline.
 */
#include "support/esperas.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

bool esperaHasta(const std::function<bool()>& condicion, int milisegundos) {
    QDeadlineTimer limite(milisegundos);
    while (!condicion()) {
        if (limite.hasExpired()) {
            // One last check after the deadline, so a state reached during the final slice still
            // counts.
            return condicion();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

void procesaEventos(int milisegundos) {
    QDeadlineTimer limite(milisegundos);
    while (!limite.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}
