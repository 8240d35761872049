// A pseudo-terminal pair opened in the test process: the program under test opens the slave side as
// its serial port (point ORVANTO_COM1/ORVANTO_COM2 at slavePath()), the test reads and writes the
// master side as the board would.
#pragma once

#include <QByteArray>
#include <QString>

class PtyPair {
public:
    PtyPair();  // opens the pair in raw mode; check ok()
    ~PtyPair(); // closes the master if still open

    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool ok() const;
    QString slavePath() const;

    // Bytes the program wrote so far, collected while the Qt event loop runs. Waits until at least
    // minimo bytes have arrived or milisegundos have passed; returns everything read (and consumes
    // it).
    QByteArray lee(int minimo = 1, int milisegundos = 2000);
    // Everything the program wrote up to now, without waiting (consumes it).
    QByteArray leeDisponible();
    // Sends bytes towards the program (as the board would).
    bool escribe(const QByteArray& datos);
    // Bytes waiting in the line's input queue, not yet taken by any reader of the slave (-1 on
    // failure).
    int pendientesEsclavo() const;
    // Closes the master side: to the program the device vanishes, and its path with it.
    void cierraMaestro();

private:
    void leeMaestro();

    int maestro_ = -1;
    int esclavoPropio_ = -1;
    QString esclavo_;
    QByteArray pendientes_;
};
