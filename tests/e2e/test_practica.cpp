// Whole lab sessions through the real windows, offscreen, with the simulated board on a
// pseudo-terminal: a full practical from the start window to the exit, two experiments sharing
// the board, and a running practical that loses its board or is flooded with bytes.
#include "practica_fixture.h"

#include <QLabel>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

using namespace practica;
using A = AccesoPruebaAdquisicion;

constexpr char kAmplitud[] = "vscAmplitud";
constexpr char kFrecuencia[] = "vscFrecuencia";

// One stimulation setting in force while samples were taken.
struct Ajuste {
    int amplitud;
    int indice;
};

// Index of the first setting of the list that the row carries, from `desde` on; -1 if none.
int ajusteDeFila(const Fila& f, const std::vector<Ajuste>& ajustes, int desde) {
    for (int k = std::max(desde, 0); k < static_cast<int>(ajustes.size()); ++k) {
        const Ajuste& a = ajustes[static_cast<std::size_t>(k)];
        if (f.amplitud == voltios(a.amplitud) && f.frecuencia == hercios(a.indice)) {
            return k;
        }
    }
    return -1;
}

// Checks one stretch of recorded rows: times start at 0 and never go back, every force is one the
// board can send, and the settings follow the given order. Returns the setting of each row.
std::vector<int> compruebaTramo(const std::vector<Fila>& filas, std::size_t inicio, std::size_t fin,
                                const std::vector<Ajuste>& ajustes) {
    std::vector<int> deFila;
    int ajuste = 0;
    for (std::size_t i = inicio; i < fin; ++i) {
        SCOPED_TRACE(testing::Message() << "fila " << i);
        const Fila& f = filas[i];
        if (i == inicio) {
            EXPECT_EQ(f.tiempo, 0.0);
        } else {
            EXPECT_GE(f.tiempo, filas[i - 1].tiempo);
        }
        const double codigo = f.fuerza / 5 * 256;
        EXPECT_TRUE(codigo >= 0 && codigo <= 255 && codigo == std::floor(codigo)) << f.fuerza;
        const int k = ajusteDeFila(f, ajustes, ajuste);
        EXPECT_GE(k, 0) << "amplitude " << f.amplitud << " frequency " << f.frecuencia;
        ajuste = std::max(ajuste, k);
        deFila.push_back(k);
    }
    return deFila;
}

// ---------------------------------------------------------------------------------------------

