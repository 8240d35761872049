// The serial control on real pseudo-terminals: settings, opening, exclusive use, reception order,
// a vanishing device and writes on a closed port.
#include "stimulator/mod_control_pic.h"
#include "stimulator/serial_control.h"
#include "support/esperas.h"
#include "support/pty_pair.h"

#include "common/mod_global.h"
#include "support/ordenes_placa.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace errores_serie;

namespace {

// Runs f and returns the number of the ErrorSerie it throws (0 when it throws nothing).
template <typename F> int32_t numeroError(F&& f) {
    try {
        f();
    } catch (const ErrorSerie& e) {
        return e.numero();
    }
    return 0;
}

// Port 1 points at a device path for the lifetime of the object.
struct PuertoEn {
    explicit PuertoEn(const QString& ruta) { qputenv("ORVANTO_COM1", ruta.toLocal8Bit()); }
    ~PuertoEn() { qunsetenv("ORVANTO_COM1"); }
};

void configura(SerialControl& control) {
    control.setCommPort(1);
    control.setSettings(QStringLiteral("19200,N,8,1"));
    control.setInputLen(1);
    control.setRThreshold(1);
}

} // namespace

TEST(ConfiguracionSerie, AnalizaCadenasValidas) {
    const ConfiguracionLinea a = fntAnalizaConfiguracion(QStringLiteral("19200,N,8,1"));
    EXPECT_EQ(a.baudios, 19200);
    EXPECT_EQ(a.paridad, 'N');
    EXPECT_EQ(a.bitsDatos, 8);
    EXPECT_EQ(a.bitsParada, 1);
    const ConfiguracionLinea b = fntAnalizaConfiguracion(QStringLiteral("9600,e,7,2"));
    EXPECT_EQ(b.baudios, 9600);
    EXPECT_EQ(b.paridad, 'E');
    EXPECT_EQ(b.bitsDatos, 7);
    EXPECT_EQ(b.bitsParada, 2);
}

TEST(ConfiguracionSerie, CadenaMalFormadaEsErrorYNoCambiaNada) {
    const char* const malas[] = {"",           "19200",       "19200,N,8",    "19200,N,8,1,1",
                                 "abc,N,8,1",  "0,N,8,1",     "-9600,N,8,1",  "19200,X,8,1",
                                 "19200,,8,1", "19200,N,9,1", "19200,N,4,1",  "19200,N,8,3",
                                 "19200,N,8,", "19200;N;8;1", "19200,NN,8,1", "99999999999,N,8,1"};
    SerialControl control;
    control.setSettings(QStringLiteral("19200,N,8,1"));
    for (const char* mala : malas) {
        SCOPED_TRACE(mala);
        EXPECT_EQ(numeroError([&] { fntAnalizaConfiguracion(QString::fromLatin1(mala)); }),
                  kValorNoValido);
        EXPECT_EQ(numeroError([&] { control.setSettings(QString::fromLatin1(mala)); }),
                  kValorNoValido);
        EXPECT_EQ(control.Settings(), QStringLiteral("19200,N,8,1"));
    }
}

TEST(ControlSerie, PuertoDistintoDeUnoODosNoEsValido) {
    SerialControl control;
    for (int16_t puerto : {int16_t(0), int16_t(3), int16_t(-1)}) {
        EXPECT_EQ(numeroError([&] { control.setCommPort(puerto); }), kPuertoNoValido) << puerto;
    }
    control.setCommPort(2);
    EXPECT_EQ(control.CommPort(), 2);
}

