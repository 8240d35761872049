/*
 * Reads the process's CPU time with clock_gettime and its resident memory from Linux's /proc
 * status file. It also runs a nested event loop that blocks until a single-shot timer quits it.
 */
#include "support/medidas.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <ctime>

double fntSegundosCpu() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

long fntMemoriaResidenteKB() {
    QFile estado(QStringLiteral("/proc/self/status"));
    if (!estado.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& linea : estado.readAll().split('\n')) {
        if (linea.startsWith("VmRSS:")) {
            // Skips the six-character tag and takes the first number of a line like "VmRSS:  1234
            // kB", giving 1234.
            return linea.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return -1;
}

void subEjecutaBucle(int milisegundos) {
    QEventLoop bucle;
    QTimer::singleShot(milisegundos, &bucle, &QEventLoop::quit);
    bucle.exec();
}
