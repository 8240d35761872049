#include "stimulator/serial_control.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include <limits>
#include <utility>

using namespace errores_serie;

namespace {

const QString kTextoValorNoValido = QStringLiteral("Valor de propiedad no válido");
const QString kTextoPuertoNoValido = QStringLiteral("Puerto no válido");
const QString kTextoYaAbierto = QStringLiteral("El puerto ya está abierto");
const QString kTextoNoExiste = QStringLiteral("El dispositivo no existe");
const QString kTextoOcupado = QStringLiteral("El puerto está en uso por otro programa");
const QString kTextoCerrado = QStringLiteral("Operación válida sólo con el puerto abierto");
const QString kTextoPerdido = QStringLiteral("El dispositivo se ha desconectado");
const QString kTextoEscritura = QStringLiteral("Error al escribir en el puerto");
const QString kTextoApertura = QStringLiteral("No se puede abrir el puerto");

QString textoError(int32_t numero, const QString& descripcion) {
    return QStringLiteral("Error:") + QString::number(numero) + QLatin1Char(' ') + descripcion;
}

// Lock file of a device name, in the folder and with the name that QSerialPort (and other programs
// that follow the same convention) use: "LCK.." and the path without "/dev/", '/' turned into '_'.
// QSerialPort locks the name it opens; we open the real device, so a program that reaches the same
// line through a symbolic link would lock another name: we also hold (and first check) the lock of
// the name we were given.
QString fntRutaBloqueo(const QString& dispositivo) {
    static const QString carpeta = [] {
        const QStringList candidatas = {QStringLiteral("/var/lock"), QStringLiteral("/etc/locks"),
                                        QStringLiteral("/var/spool/locks"),
                                        QStringLiteral("/var/spool/uucp"), QDir::tempPath()};
        for (const QString& c : candidatas) {
            const QFileInfo info(c);
            if (info.isDir() && info.isWritable()) {
                return c;
            }
        }
        return QDir::tempPath();
    }();
    QString nombre = QFileInfo(dispositivo).absoluteFilePath();
    if (nombre.startsWith(QStringLiteral("/dev/"))) {
        nombre.remove(0, 5);
    }
    nombre.replace(QLatin1Char('/'), QLatin1Char('_'));
    return carpeta + QStringLiteral("/LCK..") + nombre;
}

QSerialPort::Parity paridadQt(char paridad) {
    switch (paridad) {
    case 'E':
        return QSerialPort::EvenParity;
    case 'O':
        return QSerialPort::OddParity;
    case 'M':
        return QSerialPort::MarkParity;
    case 'S':
        return QSerialPort::SpaceParity;
    default:
        return QSerialPort::NoParity;
    }
}

} // namespace

ErrorSerie::ErrorSerie(int32_t numero, const QString& descripcion)
    : std::runtime_error(textoError(numero, descripcion).toStdString()), numero_(numero),
      descripcion_(descripcion) {}

QString ErrorSerie::textoMensaje() const {
    return textoError(numero_, descripcion_);
}

ConfiguracionLinea fntAnalizaConfiguracion(const QString& strSettings) {
    const QStringList campos = strSettings.split(QLatin1Char(','));
    if (campos.size() != 4) {
        throw ErrorSerie(kValorNoValido, kTextoValorNoValido);
    }
    ConfiguracionLinea linea;
    bool ok = false;
    const QString baudios = campos[0].trimmed();
    const qlonglong valorBaudios = baudios.toLongLong(&ok);
    if (!ok || baudios.startsWith(QLatin1Char('+')) || valorBaudios <= 0 ||
        valorBaudios > std::numeric_limits<int32_t>::max()) {
        throw ErrorSerie(kValorNoValido, kTextoValorNoValido);
    }
    linea.baudios = static_cast<int32_t>(valorBaudios);

    const QString paridad = campos[1].trimmed().toUpper();
    if (paridad.size() != 1 || !QStringLiteral("NEOMS").contains(paridad[0])) {
        throw ErrorSerie(kValorNoValido, kTextoValorNoValido);
    }
    linea.paridad = paridad[0].toLatin1();

    const QString datos = campos[2].trimmed();
    if (datos.size() != 1 || datos[0] < QLatin1Char('5') || datos[0] > QLatin1Char('8')) {
        throw ErrorSerie(kValorNoValido, kTextoValorNoValido);
    }
    linea.bitsDatos = datos[0].digitValue();

    const QString parada = campos[3].trimmed();
    if (parada != QStringLiteral("1") && parada != QStringLiteral("2")) {
        throw ErrorSerie(kValorNoValido, kTextoValorNoValido);
    }
    linea.bitsParada = parada.toInt();
    return linea;
}

