// Orvanto's figures in one run, each beside its target, measured on the real program: the main
// window with its receive handler, real acquisition and history windows, the charting kit drawing
// offscreen, the sample buffer library, and the simulated board on a pseudo-terminal.
//
//  1. Live path: samples per second from the board through the receive handler into a recording
//     acquisition window (three graphs and the buffer), with none lost or reordered.
//  2. CPU share of one core while recording three graphs at the board's 200 samples a second,
//     drawn offscreen and, when a figure measured under an X server is handed in with
//     --cpu-x VALUE, drawn on X. --solo-cpu [RATE] measures only that figure (run it under
//     xvfb-run), with the board at RATE samples a second (200 unless given; --marcas types a
//     comment every second), and prints it as
//     "cpu=VALUE (reference R %, W wake-ups/s)": beside it the share of the reference process
//     (below) and the program's voluntary context switches a second. The same share with the board at 20 000 samples a second, offscreen. Stretches
//     that a busy host disturbed are told by a reference process and set aside (see below). The
//     share offscreen once more with a comment typed every second, so that marks scroll across
//     the graphs all the time.
//  3. Latency from a byte written on the line to the force graph redrawn with it (--solo-latencia
//     measures only this).
//  4. Save and read of a full recording (60 000 samples).
//  5. Drawing a 31 s history page of three graphs from a full buffer.
//  6. Memory with 50 child windows open.
#include "acquisition/frm_adquisicion.h"
#include "support/kit/charting_kit_inspect.h"
#include "sample_buffer/sample_buffer.h"
#include "history/frm_historico_adquisicion.h"
#include "common/dialogos.h"
#include "shell/fabrica_ventanas.h"
#include "shell/frm_mdi_principal.h"
#include "common/mod_global.h"
#include "support/esperas.h"
#include "support/medidas.h"
#include "support/pty_pair.h"
#include "support/simulated_board.h"
#include "support/acceso_sesion.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

double fntMediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    if (v.empty()) {
        return 0;
    }
    const std::size_t m = v.size() / 2;
    return v.size() % 2 == 1 ? v[m] : (v[m - 1] + v[m]) / 2;
}

struct Fila {
    std::string medida;
    std::string valor;
    std::string objetivo;
    bool cumple;
};
std::vector<Fila> g_filas;

void subAnota(const std::string& medida, const char* formato, double valor,
              const std::string& objetivo, bool cumple) {
    char texto[64];
    std::snprintf(texto, sizeof texto, formato, valor);
    g_filas.push_back({medida, texto, objetivo, cumple});
    std::fprintf(stderr, "  %s: %s\n", medida.c_str(), texto);
}

// Answers the experiment set-up dialog: graph mode 3, accepted.
void subAceptaInicio(int modo) {
    QTimer::singleShot(0, [modo] {
        QWidget* dialogo = QApplication::activeModalWidget();
        if (!dialogo) {
            subAceptaInicio(modo);
            return;
        }
        if (auto* canales = dialogo->findChild<QComboBox*>(QStringLiteral("comCanalesVisibles"))) {
            canales->setCurrentIndex(modo);
        }
        if (auto* aceptar = dialogo->findChild<QPushButton*>(QStringLiteral("btnAceptar"))) {
            aceptar->click();
        }
    });
}

// The program's main window on a port, with a recording acquisition window in graph mode 3.
struct Programa {
    std::unique_ptr<frmMDIPrincipal> principal;
    frmAdquisicion* ventana = nullptr;