TEST(ControlSerie, DispositivoDelPuerto) {
    qunsetenv("ORVANTO_COM2");
    EXPECT_EQ(fntDispositivoPuerto(1), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(fntDispositivoPuerto(2), QStringLiteral("/dev/ttyS1"));
    qputenv("ORVANTO_COM2", "/tmp/placa");
    EXPECT_EQ(fntDispositivoPuerto(2), QStringLiteral("/tmp/placa"));
    qunsetenv("ORVANTO_COM2");
}

TEST(ControlSerie, DispositivoInexistente) {
    QTemporaryDir dir;
    PuertoEn puerto(dir.filePath(QStringLiteral("no-existe")));
    SerialControl control;
    configura(control);
    EXPECT_EQ(numeroError([&] { control.setPortOpen(true); }), kDispositivoNoDisponible);
    EXPECT_FALSE(control.PortOpen());
    // A dangling symbolic link is a missing device too.
    ASSERT_TRUE(
        QFile::link(dir.filePath(QStringLiteral("nada")), dir.filePath(QStringLiteral("roto"))));
    PuertoEn roto(dir.filePath(QStringLiteral("roto")));
    EXPECT_EQ(numeroError([&] { control.setPortOpen(true); }), kDispositivoNoDisponible);
    // So is a name far too long for any file (its lock file cannot even be named): it is missing,
    // not "in use by another program".
    PuertoEn largo(QStringLiteral("/dev/") + QString(5000, QLatin1Char('x')));
    EXPECT_EQ(numeroError([&] { control.setPortOpen(true); }), kDispositivoNoDisponible);
}

TEST(ControlSerie, AbrirDosVecesYCerrarCerrado) {
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    PuertoEn puerto(pty.slavePath());
    SerialControl control;
    configura(control);
    EXPECT_EQ(numeroError([&] { control.setPortOpen(false); }), 0);
    control.setPortOpen(true);
    EXPECT_TRUE(control.PortOpen());
    EXPECT_EQ(numeroError([&] { control.setPortOpen(true); }), kPuertoYaAbierto);
    EXPECT_EQ(numeroError([&] { control.setCommPort(2); }), kPuertoYaAbierto);
    EXPECT_TRUE(control.PortOpen());
    control.setPortOpen(false);
    EXPECT_FALSE(control.PortOpen());
    EXPECT_EQ(numeroError([&] { control.setPortOpen(false); }), 0);
}

// A port we hold cannot be opened again: not by a second control, not through a symbolic link, not
// by another program that honours the line's lock files; and the other way round.
TEST(ControlSerie, PuertoOcupadoNoSeAbre) {
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    QTemporaryDir dir;
    const QString enlace = dir.filePath(QStringLiteral("placa"));
    ASSERT_TRUE(QFile::link(pty.slavePath(), enlace));

    for (const QString& primeraRuta : {pty.slavePath(), enlace}) {
        SCOPED_TRACE(primeraRuta.toStdString());
        SerialControl primero;
        {
            PuertoEn puerto(primeraRuta);
            configura(primero);
            primero.setPortOpen(true);
            EXPECT_EQ(primero.dispositivoAbierto(), pty.slavePath());
        }
        for (const QString& ruta : {pty.slavePath(), enlace}) {
            SCOPED_TRACE(ruta.toStdString());
            PuertoEn puerto(ruta);
            SerialControl segundo;
            configura(segundo);
            EXPECT_EQ(numeroError([&] { segundo.setPortOpen(true); }), kPuertoOcupado);
            EXPECT_FALSE(segundo.PortOpen());
            if (ruta == primeraRuta || ruta == pty.slavePath()) {
                // A program that opens by the name we were given or by the real device.
                QSerialPort otro(ruta);
                EXPECT_FALSE(otro.open(QIODevice::ReadWrite));
            }
        }
        EXPECT_TRUE(primero.PortOpen());
    }

    // Another program holds the line first, by either name: we refuse; once it lets go, we open.
    for (const QString& ruta : {pty.slavePath(), enlace}) {
        SCOPED_TRACE(ruta.toStdString());
        QSerialPort otro(ruta);
        ASSERT_TRUE(otro.open(QIODevice::ReadWrite));
        PuertoEn puerto(enlace);
        SerialControl control;
        configura(control);
        EXPECT_EQ(numeroError([&] { control.setPortOpen(true); }), kPuertoOcupado);
        otro.close();
        EXPECT_EQ(numeroError([&] { control.setPortOpen(true); }), 0);
        EXPECT_EQ(control.dispositivoAbierto(), pty.slavePath());
    }
}

TEST(ControlSerie, AbrirDescartaLoRecibidoAntes) {
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    PuertoEn puerto(pty.slavePath());
    SerialControl control;
    configura(control);
    QSignalSpy avisos(&control, &SerialControl::OnComm);

    ASSERT_TRUE(pty.escribe(QByteArray("antiguo")));
    ASSERT_TRUE(esperaHasta([&] { return pty.pendientesEsclavo() == 7; }));
    control.setPortOpen(true);
    procesaEventos(100);
    EXPECT_EQ(control.InBufferCount(), 0);
    EXPECT_EQ(avisos.count(), 0);

    ASSERT_TRUE(pty.escribe(QByteArray("xy")));
    ASSERT_TRUE(esperaHasta([&] { return avisos.count() == 2; }));
    EXPECT_EQ(control.Input(), QByteArray("x"));
    EXPECT_EQ(control.Input(), QByteArray("y"));
    EXPECT_EQ(control.Input(), QByteArray());
}

// One notification per byte, in order, each bringing its own byte, also when the handler runs the
// event loop and more bytes arrive meanwhile. A handler is never entered inside itself, whether it
// only yields or waits in a nested event loop: what arrives meanwhile is notified after it returns.
TEST(ControlSerie, UnAvisoPorByteEnOrdenConManejadorQueCede) {
    struct Caso {
        const char* nombre;
        std::function<void()> espera;
    };
    const Caso casos[] = {
        {"yields only",
         [] {
             QDeadlineTimer limite(5);
             while (!limite.hasExpired()) {
                 QCoreApplication::processEvents();
             }
         }},
        {"waits in a nested event loop",
         [] {
             int32_t ms = 5;
             subEspera(ms);
         }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        PtyPair pty;
        ASSERT_TRUE(pty.ok());
        PuertoEn puerto(pty.slavePath());
        SerialControl control;
        configura(control);
        control.setPortOpen(true);

        QByteArray esperado;
        for (int i = 0; i < 600; ++i) {
            esperado.append(static_cast<char>(i * 7 % 256));
        }
        QByteArray recibido;
        int vacios = 0;
        int profundidad = 0;
        int maximaProfundidad = 0;
        qsizetype enviados = 0;
        QObject::connect(&control, &SerialControl::OnComm, [&] {
            ++profundidad;
            maximaProfundidad = std::max(maximaProfundidad, profundidad);
            const QByteArray b = control.Input();
            if (b.isEmpty()) {
                ++vacios;
            }
            recibido.append(b);
            // Every few bytes more arrive while this handler waits, as samples do while a command
            // is being sent.
            if (recibido.size() % 50 == 1 && enviados < esperado.size()) {
                const QByteArray trozo = esperado.mid(enviados, 100);
                enviados += trozo.size();
                pty.escribe(trozo);
                caso.espera();
            }
            QCoreApplication::processEvents();
            --profundidad;
        });
        const QByteArray primero = esperado.left(1);
        enviados = 1;
        ASSERT_TRUE(pty.escribe(primero));
        ASSERT_TRUE(esperaHasta([&] {
            if (enviados < esperado.size() && recibido.size() == enviados) {
                const QByteArray trozo = esperado.mid(enviados, 100);
                enviados += trozo.size();
                pty.escribe(trozo);
            }
            return recibido.size() >= esperado.size();
        }));
        procesaEventos(50);
        EXPECT_EQ(recibido, esperado);
        EXPECT_EQ(vacios, 0);
        EXPECT_EQ(maximaProfundidad, 1);
    }
}

// A handler may close the port, from the notification itself or from a command served while it
// yields: notifications stop at once, and the port opens again and notifies the bytes that come
// after.
TEST(ControlSerie, UnManejadorQueCierraElPuertoDetieneLosAvisosYSePuedeReabrir) {
    for (const bool alCeder : {false, true}) {
        SCOPED_TRACE(alCeder ? "closed by a command served while the handler yields"
                             : "closed by the handler");
        PtyPair pty;
        ASSERT_TRUE(pty.ok());
        PuertoEn puerto(pty.slavePath());
        SerialControl control;
        configura(control);
        control.setPortOpen(true);
        QByteArray recibido;
        bool cerrar = true;
        QObject::connect(&control, &SerialControl::OnComm, [&] {
            recibido.append(control.Input());
            if (!cerrar) {
                return;
            }
            cerrar = false;
            if (alCeder) {
                QTimer::singleShot(0, &control, [&] { control.setPortOpen(false); });
                QCoreApplication::processEvents();
                QCoreApplication::processEvents();
            } else {
                control.setPortOpen(false);
            }
        });
        ASSERT_TRUE(pty.escribe(QByteArray("abc")));
        ASSERT_TRUE(esperaHasta([&] { return !control.PortOpen(); }));
        procesaEventos(50);
        EXPECT_EQ(recibido, QByteArray("a"));

        control.setPortOpen(true);
        ASSERT_TRUE(pty.escribe(QByteArray("xyz")));
        ASSERT_TRUE(esperaHasta([&] { return recibido.size() >= 4; }));
        procesaEventos(50);
        EXPECT_EQ(recibido, QByteArray("axyz"));
    }
}

TEST(ControlSerie, DispositivoQueDesapareceCierraYAvisaUnaVez) {
    auto pty = std::make_unique<PtyPair>();
    ASSERT_TRUE(pty->ok());
    SerialControl control;
    QSignalSpy perdidas(&control, &SerialControl::dispositivoPerdido);
    {
        PuertoEn puerto(pty->slavePath());
        configura(control);
        control.setPortOpen(true);
    }
    ASSERT_TRUE(pty->escribe(QByteArray("ab")));
    pty->cierraMaestro();
    ASSERT_TRUE(esperaHasta([&] { return perdidas.count() >= 1; }));
    procesaEventos(300);
    EXPECT_EQ(perdidas.count(), 1);
    EXPECT_EQ(perdidas.at(0).at(0).toInt(), kDispositivoPerdido);
    EXPECT_FALSE(control.PortOpen());
    EXPECT_EQ(numeroError([&] { control.Output(QByteArray("D")); }), kPuertoCerrado);

    // The control can be opened again later, on a device that is there.
    PtyPair otro;
    ASSERT_TRUE(otro.ok());
    PuertoEn puerto(otro.slavePath());
    control.setPortOpen(true);
    control.Output(QByteArray("ok"));
    EXPECT_EQ(otro.lee(2), QByteArray("ok"));
    EXPECT_EQ(perdidas.count(), 1);
}

TEST(ControlSerie, EscribirConElPuertoCerradoEsErrorYNoEscribeNada) {
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    PuertoEn puerto(pty.slavePath());
    SerialControl control;
    configura(control);
    EXPECT_EQ(numeroError([&] { control.Output(QByteArray("D")); }), kPuertoCerrado);
    EXPECT_EQ(numeroError([&] { control.Input(); }), kPuertoCerrado);
    EXPECT_EQ(numeroError([&] { subSecuenciaReposo(control); }), kPuertoCerrado);
    control.setPortOpen(true);
    control.setPortOpen(false);
    EXPECT_EQ(numeroError([&] { subFijaAmplitud(200, control); }), kPuertoCerrado);
    EXPECT_EQ(pty.lee(1, 200), QByteArray());
}

TEST(ControlSerie, ElTextoDelErrorLlevaNumeroYDescripcion) {
    const ErrorSerie e(kPuertoCerrado,
                       QStringLiteral("Operación válida sólo con el puerto abierto"));
    EXPECT_EQ(e.textoMensaje(),
              QStringLiteral("Error:8018 Operación válida sólo con el puerto abierto"));
}
