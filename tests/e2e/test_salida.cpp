// Letting go of the board and of a recording, as a user and the system do it: the exit and the
// close stop and rest the board before they ask; their save prompt offers Aceptar, "No guardar"
// and Cancelar, and Cancelar keeps everything; a system end at any moment, an exit prompt
// included, writes what is not saved and rests the board; a pause or finish right after a start
// is not undone by the start; the port does not change under a recording. The real program with
// the simulated board.
#include "e2e/propiedad_placa.h"
#include "recording/marcas_estimulo.h"

#include "shell/senales_terminacion.h"

#include <QApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QTimer>

#include <csignal>

using namespace practica;
using namespace propiedad_placa;
using A = AccesoPruebaAdquisicion;

namespace {

class Salida : public PropiedadPlaca {
protected:
    // The experiment recording, stimulating, with at least n samples.
    frmAdquisicion* grabando(int32_t n = 60) {
        frmAdquisicion* a = preparaUnExperimento();
        if (a == nullptr) {
            return nullptr;
        }
        ejecuta(boton(9));
        arrastra(a, "vscFrecuencia", 30);
        arrastra(a, "vscAmplitud", 120);
        EXPECT_TRUE(terminaCon({QStringLiteral("A120")}));
        EXPECT_TRUE(esperaGrabadas(a, n));
        return a;
    }
    // What the user sees at the save prompt, and the prompt's buttons.
    struct AlPreguntar {
        bool preguntado = false;
        bool propietaria = true;
        int32_t grabadas = -1;
        int32_t trasPensar = -1;
        QStringList finTrasPensar;
        QMessageBox::StandardButtons botones;
    };
    // Answers the exit question with Yes and the save prompt with respuesta, after the user has
    // thought it over for a while.
    void preguntaYResponde(frmAdquisicion* a, AlPreguntar& visto,
                           QMessageBox::StandardButton respuesta) {
        respondeMensajes(QMessageBox::Yes, [this, a, &visto, respuesta](const PeticionMensaje& p) {
            visto.preguntado = true;
            visto.botones = p.botones;
            visto.propietaria = principal->fntSesionPlaca().propietaria() != nullptr;
            visto.grabadas = grabadas(a);
            procesaEventos(300);
            visto.trasPensar = grabadas(a);
            // The rest sequence went out before the question; on a busy machine the board may
            // still be reading it.
            terminaCon(kReposo, 3000);
            const Tramas t = recibidas();
            visto.finTrasPensar = t.ordenes.mid(t.ordenes.size() - 3);
            return respuesta;
        });
    }
    // Every recording file under a folder.
    static QStringList ficherosEn(const QString& carpeta) {
        QStringList todos;
        QDirIterator it(carpeta, {QStringLiteral("*.txt")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            todos.append(it.next());
        }
        return todos;
    }
    static void compruebaPreguntaDeCierre(const AlPreguntar& visto) {
        ASSERT_TRUE(visto.preguntado);
        EXPECT_EQ(visto.botones, QMessageBox::Ok | QMessageBox::Discard | QMessageBox::Cancel);
        // Stopped and let go of before the question: no owner, no sample more, and the rest
        // sequence on the line while the user thinks.
        EXPECT_FALSE(visto.propietaria);
        EXPECT_GT(visto.grabadas, 0);
        EXPECT_EQ(visto.trasPensar, visto.grabadas);
        EXPECT_EQ(visto.finTrasPensar, kReposo);
    }
};

} // namespace

// "Salir" → "Sí": sampling and stimulation stop before the save prompt; "No guardar" leaves without
// a file, the board at rest.
TEST_F(Salida, SalirDetieneYReposaAntesDePreguntarYNoGuardarSaleSinFichero) {
    frmAdquisicion* a = grabando();
    ASSERT_NE(a, nullptr);
    const QString ruta = A::rutaGrabacion(a);
    AlPreguntar visto;
    preguntaYResponde(a, visto, QMessageBox::Discard);
    ejecuta(boton(1));
    compruebaPreguntaDeCierre(visto);
    EXPECT_TRUE(esperaHasta([this] { return !principal->isVisible(); }, 3000));
    EXPECT_TRUE(puertoCerradoPronto());
    EXPECT_FALSE(QFileInfo::exists(ruta));
    EXPECT_TRUE(terminaCon(kReposo)) << recibidas().ordenes.join(' ').toStdString() << ' '
                                     << recibidas().malformada.toStdString();
    EXPECT_TRUE(textosError().empty());
}

// "Cancelar" on the exit's save prompt abandons the exit: the window, its whole recording and the
// program stay, and the recording can still be saved.
TEST_F(Salida, CancelarEnLaSalidaNoPierdeNada) {
    frmAdquisicion* a = grabando();
    ASSERT_NE(a, nullptr);
    AlPreguntar visto;
    preguntaYResponde(a, visto, QMessageBox::Cancel);
    ejecuta(boton(1));
    compruebaPreguntaDeCierre(visto);
    procesaEventos(200);
    EXPECT_TRUE(principal->isVisible());
    EXPECT_TRUE(principal->bCancelaCierre());
    ASSERT_TRUE(fntSigueAbierta(a));
    EXPECT_EQ(grabadas(a), visto.grabadas);
    respondeFormato(".", ";");
    ejecuta(opcion(kTituloArchivo, 8));
    const Grabacion g = leeGrabacion(A::rutaGrabacion(a));
    ASSERT_TRUE(g.leida) << g.error.toStdString();
    EXPECT_EQ(static_cast<int32_t>(g.filas.size()), visto.grabadas);
    EXPECT_TRUE(textosError().empty());
}

// Closing a paused window: stopped and at rest before the question. "Cancelar" keeps the window
// and its recording; "No guardar" then closes it without a file.
TEST_F(Salida, CerrarEnPausaReposaAntesDePreguntarYCancelarLaConserva) {
    frmAdquisicion* a = grabando();
    ASSERT_NE(a, nullptr);
    const QString ruta = A::rutaGrabacion(a);
    ejecuta(boton(7));
    ASSERT_EQ(a->iEstadoAdquisicion, 2);
    AlPreguntar visto;
    preguntaYResponde(a, visto, QMessageBox::Cancel);
    ejecuta(boton(4));
    compruebaPreguntaDeCierre(visto);
    ASSERT_TRUE(fntSigueAbierta(a));
    EXPECT_EQ(grabadas(a), visto.grabadas);
    EXPECT_TRUE(puertoCerradoPronto());

    AlPreguntar otra;
    preguntaYResponde(a, otra, QMessageBox::Discard);
    QPointer<frmAdquisicion> guardada = a;
    ejecuta(boton(4));
    ASSERT_TRUE(otra.preguntado);
    EXPECT_TRUE(guardada.isNull() || !fntSigueAbierta(guardada));
    EXPECT_FALSE(QFileInfo::exists(ruta));
    EXPECT_TRUE(principal->isVisible());
    EXPECT_TRUE(textosError().empty());
}

// A system end (SIGTERM, SIGHUP or SIGINT) while the exit's save prompt is up: the recording is
// written into the data folder and the board is at rest; a second signal adds nothing.
class SalidaSenal : public Salida, public ::testing::WithParamInterface<int> {};

TEST_P(SalidaSenal, UnaSenalDelSistemaDuranteLaSalidaGuardaYReposa) {
    const int senal = GetParam();
    frmAdquisicion* a = grabando();
    ASSERT_NE(a, nullptr);
    SenalesTerminacion senales([this] { principal->subTerminaPorSistema(); });
    ASSERT_TRUE(senales.instaladas());
    int32_t alPreguntar = -1;
    respondeMensajes(QMessageBox::Yes, [&](const PeticionMensaje&) {
        alPreguntar = grabadas(a);
        ::raise(senal);
        ::raise(senal);
        procesaEventos(300);
        // The box's own loop has been told to end; what it answers no longer matters.
        return QMessageBox::Ok;
    });
    ejecuta(boton(1));
    ASSERT_GT(alPreguntar, 0);
    EXPECT_TRUE(esperaHasta([this] { return !principal->isVisible(); }, 3000));
    EXPECT_TRUE(terminaCon(kReposo));
    EXPECT_TRUE(puertoCerradoPronto());
    const QStringList ficheros = ficherosEn(strDirectorioDatos);
    ASSERT_EQ(ficheros.size(), 1) << ficheros.join(' ').toStdString() << " in "
                                   << strDirectorioDatos.toStdString();
    // Written with "," as decimal point and ";" as separator: one row of four fields per sample,
    // and the marks' column, which holds the stimulation set just before the exit: the end marks
    // a setting that has not stood for half a second yet.
    QFile fichero(ficheros[0]);
    ASSERT_TRUE(fichero.open(QIODevice::ReadOnly));
    const QList<QByteArray> lineas = fichero.readAll().split('\n');
    const auto titulos = std::find_if(lineas.begin(), lineas.end(),
                                      [](const QByteArray& l) { return l.startsWith("Tiempo (s)"); });
    ASSERT_NE(titulos, lineas.end());
    int32_t filas = 0;
    QStringList marcas;
    for (auto it = titulos + 1; it != lineas.end(); ++it) {
        const QByteArray fila = it->trimmed();
        if (!fila.isEmpty()) {
            EXPECT_EQ(fila.count(';'), 4) << fila.toStdString();
            if (!fila.endsWith(';')) {
                marcas << QString::fromUtf8(fila.mid(fila.lastIndexOf(';') + 1));
            }
            ++filas;
        }
    }
    EXPECT_EQ(filas, alPreguntar);
    EXPECT_EQ(marcas, QStringList{MarcasEstimulo::fntTextoAjuste(30, 120)});
    EXPECT_TRUE(textosError().empty());
}

INSTANTIATE_TEST_SUITE_P(Senales, SalidaSenal, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == SIGTERM ? std::string("SIGTERM")
                                    : info.param == SIGHUP ? std::string("SIGHUP")
                                                           : std::string("SIGINT");
                         });

