// Read-only look into the charting kit for tests: what each page and graph shows, read from the
// kit's own records and from the plot objects that draw them.
#include "support/kit/charting_kit_inspect.h"
#include "charting_kit/charting_kit_private.h"

#include <cmath>

using namespace kit_interno;

namespace kit_inspeccion {

namespace {

// Regenerates the labels with the axis's own ticker, range, locale, format and precision, so the
// texts match what is drawn. A hidden axis, or one without tick labels, gives an empty list, and
// the format falls back to 'g' when none is set.
QStringList textosTicks(QCPAxis* eje) {
    QStringList textos;
    if (!eje->visible() || !eje->tickLabels())
        return textos;
    QVector<double> ticks;
    QVector<QString> etiquetas;
    eje->ticker()->generate(eje->range(), eje->parentPlot()->locale(),
                            eje->numberFormat().isEmpty() ? QLatin1Char('g')
                                                          : eje->numberFormat().at(0),
                            eje->numberPrecision(), ticks, nullptr, &etiquetas);
    for (const QString& t : etiquetas)
        textos << t;
    return textos;
}

// puntos counts every point of the trace, but only points whose key lies inside the visible x
// range, bounds included, are copied. With range 2..7, a point at 7 is kept and one at 7.01 is
// dropped. Colour, width and style come from the plottable's pen.
InfoTrazo trazoDe(const Trazo& t, const QCPRange& rx) {
    InfoTrazo info;
    info.conjunto = t.conjunto;
    info.puntos = t.cuantos();
    t.recorre([&](double clave, double valor) {
        if (clave >= rx.lower && clave <= rx.upper) {
            info.xs.push_back(clave);
            info.ys.push_back(valor);
        }
    });
    const QPen pen = t.plottable()->pen();
    info.color = pen.color();
    info.grosor = pen.width();
    info.estilo = pen.style();
    return info;
}

// The plot's layout is computed while drawing: draw what is pending before converting.
Grafico* graficoAlDia(int32_t hGrafico) {
    Grafico* g = grafico(hGrafico);
    if (g != nullptr)
        repintaPagina(*g->pagina, false);
    // An unknown descriptor gives nullptr without drawing anything.
    return g;
}

} // namespace

std::vector<int32_t> paginasAbiertas() {
    return estado().ordenPaginas;
}

std::optional<InfoGrafico> infoGrafico(int32_t hGrafico) {
    Grafico* g = grafico(hGrafico);
    if (g == nullptr)
        return std::nullopt;
    // Before reading, a scrolling graph's time range is brought up to date and marked for a live
    // redraw if it changed. A page with pending work is laid out, so the rectangles and ranges
    // read below are current.
    if (ponRangoTiempo(*g))
        marca(*g, kVivo);
    if ((g->pagina->sucio & kTodo) != 0)
        g->pagina->plot->dispon();
    InfoGrafico i;
    i.grafico = g->h;
    i.pagina = g->pagina->h;
    i.x1 = g->enPagina.x1, i.y1 = g->enPagina.y1, i.x2 = g->enPagina.x2, i.y2 = g->enPagina.y2;
    i.zona = g->marco->outerRect();
    i.zonaTrazado = g->rect->rect();
    QCPAxis* ejeX = g->ejeHorizontal();
    QCPAxis* ejeY = g->ejeVertical();
    const QCPRange rx = ejeX->range();
    const QCPRange ry = ejeY->range();
    i.xMin = rx.lower, i.xMax = rx.upper, i.yMin = ry.lower, i.yMax = ry.upper;
    // A tick is reported only for a drawn axis; the horizontal one counts when either an x axis or
    // a time axis exists.
    i.tickX = (g->ejeX != 0 || g->ejeTiempo != 0) ? g->x.tick : 0.0;
    i.tickY = g->ejeY != 0 ? g->y.tick : 0.0;
    i.ejeX = g->ejeX, i.ejeY = g->ejeY, i.ejeTiempo = g->ejeTiempo;
    i.tieneEjeTiempo = g->ejeTiempo != 0;
    // The graph counts as real-time only when its scroll descriptor is found in the kit's scroll
    // table; otherwise the period and window stay 0.
    if (auto it = estado().desplazamientos.find(g->desplazamiento);
        it != estado().desplazamientos.end()) {
        i.esTiempoReal = true;
        i.periodoMuestreo = it->second->periodo;
        i.ventanaTiempo = it->second->ventana;
    }
    i.rejillaX = g->x.rejilla, i.rejillaY = g->y.rejilla;
    i.tituloEjeX = ejeX->label();
    i.tituloEjeY = ejeY->label();
    i.tituloGrafico = g->titulo;
    // With no title element, the default QFont is reported, not the stored one.
    i.fuenteTitulo = g->elementoTitulo != nullptr ? g->fuenteTitulo : QFont();
    i.fuenteEjes = g->y.fuenteNumeros;
    i.textosTicksX = textosTicks(ejeX);
    i.textosTicksY = textosTicks(ejeY);
    for (const Trazo& t : g->trazos)
        i.trazos.push_back(trazoDe(t, rx));
    // The first trace is copied into the top-level fields; with no traces they keep 0 points and
    // an invalid colour.
    if (!i.trazos.empty()) {
        i.puntos = i.trazos.front().puntos;
        i.xs = i.trazos.front().xs;
        i.ys = i.trazos.front().ys;
        i.colorTrazo = i.trazos.front().color;
    }
    for (const CursorDatos& c : g->cursores)
        i.cursores.push_back(InfoCursor{c.h, c.visible, c.x, c.y});
    for (const MarcaGrafico& m : g->marcas) {
        InfoMarca info;
        info.marca = m.h;
        info.x = m.x;
        info.texto = m.texto;
        info.conTexto = m.conTexto;
        info.textoDibujado = m.textoCorto;
        i.marcas.push_back(info);
    }
    // Each laid-out mark carries its index into g->marcas, so at() matches it to the entry built
    // above. Marks not returned keep enVista false, an empty caja and fila -1, as do marks whose
    // text box is empty.
    for (const MarcaDispuesta& d : disponMarcas(*g, Aspecto::Pantalla)) {
        InfoMarca& info = i.marcas.at(d.indice);
        info.enVista = true;
        info.pixelX = static_cast<int>(std::lround(d.px));
        if (!d.caja.isEmpty()) {
            info.caja = d.caja.toAlignedRect();
            info.fila = d.fila;
        }
    }
    i.cursorXActivo = g->cursorXActivo;
    i.posicionCursorX = g->cursorX;
    i.hwnd = g->ventana;
    i.repintados = g->repintados;
    return i;
}

// Graphs whose descriptors no longer resolve are skipped silently, so the list can be shorter than
// p->graficos.
std::vector<InfoGrafico> graficosDePagina(int32_t hPagina) {
    std::vector<InfoGrafico> lista;
    Pagina* p = pagina(hPagina);
    if (p == nullptr)
        return lista;
    for (int32_t hg : p->graficos) {
        if (auto info = infoGrafico(hg))
            lista.push_back(*info);
    }
    return lista;
}

QWidget* widgetPagina(int32_t hPagina) {
    Pagina* p = pagina(hPagina);
    return p == nullptr ? nullptr : p->widget.data();
}

QWidget* widgetGrafico(int32_t hGrafico) {
    Grafico* g = grafico(hGrafico);
    // All graphs of a page share the page's plot widget, so each of them returns the same pointer.
    return g == nullptr ? nullptr : g->pagina->plot.data();
}

std::optional<QPointF> posicionCursor(int32_t hGrafico, int32_t hCursor) {
    Grafico* g = grafico(hGrafico);
    const Registro* r = registro(hCursor, Clase::Cursor);
    // The cursor must belong to this very graph; its detalle field is then used as the index into
    // the graph's cursor list.
    if (g == nullptr || r == nullptr || r->grafico != hGrafico)
        return std::nullopt;
    const CursorDatos& c = g->cursores.at(static_cast<size_t>(r->detalle));
    if (!c.visible)
        return std::nullopt;
    return QPointF(c.x, c.y);
}

bool esDescriptorValido(int32_t descriptor) {
    const auto& tabla = estado().tabla;
    // A descriptor missing from the table is invalid. Data sets, static or dynamic, stay valid
    // even when tied to a graph. Other graph objects, and graphs themselves, are valid only while
    // the graph still resolves.
    auto it = tabla.find(descriptor);
    if (it == tabla.end())
        return false;
    // Objects of a graph are valid while its page's plot lives.
    if (it->second.grafico != 0 && it->second.clase != Clase::Conjunto &&
        it->second.clase != Clase::ConjuntoDinamico)
        return grafico(it->second.grafico) != nullptr;
    if (it->second.clase == Clase::Grafico)
        return grafico(descriptor) != nullptr;
    return true;
}

QPoint pixelDe(int32_t hGrafico, double x, double y) {
    // graficoAlDia draws pending work first, so the conversion uses the current layout; an unknown
    // graph gives a null point. Pixels are rounded to the nearest integer.
    Grafico* g = graficoAlDia(hGrafico);
    if (g == nullptr)
        return {};
    return QPoint(static_cast<int>(std::lround(g->ejeHorizontal()->coordToPixel(x))),
                  static_cast<int>(std::lround(g->ejeVertical()->coordToPixel(y))));
}

QPointF unidadesDe(int32_t hGrafico, QPoint pixel) {
    Grafico* g = graficoAlDia(hGrafico);
    if (g == nullptr)
        return {};
    return QPointF(g->ejeHorizontal()->pixelToCoord(pixel.x()),
                   g->ejeVertical()->pixelToCoord(pixel.y()));
}

void fijaFicheroImpresion(const QString& pdf) {
    QPrinter& imp = kit_interno::impresora();
    estado().ficheroPdf = pdf;
    // An empty name restores the native format and clears the output file. Otherwise the format is
    // switched to PDF before the name is set.
    if (pdf.isEmpty()) {
        imp.setOutputFileName(QString());
        imp.setOutputFormat(QPrinter::NativeFormat);
    } else {
        imp.setOutputFormat(QPrinter::PdfFormat);
        imp.setOutputFileName(pdf);
    }
}

void imprimeEnPdf(const QString& pdf) {
    QPrinter& imp = kit_interno::impresora();
    // Clearing ficheroPdf is what keeps the dialogs in place, while the printer itself still
    // writes PDF to the given file.
    estado().ficheroPdf.clear();
    imp.setOutputFormat(QPrinter::PdfFormat);
    imp.setOutputFileName(pdf);
}

int32_t impresionesRealizadas() {
    return estado().impresiones;
}

const QPrinter* impresora() {
    return &kit_interno::impresora();
}

void repintaPendientes() {
    // Iterates over a copy of the page order, so changes to that list during a repaint do not
    // disturb the loop; pages that no longer resolve are skipped.
    const std::vector<int32_t> paginas = estado().ordenPaginas;
    for (int32_t h : paginas) {
        if (Pagina* p = pagina(h))
            repintaPagina(*p, true);
    }
}

void reposaPagina(int32_t h) {
    if (Pagina* p = pagina(h))
        reposa(*p);
}

void fallaTrasGraficos(int32_t graficosAntes) {
    // Only stores the count in the kit's state, without checking it, so any value, negative
    // included, is kept as given.
    estado().graficosAntesDeFallo = graficosAntes;
}

} // namespace kit_inspeccion