QString fntDispositivoPuerto(int16_t intPuerto) {
    const QByteArray variable = QByteArrayLiteral("ORVANTO_COM") + QByteArray::number(intPuerto);
    const QString valor = qEnvironmentVariable(variable.constData());
    if (!valor.isEmpty()) {
        return valor;
    }
    return QStringLiteral("/dev/ttyS") + QString::number(intPuerto - 1);
}

SerialControl::SerialControl(QObject* parent) : QObject(parent), port_(new QSerialPort(this)) {
    linea_ = fntAnalizaConfiguracion(settings_);
    pausa_ = new QTimer(this);
    pausa_->setSingleShot(true);
    pausa_->setTimerType(Qt::PreciseTimer);
    connect(pausa_, &QTimer::timeout, this, &SerialControl::siguienteByte);
    lectura_ = new QTimer(this);
    lectura_->setInterval(kIntervaloLecturaMs);
    connect(lectura_, &QTimer::timeout, this, &SerialControl::leePendientes);
    // Only while the port watches the line itself (see apagaAvisoLectura): then every byte is read
    // as it comes, as the cadence would read it.
    connect(port_, &QSerialPort::readyRead, this, &SerialControl::leePendientes);
    connect(port_, &QSerialPort::bytesWritten, this, &SerialControl::escritos);
    connect(port_, &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError codigo) { trataError(static_cast<int>(codigo)); });
}

SerialControl::~SerialControl() {
    // Closing is all that is left to do; nothing is reported from here.
    if (port_->isOpen()) {
        port_->close();
    }
    bloqueo_.reset();
}

void SerialControl::setCommPort(int16_t puerto) {
    if (puerto != 1 && puerto != 2) {
        throw ErrorSerie(kPuertoNoValido, kTextoPuertoNoValido);
    }
    if (PortOpen()) {
        throw ErrorSerie(kPuertoYaAbierto, kTextoYaAbierto);
    }
    commPort_ = puerto;
}

void SerialControl::setSettings(const QString& settings) {
    const ConfiguracionLinea linea = fntAnalizaConfiguracion(settings);
    settings_ = settings;
    linea_ = linea;
    if (PortOpen()) {
        aplicaLinea();
    }
}

void SerialControl::setInputLen(int16_t n) {
    if (n < 0) {
        throw ErrorSerie(kValorNoValido, kTextoValorNoValido);
    }
    inputLen_ = n;
}

void SerialControl::setRThreshold(int16_t n) {
    if (n < 0) {
        throw ErrorSerie(kValorNoValido, kTextoValorNoValido);
    }
    rThreshold_ = n;
    bytesSinNotificar_ = 0;
}

bool SerialControl::PortOpen() const {
    return port_->isOpen() && !perdido_;
}

void SerialControl::setPortOpen(bool abrir) {
    if (abrir) {
        abre();
    } else {
        cierra();
    }
}

