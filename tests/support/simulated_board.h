// The simulated board program (orvanto-board) started for a test, on its own pseudo-terminal.
//
//   SimulatedBoard placa({.rate = 200, .seed = 3});
//   ASSERT_TRUE(placa.start());
//   qputenv("ORVANTO_COM2", placa.devicePath().toLocal8Bit());   // the program's port 2
//   ... placa.received() holds every byte the program sent to the board.
//
// The link and the log live in a temporary folder of this object; the board is stopped (SIGTERM)
// when the object is destroyed. Force bytes sent while no program holds the port are lost.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QProcess;
class QTemporaryDir;

class SimulatedBoard {
public:
    struct Opciones {
        int rate = 200;       // force bytes per second
        unsigned seed = 1;    // noise seed
        bool counter = false; // send 0,1,2,...,255,0,... instead of the muscle model
    };

    explicit SimulatedBoard(Opciones opciones);
    SimulatedBoard();
    ~SimulatedBoard(); // stops the board

    // Starts the program (again: a new link in a new folder) and waits until its device link
    // exists. Returns false on failure.
    bool start(int milisegundos = 5000);
    // Path of the device (a symbolic link to the pseudo-terminal's slave).
    QString devicePath() const;
    // Every byte the board has received from the program so far (its log).
    QByteArray received() const;
    // SIGKILL: the board vanishes at once, and so does its device link.
    void kill();
    // SIGTERM and wait: the board ends cleanly.
    void stop();
    bool running() const;

private:
    void quitaEnlace();

    Opciones opciones_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QProcess> proceso_;
};
