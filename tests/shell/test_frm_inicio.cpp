#include "shell/frm_inicio.h"

#include "shell/dialogos.h"
#include "shell/mod_global.h"
#include "support/pty_pair.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <QDir>
#include <QRegularExpression>
#include <QLockFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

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
};

} // namespace

TEST_F(Inicio, SecondInstanceIsRefused) {
    auto primera = fntBloqueoInstancia();
    ASSERT_NE(primera, nullptr);
    int abiertas = 0;
    frmInicio segunda([&] { ++abiertas; });
    EXPECT_FALSE(segunda.subCarga());
    EXPECT_TRUE(mensajes_.empty());
    primera.reset();
    frmInicio tercera([&] { ++abiertas; });
    EXPECT_TRUE(tercera.subCarga());
}

TEST_F(Inicio, LoadFillsTheGlobalsAndCreatesTheDataFolder) {
    frmInicio inicio([] {});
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
    frmInicio inicio([&] { ++abiertas; });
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
    EXPECT_FALSE(inicio.mscPuertoSerie.PortOpen());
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
        frmInicio inicio([&] { ++abiertas; });
        ASSERT_TRUE(inicio.subCarga());
        inicio.show();
        inicio.comPuertoSerie->setCurrentIndex(caso.indice);
        inicio.btnAceptar_Click();
        EXPECT_TRUE(mensajes_.empty());
        EXPECT_EQ(abiertas, 1);
        EXPECT_EQ(intPuertoSerie, caso.puerto);
        EXPECT_FALSE(inicio.mscPuertoSerie.PortOpen());
        EXPECT_FALSE(inicio.isVisible());
        EXPECT_TRUE(pty.leeDisponible().isEmpty());
    }
}

TEST_F(Inicio, MainWindowFailureIsReportedAndTheStartWindowStays) {
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    qputenv("ORVANTO_COM2", pty.slavePath().toUtf8());
    frmInicio inicio([] { throw ErrorSerie(8013, QStringLiteral("El puerto está en uso por otro programa")); });
    ASSERT_TRUE(inicio.subCarga());
    inicio.show();
    inicio.btnAceptar_Click();
    ASSERT_EQ(mensajes_.size(), 1u);
    EXPECT_EQ(mensajes_[0].texto, QStringLiteral("Error:8013 El puerto está en uso por otro programa"));
    EXPECT_TRUE(inicio.isVisible());
}