TEST_F(Practica, UnaPracticaCompletaDesdeElInicioHastaLaSalida) {
    arrancaPlaca({.rate = 200, .seed = 7});
    arranca();
    // Loading put the board at rest and left the port closed.
    ASSERT_TRUE(esperaRecibidos(28));
    EXPECT_EQ(placa->received(), reposo());
    EXPECT_TRUE(puertoCerradoPronto());
    QByteArray esperado = reposo();

    // A new experiment showing force, frequency and amplitude.
    frmAdquisicion* v = nuevoExperimento(3);
    ASSERT_NE(v, nullptr);
    const auto fuerza = kit_inspeccion::infoGrafico(A::graficoFuerza(v));
    ASSERT_TRUE(fuerza.has_value());
    EXPECT_EQ(kit_inspeccion::graficosDePagina(fuerza->pagina).size(), 3u);
    const QString ruta = A::rutaGrabacion(v);
    EXPECT_TRUE(
        ruta.endsWith(QStringLiteral("Desktop/Prácticas Datos/Tavex/05_03_2008@10_05_07.txt")))
        << ruta.toStdString();

    // First recording. Opening the port brings the frequency bar from 1 to 0.
    ejecuta(boton(9));
    ASSERT_EQ(v->iEstadoAdquisicion, 4);
    ASSERT_TRUE(principal->fntSesionPlaca().puerto().PortOpen());
    esperado += frecuencia(1) + amplitud(0);
    EXPECT_EQ(lectura(v, "lblFrecuencia"), QStringLiteral("0 Hz"));
    ASSERT_TRUE(esperaGrabadas(v, 60));

    // Amplitude up while the stimulation is at rest: the board keeps amplitude 0.
    arrastra(v, kAmplitud, 200);
    esperado += amplitud(200) + amplitud(0);
    EXPECT_EQ(lectura(v, "lblAmplitud"), QStringLiteral("18.8 V"));
    ASSERT_TRUE(esperaGrabadas(v, grabadas(v) + 20));
    // Single twitches at 2 Hz.
    arrastra(v, kFrecuencia, 2);
    esperado += frecuencia(2) + amplitud(200);
    EXPECT_EQ(lectura(v, "lblFrecuencia"), QStringLiteral("2 Hz"));
    ASSERT_TRUE(esperaGrabadas(v, grabadas(v) + 260));
    // A tetanus at about 50 Hz.
    arrastra(v, kFrecuencia, 44);
    esperado += frecuencia(44) + amplitud(200);
    EXPECT_EQ(lectura(v, "lblFrecuencia"), QStringLiteral("51 Hz"));
    ASSERT_TRUE(esperaGrabadas(v, grabadas(v) + 200));

    // Pause: the port stays open, nothing is sent and nothing more is recorded.
    ejecuta(boton(7));
    ASSERT_EQ(v->iEstadoAdquisicion, 2);
    EXPECT_TRUE(principal->fntSesionPlaca().puerto().PortOpen());
    const int32_t primerTramo = grabadas(v);
    const int64_t entregadas = A::muestras(v);
    procesaEventos(150);
    EXPECT_EQ(grabadas(v), primerTramo);
    EXPECT_EQ(A::muestras(v), entregadas);

    // Recording again: both bars back to rest, then a weaker, slower stimulation.
    ejecuta(opcion(kTituloAccionesAdquisicion, 3));
    ASSERT_EQ(v->iEstadoAdquisicion, 4);
    esperado += amplitud(0) + frecuencia(1) + amplitud(0);
    EXPECT_EQ(lectura(v, "lblAmplitud"), QStringLiteral("0.0 V"));
    EXPECT_EQ(lectura(v, "lblFrecuencia"), QStringLiteral("0 Hz"));
    arrastra(v, kAmplitud, 100);
    esperado += amplitud(100) + amplitud(0);
    arrastra(v, kFrecuencia, 5);
    esperado += frecuencia(5) + amplitud(100);
    ASSERT_TRUE(esperaGrabadas(v, primerTramo + 100));

    // Finish: saved on OK with "." and ";", the board at rest, the port closed. The last command
    // is out first: a Finish in the middle of one drops what has not begun (a slow machine can
    // still be writing it after 100 samples).
    ASSERT_TRUE(esperaEnvios());
    respondeFormato(QStringLiteral("."), QStringLiteral(";"));
    ejecuta(boton(8));
    EXPECT_EQ(tituloFormato, QStringLiteral("Formato Grabación"));
    ASSERT_EQ(v->iEstadoAdquisicion, 3);
    EXPECT_TRUE(puertoCerradoPronto());
    esperado += reposo();
    ASSERT_TRUE(esperaRecibidos(esperado.size()))
        << "recibido " << placa->received().toHex(' ').toStdString() << "\nesperado "
        << esperado.toHex(' ').toStdString();
    EXPECT_EQ(placa->received().toHex(' '), esperado.toHex(' '));
    const int32_t total = grabadas(v);
    ASSERT_GT(total, primerTramo);
    EXPECT_EQ(A::muestras(v), total); // every sample taken while recording was stored

    // The file holds both stretches, row by row.
    const Grabacion g = leeGrabacion(ruta);
    ASSERT_TRUE(g.leida) << g.error.toStdString();
    ASSERT_EQ(static_cast<int32_t>(g.filas.size()), total);
    EXPECT_EQ(g.muestrasCabecera, total);
    const std::vector<Ajuste> ajustes1 = {{0, 0}, {200, 0}, {200, 2}, {200, 44}};
    // Resuming sets the amplitude bar to 0 before the frequency bar.
    const std::vector<Ajuste> ajustes2 = {{0, 44}, {0, 0}, {100, 0}, {100, 5}};
    const auto p = static_cast<std::size_t>(primerTramo);
    const std::vector<int> fases1 = compruebaTramo(g.filas, 0, p, ajustes1);
    compruebaTramo(g.filas, p, g.filas.size(), ajustes2);
    // The board answered the stimulation: twitches and a tetanus well above the resting force.
    double reposoMaximo = 0, tetanoMaximo = 0;
    for (std::size_t i = 0; i < p; ++i) {
        if (fases1[i] == 0) {
            reposoMaximo = std::max(reposoMaximo, g.filas[i].fuerza);
        } else if (fases1[i] == 3) {
            tetanoMaximo = std::max(tetanoMaximo, g.filas[i].fuerza);
        }
    }
    EXPECT_LT(reposoMaximo, 1.0);
    EXPECT_GT(tetanoMaximo, 2.0);

    // Opened again in a history window.
    FicherosGrabados ficheros(ruta);
    respondeFormato(QStringLiteral("."), QStringLiteral(";"));
    ejecuta(opcion(kTituloArchivo, 7));
    EXPECT_EQ(tituloFormato, QStringLiteral("Formato Lectura"));
    auto* h = qobject_cast<frmHistoricoAdquisicion*>(principal->fntVentanaActiva());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(grabadas(h), total);

    // Each page shows the file's rows inside its seconds (both recordings, as their times
    // overlap).
    const auto compruebaPagina = [&](int segundo) {
        SCOPED_TRACE(testing::Message() << "page at " << segundo << " s");
        EXPECT_EQ(h->iNumeroSegundosAvanzados, segundo);
        std::vector<std::pair<double, double>> filas, puntos;
        for (const Fila& f : g.filas) {
            if (f.tiempo > segundo && f.tiempo < segundo + h->iSegundosPagina) {
                filas.emplace_back(f.tiempo, f.fuerza);
            }
        }
        const auto info = kit_inspeccion::infoGrafico(h->grFuerza.lGrafico);
        ASSERT_TRUE(info.has_value());
        ASSERT_EQ(info->puntos, static_cast<int>(filas.size()));
        ASSERT_EQ(info->xs.size(), info->ys.size());
        for (qsizetype k = 0; k < info->xs.size(); ++k) {
            puntos.emplace_back(info->xs[k], info->ys[k]);
        }
        std::sort(filas.begin(), filas.end());
        std::sort(puntos.begin(), puntos.end());
        EXPECT_EQ(puntos, filas);
    };
    compruebaPagina(0);
    ejecuta(boton(17)); // Delante
    compruebaPagina(1);
    ejecuta(opcion(kTituloAccionesHistorico, 1)); // Atrás 1 sg
    compruebaPagina(0);

    // Both measuring points on the force graph, where only the first recording has samples:
    // "Punto 1" at the strongest sample of the tetanus, "Punto 2" at the last sample at 2 Hz.
    double finSegundoTramo = 0;
    for (std::size_t i = p; i < g.filas.size(); ++i) {
        finSegundoTramo = std::max(finSegundoTramo, g.filas[i].tiempo);
    }
    std::size_t fila1 = 0, fila2 = 0;
    for (std::size_t i = 0; i < p; ++i) {
        if (g.filas[i].tiempo <= finSegundoTramo + 0.1 || g.filas[i].tiempo >= 4.9) {
            continue;
        }
        if (fases1[i] == 3 && (fila1 == 0 || g.filas[i].fuerza > g.filas[fila1].fuerza)) {
            fila1 = i;
        }
        if (fases1[i] == 2) {
            fila2 = i;
        }
    }
    // Keep "Punto 2" a fifth of a second before the tetanus starts, so that the nearest trace point
    // to the click cannot be one of the tetanus' first samples.
    const double finDosHercios = fila2 != 0 ? g.filas[fila2].tiempo : 0;
    while (fila2 > 0 && fases1[fila2 - 1] == 2 && g.filas[fila2].tiempo > finDosHercios - 0.2) {
        --fila2;
    }
    ASSERT_TRUE(fila1 != 0 && fila2 != 0 && g.filas[fila2].tiempo > finSegundoTramo + 0.1)
        << "the first recording is too short to measure on";
    const int32_t grafico = h->grFuerza.lGrafico;
    QWidget* w = kit_inspeccion::widgetGrafico(grafico);
    ASSERT_NE(w, nullptr);
    const auto clic = [&](Qt::MouseButton b, const Fila& f) {
        const QPoint punto = kit_inspeccion::pixelDe(grafico, f.tiempo, f.fuerza);
        QTest::mousePress(w, b, Qt::NoModifier, punto);
        QTest::mouseRelease(w, b, Qt::NoModifier, punto);
    };
    clic(Qt::LeftButton, g.filas[fila1]);
    clic(Qt::RightButton, g.filas[fila2]);

    // Each cursor stands on a row of the file near the click, and its readouts are that row's
    // values as the labels round them.
    const auto compruebaPunto = [&](int k, int32_t cursor, const Fila& pulsada) -> Fila {
        SCOPED_TRACE(testing::Message() << "Punto " << k + 1);
        const auto pos = kit_inspeccion::posicionCursor(grafico, cursor);
        if (!pos) {
            ADD_FAILURE() << "cursor not placed";
            return {};
        }
        EXPECT_NEAR(pos->x(), pulsada.tiempo, 0.05);
        const auto finTramo = g.filas.begin() + static_cast<long>(p);
        if (std::none_of(g.filas.begin(), finTramo, [&](const Fila& f) {
                return f.tiempo == pos->x() && f.fuerza == pos->y();
            })) {
            ADD_FAILURE() << "the cursor is on no row of the first recording";
            return {};
        }
        // The readouts come from the very row the cursor marks: samples that arrive together share
        // a millisecond, so the time alone does not name a row.
        const auto fila = std::find_if(g.filas.begin(), finTramo, [&](const Fila& f) {
            return f.tiempo == pos->x() && f.fuerza == pos->y();
        });
        const auto i = static_cast<std::size_t>(k);
        EXPECT_NEAR(valorLectura(h->frmMarco->lblTiempo[i]->text(), QStringLiteral("sg")), fila->tiempo,
                    0.005 + 1e-9);
        EXPECT_NEAR(valorLectura(h->frmMarco->lblFuerza[i]->text(), QString()), fila->fuerza, 0.0005 + 1e-9);
        EXPECT_NEAR(valorLectura(h->frmMarco->lblAmplitud[i]->text(), QStringLiteral("V")), fila->amplitud,
                    0.005 + 1e-9);
        EXPECT_NEAR(valorLectura(h->frmMarco->lblFrecuencia[i]->text(), QStringLiteral("Hz")),
                    fila->frecuencia, 0.5 + 1e-9);
        return *fila;
    };
    const Fila punto1 = compruebaPunto(0, h->grFuerza.lCursor1, g.filas[fila1]);
    const Fila punto2 = compruebaPunto(1, h->grFuerza.lCursor2, g.filas[fila2]);
    EXPECT_EQ(punto1.frecuencia, hercios(44));
    EXPECT_EQ(punto2.frecuencia, hercios(2));
    // The differences are those of the two readouts shown.
    const struct {
        const std::array<QLabel*, 3>& etiquetas;
        QString unidad;
    } filasPanel[] = {{h->frmMarco->lblTiempo, QStringLiteral("sg")},
                      {h->frmMarco->lblFuerza, QString()},
                      {h->frmMarco->lblAmplitud, QStringLiteral("V")},
                      {h->frmMarco->lblFrecuencia, QStringLiteral("Hz")}};
    for (const auto& fila : filasPanel) {
        SCOPED_TRACE(fila.etiquetas[2]->text().toStdString());
        EXPECT_NEAR(valorLectura(fila.etiquetas[2]->text(), fila.unidad),
                    valorLectura(fila.etiquetas[1]->text(), fila.unidad) -
                        valorLectura(fila.etiquetas[0]->text(), fila.unidad),
                    1e-9);
    }

    // Everything closed, then the exit, confirmed.
    ejecuta(opcion(kTituloArchivo, 1));
    ASSERT_EQ(principal->fntAreaMDI()->subWindowList().size(), 1);
    principal->fntAreaMDI()->setActiveSubWindow(principal->fntAreaMDI()->subWindowList().first());
    ASSERT_EQ(principal->fntVentanaActiva(), v);
    ejecuta(opcion(kTituloArchivo, 1));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(principal->fntAreaMDI()->subWindowList().isEmpty());
    ejecuta(boton(1));
    // The main window goes once the board is at rest.
    EXPECT_TRUE(esperaHasta([this] { return !principal->isVisible(); }, 3000));

    // The board is left at rest and the port closed; no error was reported on the way.
    esperado += reposo();
    ASSERT_TRUE(esperaRecibidos(esperado.size()));
    EXPECT_EQ(placa->received().toHex(' '), esperado.toHex(' '));
    EXPECT_EQ(placa->received().right(28), reposo());
    EXPECT_TRUE(puertoCerradoPronto());
    EXPECT_TRUE(textosError().empty()) << textosError().front().toStdString();
}