void SerialControl::abre() {
    if (perdido_) {
        // A lost device whose deferred close has not run yet: finish it (and report it) now. The
        // report names the opening it belongs to, so it is not taken for one of the opening below.
        cierraPorPerdida();
    }
    if (port_->isOpen()) {
        throw ErrorSerie(kPuertoYaAbierto, kTextoYaAbierto);
    }
    const QFileInfo nombre(fntDispositivoPuerto(commPort_));
    const QString real = nombre.canonicalFilePath(); // empty when it does not exist
    struct stat datos {};
    // A name the system cannot even look up (far too long, say) is no device either.
    if (real.isEmpty() || ::stat(QFile::encodeName(real).constData(), &datos) != 0) {
        throw ErrorSerie(kDispositivoNoDisponible, kTextoNoExiste);
    }
    std::unique_ptr<QLockFile> bloqueo;
    if (nombre.absoluteFilePath() != real) {
        bloqueo = std::make_unique<QLockFile>(fntRutaBloqueo(nombre.absoluteFilePath()));
        bloqueo->setStaleLockTime(0); // only a dead holder's lock is stale
        if (!bloqueo->tryLock(0)) {
            // Only a lock held by someone else means the port is in use; a lock that cannot be
            // made (a name far too long, for instance) means there is no such port.
            if (bloqueo->error() == QLockFile::LockFailedError) {
                throw ErrorSerie(kPuertoOcupado, kTextoOcupado);
            }
            throw ErrorSerie(kDispositivoNoDisponible, kTextoNoExiste);
        }
    }

    port_->setPortName(real);
    if (!port_->open(QIODevice::ReadWrite)) {
        const QSerialPort::SerialPortError codigo = port_->error();
        port_->clearError();
        switch (codigo) {
        case QSerialPort::DeviceNotFoundError:
            throw ErrorSerie(kDispositivoNoDisponible, kTextoNoExiste);
        case QSerialPort::PermissionError:
            throw ErrorSerie(kPuertoOcupado, kTextoOcupado);
        default:
            throw ErrorSerie(kDispositivoNoDisponible, kTextoApertura);
        }
    }
    bloqueo_ = std::move(bloqueo);
    perdido_ = false;
    perdidoDesdeApertura_ = false;
    ++apertura_;
    dispositivo_ = real;
    aplicaLinea();
    // Whatever the line brought before the open is not ours.
    port_->clear(QSerialPort::Input);
    ::tcflush(static_cast<int>(port_->handle()), TCIFLUSH);
    recibidos_.clear();
    notificacionesPendientes_ = 0;
    lotePendiente_ = false;
    bytesSinNotificar_ = 0;
    apagaAvisoLectura();
    lectura_->start();
}

void SerialControl::apagaAvisoLectura() {
    // The serial port watches its line with a read notifier of its own, a child of it, that wakes
    // the program for every byte. It is switched off; the line is read on the cadence. Should the
    // port ever watch the line again, what it reads is taken first at the next reading (recoge),
    // so nothing is lost or reordered either way.
    const qintptr linea = port_->handle();
    for (QSocketNotifier* aviso : port_->findChildren<QSocketNotifier*>()) {
        if (aviso->type() == QSocketNotifier::Read && aviso->socket() == linea) {
            aviso->setEnabled(false);
        }
    }
}

