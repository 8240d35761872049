// The main window with its children: window numbers and counters, closing and exit, the close
// box, the port indicators and a lost device, the window menu, menus from the keyboard, and the
// dialogs of the port, tools and help - on a real pseudo-terminal standing in for the board.
#include "shell/principal_prueba.h"
#include "support/acceso_sesion.h"

namespace {

using namespace principal_prueba;

TEST_F(PrincipalTest, NewExperimentNumbersWindowsAndACancelledSetUpReusesTheNumber) {
    w->subNuevoExperimento();
    resultadoAjuste = 1;
    w->subNuevoExperimento();
    resultadoAjuste = 0;
    w->toolBarraHerramientas_ButtonClick(3);
    EXPECT_EQ(*registro, (QStringList{"A0:subReservaBuffer", "A0:intAjustaParametrosSimulacion",
                                      "A1:subReservaBuffer", "A1:intAjustaParametrosSimulacion",
                                      "A1:subCerrarVentana", "A2:subReservaBuffer",
                                      "A2:intAjustaParametrosSimulacion"}));
    EXPECT_EQ(lngContadorVentanas, 2);
    EXPECT_EQ(intVentanasAbiertas, 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::vector<int16_t> numeros;
    for (QMdiSubWindow* sub : w->fntAreaMDI()->subWindowList()) {
        auto* v = dynamic_cast<VentanaHijaPrueba*>(sub->widget());
        ASSERT_NE(v, nullptr);
        EXPECT_NE(v->nombre(), "A1");
        numeros.push_back(v->iNumeroVentana);
    }
    EXPECT_EQ(numeros, (std::vector<int16_t>{0, 1}));
}

TEST_F(PrincipalTest, FiftyWindowsPerRunEvenWhenAllHaveBeenClosed) {
    for (int i = 0; i < kMaximoVentanas; ++i) {
        w->subNuevoExperimento();
        w->subCerrarExperimento();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w->fntAreaMDI()->subWindowList().isEmpty());
    EXPECT_EQ(intVentanasAbiertas, kMaximoVentanas);
    EXPECT_TRUE(mensajes.empty());

    registro->clear();
    w->subNuevoExperimento();
    EXPECT_TRUE(registro->isEmpty());
    EXPECT_EQ(creadas, kMaximoVentanas);
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].texto, "Error: Se ha superado el número máximo de ventanas abiertas");
    EXPECT_EQ(mensajes[0].titulo, "Error");
    EXPECT_EQ(mensajes[0].icono, QMessageBox::Critical);
    EXPECT_EQ(lngContadorVentanas, kMaximoVentanas);
}

TEST_F(PrincipalTest, ClosingTheWindowThatOwnsTheBoardPutsItAtRestFirst) {
    // Only the owner lets go of the board when it closes: rest sequence, then the port closed. A
    // window that does not own it leaves the port as it is.
    struct Caso {
        Tipo tipo;
        int16_t estado;
        bool propietaria;
        bool puertoAntes;
        bool puertoDespues;
        bool reposo;
    };
    const Caso casos[] = {
        {Tipo::Adquisicion, 2, true, true, false, true},
        {Tipo::Adquisicion, 0, false, true, true, false},
        {Tipo::Adquisicion, 3, false, true, true, false},
        {Tipo::Adquisicion, 2, true, false, false, false},
        {Tipo::Historico, 0, false, true, true, false},
    };
    for (const Caso& caso : casos) {
        auto* v = hija(caso.tipo, "V");
        v->iEstadoAdquisicion = caso.estado;
        AccesoSesionPlaca::fijaPropietaria(w->fntSesionPlaca(), caso.propietaria ? v : nullptr);
        w->subAjustaEstadoAdquisicion(v, caso.estado);
        if (caso.puertoAntes) {
            subAbrePuertoSerie(AccesoSesionPlaca::puerto(w->fntSesionPlaca()));
        }
        registro->clear();
        w->toolBarraHerramientas_ButtonClick(4);
        EXPECT_TRUE(registro->endsWith("V:subCerrarVentana"));
        EXPECT_EQ(pty.lee(caso.reposo ? kSecuenciaReposo.size() : 0, caso.reposo ? 2000 : 100),
                  caso.reposo ? kSecuenciaReposo : QByteArray())
            << caso.estado;
        // The port closes once the rest sequence is out.
        EXPECT_TRUE(esperaHasta([&] { return puertoAbierto() == caso.puertoDespues; }, 2000))
            << caso.estado;
        EXPECT_EQ(w->fntSesionPlaca().propietaria(), nullptr);
        EXPECT_FALSE(w->fntOpcion(kTituloArchivo, 1)->isVisible()) << "no-window layout";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (puertoAbierto()) {
            AccesoSesionPlaca::puerto(w->fntSesionPlaca()).setPortOpen(false);
        }
    }
    registro->clear();
    w->subCerrarExperimento();
    EXPECT_TRUE(registro->isEmpty());
}

