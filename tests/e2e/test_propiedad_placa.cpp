// Who owns the board, and what may run while a frame is being sent, a prompt waits or the receive
// path yields: two windows, the close box, clicks made in the middle of a command, a failed save,
// a lost device, the end asked by the system. The real program with the simulated board; every
// byte the board received is decoded into whole frames.
#include "e2e/propiedad_placa.h"

#include "shell/senales_terminacion.h"
#include "support/acceso_sesion.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

#include <csignal>

using namespace practica;
using namespace propiedad_placa;
using A = AccesoPruebaAdquisicion;

// While one window runs, records or is paused, another acquisition window can take none of the
// acquisition commands nor change the port, whichever way the command comes; the owner keeps
// receiving, the discard flag follows the owner whatever window is looked at, and nothing reaches
// the board.
TEST_F(PropiedadPlaca, OtraVentanaNoPuedeQuitarLaPlacaALaQueLaTiene) {
    frmAdquisicion* a = preparaUnExperimento();
    ASSERT_NE(a, nullptr);
    struct Caso {
        const char* nombre;
        std::function<void()> lleva; // takes A to its state
        int16_t estado;
    };
    const Caso casos[] = {
        {"running", [&] { ejecuta(boton(6)); }, 1},
        {"paused", [&] { ejecuta(boton(7)); }, 2},
        {"recording", [&] { ejecuta(boton(9)); }, 4},
    };
    struct Via {
        const char* nombre;
        std::function<void(int)> invoca;
    };
    const Via vias[] = {
        {"menu entry", [&](int i) { opcion(kTituloAccionesAdquisicion, i)->trigger(); }},
        {"button", [&](int i) { boton(6 + i)->trigger(); }},
        {"routine (keyboard)",
         [&](int i) { principal->menuAccionesAdquisicionOpciones_Click(i); }},
    };
    frmAdquisicion* b = nuevoExperimento(0);
    ASSERT_NE(b, nullptr);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        activa(a);
        caso.lleva();
        ASSERT_EQ(a->iEstadoAdquisicion, caso.estado);
        ASSERT_TRUE(puertoAbierto());
        ASSERT_TRUE(terminaCon({QStringLiteral("A0")}));
        ASSERT_TRUE(lineaQuieta());
        const qsizetype bytes = placa->received().size();
        activa(b);
        for (int i : {0, 1, 2, 3}) {
            EXPECT_FALSE(opcion(kTituloAccionesAdquisicion, i)->isEnabled()) << i;
            EXPECT_FALSE(boton(6 + i)->isEnabled()) << i;
        }
        EXPECT_FALSE(opcion(kTituloHerramientas, 2)->isEnabled());
        EXPECT_FALSE(boton(11)->isEnabled());
        for (const Via& via : vias) {
            for (int i : {0, 1, 2, 3}) {
                via.invoca(i);
                EXPECT_EQ(b->iEstadoAdquisicion, 0) << via.nombre << " " << i;
                EXPECT_EQ(a->iEstadoAdquisicion, caso.estado) << via.nombre << " " << i;
            }
        }
        EXPECT_EQ(principal->fntSesionPlaca().propietaria(), a);
        EXPECT_EQ(principal->fntSesionPlaca().descartaMuestras(), caso.estado == 2);
        EXPECT_TRUE(puertoAbierto());
        // The owner goes on receiving (or dropping, while paused) with another window in front.
        const int64_t antes = A::muestras(a);
        procesaEventos(300);
        if (caso.estado == 2) {
            EXPECT_EQ(A::muestras(a), antes);
        } else {
            EXPECT_GT(A::muestras(a), antes + 20);
        }
        EXPECT_EQ(A::muestras(b), 0);
        EXPECT_EQ(placa->received().size(), bytes) << "nothing sent by the other window";
    }
    EXPECT_GT(grabadas(a), 0);
    EXPECT_TRUE(textosError().empty());
}

