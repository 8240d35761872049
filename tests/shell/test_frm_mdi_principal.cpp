// The main window: its controls and texts, the load, the routing of every command to the right
// operation of the right child, the window counters, exit and close requests, and the port steps
// of the acquisition commands - on a real pseudo-terminal standing in for the board.
#include "shell/frm_mdi_principal.h"

#include "shell/dialogos.h"
#include "shell/imagenes.h"
#include "shell/mod_global.h"
#include "shell/ventana_hija_prueba.h"
#include "acquisition/ayudas_prueba.h"
#include "support/esperas.h"
#include "support/pty_pair.h"

#include "stimulator/mod_control_pic.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QToolBar>
#include <QTest>
#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Tipo = frmVentanaHija::Tipo;

const QByteArray kSecuenciaReposo =
    QByteArray::fromHex("40D103 40D103 40D103 33 440033 440033 440033 440033 440033 440033");

class PrincipalTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.ok());
        qputenv("ORVANTO_COM2", pty.slavePath().toLocal8Bit());
        subPreparaGlobalesPrueba(2);
        subFijaRespuestaMensaje([this](const PeticionMensaje& p) {
            mensajes.push_back(p);
            return respuesta;
        });
        FabricaVentanas fabrica;
        fabrica.nuevaAdquisicion = [this]() -> frmVentanaHija* {
            auto* v = new VentanaHijaPrueba(Tipo::Adquisicion, QStringLiteral("A%1").arg(creadas++),
                                            registro);
            v->resultadoAjuste = resultadoAjuste;
            return v;
        };
        fabrica.abrirExperimento = [this](IVentanaPrincipal& principal) {
            registro->append(QStringLiteral("abrirExperimento"));
            EXPECT_EQ(&principal, static_cast<IVentanaPrincipal*>(w.get()));
        };
        w = std::make_unique<frmMDIPrincipal>(std::move(fabrica));
        w->subCarga();
        w->show();
        pty.lee(kSecuenciaReposo.size());
    }

    void TearDown() override {
        subFijaRespuestaMensaje({});
        w.reset();
        subReiniciaGlobales();
    }

    // A stand-in child shown in the main window and made active.
    VentanaHijaPrueba* hija(Tipo tipo, const QString& nombre) {
        auto* v = new VentanaHijaPrueba(tipo, nombre, registro);
        w->subMuestraVentanaHija(v);
        return v;
    }

    bool puertoAbierto() { return w->fntPuertoUtilizado().PortOpen(); }

    // Removes a stand-in child with its sub-window, without any of its operations.
    static void quita(QPointer<VentanaHijaPrueba> v) {
        if (v) {
            delete v->parentWidget();
        }
    }

    PtyPair pty;
    std::unique_ptr<frmMDIPrincipal> w;
    std::shared_ptr<QStringList> registro = std::make_shared<QStringList>();
    std::vector<PeticionMensaje> mensajes;
    QMessageBox::StandardButton respuesta = QMessageBox::Ok;
    int16_t resultadoAjuste = 0;
    int creadas = 0;
};

