#include "shell/frm_inicio.h"

#include "common/dialogos.h"
#include "shell/frm_mdi_principal.h"
#include "common/mod_global.h"
#include "stimulator/sesion_placa.h"
#include "support/pty_pair.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLockFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// What the board receives when it is put at rest: rest frequency, then amplitude 0 twice.
const QByteArray kSecuenciaReposo =
    QByteArray::fromHex("40D103 40D103 40D103 33 440033 440033 440033 440033 440033 440033");

// Counts the requests to end the program (QCoreApplication::quit) that reach the application.
class ContadorSalidas : public QObject {
public:
    ContadorSalidas() { QCoreApplication::instance()->installEventFilter(this); }
    ~ContadorSalidas() override { QCoreApplication::instance()->removeEventFilter(this); }
    int salidas = 0;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (objeto == QCoreApplication::instance() && evento->type() == QEvent::Quit) {
            ++salidas;
        }
        return false;
    }
};

// Each test gets its own runtime and home folders, so the instance lock and the desktop never
// collide with other tests or with the machine's own.
class Inicio : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        qputenv("XDG_RUNTIME_DIR", home_.filePath(QStringLiteral("run")).toUtf8());
        QDir().mkpath(home_.filePath(QStringLiteral("run")));
        qputenv("HOME", home_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home_.filePath(QStringLiteral("config")).toUtf8());
        QDir().mkpath(home_.filePath(QStringLiteral("Desktop")));
        subReiniciaGlobales();
        subFijaRespuestaMensaje([this](const PeticionMensaje& p) {
            mensajes_.push_back(p);
            return QMessageBox::Ok;
        });
    }
    void TearDown() override {
        subFijaRespuestaMensaje(nullptr);
        qunsetenv("ORVANTO_COM1");
        qunsetenv("ORVANTO_COM2");
    }

    QTemporaryDir home_;
    std::vector<PeticionMensaje> mensajes_;
    // The program's board session, through which the start window tests the port.
    SesionPlaca sesion_;
};

} // namespace

TEST_F(Inicio, SecondInstanceIsRefusedQuietly) {
    auto primera = fntBloqueoInstancia();
    ASSERT_NE(primera.bloqueo, nullptr);
    EXPECT_EQ(fntBloqueoInstancia().error, QLockFile::LockFailedError);
    int abiertas = 0;
    frmInicio segunda(sesion_, [&] { ++abiertas; });
    EXPECT_FALSE(segunda.subCarga());
    EXPECT_EQ(segunda.fntCodigoSalida(), 0);
    EXPECT_TRUE(mensajes_.empty());
    primera.bloqueo.reset();
    frmInicio tercera(sesion_, [&] { ++abiertas; });
    EXPECT_TRUE(tercera.subCarga());
    EXPECT_EQ(abiertas, 0);
}

