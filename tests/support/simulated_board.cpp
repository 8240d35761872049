/*
 * Runs the board program as a child process for a test and talks to it through its standard output
 * and an optional control FIFO. start() turns Opciones into arguments, launches the program with a
 * fresh temporary folder for its link, log and FIFO, and waits for its "ready" line. Every line
 * read from the board goes through leeLinea(), which keeps unread output in salida_, so the answer
 * to enviaControl() is the next line after it. stop() and kill() end the process and remove what a
 * killed board leaves behind; parametros() runs a separate one-shot process.
 */
#include "support/simulated_board.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <map>
#include <unistd.h>

SimulatedBoard::SimulatedBoard(Opciones opciones) : opciones_(opciones) {}

SimulatedBoard::SimulatedBoard() : SimulatedBoard(Opciones{}) {}

SimulatedBoard::~SimulatedBoard() {
    stop();
}

bool SimulatedBoard::start(int milisegundos) {
    // Stopping first lets start() be called again; clearing salida_ keeps a line left over from
    // the previous run from being taken as the new "ready".
    stop();
    salida_.clear();
    // Replacing dir_ destroys the previous QTemporaryDir, which by default removes its folder, so
    // each run gets new paths for link, log and FIFO.
    dir_ = std::make_unique<QTemporaryDir>();
    if (!dir_->isValid()) {
        return false;
    }
    QStringList argumentos = {
        QStringLiteral("--link"), devicePath(),
        QStringLiteral("--log"),  dir_->filePath(QStringLiteral("recibido.log")),
        QStringLiteral("--rate"), QString::number(opciones_.rate),
        QStringLiteral("--seed"), QString::number(opciones_.seed)};
    // Only a value of 0 or more is passed; the default -1 leaves the board's own noise.
    if (opciones_.ruido >= 0) {
        argumentos << QStringLiteral("--noise") << QString::number(opciones_.ruido);
    }
    if (opciones_.counter) {
        argumentos << QStringLiteral("--pattern") << QStringLiteral("counter");
    }
    if (opciones_.control) {
        argumentos << QStringLiteral("--control") << controlPath();
    }
    if (opciones_.fatiga > 0) {
        // Precision 17 writes the double so that it reads back as the same value on the board's
        // side.
        argumentos << QStringLiteral("--fatiga") << QString::number(opciones_.fatiga, 'g', 17);
    }
    if (opciones_.rafagaBytes > 0) {
        // For example rafagaBytes 64 and rafagaMs 20 give "--rafagas 64,20".
        argumentos << QStringLiteral("--rafagas")
                   << QStringLiteral("%1,%2").arg(opciones_.rafagaBytes).arg(opciones_.rafagaMs);
    }
    proceso_ = std::make_unique<QProcess>();
    // The board's standard error goes straight to the test's, so standard output carries only the
    // lines leeLinea() reads.
    proceso_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proceso_->start(QStringLiteral(ORVANTO_BOARD_PROGRAM), argumentos);
    if (!proceso_->waitForStarted(milisegundos)) {
        return false;
    }
    // "ready PATH" comes once the link (and the control FIFO) exist.
    const std::optional<QByteArray> listo = leeLinea(milisegundos);
    // The same milisegundos budget applies separately to the start and to the wait for the line,
    // so start() can take up to twice that long.
    return listo && listo->startsWith("ready ") && QFileInfo(devicePath()).exists();
}

std::optional<QByteArray> SimulatedBoard::leeLinea(int milisegundos) {
    if (!proceso_) {
        return std::nullopt;
    }
    QDeadlineTimer limite(milisegundos);
    for (;;) {
        // Output is appended before each search for '\n', so a line split across several reads is
        // returned only once whole; anything after it stays in salida_ for the next call.
        salida_ += proceso_->readAllStandardOutput();
        const qsizetype fin = salida_.indexOf('\n');
        if (fin >= 0) {
            QByteArray linea = salida_.left(fin);
            salida_.remove(0, fin + 1);
            return linea;
        }
        // Checked only after the buffer was searched, so a line the board wrote just before ending
        // is still returned.
        if (limite.hasExpired() || proceso_->state() != QProcess::Running) {
            return std::nullopt;
        }
        // At least 1 ms per wait; the loop then reads again and checks the limit.
        proceso_->waitForReadyRead(static_cast<int>(std::max<qint64>(1, limite.remainingTime())));
    }
}