// Two experiments share the one board: the one holding the port receives every sample; the other,
// looked at meanwhile, offers no command that would take the board from it.
TEST_F(Practica, DosExperimentosYSoloElQueTieneElPuertoRecibe) {
    arrancaPlaca({.rate = 200, .seed = 3});
    arranca();
    frmAdquisicion* a = nuevoExperimento(0);
    ASSERT_NE(a, nullptr);
    ejecuta(boton(6)); // Inicia
    ASSERT_EQ(a->iEstadoAdquisicion, 1);
    ASSERT_TRUE(esperaHasta([a] { return A::muestras(a) >= 40; }));

    frmAdquisicion* b = nuevoExperimento(0);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b, a);
    ASSERT_TRUE(principal->fntSesionPlaca().puerto().PortOpen());
    ASSERT_TRUE(esperaHasta([this] { return !boton(6)->isEnabled(); }));
    for (int n : {6, 7, 8, 9, 11}) {
        EXPECT_FALSE(boton(n)->isEnabled()) << "button " << n;
    }
    // Nor any menu entry: the board has one owner until it finishes or closes.
    for (int i : {0, 1, 2, 3}) {
        EXPECT_FALSE(opcion(kTituloAccionesAdquisicion, i)->isEnabled()) << "entry " << i;
    }
    EXPECT_FALSE(opcion(kTituloHerramientas, 2)->isEnabled()) << "port change";
    // Whichever way the command arrives, it is refused.
    principal->menuAccionesAdquisicionOpciones_Click(0);
    principal->menuAccionesAdquisicionOpciones_Click(3);
    EXPECT_EQ(b->iEstadoAdquisicion, 0);
    EXPECT_EQ(a->iEstadoAdquisicion, 1);
    EXPECT_EQ(principal->fntSesionPlaca().propietaria(), a);

    const int64_t antes = A::muestras(a);
    ASSERT_TRUE(esperaHasta([a, antes] { return A::muestras(a) >= antes + 100; }));
    EXPECT_EQ(A::muestras(b), 0);
    kit_inspeccion::repintaPendientes();
    const auto graficoA = kit_inspeccion::infoGrafico(A::graficoFuerza(a));
    const auto graficoB = kit_inspeccion::infoGrafico(A::graficoFuerza(b));
    ASSERT_TRUE(graficoA && graficoB);
    EXPECT_GT(graficoA->puntos, 0);
    EXPECT_EQ(graficoB->puntos, 0);

    // Back on the receiving window its commands are there again; finishing it rests the board.
    principal->fntAreaMDI()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(a->parentWidget()));
    ejecuta(boton(8));
    EXPECT_EQ(a->iEstadoAdquisicion, 3);
    EXPECT_EQ(b->iEstadoAdquisicion, 0);
    EXPECT_TRUE(puertoCerradoPronto());
    const QByteArray esperado = reposo() + frecuencia(1) + amplitud(0) + reposo();
    ASSERT_TRUE(esperaRecibidos(esperado.size()));
    EXPECT_EQ(placa->received().toHex(' '), esperado.toHex(' '));
    EXPECT_EQ(A::muestras(b), 0);
    EXPECT_TRUE(textosError().empty());
}

