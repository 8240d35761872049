// The serial communications control of the program, over QSerialPort.
//
// Members keep the names of the control the program was designed around (CommPort, Settings,
// InputLen, RThreshold, PortOpen, Input, Output, OnComm). Port n opens the device named by the
// environment variable ORVANTO_COMn when it is set, otherwise /dev/ttyS(n-1). Failures throw
// ErrorSerie, which carries a number and a description; callers show them as
// "Error:" + number + " " + description.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QLockFile;
class QSerialPort;
class QTimer;

class ErrorSerie : public std::runtime_error {
public:
    ErrorSerie(int32_t numero, const QString& descripcion);
    int32_t numero() const { return numero_; }
    const QString& descripcion() const { return descripcion_; }
    // "Error:" + number + " " + description, as message boxes show it.
    QString textoMensaje() const;

private:
    int32_t numero_;
    QString descripcion_;
};

// Error numbers raised by the control.
namespace errores_serie {
inline constexpr int32_t kValorNoValido = 380;    // malformed settings or bad property value
inline constexpr int32_t kPuertoNoValido = 8002;  // port number other than 1 or 2
inline constexpr int32_t kPuertoYaAbierto = 8005; // opened twice
inline constexpr int32_t kDispositivoNoDisponible = 8012; // missing device
inline constexpr int32_t kPuertoOcupado = 8013;           // held by another program
inline constexpr int32_t kPuertoCerrado = 8018;           // operation valid only while open
inline constexpr int32_t kDispositivoPerdido = 8020;      // device vanished while open
inline constexpr int32_t kErrorEscritura = 8021;          // a write failed
} // namespace errores_serie

// Line settings parsed from "baud,parity,data,stop", e.g. "19200,N,8,1".
struct ConfiguracionLinea {
    int32_t baudios = 19200;
    char paridad = 'N'; // N, E, O, M or S
    int bitsDatos = 8;  // 5..8
    int bitsParada = 1; // 1 or 2
};
// Throws ErrorSerie (kValorNoValido) on a malformed string.
ConfiguracionLinea fntAnalizaConfiguracion(const QString& strSettings);

// Device that port n opens: ORVANTO_COMn when set, otherwise /dev/ttyS(n-1).
QString fntDispositivoPuerto(int16_t intPuerto);

class SerialControl : public QObject {
    Q_OBJECT
public:
    explicit SerialControl(QObject* parent = nullptr);
    ~SerialControl() override;

    int16_t CommPort() const { return commPort_; }
    void
    setCommPort(int16_t puerto); // throws while the port is open or for a number other than 1/2

    QString Settings() const { return settings_; }
    void setSettings(const QString& settings); // throws ErrorSerie on a malformed string

    int16_t InputLen() const { return inputLen_; }
    void setInputLen(int16_t n); // 0 = everything queued

    int16_t RThreshold() const { return rThreshold_; }
    void setRThreshold(int16_t n); // 0 = no notifications; 1 = one per received byte

    bool PortOpen() const;
    // true opens (discarding bytes queued before the open), false closes. Throws ErrorSerie.
    void setPortOpen(bool abrir);

    // Takes up to InputLen bytes of what has been received (empty when nothing is queued).
    QByteArray Input();
    // Takes everything that has been received, whatever InputLen says. Throws as Input does.
    QByteArray InputTodo();
    // Hands bytes to the line at once, waiting for nothing; throws ErrorSerie when the port is
    // closed or the bytes cannot be taken.
    void Output(const QByteArray& datos);

    // Milliseconds the line rests after every byte of a frame.
    static constexpr int kPausaByte = 5;
    // What becomes of frames handed to OutputTramas: nothing when they have all gone out, otherwise
    // the error that dropped them (the port closed or failed before they were written).
    using FinTramas = std::function<void(const std::optional<ErrorSerie>&)>;
    // Longest a byte of a frame may take to leave before the frames are dropped as not writable.
    static constexpr int kLimiteEscrituraMs = 1000;
    // Queues frames to be written byte by byte, each byte followed by a rest of kPausaByte ms from
    // the moment the line reports it written (bytesWritten), and returns at once: the bytes go out
    // from the event loop, in the order the frames were queued, so frames
    // queued by different callers never interleave and a frame once begun is completed whatever the
    // event loop runs meanwhile. fin, when given, runs once from the event loop after the rest of the
    // last byte (or when the frames are dropped); whatever has to follow the frames goes there.
    // Throws ErrorSerie when the port is closed.
    void OutputTramas(const QList<QByteArray>& tramas, FinTramas fin = {});
    // Frames queued or being written (a byte's rest included).
    bool tramasPendientes() const;
    // Drops the frames that have not begun (their ends get the closed port's error); the one being
    // written goes on to its end.
    void descartaTramasPendientes();