TEST_F(PrincipalTest, ExitClosesEveryChildThroughItsOwnOperationAndPutsTheBoardAtRest) {
    hija(Tipo::Adquisicion, "A");
    hija(Tipo::Historico, "H");
    hija(Tipo::Adquisicion, "B");

    respuesta = QMessageBox::No;
    w->subSalirAplicacion();
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].texto, "¿Deseas salir de la aplicación?");
    EXPECT_EQ(mensajes[0].titulo, "Atención");
    EXPECT_EQ(mensajes[0].icono, QMessageBox::Question);
    EXPECT_EQ(mensajes[0].botones, QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(registro->isEmpty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->bCancelaCierre());
    EXPECT_EQ(w->fntAreaMDI()->subWindowList().size(), 3);
    EXPECT_TRUE(pty.lee(1, 200).isEmpty());

    respuesta = QMessageBox::Yes;
    w->toolBarraHerramientas_ButtonClick(1);
    // Every child stops and lets go of the board first; then each closes, the active one first.
    QStringList sueltas = registro->mid(0, 3);
    sueltas.sort();
    EXPECT_EQ(sueltas, (QStringList{"A:subSueltaPlaca", "B:subSueltaPlaca", "H:subSueltaPlaca"}));
    QStringList cerradas = registro->mid(3);
    EXPECT_EQ(cerradas.value(0), "B:subCerrarVentana") << "the active child first";
    cerradas.sort();
    EXPECT_EQ(cerradas,
              (QStringList{"A:subCerrarVentana", "B:subCerrarVentana", "H:subCerrarVentana"}));
    // The main window goes once the board is at rest.
    EXPECT_EQ(pty.lee(kSecuenciaReposo.size()), kSecuenciaReposo);
    EXPECT_TRUE(esperaHasta([&] { return !w->isVisible(); }, 3000));
    EXPECT_FALSE(puertoAbierto());
}

TEST_F(PrincipalTest, TheCloseBoxAsksAndARefusalChangesNothing) {
    // Acquiring: the port is open and the board stimulating.
    hija(Tipo::Adquisicion, "A");
    w->menuAccionesAdquisicionOpciones_Click(0);
    ASSERT_TRUE(puertoAbierto());
    respuesta = QMessageBox::No;
    EXPECT_FALSE(w->close());
    procesaEventos(50);
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].texto, "¿Deseas salir de la aplicación?");
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(puertoAbierto()) << "the experiment goes on";
    EXPECT_TRUE(pty.lee(1, 200).isEmpty()) << "nothing sent";

    // Answered yes, it is the exit: the window closes, the board is put at rest on the port the
    // control was last given, even after a port change.
    PtyPair otro;
    ASSERT_TRUE(otro.ok());
    qputenv("ORVANTO_COM1", otro.slavePath().toLocal8Bit());
    intPuertoSerie = 1;
    respuesta = QMessageBox::Yes;
    EXPECT_FALSE(w->close());
    // Once as the window that owned the board lets go of it, once more as the main window closes.
    EXPECT_EQ(pty.lee(2 * kSecuenciaReposo.size()), kSecuenciaReposo + kSecuenciaReposo);
    EXPECT_TRUE(esperaHasta([&] { return !w->isVisible(); }, 3000));
    EXPECT_FALSE(puertoAbierto());
    EXPECT_TRUE(otro.lee(1, 200).isEmpty());
}

TEST_F(PrincipalTest, AnAcceptedCloseOnAPortThatCannotOpenShowsTheErrorAndStillCloses) {
    QTemporaryDir dir;
    qputenv("ORVANTO_COM2", (dir.path() + "/desaparecido").toLocal8Bit());
    // A main window that has not loaded closes without asking.
    frmMDIPrincipal sinCargar{FabricaVentanas{}};
    EXPECT_FALSE(sinCargar.bCancelaCierre());
    EXPECT_TRUE(sinCargar.close());
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_TRUE(mensajes[0].texto.startsWith("Error:"));
}

TEST_F(PrincipalTest, PortIndicatorsUseABlankForTheSign) {
    struct Caso {
        int16_t puerto;
        int imagen;
        const char* consejo;
        const char* menu;
    };
    const Caso casos[] = {
        {1, 8, "Puerto Activo COM 1", "P&uerto Serie: COM 1"},
        {2, 9, "Puerto Activo COM 2", "P&uerto Serie: COM 2"},
    };
    for (const Caso& c : casos) {
        w->subIndicadoresPuerto(c.puerto);
        EXPECT_EQ(w->fntImagenPuerto(), c.imagen);
        EXPECT_EQ(w->fntBoton(11)->icon().pixmap(16, 16).toImage(), fntImagen(c.imagen).toImage());
        EXPECT_EQ(w->fntBoton(11)->toolTip(), c.consejo);
        EXPECT_EQ(w->fntOpcion(kTituloHerramientas, 2)->text(), c.menu);
    }
}

