// The charting kit's descriptor table and state: every object the kit hands out is named by a
// 32-bit descriptor that is never 0, and freeing an object frees every descriptor it owns.
#include "charting_kit/charting_kit_private.h"

#include <algorithm>
#include <limits>

namespace kit_interno {

Estado& estado() {
    static Estado e;
    return e;
}

int32_t nuevoDescriptor(Clase clase, int32_t grafico, int detalle) {
    Estado& e = estado();
    int32_t h;
    do {
        h = e.siguiente;
        e.siguiente =
            e.siguiente == std::numeric_limits<int32_t>::max() ? 0x00010000 : e.siguiente + 1;
    } while (h == 0 || e.tabla.count(h) != 0);
    e.tabla.emplace(h, Registro{clase, grafico, detalle});
    return h;
}

const Registro* registro(int32_t h, Clase clase) {
    auto it = estado().tabla.find(h);
    if (it == estado().tabla.end() || it->second.clase != clase)
        return nullptr;
    return &it->second;
}

Pagina* pagina(int32_t h) {
    auto it = estado().paginas.find(h);
    return it == estado().paginas.end() ? nullptr : it->second.get();
}

Grafico* grafico(int32_t h) {
    auto it = estado().graficos.find(h);
    if (it == estado().graficos.end() || !it->second->pagina->plot)
        return nullptr;
    return it->second.get();
}

QCPAxis* ejeDe(Grafico& g, int32_t hEje, QueEje* que) {
    const Registro* r = registro(hEje, Clase::Eje);
    if (r == nullptr || r->grafico != g.h)
        return nullptr;
    if (que != nullptr)
        *que = static_cast<QueEje>(r->detalle);
    return g.ejeQCP(static_cast<QueEje>(r->detalle));
}

namespace {

void liberaDesplazamiento(int32_t h) {
    Estado& e = estado();
    auto it = e.desplazamientos.find(h);
    if (it == e.desplazamientos.end())
        return;
    auto dyn = e.dinamicos.find(it->second->conjunto);
    if (dyn != e.dinamicos.end() && dyn->second.desplazamiento == it->second.get())
        dyn->second.desplazamiento = nullptr;
    e.desplazamientos.erase(it);
    e.tabla.erase(h);
}

// Frees the kit's record of a graph; quitaDelPlot also takes its drawing off the page.
void liberaRegistroGrafico(int32_t h, bool quitaDelPlot) {
    Estado& e = estado();
    auto it = e.graficos.find(h);
    if (it == e.graficos.end())
        return;
    Grafico& g = *it->second;
    for (int32_t hp : g.propios) {
        auto r = e.tabla.find(hp);
        if (r == e.tabla.end())
            continue;
        switch (r->second.clase) {
        case Clase::Desplazamiento:
            liberaDesplazamiento(hp);
            break;
        case Clase::Conjunto:
            e.conjuntos.erase(hp);
            e.tabla.erase(r);
            break;
        case Clase::ConjuntoDinamico:
            e.dinamicos.erase(hp);
            e.tabla.erase(r);
            break;
        default:
            e.tabla.erase(r);
        }
    }
    olvidaMarcas(g);
    Pagina& p = *g.pagina;
    p.graficos.erase(std::remove(p.graficos.begin(), p.graficos.end(), h), p.graficos.end());
    if (p.graficoPulsado == h)
        p.graficoPulsado = 0;
    if (quitaDelPlot && p.plot)
        quitaGrafico(p, g);
    e.tabla.erase(h);
    e.graficos.erase(it);
}

} // namespace

void liberaGrafico(int32_t h) {
    liberaRegistroGrafico(h, true);
}

void liberaPagina(int32_t h, bool plotVivo) {
    Estado& e = estado();
    Pagina* p = pagina(h);
    if (p == nullptr)
        return;
    // The plot goes as a whole: its graphs need not be taken off one by one.
    const std::vector<int32_t> graficos = p->graficos;
    for (int32_t hg : graficos)
        liberaRegistroGrafico(hg, false);
    QPointer<QWidget> widget = plotVivo ? p->widget : QPointer<QWidget>();
    if (p->temporizador)
        p->temporizador->stop();
    e.ordenPaginas.erase(std::remove(e.ordenPaginas.begin(), e.ordenPaginas.end(), h),
                         e.ordenPaginas.end());
    e.paginas.erase(h);
    e.tabla.erase(h);
    if (widget) {
        // Never at once: a mouse routine of this very page may be running.
        widget->hide();
        widget->deleteLater();
    }
}

} // namespace kit_interno
