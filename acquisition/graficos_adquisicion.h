// The acquisition window's live graphs: the chart page on the window's graph area, with the force
// graph and, by graph mode, the amplitude and frequency graphs, each fed one value a sample. Owned
// by the window, whose settings (time scale, force range, calibration, graph mode) it reads.
#pragma once

#include <QString>

#include <cstdint>

class frmAdquisicion;
struct AreaGrafico;

class GraficosAdquisicion {
    friend class AccesoPruebaAdquisicion; // read-only inspection from the tests
public:
    explicit GraficosAdquisicion(frmAdquisicion& ventana) : ventana_(ventana) {}

    // Builds the page and its graphs as the window's settings say; the charting kit's failure is
    // thrown.
    void subCrea();
    // Frees the data sets, the graphs and the page; every handle back to 0.
    void subLibera();
    bool fntHayPagina() const { return lPagina != 0; }
    int32_t fntPagina() const { return lPagina; }
    // One sample: the force in the graph's unit, the stimulation on the graphs the mode shows.
    void subActualiza(double dblFuerza, double dblFrecuencia, double dblAmplitud);
    // The samples given since the last redraw drawn now, at once.
    void subDibuja();
    // A mark on every graph, lngAtras samples back; the text on the force graph.
    void subMarca(const QString& strTexto, int32_t lngAtras);
    // The force graph's samples drawn again in a new unit: value * dblFactor + dblOrdenada.
    void subReexpresaFuerza(double dblFactor, double dblOrdenada);

private:
    // One graph in its area of the page.
    void subGrafico(const AreaGrafico& area);
    int32_t fntDibujaEjeTiempo(int32_t lGrafico);

    frmAdquisicion& ventana_;
    // Chart handles (0 = none).
    int32_t lPagina = 0;
    int32_t lGraficoFuerza = 0;
    int32_t lGraficoAmplitud = 0;
    int32_t lGraficoFrecuencia = 0;
    int32_t lConjuntoDatosFuerza = 0;
    int32_t lConjuntoDatosAmplitud = 0;
    int32_t lConjuntoDatosFrecuencia = 0;
    int32_t lDesplazamientoFuerza = 0;
    int32_t lDesplazamientoAmplitud = 0;
    int32_t lDesplazamientoFrecuencia = 0;
};