// The main window's close box asks as the exit does; answered No, nothing changes: the recording
// goes on, the port stays open and the board is sent nothing.
TEST_F(PropiedadPlaca, LaCruzDeLaVentanaPrincipalRespondidaNoNoCambiaNada) {
    frmAdquisicion* a = preparaUnExperimento();
    ASSERT_NE(a, nullptr);
    ejecuta(boton(9));
    arrastra(a, "vscFrecuencia", 10);
    ASSERT_TRUE(terminaCon({QStringLiteral("F%1").arg(intTablaDivisores[10]), QStringLiteral("A0")}));
    ASSERT_TRUE(esperaGrabadas(a, 40));
    const qsizetype bytes = placa->received().size();
    respondeMensajes(QMessageBox::No);
    EXPECT_FALSE(principal->close());
    procesaEventos(200);
    ASSERT_FALSE(mensajes.empty());
    EXPECT_EQ(mensajes.back().texto, "¿Deseas salir de la aplicación?");
    EXPECT_TRUE(principal->isVisible());
    EXPECT_TRUE(puertoAbierto());
    EXPECT_EQ(a->iEstadoAdquisicion, 4);
    EXPECT_EQ(placa->received().size(), bytes);
    const int32_t antes = grabadas(a);
    EXPECT_TRUE(esperaGrabadas(a, antes + 40));
    // The stimulation can still be changed.
    arrastra(a, "vscFrecuencia", 12);
    EXPECT_TRUE(terminaCon({QStringLiteral("F%1").arg(intTablaDivisores[12]), QStringLiteral("A0")}));
}

// Closing a paused window lets go of the board: the rest sequence goes before the port closes.
TEST_F(PropiedadPlaca, CerrarUnaVentanaEnPausaDejaLaPlacaEnReposo) {
    frmAdquisicion* a = preparaUnExperimento();
    ASSERT_NE(a, nullptr);
    ejecuta(boton(6));
    arrastra(a, "vscFrecuencia", 20);
    arrastra(a, "vscAmplitud", 150);
    ASSERT_TRUE(terminaCon({QStringLiteral("A150")}));
    ejecuta(boton(7));
    ejecuta(boton(4));
    EXPECT_TRUE(terminaCon(kReposo));
    EXPECT_TRUE(puertoCerradoPronto());
    EXPECT_EQ(principal->fntSesionPlaca().propietaria(), nullptr);
    EXPECT_TRUE(recibidas().malformada.isEmpty()) << recibidas().malformada.toStdString();
    EXPECT_TRUE(textosError().empty());
}

// From the moment Finish is chosen nothing more is taken in and the board is let go of: the save
// prompt finds no window owning the board, its rest sequence queued (on the line and the port closed
// while the user thinks it over), the counters still, and the file ends where Finish was chosen.
TEST_F(PropiedadPlaca, FinalizarDetieneLaTomaYLaEstimulacionAntesDePreguntar) {
    frmAdquisicion* a = preparaUnExperimento();
    ASSERT_NE(a, nullptr);
    ejecuta(boton(9));
    arrastra(a, "vscFrecuencia", 30);
    ASSERT_TRUE(esperaGrabadas(a, 100));
    int32_t alPreguntar = -1;
    int32_t trasEsperar = -1;
    bool propietariaAlPreguntar = true;
    bool puertoTrasEsperar = true;
    QStringList finTrasEsperar;
    respondeMensajes(QMessageBox::Yes, [&](const PeticionMensaje&) {
        alPreguntar = grabadas(a);
        propietariaAlPreguntar = principal->fntSesionPlaca().propietaria() != nullptr;
        procesaEventos(400); // the user thinks it over
        trasEsperar = grabadas(a);
        puertoTrasEsperar = puertoAbierto();
        finTrasEsperar = recibidas().ordenes.mid(recibidas().ordenes.size() - 3);
        return QMessageBox::Ok;
    });
    respondeFormato(".", ";");
    ejecuta(boton(8));
    EXPECT_FALSE(propietariaAlPreguntar);
    EXPECT_FALSE(puertoTrasEsperar);
    EXPECT_EQ(finTrasEsperar, kReposo);
    EXPECT_GT(alPreguntar, 0);
    EXPECT_EQ(trasEsperar, alPreguntar);
    const Grabacion g = leeGrabacion(A::rutaGrabacion(a));
    ASSERT_TRUE(g.leida) << g.error.toStdString();
    EXPECT_EQ(static_cast<int32_t>(g.filas.size()), alPreguntar);
    EXPECT_TRUE(textosError().empty());
}