TEST_F(PrincipalTest, DeviceLostWhileAcquiringPausesTheReceivingWindow) {
    auto* a = hija(Tipo::Adquisicion, "A");
    w->menuAccionesAdquisicionOpciones_Click(3);
    a->iEstadoAdquisicion = 4;
    AccesoSesionPlaca::fijaPropietaria(w->fntSesionPlaca(), a);
    registro->clear();
    pty.cierraMaestro();
    ASSERT_TRUE(esperaHasta([this] { return !mensajes.empty(); }));
    EXPECT_EQ(*registro, QStringList{"A:evDetieneAdquisicion"});
    EXPECT_TRUE(mensajes[0].texto.startsWith("Error:"));
    EXPECT_FALSE(puertoAbierto());
    procesaEventos(50);
    EXPECT_EQ(mensajes.size(), 1u) << "reported once";
}

TEST_F(PrincipalTest, WindowMenuListsTheChildrenAndActivatesTheChosenOne) {
    auto* a = hija(Tipo::Adquisicion, "Primera");
    hija(Tipo::Historico, "Segunda");
    QMenu* lista = w->fntOpcion(kTituloVentana, 0)->menu();
    ASSERT_NE(lista, nullptr);
    emit lista->aboutToShow();
    ASSERT_EQ(lista->actions().size(), 2);
    EXPECT_TRUE(lista->actions()[0]->text().contains("Primera"));
    EXPECT_TRUE(lista->actions()[1]->isChecked());
    lista->actions()[0]->trigger();
    EXPECT_EQ(w->fntVentanaActiva(), a);
}

// Alt+C opens the visible "A&cciones" every time: the hidden title of the other kind of window
// takes no key.
TEST_F(PrincipalTest, AltMasLetraAbreSiempreElMenuVisible) {
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    for (Tipo tipo : {Tipo::Adquisicion, Tipo::Historico}) {
        QPointer<VentanaHijaPrueba> v = hija(tipo, "V");
        w->subAjustaEstadoAdquisicion(v, 0);
        QMenu* esperado = w->fntMenu(tipo == Tipo::Adquisicion ? kTituloAccionesAdquisicion
                                                               : kTituloAccionesHistorico);
        for (int vez = 0; vez < 4; ++vez) {
            QTest::keyClick(w->windowHandle(), Qt::Key_C, Qt::AltModifier);
            ASSERT_TRUE(
                esperaHasta([] { return QApplication::activePopupWidget() != nullptr; }, 1000))
                << "press " << vez;
            EXPECT_EQ(QApplication::activePopupWidget(), esperado) << "press " << vez;
            QApplication::activePopupWidget()->close();
            procesaEventos(20);
        }
        // Alt+H still opens "&Herramientas".
        QTest::keyClick(w->windowHandle(), Qt::Key_H, Qt::AltModifier);
        ASSERT_TRUE(esperaHasta([] { return QApplication::activePopupWidget() != nullptr; }, 1000));
        EXPECT_EQ(QApplication::activePopupWidget(), w->fntMenu(kTituloHerramientas));
        QApplication::activePopupWidget()->close();
        procesaEventos(20);
        quita(v);
    }
}

// The dialogs of the main window: the port button and the port entry show the port dialog, the
// help entry the about box, each modal.
TEST_F(PrincipalTest, ElBotonDelPuertoYLasEntradasDeHerramientasYAyudaAbrenSusDialogos) {
    struct Caso {
        const char* nombre;
        std::function<void()> invoca;
        const char* dialogo;
    };
    const Caso casos[] = {
        {"button 11", [&] { w->fntBoton(11)->trigger(); }, "frmPuertoSerie"},
        {"Herramientas 2", [&] { w->fntOpcion(kTituloHerramientas, 2)->trigger(); },
         "frmPuertoSerie"},
        {"Ayuda 0", [&] { w->fntOpcion(kTituloAyuda, 0)->trigger(); }, "frmAbout"},
    };
    for (const Caso& caso : casos) {
        QString visto;
        alAbrirseModal([&](QWidget* d) {
            visto = d->objectName();
            if (auto* cancelar = d->findChild<QPushButton*>(QStringLiteral("btnCancelar"))) {
                cancelar->click();
            } else {
                static_cast<QDialog*>(d)->accept();
            }
        });
        caso.invoca();
        EXPECT_EQ(visto, QString::fromLatin1(caso.dialogo)) << caso.nombre;
    }
    EXPECT_TRUE(pty.lee(1, 100).isEmpty()) << "a cancelled port dialog sends nothing";
}

