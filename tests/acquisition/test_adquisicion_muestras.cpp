// Live graphs by graph mode, their rebuild from the properties dialog, the intake of samples into
// graphs and buffer, and the status counters.
#include "prueba_adquisicion.h"
#include "support/acceso_sesion.h"

#include <QScopeGuard>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace {

using kit_inspeccion::InfoGrafico;

std::vector<InfoGrafico> graficos(frmAdquisicion* v) {
    return kit_inspeccion::graficosDePagina(A::pagina(v));
}

TEST_F(PruebaAdquisicion, GraficosDeCadaModo) {
    struct Banda {
        const char* titulo;
        double y1, y2;
    };
    const std::vector<std::vector<Banda>> modos = {
        {{"Fuerza", 0.0001, 0.9999}},
        {{"Fuerza", 0.0001, 0.499}, {"Amplitud", 0.499, 0.9999}},
        {{"Fuerza", 0.0001, 0.499}, {"Frecuencia", 0.499, 0.9999}},
        {{"Fuerza", 0.0001, 0.2999}, {"Amplitud", 0.3001, 0.5999}, {"Frecuencia", 0.6001, 0.9999}},
    };
    for (int modo = 0; modo < 4; ++modo) {
        SCOPED_TRACE(::testing::Message() << "mode " << modo);
        frmAdquisicion* v = creaVentana(modo);
        const auto g = graficos(v);
        ASSERT_EQ(g.size(), modos[modo].size());
        for (std::size_t i = 0; i < g.size(); ++i) {
            EXPECT_EQ(g[i].tituloEjeY, modos[modo][i].titulo);
            EXPECT_DOUBLE_EQ(g[i].x1, 0.0001);
            EXPECT_DOUBLE_EQ(g[i].x2, 0.904);
            EXPECT_DOUBLE_EQ(g[i].y1, modos[modo][i].y1);
            EXPECT_DOUBLE_EQ(g[i].y2, modos[modo][i].y2);
            EXPECT_TRUE(g[i].esTiempoReal);
            EXPECT_DOUBLE_EQ(g[i].periodoMuestreo, 0.005);
            EXPECT_DOUBLE_EQ(g[i].ventanaTiempo, 5);
            EXPECT_DOUBLE_EQ(g[i].tickX, 1);
        }
        const QString titulo0 = g[0].tituloEjeY;
        EXPECT_DOUBLE_EQ(g[0].yMin, 0);
        EXPECT_DOUBLE_EQ(g[0].yMax, 5);
        EXPECT_DOUBLE_EQ(g[0].tickY, 1);
        for (const InfoGrafico& info : g) {
            if (info.tituloEjeY == "Amplitud") {
                EXPECT_DOUBLE_EQ(info.yMax, 24);
                EXPECT_DOUBLE_EQ(info.tickY, 6);
            } else if (info.tituloEjeY == "Frecuencia") {
                EXPECT_DOUBLE_EQ(info.yMax, 200);
                EXPECT_DOUBLE_EQ(info.tickY, 50);
            }
        }
        // Handles of graphs the mode does not show stay 0.
        EXPECT_EQ(A::graficoAmplitud(v) != 0, modo == 1 || modo == 3);
        EXPECT_EQ(A::graficoFrecuencia(v) != 0, modo == 2 || modo == 3);
        EXPECT_EQ(A::conjuntoAmplitud(v) != 0, modo == 1 || modo == 3);
        EXPECT_EQ(A::conjuntoFrecuencia(v) != 0, modo == 2 || modo == 3);
        // The stimulation panel stays visible above the page.
        QWidget* panel = v->findChild<QWidget*>("fraMArco0");
        QWidget* pagina = kit_inspeccion::widgetPagina(A::pagina(v));
        ASSERT_NE(pagina, nullptr);
        // The page is in the area of the graphs, under the panel.
        QWidget* area = pagina->parentWidget();
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->parentWidget(), v);
        const auto hermanos = v->children();
        EXPECT_GT(hermanos.indexOf(panel), hermanos.indexOf(area));

        // Each sample reaches the graphs of the mode only.
        muestras(v, 37, 2.5, 10, 12);
        kit_inspeccion::repintaPendientes();
        for (const InfoGrafico& info : graficos(v)) {
            EXPECT_EQ(info.puntos, 37) << info.tituloEjeY.toStdString();
        }
        v->subCerrarVentana();
    }
}