// Asked to save on closing (or on leaving), a cancelled format dialog or a failed save keeps the
// window and its whole recording; the exit stops there.
TEST_F(PropiedadPlaca, UnCierreCuyaGrabacionNoSeHaceNoPierdeLaGrabacion) {
    frmAdquisicion* a = preparaUnExperimento();
    ASSERT_NE(a, nullptr);
    ejecuta(boton(9));
    ASSERT_TRUE(esperaGrabadas(a, 60));
    respondeMensajes(QMessageBox::Yes, [](const PeticionMensaje&) { return QMessageBox::Cancel; });
    ejecuta(boton(8)); // finished, not saved
    const int32_t muestras = grabadas(a);
    QPointer<frmAdquisicion> guardada = a;

    respondeMensajes(QMessageBox::Yes, [](const PeticionMensaje&) { return QMessageBox::Ok; });
    // Closing: the format dialog cancelled.
    cancelaFormato();
    ejecuta(boton(4));
    procesaEventos(50);
    ASSERT_TRUE(guardada);
    EXPECT_TRUE(fntSigueAbierta(a));
    EXPECT_EQ(grabadas(a), muestras);

    // Leaving: the save fails (its folder has become a file).
    const QString carpeta = QFileInfo(A::rutaGrabacion(a)).path();
    ASSERT_TRUE(QDir(carpeta).removeRecursively());
    QFile estorbo(carpeta);
    ASSERT_TRUE(estorbo.open(QIODevice::WriteOnly));
    estorbo.close();
    respondeFormato(".", ";");
    mensajes.clear();
    ejecuta(boton(1));
    procesaEventos(50);
    ASSERT_TRUE(guardada);
    EXPECT_TRUE(fntSigueAbierta(a));
    EXPECT_EQ(grabadas(a), muestras);
    EXPECT_TRUE(principal->isVisible());
    EXPECT_TRUE(principal->bCancelaCierre());
    ASSERT_EQ(textosError().size(), 1u);
    EXPECT_EQ(textosError()[0], "Error: Error al grabar la simulación");
    // The commands are there again: once the folder is back, the save works.
    ASSERT_TRUE(QFile::remove(carpeta));
    ASSERT_TRUE(QDir().mkpath(carpeta));
    respondeFormato(".", ";");
    ejecuta(opcion(kTituloArchivo, 8));
    EXPECT_EQ(static_cast<int32_t>(leeGrabacion(A::rutaGrabacion(a)).filas.size()), muestras);
}

// Commands fired in the middle of a bar's command: a pause, a start, a modal dialog left open.
// Every frame reaches the board whole, and the bars are enabled again only as the state says.
TEST_F(PropiedadPlaca, OrdenesEnMitadDeUnEnvioNoSeMezclanEnLaLinea) {
    frmAdquisicion* a = preparaUnExperimento();
    ASSERT_NE(a, nullptr);
    ejecuta(boton(6));
    ASSERT_TRUE(terminaCon({QStringLiteral("A0")}));
    auto* frecuencia = a->findChild<QScrollBar*>(QStringLiteral("vscFrecuencia"));
    auto* amplitud = a->findChild<QScrollBar*>(QStringLiteral("vscAmplitud"));

    // Pause 12 ms into a frequency command (2 frames, ~95 ms): the bars stay disabled until it ends.
    bool barrasDuranteEnvio = true;
    QTimer::singleShot(12, [&] {
        boton(7)->trigger();
        barrasDuranteEnvio = frecuencia->isEnabled() || amplitud->isEnabled();
    });
    arrastra(a, "vscFrecuencia", 15);
    ASSERT_TRUE(esperaHasta([&] { return a->iEstadoAdquisicion == 2; }, 2000));
    EXPECT_FALSE(barrasDuranteEnvio);
    EXPECT_TRUE(esperaHasta([&] { return frecuencia->isEnabled(); }, 2000));

    // Start 12 ms into an amplitude command: the bars go back to rest after it, whole.
    QTimer::singleShot(12, [&] { boton(6)->trigger(); });
    amplitud->setSliderDown(true);
    amplitud->setSliderPosition(fntPosicionAjusteBarra(amplitud, 90));
    amplitud->setSliderDown(false);
    procesaEventos(300);
    EXPECT_EQ(a->iEstadoAdquisicion, 1);
    EXPECT_EQ(fntAjusteBarra(amplitud), 0);
    // The amplitude command begun, then the start's return of both bars to rest.
    EXPECT_TRUE(terminaCon({QStringLiteral("A90"), QStringLiteral("A0"), QStringLiteral("F977"),
                            QStringLiteral("A0")}))
        << recibidas().ordenes.join(' ').toStdString();

    // "Graba Experimento" opened mid-command (paused), left open 300 ms: the command goes out
    // whole meanwhile.
    ejecuta(boton(7));
    respondeMensajes(QMessageBox::Yes);
    QTimer::singleShot(12, [&] {
        QTimer::singleShot(300, [] {
            if (QWidget* d = QApplication::activeModalWidget()) {
                pulsa(d, "btnCancelar");
            }
        });
        opcion(kTituloArchivo, 8)->trigger();
    });
    const qsizetype antes = placa->received().size();
    arrastra(a, "vscFrecuencia", 25);
    EXPECT_TRUE(terminaCon({QStringLiteral("F%1").arg(intTablaDivisores[25]),
                            QStringLiteral("A%1").arg(a->intValorAmplitud)}));
    EXPECT_GT(placa->received().size(), antes);

    // Properties opened mid-command: the same.
    QTimer::singleShot(12, [&] {
        QTimer::singleShot(300, [] {
            if (QWidget* d = QApplication::activeModalWidget()) {
                pulsa(d, "btnCancelar");
            }
        });
        opcion(kTituloHerramientas, 0)->trigger();
    });
    arrastra(a, "vscFrecuencia", 5);
    EXPECT_TRUE(terminaCon({QStringLiteral("F%1").arg(intTablaDivisores[5]),
                            QStringLiteral("A%1").arg(a->intValorAmplitud)}));

    // Finish mid-command: the frame begun is completed, then the rest sequence; nothing after.
    ejecuta(boton(6));
    ASSERT_TRUE(esperaEnvios());
    QTimer::singleShot(12, [&] { boton(8)->trigger(); });
    arrastra(a, "vscAmplitud", 200);
    EXPECT_TRUE(terminaCon(kReposo));
    procesaEventos(100);
    const Tramas t = recibidas();
    EXPECT_TRUE(t.malformada.isEmpty()) << t.malformada.toStdString();
    EXPECT_EQ(t.ordenes.mid(t.ordenes.size() - 3), kReposo) << t.ordenes.join(' ').toStdString();
    EXPECT_EQ(a->iEstadoAdquisicion, 3);
    EXPECT_FALSE(frecuencia->isEnabled());
    EXPECT_TRUE(puertoCerradoPronto());
    EXPECT_TRUE(textosError().empty());
}

