// The simulated board program (orvanto-board) started for a test, on its own pseudo-terminal.
//
//   SimulatedBoard placa({.rate = 200, .seed = 3});
//   ASSERT_TRUE(placa.start());
//   qputenv("ORVANTO_COM2", placa.devicePath().toLocal8Bit());   // the program's port 2
//   ... placa.received() holds every byte the program sent to the board.
//
//   SimulatedBoard pesada({.control = true});   // a known weight while it runs
//   pesada.ponPeso(50);                          // every byte from now on carries 50 g
//   SimulatedBoard::parametros(128, 1)           // what the model does for a stimulus
//
// The link, the log and the control FIFO live in a temporary folder of this object; the board is
// stopped (SIGTERM) when the object is destroyed. Force bytes sent while no program holds the port
// are lost.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QProcess;
class QTemporaryDir;

// What the board states of its noise-free muscle model for one stimulation (orvanto-board
// --parametros; definitions in tools/board/twitch_parameters.h). Volts of the force bytes
// (code / 256 * 5); times in ms, present only when there is a contraction (amplitude above 0).
struct ParametrosContraccion {
    int divisor = 0;       // as the host sends the frequency
    double frecuencia = 0; // Hz of that divisor
    int estimulos = 0;     // stimuli that recruited fibres
    double lineaBase = 0;  // mean of the first 20 ms, before the stimulus
    double pico = 0;
    double amplitud = 0;                   // pico - lineaBase
    std::optional<double> latencia;        // stimulus -> onset (baseline + 10 %)
    std::optional<double> tiempoAlPico;    // onset -> peak
    // Where the relaxation is measured from, from the stimulus: the peak, or with more than one
    // stimulus the top the force falls from once the train has ended.
    std::optional<double> inicioRelajacion;
    std::optional<double> semirrelajacion; // from there -> back at baseline + 50 % of the force there
    std::optional<double> duracion;        // onset -> back at baseline + 10 %
    std::optional<double> meseta;          // more than one stimulus: mean of the train's last half
    std::optional<double> mesetaSobreBase; // meseta - lineaBase
    // The same volts before they become bytes.
    double lineaBaseExacta = 0;
    double picoExacto = 0;
    double amplitudExacta = 0;
    std::optional<double> mesetaExacta;
    std::optional<double> rizado; // with a plateau: swing of the train's last half / mesetaSobreBase
    // What the guided protocols should find on the model (tools/board/protocol_truths.h): the
    // threshold and maximal amplitudes (byte, and volts with one decimal as the program shows
    // them), the fusion frequency at this amplitude and train, and with fatigue the time trains
    // (trenMs at hz every periodoMs) take to fall under half the first's force.
    std::optional<int> umbralCodigo;
    std::optional<double> umbralVoltios;
    std::optional<int> maximaCodigo;
    std::optional<double> maximaVoltios;
    std::optional<double> fusionHz;
    std::optional<double> fatigaMitadS;
};

class SimulatedBoard {
public:
    struct Opciones {
        int rate = 200;       // force bytes per second
        unsigned seed = 1;    // noise seed
        double ruido = -1;    // noise in codes (standard deviation); -1: the board's own
        bool counter = false; // send 0,1,2,...,255,0,... instead of the muscle model
        bool control = false; // open a control FIFO (ponPeso, enviaControl)
        // Bytes handed over in bursts (--rafagas N,MS): at most this many held, for at most this
        // long; 0: each byte as it is made.
        int rafagaBytes = 0;
        int rafagaMs = 0;
        // A muscle that tires (--fatiga N): N stimuli without rest bring its strength to 1/e; 0 off.
        double fatiga = 0;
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
    // Exit status of a board that has ended normally (by itself or by stop()); -1 while it runs,
    // when it crashed or was killed, or before it started.
    int codigoSalida() const;

    // Path of the control FIFO (with Opciones::control; empty otherwise).
    QString controlPath() const;
    // Writes one line (without its '\n') to the control FIFO and returns the board's answer on its
    // standard output: "peso G" or "error". Empty when no answer came within milisegundos.
    QByteArray enviaControl(const QByteArray& linea, int milisegundos = 5000);
    // Hangs gramos on the board's transducer and waits for the acknowledgement: from then on every
    // byte the board sends carries the weight (those made before it have been written to the line,
    // though the line may still be handing a few over to its reader). False when the board refused
    // it or did not answer.
    bool ponPeso(double gramos, int milisegundos = 5000);

    // Runs orvanto-board --parametros for an amplitude byte and a frequency (converted into the
    // divisor the host would send), sampled at rate, with the stimulation on for trenMs; with
    // fatiga (stimuli to 1/e of the strength, above 0) also how trains every periodoMs tire it.
    // No value when the board refuses them or its answer cannot be read.
    static std::optional<ParametrosContraccion> parametros(int amplitud, double hz = 1,
                                                           int rate = 200, double trenMs = 1000,
                                                           double fatiga = 0,
                                                           double periodoMs = 2000);

private:
    void quitaEnlace();
    void quitaControl();
    // The next line of the board's standard output, without its '\n'; no value when none came in
    // time or the board ended.
    std::optional<QByteArray> leeLinea(int milisegundos);

    Opciones opciones_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QProcess> proceso_;
    QByteArray salida_; // the board's standard output not read as a line yet
};
