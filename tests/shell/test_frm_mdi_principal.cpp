// The main window: its controls and texts, the load, the routing of every command to the right
// operation of the right child, and the port steps of the acquisition commands - on a real
// pseudo-terminal standing in for the board.
#include "shell/principal_prueba.h"
#include "support/acceso_sesion.h"

namespace {

using namespace principal_prueba;

// Checks the fixed layout of the main window: the six menu titles, the items of each menu, the
// toolbar buttons with their names, tooltips and images, the image list, and the three status
// panels.
TEST_F(PrincipalTest, ControlsCarryTheirCaptionsKeysAndTooltips) {
    EXPECT_EQ(w->windowTitle(), "Orvanto");
    const char* titulos[] = {"&Archivo",      "A&cciones", "A&cciones",
                             "&Herramientas", "&Ventana",  "A&yuda"};
    // One list per title, in title order, with "-" marking a separator; the position in a list is
    // the index passed to fntOpcion for that title.
    const std::vector<std::vector<const char*>> opciones = {
        {"&Nuevo Experimento", "&Cerrar Experimento", "-", "&Preparar Impresora",
         "P&arámetros de Impresión", "&Imprimir", "-", "&Abrir Experimento", "&Graba Experimento",
         "-", "&Salir", "In&forme PDF…"},
        {"&Inicia Experimento", "&Detiene Experimento", "&Finaliza Experimento",
         "&Graba e Inicia el Experimento", "-", "Añadir &Marca", "-", "Protocolo G&uiado…"},
        {"&Atrás 5 sg ", "A&trás 1 sg ", "&Delante 1sg ", "D&elante 5sg ", "-", "Ir a &Marca…"},
        {"&Propiedades", "-", "P&uerto Serie: COM 2", "-", "&Histórico Experimento", "-",
         "&Calibración…", "-", "&Medir Contracción", "Medir &Todas", "&Ajustar Escala"},
        {"&Ventanas Activas"},
        {"&Acerca de ..."},
    };
    // The loop is bounded by kNumeroTitulos, which must equal the six entries of both titulos and
    // opciones, since t indexes both of them.
    for (int t = 0; t < kNumeroTitulos; ++t) {
        const auto titulo = static_cast<Titulo>(t);
        EXPECT_EQ(w->fntTitulo(titulo)->text(), QString::fromUtf8(titulos[t]));
        const auto& lista = opciones[static_cast<std::size_t>(t)];
        // The ASSERT ends the test if the counts differ, so lugar(i) below never indexes past the
        // end of the menu's action list.
        ASSERT_EQ(w->fntMenu(titulo)->actions().size(), static_cast<qsizetype>(lista.size()));
        // Where each item stands in its menu: in the order of the items, but for "Informe PDF…",
        // the last item of "Archivo", which stands right after "Imprimir".
        const auto lugar = [t](std::size_t i) -> qsizetype {
            // Items before index 6 keep their index. For example, with the PDF entry at index 11,
            // that entry moves to place 6, the separator at index 6 moves to 7, and "&Salir" at
            // index 10 moves to 11.
            if (t != kTituloArchivo || i < 6) {
                return static_cast<qsizetype>(i);
            }
            return i == static_cast<std::size_t>(kOpcionInforme) ? 6 : static_cast<qsizetype>(i) + 1;
        };
        for (std::size_t i = 0; i < lista.size(); ++i) {
            QAction* a = w->fntOpcion(titulo, static_cast<int>(i));
            // Compares pointers, not texts, so fntOpcion must return the very QAction that stands
            // in the menu.
            EXPECT_EQ(w->fntMenu(titulo)->actions()[lugar(i)], a) << t << "/" << i;
            // For a separator only isSeparator is checked; its text is never compared.
            if (QString::fromUtf8(lista[i]) == "-") {
                EXPECT_TRUE(a->isSeparator()) << t << "/" << i;
            } else {
                EXPECT_EQ(a->text(), QString::fromUtf8(lista[i])) << t << "/" << i;
                // Only "Añadir Marca" has keys of its own.
                const bool marca = t == kTituloAccionesAdquisicion && i == kOpcionAnadeMarca;
                // Every other item must have an empty shortcut, so a key added to any other item
                // fails this check.
                EXPECT_EQ(a->shortcut(), marca ? QKeySequence(Qt::CTRL | Qt::Key_M)
                                               : QKeySequence());
                // No item of any menu may be checkable.
                EXPECT_FALSE(a->isCheckable());
            }
        }
    }

    // One row per toolbar button, in toolbar order: clave is the expected objectName and imagen is
    // the 1-based index into listImagenes.
    struct Boton {
        const char* clave;
        const char* consejo; // null for separators
        int imagen;
    };
    // Several real buttons carry an empty objectName, the same as the separators; only the null
    // consejo tells a separator apart.
    const Boton botones[kNumeroBotones] = {
        {"salir", "Salir Aplicación", 1},
        {"", nullptr, 0},
        {"nueva", "Nuevo Experimento", 2},
        {"cerrar", "Cierra Experimento", 3},
        {"", nullptr, 0},
        {"inicio", "Inicia el Experimento", 4},
        {"pausa", "Detiene el Experimento", 5},
        {"para", "Finaliza el Experimento", 6},
        {"graba", "Graba e Inicia el Experimento", 7},
        {"", nullptr, 0},
        {"puerto", "Puerto Activo COM 2", 9},
        {"", nullptr, 0},
        {"", "Abrir Experimento", 10},
        {"", nullptr, 0},
        {"", "Atrás x 5", 11},
        {"", "Atrás", 12},
        {"", "Delante", 13},
        {"", "Delante x 5", 14},
    };
    EXPECT_EQ(w->fntBarraHerramientas()->objectName(), "toolBarraHerramientas");
    ASSERT_EQ(w->fntBarraHerramientas()->actions().size(), kNumeroBotones);
    // Buttons are numbered from 1, so fntBoton(n) pairs with botones[n - 1] and with actions()[n -
    // 1].
    for (int n = 1; n <= kNumeroBotones; ++n) {
        const Boton& b = botones[n - 1];
        QAction* a = w->fntBoton(n);
        EXPECT_EQ(w->fntBarraHerramientas()->actions()[n - 1], a);
        EXPECT_EQ(a->objectName(), QString::fromUtf8(b.clave)) << n;
        if (b.consejo == nullptr) {
            EXPECT_TRUE(a->isSeparator()) << n;
            continue;
        }
        EXPECT_EQ(a->toolTip(), QString::fromUtf8(b.consejo)) << n;
        // Icons are compared through their 16x16 rendered images; button image number k is
        // listImagenes()[k - 1].
        EXPECT_EQ(a->icon().pixmap(16, 16).toImage(), w->listImagenes()[b.imagen - 1].toImage())
            << "button " << n << " image " << b.imagen;
    }
    // The fixture runs on COM 2, which shows image 9; the next test shows that COM 1 gives image
    // 8.
    EXPECT_EQ(w->fntImagenPuerto(), 9);
    ASSERT_EQ(w->listImagenes().size(), kNumeroImagenes);
    for (const QPixmap& imagen : w->listImagenes()) {
        EXPECT_EQ(imagen.size(), QSize(16, 16));
    }
    // Images 8 and 9 must differ, or the indicator could not show which port is active.
    EXPECT_NE(fntImagen(8).toImage(), fntImagen(9).toImage());

    EXPECT_EQ(w->statusBar()->objectName(), "stBarraEstado");
    const char* paneles[3][2] = {{"sgsimulacion", "Segundos Experimento"},
                                 {"muestrassg", "Muestras Segundo"},
                                 {"librebuffer", "% Libre del Buffer de Grabación"}};
    // Panels are numbered from 1, and subEscribePanel must write into the same label that fntPanel
    // returns.
    for (int p = 1; p <= 3; ++p) {
        EXPECT_EQ(w->fntPanel(p)->objectName(), paneles[p - 1][0]);
        EXPECT_EQ(w->fntPanel(p)->toolTip(), QString::fromUtf8(paneles[p - 1][1]));
        w->subEscribePanel(p, QStringLiteral("texto %1").arg(p));
        EXPECT_EQ(w->fntPanel(p)->text(), QStringLiteral("texto %1").arg(p));
    }
}

TEST_F(PrincipalTest, LoadPutsTheBoardAtRestLeavesThePortClosedAndSetsTheGlobals) {
    // SetUp loaded once already; load again to see the bytes of one load.
    lngContadorVentanas = 7;
    // Values that a load is expected to change: the counter must come back to 0 and the force
    // range to 0 through 5, which shows that subCarga itself sets them.
    dblMaximoFuerzaDefecto = 1;
    w->subCarga();
    // Reads exactly the length of kSecuenciaReposo from the master side, so the first bytes sent
    // by the load must be that sequence.
    EXPECT_EQ(pty.lee(kSecuenciaReposo.size()), kSecuenciaReposo);
    // The port closes once the rest sequence is out.
    EXPECT_TRUE(esperaHasta([&] { return !puertoAbierto(); }, 3000));
    // After a load, bCancelaCierre is set.
    EXPECT_TRUE(w->bCancelaCierre());
    // At rest, the session drops no samples.
    EXPECT_FALSE(w->fntSesionPlaca().descartaMuestras());
    EXPECT_EQ(lngContadorVentanas, 0);
    EXPECT_EQ(dblMinimoFuerzaDefecto, 0);
    EXPECT_EQ(dblMaximoFuerzaDefecto, 5);
    // The settings string reads as 19200 baud, no parity, 8 data bits and 1 stop bit; InputLen and
    // RThreshold are both 1.
    const SerialControl& c = w->fntSesionPlaca().puerto();
    EXPECT_EQ(c.CommPort(), 2);
    EXPECT_EQ(c.Settings(), "19200,N,8,1");
    EXPECT_EQ(c.InputLen(), 1);
    EXPECT_EQ(c.RThreshold(), 1);
    // No-window layout.
    EXPECT_FALSE(w->fntTitulo(kTituloAccionesAdquisicion)->isVisible());
    EXPECT_FALSE(w->fntOpcion(kTituloArchivo, 1)->isVisible());
    EXPECT_TRUE(w->fntBoton(11)->isEnabled());
}

// Builds its own window instead of the fixture's, so the load runs on port 1; ORVANTO_COM1 points
// COM 1 at the pseudo-terminal's slave side.
TEST(PrincipalCarga, LoadedWithPortOneTheIndicatorsShowImageEightAndComOne) {
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    qputenv("ORVANTO_COM1", pty.slavePath().toLocal8Bit());
    // Port 1 here shows up below as image 8 and as the "COM 1" texts on the button tooltip and the
    // Herramientas entry.
    subPreparaGlobalesPrueba(1);
    frmMDIPrincipal w{FabricaVentanas{}};
    w.subCarga();
    EXPECT_EQ(w.fntImagenPuerto(), 8);
    EXPECT_EQ(w.fntBoton(11)->icon().pixmap(16, 16).toImage(), fntImagen(8).toImage());
    EXPECT_EQ(w.fntBoton(11)->toolTip(), "Puerto Activo COM 1");
    EXPECT_EQ(w.fntOpcion(kTituloHerramientas, 2)->text(), "P&uerto Serie: COM 1");
    EXPECT_EQ(pty.lee(kSecuenciaReposo.size()), kSecuenciaReposo);
    // The environment and the globals are restored by hand, because this test has no fixture to
    // undo them.
    qunsetenv("ORVANTO_COM1");
    subReiniciaGlobales();
}

// ORVANTO_COM2 points at a path that does not exist inside an empty temporary directory, so the
// open fails, the load throws ErrorSerie, and the port stays closed.
TEST(PrincipalCarga, PortThatCannotBeOpenedEndsTheLoadWithTheError) {
    QTemporaryDir dir;
    qputenv("ORVANTO_COM2", (dir.path() + "/no-existe").toLocal8Bit());
    subPreparaGlobalesPrueba(2);
    frmMDIPrincipal w{FabricaVentanas{}};
    EXPECT_THROW(w.subCarga(), ErrorSerie);
    EXPECT_FALSE(w.fntSesionPlaca().puerto().PortOpen());
    subReiniciaGlobales();
}

// Each command is run three times: with no child, with an acquisition child "A", and with a
// history child "H". The shared log must then hold exactly the operations named for that case, and
// the prefix shows which child received each one.
TEST_F(PrincipalTest, EachCommandReachesItsOperationOnTheRightKindOnly) {
    struct Caso {
        const char* orden;
        std::function<void(frmMDIPrincipal&)> invoca;
        QStringList conAdquisicion; // log with an acquisition window active
        QStringList conHistorico;   // log with a history window active
        int16_t estado = 0;         // state of the acquisition window (it owns the board if not 0)
    };
    using M = frmMDIPrincipal;
    const QStringList nada;
    // An empty list (nada) means the command must reach nothing on that kind of window;
    // "abrirExperimento" is logged without a window name.
    const std::vector<Caso> casos = {
        {"Archivo 3",
         [](M& m) { m.menuArchivoOpciones_Click(3); },
         {"A:evPreparaImpresora"},
         {"H:evPreparaImpresora"}},
        {"Archivo 4",
         [](M& m) { m.menuArchivoOpciones_Click(4); },
         {"A:evParametrosImpresion"},
         {"H:evParametrosImpresion"}},
        {"Archivo 5",
         [](M& m) { m.menuArchivoOpciones_Click(5); },
         {"A:evImprimeMuñeco"},
         {"H:evImprimeMuñeco"}},
        {"Archivo 7",
         [](M& m) { m.menuArchivoOpciones_Click(7); },
         {"abrirExperimento"},
         {"abrirExperimento"}},
        {"Archivo 8",
         [](M& m) { m.menuArchivoOpciones_Click(8); },
         {"A:evGrabaHistorico"},
         {"H:evGrabaHistorico"}},
        {"Herramientas 0",
         [](M& m) { m.menuHerramientasOpciones_Click(0); },
         {"A:evPropiedadesVentana"},
         {"H:evPropiedadesVentana"}},
        {"Herramientas 4",
         [](M& m) { m.menuHerramientasOpciones_Click(4); },
         {"abrirExperimento"},
         {"abrirExperimento"}},
        {"button 13",
         [](M& m) { m.toolBarraHerramientas_ButtonClick(13); },
         {"abrirExperimento"},
         {"abrirExperimento"}},
        {"Acciones 0",
         [](M& m) { m.menuAccionesAdquisicionOpciones_Click(0); },
         {"A:evInciaAdquisicion"},
         nada},
        {"button 6",
         [](M& m) { m.toolBarraHerramientas_ButtonClick(6); },
         {"A:evInciaAdquisicion"},
         nada},
        {"Acciones 1",
         [](M& m) { m.menuAccionesAdquisicionOpciones_Click(1); },
         {"A:evDetieneAdquisicion"},
         nada,
         1},
        {"button 7",
         [](M& m) { m.toolBarraHerramientas_ButtonClick(7); },
         {"A:evDetieneAdquisicion"},
         nada,
         1},
        {"Acciones 2",
         [](M& m) { m.menuAccionesAdquisicionOpciones_Click(2); },
         {"A:evParaAdquisicion"},
         nada,
         1},
        {"button 8",
         [](M& m) { m.toolBarraHerramientas_ButtonClick(8); },
         {"A:evParaAdquisicion"},
         nada,
         1},
        {"Acciones 3",
         [](M& m) { m.menuAccionesAdquisicionOpciones_Click(3); },
         {"A:intGrabaInciaAdquisicion"},
         nada},
        {"button 9",
         [](M& m) { m.toolBarraHerramientas_ButtonClick(9); },
         {"A:intGrabaInciaAdquisicion"},
         nada},
        {"Acciones hist 0",
         [](M& m) { m.menuAccionesHistoricoOpciones_Click(0); },
         nada,
         {"H:evAtrasN"}},
        {"button 15", [](M& m) { m.toolBarraHerramientas_ButtonClick(15); }, nada, {"H:evAtrasN"}},
        {"Acciones hist 1",
         [](M& m) { m.menuAccionesHistoricoOpciones_Click(1); },
         nada,
         {"H:evAtras"}},
        {"button 16", [](M& m) { m.toolBarraHerramientas_ButtonClick(16); }, nada, {"H:evAtras"}},
        {"Acciones hist 2",
         [](M& m) { m.menuAccionesHistoricoOpciones_Click(2); },
         nada,
         {"H:evDelante"}},
        {"button 17", [](M& m) { m.toolBarraHerramientas_ButtonClick(17); }, nada, {"H:evDelante"}},
        {"Acciones hist 3",
         [](M& m) { m.menuAccionesHistoricoOpciones_Click(3); },
         nada,
         {"H:evDelanteN"}},
        {"button 18",
         [](M& m) { m.toolBarraHerramientas_ButtonClick(18); },
         nada,
         {"H:evDelanteN"}},
    };
    for (const Caso& caso : casos) {
        // No child at all.
        registro->clear();
        caso.invoca(*w);
        // With no child, only the open commands log anything; they are found by "abrirExperimento"
        // in the acquisition log.
        const bool abre = caso.conAdquisicion.contains("abrirExperimento");
        EXPECT_EQ(*registro, abre ? QStringList{"abrirExperimento"} : nada)
            << caso.orden << " with no child";

        for (Tipo tipo : {Tipo::Adquisicion, Tipo::Historico}) {
            const bool adq = tipo == Tipo::Adquisicion;
            QPointer<VentanaHijaPrueba> v = hija(tipo, adq ? "A" : "H");
            // The stop and finish cases carry estado 1, so the child is marked as acquiring and
            // made the session's owner; the other cases leave it idle and without an owner.
            if (adq && caso.estado != 0) {
                v->iEstadoAdquisicion = caso.estado;
                AccesoSesionPlaca::fijaPropietaria(w->fntSesionPlaca(), v.data());
            }
            registro->clear();
            caso.invoca(*w);
            EXPECT_EQ(*registro, adq ? caso.conAdquisicion : caso.conHistorico)
                << caso.orden << (adq ? " on an acquisition window" : " on a history window");
            // The child is removed before the next kind is tried, and a port that a start left
            // open is closed on the control itself, so that each run begins with the port closed.
            quita(v);
            if (puertoAbierto()) {
                AccesoSesionPlaca::puerto(w->fntSesionPlaca()).setPortOpen(false);
            }
        }
    }
}

// For each pair, the menu entry and the toolbar button must both be enabled and visible, and each
// trigger must log the same single operation.
TEST_F(PrincipalTest, ButtonsAndMenuEntriesTriggerTheSameCommand) {
    struct Par {
        Titulo titulo;
        int indice;
        int boton;
        Tipo tipo;
        int16_t estado;
        const char* operacion;
    };
    // The child is always named "A", so the history operations here are logged as "A:" too.
    const Par pares[] = {
        {kTituloAccionesAdquisicion, 1, 7, Tipo::Adquisicion, 1, "A:evDetieneAdquisicion"},
        {kTituloAccionesAdquisicion, 2, 8, Tipo::Adquisicion, 1, "A:evParaAdquisicion"},
        {kTituloAccionesHistorico, 0, 15, Tipo::Historico, 0, "A:evAtrasN"},
        {kTituloAccionesHistorico, 1, 16, Tipo::Historico, 0, "A:evAtras"},
        {kTituloAccionesHistorico, 2, 17, Tipo::Historico, 0, "A:evDelante"},
        {kTituloAccionesHistorico, 3, 18, Tipo::Historico, 0, "A:evDelanteN"},
        {kTituloHerramientas, 4, 13, Tipo::Adquisicion, 0, "abrirExperimento"},
        {kTituloArchivo, 7, 13, Tipo::Historico, 0, "abrirExperimento"},
    };
    for (const Par& p : pares) {
        QPointer<VentanaHijaPrueba> v = hija(p.tipo, "A");
        v->iEstadoAdquisicion = p.estado;
        if (p.tipo == Tipo::Adquisicion) {
            AccesoSesionPlaca::fijaPropietaria(w->fntSesionPlaca(), v.data());
        }
        // Menus and buttons are adjusted for this child and its state before anything is
        // triggered, so the enabled and visible checks reflect that state.
        w->subAjustaEstadoAdquisicion(v, p.estado);
        for (QAction* accion : {w->fntOpcion(p.titulo, p.indice), w->fntBoton(p.boton)}) {
            // State and ownership are set again before each trigger, because the first trigger can
            // change them; a finish, for example, leaves the session with no owner.
            v->iEstadoAdquisicion = p.estado;
            if (p.tipo == Tipo::Adquisicion) {
                AccesoSesionPlaca::fijaPropietaria(w->fntSesionPlaca(), v.data());
            }
            ASSERT_TRUE(accion->isEnabled() && accion->isVisible()) << p.operacion;
            registro->clear();
            accion->trigger();
            EXPECT_EQ(*registro, QStringList{p.operacion}) << accion->text().toStdString();
        }
        quita(v);
    }
}

// Follows one acquisition through start, pause, resume and finish, watching the port and the
// session's owner at each step.
TEST_F(PrincipalTest, StartTakesTheBoardInOneCallAndFinishPutsTheBoardAtRest) {
    auto* a = hija(Tipo::Adquisicion, "A");
    a->puertoAbierto = [this] { return puertoAbierto(); };
    w->menuAccionesAdquisicionOpciones_Click(0);
    // One call, which takes the board (opening the port) itself.
    EXPECT_EQ(a->puertoAbiertoEnLlamadas, (std::vector<bool>{false}));
    EXPECT_TRUE(puertoAbierto());
    EXPECT_EQ(w->fntSesionPlaca().propietaria(), a);

    // Resuming with the port open: nothing is sent.
    a->puertoAbiertoEnLlamadas.clear();
    // Pause (1) and then start (0) again, so the second start runs with the port already open.
    w->menuAccionesAdquisicionOpciones_Click(1);
    w->menuAccionesAdquisicionOpciones_Click(0);
    EXPECT_EQ(a->puertoAbiertoEnLlamadas, (std::vector<bool>{true}));
    EXPECT_TRUE(puertoAbierto());
    // No bytes are waiting on the line, so resuming sent nothing to the board.
    EXPECT_TRUE(pty.leeDisponible().isEmpty());

    // Finish: no owner at once, the rest sequence on the line, then the port closed.
    w->menuAccionesAdquisicionOpciones_Click(2);
    // Ownership is dropped before the rest sequence is read, which means it is released at once
    // and not after the write.
    EXPECT_EQ(w->fntSesionPlaca().propietaria(), nullptr);
    EXPECT_EQ(pty.lee(kSecuenciaReposo.size()), kSecuenciaReposo);
    EXPECT_TRUE(esperaHasta([&] { return !puertoAbierto(); }, 3000));
}

// resultadosGraba sets what the child's record call returns: 1 is a failure and leaves the port
// closed, while 0 is a success and the port opens during that call.
TEST_F(PrincipalTest, RecordWhoseCallFailsOpensNothing) {
    auto* a = hija(Tipo::Adquisicion, "A");
    a->resultadosGraba = {1};
    w->menuAccionesAdquisicionOpciones_Click(3);
    EXPECT_EQ(*registro, QStringList{"A:intGrabaInciaAdquisicion"});
    EXPECT_FALSE(puertoAbierto());

    registro->clear();
    a->puertoAbiertoEnLlamadas.clear();
    a->resultadosGraba = {0};
    a->puertoAbierto = [this] { return puertoAbierto(); };
    w->menuAccionesAdquisicionOpciones_Click(3);
    // A successful record sees the port closed when it is called, the same as a start does.
    EXPECT_EQ(a->puertoAbiertoEnLlamadas, (std::vector<bool>{false}));
    EXPECT_TRUE(puertoAbierto());
}

// With COM 2 pointing at a missing path, both start (0) and record (3) still call the child once.
// Each then shows one critical box titled "Error", and leaves the port closed, the child's state
// at 0 and the session with no owner.
TEST_F(PrincipalTest, StartOrRecordOnAPortThatCannotOpenShowsTheErrorAndChangesNothing) {
    QTemporaryDir dir;
    qputenv("ORVANTO_COM2", (dir.path() + "/desaparecido").toLocal8Bit());
    auto* a = hija(Tipo::Adquisicion, "A");
    struct Caso {
        int indice;
        QStringList esperado;
    };
    const Caso casos[] = {
        {0, {"A:evInciaAdquisicion"}},
        {3, {"A:intGrabaInciaAdquisicion"}},
    };
    // The log and the messages are cleared for each case, so each check counts only that case's
    // own output.
    for (const Caso& caso : casos) {
        registro->clear();
        mensajes.clear();
        w->menuAccionesAdquisicionOpciones_Click(caso.indice);
        EXPECT_EQ(*registro, caso.esperado);
        ASSERT_EQ(mensajes.size(), 1u);
        EXPECT_EQ(mensajes[0].titulo, "Error");
        EXPECT_EQ(mensajes[0].icono, QMessageBox::Critical);
        EXPECT_TRUE(mensajes[0].texto.startsWith("Error:")) << mensajes[0].texto.toStdString();
        EXPECT_FALSE(puertoAbierto());
        // The child's state stays at 0 after the failed open, so the window does not count as
        // acquiring.
        EXPECT_EQ(a->iEstadoAdquisicion, 0);
        EXPECT_EQ(w->fntSesionPlaca().propietaria(), nullptr);
    }
}

} // namespace
