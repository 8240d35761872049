// The rescue list: what system ends could not leave in the data folder, kept in the user's data
// location (a temporary folder here, through XDG_DATA_HOME) until the next start tells it.
#include "shell/mod_rescate.h"

#include "common/dialogos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

class ListaRescate : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(casa.isValid());
        usarDatos(casa.filePath(QStringLiteral("datos")));
        subFijaRespuestaMensaje([this](const PeticionMensaje& p) {
            mensajes.push_back(p);
            return QMessageBox::Ok;
        });
    }
    void TearDown() override { subFijaRespuestaMensaje(nullptr); }

    static void usarDatos(const QString& carpeta) { qputenv("XDG_DATA_HOME", carpeta.toUtf8()); }

    QTemporaryDir casa;
    std::vector<PeticionMensaje> mensajes;
};

// Two ends before a start: the list keeps both, odd names come back as they were, a line that
// cannot be read is left out, and the start tells all of it in one message, then never again.
TEST_F(ListaRescate, LoDeVariosFinalesSeCuentaEnUnSoloMensajeYSeOlvida) {
    const QString carpeta = fntPreparaCarpetaRescate();
    ASSERT_FALSE(carpeta.isEmpty());
    EXPECT_TRUE(QFileInfo(carpeta).isDir());
    EXPECT_TRUE(carpeta.startsWith(casa.filePath(QStringLiteral("datos")) + QStringLiteral("/")))
        << carpeta.toStdString();
    EXPECT_TRUE(carpeta.endsWith(QStringLiteral("/Rescate")));

    const GrabacionRescatada uno{QStringLiteral("Exp 05-03-2008"), carpeta + QStringLiteral("/a b.txt")};
    const GrabacionRescatada perdida{QStringLiteral("raro %25 ~\nñ"), QString()};
    const GrabacionRescatada dos{QStringLiteral("dos"), carpeta + QStringLiteral("/dos-1.txt")};
    ASSERT_TRUE(fntAnotaRescate({uno}));
    {
        QFile lista(fntListaRescate());
        ASSERT_TRUE(lista.open(QIODevice::Append));
        lista.write("una línea que no es de la lista\n");
    }
    ASSERT_TRUE(fntAnotaRescate({perdida, dos}));
    EXPECT_EQ(fntLeeRescate(), (std::vector<GrabacionRescatada>{uno, perdida, dos}));

    subAvisaRescate(nullptr);
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].titulo, QStringLiteral("Atención"));
    EXPECT_EQ(mensajes[0].icono, QMessageBox::Warning);
    EXPECT_EQ(mensajes[0].texto,
              QStringLiteral("Al cerrarse el programa no se pudieron guardar estas grabaciones en "
                             "la carpeta de datos; se han guardado en:\n") +
                  QDir::toNativeSeparators(uno.strRuta) + QStringLiteral("\n") +
                  QDir::toNativeSeparators(dos.strRuta) +
                  QStringLiteral("\n\nAl cerrarse el programa no se pudieron guardar estas "
                                 "grabaciones en ninguna carpeta, y se han perdido:\n") +
                  perdida.strNombre);
    EXPECT_FALSE(QFileInfo::exists(fntListaRescate()));
    EXPECT_TRUE(fntLeeRescate().empty());

    subAvisaRescate(nullptr);
    EXPECT_EQ(mensajes.size(), 1u);
}

// A user data location that cannot be made (a regular file stands in its way): no rescue folder,
// no list, and nothing to tell at the start.
TEST_F(ListaRescate, SinCarpetaDelUsuarioNoHayRescateNiAviso) {
    QFile estorbo(casa.filePath(QStringLiteral("fichero")));
    ASSERT_TRUE(estorbo.open(QIODevice::WriteOnly));
    estorbo.close();
    usarDatos(casa.filePath(QStringLiteral("fichero/datos")));
    EXPECT_TRUE(fntPreparaCarpetaRescate().isEmpty());
    EXPECT_FALSE(fntAnotaRescate({{QStringLiteral("uno"), QString()}}));
    subAvisaRescate(nullptr);
    EXPECT_TRUE(mensajes.empty());
}

} // namespace
