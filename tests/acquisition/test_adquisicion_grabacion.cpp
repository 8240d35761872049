// Saving a recording (format dialog, path, failures) and printing the page.
#include "prueba_adquisicion.h"
#include "support/programas.h"
#include "support/acceso_sesion.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <array>

namespace {

// Accepts the format dialog with the given choices (-1 leaves the default).
void aceptaFormato(int punto = -1, int separacion = -1) {
    alAbrirseModal([=](QWidget* d) {
        if (punto >= 0) {
            hijo<QComboBox>(d, "comPuntoDecimal")->setCurrentIndex(punto);
        }
        if (separacion >= 0) {
            hijo<QComboBox>(d, "comSeparacion")->setCurrentIndex(separacion);
        }
        pulsa(d, "btnAceptar");
    });
}

// Reads a saved file back with the given format; the samples, or nothing when it cannot.
std::optional<std::vector<MuestraBuffer>> leeFichero(const QString& ruta, const char* punto,
                                                     const char* separacion) {
    constexpr int16_t kManejador = 49;
    if (fntReservaBuffer(kManejador, 60000, 200) == 1) {
        return std::nullopt;
    }
    std::array<char, kTamanoTextoBuffer> nombre{}, texto{};
    std::optional<std::vector<MuestraBuffer>> leidas;
    if (fntLeeBufferFichero(kManejador, ruta.toStdString(), punto, separacion, nombre, texto) !=
        1) {
        leidas.emplace();
        for (int32_t i = 0;; ++i) {
            MuestraBuffer m;
            fntLeeBufferMuestra(m, kManejador, i);
            if (m.iFinBuffer != 0) {
                break;
            }
            leidas->push_back(m);
        }
    }
    fntLiberaBuffer(kManejador);
    return leidas;
}

TEST_F(PruebaAdquisicion, GuardarConLosFormatosElegidos) {
    struct Caso {
        int punto;
        int separacion;
        const char* esperadoPunto;
        const char* esperadoSeparacion;
    };
    const Caso casos[] = {
        {-1, -1, ",", ";"}, // defaults
        {1, 1, ".", ","},
        {0, 1, ",", ","},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(::testing::Message() << caso.esperadoPunto << caso.esperadoSeparacion);
        frmAdquisicion* v = creaVentana();
        v->intGrabaInciaAdquisicion();
        muestras(v, 30, 1.5, 20, 9.5);
        aceptaFormato(caso.punto, caso.separacion);
        v->evGrabaHistorico();
        EXPECT_TRUE(mensajes.mensajes.empty());
        const QString ruta = strDirectorioDatos + "/" + A::fichero(v) + ".txt";
        ASSERT_TRUE(QFileInfo::exists(ruta));
        const auto leidas = leeFichero(ruta, caso.esperadoPunto, caso.esperadoSeparacion);
        ASSERT_TRUE(leidas.has_value());
        ASSERT_EQ(leidas->size(), 30u);
        EXPECT_EQ(leidas->back().dblFuerza, 1.5);
        EXPECT_EQ(leidas->back().dblAmplitud, 9.5);
        // The number format is really the chosen one: the file reads as 1,5 or 1.5.
        QFile fichero(ruta);
        ASSERT_TRUE(fichero.open(QIODevice::ReadOnly));
        const QString contenido = QString::fromUtf8(fichero.readAll());
        EXPECT_TRUE(contenido.contains(QString("1") + caso.esperadoPunto + "5"));
        v->evParaAdquisicion();
        v->subCerrarVentana();
        QFile::remove(ruta);
        AccesoSesionPlaca::fijaPropietaria(principal->sesion, nullptr);
        mensajes.mensajes.clear();
    }
}

TEST_F(PruebaAdquisicion, RutaDeCarpetaYNombreElegidos) {
    QDir(datos.path()).mkdir("Datos");
    FicherosGrabados ficheros(datos.path() + "/Datos/prueba.txt");
    frmAdquisicion* v = creaVentana(0, [](QWidget* d) { pulsa(d, "btnCambiar"); });
    v->intGrabaInciaAdquisicion();
    muestras(v, 5);
    // Saving from the finish prompt and again later writes to the same path.
    mensajes.responde(QMessageBox::Ok);
    aceptaFormato();
    v->evParaAdquisicion();
    const QString ruta = datos.path() + "/Datos/prueba.txt";
    ASSERT_TRUE(QFileInfo::exists(ruta));
    QFile::remove(ruta);
    aceptaFormato();
    v->evGrabaHistorico();
    EXPECT_TRUE(QFileInfo::exists(ruta));
    ASSERT_EQ(mensajes.mensajes.size(), 1u); // only the finish prompt
    // Cancelling the format dialog writes nothing.
    QFile::remove(ruta);
    alAbrirseModal([](QWidget* d) { pulsa(d, "btnCancelar"); });
    v->evGrabaHistorico();
    EXPECT_FALSE(QFileInfo::exists(ruta));
}

// A folder that is gone, or a "folder" that is a file: the failure is reported, the recording
// stays and can be saved again once the folder is there.
TEST_F(PruebaAdquisicion, GuardarEnUnaCarpetaQueNoSirve) {
    {
        QFile bloqueo(datos.path() + "/fichero");
        ASSERT_TRUE(bloqueo.open(QIODevice::WriteOnly));
    }
    for (const QString& carpeta : {datos.path() + "/desaparecida", datos.path() + "/fichero"}) {
        SCOPED_TRACE(carpeta.toStdString());
        QDir().mkpath(datos.path() + "/desaparecida");
        FicherosGrabados ficheros(carpeta + "/prueba.txt");
        frmAdquisicion* v = creaVentana(0, [](QWidget* d) { pulsa(d, "btnCambiar"); });
        QDir(datos.path() + "/desaparecida").removeRecursively();
        v->intGrabaInciaAdquisicion();
        muestras(v, 40);
        aceptaFormato();
        v->evGrabaHistorico();
        ASSERT_EQ(mensajes.textos(), std::vector<QString>{"Error: Error al grabar la simulación"});
        EXPECT_EQ(mensajes.mensajes[0].icono, QMessageBox::Critical);
        EXPECT_EQ(fntLeePunteroEscritura(v->iNumeroVentana), 40);
        mensajes.mensajes.clear();
        if (carpeta.endsWith("desaparecida")) {
            QDir().mkpath(carpeta);
            aceptaFormato();
            v->evGrabaHistorico();
            EXPECT_TRUE(mensajes.mensajes.empty());
            EXPECT_TRUE(QFileInfo::exists(carpeta + "/prueba.txt"));
        }
        v->evDetieneAdquisicion();
        mensajes.responde(QMessageBox::Cancel);
        v->subCerrarVentana();
        mensajes.mensajes.clear();
        AccesoSesionPlaca::fijaPropietaria(principal->sesion, nullptr);
    }
}

TEST_F(PruebaAdquisicion, ImprimirLaPaginaAUnPdf) {
    frmAdquisicion* v = creaVentana(3);
    v->evInciaAdquisicion();
    muestras(v, 400, 2, 10, 6);
    v->evDetieneAdquisicion();
    const QString pdf = datos.path() + "/pagina.pdf";
    kit_inspeccion::fijaFicheroImpresion(pdf);
    const int32_t antes = kit_inspeccion::impresionesRealizadas();
    v->evPreparaImpresora();
    v->evParametrosImpresion();
    v->evImprimeMuñeco();
    EXPECT_EQ(kit_inspeccion::impresionesRealizadas(), antes + 1);
    QFile fichero(pdf);
    ASSERT_TRUE(fichero.open(QIODevice::ReadOnly));
    EXPECT_TRUE(fichero.read(5) == "%PDF-");
    EXPECT_GT(fichero.size(), 1000);
    // The page goes to paper as text and lines: its title and the three graphs' axis titles can be
    // read out of the file.
    const std::optional<QString> salida = salidaDe(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!salida) {
        GTEST_SKIP() << "poppler-utils are not installed: the printed page cannot be read";
    }
    const QString texto = *salida;
    for (const QString& t : {A::fichero(v), QStringLiteral("Fuerza"), QStringLiteral("Frecuencia"),
                             QStringLiteral("Amplitud")}) {
        EXPECT_TRUE(texto.contains(t)) << t.toStdString() << " not in:\n" << texto.toStdString();
    }
}

} // namespace