// Pause or Finish pressed while the start's commands are still going out: the start has done all
// it does in one step, so it cannot undo them. After Finish the board is free for another window.
class SalidaTrasInicio : public Salida, public ::testing::WithParamInterface<int> {};

TEST_P(SalidaTrasInicio, PausaOFinJustoTrasElInicioNoSeDeshacen) {
    const int orden = GetParam();
    frmAdquisicion* a = grabando(20);
    ASSERT_NE(a, nullptr);
    respondeMensajes(QMessageBox::Yes, [](const PeticionMensaje&) { return QMessageBox::Cancel; });
    ejecuta(boton(7));
    // Start with both bars up: it brings them back to rest, about 190 ms of frames.
    ejecuta(boton(6));
    ASSERT_TRUE(principal->fntSesionPlaca().ocupada());
    QTimer::singleShot(20, [&] { boton(orden)->trigger(); });
    procesaEventos(600);
    // A frame still going out would read as cut short.
    ASSERT_TRUE(lineaQuieta());
    const Tramas t = recibidas();
    EXPECT_TRUE(t.malformada.isEmpty()) << t.malformada.toStdString();
    if (orden == 7) {
        EXPECT_EQ(a->iEstadoAdquisicion, 2);
        EXPECT_EQ(principal->fntSesionPlaca().propietaria(), a);
        EXPECT_TRUE(principal->fntSesionPlaca().descartaMuestras());
        const int64_t antes = A::muestras(a);
        procesaEventos(200);
        EXPECT_EQ(A::muestras(a), antes) << "paused: samples are dropped";
    } else {
        EXPECT_EQ(a->iEstadoAdquisicion, 3);
        EXPECT_EQ(principal->fntSesionPlaca().propietaria(), nullptr);
        EXPECT_TRUE(puertoCerradoPronto());
        EXPECT_EQ(t.ordenes.mid(t.ordenes.size() - 3), kReposo);
        // Another window takes the board and receives.
        frmAdquisicion* b = nuevoExperimento(0);
        ASSERT_NE(b, nullptr);
        ejecuta(boton(6));
        EXPECT_EQ(b->iEstadoAdquisicion, 1);
        EXPECT_TRUE(esperaHasta([b] { return A::muestras(b) > 20; }));
    }
    EXPECT_TRUE(textosError().empty());
}