TEST_F(PrincipalTest, ControlsCarryTheirCaptionsKeysAndTooltips) {
    EXPECT_EQ(w->windowTitle(), "Orvanto");
    const char* titulos[] = {"&Archivo",      "A&cciones", "A&cciones",
                             "&Herramientas", "&Ventana",  "A&yuda"};
    const std::vector<std::vector<const char*>> opciones = {
        {"&Nuevo Experimento", "&Cerrar Experimento", "-", "&Preparar Impresora",
         "P&arámetros de Impresión", "&Imprimir", "-", "&Abrir Experimento", "&Graba Experimento",
         "-", "&Salir"},
        {"&Inicia Experimento", "&Detiene Experimento", "&Finaliza Experimento",
         "&Graba e Inicia el Experimento"},
        {"&Atrás 5 sg ", "A&trás 1 sg ", "&Delante 1sg ", "D&elante 5sg "},
        {"&Propiedades", "-", "P&uerto Serie: COM 2", "-", "&Histórico Experimento"},
        {"&Ventanas Activas"},
        {"&Acerca de ..."},
    };
    for (int t = 0; t < kNumeroTitulos; ++t) {
        const auto titulo = static_cast<Titulo>(t);
        EXPECT_EQ(w->fntTitulo(titulo)->text(), QString::fromUtf8(titulos[t]));
        const auto& lista = opciones[static_cast<std::size_t>(t)];
        ASSERT_EQ(w->fntMenu(titulo)->actions().size(), static_cast<qsizetype>(lista.size()));
        for (std::size_t i = 0; i < lista.size(); ++i) {
            QAction* a = w->fntOpcion(titulo, static_cast<int>(i));
            EXPECT_EQ(w->fntMenu(titulo)->actions()[static_cast<qsizetype>(i)], a);
            if (QString::fromUtf8(lista[i]) == "-") {
                EXPECT_TRUE(a->isSeparator()) << t << "/" << i;
            } else {
                EXPECT_EQ(a->text(), QString::fromUtf8(lista[i])) << t << "/" << i;
                EXPECT_TRUE(a->shortcut().isEmpty());
                EXPECT_FALSE(a->isCheckable());
            }
        }
    }

    struct Boton {
        const char* clave;
        const char* consejo; // null for separators
        int imagen;
    };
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
        EXPECT_EQ(a->icon().pixmap(16, 16).toImage(), w->listImagenes()[b.imagen - 1].toImage())
            << "button " << n << " image " << b.imagen;
    }
    EXPECT_EQ(w->fntImagenPuerto(), 9);
    ASSERT_EQ(w->listImagenes().size(), kNumeroImagenes);
    for (const QPixmap& imagen : w->listImagenes()) {
        EXPECT_EQ(imagen.size(), QSize(16, 16));
    }
    EXPECT_NE(fntImagen(8).toImage(), fntImagen(9).toImage());

    EXPECT_EQ(w->statusBar()->objectName(), "stBarraEstado");
    const char* paneles[3][2] = {{"sgsimulacion", "Segundos Experimento"},
                                 {"muestrassg", "Muestras Segundo"},
                                 {"librebuffer", "% Libre del Buffer de Grabación"}};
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
    dblMaximoFuerzaDefecto = 1;
    w->bCancelaCierre = false;
    w->bDescartaMuestras = true;
    w->subCarga();
    EXPECT_EQ(pty.lee(kSecuenciaReposo.size()), kSecuenciaReposo);
    EXPECT_FALSE(puertoAbierto());
    EXPECT_TRUE(w->bCancelaCierre);
    EXPECT_FALSE(w->bDescartaMuestras);
    EXPECT_EQ(lngContadorVentanas, 0);
    EXPECT_EQ(dblMinimoFuerzaDefecto, 0);
    EXPECT_EQ(dblMaximoFuerzaDefecto, 5);
    const SerialControl& c = w->fntPuertoUtilizado();
    EXPECT_EQ(c.CommPort(), 2);
    EXPECT_EQ(c.Settings(), "19200,N,8,1");
    EXPECT_EQ(c.InputLen(), 1);
    EXPECT_EQ(c.RThreshold(), 1);
    // No-window layout.
    EXPECT_FALSE(w->fntTitulo(kTituloAccionesAdquisicion)->isVisible());
    EXPECT_FALSE(w->fntOpcion(kTituloArchivo, 1)->isVisible());
    EXPECT_TRUE(w->fntBoton(11)->isEnabled());
}

