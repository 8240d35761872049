// The ends the program does not choose: a system end whose recording the data folder will not
// take, and a charting-kit failure that the program cannot go on after. The real program with the
// simulated board; in both the board is put at rest and no recording is lost silently. The user's
// data location is a temporary folder (XDG_DATA_HOME), and the program's way out is replaced so
// that the test's event loops keep running after it.
#include "e2e/practica_fixture.h"
#include "e2e/tramas_placa.h"

#include "shell/mod_rescate.h"
#include "shell/senales_terminacion.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <array>
#include <csignal>
#include <ostream>
#include <cstdlib>
#include <string>

using namespace practica;
using A = AccesoPruebaAdquisicion;

namespace {

// Handle far above any window number, for reading a file back.
constexpr int16_t kManejadorComprobacion = 32000;
const QString kErrorGraficos = QStringLiteral("Error: Error al iniciar el motor de los gráficos");

bool fntEscribeFichero(const QString& ruta, const QByteArray& datos) {
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(datos) == datos.size();
}

// Samples of a recording read back through the sample buffer library; -1 when it cannot be read.
int32_t fntMuestrasLeidas(const QString& ruta) {
    if (fntReservaBuffer(kManejadorComprobacion, 60000, 200) == 1) {
        return -1;
    }
    std::array<char, kTamanoTextoBuffer> nombre{};
    std::array<char, kTamanoTextoBuffer> texto{};
    const int32_t leida = fntLeeBufferFichero(kManejadorComprobacion, ruta.toStdString(), ",", ";",
                                              nombre, texto);
    const int32_t muestras = leida == 1 ? -1 : fntLeePunteroEscritura(kManejadorComprobacion);
    fntLiberaBuffer(kManejadorComprobacion);
    return muestras;
}

class Rescate : public Practica {
protected:
    void SetUp() override {
        Practica::SetUp();
        qputenv("XDG_DATA_HOME", casa.filePath(QStringLiteral("usuario")).toUtf8());
    }

    // The program running against the simulated board, one experiment recording with the
    // stimulation on; the program's way out is recorded instead of taken.
    frmAdquisicion* grabaUnExperimento() {
        arrancaPlaca({.rate = 200, .seed = 11});
        arranca();
        if (HasFatalFailure()) {
            return nullptr;
        }
        principal->subFijaSalida([this](int intCodigo) { salidas.push_back(intCodigo); });
        frmAdquisicion* a = nuevoExperimento(0);
        if (a == nullptr) {
            return nullptr;
        }
        ejecuta(boton(9));
        arrastra(a, "vscFrecuencia", 30);
        if (!esperaGrabadas(a, 60)) {
            return nullptr;
        }
        return a;
    }

    // The program has left (through the recorded way out), once the rest sequence was out.
    void compruebaFinConLaPlacaEnReposo(int intCodigo) {
        ASSERT_TRUE(esperaHasta([this] { return !salidas.empty(); }, 5000));
        EXPECT_EQ(salidas, std::vector<int>{intCodigo});
        // The board may still be reading the last frame the program wrote before it left.
        EXPECT_TRUE(esperaHasta(
            [this] { return tramas_placa::terminaCon(placa->received(), tramas_placa::kReposo); },
            3000))
            << tramas_placa::decodifica(placa->received()).ordenes.join(' ').toStdString();
        EXPECT_TRUE(puertoCerradoPronto());
        EXPECT_TRUE(esperaHasta([this] { return !principal->isVisible(); }));
    }

    // The program started again, as far as the start window's load: the messages it gave.
    std::vector<PeticionMensaje> arrancaDeNuevo() {
        // The copy that ended gives up its lock.
        principal.reset();
        inicio.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mensajes.clear();
        SesionPlaca sesionNueva;
        frmInicio otro(sesionNueva, [] {});
        EXPECT_TRUE(otro.subCarga());
        return mensajes;
    }