INSTANTIATE_TEST_SUITE_P(Ordenes, SalidaTrasInicio, ::testing::Values(7, 8),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 7 ? std::string("Pausa") : std::string("Fin");
                         });

// With a history window in front while another window records, the port cannot be changed by any
// way the command comes.
TEST_F(Salida, ElPuertoNoCambiaBajoUnaGrabacion) {
    frmAdquisicion* a = grabando(20);
    ASSERT_NE(a, nullptr);
    // A recording to open: the first one, saved after Finish.
    respondeMensajes(QMessageBox::Yes, [](const PeticionMensaje&) { return QMessageBox::Ok; });
    respondeFormato(".", ";");
    ejecuta(boton(8));
    const QString ruta = A::rutaGrabacion(a);
    ASSERT_TRUE(QFileInfo::exists(ruta));
    FicherosGrabados ficheros(ruta);
    respondeFormato(".", ";");
    ejecuta(opcion(kTituloArchivo, 7));
    auto* h = qobject_cast<frmHistoricoAdquisicion*>(principal->fntVentanaActiva());
    ASSERT_NE(h, nullptr);
    frmAdquisicion* b = nuevoExperimento(0);
    ASSERT_NE(b, nullptr);
    ejecuta(boton(9));
    ASSERT_EQ(principal->fntSesionPlaca().propietaria(), b);
    activa(h);
    EXPECT_FALSE(opcion(kTituloHerramientas, 2)->isEnabled());
    EXPECT_FALSE(boton(11)->isEnabled());
    bool dialogo = false;
    alAbrirseModal([&](QWidget* d) {
        dialogo = true;
        pulsa(d, "btnCancelar");
    });
    principal->menuHerramientasOpciones_Click(2);
    principal->toolBarraHerramientas_ButtonClick(11);
    procesaEventos(300);
    EXPECT_FALSE(dialogo) << "the port dialog opened";
    EXPECT_EQ(intPuertoSerie, 2);
    EXPECT_TRUE(puertoAbierto());
    EXPECT_EQ(principal->fntSesionPlaca().propietaria(), b);
    const int32_t antes = grabadas(b);
    EXPECT_TRUE(esperaGrabadas(b, antes + 20)) << "the recording goes on";
}