TEST(PrincipalCarga, LoadedWithPortOneTheIndicatorsShowImageEightAndComOne) {
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    qputenv("ORVANTO_COM1", pty.slavePath().toLocal8Bit());
    subPreparaGlobalesPrueba(1);
    frmMDIPrincipal w{FabricaVentanas{}};
    w.subCarga();
    EXPECT_EQ(w.fntImagenPuerto(), 8);
    EXPECT_EQ(w.fntBoton(11)->icon().pixmap(16, 16).toImage(), fntImagen(8).toImage());
    EXPECT_EQ(w.fntBoton(11)->toolTip(), "Puerto Activo COM 1");
    EXPECT_EQ(w.fntOpcion(kTituloHerramientas, 2)->text(), "P&uerto Serie: COM 1");
    EXPECT_EQ(pty.lee(kSecuenciaReposo.size()), kSecuenciaReposo);
    qunsetenv("ORVANTO_COM1");
    subReiniciaGlobales();
}

TEST(PrincipalCarga, PortThatCannotBeOpenedEndsTheLoadWithTheError) {
    QTemporaryDir dir;
    qputenv("ORVANTO_COM2", (dir.path() + "/no-existe").toLocal8Bit());
    subPreparaGlobalesPrueba(2);
    frmMDIPrincipal w{FabricaVentanas{}};
    EXPECT_THROW(w.subCarga(), ErrorSerie);
    EXPECT_FALSE(w.fntPuertoUtilizado().PortOpen());
    subReiniciaGlobales();
}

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
         {"A:evInciaAdquisicion", "A:evInciaAdquisicion"},
         nada},
        {"button 6",
         [](M& m) { m.toolBarraHerramientas_ButtonClick(6); },
         {"A:evInciaAdquisicion", "A:evInciaAdquisicion"},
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
         {"A:intGrabaInciaAdquisicion", "A:intGrabaInciaAdquisicion"},
         nada},
        {"button 9",
         [](M& m) { m.toolBarraHerramientas_ButtonClick(9); },
         {"A:intGrabaInciaAdquisicion", "A:intGrabaInciaAdquisicion"},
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
        const bool abre = caso.conAdquisicion.contains("abrirExperimento");
        EXPECT_EQ(*registro, abre ? QStringList{"abrirExperimento"} : nada)
            << caso.orden << " with no child";

        for (Tipo tipo : {Tipo::Adquisicion, Tipo::Historico}) {
            const bool adq = tipo == Tipo::Adquisicion;
            QPointer<VentanaHijaPrueba> v = hija(tipo, adq ? "A" : "H");
            if (adq && caso.estado != 0) {
                v->iEstadoAdquisicion = caso.estado;
                v->bPropiedad = true;
                frmAdquisicionActiva = v.data();
            }
            registro->clear();
            caso.invoca(*w);
            EXPECT_EQ(*registro, adq ? caso.conAdquisicion : caso.conHistorico)
                << caso.orden << (adq ? " on an acquisition window" : " on a history window");
            quita(v);
            if (puertoAbierto()) {
                w->fntPuertoUtilizado().setPortOpen(false);
            }
        }
    }
}

TEST_F(PrincipalTest, ButtonsAndMenuEntriesTriggerTheSameCommand) {
    struct Par {
        Titulo titulo;
        int indice;
        int boton;
        Tipo tipo;
        int16_t estado;
        const char* operacion;
    };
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
        v->bPropiedad = true;
        if (p.tipo == Tipo::Adquisicion) {
            frmAdquisicionActiva = v.data();
        }
        w->subAjustaEstadoAdquisicion(v, p.estado, true);
        for (QAction* accion : {w->fntOpcion(p.titulo, p.indice), w->fntBoton(p.boton)}) {
            v->iEstadoAdquisicion = p.estado;
            if (p.tipo == Tipo::Adquisicion) {
                frmAdquisicionActiva = v.data();
            }
            ASSERT_TRUE(accion->isEnabled() && accion->isVisible()) << p.operacion;
            registro->clear();
            accion->trigger();
            EXPECT_EQ(*registro, QStringList{p.operacion}) << accion->text().toStdString();
        }
        quita(v);
    }
}

