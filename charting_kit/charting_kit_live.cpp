// Scrolling graphs: a dynamic data set feeds one graph whose time window holds the latest samples.
// The samples are kept in the graph's own data container: each new value is appended, and the one
// that scrolls out of the window is dropped, so a redraw copies nothing. Appending only marks the
// page; its timer redraws it.
#include "charting_kit/charting_kit_private.h"

#include <algorithm>
#include <cmath>

namespace kit_interno {

// Visible time range of a scrolling graph: the first window until it is full, then the latest
// window, moved by the scroll object that drives the graph's time labels (so that a graph whose
// labels follow another graph moves when that one does, even without samples of its own).
bool ponRangoTiempo(Grafico& g) {
    if (g.desplazamiento == 0)
        return false;
    const Estado& e = estado();
    auto propio = e.desplazamientos.find(g.desplazamiento);
    if (propio == e.desplazamientos.end())
        return false;
    const Desplazamiento& d = *propio->second;
    const Desplazamiento* guia = &d;
    if (g.desplazamientoEtiquetas != 0) {
        auto it = e.desplazamientos.find(g.desplazamientoEtiquetas);
        if (it != e.desplazamientos.end())
            guia = it->second.get();
    }
    const double fin = static_cast<double>(guia->n) * guia->periodo;
    const double desde = d.origen + std::max(0.0, fin - d.ventana);
    const QCPRange rango(desde, desde + d.ventana);
    QCPAxis* eje = g.ejeHorizontal();
    if (eje->range() == rango)
        return false;
    eje->setRange(rango);
    return true;
}

} // namespace kit_interno

using namespace kit_interno;

int32_t WRDefineDynDataSet(const QString& szName, int32_t, const QString& szTitle,
                           const QString& szUnits, int32_t) {
    const int32_t h = nuevoDescriptor(Clase::ConjuntoDinamico);
    estado().dinamicos.emplace(h, ConjuntoDinamico{szName, szTitle, szUnits, nullptr});
    return h;
}

// The window of the scroll is the graph's time scale; the first entry of each array gives the
// trace's line style, width and colour index.
int32_t WRSetScrollGraph(int32_t hGraph, int32_t hDynDataSet, double dblPeriod, double, int32_t,
                         int32_t, const int32_t* pA, const int32_t* pB, const int32_t* pColours) {
    Estado& e = estado();
    Grafico* g = grafico(hGraph);
    auto dyn = e.dinamicos.find(hDynDataSet);
    if (g == nullptr || dyn == e.dinamicos.end() || dyn->second.desplazamiento != nullptr ||
        g->desplazamiento != 0 || !(dblPeriod > 0.0))
        return 0;
    QCPAxis* tiempo = g->ejeHorizontal();
    const QCPRange rango = tiempo->range();
    const double muestras = std::ceil(rango.size() / dblPeriod - 1e-9);
    if (!(rango.size() > 0.0) || muestras > 50'000'000.0)
        return 0;
    auto d = std::make_unique<Desplazamiento>();
    d->h = nuevoDescriptor(Clase::Desplazamiento, g->h);
    d->grafico = g;
    d->conjunto = hDynDataSet;
    d->periodo = dblPeriod;
    d->ventana = rango.size();
    d->origen = rango.lower;
    d->capacidad = static_cast<int64_t>(std::max(1.0, muestras));
    d->curva = new CurvaPagina(tiempo, g->ejeVertical());
    d->curva->setAdaptiveSampling(true);
    Trazo trazo;
    trazo.conjunto = hDynDataSet;
    trazo.curva = d->curva;
    trazo.linea = Linea{pA != nullptr ? pA[0] : 0, std::clamp(pB != nullptr ? pB[0] : 1, 1, 10),
                        pColours != nullptr ? pColours[0] : 12};
    g->trazos.push_back(trazo);
    // What moves with the samples is drawn on the page's live layer: the time grid under the
    // trace, the time axis over it.
    tiempo->grid()->setLayer(kCapaViva);
    d->curva->setLayer(kCapaViva);
    tiempo->setLayer(kCapaViva);
    g->desplazamiento = d->h;
    colocaCapaMarcas(*g); // marks given before scroll with the samples, over them
    g->propios.push_back(d->h);
    Registro& r = e.tabla.at(hDynDataSet);
    if (r.grafico == 0) {
        r.grafico = g->h;
        g->propios.push_back(hDynDataSet);
    }
    dyn->second.desplazamiento = d.get();
    const int32_t h = d->h;
    e.desplazamientos.emplace(h, std::move(d));
    aplicaAspecto(*g, e.aspecto);
    marca(*g, kTodo);
    return h;
}

int32_t WRStartTimeLabelsUpdate(int32_t hGraph, int32_t hLabels, int32_t hScroll) {
    Grafico* g = grafico(hGraph);
    if (g == nullptr || hLabels == 0 || hLabels != g->etiquetasTiempo ||
        registro(hScroll, Clase::Desplazamiento) == nullptr)
        return 0;
    g->desplazamientoEtiquetas = hScroll;
    marca(*g, kVivo);
    return 1;
}

int32_t WRUpdateData(int32_t hDynDataSet, double& dblValue, int32_t hGraph) {
    Estado& e = estado();
    auto it = e.dinamicos.find(hDynDataSet);
    if (it == e.dinamicos.end())
        return 0;
    Desplazamiento* d = it->second.desplazamiento;
    if (d == nullptr || d->grafico->h != hGraph)
        return 0;
    d->curva->addData(d->clave(d->n), dblValue);
    ++d->n;
    if (d->n > d->capacidad) {
        const double desde = d->clave(d->n - d->capacidad);
        d->curva->data()->removeBefore(desde);
        // A mark goes with the sample it stands on.
        if (!d->grafico->marcas.empty() && d->grafico->marcas.front().x < desde)
            recortaMarcas(*d->grafico, desde);
    }
    Pagina& p = *d->grafico->pagina;
    if ((p.capasPropias & kVivo) == 0)
        animaCapa(p, kVivo);
    marca(p, kVivo);
    return 1;
}

int32_t WRRepaintPageNow(int32_t hPage) {
    Pagina* p = pagina(hPage);
    // A page not shown yet is drawn when WGUpdatePage shows it.
    if (p == nullptr || !p->plot || !p->widget || !p->widget->isVisible())
        return 0;
    // No more often than the pages' cadence, give or take the slack of the caller's own timer:
    // what comes sooner is drawn at the page's next repaint, as ever.
    if (p->desdeRepintado.isValid() && p->desdeRepintado.elapsed() < kIntervaloRepintadoMs * 3 / 4)
        return 1;
    if (p->temporizador)
        p->temporizador->stop();
    repintaPagina(*p, false);
    return 1;
}

int32_t WRFreeDynDataSet(int32_t hDynDataSet) {
    Estado& e = estado();
    auto it = e.dinamicos.find(hDynDataSet);
    if (it == e.dinamicos.end())
        return 0;
    if (Desplazamiento* d = it->second.desplazamiento)
        d->conjunto = 0;
    e.dinamicos.erase(it);
    e.tabla.erase(hDynDataSet);
    return 1;
}

int32_t WRDeleteRTGraph(int32_t hGraph) {
    if (grafico(hGraph) == nullptr)
        return 0;
    liberaGrafico(hGraph);
    return 1;
}