// A modal dialog (the about box, from its menu entry) does not hold the samples back: they keep
// arriving while it is up, with their own times. Nothing the receive path runs opens one: what it
// has to say opens without waiting, so a notification is never entered again from inside itself.
TEST_F(PropiedadPlaca, LasMuestrasSiguenLlegandoConUnDialogoAbierto) {
    frmAdquisicion* a = preparaUnExperimento();
    ASSERT_NE(a, nullptr);
    ejecuta(boton(9));
    ASSERT_TRUE(esperaGrabadas(a, 20));
    subFijaRespuestaMensaje(nullptr);
    int32_t alAbrir = -1;
    int32_t alCerrar = -1;
    bool abierto = false;
    QTimer::singleShot(0, [&] {
        abierto = QApplication::activeModalWidget() != nullptr;
        alAbrir = grabadas(a);
        QTimer::singleShot(500, [&] {
            alCerrar = grabadas(a);
            if (QWidget* d = QApplication::activeModalWidget()) {
                static_cast<QDialog*>(d)->accept();
            }
        });
    });
    ejecuta(opcion(kTituloAyuda, 0));
    ASSERT_TRUE(esperaHasta([&] { return alCerrar >= 0; }, 5000));
    ASSERT_TRUE(abierto);
    // About 100 samples in half a second; their times spread over it, not one burst at the end.
    EXPECT_GT(alCerrar - alAbrir, 50);
    MuestraBuffer primera;
    MuestraBuffer ultima;
    fntLeeBufferMuestra(primera, a->iNumeroVentana, alAbrir);
    fntLeeBufferMuestra(ultima, a->iNumeroVentana, alCerrar - 1);
    ASSERT_EQ(primera.iFinBuffer, 0);
    ASSERT_EQ(ultima.iFinBuffer, 0);
    EXPECT_GT(ultima.dblTiempo - primera.dblTiempo, 0.3);

    // The same for a bar's command (about 95 ms of paced frames) started from the receive path.
    subFijaRespuestaMensaje([this](const PeticionMensaje& p) {
        mensajes.push_back(p);
        return QMessageBox::Ok;
    });
    int32_t antesDelEnvio = -1;
    int32_t trasElEnvio = -1;
    auto otra = std::make_shared<QMetaObject::Connection>();
    int32_t alVolver = -1;
    *otra = QObject::connect(&principal->fntSesionPlaca().puerto(), &SerialControl::OnComm, [&, otra] {
        QObject::disconnect(*otra);
        antesDelEnvio = grabadas(a);
        arrastra(a, "vscFrecuencia", 20);
        alVolver = grabadas(a);
    });
    ASSERT_TRUE(esperaHasta([&] { return alVolver >= 0; }, 5000));
    // The command is queued and the handler returns at once: nothing ran inside it.
    EXPECT_EQ(alVolver, antesDelEnvio);
    ASSERT_TRUE(esperaEnvios());
    trasElEnvio = grabadas(a);
    EXPECT_GT(trasElEnvio - antesDelEnvio, 8);
    EXPECT_TRUE(terminaCon({QStringLiteral("F%1").arg(intTablaDivisores[20]), QStringLiteral("A0")}));
}