    bool arranca(const QString& dispositivo) {
        qputenv("ORVANTO_COM2", dispositivo.toLocal8Bit());
        principal = std::make_unique<frmMDIPrincipal>(fntFabricaVentanas());
        principal->resize(1280, 800);
        principal->subCarga();
        principal->show();
        subAceptaInicio(3);
        principal->subNuevoExperimento();
        ventana = qobject_cast<frmAdquisicion*>(principal->fntVentanaActiva());
        return ventana != nullptr;
    }
    void graba() { principal->menuAccionesAdquisicionOpciones_Click(3); }
    int32_t graficoFuerza() const {
        const auto paginas = kit_inspeccion::paginasAbiertas();
        if (paginas.empty()) {
            return 0;
        }
        const auto graficos = kit_inspeccion::graficosDePagina(paginas.back());
        return graficos.empty() ? 0 : graficos.front().grafico;
    }
    void cierra() {
        if (principal) {
            AccesoSesionPlaca::puerto(principal->fntSesionPlaca()).setPortOpen(false);
            for (QMdiSubWindow* sub : principal->fntAreaMDI()->subWindowList()) {
                if (auto* hija = qobject_cast<frmVentanaHija*>(sub->widget())) {
                    hija->subCerrarVentana();
                }
            }
            esperaHasta([] { return false; }, 50);
            AccesoSesionPlaca::fijaPropietaria(principal->fntSesionPlaca(), nullptr);
            principal.reset();
        }
    }
};

void subPreparaGlobales(const QString& escritorio) {
    subReiniciaGlobales();
    subLlenaTablaDivisores();
    intPuertoSerie = 2;
    strConfiguracionPuerto = QStringLiteral("19200,N,8,1");
    strRutaAplicacion = QCoreApplication::applicationDirPath();
    strDirectorioDatos = escritorio;
}

// 1. Live path with the counter pattern: every stored sample must follow the one before.
void subRutaEnVivo() {
    SimulatedBoard::Opciones opciones;
    opciones.rate = 40000;
    opciones.counter = true;
    SimulatedBoard placa(opciones);
    Programa programa;
    if (!placa.start() || !programa.arranca(placa.devicePath())) {
        std::fprintf(stderr, "live path: could not start\n");
        return;
    }
    programa.graba();
    QElapsedTimer reloj;
    reloj.start();
    const int16_t n = programa.ventana->iNumeroVentana;
    // Until the buffer (60 000 samples) is nearly full.
    while (fntLeePunteroEscritura(n) < 55000 && reloj.elapsed() < 10000) {
        subEjecutaBucle(20);
    }
    const double segundos = static_cast<double>(reloj.nsecsElapsed()) / 1e9;
    programa.principal->menuAccionesAdquisicionOpciones_Click(1); // pause
    const int32_t guardadas = fntLeePunteroEscritura(n);
    long fueraDeOrden = 0;
    int anterior = -1;
    for (int32_t i = 0; i < guardadas; ++i) {
        MuestraBuffer m;
        fntLeeBufferMuestra(m, n, i);
        const int codigo = static_cast<int>(std::lround(m.dblFuerza * 256 / 5));
        if (anterior >= 0 && codigo != (anterior + 1) % 256) {
            ++fueraDeOrden;
        }
        anterior = codigo;
    }
    const double porSegundo = guardadas / segundos;
    subAnota("Live path: samples/s into 3 graphs + buffer (board at 40 000/s)", "%.0f", porSegundo,
             ">= 20 000", porSegundo >= 20000);
    subAnota("Live path: samples lost or out of order, of those stored", "%.0f",
             static_cast<double>(fueraDeOrden), "0", fueraDeOrden == 0 && guardadas > 0);
    programa.cierra();
}

// 2. CPU share while recording three graphs with the board at `muestrasPorSegundo`, in six
// stretches of 5 s. On a virtual machine whose host is busy, every wake-up of a sleeping process
// can cost ten times as much for a second or two, and the share of such a stretch says nothing of
// the program. A reference process that only wakes up 200 times a second runs beside it (see
// referencia_despertares.cpp): a stretch in which the reference used more than twice its quiet
// share is set aside. The figure is the median of the other stretches (of all six when fewer than
// three are left, and then it is marked).
struct CuotaCpu {
    double mediana = -1;
    int apartados = 0;
    bool fiable = true;
    // Beside it, over the same stretches: the reference's own share (the median of its seconds),
    // and how often the program went to sleep and was woken, in voluntary context switches a
    // second (every thread of the process).
    double referencia = -1;
    double despertares = -1;
};

long fntCambiosVoluntarios() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_nvcsw;
}

