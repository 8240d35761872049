// Bytes per second received through the serial control from the simulated board sending a counter
// (0,1,2,...,255,0,...) at its highest rate: every byte notified once, none lost or out of order.
#include "stimulator/serial_control.h"
#include "support/simulated_board.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

namespace {

constexpr double kObjetivo = 20000; // bytes per second
constexpr int kSegundos = 3;

struct Resultado {
    double bytesPorSegundo = 0;
    int64_t bytes = 0;
    int64_t saltos = 0; // places where a byte is not the previous one plus one
    bool ok = false;
};

Resultado mide(int rate) {
    Resultado r;
    SimulatedBoard::Opciones opciones;
    opciones.rate = rate;
    opciones.counter = true;
    SimulatedBoard placa(opciones);
    if (!placa.start()) {
        std::fprintf(stderr, "the simulated board did not start\n");
        return r;
    }
    qputenv("ORVANTO_COM1", placa.devicePath().toLocal8Bit());
    SerialControl puerto;
    puerto.setCommPort(1);
    puerto.setSettings(QStringLiteral("19200,N,8,1"));
    puerto.setInputLen(1);
    puerto.setRThreshold(1);

    bool primero = true;
    uint8_t anterior = 0;
    QObject::connect(&puerto, &SerialControl::OnComm, [&] {
        const QByteArray b = puerto.Input();
        if (b.isEmpty()) {
            return;
        }
        const auto valor = static_cast<uint8_t>(b[0]);
        if (!primero && valor != uint8_t(anterior + 1)) {
            ++r.saltos;
        }
        primero = false;
        anterior = valor;
        ++r.bytes;
    });
    puerto.setPortOpen(true);
    // Let the line settle, then count for a few seconds.
    QElapsedTimer reloj;
    QTimer::singleShot(200, [&] {
        r.bytes = 0;
        reloj.start();
        QTimer::singleShot(kSegundos * 1000, qApp, &QCoreApplication::quit);
    });
    QCoreApplication::exec();
    r.bytesPorSegundo = double(r.bytes) * 1000.0 / double(reloj.elapsed());
    r.ok = true;
    puerto.setPortOpen(false);
    return r;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::printf("%-34s %14s %14s %12s\n", "board rate (bytes/s)", "received/s", "target",
                "lost/out");
    bool bien = true;
    // Rates above the target, up to the board's highest; the received figure is bounded by the rate
    // sent.
    for (int rate : {50000, 100000, 200000}) {
        const Resultado r = mide(rate);
        bien = bien && r.ok;
        std::printf("%-34d %14.0f %14s %12lld  %s\n", rate, r.bytesPorSegundo, ">= 20000",
                    static_cast<long long>(r.saltos),
                    r.ok && r.saltos == 0 && r.bytesPorSegundo >= kObjetivo ? "ok"
                                                                            : "BELOW TARGET");
        std::fflush(stdout);
    }
    return bien ? 0 : 1;
}