// The properties dialog: accepted values rebuild the graphs empty; cancelling leaves them.
TEST_F(PruebaAdquisicion, PropiedadesReconstruyenLosGraficos) {
    frmAdquisicion* v = creaVentana();
    struct Caso {
        int segundos;
        int modo;
        const char* minimo;
        const char* maximo;
        double tickX;
    };
    const Caso casos[] = {
        {10, 0, "0", "5", 1},
        {11, 3, "2", "3", 5},
        {31, 2, "-1", "1", 10},
        {5, 0, "0", "5", 1},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(::testing::Message() << caso.segundos << " s, mode " << caso.modo);
        muestras(v, 10);
        const int32_t paginaAntes = A::pagina(v);
        alAbrirseModal([&](QWidget* d) {
            hijo<QComboBox>(d, "comSegundos")->setCurrentIndex(caso.segundos - 1);
            hijo<QComboBox>(d, "comCanalesVisibles")->setCurrentIndex(caso.modo);
            escribe(d, "txtMinimo", caso.minimo);
            escribe(d, "txtMaximo", caso.maximo);
            pulsa(d, "btnAceptar");
        });
        v->evPropiedadesVentana();
        EXPECT_EQ(v->iModoGraficos, caso.modo);
        const auto abiertas = kit_inspeccion::paginasAbiertas();
        EXPECT_EQ(std::count(abiertas.begin(), abiertas.end(), paginaAntes), 0);
        const auto g = graficos(v);
        ASSERT_EQ(g.size(), caso.modo == 3 ? 3u : caso.modo == 0 ? 1u : 2u);
        EXPECT_DOUBLE_EQ(g[0].yMin, QString(caso.minimo).toDouble());
        EXPECT_DOUBLE_EQ(g[0].yMax, QString(caso.maximo).toDouble());
        for (const InfoGrafico& info : g) {
            EXPECT_DOUBLE_EQ(info.tickX, caso.tickX);
            EXPECT_DOUBLE_EQ(info.ventanaTiempo, caso.segundos);
            EXPECT_EQ(info.puntos, 0);
        }
    }
    const int32_t pagina = A::pagina(v);
    alAbrirseModal([](QWidget* d) {
        hijo<QComboBox>(d, "comCanalesVisibles")->setCurrentIndex(3);
        d->close();
    });
    v->evPropiedadesVentana();
    EXPECT_EQ(A::pagina(v), pagina);
    EXPECT_EQ(v->iModoGraficos, 0);
}

TEST_F(PruebaAdquisicion, SoloSeGuardaGrabando) {
    frmAdquisicion* v = creaVentana(3);
    const int16_t n = v->iNumeroVentana;
    inicia(v);
    muestras(v, 15);
    EXPECT_EQ(fntLeePunteroEscritura(n), 0);
    cierraPuerto();
    v->evDetieneAdquisicion();
    grabaInicia(v);
    muestras(v, 25, 1.25, 20.5, 3.5);
    EXPECT_EQ(fntLeePunteroEscritura(n), 25);
    MuestraBuffer m;
    fntLeeBufferMuestra(m, n, 24);
    EXPECT_EQ(m.iFinBuffer, 0);
    EXPECT_EQ(m.dblFuerza, 1.25);
    EXPECT_EQ(m.dblFrecuencia, 20.5);
    EXPECT_EQ(m.dblAmplitud, 3.5);
    v->evDetieneAdquisicion();
    muestras(v, 5);
    EXPECT_EQ(fntLeePunteroEscritura(n), 25);
}

// Each "Graba e Inicia" restarts the recording's time base; the buffer keeps filling. Within a
// stretch the samples are a step of the board apart, however late one is read.
TEST_F(PruebaAdquisicion, LaBaseDeTiempoSeReiniciaAlGrabarDeNuevo) {
    frmAdquisicion* v = creaVentana();
    const int16_t n = v->iNumeroVentana;
    v->intGrabaInciaAdquisicion();
    muestras(v, 1);
    procesaEventos(120);
    muestras(v, 1);
    v->evDetieneAdquisicion();
    v->intGrabaInciaAdquisicion();
    muestras(v, 1);
    ASSERT_EQ(fntLeePunteroEscritura(n), 3);
    MuestraBuffer m[3];
    for (int i = 0; i < 3; ++i) {
        fntLeeBufferMuestra(m[i], n, i);
    }
    EXPECT_LT(m[0].dblTiempo, 0.02);
    // The board's step, not the 120 ms the clock moved on before the sample was read.
    EXPECT_DOUBLE_EQ(m[1].dblTiempo, 0.005);
    EXPECT_LT(m[2].dblTiempo, 0.02);
}