// The device is lost during a send: one message for the loss, and none when leaving afterwards.
TEST_F(PropiedadPlaca, UnaPerdidaDelDispositivoDaUnSoloMensaje) {
    frmAdquisicion* a = preparaUnExperimento();
    ASSERT_NE(a, nullptr);
    ejecuta(boton(9));
    ASSERT_TRUE(esperaGrabadas(a, 40));
    QTimer::singleShot(15, [&] { placa->kill(); });
    arrastra(a, "vscFrecuencia", 40);
    // However busy the machine, the loss is noticed; then nothing more is said of it.
    ASSERT_TRUE(esperaHasta([this] { return !textosError().empty(); }, 5000));
    procesaEventos(200);
    ASSERT_EQ(textosError().size(), 1u);
    EXPECT_TRUE(textosError()[0].startsWith("Error:8020")) << textosError()[0].toStdString();
    EXPECT_EQ(a->iEstadoAdquisicion, 2);
    EXPECT_GE(grabadas(a), 40);
    // Leaving without saving: no message for a port that is gone.
    respondeMensajes(QMessageBox::Yes, [](const PeticionMensaje&) { return QMessageBox::Discard; });
    ejecuta(boton(1));
    EXPECT_TRUE(esperaHasta([this] { return !principal->isVisible(); }, 3000));
    EXPECT_EQ(textosError().size(), 1u) << textosError().back().toStdString();
}

// A loss report that arrives after the port has been opened again belongs to the earlier opening:
// the window now receiving is not paused and nothing is shown.
TEST_F(PropiedadPlaca, UnAvisoDePerdidaDeUnaAperturaAnteriorNoPausaLaNueva) {
    frmAdquisicion* a = preparaUnExperimento();
    ASSERT_NE(a, nullptr);
    const quint64 anterior = principal->fntSesionPlaca().puerto().apertura();
    ejecuta(boton(6));
    ASSERT_NE(principal->fntSesionPlaca().puerto().apertura(), anterior);
    emit AccesoSesionPlaca::puerto(principal->fntSesionPlaca())
        .dispositivoPerdido(errores_serie::kDispositivoPerdido, QStringLiteral("perdido"), anterior);
    procesaEventos(100);
    EXPECT_EQ(a->iEstadoAdquisicion, 1);
    EXPECT_TRUE(puertoAbierto());
    EXPECT_TRUE(textosError().empty());
    const int64_t antes = A::muestras(a);
    EXPECT_TRUE(esperaHasta([&] { return A::muestras(a) > antes + 20; }));
}

// SIGTERM: handled from the event loop; the recording not yet saved lands in the data folder under
// the window's own name (beside, not over, a file already there), the board is put at rest and
// the port closed.
TEST_F(PropiedadPlaca, TerminadoPorElSistemaGuardaLoPendienteYDejaLaPlacaEnReposo) {
    frmAdquisicion* a = preparaUnExperimento();
    ASSERT_NE(a, nullptr);
    ejecuta(boton(9));
    arrastra(a, "vscFrecuencia", 30);
    ASSERT_TRUE(esperaGrabadas(a, 60));
    const QString ruta = A::rutaGrabacion(a);
    QFile existente(ruta);
    ASSERT_TRUE(existente.open(QIODevice::WriteOnly));
    existente.write("anterior");
    existente.close();
    SenalesTerminacion senales([this] { principal->subTerminaPorSistema(); });
    ASSERT_TRUE(senales.instaladas());
    ::raise(SIGTERM);
    ASSERT_TRUE(esperaHasta([&] { return !principal->isVisible(); }));
    EXPECT_TRUE(terminaCon(kReposo));
    EXPECT_TRUE(puertoCerradoPronto());
    QFile viejo(ruta);
    ASSERT_TRUE(viejo.open(QIODevice::ReadOnly));
    EXPECT_EQ(viejo.readAll(), QByteArray("anterior"));
    const QString nueva = ruta.left(ruta.size() - 4) + QStringLiteral("-1.txt");
    ASSERT_TRUE(QFileInfo::exists(nueva));
    // Written with "," and ";": read back through the library.
    EXPECT_TRUE(textosError().empty());
    EXPECT_GE(QFileInfo(nueva).size(), 60 * 10);
}