void SerialControl::aplicaLinea() {
    port_->setBaudRate(linea_.baudios);
    port_->setParity(paridadQt(linea_.paridad));
    port_->setDataBits(static_cast<QSerialPort::DataBits>(linea_.bitsDatos));
    port_->setStopBits(linea_.bitsParada == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    port_->setFlowControl(QSerialPort::NoFlowControl);
    port_->clearError();
}

void SerialControl::cierra() {
    // Closing waits for nothing: whatever is queued is dropped. A caller that must not cut a frame
    // closes once the frames have gone out (from the end of the last one).
    descartaTramas(ErrorSerie(kPuertoCerrado, kTextoCerrado), true);
    lectura_->stop();
    if (port_->isOpen()) {
        port_->close();
        port_->clearError();
    }
    bloqueo_.reset();
    dispositivo_.clear();
    recibidos_.clear();
    notificacionesPendientes_ = 0;
    lotePendiente_ = false;
    bytesSinNotificar_ = 0;
}

QByteArray SerialControl::Input() {
    if (!PortOpen()) {
        throw ErrorSerie(kPuertoCerrado, kTextoCerrado);
    }
    const qsizetype n =
        inputLen_ == 0 ? recibidos_.size() : std::min<qsizetype>(inputLen_, recibidos_.size());
    QByteArray datos = recibidos_.left(n);
    recibidos_.remove(0, n);
    return datos;
}

QByteArray SerialControl::InputTodo() {
    if (!PortOpen()) {
        throw ErrorSerie(kPuertoCerrado, kTextoCerrado);
    }
    return std::exchange(recibidos_, QByteArray());
}

void SerialControl::Output(const QByteArray& datos) {
    if (!PortOpen()) {
        throw ErrorSerie(kPuertoCerrado, kTextoCerrado);
    }
    if (datos.isEmpty()) {
        return;
    }
    const qint64 escritos = port_->write(datos);
    if (escritos != datos.size()) {
        throw ErrorSerie(kErrorEscritura, kTextoEscritura);
    }
    // Put the bytes on the line now, as far as it takes them without waiting; the rest goes when
    // the line can take it, and bytesWritten says when they have gone.
    port_->flush();
    if (perdido_) {
        throw ErrorSerie(kDispositivoPerdido, kTextoPerdido);
    }
}

int32_t SerialControl::InBufferCount() const {
    return static_cast<int32_t>(recibidos_.size());
}

bool SerialControl::quedanNotificaciones() const {
    if (notificacionesPendientes_ > 0 || lotePendiente_) {
        return true;
    }
    if (rThreshold_ <= 0 || !PortOpen()) {
        return false;
    }
    int enLinea = 0; // bytes the line holds, not read yet
    if (::ioctl(static_cast<int>(port_->handle()), FIONREAD, &enLinea) != 0) {
        enLinea = 0;
    }
    return bytesSinNotificar_ + port_->bytesAvailable() + enLinea >= rThreshold_;
}

qintptr SerialControl::descriptor() const {
    return PortOpen() ? port_->handle() : -1;
}

QString SerialControl::dispositivoAbierto() const {
    return PortOpen() ? dispositivo_ : QString();
}

void SerialControl::leePendientes() {
    recoge();
    despachaNotificaciones();
}

void SerialControl::recoge() {
    if (!PortOpen()) {
        return;
    }
    QByteArray nuevos;
    if (port_->bytesAvailable() > 0) {
        // What the port read itself came before what the line still holds.
        nuevos = port_->readAll();
        apagaAvisoLectura();
    }
    const int linea = static_cast<int>(port_->handle());
    bool bPerdido = false;
    pollfd estado{linea, POLLIN, 0};
    if (::poll(&estado, 1, 0) > 0) {
        if ((estado.revents & POLLIN) != 0) {
            char bloque[4096];
            for (;;) {
                const ssize_t n = ::read(linea, bloque, sizeof bloque);
                if (n > 0) {
                    nuevos.append(bloque, n);
                    if (static_cast<std::size_t>(n) == sizeof bloque) {
                        continue;
                    }
                } else if (n < 0 && errno == EINTR) {
                    continue;
                } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                    bPerdido = true;
                }
                break;
            }
        }
        // A line hung up (an adapter unplugged, the other end of a pseudo-terminal gone).
        if ((estado.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            bPerdido = true;
        }
    }
    if (!nuevos.isEmpty()) {
        recibidos_.append(nuevos);
        lotePendiente_ = true;
        if (rThreshold_ > 0) {
            bytesSinNotificar_ += nuevos.size();
            notificacionesPendientes_ += bytesSinNotificar_ / rThreshold_;
            bytesSinNotificar_ %= rThreshold_;
        }
    }
    if (bPerdido) {
        trataError(static_cast<int>(QSerialPort::ResourceError));
    }
}

void SerialControl::despachaNotificaciones() {
    // A handler is not entered again from inside itself: what is read meanwhile is notified by the
    // loop below once it has returned.
    if (despachando_) {
        return;
    }
    despachando_ = true;
    struct Fin {
        bool& despachando;
        ~Fin() { despachando = false; }
    } fin{despachando_};
    while (PortOpen()) {
        if (lotePendiente_) {
            lotePendiente_ = false;
            emit datosRecibidos();
            continue;
        }
        if (notificacionesPendientes_ == 0) {
            break;
        }
        --notificacionesPendientes_;
        emit OnComm();
    }
}

void SerialControl::trataError(int codigo) {
    const auto error = static_cast<QSerialPort::SerialPortError>(codigo);
    switch (error) {
    case QSerialPort::ResourceError:
    case QSerialPort::DeviceNotFoundError:
    case QSerialPort::ReadError:
        break;
    default:
        return;
    }
    if (!port_->isOpen() || perdido_) {
        return;
    }
    // The device is gone. Closing from inside QSerialPort's own error signal re-enters it, so the
    // close runs once, from the event loop; until then the port already reads as closed.
    perdido_ = true;
    perdidoDesdeApertura_ = true;
    aperturaPerdida_ = apertura_;
    if (!cierrePendiente_) {
        cierrePendiente_ = true;
        QTimer::singleShot(0, this, &SerialControl::cierraPorPerdida);
    }
}

void SerialControl::cierraPorPerdida() {
    cierrePendiente_ = false;
    if (!perdido_) {
        return; // already reported, and opened again since
    }
    const ErrorSerie perdida(kDispositivoPerdido, kTextoPerdido);
    descartaTramas(perdida, true);
    cierra();
    perdido_ = false;
    emit dispositivoPerdido(kDispositivoPerdido, kTextoPerdido, aperturaPerdida_);
}

// --- Paced frames ---

void SerialControl::OutputTramas(const QList<QByteArray>& tramas, FinTramas fin) {
    if (!PortOpen()) {
        throw ErrorSerie(kPuertoCerrado, kTextoCerrado);
    }
    auto envio = std::make_shared<Envio>();
    envio->fin = std::move(fin);
    for (const QByteArray& trama : tramas) {
        if (!trama.isEmpty()) {
            cola_.push_back(Trama{trama, 0, envio});
            ++envio->pendientes;
        }
    }
    if (envio->pendientes == 0) {
        avisaFin(envio);
        return;
    }
    if (!pausa_->isActive() && !esperandoEscritura_) {
        siguienteByte(); // the line is idle: the first byte goes now
    }
}

bool SerialControl::tramasPendientes() const {
    return !cola_.empty() || pausa_->isActive() || esperandoEscritura_;
}

void SerialControl::descartaTramasPendientes() {
    descartaTramas(ErrorSerie(kPuertoCerrado, kTextoCerrado), false);
}

// Ends run from the event loop, never inside a call into the control: an end may queue frames or
// close the port without pulling the queue from under the code that is walking it.
void SerialControl::avisaFin(const std::shared_ptr<Envio>& envio) {
    if (!envio->fin) {
        return;
    }
    QMetaObject::invokeMethod(
        this, [fin = std::move(envio->fin), error = envio->error] { fin(error); },
        Qt::QueuedConnection);
    envio->fin = nullptr;
}

void SerialControl::escritos() {
    // The byte in front has left: its rest begins.
    if (esperandoEscritura_ && port_->bytesToWrite() == 0) {
        esperandoEscritura_ = false;
        pausa_->start(kPausaByte);
    }
}

void SerialControl::siguienteByte() {
    if (esperandoEscritura_) {
        // The byte in front has not left within the limit: the line does not take it.
        esperandoEscritura_ = false;
        descartaTramas(ErrorSerie(kErrorEscritura, kTextoEscritura), true);
        return;
    }
    // The rest after the last byte of the frame in front has passed: that frame is done.
    while (!cola_.empty() && cola_.front().escritos == cola_.front().bytes.size()) {
        terminaTrama(std::nullopt);
    }
    if (cola_.empty()) {
        return;
    }
    Trama& trama = cola_.front();
    esperandoEscritura_ = true;
    pausa_->start(kLimiteEscrituraMs);
    ++bytesCola_;
    try {
        Output(trama.bytes.mid(trama.escritos, 1));
    } catch (const ErrorSerie& error) {
        esperandoEscritura_ = false;
        descartaTramas(error, true);
        return;
    }
    ++trama.escritos;
    // Taken by the line at once (as it nearly always is): its rest begins now, without another
    // pass of the event loop for bytesWritten to say what is already known.
    escritos();
}

void SerialControl::terminaTrama(std::optional<ErrorSerie> error) {
    const std::shared_ptr<Envio> envio = cola_.front().envio;
    cola_.pop_front();
    if (error && !envio->error) {
        envio->error = std::move(error);
    }
    if (--envio->pendientes == 0) {
        avisaFin(envio);
    }
}

void SerialControl::descartaTramas(const ErrorSerie& motivo, bool tambienLaEmpezada) {
    // Frames behind the one in front have not begun; the one in front has once a byte of it is out.
    std::deque<Trama> quedan;
    if (!tambienLaEmpezada && !cola_.empty() && cola_.front().escritos > 0) {
        quedan.push_back(std::move(cola_.front()));
        cola_.pop_front();
    }
    while (!cola_.empty()) {
        terminaTrama(motivo);
    }
    cola_ = std::move(quedan);
    if (cola_.empty()) {
        pausa_->stop();
        esperandoEscritura_ = false;
    }
}