TEST_F(PrincipalTest, StartOpensThePortBetweenItsTwoCallsAndFinishPutsTheBoardAtRest) {
    auto* a = hija(Tipo::Adquisicion, "A");
    a->puertoAbierto = [this] { return puertoAbierto(); };
    w->menuAccionesAdquisicionOpciones_Click(0);
    EXPECT_EQ(a->puertoAbiertoEnLlamadas, (std::vector<bool>{false, true}));
    EXPECT_TRUE(puertoAbierto());

    // Resuming with the port open: both calls see it open and nothing is sent.
    a->puertoAbiertoEnLlamadas.clear();
    w->menuAccionesAdquisicionOpciones_Click(1);
    w->menuAccionesAdquisicionOpciones_Click(0);
    EXPECT_EQ(a->puertoAbiertoEnLlamadas, (std::vector<bool>{true, true}));
    EXPECT_TRUE(puertoAbierto());
    EXPECT_TRUE(pty.leeDisponible().isEmpty());

    w->menuAccionesAdquisicionOpciones_Click(2);
    EXPECT_FALSE(puertoAbierto());
    EXPECT_EQ(pty.lee(kSecuenciaReposo.size()), kSecuenciaReposo);
}

TEST_F(PrincipalTest, RecordWhoseFirstCallFailsOpensNothing) {
    auto* a = hija(Tipo::Adquisicion, "A");
    a->resultadosGraba = {1};
    w->menuAccionesAdquisicionOpciones_Click(3);
    EXPECT_EQ(*registro, QStringList{"A:intGrabaInciaAdquisicion"});
    EXPECT_FALSE(puertoAbierto());

    registro->clear();
    a->puertoAbiertoEnLlamadas.clear();
    a->resultadosGraba = {0, 0};
    a->puertoAbierto = [this] { return puertoAbierto(); };
    w->menuAccionesAdquisicionOpciones_Click(3);
    EXPECT_EQ(a->puertoAbiertoEnLlamadas, (std::vector<bool>{false, true}));
    EXPECT_TRUE(puertoAbierto());
}

TEST_F(PrincipalTest, StartOrRecordOnAPortThatCannotOpenShowsTheErrorAndUndoes) {
    QTemporaryDir dir;
    qputenv("ORVANTO_COM2", (dir.path() + "/desaparecido").toLocal8Bit());
    hija(Tipo::Adquisicion, "A");
    struct Caso {
        int indice;
        QStringList esperado;
    };
    const Caso casos[] = {
        {0, {"A:evInciaAdquisicion", "A:subDeshaceInicio"}},
        {3, {"A:intGrabaInciaAdquisicion", "A:subDeshaceInicio"}},
    };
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
    }
}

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
        v->bPropiedad = caso.propietaria;
        frmAdquisicionActiva = caso.propietaria ? v : nullptr;
        w->subAjustaEstadoAdquisicion(v, caso.estado, caso.propietaria);
        if (caso.puertoAntes) {
            subAbrePuertoSerie(w->fntPuertoUtilizado());
        }
        registro->clear();
        w->toolBarraHerramientas_ButtonClick(4);
        EXPECT_TRUE(registro->endsWith("V:subCerrarVentana"));
        EXPECT_EQ(puertoAbierto(), caso.puertoDespues) << caso.estado;
        EXPECT_EQ(pty.lee(caso.reposo ? kSecuenciaReposo.size() : 0, caso.reposo ? 2000 : 100),
                  caso.reposo ? kSecuenciaReposo : QByteArray())
            << caso.estado;
        EXPECT_TRUE(frmAdquisicionActiva.isNull());
        EXPECT_FALSE(w->fntOpcion(kTituloArchivo, 1)->isVisible()) << "no-window layout";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (puertoAbierto()) {
            w->fntPuertoUtilizado().setPortOpen(false);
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
    EXPECT_TRUE(w->bCancelaCierre);
    EXPECT_EQ(w->fntAreaMDI()->subWindowList().size(), 3);
    EXPECT_TRUE(pty.lee(1, 200).isEmpty());

    respuesta = QMessageBox::Yes;
    w->toolBarraHerramientas_ButtonClick(1);
    QStringList cerradas = *registro;
    cerradas.sort();
    EXPECT_EQ(cerradas,
              (QStringList{"A:subCerrarVentana", "B:subCerrarVentana", "H:subCerrarVentana"}));
    EXPECT_EQ(registro->first(), "B:subCerrarVentana") << "the active child first";
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(pty.lee(kSecuenciaReposo.size()), kSecuenciaReposo);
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
    procesaEventos(50);
    EXPECT_FALSE(w->isVisible());
    // Once as the window that owned the board closes, once more as the main window closes.
    EXPECT_EQ(pty.lee(2 * kSecuenciaReposo.size()), kSecuenciaReposo + kSecuenciaReposo);
    EXPECT_FALSE(puertoAbierto());
    EXPECT_TRUE(otro.lee(1, 200).isEmpty());
}