    // Bytes received and not yet taken by Input.
    int32_t InBufferCount() const;
    // Received bytes are waiting for their notifications.
    bool quedanNotificaciones() const;

    // While the port is open the line is read on a steady cadence, every kIntervaloLecturaMs, and
    // not at every byte: the program sleeps between readings however fast the board sends. What a
    // reading brings is notified at once, from that pass of the event loop (datosRecibidos, then
    // OnComm for each byte).
    static constexpr int kIntervaloLecturaMs = 40;
    // Reads what the line holds now and notifies it, as the next reading would: for a caller about
    // to change what the bytes that have arrived so far are to be taken under. Nothing when the
    // port is closed; inside a notification only the reading is done (the bytes are notified once
    // the handler has returned).
    void leePendientes();
    // Real device path the port opened (symbolic links resolved), empty while closed.
    QString dispositivoAbierto() const;
    // The line's descriptor while the port is open (-1 while closed), and the bytes the frame queue
    // has handed to the line since the control was made: what a watcher of the line compares its
    // writes with.
    qintptr descriptor() const;
    quint64 bytesCola() const { return bytesCola_; }
    // Number of the current (or last) opening of the port; every successful open adds one.
    quint64 apertura() const { return apertura_; }
    // The device vanished during the last opening and the port has not been opened since. The loss
    // is reported once, by dispositivoPerdido; what fails afterwards only because of it needs no
    // message of its own.
    bool dispositivoPerdidoDesdeApertura() const { return perdidoDesdeApertura_; }

signals:
    // Bytes have been read: one notice for all of them, emitted before their OnComm notifications
    // (whatever RThreshold says). A handler that takes them with Input gets them as one batch.
    void datosRecibidos();
    // One notification per received byte, in order, emitted from the event loop in the pass that
    // read the bytes. A handler is never entered again from inside itself: bytes read meanwhile are
    // notified after it returns (handlers start no event loop of their own).
    void OnComm();
    // The device vanished while open: the port has been closed (once) and will not reopen itself.
    // apertura is the opening the loss belongs to.
    void dispositivoPerdido(int32_t numero, const QString& descripcion, quint64 apertura);

private:
    void despachaNotificaciones();
    // Keeps the serial port from watching the line for bytes (a wake-up for every one of them):
    // the line is read on the cadence instead.
    void apagaAvisoLectura();
    void escritos();
    void trataError(int codigo);
    void cierraPorPerdida();
    void recoge();
    void abre();
    void cierra();
    void aplicaLinea();
    // Frames: the next byte after a byte's rest, and the ends of frames.
    struct Envio {
        int pendientes = 0;
        std::optional<ErrorSerie> error;
        FinTramas fin;
    };
    struct Trama {
        QByteArray bytes;
        qsizetype escritos = 0;
        std::shared_ptr<Envio> envio;
    };
    void siguienteByte();
    void terminaTrama(std::optional<ErrorSerie> error);
    void descartaTramas(const ErrorSerie& motivo, bool tambienLaEmpezada);
    void avisaFin(const std::shared_ptr<Envio>& envio);

    QSerialPort* port_ = nullptr;
    int16_t commPort_ = 1;
    QString settings_ = QStringLiteral("9600,N,8,1");
    ConfiguracionLinea linea_;
    int16_t inputLen_ = 0;
    int16_t rThreshold_ = 0;
    QByteArray recibidos_;
    int64_t notificacionesPendientes_ = 0;
    bool lotePendiente_ = false; // bytes read and not yet announced by datosRecibidos
    QTimer* lectura_ = nullptr;  // the reading cadence
    bool despachando_ = false;
    bool perdido_ = false;
    QString dispositivo_;
    std::unique_ptr<QLockFile> bloqueo_; // lock of the name given, when it is a link
    int64_t bytesSinNotificar_ = 0;      // received bytes short of RThreshold
    bool cierrePendiente_ = false;       // the close after a lost device is scheduled
    bool perdidoDesdeApertura_ = false;
    quint64 apertura_ = 0;
    quint64 aperturaPerdida_ = 0; // opening whose loss is waiting to be reported
    std::deque<Trama> cola_;
    // Rest after the byte just written; while the byte has not left yet, the limit of its write.
    QTimer* pausa_ = nullptr;
    bool esperandoEscritura_ = false; // the byte in front has been handed over, not yet written
    quint64 bytesCola_ = 0;
};
