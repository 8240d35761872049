// The acquisition window's load, its state machine with the availability calls, the undo of a
// start whose port did not open, and closing.
#include "prueba_adquisicion.h"
#include "support/acceso_sesion.h"

#include <QMdiSubWindow>
#include <QScreen>

namespace {

using Llamada = VentanaPrincipalPrueba::LlamadaDisponibilidad;

TEST_F(PruebaAdquisicion, CargaConSusValoresIniciales) {
    subFijaFechaHora([] { return QDateTime(QDate(2008, 3, 5), QTime(10, 5, 7)); });
    principal->paneles = {};
    auto* v = new frmAdquisicion;
    EXPECT_EQ(v->windowTitle(), "Experimento: 05/03/2008 y hora: 10:05:07 (05_03_2008@10_05_07)");
    EXPECT_EQ(A::fichero(v), "05_03_2008@10_05_07");
    EXPECT_EQ(A::directorio(v), strDirectorioDatos);
    EXPECT_EQ(principal->paneles[1], "T. E.: 00:00");
    EXPECT_EQ(principal->paneles[2], "M/sg: 000");
    EXPECT_EQ(principal->paneles[3], "Libre: 100%");
    EXPECT_EQ(v->iEstadoAdquisicion, 0);
    EXPECT_FALSE(v->bPropiedad());
    EXPECT_EQ(v->iModoGraficos, 0);
    EXPECT_EQ(v->intValorAmplitud, 0);
    EXPECT_EQ(v->intValorFrecuencia, 0);
    EXPECT_EQ(A::escala(v), 5);
    EXPECT_FALSE(A::temporizador(v));
    EXPECT_EQ(A::temporizadorIntervalo(v), 1000);
    EXPECT_FALSE(barrasHabilitadas(v));
    EXPECT_EQ(ajuste(v, "vscFrecuencia"), 1);
    EXPECT_EQ(barra(v, "vscFrecuencia")->maximum(), 58);
    EXPECT_EQ(ajuste(v, "vscAmplitud"), 0);
    EXPECT_EQ(barra(v, "vscAmplitud")->maximum(), 255);
    EXPECT_EQ(lectura(v, "lblFrecuencia"), "0 Hz");
    EXPECT_EQ(lectura(v, "lblAmplitud"), "0.0 V");
    // Fixed size in twips: 11850 x 6915 at the screen's logical DPI, and 480 more in height for
    // the strip under the graphs.
    const double dpi = v->screen()->logicalDotsPerInch();
    // At 96 logical DPI, for example, the width is 11850 × 96 / 1440 = 790 pixels and the height
    // is 7395 × 96 / 1440 = 493 pixels.
    EXPECT_EQ(v->width(), qRound(11850 * dpi / 1440));
    EXPECT_EQ(v->height(), qRound((6915 + 480) * dpi / 1440));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(v->minimumSize(), v->maximumSize());

    // The close box is refused, also through the MDI frame.
    principal->subMuestraVentanaHija(v);
    auto* sub = qobject_cast<QMdiSubWindow*>(v->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowMaximizeButtonHint);
    // Closing through the MDI frame must be refused just like the window's own close box, so the
    // subwindow stays shown and active.
    sub->close();
    procesaEventos(20);
    EXPECT_TRUE(sub->isVisible());
    EXPECT_EQ(principal->fntVentanaActiva(), v);
}

// With the set-up dialog cancelled, intAjustaParametrosSimulacion returns 1 and no graphs page is
// created, so the page stays 0.
TEST_F(PruebaAdquisicion, CancelarLaPreparacionDevuelveUnoYNoCreaGraficos) {
    auto* v = new frmAdquisicion;
    principal->subMuestraVentanaHija(v);
    alAbrirseModal([](QWidget* d) { pulsa(d, "btnCancelar"); });
    EXPECT_EQ(v->intAjustaParametrosSimulacion(), 1);
    EXPECT_EQ(A::pagina(v), 0);
}

TEST_F(PruebaAdquisicion, CambiarLaCarpetaRehaceElTituloConLaHoraActual) {
    subFijaFechaHora([] { return QDateTime(QDate(2008, 3, 5), QTime(10, 5, 7)); });
    auto* v = new frmAdquisicion;
    principal->subMuestraVentanaHija(v);
    // The clock moves on before the dialog opens, so the expected title shows the time the folder
    // was changed rather than the load time.
    subFijaFechaHora([] { return QDateTime(QDate(2008, 3, 5), QTime(10, 6, 0)); });
    // The folder becomes the path's directory and the experiment file becomes its base name
    // without the extension.
    FicherosGrabados ficheros(datos.path() + "/sub/prueba.txt");
    alAbrirseModal([](QWidget* d) {
        pulsa(d, "btnCambiar");
        pulsa(d, "btnAceptar");
    });
    ASSERT_EQ(v->intAjustaParametrosSimulacion(), 0);
    EXPECT_EQ(A::directorio(v), datos.path() + "/sub");
    EXPECT_EQ(A::fichero(v), "prueba");
    EXPECT_EQ(v->windowTitle(), "Experimento: 05/03/2008 y hora: 10:06:00 (prueba)");
}

// Every cell of the transitions table, with what each command does to ownership, receiving
// window, timer, scroll bars and the availability it asks for. The port stays closed, so no
// command reaches the board.
TEST_F(PruebaAdquisicion, TablaDeTransiciones) {
    enum Orden { Inicia, Graba, Detiene, Para };
    // The rows are the starting state (0 to 4) and the columns follow the Orden enumerators. For
    // example, row 3 with Inicia stays 3, and row 0 with Graba leads to 4.
    const int16_t tabla[5][4] = {
        {1, 4, 2, 3}, {1, 1, 2, 3}, {1, 4, 2, 3}, {3, 3, 2, 3}, {4, 4, 2, 3},
    };
    // Brings a freshly created window to a state using only the window's own commands. State 2 is
    // a started window that was then paused, and state 3 is a started window that was then
    // finished.
    const auto llevaA = [&](frmAdquisicion* v, int16_t estado) {
        switch (estado) {
        case 1:
            v->evInciaAdquisicion();
            break;
        case 2:
            v->evInciaAdquisicion();
            v->evDetieneAdquisicion();
            break;
        case 3:
            v->evInciaAdquisicion();
            v->evParaAdquisicion();
            break;
        case 4:
            v->intGrabaInciaAdquisicion();
            break;
        default:
            break;
        }
        ASSERT_EQ(v->iEstadoAdquisicion, estado);
    };
    for (int16_t estado = 0; estado < 5; ++estado) {
        for (int orden = Inicia; orden <= Para; ++orden) {
            SCOPED_TRACE(::testing::Message() << "state " << estado << " command " << orden);
            // Each table cell gets a new window, so no state carries over from the previous cell.
            frmAdquisicion* v = creaVentana();
            llevaA(v, estado);
            const bool propiedadAntes = v->bPropiedad();
            frmVentanaHija* activaAntes = principal->sesion.propietaria();
            // Only the availability calls made by the command under test are kept for comparison.
            principal->llamadas.clear();
            switch (orden) {
            case Inicia:
                v->evInciaAdquisicion();
                break;
            case Graba:
                EXPECT_EQ(v->intGrabaInciaAdquisicion(), 0);
                break;
            case Detiene:
                v->evDetieneAdquisicion();
                break;
            case Para:
                v->evParaAdquisicion();
                break;
            }
            const int16_t nuevo = tabla[estado][orden];
            // The calls are copied before the wait, because frames ending during the wait could
            // add more calls.
            const auto llamadasOrden = principal->llamadas;
            // The bars wait for the commands a start queues.
            ASSERT_TRUE(esperaEnvios());
            EXPECT_EQ(v->iEstadoAdquisicion, nuevo);
            // Only state 2 reports itself as paused. The one-second timer runs only in states 1
            // and 4, and the scroll bars are enabled in states 1, 2 and 4.
            EXPECT_EQ(v->blnEstaEnPausa(), nuevo == 2);
            EXPECT_EQ(A::temporizador(v), nuevo == 1 || nuevo == 4);
            EXPECT_EQ(barrasHabilitadas(v), nuevo == 1 || nuevo == 2 || nuevo == 4);

            std::vector<std::tuple<frmVentanaHija*, int16_t, bool>> esperadas;
            bool propiedad = propiedadAntes;
            frmVentanaHija* activa = activaAntes;
            // A start or record takes effect only from idle (0) or paused (2). From 1, 3 or 4 the
            // table keeps the state or lands elsewhere without taking the board.
            const bool arranca =
                (orden == Inicia || orden == Graba) && (estado == 0 || estado == 2);
            if (arranca) {
                // Resuming from a pause reports the ownership the window already had, while a
                // start from idle always reports ownership.
                esperadas.emplace_back(v, nuevo, estado == 0 ? true : propiedadAntes);
                propiedad = true;
                activa = v;
            } else if (orden == Detiene) {
                // A pause neither takes the board nor lets go of it (an idle or finished window
                // paused this way does not own it).
                esperadas.emplace_back(v, 2, propiedadAntes);
            } else if (orden == Para) {
                // Finishing always reports the window as no longer owning the board, and the
                // session is left without an owner.
                esperadas.emplace_back(v, 3, false);
                propiedad = false;
                activa = nullptr;
            }
            EXPECT_EQ(v->bPropiedad(), propiedad);
            EXPECT_EQ(principal->sesion.propietaria(), activa);
            std::vector<std::tuple<frmVentanaHija*, int16_t, bool>> hechas;
            for (const Llamada& l : llamadasOrden) {
                hechas.emplace_back(l.ventana, l.estado, l.propiedad);
            }
            EXPECT_EQ(hechas, esperadas);
            // Finishing a recording asks first (answered Cancel here).
            EXPECT_EQ(mensajes.mensajes.size(), (estado == 4 && orden == Para) ? 1u : 0u);
            mensajes.mensajes.clear();
            // Closing may ask questions of its own, so the recorded messages are cleared on both
            // sides of the close.
            v->subCerrarVentana();
            mensajes.mensajes.clear();
            // Clears the session's owner through the test access. Otherwise the next cell's window
            // would be refused by toma while this one still owned the board.
            AccesoSesionPlaca::fijaPropietaria(principal->sesion, nullptr);
        }
    }
}

TEST_F(PruebaAdquisicion, PreguntaAlFinalizarUnaGrabacion) {
    frmAdquisicion* v = creaVentana();
    v->intGrabaInciaAdquisicion();
    v->evParaAdquisicion();
    ASSERT_EQ(mensajes.mensajes.size(), 1u);
    const PeticionMensaje& m = mensajes.mensajes[0];
    EXPECT_EQ(m.texto, "¿Deseas guardar el experimento?");
    EXPECT_EQ(m.titulo, "Atención");
    EXPECT_EQ(m.icono, QMessageBox::NoIcon);
    EXPECT_EQ(m.botones, QMessageBox::Ok | QMessageBox::Cancel);
}

TEST_F(PruebaAdquisicion, UnInicioCuyoPuertoNoSeAbreNoCambiaNada) {
    struct Caso {
        int16_t estadoInicial;
        bool graba;
    };
    for (const Caso caso : {Caso{0, false}, Caso{0, true}, Caso{2, false}, Caso{2, true}}) {
        SCOPED_TRACE(::testing::Message() << caso.estadoInicial << " " << caso.graba);
        // Restores the pseudo-terminal path for port 2, since the previous iteration pointed it at
        // a device that does not exist.
        qputenv("ORVANTO_COM2", pty.slavePath().toLocal8Bit());
        frmAdquisicion* v = creaVentana();
        if (caso.estadoInicial == 2) {
            v->evInciaAdquisicion();
            v->evDetieneAdquisicion();
            // Let go of meanwhile (the port closes once the rest sequence is out).
            principal->sesion.libera(v);
            // libera closes the port only after the rest sequence has gone out, so the test waits
            // for the close before going on.
            ASSERT_TRUE(esperaHasta([&] { return !principal->puerto.PortOpen(); }, 3000));
        }
        const bool propiedad = v->bPropiedad();
        const bool barras = barrasHabilitadas(v);
        const bool temporizador = A::temporizador(v);
        principal->llamadas.clear();
        mensajes.mensajes.clear();
        // From here on, opening port 2 fails, so the start below has to undo itself.
        qputenv("ORVANTO_COM2", QByteArray("/nonexistent/orvanto-board"));
        if (caso.graba) {
            v->intGrabaInciaAdquisicion();
        } else {
            v->evInciaAdquisicion();
        }
        // The failure is shown to the user once. After that the state, ownership, timer, bars and
        // availability calls must all be exactly as they were before the start.
        ASSERT_EQ(mensajes.mensajes.size(), 1u);
        EXPECT_EQ(mensajes.mensajes[0].texto, "Error:8012 El dispositivo no existe");
        EXPECT_EQ(v->iEstadoAdquisicion, caso.estadoInicial);
        EXPECT_EQ(v->bPropiedad(), propiedad);
        EXPECT_EQ(principal->sesion.propietaria(), nullptr);
        EXPECT_EQ(A::temporizador(v), temporizador);
        EXPECT_EQ(barrasHabilitadas(v), barras);
        EXPECT_TRUE(principal->llamadas.empty());
        // A failed open leaves the port closed, as abre guarantees.
        EXPECT_FALSE(principal->puerto.PortOpen());
        mensajes.mensajes.clear();
        v->subCerrarVentana();
        mensajes.mensajes.clear();
    }
}

TEST_F(PruebaAdquisicion, CerrarLiberaBufferGraficosYVentana) {
    frmAdquisicion* otra = creaVentana();
    // The second window is created with the channel combo at index 3, so that it has a graphs page
    // to free.
    QPointer<frmAdquisicion> v = creaVentana(3);
    const int16_t numero = v->iNumeroVentana;
    const int32_t pagina = A::pagina(v);
    ASSERT_NE(pagina, 0);
    v->intGrabaInciaAdquisicion();
    v->evDetieneAdquisicion();
    principal->llamadas.clear();
    // Because the window is paused, closing it asks nothing. The last availability call then
    // reports no window, state 0 and no ownership.
    v->subCerrarVentana(); // paused: asks nothing, samples are none
    EXPECT_TRUE(mensajes.mensajes.empty());
    ASSERT_FALSE(principal->llamadas.empty());
    EXPECT_EQ(principal->llamadas.back().ventana, nullptr);
    EXPECT_EQ(principal->llamadas.back().estado, 0);
    EXPECT_FALSE(principal->llamadas.back().propiedad);
    // Out of the frame at once, so that closing every window one by one ends.
    EXPECT_NE(principal->fntVentanaActiva(), v.data());
    EXPECT_TRUE(destruida(v));
    const auto paginas = kit_inspeccion::paginasAbiertas();
    EXPECT_EQ(std::count(paginas.begin(), paginas.end(), pagina), 0);
    // The buffer is given back: a sample offered to the handle is not kept.
    fntInsertaValorBuffer(numero, 1.0, 0.0, 0.0, 5);
    EXPECT_EQ(fntLeePunteroEscritura(numero), 0);
    // Samples that still arrive for it are harmless.
    EXPECT_EQ(principal->sesion.propietaria(), nullptr);
    // The other window must also be closed before teardown.
    otra->subCerrarVentana();
}

TEST_F(PruebaAdquisicion, CerrarConMuestrasSinGuardarPreguntaYGuardaConAceptar) {
    QPointer<frmAdquisicion> v = creaVentana();
    v->intGrabaInciaAdquisicion();
    muestras(v, 50);
    v->evDetieneAdquisicion();
    // Finishing from a pause asks no question, unlike finishing a running recording.
    v->evParaAdquisicion(); // from pause: no question
    EXPECT_TRUE(mensajes.mensajes.empty());
    // From here on, message boxes are answered Ok, so closing with unsaved samples leads on to
    // saving.
    mensajes.responde(QMessageBox::Ok);
    // Queued before closing, so that it presses Accept on the save dialog that the close opens.
    alAbrirseModal([](QWidget* d) { pulsa(d, "btnAceptar"); });
    v->subCerrarVentana();
    ASSERT_EQ(mensajes.mensajes.size(), 1u);
    EXPECT_EQ(mensajes.mensajes[0].texto, "¿Deseas guardar el experimento?");
    EXPECT_EQ(mensajes.mensajes[0].titulo, "Atención");
    // The file is expected in the data folder, named after the experiment file with a .txt
    // extension.
    const QString ruta = strDirectorioDatos + "/" + A::fichero(v) + ".txt";
    EXPECT_TRUE(QFileInfo::exists(ruta)) << ruta.toStdString();
    EXPECT_TRUE(destruida(v));
}

} // namespace
