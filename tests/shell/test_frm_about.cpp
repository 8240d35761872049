// The about box: its texts, the keys that close it, and the system information button with and
// without a program to start.
#include "shell/frm_about.h"

#include "common/dialogos.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "support/esperas.h"

namespace {

// Points PATH at a folder for the life of the object.
class RutaTemporal {
public:
    // Saves the current PATH and replaces it, so program lookups see only the given folder; the
    // destructor restores the saved value, also when an ASSERT leaves the test early.
    explicit RutaTemporal(const QString& carpeta) : anterior_(qgetenv("PATH")) {
        qputenv("PATH", carpeta.toLocal8Bit());
    }
    ~RutaTemporal() { qputenv("PATH", anterior_); }

private:
    QByteArray anterior_;
};

TEST(FrmAbout, ShowsTitleDescriptionAndVersion) {
    frmAbout d;
    EXPECT_EQ(d.windowTitle(), "Acerca de Orvanto");
    EXPECT_EQ(d.lblTitle->text(), "Orvanto");
    EXPECT_EQ(d.lblDescription->text(), "Versión para Win95/98/NT/XP 2008");
    EXPECT_EQ(d.lblVersion->text(), "Versión 3.2.0");
    EXPECT_EQ(d.cmdOK->text(), "Aceptar");
    EXPECT_TRUE(d.cmdOK->isDefault());
    EXPECT_EQ(d.cmdSysInfo->text(), "&Info. del sistema...");
    EXPECT_FALSE(d.picIcon->pixmap().isNull());
}

TEST(FrmAbout, EnterAndEscapeBothCloseIt) {
    // Each key gets a new dialog, because the first key leaves the box hidden.
    for (int tecla : {Qt::Key_Return, Qt::Key_Escape}) {
        frmAbout d;
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        QTest::keyClick(&d, static_cast<Qt::Key>(tecla));
        EXPECT_FALSE(d.isVisible()) << tecla;
    }
}

TEST(FrmAbout, NoSystemInformationProgramGivesTheMessage) {
    // An empty folder as PATH leaves no program of the list to find, so the click must raise
    // exactly one message.
    QTemporaryDir vacia;
    RutaTemporal ruta(vacia.path());
    std::vector<PeticionMensaje> mensajes;
    subFijaRespuestaMensaje([&](const PeticionMensaje& p) {
        mensajes.push_back(p);
        return QMessageBox::Ok;
    });
    frmAbout d;
    d.cmdSysInfo->click();
    // The hook is cleared at once so later tests do not write into this test's vector, which goes
    // out of scope.
    subFijaRespuestaMensaje({});
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].texto, "La información del sistema no está disponible en este momento");
    EXPECT_EQ(mensajes[0].titulo, "Orvanto");
    EXPECT_EQ(mensajes[0].icono, QMessageBox::NoIcon);
    EXPECT_EQ(mensajes[0].botones, QMessageBox::Ok);
}

TEST(FrmAbout, StartsTheFirstSystemInformationProgramFoundOnThePath) {
    QTemporaryDir carpeta;
    const QString marca = carpeta.filePath("arrancado");
    // A stand-in for the second program of the list: it leaves a mark when it runs.
    const QString programa = carpeta.filePath(frmAbout::fntProgramasInformacion().at(1));
    QFile f(programa);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("#!/bin/sh\necho x > '%1'\n").arg(marca).toUtf8());
    f.close();
    // Owner execute permission lets the script be found and started as a program.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    RutaTemporal ruta(carpeta.path());
    bool preguntado = false;
    subFijaRespuestaMensaje([&](const PeticionMensaje&) {
        preguntado = true;
        return QMessageBox::Ok;
    });
    frmAbout d;
    // StartSysInfo must report success without asking anything; the program runs on its own, so
    // the mark file is waited for through esperaHasta with a limit of 10000.
    EXPECT_TRUE(d.StartSysInfo());
    subFijaRespuestaMensaje({});
    EXPECT_FALSE(preguntado);
    EXPECT_TRUE(esperaHasta([&] { return QFile::exists(marca); }, 10000));
}

} // namespace
