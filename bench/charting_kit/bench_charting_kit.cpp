// Figures of the charting kit beside their targets:
//  - CPU share of one core while three live graphs each take 200 values a second (target <= 5 %);
//  - cost of one WRUpdateData;
//  - CPU time of one redraw of a scrolling page of three graphs, the size of an acquisition
//    window's page, drawn and shown on the screen (offscreen or an X server, as QT_QPA_PLATFORM
//    says), and what 30 of them a second take;
//  - time to build and draw a static page of three graphs of 6201 points (target <= 16 ms).
// With --png <folder> it instead writes a live page and a static page with both cursors as PNG
// files, and each page printed to a PDF file, to look at.
#include "charting_kit/charting_kit.h"
#include "support/kit/charting_kit_inspect.h"
#include "support/medidas.h"
#include "support/paginas_kit.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QLocale>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace paginas_kit;

namespace {

// A force signal that looks like twitches summing under a train of stimuli.
double fuerzaSimulada(int64_t i) {
    const double t = static_cast<double>(i) * 0.005;
    const double fase = std::fmod(t, 0.5);
    return 0.4 + 2.6 * (fase / 0.05) * std::exp(1.0 - fase / 0.05) * (t > 1.0 ? 1.0 : 0.3) +
           0.03 * std::sin(t * 97.0);
}

void alimenta(const PaginaViva& p, int64_t i) {
    double f = fuerzaSimulada(i);
    double frecuencia = 2.0;
    double amplitud = i * 0.005 > 1.0 ? 12.0 : 4.0;
    WRUpdateData(p.fuerza.conjunto, f, p.fuerza.grafico);
    WRUpdateData(p.amplitud.conjunto, amplitud, p.amplitud.grafico);
    WRUpdateData(p.frecuencia.conjunto, frecuencia, p.frecuencia.grafico);
}

struct DatosPagina {
    std::vector<double> ts, fuerza, amplitud, frecuencia;
};

DatosPagina datosPagina(int segundos, double inicio) {
    DatosPagina d;
    const int n = segundos * 200 + 1;
    for (int i = 0; i < n; ++i) {
        const double t = inicio + i * 0.005;
        d.ts.push_back(t);
        d.fuerza.push_back(fuerzaSimulada(i + static_cast<int64_t>(inicio * 200)));
        d.amplitud.push_back(t < inicio + segundos / 2.0 ? 8.0 : 16.0);
        d.frecuencia.push_back(t < inicio + segundos / 3.0 ? 2.0 : 50.0);
    }
    return d;
}

struct PaginaHistorica {
    int32_t pagina = 0;
    std::array<GraficoHistorico, 3> graficos; // force, amplitude, frequency
};

PaginaHistorica paginaHistorica(QWidget* ventana, const DatosPagina& d, int segundos,
                                double inicio) {
    PaginaHistorica h;
    h.pagina = WGCreatePage("hist", ventana, "hist", "PageMenu", 7, 8, 0x52000000, 1, 0, 0, 0, 0,
                            &lEstadoGraficos);
    const auto n = static_cast<int32_t>(d.ts.size());
    h.graficos[0] = graficoHistorico(h.pagina, {0.0001, 0.0001, 0.89, 0.2999}, "Fuerza",
                                     d.ts.data(), d.fuerza.data(), n, inicio, segundos, 0, 5, 1, 12,
                                     "Fuerza de Contracción", 9);
    h.graficos[1] =
        graficoHistorico(h.pagina, {0.0001, 0.3001, 0.89, 0.5999}, "Amplitud", d.ts.data(),
                         d.amplitud.data(), n, inicio, segundos, 0, 24, 4, 14, "", 9);
    h.graficos[2] =
        graficoHistorico(h.pagina, {0.0001, 0.6001, 0.89, 0.9999}, "Frecuencia", d.ts.data(),
                         d.frecuencia.data(), n, inicio, segundos, 0, 200, 50, 10, "", 8);
    WGUpdatePage(h.pagina);
    return h;
}

// Runs the event loop for ms milliseconds, sleeping while there is nothing to do.
void esperaEventos(int ms) {
    QEventLoop bucle;
    QTimer::singleShot(ms, Qt::PreciseTimer, &bucle, &QEventLoop::quit);
    bucle.exec();
}

int escribePngs(const QString& carpeta) {
    QDir().mkpath(carpeta);
    QWidget ventana;
    ventana.resize(1185, 760); // a child window of about 11850 twips
    ventana.show();
    const PaginaViva viva = paginaVivaModo3(&ventana, 5);
    for (int64_t i = 0; i < 1500; ++i)
        alimenta(viva, i);
    kit_inspeccion::repintaPendientes();
    esperaEventos(100);
    const QString vivo = carpeta + "/kit_vivo.png";
    ventana.grab().save(vivo);
    kit_inspeccion::fijaFicheroImpresion(carpeta + "/kit_vivo.pdf");
    WGPrintPage(viva.pagina);
    WGClosePage(viva.pagina);

    const DatosPagina d = datosPagina(5, 3);
    const PaginaHistorica h = paginaHistorica(&ventana, d, 5, 3);
    WGMoveDataCursor(h.graficos[0].grafico, h.graficos[0].cursor1, d.ts[410], d.fuerza[410], -1);
    WGMoveDataCursor(h.graficos[1].grafico, h.graficos[1].cursor2, d.ts[720], d.amplitud[720], -1);
    kit_inspeccion::repintaPendientes();
    esperaEventos(100);
    const QString estatico = carpeta + "/kit_estatico.png";
    ventana.grab().save(estatico);
    kit_inspeccion::fijaFicheroImpresion(carpeta + "/kit_estatico.pdf");
    WGPrintPage(h.pagina);
    kit_inspeccion::fijaFicheroImpresion(QString());
    WGClosePage(h.pagina);
    std::printf("%s\n%s\n%s/kit_vivo.pdf\n%s/kit_estatico.pdf\n", qPrintable(vivo),
                qPrintable(estatico), qPrintable(carpeta), qPrintable(carpeta));
    return 0;
}

void cpuVivo(int segundos) {
    QWidget ventana;
    ventana.resize(1185, 760);
    ventana.show();
    esperaEventos(200);

    // The same 5 ms feeding timer without a page, to tell the kit's share from the feeding's.
    auto mide = [&](bool conPagina) {
        PaginaViva p;
        if (conPagina)
            p = paginaVivaModo3(&ventana, 5);
        int64_t i = 0;
        QTimer alimentador;
        alimentador.setTimerType(Qt::PreciseTimer);
        QElapsedTimer reloj;
        QObject::connect(&alimentador, &QTimer::timeout, [&] {
            // Catch up with the clock so that exactly 200 samples a second go in.
            const int64_t debidas = reloj.elapsed() / 5;
            for (; i < debidas; ++i) {
                if (conPagina)
                    alimenta(p, i);
            }
        });
        const double cpu0 = fntSegundosCpu();
        reloj.start();
        alimentador.start(5);
        esperaEventos(segundos * 1000);
        alimentador.stop();
        const double cpu = fntSegundosCpu() - cpu0;
        const double pared = static_cast<double>(reloj.elapsed()) / 1000.0;
        int64_t repintados = 0;
        if (conPagina) {
            repintados = kit_inspeccion::infoGrafico(p.fuerza.grafico)->repintados;
            WGClosePage(p.pagina);
        }
        struct R {
            double share, muestras, repintadosPorSegundo;
        };
        return R{cpu / pared * 100.0, static_cast<double>(i) / pared,
                 static_cast<double>(repintados) / pared};
    };
    const auto base = mide(false);
    const auto vivo = mide(true);
    std::printf("Live page, 3 graphs x 200 values/s for %d s: %.2f %% of one core "
                "(target <= 5 %%); %.0f samples/s per graph, %.1f redraws/s per graph\n",
                segundos, vivo.share, vivo.muestras, vivo.repintadosPorSegundo);
    std::printf("  of which the 5 ms feeding timer alone: %.2f %%\n", base.share);
}

void costeFotograma() {
    QWidget ventana;
    ventana.resize(790, 470); // an acquisition window's client area
    ventana.show();
    esperaEventos(200);
    const PaginaViva p = paginaVivaModo3(&ventana, 5);
    int64_t i = 0;
    for (; i < 1200; ++i)
        alimenta(p, i);
    kit_inspeccion::repintaPendientes();
    esperaEventos(100);
    std::vector<double> ms;
    for (int ronda = 0; ronda < 5; ++ronda) {
        const int fotogramas = 300;
        const double c0 = fntSegundosCpu();
        for (int f = 0; f < fotogramas; ++f) {
            for (int k = 0; k < 7; ++k, ++i) // 200 samples a second at 30 redraws a second
                alimenta(p, i);
            kit_inspeccion::repintaPendientes();
            QApplication::processEvents();
        }
        ms.push_back((fntSegundosCpu() - c0) * 1000.0 / fotogramas);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("Live page redraw (3 graphs, %dx%d): median %.3f ms CPU per redraw, %.2f %% of one "
                "core at 30 redraws/s\n",
                ventana.width(), ventana.height(), ms[ms.size() / 2], ms[ms.size() / 2] * 30 / 10);
    WGClosePage(p.pagina);
}

void costeActualizacion() {
    QWidget ventana;
    ventana.resize(1185, 760);
    const PaginaViva p = paginaVivaModo3(&ventana, 31);
    const int n = 5'000'000;
    double v = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) {
        v = i & 255;
        WRUpdateData(p.fuerza.conjunto, v, p.fuerza.grafico);
    }
    const auto t1 = std::chrono::steady_clock::now();
    const double ns = std::chrono::duration<double, std::nano>(t1 - t0).count() / n;
    std::printf("WRUpdateData: %.1f ns per call (20 000/s would use %.3f %% of one core)\n", ns,
                ns * 20000 / 1e9 * 100);
    WGClosePage(p.pagina);
}

void paginaEstatica() {
    QWidget ventana;
    ventana.resize(1185, 760);
    ventana.show();
    esperaEventos(200);
    const DatosPagina d = datosPagina(31, 0); // 31 s at 200/s: 6201 points per graph
    std::vector<double> ms, cpu;
    for (int k = 0; k < 40; ++k) {
        const double c0 = fntSegundosCpu();
        const auto t0 = std::chrono::steady_clock::now();
        const PaginaHistorica h = paginaHistorica(&ventana, d, 31, 0);
        kit_inspeccion::repintaPendientes();
        kit_inspeccion::widgetPagina(h.pagina)->repaint();
        const auto t1 = std::chrono::steady_clock::now();
        cpu.push_back((fntSegundosCpu() - c0) * 1000.0);
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        WGClosePage(h.pagina);
        QApplication::processEvents();
    }
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    // On a shared machine the wall time includes waiting for a core; the CPU time does not.
    std::printf("Static page, 3 graphs x 6201 points, built and drawn: median %.2f ms wall, "
                "%.2f ms CPU; worst %.2f ms wall (target <= 16 ms)\n",
                ms[ms.size() / 2], cpu[cpu.size() / 2], ms.back());
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    const QStringList args = QApplication::arguments();
    if (const qsizetype i = args.indexOf("--png"); i >= 0 && i + 1 < args.size())
        return escribePngs(args.at(i + 1));
    int segundos = 20;
    if (const qsizetype i = args.indexOf("--segundos"); i >= 0 && i + 1 < args.size())
        segundos = std::max(1, args.at(i + 1).toInt());
    if (args.contains("--fotograma")) {
        costeFotograma();
        return 0;
    }
    costeActualizacion();
    costeFotograma();
    paginaEstatica();
    cpuVivo(segundos);
    return 0;
}