// A runtime folder that cannot hold the lock file proves nothing about another instance: the user
// is told where and why, and the program ends with an error status. (Tests run as root, where
// permission bits stop nothing, so the folder is made unusable by its path.)
TEST_F(Inicio, ALockThatCannotBeTakenIsReportedAndEndsWithAnError) {
    const QString fichero = home_.filePath(QStringLiteral("fichero"));
    QFile regular(fichero);
    ASSERT_TRUE(regular.open(QIODevice::WriteOnly));
    regular.close();
    struct Caso {
        const char* nombre;
        QString carpeta;
        QString motivo;
    };
    const Caso casos[] = {
        {"the runtime folder is a regular file", fichero,
         QStringLiteral("esa ruta no es una carpeta")},
        {"the runtime folder lies under a regular file", fichero + QStringLiteral("/run"),
         QStringLiteral("la carpeta no existe")},
        {"the runtime folder does not exist", home_.filePath(QStringLiteral("no-existe/run")),
         QStringLiteral("la carpeta no existe")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        qputenv("XDG_RUNTIME_DIR", caso.carpeta.toUtf8());
        mensajes_.clear();
        // The lock itself fails, and not because someone holds it.
        const BloqueoInstancia bloqueo = fntBloqueoInstancia();
        EXPECT_EQ(bloqueo.bloqueo, nullptr);
        EXPECT_EQ(bloqueo.error, QLockFile::UnknownError);
        EXPECT_EQ(bloqueo.strCarpeta, caso.carpeta);

        int abiertas = 0;
        frmInicio inicio(sesion_, [&] { ++abiertas; });
        EXPECT_FALSE(inicio.subCarga());
        EXPECT_NE(inicio.fntCodigoSalida(), 0);
        ASSERT_EQ(mensajes_.size(), 1u);
        EXPECT_EQ(mensajes_[0].icono, QMessageBox::Critical);
        EXPECT_EQ(mensajes_[0].titulo, QStringLiteral("Error"));
        EXPECT_EQ(mensajes_[0].botones, QMessageBox::Ok);
        EXPECT_EQ(mensajes_[0].texto,
                  QStringLiteral("Error: no se puede crear el archivo de bloqueo en la carpeta "
                                 "\"%1\": %2. Sin él no se puede comprobar si el programa ya está "
                                 "en marcha.")
                      .arg(caso.carpeta, caso.motivo));
        EXPECT_FALSE(inicio.isVisible());
        EXPECT_EQ(abiertas, 0);
    }
}

TEST_F(Inicio, LoadFillsTheGlobalsAndCreatesTheDataFolder) {
    frmInicio inicio(sesion_, [] {});
    ASSERT_TRUE(inicio.subCarga());
    EXPECT_EQ(intPuertoSerie, 2);
    EXPECT_EQ(strConfiguracionPuerto, QStringLiteral("19200,N,8,1"));
    EXPECT_EQ(intTablaDivisores[1], 977);
    EXPECT_EQ(intTablaDivisores[58], 5);
    ASSERT_EQ(inicio.comPuertoSerie->count(), 2);
    EXPECT_EQ(inicio.comPuertoSerie->itemText(0), QStringLiteral("COM1"));
    EXPECT_EQ(inicio.comPuertoSerie->currentText(), QStringLiteral("COM2"));
    const QString datos = home_.filePath(QStringLiteral("Desktop/Prácticas Datos/Tavex"));
    EXPECT_EQ(strDirectorioDatos, datos);
    EXPECT_TRUE(QDir(datos).exists());
    EXPECT_EQ(inicio.lblTitle->text(), QStringLiteral("Orvanto"));
    EXPECT_EQ(inicio.lblVersion->text(), QStringLiteral("Versión 3.2 para Win95/98/NT/XP  2008"));
    EXPECT_EQ(inicio.btnAceptar->toolTip(), QStringLiteral("Continuar"));
    EXPECT_EQ(inicio.Command1->toolTip(), QStringLiteral("Finalizar"));
    EXPECT_TRUE(inicio.windowFlags() & Qt::FramelessWindowHint);
}

TEST_F(Inicio, ExistingDataFolderIsKept) {
    const QString datos = home_.filePath(QStringLiteral("Desktop/Prácticas Datos/Tavex"));
    ASSERT_TRUE(QDir().mkpath(datos));
    QFile marca(datos + QStringLiteral("/grabacion.txt"));
    ASSERT_TRUE(marca.open(QIODevice::WriteOnly));
    marca.close();
    EXPECT_EQ(fntPreparaDirectorioDatos(home_.filePath(QStringLiteral("Desktop"))), datos);
    EXPECT_TRUE(marca.exists());
}

TEST_F(Inicio, DataFolderIsCreatedEvenWithoutADesktopFolder) {
    const QString escritorio = home_.filePath(QStringLiteral("sin-escritorio/Desktop"));
    const QString datos = fntPreparaDirectorioDatos(escritorio);
    EXPECT_EQ(datos, escritorio + QStringLiteral("/Prácticas Datos/Tavex"));
    EXPECT_TRUE(QDir(datos).exists());
}

TEST_F(Inicio, AcceptWithAMissingPortShowsTheErrorAndStays) {
    qputenv("ORVANTO_COM2", home_.filePath(QStringLiteral("no-existe")).toUtf8());
    int abiertas = 0;
    frmInicio inicio(sesion_, [&] { ++abiertas; });
    ASSERT_TRUE(inicio.subCarga());
    inicio.show();
    inicio.btnAceptar_Click();
    EXPECT_EQ(abiertas, 0);
    EXPECT_TRUE(inicio.isVisible());
    ASSERT_EQ(mensajes_.size(), 1u);
    EXPECT_EQ(mensajes_[0].icono, QMessageBox::Critical);
    EXPECT_EQ(mensajes_[0].titulo, QStringLiteral("Error"));
    EXPECT_TRUE(mensajes_[0].texto.startsWith(QStringLiteral("Error:")));
    // "Error:" then the number, a blank and the description.
    EXPECT_TRUE(mensajes_[0].texto.contains(QRegularExpression(QStringLiteral("^Error:\\d+ \\S"))));
    EXPECT_FALSE(sesion_.puerto().PortOpen());
}

TEST_F(Inicio, AcceptTestsTheChosenPortWritesNothingAndOpensTheMainWindow) {
    struct Caso {
        int indice;
        int16_t puerto;
    };
    for (const Caso caso : {Caso{-1, 2}, Caso{0, 1}, Caso{1, 2}}) {
        SCOPED_TRACE(caso.indice);
        PtyPair pty;
        ASSERT_TRUE(pty.ok());
        const QByteArray variable = caso.puerto == 1 ? "ORVANTO_COM1" : "ORVANTO_COM2";
        qputenv(variable.constData(), pty.slavePath().toUtf8());
        qputenv(caso.puerto == 1 ? "ORVANTO_COM2" : "ORVANTO_COM1", "/nonexistent/orvanto-port");
        int abiertas = 0;
        frmInicio inicio(sesion_, [&] { ++abiertas; });
        ASSERT_TRUE(inicio.subCarga());
        inicio.show();
        inicio.comPuertoSerie->setCurrentIndex(caso.indice);
        inicio.btnAceptar_Click();
        EXPECT_TRUE(mensajes_.empty());
        EXPECT_EQ(abiertas, 1);
        EXPECT_EQ(intPuertoSerie, caso.puerto);
        EXPECT_FALSE(sesion_.puerto().PortOpen());
        EXPECT_FALSE(inicio.isVisible());
        EXPECT_TRUE(pty.leeDisponible().isEmpty());
    }
}

TEST_F(Inicio, MainWindowFailureIsReportedAndTheStartWindowStays) {
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    qputenv("ORVANTO_COM2", pty.slavePath().toUtf8());
    frmInicio inicio(
        sesion_, [] { throw ErrorSerie(8013, QStringLiteral("El puerto está en uso por otro programa")); });
    ASSERT_TRUE(inicio.subCarga());
    inicio.show();
    inicio.btnAceptar_Click();
    ASSERT_EQ(mensajes_.size(), 1u);
    EXPECT_EQ(mensajes_[0].texto,
              QStringLiteral("Error:8013 El puerto está en uso por otro programa"));
    EXPECT_TRUE(inicio.isVisible());
}

// The main window's load queues the board's rest sequence and returns without running the event
// loop: a press the user makes right after "Continuar" comes after the main window has opened and
// the start window has gone, never in the middle of the load. The main window opens once, the board
// gets one rest sequence, and the program does not end. The program's own event loop runs, as in
// use, so a request to end the program would really be made.
TEST_F(Inicio, PressesRightAfterContinuarDoNotComeInTheMiddleOfTheLoad) {
    struct Caso {
        const char* nombre;
        std::function<void(frmInicio&)> pulsa;
    };
    const Caso casos[] = {
        {"Continuar again", [](frmInicio& v) { QTest::mouseClick(v.btnAceptar, Qt::LeftButton); }},
        {"Finalizar", [](frmInicio& v) { QTest::mouseClick(v.Command1, Qt::LeftButton); }},
        {"Continuar and Finalizar",
         [](frmInicio& v) {
             QTest::mouseClick(v.btnAceptar, Qt::LeftButton);
             QTest::mouseClick(v.Command1, Qt::LeftButton);
         }},
        {"a request to close the start window", [](frmInicio& v) { v.close(); }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        subReiniciaGlobales();
        mensajes_.clear();
        PtyPair placa;
        ASSERT_TRUE(placa.ok());
        qputenv("ORVANTO_COM2", placa.slavePath().toUtf8());

        std::unique_ptr<frmMDIPrincipal> principal;
        frmMDIPrincipal* cargando = nullptr;
        frmInicio* ventanaInicio = nullptr;
        int abiertas = 0;
        bool inicioVisibleTrasCarga = false;
        bool pulsada = false;
        bool pulsadaDuranteCarga = false;
        // As the program wires it: the real main window, loaded and shown.
        frmInicio inicio(sesion_, [&] {
            ++abiertas;
            auto ventana = std::make_unique<frmMDIPrincipal>(FabricaVentanas{}, &sesion_);
            cargando = ventana.get();
            ventana->subCarga();
            pulsadaDuranteCarga = pulsada;
            cargando = nullptr;
            inicioVisibleTrasCarga = ventanaInicio->isVisible();
            ventana->show();
            principal = std::move(ventana);
        });
        ventanaInicio = &inicio;
        ASSERT_TRUE(inicio.subCarga());
        inicio.show();

        ContadorSalidas salidas;
        QTimer::singleShot(0, &inicio, [&] {
            // The press is due at once: any event loop run by the load would serve it.
            QTimer::singleShot(0, &inicio, [&] {
                pulsada = true;
                // A user presses only what is on screen.
                if (inicio.isVisible()) {
                    caso.pulsa(inicio);
                }
            });
            QTest::mouseClick(inicio.btnAceptar, Qt::LeftButton);
            QTimer::singleShot(300, [] { QCoreApplication::exit(0); });
        });
        QApplication::exec();

        EXPECT_TRUE(pulsada);
        EXPECT_FALSE(pulsadaDuranteCarga) << "the press came in the middle of the load";
        EXPECT_EQ(salidas.salidas, 0) << "the program was asked to end";
        EXPECT_TRUE(mensajes_.empty()) << mensajes_.front().texto.toStdString();
        EXPECT_EQ(abiertas, 1);
        ASSERT_NE(principal, nullptr);
        EXPECT_TRUE(principal->isVisible());
        EXPECT_TRUE(inicioVisibleTrasCarga)
            << "the start window went away while the main window loaded";
        EXPECT_FALSE(inicio.isVisible());
        EXPECT_EQ(intPuertoSerie, 2);
        EXPECT_EQ(placa.lee(kSecuenciaReposo.size()), kSecuenciaReposo);
        EXPECT_TRUE(placa.lee(1, 200).isEmpty());
        // The main window's load closes the port once its rest sequence is out.
        EXPECT_FALSE(sesion_.puerto().PortOpen());
    }
}