// The port command given again while its dialog is up (by the toolbar button's routine, which the
// modal dialog does not stop) opens no second dialog: the end of the program waits for the frames
// of the one dialog it knows.
TEST_F(Salida, UnSoloDialogoDePuertoALaVez) {
    arrancaPlaca({.rate = 200, .seed = 11});
    arranca();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(puertoCerradoPronto()); // the start's rest sequence is out
    int dialogos = 0;
    QWidget* primero = nullptr;
    std::function<void()> vigila;
    alAbrirseModal([&](QWidget* d) {
        ++dialogos;
        primero = d;
        // Any further dialog, if one opens, is counted and cancelled.
        vigila = [&dialogos, &vigila, d] {
            alAbrirseModal(
                [&dialogos, &vigila](QWidget* otro) {
                    ++dialogos;
                    pulsa(otro, "btnCancelar");
                    vigila();
                },
                d);
        };
        vigila();
        principal->menuHerramientasOpciones_Click(2);
        principal->toolBarraHerramientas_ButtonClick(11);
        procesaEventos(300);
        pulsa(d, "btnCancelar");
    });
    ejecuta(opcion(kTituloHerramientas, 2));
    EXPECT_NE(primero, nullptr);
    procesaEventos(100);
    EXPECT_EQ(dialogos, 1);
}
