#include "support/simulated_board.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

SimulatedBoard::SimulatedBoard(Opciones opciones) : opciones_(opciones) {}

SimulatedBoard::SimulatedBoard() : SimulatedBoard(Opciones{}) {}

SimulatedBoard::~SimulatedBoard() {
    stop();
}

bool SimulatedBoard::start(int milisegundos) {
    stop();
    dir_ = std::make_unique<QTemporaryDir>();
    if (!dir_->isValid()) {
        return false;
    }
    QStringList argumentos = {
        QStringLiteral("--link"), devicePath(),
        QStringLiteral("--log"),  dir_->filePath(QStringLiteral("recibido.log")),
        QStringLiteral("--rate"), QString::number(opciones_.rate),
        QStringLiteral("--seed"), QString::number(opciones_.seed)};
    if (opciones_.counter) {
        argumentos << QStringLiteral("--pattern") << QStringLiteral("counter");
    }
    proceso_ = std::make_unique<QProcess>();
    proceso_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proceso_->start(QStringLiteral(ORVANTO_BOARD_PROGRAM), argumentos);
    if (!proceso_->waitForStarted(milisegundos)) {
        return false;
    }
    // "ready PATH" comes once the link exists.
    QDeadlineTimer limite(milisegundos);
    QByteArray salida;
    while (!salida.contains('\n')) {
        if (limite.hasExpired() || proceso_->state() != QProcess::Running) {
            return false;
        }
        proceso_->waitForReadyRead(static_cast<int>(std::max<qint64>(1, limite.remainingTime())));
        salida += proceso_->readAllStandardOutput();
    }
    return salida.startsWith("ready ") && QFileInfo(devicePath()).exists();
}

QString SimulatedBoard::devicePath() const {
    return dir_ ? dir_->filePath(QStringLiteral("placa")) : QString();
}

QByteArray SimulatedBoard::received() const {
    if (!dir_) {
        return {};
    }
    QFile log(dir_->filePath(QStringLiteral("recibido.log")));
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

void SimulatedBoard::kill() {
    if (running()) {
        proceso_->kill();
        proceso_->waitForFinished(5000);
        quitaEnlace();
    }
}

void SimulatedBoard::stop() {
    if (running()) {
        proceso_->terminate();
        if (!proceso_->waitForFinished(5000)) {
            proceso_->kill();
            proceso_->waitForFinished(5000);
        }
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
    return proceso_ && proceso_->state() != QProcess::NotRunning;
}