// With bMarcas, a comment is typed every second (the text and Enter, as a student does), so that
// the graphs always carry marks that scroll with them.
CuotaCpu fntCpuGrabando(int muestrasPorSegundo = 200, bool bMarcas = false) {
    SimulatedBoard::Opciones opciones;
    opciones.rate = muestrasPorSegundo;
    SimulatedBoard placa(opciones);
    Programa programa;
    if (!placa.start() || !programa.arranca(placa.devicePath())) {
        std::fprintf(stderr, "cpu: could not start\n");
        return {};
    }
    QProcess referencia;
    referencia.start(QCoreApplication::applicationDirPath() +
                         QStringLiteral("/referencia_despertares"),
                     QStringList());
    const bool conReferencia = referencia.waitForStarted(2000);
    programa.graba();
    QTimer comentarios;
    int numeroComentario = 0;
    if (bMarcas) {
        auto* campo = programa.ventana->findChild<QLineEdit*>(QStringLiteral("txtComentario"));
        QObject::connect(&comentarios, &QTimer::timeout, [campo, &numeroComentario] {
            campo->setText(QStringLiteral("Comentario %1").arg(++numeroComentario));
            QKeyEvent intro(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(campo, &intro);
        });
        comentarios.start(1000);
    }
    subEjecutaBucle(1000);
    referencia.readAllStandardOutput(); // what it measured before the stretches
    const auto lecturas = [&] {
        std::vector<double> v;
        for (const QByteArray& linea : referencia.readAllStandardOutput().split('\n')) {
            bool ok = false;
            const double x = linea.trimmed().toDouble(&ok);
            if (ok) {
                v.push_back(x);
            }
        }
        return v;
    };
    std::vector<double> cuotas;
    std::vector<double> picosReferencia;
    std::vector<double> mediasReferencia;
    std::vector<double> cambios;
    double quieta = 1e9; // the reference's share in its quietest second
    for (int vez = 0; vez < 6; ++vez) {
        const double cpu0 = fntSegundosCpu();
        const long cambios0 = fntCambiosVoluntarios();
        QElapsedTimer reloj;
        reloj.start();
        subEjecutaBucle(5000);
        const double segundos = static_cast<double>(reloj.nsecsElapsed()) / 1e9;
        cuotas.push_back(100.0 * (fntSegundosCpu() - cpu0) / segundos);
        cambios.push_back(static_cast<double>(fntCambiosVoluntarios() - cambios0) / segundos);
        const std::vector<double> r = lecturas();
        double pico = 0;
        for (double x : r) {
            quieta = std::min(quieta, x);
            pico = std::max(pico, x);
        }
        picosReferencia.push_back(r.empty() ? -1 : pico);
        mediasReferencia.push_back(r.empty() ? -1 : fntMediana(r));
    }
    comentarios.stop();
    bool bSinMarcas = false; // marks were asked for and none is on the graph: no figure
    if (bMarcas) {
        const auto info = kit_inspeccion::infoGrafico(programa.graficoFuerza());
        const auto enVista = info ? std::count_if(info->marcas.begin(), info->marcas.end(),
                                                  [](const auto& m) { return m.enVista; })
                                  : 0;
        std::fprintf(stderr, "  %d comments typed, %d marks on the force graph at the end\n",
                     numeroComentario, static_cast<int>(enVista));
        bSinMarcas = enVista == 0;
    }
    if (conReferencia) {
        referencia.kill();
        referencia.waitForFinished(2000);
    }
    programa.cierra();
    CuotaCpu resultado;
    std::vector<double> quietas, referencias, despertares;
    for (std::size_t i = 0; i < cuotas.size(); ++i) {
        const bool apartado = picosReferencia[i] > 2 * quieta + 0.05;
        std::fprintf(stderr,
                     "  cpu stretch %zu: %.2f %% (reference %.2f %%, at most %.2f %%), %.0f "
                     "wake-ups/s%s\n",
                     i + 1, cuotas[i], mediasReferencia[i], picosReferencia[i], cambios[i],
                     apartado ? " set aside" : "");
        if (apartado) {
            ++resultado.apartados;
        } else {
            quietas.push_back(cuotas[i]);
            referencias.push_back(mediasReferencia[i]);
            despertares.push_back(cambios[i]);
        }
    }
    resultado.fiable = quietas.size() >= 3;
    resultado.mediana = bSinMarcas ? -1 : fntMediana(resultado.fiable ? quietas : cuotas);
    resultado.referencia = fntMediana(resultado.fiable ? referencias : mediasReferencia);
    resultado.despertares = fntMediana(resultado.fiable ? despertares : cambios);
    return resultado;
}

std::string fntTextoCuota(const CuotaCpu& c) {
    char texto[64];
    std::snprintf(texto, sizeof texto, "%.2f %%%s", c.mediana, c.fiable ? "" : " (busy host)");
    return texto;
}

// The share with the reference's beside it and the wake-ups, as a figure measured apart prints it.
std::string fntTextoCuotaCompleta(const CuotaCpu& c) {
    char texto[160];
    std::snprintf(texto, sizeof texto, "%s (reference %.2f %%, %.0f wake-ups/s)",
                  fntTextoCuota(c).c_str(), c.referencia, c.despertares);
    return texto;
}

void subFilaCpu(const std::string& medida, const CuotaCpu& c, double objetivo) {
    char meta[32];
    std::snprintf(meta, sizeof meta, "<= %g %%", objetivo);
    g_filas.push_back({medida, fntTextoCuota(c), meta, c.mediana >= 0 && c.mediana <= objetivo});
    std::fprintf(stderr, "  %s: %s (%d of 6 stretches set aside)\n", medida.c_str(),
                 fntTextoCuotaCompleta(c).c_str(), c.apartados);
}

void subCpuGrabando(const std::string& cuotaX) {
    subFilaCpu("CPU recording 3 graphs at 200 samples/s, offscreen (% of one core)",
               fntCpuGrabando(200), 3.0);
    if (!cuotaX.empty()) {
        bool ok = false;
        const double x = QString::fromStdString(cuotaX).section(' ', 0, 0).toDouble(&ok);
        g_filas.push_back({"CPU recording 3 graphs at 200 samples/s, on X (Xvfb) (% of one core)",
                           cuotaX, "<= 2 %", ok && x <= 2.0});
    } else {
        g_filas.push_back({"CPU recording 3 graphs at 200 samples/s, on X (Xvfb) (% of one core)",
                           "not measured", "<= 2 %", false});
    }
    subFilaCpu("CPU recording 3 graphs at 200 samples/s with a comment a second, offscreen (%)",
               fntCpuGrabando(200, true), 3.0);
    // A fast stream: the receive path's yields between samples must stay cheap. The buffer fills
    // after 3 s; the graphs go on scrolling.
    subFilaCpu("CPU recording 3 graphs at 20 000 samples/s, offscreen (% of one core)",
               fntCpuGrabando(20000), 10.0);
}

// 3. Byte written on the line -> force graph redrawn showing it.
void subLatencia() {
    PtyPair pty;
    Programa programa;
    if (!pty.ok() || !programa.arranca(pty.slavePath())) {
        std::fprintf(stderr, "latency: could not start\n");
        return;
    }
    programa.graba();
    const int32_t grafico = programa.graficoFuerza();
    std::vector<double> ms;
    for (int i = 0; i < 40; ++i) {
        // A random phase against the page's repaint timer.
        subEjecutaBucle(7 + (i * 13) % 40);
        pty.leeDisponible();
        const auto antes = kit_inspeccion::infoGrafico(grafico);
        if (!antes) {
            break;
        }
        const char codigo = static_cast<char>(i % 2 == 0 ? 200 : 40);
        QElapsedTimer reloj;
        reloj.start();
        pty.escribe(QByteArray(1, codigo));
        const double esperado = static_cast<unsigned char>(codigo) / 256.0 * 5.0;
        const bool visto = esperaHasta(
            [&] {
                const auto ahora = kit_inspeccion::infoGrafico(grafico);
                return ahora && ahora->repintados > antes->repintados && !ahora->ys.isEmpty() &&
                       ahora->ys.back() == esperado && ahora->puntos == antes->puntos + 1;
            },
            2000);
        if (visto) {
            ms.push_back(static_cast<double>(reloj.nsecsElapsed()) / 1e6);
        }
    }
    std::sort(ms.begin(), ms.end());
    const double peor = ms.empty() ? 1e9 : ms.back();
    subAnota("Byte received -> drawn on screen, median (ms)", "%.1f ms", fntMediana(ms), "<= 50 ms",
             !ms.empty() && fntMediana(ms) <= 50);
    subAnota("Byte received -> drawn on screen, worst of 40 (ms)", "%.1f ms", peor, "<= 50 ms",
             peor <= 50);
    programa.cierra();
}

// 4. Save and read a full recording; 5. draw a 31 s history page in mode 3 from it.
void subFicheroYPagina(const QString& carpeta) {
    constexpr int16_t kOrigen = 40;
    constexpr int16_t kDestino = 41;
    fntReservaBuffer(kOrigen, 60000, 200);
    for (int32_t i = 0; i < 60000; ++i) {
        const double t = i * 0.005;
        const int codigo = 20 + static_cast<int>(100 * std::exp(-std::fmod(t, 1.0) * 8) *
                                                 (1 - std::exp(-std::fmod(t, 1.0) * 60)));
        fntInsertaValorBuffer(kOrigen, codigo / 256.0 * 5, 976.5625 / 977, 200 * 24 / 255.0, i * 5);
    }
    std::vector<double> grabar, leer;
    for (int vez = 0; vez < 5; ++vez) {
        std::string ruta = (carpeta + QStringLiteral("/completa.txt")).toStdString();
        std::string punto = ",", separacion = ";", nombre = "completa",
                    texto = "12/12/2026 y hora: 10:00:00";
        QElapsedTimer reloj;
        reloj.start();
        const int32_t r1 = fntGrabaBufferFichero(kOrigen, ruta, punto, separacion, nombre, texto);
        grabar.push_back(static_cast<double>(reloj.nsecsElapsed()) / 1e6);
        fntReservaBuffer(kDestino, 60000, 200);
        std::array<char, kTamanoTextoBuffer> a{}, b{};
        reloj.restart();
        const int32_t r2 = fntLeeBufferFichero(kDestino, ruta, ",", ";", a, b);
        leer.push_back(static_cast<double>(reloj.nsecsElapsed()) / 1e6);
        if (r1 == 1 || r2 == 1) {
            std::fprintf(stderr, "save/read failed\n");
            return;
        }
    }
    subAnota("Save a full recording (60 000 samples), median of 5", "%.1f ms", fntMediana(grabar),
             "<= 100 ms", fntMediana(grabar) <= 100);
    subAnota("Read a full recording (60 000 samples), median of 5", "%.1f ms", fntMediana(leer),
             "<= 100 ms", fntMediana(leer) <= 100);
    fntLiberaBuffer(kOrigen);

    QMainWindow marco;
    auto* area = new QMdiArea(&marco);
    marco.setCentralWidget(area);
    marco.resize(1280, 800);
    auto* historico = new frmHistoricoAdquisicion(new DocumentoGrabacion(kDestino));
    historico->strNombreInternoAdquisicion = QStringLiteral("completa");
    historico->strNombreExternoAdquisicion = QStringLiteral("12/12/2026 y hora: 10:00:00");
    area->addSubWindow(historico)->show();
    marco.show();
    esperaHasta([&] { return historico->fntCargada(); }, 2000);
    historico->iModoGraficos = 3;
    historico->iSegundosPagina = 31;
    std::vector<double> pagina;
    for (int vez = 0; vez < 15; ++vez) {
        historico->iNumeroSegundosAvanzados = static_cast<int16_t>(vez * 15);
        QElapsedTimer reloj;
        reloj.start();
        historico->subDibujaPagina();
        const auto graficos = kit_inspeccion::graficosDePagina(historico->lPagina);
        if (!graficos.empty()) {
            if (QWidget* w = kit_inspeccion::widgetGrafico(graficos.front().grafico)) {
                w->repaint(); // the page's plot, with all its graphs
            }
        }
        pagina.push_back(static_cast<double>(reloj.nsecsElapsed()) / 1e6);
    }
    subAnota("History page of 31 s, 3 graphs, full buffer: gather + build + draw, median",
             "%.1f ms", fntMediana(pagina), "<= 16 ms", fntMediana(pagina) <= 16);
    historico->subCerrarVentana();
    esperaHasta([] { return false; }, 50);
}

// 6. Memory with 50 acquisition windows open, each with its 60 000-sample buffer and graphs.
void subMemoria(const QString& dispositivo) {
    Programa programa;
    qputenv("ORVANTO_COM2", dispositivo.toLocal8Bit());
    programa.principal = std::make_unique<frmMDIPrincipal>(fntFabricaVentanas());
    programa.principal->resize(1280, 800);
    programa.principal->subCarga();
    programa.principal->show();
    // The window limit counts every child created in a run: start the count afresh.
    intVentanasAbiertas = 0;
    const double antes = fntMemoriaResidenteKB() / 1024.0;
    for (int i = 0; i < kMaximoVentanas; ++i) {
        subAceptaInicio(i % 4);
        programa.principal->subNuevoExperimento();
    }
    esperaHasta([] { return false; }, 200);
    const double con50 = fntMemoriaResidenteKB() / 1024.0;
    std::fprintf(stderr, "  memory before the windows: %.1f MB\n", antes);
    subAnota("Memory (resident) with 50 child windows open", "%.1f MB", con50, "<= 300 MB",
             con50 <= 300);
    programa.cierra();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    qputenv("HOME", carpeta.path().toLocal8Bit());
    subPreparaGlobales(carpeta.path());
    subFijaRespuestaMensaje([](const PeticionMensaje& p) {
        std::fprintf(stderr, "  message: %s\n", p.texto.toUtf8().constData());
        return QMessageBox::Cancel; // no save prompts while measuring
    });
    const QStringList argumentos = QApplication::arguments();
    if (const qsizetype i = argumentos.indexOf(QStringLiteral("--solo-cpu")); i >= 0) {
        bool ok = false;
        const int tasa = i + 1 < argumentos.size() ? argumentos.at(i + 1).toInt(&ok) : 0;
        std::fprintf(stderr, "Measuring the CPU share on %s (about 35 s)...\n",
                     qPrintable(QGuiApplication::platformName()));
        const bool marcas = argumentos.contains(QStringLiteral("--marcas"));
        std::printf("cpu=%s\n",
                    fntTextoCuotaCompleta(fntCpuGrabando(ok && tasa > 0 ? tasa : 200, marcas))
                        .c_str());
        return 0;
    }
    if (argumentos.contains(QStringLiteral("--solo-latencia"))) {
        subLatencia();
        return 0;
    }
    std::string cuotaX;
    if (const qsizetype i = argumentos.indexOf(QStringLiteral("--cpu-x"));
        i >= 0 && i + 1 < argumentos.size()) {
        cuotaX = argumentos.at(i + 1).toStdString();
    }

    std::fprintf(stderr, "Measuring (about a minute and a half)...\n");
    subRutaEnVivo();
    subCpuGrabando(cuotaX);
    subLatencia();
    subFicheroYPagina(carpeta.path());
    {
        PtyPair pty;
        subMemoria(pty.slavePath());
    }

    std::printf("\n%-74s %14s   %-10s %s\n", "What", "Measured", "Target", "");
    std::printf("%s\n", std::string(110, '-').c_str());
    bool todo = true;
    for (const Fila& f : g_filas) {
        std::printf("%-74s %14s   %-10s %s\n", f.medida.c_str(), f.valor.c_str(),
                    f.objetivo.c_str(), f.cumple ? "met" : "NOT MET");
        todo = todo && f.cumple;
    }
    std::printf("\n%s\n", todo ? "Every target met." : "Some targets not met.");
    return 0;
}