QString SimulatedBoard::devicePath() const {
    // Empty before the first start(), since the folder does not exist yet.
    return dir_ ? dir_->filePath(QStringLiteral("placa")) : QString();
}

QByteArray SimulatedBoard::received() const {
    if (!dir_) {
        return {};
    }
    QFile log(dir_->filePath(QStringLiteral("recibido.log")));
    // The whole log is read again on each call; empty before start() or when the file cannot be
    // opened.
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

void SimulatedBoard::kill() {
    // Waits up to 5 s for the killed process, then removes both link and FIFO itself, since a
    // killed board cannot.
    if (running()) {
        proceso_->kill();
        proceso_->waitForFinished(5000);
        quitaEnlace();
        quitaControl();
    }
}

void SimulatedBoard::stop() {
    if (running()) {
        // SIGTERM first; only when the board has not ended within 5 s is it killed, and only then
        // is its FIFO removed here, because a board that ended cleanly removed it itself.
        proceso_->terminate();
        if (!proceso_->waitForFinished(5000)) {
            proceso_->kill();
            proceso_->waitForFinished(5000);
            quitaControl();
        }
        // Done in both cases; after a clean end the link is already gone and the symbolic-link
        // check makes this a no-op.
        quitaEnlace();
    }
}

void SimulatedBoard::quitaEnlace() {
    // The board removes its link when it ends cleanly; a killed one cannot. Left behind, the link
    // would name a pseudo-terminal number that the system hands to the next pair opened, another
    // test's board perhaps, and a later open of the port would reach that one.
    if (QFileInfo(devicePath()).isSymLink()) {
        QFile::remove(devicePath());
    }
}

bool SimulatedBoard::running() const {
    // A process that is still starting counts as running.
    return proceso_ && proceso_->state() != QProcess::NotRunning;
}

void SimulatedBoard::quitaControl() {
    // A board that ends cleanly removes its FIFO; after a killed one it is taken away here, so that
    // a test that looks for it sees what the board did when it could.
    if (!controlPath().isEmpty()) {
        QFile::remove(controlPath());
    }
}

int SimulatedBoard::codigoSalida() const {
    if (!proceso_ || proceso_->state() != QProcess::NotRunning ||
        proceso_->exitStatus() != QProcess::NormalExit) {
        // A board ended by a signal reports a crash exit status, so stop() after a forced kill
        // also gives -1 here.
        return -1;
    }
    return proceso_->exitCode();
}

QString SimulatedBoard::controlPath() const {
    // Empty without Opciones::control or before start(); enviaControl() and quitaControl() rely on
    // this to do nothing.
    return dir_ && opciones_.control ? dir_->filePath(QStringLiteral("control")) : QString();
}

QByteArray SimulatedBoard::enviaControl(const QByteArray& linea, int milisegundos) {
    if (!running() || controlPath().isEmpty()) {
        return {};
    }
    // Non-blocking: the board holds the reading end while it runs, so the open succeeds at once; a
    // line shorter than the pipe's atomic size goes in whole.
    const int fd =
        ::open(QFile::encodeName(controlPath()).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    // Opening fails when no process holds the reading end, and the answer is then empty.
    if (fd < 0) {
        return {};
    }
    const QByteArray texto = linea + '\n';
    ssize_t escrito = -1;
    do {
        escrito = ::write(fd, texto.constData(), static_cast<size_t>(texto.size()));
    } while (escrito < 0 && errno == EINTR);
    ::close(fd);
    // A short or failed write is treated as no answer, without waiting for a line.
    if (escrito != texto.size()) {
        return {};
    }
    // The answer is taken as the next whole line on the board's standard output; no line within
    // milisegundos gives an empty array.
    return leeLinea(milisegundos).value_or(QByteArray());
}

bool SimulatedBoard::ponPeso(double gramos, int milisegundos) {
    // The grams as the board reads them: '.' as the decimal point, shortest exact form.
    char texto[64];
    // Shortest form that reads back exactly: 50 becomes "50", 12.5 becomes "12.5".
    const auto fin = std::to_chars(texto, texto + sizeof texto, gramos);
    const QByteArray orden = QByteArray("peso ") + QByteArray(texto, fin.ptr - texto);
    const QByteArray respuesta = enviaControl(orden, milisegundos);
    bool numero = false;
    const double aplicado = respuesta.mid(5).toDouble(&numero);
    return respuesta.startsWith("peso ") && numero && aplicado == gramos;
}

std::optional<ParametrosContraccion> SimulatedBoard::parametros(int amplitud, double hz, int rate,
                                                                double trenMs, double fatiga,
                                                                double periodoMs) {
    // A separate process that exits on its own, independent of any running board and of this
    // object's state.
    QProcess proceso;
    proceso.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList argumentos = {QStringLiteral("--parametros"), QString::number(amplitud),
                              QString::number(hz, 'g', 17), QStringLiteral("--rate"),
                              QString::number(rate), QStringLiteral("--train"),
                              QString::number(trenMs, 'g', 17)};
    if (fatiga > 0) {
        argumentos << QStringLiteral("--fatiga") << QString::number(fatiga, 'g', 17)
                   << QStringLiteral("--periodo") << QString::number(periodoMs, 'g', 17);
    }
    proceso.start(QStringLiteral(ORVANTO_BOARD_PROGRAM), argumentos);
    if (!proceso.waitForFinished(60000) || proceso.exitStatus() != QProcess::NormalExit ||
        proceso.exitCode() != 0) {
        return std::nullopt;
    }
    std::map<QByteArray, double> valores;
    // Each line must be "name value": a line with more or fewer parts, a value that is not a
    // number, or a name seen twice rejects the whole answer; empty lines, such as the one after
    // the final '\n', are skipped.
    for (const QByteArray& linea : proceso.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> partes = linea.split(' ');
        if (linea.isEmpty()) {
            continue;
        }
        bool numero = false;
        const double valor = partes.value(1).toDouble(&numero); // the C form, whatever the locale
        if (partes.size() != 2 || !numero || valores.count(partes[0]) != 0) {
            return std::nullopt;
        }
        valores[partes[0]] = valor;
    }
    const auto valor = [&valores](const char* clave) -> std::optional<double> {
        const auto v = valores.find(clave);
        return v == valores.end() ? std::nullopt : std::optional<double>(v->second);
    };
    // These nine names are required; every other field becomes empty when its name is missing.
    for (const char* clave : {"divisor", "frequency_hz", "stimuli", "baseline", "peak", "amplitude",
                              "baseline_exact", "peak_exact", "amplitude_exact"}) {
        if (!valor(clave)) {
            return std::nullopt;
        }
    }
    ParametrosContraccion p;
    // The cast truncates towards zero, so the board must write whole numbers for these counts.
    p.divisor = static_cast<int>(*valor("divisor"));
    p.frecuencia = *valor("frequency_hz");
    p.estimulos = static_cast<int>(*valor("stimuli"));
    p.lineaBase = *valor("baseline");
    p.pico = *valor("peak");
    p.amplitud = *valor("amplitude");
    p.latencia = valor("onset_ms");
    p.tiempoAlPico = valor("time_to_peak_ms");
    p.semirrelajacion = valor("half_relaxation_ms");
    p.duracion = valor("duration_ms");
    p.meseta = valor("plateau");
    p.mesetaSobreBase = valor("plateau_above_baseline");
    p.inicioRelajacion = valor("relaxation_start_ms");
    p.lineaBaseExacta = *valor("baseline_exact");
    p.picoExacto = *valor("peak_exact");
    p.amplitudExacta = *valor("amplitude_exact");
    p.mesetaExacta = valor("plateau_exact");
    p.rizado = valor("ripple");
    const auto entero = [&valor](const char* clave) -> std::optional<int> {
        const auto v = valor(clave);
        return v ? std::optional<int>(static_cast<int>(*v)) : std::nullopt;
    };
    p.umbralCodigo = entero("threshold_amplitude_code");
    p.umbralVoltios = valor("threshold_volts");
    p.maximaCodigo = entero("maximal_amplitude_code");
    p.maximaVoltios = valor("maximal_volts");
    p.fusionHz = valor("fusion_frequency_hz");
    p.fatigaMitadS = valor("fatigue_half_s");
    // The times come all together, and only with a contraction.
    const bool tiempos = p.latencia && p.tiempoAlPico && p.semirrelajacion && p.duracion &&
                         p.inicioRelajacion;
    const bool ninguno = !p.latencia && !p.tiempoAlPico && !p.semirrelajacion && !p.duracion &&
                         !p.inicioRelajacion;
    if (!(tiempos ? p.amplitud > 0 : ninguno) ||
        p.meseta.has_value() != p.mesetaSobreBase.has_value()) {
        return std::nullopt;
    }
    return p;
}