// The board vanishes in the middle of a recording: one error, the port closed once, and what
// had been taken in is kept and can still be saved whole.
TEST_F(Practica, LaPlacaDesapareceEnMitadDeUnaGrabacion) {
    arrancaPlaca({.rate = 200, .seed = 5});
    arranca();
    frmAdquisicion* v = nuevoExperimento(1);
    ASSERT_NE(v, nullptr);
    QObject contexto;
    int perdidas = 0;
    QObject::connect(&principal->fntSesionPlaca().puerto(), &SerialControl::dispositivoPerdido,
                     &contexto, [&perdidas] { ++perdidas; });
    ejecuta(boton(9));
    ASSERT_TRUE(esperaGrabadas(v, 100));

    placa->kill();
    ASSERT_TRUE(esperaHasta([this] { return !textosError().empty(); }));
    const int32_t tomadas = grabadas(v);
    procesaEventos(300);
    EXPECT_EQ(textosError().size(), 1u);
    EXPECT_EQ(perdidas, 1);
    EXPECT_TRUE(puertoCerradoPronto());
    EXPECT_EQ(grabadas(v), tomadas);
    EXPECT_EQ(A::muestras(v), tomadas); // every sample delivered was stored

    respondeFormato(QStringLiteral("."), QStringLiteral(";"));
    ejecuta(opcion(kTituloArchivo, 8)); // Graba Experimento
    EXPECT_EQ(tituloFormato, QStringLiteral("Formato Grabación"));
    const Grabacion g = leeGrabacion(A::rutaGrabacion(v));
    ASSERT_TRUE(g.leida) << g.error.toStdString();
    ASSERT_EQ(static_cast<int32_t>(g.filas.size()), tomadas);
    for (int32_t i = 0; i < tomadas; ++i) {
        MuestraBuffer m;
        fntLeeBufferMuestra(m, v->iNumeroVentana, i);
        const Fila& f = g.filas[static_cast<std::size_t>(i)];
        ASSERT_TRUE(m.iFinBuffer == 0 && f.tiempo == m.dblTiempo && f.fuerza == m.dblFuerza &&
                    f.frecuencia == m.dblFrecuencia && f.amplitud == m.dblAmplitud)
            << "row " << i;
    }
    EXPECT_EQ(textosError().size(), 1u);
}