// The first sample of every recorded stretch is the stretch's time base: its time is exactly 0,
// however long the sample's own handling takes. A clock that moves on 1 ms at every reading stands
// for a millisecond boundary falling inside that handling.
TEST_F(PruebaAdquisicion, ElPrimerTiempoDeCadaTramoEsCero) {
    frmAdquisicion* v = creaVentana(3);
    const int16_t n = v->iNumeroVentana;
    uint32_t ahora = 1000;
    subFijaRelojMilisegundos([&ahora] { return ahora++; });
    const auto restaura = qScopeGuard([] { subFijaRelojMilisegundos({}); });
    constexpr int kTramos = 3;
    for (int i = 0; i < kTramos; ++i) {
        ASSERT_EQ(v->intGrabaInciaAdquisicion(), 0);
        muestras(v, 1);
        v->evDetieneAdquisicion();
    }
    ASSERT_EQ(fntLeePunteroEscritura(n), kTramos);
    int distintos = 0;
    for (int i = 0; i < kTramos; ++i) {
        MuestraBuffer m;
        fntLeeBufferMuestra(m, n, i);
        const double tiempo = m.dblTiempo;
        distintos += tiempo != 0.0 ? 1 : 0;
    }
    EXPECT_EQ(distintos, 0);
}

// The board session reads the line on a steady cadence and hands the window every byte read at
// once: a recording's times are the board's steps all the same, exactly as when each sample is
// taken in the moment it arrives. A board at exactly 200 a second, on the host's clock; each
// reading takes what arrived since the one before, up to retrasoMs late at random.
TEST_F(PruebaAdquisicion, LeerPorLotesNoCambiaNingunTiempo) {
    struct Caso {
        const char* nombre;
        int cadenciaMs; // 0: every sample read the moment it arrives
        int retrasoMs;
    };
    const Caso casos[] = {
        {"one at a time", 0, 0},
        {"every 40 ms", 40, 0},
        {"every 20 ms", 20, 0},
        {"every 40 ms, up to 4 ms late", 40, 4},
    };
    constexpr int kMuestras = 2400; // 12 s, from the first sample to the last
    uint32_t ahora = 0;
    subFijaRelojMilisegundos([&ahora] { return ahora; });
    const auto restaura = qScopeGuard([] { subFijaRelojMilisegundos({}); });
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        frmAdquisicion* v = creaVentana();
        const int16_t n = v->iNumeroVentana;
        ASSERT_EQ(v->intGrabaInciaAdquisicion(), 0);
        std::mt19937 azar(7);
        std::uniform_int_distribution<int> retraso(0, caso.retrasoMs);
        const uint32_t inicio = 5000;
        int k = 0;
        for (uint32_t lectura = inicio; k < kMuestras;
             lectura += static_cast<uint32_t>(std::max(caso.cadenciaMs, 1))) {
            std::vector<MuestraPlaca> lote;
            // Every sample taken by the board up to this reading.
            while (k < kMuestras && inicio + static_cast<uint32_t>(5 * k) <= lectura) {
                lote.push_back(MuestraPlaca{(k % 256) * 5.0 / 256, 0, 0});
                ++k;
            }
            if (!lote.empty()) {
                ahora = lectura + static_cast<uint32_t>(retraso(azar));
                v->evRecibeMuestras(lote);
            }
        }
        ASSERT_EQ(fntLeePunteroEscritura(n), kMuestras);
        for (int i = 0; i < kMuestras; ++i) {
            MuestraBuffer m;
            fntLeeBufferMuestra(m, n, i);
            ASSERT_EQ(std::lround(m.dblTiempo * 1000), 5 * i) << "sample " << i;
            ASSERT_DOUBLE_EQ(m.dblFuerza, (i % 256) * 5.0 / 256) << "sample " << i;
        }
        v->evParaAdquisicion();
        v->subCerrarVentana();
        AccesoSesionPlaca::fijaPropietaria(principal->sesion, nullptr);
    }
}