// After a port change in the dialog (the board it leaves and the one it reaches put at rest), the
// next start opens the new port.
TEST_F(PrincipalTest, TrasCambiarDePuertoElSiguienteInicioAbreElNuevo) {
    PtyPair otro;
    ASSERT_TRUE(otro.ok());
    qputenv("ORVANTO_COM1", otro.slavePath().toLocal8Bit());
    alAbrirseModal([](QWidget* d) {
        d->findChild<QComboBox*>(QStringLiteral("comSerie"))->setCurrentIndex(0);
        d->findChild<QPushButton*>(QStringLiteral("btnAceptar"))->click();
    });
    w->fntBoton(11)->trigger();
    EXPECT_EQ(pty.lee(kSecuenciaReposo.size()), kSecuenciaReposo);
    EXPECT_EQ(otro.lee(kSecuenciaReposo.size()), kSecuenciaReposo);
    ASSERT_TRUE(esperaHasta([this] { return !w->fntSesionPlaca().ocupada(); }, 3000));
    EXPECT_EQ(intPuertoSerie, 1);
    hija(Tipo::Adquisicion, "A");
    w->fntBoton(6)->trigger();
    ASSERT_TRUE(puertoAbierto());
    EXPECT_EQ(w->fntSesionPlaca().puerto().dispositivoAbierto(),
              QFileInfo(otro.slavePath()).canonicalFilePath());
    EXPECT_TRUE(pty.lee(1, 100).isEmpty());
}

// The session drops the samples of the window that owns the board while it is paused, whatever
// window is in front and whatever the menus were last adjusted for.
TEST_F(PrincipalTest, LaMarcaDeDescarteSigueALaPropietariaConUnHistoricoONingunaDelante) {
    auto* a = hija(Tipo::Adquisicion, "A");
    w->fntBoton(6)->trigger();
    w->fntBoton(7)->trigger();
    ASSERT_EQ(a->iEstadoAdquisicion, 2);
    w->subAjustaEstadoAdquisicion(a, 2);
    ASSERT_TRUE(w->fntSesionPlaca().descartaMuestras());
    auto* h = hija(Tipo::Historico, "H");
    w->subAjustaEstadoAdquisicion(h, 0);
    EXPECT_TRUE(w->fntSesionPlaca().descartaMuestras()) << "history window";
    w->subAjustaEstadoAdquisicion(nullptr, 0);
    EXPECT_TRUE(w->fntSesionPlaca().descartaMuestras()) << "no window";
    // An idle acquisition window in front does not change it either: it does not own the board.
    auto* b = hija(Tipo::Adquisicion, "B");
    w->subAjustaEstadoAdquisicion(b, 0);
    EXPECT_TRUE(w->fntSesionPlaca().descartaMuestras()) << "another acquisition window";
    a->evInciaAdquisicion();
    ASSERT_EQ(a->iEstadoAdquisicion, 1);
    EXPECT_FALSE(w->fntSesionPlaca().descartaMuestras());
}

// A command that arrives while a new window is being made (its set-up dialog has closed but its
// exec() has not returned yet) or while the open command runs makes no second window: the two
// would share the next number, and with it a buffer.
TEST_F(PrincipalTest, NingunaVentanaNuevaMientrasSeHaceOtra) {
    struct Caso {
        const char* nombre;
        std::function<void()> crea;
        std::function<void()>* durante;
    };
    const Caso casos[] = {
        {"during a new experiment's set-up", [this] { w->subNuevoExperimento(); }, &alAjustar},
        {"during the open command", [this] { w->subAbrirExperimento(); }, &alAbrir},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const int creadasAntes = creadas;
        const int32_t contadorAntes = lngContadorVentanas;
        *caso.durante = [this] {
            w->menuArchivoOpciones_Click(0); // Nuevo Experimento
            w->menuArchivoOpciones_Click(7); // Abrir Experimento
            w->toolBarraHerramientas_ButtonClick(3);
        };
        registro->clear();
        caso.crea();
        *caso.durante = nullptr;
        EXPECT_EQ(creadas - creadasAntes, caso.durante == &alAjustar ? 1 : 0);
        EXPECT_EQ(registro->count(QStringLiteral("abrirExperimento")),
                  caso.durante == &alAbrir ? 1 : 0);
        EXPECT_EQ(lngContadorVentanas - contadorAntes, caso.durante == &alAjustar ? 1 : 0);
        // Once it is over, the commands work again.
        w->subNuevoExperimento();
        EXPECT_EQ(creadas - creadasAntes, caso.durante == &alAjustar ? 2 : 1);
    }
}

} // namespace
