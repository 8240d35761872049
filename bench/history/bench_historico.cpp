// Figures of the history viewer beside their targets: reading a full recording, drawing a 31 s
// page of three graphs from a full buffer, and paging through a full recording.
#include "sample_buffer/sample_buffer.h"
#include "history/frm_historico_adquisicion.h"
#include "history/paginas.h"
#include "support/kit/charting_kit_inspect.h"
#include "common/mod_global.h"
#include "support/ventana_principal_prueba.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int16_t kManejador = 0;

void llenaBuffer(int16_t manejador) {
    fntReservaBuffer(manejador, kCapacidadGrabacion, kMuestrasSegundoGrabacion);
    for (int32_t i = 0; i < kCapacidadGrabacion; ++i) {
        const double t = i * 0.005;
        fntInsertaValorBuffer(manejador, 2.5 + 2.0 * std::sin(t * 3.0), 20.0, 12.0, i * 5);
    }
}

// Median and worst of the runs, in milliseconds.
struct Cifras {
    double mediana;
    double peor;
};

template <typename F> Cifras mide(int veces, F&& f) {
    std::vector<double> ms;
    for (int i = 0; i < veces; ++i) {
        QElapsedTimer reloj;
        reloj.start();
        f();
        ms.push_back(reloj.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

void informa(const char* que, Cifras c, double objetivo) {
    std::printf("%-58s median %8.2f ms  worst %8.2f ms  target <= %6.1f ms  %s\n", que, c.mediana,
                c.peor, objetivo, c.mediana <= objetivo ? "ok" : "OVER");
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    subReiniciaGlobales();
    dblMaximoFuerzaDefecto = 5;

    // Reading a full recording (60000 samples) into a buffer.
    QTemporaryDir dir;
    llenaBuffer(kManejador);
    std::string ruta = dir.filePath(QStringLiteral("llena.txt")).toStdString();
    std::string punto = ",", sep = ";", nombre = "llena", texto = "01/02/2024 10:20:30";
    if (fntGrabaBufferFichero(kManejador, ruta, punto, sep, nombre, texto) == 1) {
        std::fprintf(stderr, "could not save the recording\n");
        return 1;
    }
    std::array<char, kTamanoTextoBuffer> interno{};
    std::array<char, kTamanoTextoBuffer> externo{};
    const Cifras lectura = mide(15, [&] {
        fntReservaBuffer(1, kCapacidadGrabacion, kMuestrasSegundoGrabacion);
        fntLeeBufferFichero(1, ruta, punto, sep, interno, externo);
    });
    informa("read a full recording (60000 samples)", lectura, 100.0);
    if (fntLeePunteroEscritura(1) != kCapacidadGrabacion) {
        std::fprintf(stderr, "the recording read back has %d samples\n", fntLeePunteroEscritura(1));
        return 1;
    }

    VentanaPrincipalPrueba principal;
    principal.show();
    auto* ventana = new frmHistoricoAdquisicion(new DocumentoGrabacion(1));
    ventana->strNombreInternoAdquisicion = QStringLiteral("llena");
    principal.subMuestraVentanaHija(ventana);
    QCoreApplication::processEvents();

    // A 31 s page in graph mode 3, near the end of the full buffer (the scan covers nearly all of
    // it).
    ventana->iModoGraficos = 3;
    ventana->iSegundosPagina = 31;
    ventana->iNumeroSegundosAvanzados = 260;
    const Cifras reune = mide(30, [&] {
        DatosPagina datos;
        fntReunePagina(datos, 1, 260, 31, 200, 3);
    });
    informa("gather a 31 s page, mode 3, from a full buffer", reune, 16.0);
    const Cifras dibuja = mide(30, [&] { ventana->subDibujaPagina(); });
    informa("build a 31 s page, mode 3 (gather + three graphs)", dibuja, 16.0);
    const Cifras pinta = mide(30, [&] {
        ventana->subDibujaPagina();
        ventana->repaint();
    });
    informa("build and paint a 31 s page, mode 3", pinta, 16.0);

    // Paging forward through the whole recording, one second at a time, 5 s pages, mode 0.
    ventana->iModoGraficos = 0;
    ventana->iSegundosPagina = 5;
    ventana->iNumeroSegundosAvanzados = 0;
    ventana->subDibujaPagina();
    std::vector<double> paginas;
    QElapsedTimer total;
    total.start();
    while (ventana->iNumeroSegundosAvanzados < 300) {
        QElapsedTimer reloj;
        reloj.start();
        ventana->evDelante();
        QCoreApplication::processEvents();
        paginas.push_back(reloj.nsecsElapsed() / 1e6);
    }
    std::sort(paginas.begin(), paginas.end());
    std::printf("page forward through a full recording: %zu pages in %.1f ms; per page median %.2f "
                "ms, worst %.2f ms (target per page <= 16 ms)\n",
                paginas.size(), total.nsecsElapsed() / 1e6, paginas[paginas.size() / 2],
                paginas.back());

    // The same page with 200 marks on it (a line on each of the three graphs, the text on the
    // force graph): a practical's worth of comments and stimulation changes in 31 s. Measured
    // last, as the marks stay in the recording.
    ventana->iModoGraficos = 3;
    ventana->iSegundosPagina = 31;
    ventana->iNumeroSegundosAvanzados = 260;
    for (int i = 0; i < 200; ++i) {
        const double t = 260.0 + 31.0 * (i + 0.5) / 200.0;
        fntAnadeMarcaBuffer(1, static_cast<int32_t>(t * 200),
                            i % 2 == 0 ? "Estímulo 10 Hz · 12,0 V" : "Comentario " + std::to_string(i));
    }
    ventana->documento().subLeeMarcas();
    const Cifras marcas = mide(30, [&] {
        ventana->subDibujaPagina();
        ventana->repaint();
    });
    informa("build and paint a 31 s page, mode 3, with 200 marks", marcas, 16.0);
    const auto info = kit_inspeccion::infoGrafico(ventana->grFuerza.lGrafico);
    const auto dibujadas = info ? std::count_if(info->marcas.begin(), info->marcas.end(),
                                                [](const auto& m) { return m.enVista; })
                                : 0;
    if (dibujadas != 200) {
        std::fprintf(stderr, "the page shows %d of the 200 marks\n", static_cast<int>(dibujadas));
        return 1;
    }

    ventana->subCerrarVentana();
    QCoreApplication::processEvents();
    fntLiberaBuffer(kManejador);
    return 0;
}