// The line is read on a steady cadence, not at every byte. The bytes that have arrived when the
// window pauses or finishes are taken under the state they came in (the recording ends where the
// command was given), and those that arrived during a pause are dropped when it resumes.
TEST_F(PruebaAdquisicion, LoQueLlegoAntesDeUnaOrdenSeTomaEnElEstadoEnQueLlego) {
    struct Caso {
        const char* nombre;
        std::function<void(frmAdquisicion*)> prepara;
        std::function<void(frmAdquisicion*)> ordena;
        bool bGuardaLlegadas; // the bytes waiting when the command comes are recorded
        bool bGuardaSiguientes; // the bytes that come after it are recorded
    };
    const Caso casos[] = {
        {"pause", [](frmAdquisicion*) {}, [](frmAdquisicion* v) { v->evDetieneAdquisicion(); },
         true, false},
        {"finish", [](frmAdquisicion*) {}, [](frmAdquisicion* v) { v->evParaAdquisicion(); }, true,
         false},
        {"record again after a pause", [](frmAdquisicion* v) { v->evDetieneAdquisicion(); },
         [](frmAdquisicion* v) { v->intGrabaInciaAdquisicion(); }, false, true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        frmAdquisicion* v = creaVentana();
        const int16_t n = v->iNumeroVentana;
        grabaInicia(v);
        ASSERT_TRUE(esperaEnvios());
        ASSERT_TRUE(pty.escribe(QByteArray(3, '\x10')));
        ASSERT_TRUE(esperaHasta([&] { return fntLeePunteroEscritura(n) == 3; }));
        caso.prepara(v);
        ASSERT_TRUE(pty.escribe(QByteArray(5, '\x40')));
        // They wait in the line when the command comes: the event loop does not run meanwhile, so
        // nothing reads them.
        for (int i = 0; i < 2000 && pty.pendientesEsclavo() < 5; ++i) {
            QThread::msleep(1);
        }
        ASSERT_EQ(pty.pendientesEsclavo(), 5);
        caso.ordena(v);
        EXPECT_EQ(pty.pendientesEsclavo(), 0);
        ASSERT_TRUE(pty.escribe(QByteArray(7, '\x80')));
        if (caso.bGuardaSiguientes) {
            ASSERT_TRUE(esperaHasta([&] { return fntLeePunteroEscritura(n) >= 10; }));
        }
        procesaEventos(3 * SerialControl::kIntervaloLecturaMs);
        QByteArray esperado(3, '\x10');
        if (caso.bGuardaLlegadas) {
            esperado += QByteArray(5, '\x40');
        }
        if (caso.bGuardaSiguientes) {
            esperado += QByteArray(7, '\x80');
        }
        QByteArray guardado;
        for (int32_t i = 0; i < fntLeePunteroEscritura(n); ++i) {
            MuestraBuffer m;
            fntLeeBufferMuestra(m, n, i);
            guardado += static_cast<char>(std::lround(m.dblFuerza * 256 / 5));
        }
        EXPECT_EQ(guardado.toHex().toStdString(), esperado.toHex().toStdString());
        if (v->iEstadoAdquisicion != 3) {
            v->evParaAdquisicion();
        }
        v->subCerrarVentana();
        ASSERT_TRUE(esperaHasta([this] { return !principal->puerto.PortOpen(); }, 3000));
        pty.leeDisponible();
    }
}

TEST_F(PruebaAdquisicion, TextosDeEstadoCadaSegundo) {
    struct Caso {
        int muestras;
        bool grabando;
        int tics;
        const char* tiempo;
        const char* porSegundo;
        const char* libre;
    };
    const Caso casos[] = {
        {0, false, 1, "T. E.: 00:00", "M/sg: 000", "Libre: 100%"},
        {90, false, 1, "T. E.: 00:00", "M/sg: 090", "Libre: 100%"},
        {12000, false, 60, "T. E.: 01:00", "M/sg: 200", "Libre: 100%"},
        {30000, true, 150, "T. E.: 02:30", "M/sg: 200", "Libre: 50%"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.muestras);
        frmAdquisicion* v = creaVentana();
        if (caso.grabando) {
            v->intGrabaInciaAdquisicion();
        } else {
            v->evInciaAdquisicion();
        }
        muestras(v, caso.muestras);
        for (int i = 0; i < caso.tics; ++i) {
            A::tic(v);
        }
        EXPECT_EQ(principal->paneles[1], caso.tiempo);
        EXPECT_EQ(principal->paneles[2], caso.porSegundo);
        EXPECT_EQ(principal->paneles[3], caso.libre);
        v->evParaAdquisicion();
        v->subCerrarVentana();
        AccesoSesionPlaca::fijaPropietaria(principal->sesion, nullptr);
    }
}

// Activation and repaint refresh the availability and the free-buffer readout.
TEST_F(PruebaAdquisicion, ActivarRefrescaDisponibilidadYLibre) {
    frmAdquisicion* a = creaVentana();
    a->intGrabaInciaAdquisicion();
    muestras(a, 6000);
    frmAdquisicion* b = creaVentana();
    principal->paneles[3].clear();
    principal->llamadas.clear();
    principal->activa(a);
    procesaEventos(30);
    ASSERT_FALSE(principal->llamadas.empty());
    EXPECT_EQ(principal->llamadas.back().ventana, a);
    EXPECT_EQ(principal->llamadas.back().estado, 4);
    EXPECT_TRUE(principal->llamadas.back().propiedad);
    EXPECT_EQ(principal->paneles[3], "Libre: 90%");
    // A repaint of the window in the background does not take the menus.
    principal->llamadas.clear();
    b->update();
    procesaEventos(30);
    for (const auto& l : principal->llamadas) {
        EXPECT_NE(l.ventana, b);
    }
}

} // namespace