    std::vector<int> salidas;
};

// ---------------------------------------------------------------------------------------------
// A system end whose data folder will not take the recording

struct CasoRescate {
    const char* nombre;
    // The rescue folder cannot be made either (a regular file stands where it goes).
    bool bRescateInservible;
};

void PrintTo(const CasoRescate& caso, std::ostream* salida) {
    *salida << caso.nombre;
}

class RescateAlTerminar : public Rescate, public ::testing::WithParamInterface<CasoRescate> {};

// The data folder has become a regular file, which no one (not even root) can write into. The
// recording goes to the rescue folder of the user's data location, reads back whole, and the next
// start says so once; when the rescue folder cannot be made either, the next start says that the
// recording was lost, by name.
TEST_P(RescateAlTerminar, LaGrabacionQueNoCabeEnLaCarpetaDeDatosSeRescataYSeAvisaUnaVez) {
    const CasoRescate& caso = GetParam();
    frmAdquisicion* a = grabaUnExperimento();
    ASSERT_NE(a, nullptr);
    const QString nombre = QFileInfo(A::rutaGrabacion(a)).completeBaseName();
    const QString datos = strDirectorioDatos;
    ASSERT_FALSE(datos.isEmpty());
    ASSERT_TRUE(QDir(datos).removeRecursively());
    ASSERT_TRUE(fntEscribeFichero(datos, "no es una carpeta"));
    const QString usuario = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    ASSERT_TRUE(usuario.startsWith(casa.filePath(QStringLiteral("usuario")))) << usuario.toStdString();
    const QString rescate = usuario + QStringLiteral("/Rescate");
    if (caso.bRescateInservible) {
        ASSERT_TRUE(QDir().mkpath(usuario));
        ASSERT_TRUE(fntEscribeFichero(rescate, "tampoco"));
    }

    SenalesTerminacion senales([this] { principal->subTerminaPorSistema(); });
    ASSERT_TRUE(senales.instaladas());
    ::raise(SIGTERM);
    compruebaFinConLaPlacaEnReposo(0);
    const int32_t muestras = grabadas(a);
    ASSERT_GE(muestras, 60);
    EXPECT_TRUE(textosError().empty());

    const QString rescatada = rescate + QStringLiteral("/") + nombre + QStringLiteral(".txt");
    if (caso.bRescateInservible) {
        EXPECT_FALSE(QFileInfo::exists(rescatada));
    } else {
        EXPECT_EQ(fntMuestrasLeidas(rescatada), muestras);
    }

    // The next start tells, once; the one after says nothing.
    const std::vector<PeticionMensaje> primero = arrancaDeNuevo();
    ASSERT_EQ(primero.size(), 1u);
    EXPECT_EQ(primero[0].titulo, QStringLiteral("Atención"));
    EXPECT_EQ(primero[0].botones, QMessageBox::StandardButtons(QMessageBox::Ok));
    const QString& texto = primero[0].texto;
    if (caso.bRescateInservible) {
        EXPECT_TRUE(texto.startsWith(QStringLiteral(
            "Al cerrarse el programa no se pudieron guardar estas grabaciones en ninguna carpeta, "
            "y se han perdido:\n")))
            << texto.toStdString();
        EXPECT_TRUE(texto.endsWith(QStringLiteral("\n") + nombre)) << texto.toStdString();
    } else {
        EXPECT_EQ(texto, QStringLiteral("Al cerrarse el programa no se pudieron guardar estas "
                                        "grabaciones en la carpeta de datos; se han guardado en:\n") +
                             QDir::toNativeSeparators(rescatada));
    }
    EXPECT_TRUE(arrancaDeNuevo().empty());
}

INSTANTIATE_TEST_SUITE_P(Casos, RescateAlTerminar,
                         ::testing::Values(CasoRescate{"CarpetaDeRescate", false},
                                           CasoRescate{"NingunaCarpeta", true}),
                         [](const auto& info) { return std::string(info.param.nombre); });

// ---------------------------------------------------------------------------------------------
// The charting kit fails while a window is being set up

struct CasoFalloGraficos {
    const char* nombre;
    // The window whose graphs the kit fails to make: a recording opened (else a new experiment).
    bool bAbreGrabacion;
};

void PrintTo(const CasoFalloGraficos& caso, std::ostream* salida) {
    *salida << caso.nombre;
}

class FalloGraficos : public Rescate, public ::testing::WithParamInterface<CasoFalloGraficos> {
protected:
    // Opens a recording saved beforehand, through the menu, while the experiment is paused (it is
    // not offered while one records).
    void abreGrabacion(frmAdquisicion* a) {
        ejecuta(opcion(kTituloAccionesAdquisicion, 1));
        ASSERT_EQ(a->iEstadoAdquisicion, 2);
        const QString ruta = casa.filePath(QStringLiteral("anterior.txt"));
        ASSERT_NE(fntReservaBuffer(kManejadorComprobacion, 60000, 200), 1);
        for (int i = 0; i < 400; ++i) {
            fntInsertaValorBuffer(kManejadorComprobacion, (i % 256) / 256.0 * 5, 2.5, 12.0,
                                  5 * (i + 1));
        }
        std::string strRuta = ruta.toStdString();
        std::string punto = ",";
        std::string separacion = ";";
        std::string fichero = "anterior";
        std::string texto = "05/03/2008 09:08:07";
        const int32_t grabada = fntGrabaBufferFichero(kManejadorComprobacion, strRuta, punto,
                                                      separacion, fichero, texto);
        fntLiberaBuffer(kManejadorComprobacion);
        ASSERT_EQ(grabada, 0);
        subFijaRespuestaFichero([ruta](const PeticionFichero&) { return ruta; });
        alAbrirseModal([](QWidget* d) { pulsa(d, "btnAceptar"); });
        ejecuta(opcion(kTituloArchivo, 7));
    }
};

// The set-up of a new experiment, or the opening of a recording, finds the kit failing: the user is
// told, and the program ends as a system end does, not at once: the experiment that was recording
// stops, the board is put at rest, the recording is written into the data folder and reads back
// whole, and the program leaves with a failure status.
TEST_P(FalloGraficos, UnFalloDelMotorDeGraficosTerminaConLaPlacaEnReposoYLoGrabadoGuardado) {
    frmAdquisicion* a = grabaUnExperimento();
    ASSERT_NE(a, nullptr);
    const QString nombre = QFileInfo(A::rutaGrabacion(a)).completeBaseName();
    kit_inspeccion::fallaTrasGraficos(0);
    if (GetParam().bAbreGrabacion) {
        abreGrabacion(a);
    } else {
        nuevoExperimento(0);
    }
    ASSERT_FALSE(HasFatalFailure());

    compruebaFinConLaPlacaEnReposo(EXIT_FAILURE);
    EXPECT_EQ(textosError(), std::vector<QString>{kErrorGraficos});
    const int32_t muestras = grabadas(a);
    ASSERT_GE(muestras, 60);
    EXPECT_EQ(fntMuestrasLeidas(strDirectorioDatos + QStringLiteral("/") + nombre +
                                QStringLiteral(".txt")),
              muestras);
    // Nothing was rescued: the next start has nothing to tell.
    EXPECT_TRUE(arrancaDeNuevo().empty());
}

INSTANTIATE_TEST_SUITE_P(Casos, FalloGraficos,
                         ::testing::Values(CasoFalloGraficos{"NuevoExperimento", false},
                                           CasoFalloGraficos{"AbrirGrabacion", true}),
                         [](const auto& info) { return std::string(info.param.nombre); });

} // namespace
