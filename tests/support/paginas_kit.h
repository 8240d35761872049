// Chart pages built with the charting kit exactly as the program's windows build them: the live
// page of an acquisition window and the static graphs of a history page. Shared by the kit's tests
// and its benchmark.
#pragma once

#include "charting_kit/charting_kit.h"

#include <QString>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

class QWidget;

namespace paginas_kit {

inline int32_t lEstadoGraficos = 0;

// --- The live page of an acquisition window ---

struct AjusteVivo {
    QString titulo;
    double minimo, maximo, corte, tick;
    std::array<int32_t, 3> colores;
};

inline const AjusteVivo kFuerza{"Fuerza", 0, 5, 0, 1, {12, 10, 14}};
inline const AjusteVivo kAmplitud{"Amplitud", 0, 24, 0, 6, {14, 10, 14}};
inline const AjusteVivo kFrecuencia{"Frecuencia", 0, 200, 0, 50, {10, 10, 14}};

struct GraficoVivo {
    int32_t grafico = 0, conjunto = 0, desplazamiento = 0, ejeTiempo = 0;
};

inline int32_t dibujaEjeTiempo(int32_t g, int escala) {
    WGSetTextByName(2, "Arial", 10, 3);
    if (escala > 60)
        return 0;
    const double tick = escala <= 10 ? 1 : (escala <= 30 ? 5 : 10);
    return WRDrawTimeAxis(g, tick, 5, 3, 1, 0);
}

// One scrolling graph; desplazamientoFuerza is the force graph's scroll object (0 for the force
// graph itself), which drives the time labels.
inline GraficoVivo graficoVivo(int32_t pagina, std::array<double, 4> banda, const AjusteVivo& a,
                               int escala, double periodo, int32_t desplazamientoFuerza) {
    GraficoVivo r;
    int32_t area = 0;
    const int32_t g = WGCreateGraph(pagina, banda[0], banda[1], banda[2], banda[3], 7, 4, 1,
                                    &lEstadoGraficos, &area);
    r.grafico = g;
    WGSetPlotArea(g, area, 0.06, 0.1, 0.97, 0.9, 0);
    WGScalePlotArea(g, 0, a.minimo, escala, a.maximo);
    WGSetXYIntercepts(g, 0, a.corte);
    r.conjunto = WRDefineDynDataSet("Canal1", 1, a.titulo, "", 0);
    WGSetLineStyle(g, area, 0, 1, 15);
    r.ejeTiempo = dibujaEjeTiempo(g, escala);
    const int32_t y = WGDrawYAxis(g, area, a.tick, 4, 3);
    WGSetLineStyle(g, area, 2, 1, 15);
    WRDynGrid(g, y, 0, 1);
    WGSetTextByName(5, "Arial", 12, 3);
    WGTitleAxis(g, area, y, 1, a.titulo);
    WGSetTextByName(5, "Arial", 9, 3);
    WGLabelAxis(g, area, y, 1, 0, 0, 0, "");
    WGSetTextByName(5, "Arial", 10, 3);
    const int32_t etiquetas = WRLabelTimeAxis(g, r.ejeTiempo, 0, 4, 0, 1, 0, 0, 0.0, 0, "LL");
    const std::array<int32_t, 3> ceros{0, 0, 0}, unos{1, 1, 1};
    r.desplazamiento =
        WRSetScrollGraph(g, r.conjunto, periodo, 0.5, 1, 0, &ceros[0], &unos[0], &a.colores[0]);
    WGSetTextByName(2, "Arial", 12, 3);
    WRStartTimeLabelsUpdate(g, etiquetas,
                            desplazamientoFuerza != 0 ? desplazamientoFuerza : r.desplazamiento);
    return r;
}

// Graph mode 3: force, frequency, amplitude.
struct PaginaViva {
    int32_t pagina = 0;
    GraficoVivo fuerza, frecuencia, amplitud;
};

inline PaginaViva paginaVivaModo3(QWidget* ventana, int escala, double periodo = 0.005) {
    PaginaViva p;
    p.pagina = WGCreatePage("prueba", ventana, "prueba", "PageMenu", 7, 8, 0x52000000, 1, 0, 0, 0,
                            0, &lEstadoGraficos);
    p.fuerza = graficoVivo(p.pagina, {0.0001, 0.0001, 0.904, 0.33}, kFuerza, escala, periodo, 0);
    const int32_t d = p.fuerza.desplazamiento;
    p.frecuencia =
        graficoVivo(p.pagina, {0.0001, 0.33, 0.904, 0.66}, kFrecuencia, escala, periodo, d);
    p.amplitud = graficoVivo(p.pagina, {0.0001, 0.66, 0.904, 0.999}, kAmplitud, escala, periodo, d);
    WGUpdatePage(p.pagina);
    return p;
}

// --- The static graphs of a history page ---

struct GraficoHistorico {
    int32_t grafico = 0, area = 0, conjunto = 0, ejeX = 0, ejeY = 0, cursor1 = 0, cursor2 = 0;
};

// One static graph of n samples from second `inicio`, `segundos` wide; value labels in
// puntosValor points; the four mouse messages go to `rutina` when one is given.
inline GraficoHistorico graficoHistorico(int32_t pagina, std::array<double, 4> banda,
                                         const QString& nombre, const double* ts, const double* vs,
                                         int32_t n, double inicio, int segundos, double minimo,
                                         double maximo, double tick, int32_t color,
                                         const QString& titulo, int puntosValor = 9,
                                         WGRutinaRaton rutina = nullptr) {
    GraficoHistorico r;
    r.grafico = WGCreateGraph(pagina, banda[0], banda[1], banda[2], banda[3], 7, 4, 1,
                              &lEstadoGraficos, &r.area);
    const int32_t g = r.grafico, p = r.area;
    r.conjunto = WGDefineDataSetVB(nombre, ts, vs, n);
    WGSetPlotArea(g, p, 0.05, 0.1, 0.97, 0.9, 0);
    WGScalePlotArea(g, inicio, minimo, inicio + segundos, maximo);
    WGSetXYIntercepts(g, inicio, minimo);
    WGSetLineStyle(g, p, 0, 1, 15);
    r.ejeX = WGDrawXAxis(g, p, segundos <= 10 ? 1 : (segundos <= 30 ? 5 : 10), 5, 3);
    r.ejeY = WGDrawYAxis(g, p, tick, 4, 3);
    WGSetTextByName(5, "Arial", 12, 3);
    WGTitleAxis(g, p, r.ejeY, 1, nombre);
    WGSetLineStyle(g, p, 0, 1, color);
    WGLinePlot(g, p, r.conjunto, 0, 0);
    WGSetTextByName(5, "Arial", 9, 3);
    WGLabelAxis(g, p, r.ejeX, 0, 3, 0, 0, "");
    if (puntosValor != 9)
        WGSetTextByName(5, "Arial", puntosValor, 3);
    WGLabelAxis(g, p, r.ejeY, 1, 0, 0, 0, "");
    if (!titulo.isEmpty()) {
        WGSetTextByName(2, "Arial", 12, 3);
        WGTitleGraph(g, p, titulo);
    }
    WGSetLineStyle(g, p, 2, 1, 15);
    WGDrawGrid(g, r.ejeY, 0);
    if (rutina != nullptr) {
        WGSetProcessMouseEventFlag(true);
        for (const int32_t mensaje : {kWmLButtonDown, kWmLButtonUp, kWmRButtonDown, kWmRButtonUp})
            WGSetMouseEventAction(g, mensaje, 6, rutina);
    }
    WGSetDataCursor(g, p, 2, r.ejeX, r.ejeY, 12, 2, 0, 1);
    r.cursor1 = WGSetDataCursorVB(g, p, 2, 517, 2, r.ejeX, r.ejeY, 12, 2, 0, 1);
    WGSetDataCursor(g, p, 2, r.ejeX, r.ejeY, 12, 2, 0, 4);
    r.cursor2 = WGSetDataCursorVB(g, p, 2, 517, 2, r.ejeX, r.ejeY, 12, 2, 0, 4);
    return r;
}

// A history page of 5 s from second 2, 200 samples a second: a force ramp over an amplitude
// triangle, the force graph titled; the graphs' mouse messages go to `rutina` when one is given.
struct PaginaHistorica {
    int32_t pagina = 0;
    GraficoHistorico fuerza, amplitud;
    std::vector<double> ts, fs, as;
};

inline std::unique_ptr<PaginaHistorica> paginaHistorica(QWidget* ventana,
                                                        const QString& titulo = "hist",
                                                        WGRutinaRaton rutina = nullptr) {
    auto h = std::make_unique<PaginaHistorica>();
    for (int i = 1; i < 1000; ++i) {
        const double t = 2.0 + i * 0.005;
        h->ts.push_back(t);
        h->fs.push_back((t - 2.0) / 5.0 * 4.0);
        h->as.push_back(24.0 - std::abs(t - 4.5) * 8.0);
    }
    const int32_t n = static_cast<int32_t>(h->ts.size());
    h->pagina = WGCreatePage("hist", ventana, titulo, "PageMenu", 7, 8, 0x52000000, 1, 0, 0, 0, 0,
                             &lEstadoGraficos);
    h->fuerza = graficoHistorico(h->pagina, {0.0001, 0.0001, 0.89, 0.499}, "Fuerza", h->ts.data(),
                                 h->fs.data(), n, 2, 5, 0, 5, 1, 12, "Fuerza de Contracción", 9,
                                 rutina);
    h->amplitud = graficoHistorico(h->pagina, {0.0001, 0.499, 0.89, 0.9999}, "Amplitud",
                                   h->ts.data(), h->as.data(), n, 2, 5, 0, 24, 4, 14, "", 9,
                                   rutina);
    WGUpdatePage(h->pagina);
    return h;
}

} // namespace paginas_kit