TEST_F(PrincipalTest, AnAcceptedCloseOnAPortThatCannotOpenShowsTheErrorAndStillCloses) {
    QTemporaryDir dir;
    qputenv("ORVANTO_COM2", (dir.path() + "/desaparecido").toLocal8Bit());
    w->bCancelaCierre = false;
    EXPECT_TRUE(w->close());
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
    a->bPropiedad = true;
    frmAdquisicionActiva = a;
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
        w->subAjustaEstadoAdquisicion(v, 0, false);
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
        ASSERT_TRUE(
            esperaHasta([] { return QApplication::activePopupWidget() != nullptr; }, 1000));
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

// After a port change in the dialog, the next start opens the new port.
TEST_F(PrincipalTest, TrasCambiarDePuertoElSiguienteInicioAbreElNuevo) {
    PtyPair otro;
    ASSERT_TRUE(otro.ok());
    qputenv("ORVANTO_COM1", otro.slavePath().toLocal8Bit());
    alAbrirseModal([](QWidget* d) {
        d->findChild<QComboBox*>(QStringLiteral("comSerie"))->setCurrentIndex(0);
        d->findChild<QPushButton*>(QStringLiteral("btnAceptar"))->click();
    });
    w->fntBoton(11)->trigger();
    EXPECT_EQ(intPuertoSerie, 1);
    EXPECT_EQ(otro.lee(kSecuenciaReposo.size()), kSecuenciaReposo);
    hija(Tipo::Adquisicion, "A");
    w->fntBoton(6)->trigger();
    ASSERT_TRUE(puertoAbierto());
    EXPECT_EQ(w->fntPuertoUtilizado().dispositivoAbierto(),
              QFileInfo(otro.slavePath()).canonicalFilePath());
    EXPECT_TRUE(pty.lee(1, 100).isEmpty());
}

// The discard flag follows the window that owns the board: a history window or no window in
// front leaves it as the paused owner set it.
TEST_F(PrincipalTest, LaMarcaDeDescarteSigueALaPropietariaConUnHistoricoONingunaDelante) {
    auto* a = hija(Tipo::Adquisicion, "A");
    w->fntBoton(6)->trigger();
    w->fntBoton(7)->trigger();
    ASSERT_EQ(a->iEstadoAdquisicion, 2);
    w->subAjustaEstadoAdquisicion(a, 2, true);
    ASSERT_TRUE(w->bDescartaMuestras);
    auto* h = hija(Tipo::Historico, "H");
    w->subAjustaEstadoAdquisicion(h, 0, false);
    EXPECT_TRUE(w->bDescartaMuestras) << "history window";
    w->subAjustaEstadoAdquisicion(nullptr, 0, false);
    EXPECT_TRUE(w->bDescartaMuestras) << "no window";
    // An idle acquisition window in front does not clear it either: it does not own the board.
    auto* b = hija(Tipo::Adquisicion, "B");
    w->subAjustaEstadoAdquisicion(b, 0, false);
    EXPECT_TRUE(w->bDescartaMuestras) << "another acquisition window";
    w->subAjustaEstadoAdquisicion(a, 1, true);
    EXPECT_FALSE(w->bDescartaMuestras);
}

} // namespace