// 100 000 bytes as fast as the line takes them into a recording window: every one is counted, the
// buffer keeps the first 60 000 in order, and the program still answers afterwards.
TEST_F(Practica, UnaRafagaDeCienMilBytesSeCuentaEnteraYElProgramaSigueRespondiendo) {
    pty = std::make_unique<PtyPair>();
    ASSERT_TRUE(pty->ok());
    conectaPuerto(pty->slavePath());
    arranca();
    EXPECT_EQ(pty->lee(28), reposo());
    frmAdquisicion* v = nuevoExperimento(3);
    ASSERT_NE(v, nullptr);
    ejecuta(boton(9));
    ASSERT_EQ(v->iEstadoAdquisicion, 4);
    EXPECT_EQ(pty->lee(19), frecuencia(1) + amplitud(0));

    constexpr int kBytes = 100000;
    QByteArray rafaga(kBytes, '\0');
    for (int i = 0; i < kBytes; ++i) {
        rafaga[i] = static_cast<char>(i % 256);
    }
    constexpr int kBloque = 1024;
    for (int enviados = 0; enviados < kBytes; enviados += kBloque) {
        ASSERT_TRUE(esperaHasta([this] { return pty->pendientesEsclavo() < kBloque; }));
        ASSERT_TRUE(pty->escribe(rafaga.mid(enviados, kBloque)));
    }
    ASSERT_TRUE(esperaHasta([v] { return A::muestras(v) >= kBytes; }, 60000))
        << A::muestras(v) << " samples";
    procesaEventos(50);
    EXPECT_EQ(A::muestras(v), kBytes);
    ASSERT_EQ(grabadas(v), 60000);
    int32_t distintas = 0, primera = -1;
    for (int32_t i = 0; i < 60000; ++i) {
        MuestraBuffer m;
        fntLeeBufferMuestra(m, v->iNumeroVentana, i);
        if (m.dblFuerza != (i % 256) / 256.0 * 5) {
            ++distintas;
            primera = primera < 0 ? i : primera;
        }
    }
    EXPECT_EQ(distintas, 0) << "first at sample " << primera;

    // The one-second timer still runs: 100 000 samples are 500 s of experiment.
    EXPECT_TRUE(esperaHasta(
        [this] { return principal->fntPanel(1)->text() == QStringLiteral("T. E.: 08:20"); }, 3000))
        << principal->fntPanel(1)->text().toStdString();
    // And the commands: pause from the menu, then finish, which rests the board and closes the
    // port.
    ejecuta(opcion(kTituloAccionesAdquisicion, 1));
    EXPECT_EQ(v->iEstadoAdquisicion, 2);
    ejecuta(boton(8));
    EXPECT_EQ(v->iEstadoAdquisicion, 3);
    EXPECT_EQ(pty->lee(28, 3000), reposo());
    EXPECT_TRUE(puertoCerradoPronto());
    EXPECT_TRUE(textosError().empty());
}

} // namespace
