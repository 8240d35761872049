// Pages of the charting kit. A page covers its parent window's client area; one QCustomPlot on it
// covers the part its graphs take, and a layout puts each graph on its page fractions. Where the
// page has no plot (the strip the window keeps for its own controls) the window shows through, as
// it does between graphs. A single timer per page redraws what changed, at most 25 times a second
// (kIntervaloRepintadoMs).
#include "charting_kit/charting_kit_private.h"

#include <QEvent>
#include <QResizeEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace kit_interno {

// Places the page's graphs on their fractions of the page (y measured from the top). A graph's
// plot area fractions become the least margins of its axis rect; longer labels widen them, and the
// page's margin group keeps the plot areas of stacked graphs starting and ending at the same x.
//
// The layout fills the plot (it is the only element of the plot's main grid), and draws the page's
// background: the window's colour between graphs, the graph colour under each graph.
class DisposicionPagina : public QCPLayout {
public:
    ~DisposicionPagina() override { clear(); }

    // A graph's frame on its page fractions; its plot area inside it as fractions of the graph.
    void agrega(QCPLayoutGrid* marco, QCPAxisRect* rect, const Fracciones& enPagina) {
        celdas_.push_back(Celda{marco, rect, enPagina, Fracciones{}});
        adoptElement(marco);
    }
    void fijaArea(QCPLayoutGrid* marco, const Fracciones& area) {
        for (Celda& c : celdas_) {
            if (c.marco == marco)
                c.area = area;
        }
    }
    // Where the page lies in the plot's pixels, and the fractions of it that rectangle stands for:
    // on the screen the whole page, usually larger than the plot; on paper the graphs' part of the
    // page on the whole sheet.
    void fijaPagina(const QRect& pagina, const Fracciones& marco) {
        pagina_ = pagina;
        marco_ = marco;
    }

    int elementCount() const override { return static_cast<int>(celdas_.size()); }
    QCPLayoutElement* elementAt(int i) const override {
        return i >= 0 && i < elementCount() ? celdas_[static_cast<size_t>(i)].marco : nullptr;
    }
    QCPLayoutElement* takeAt(int i) override {
        QCPLayoutElement* e = elementAt(i);
        if (e != nullptr) {
            releaseElement(e);
            celdas_.erase(celdas_.begin() + i);
        }
        return e;
    }
    bool take(QCPLayoutElement* e) override {
        for (int i = 0; i < elementCount(); ++i) {
            if (elementAt(i) == e) {
                takeAt(i);
                return true;
            }
        }
        return false;
    }

    void update(UpdatePhase fase) override {
        // The least margins depend on the graph's size; margins are worked out before the
        // rectangles are handed down.
        if (fase == upPreparation) {
            for (const Celda& c : celdas_) {
                const QRect r = rectDe(c);
                c.rect->setMinimumMargins(
                    QMargins(static_cast<int>(c.area.x1 * r.width()),
                             static_cast<int>(c.area.y1 * r.height()),
                             static_cast<int>((1.0 - c.area.x2) * r.width()),
                             static_cast<int>((1.0 - c.area.y2) * r.height())));
            }
        }
        QCPLayout::update(fase);
    }

protected:
    void updateLayout() override {
        for (const Celda& c : celdas_)
            c.marco->setOuterRect(rectDe(c));
    }

    void draw(QCPPainter* pintor) override {
        const Aspecto a = estado().aspecto;
        if (a == Aspecto::Pantalla && mParentPlot->parentWidget() != nullptr)
            pintor->fillRect(rect(), mParentPlot->parentWidget()->palette().window());
        const QColor fondo = fondoGrafico(a);
        if (fondo.isValid()) {
            for (const Celda& c : celdas_)
                pintor->fillRect(c.marco->outerRect(), fondo);
        }
    }

private:
    struct Celda {
        QCPLayoutGrid* marco;
        QCPAxisRect* rect;
        Fracciones enPagina;
        Fracciones area;
    };

    QRect rectDe(const Celda& c) const {
        const auto px = [&](double f) {
            return pagina_.left() +
                   static_cast<int>(
                       std::lround((f - marco_.x1) / (marco_.x2 - marco_.x1) * pagina_.width()));
        };
        const auto py = [&](double f) {
            return pagina_.top() +
                   static_cast<int>(
                       std::lround((f - marco_.y1) / (marco_.y2 - marco_.y1) * pagina_.height()));
        };
        const int x1 = px(c.enPagina.x1), x2 = px(c.enPagina.x2);
        const int y1 = py(c.enPagina.y1), y2 = py(c.enPagina.y2);
        return QRect(x1, y1, std::max(1, x2 - x1), std::max(1, y2 - y1));
    }

    std::vector<Celda> celdas_;
    QRect pagina_;
    Fracciones marco_;
};

namespace {

// Keeps the page over its parent's client area, and the plot over the page's graphs.
class FiltroPagina : public QObject {
public:
    FiltroPagina(int32_t pagina, QObject* padre) : QObject(padre), pagina_(pagina) {}
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() == QEvent::Resize) {
            if (Pagina* p = pagina(pagina_); p != nullptr && p->widget) {
                if (objeto == p->padre)
                    p->widget->setGeometry(p->padre->rect());
                else if (objeto == p->widget)
                    colocaPlot(*p);
            }
        }
        return false;
    }

private:
    int32_t pagina_;
};

// The next redraw comes one interval after the last one, so that a page never redraws more than
// 25 times a second, yet a change on a page that has been still is shown within a few
// milliseconds rather than a whole interval later.
void programaRepintado(Pagina& p) {
    if (!p.temporizador || p.temporizador->isActive())
        return;
    qint64 espera = kIntervaloRepintadoMs;
    if (p.desdeRepintado.isValid())
        espera = std::clamp<qint64>(kIntervaloRepintadoMs - p.desdeRepintado.elapsed(), 1,
                                    kIntervaloRepintadoMs);
    p.temporizador->start(static_cast<int>(espera));
}

} // namespace

// --- The page's plot ----------------------------------------------------------------------------

PlotPagina::PlotPagina(int32_t pagina, QWidget* padre) : QCustomPlot(padre), pagina_(pagina) {
    setLocale(localeNumeros());
    // The page's layout paints the whole background into the first paint buffer: nothing needs
    // filling before the buffers are drawn.
    setBackground(Qt::NoBrush);
    setAutoAddPlottableToLegend(false);
    plotLayout()->clear(); // the default axis rect and its legend: each graph brings its own rect
    addLayer(kCapaFondo, layer(QStringLiteral("background")), QCustomPlot::limBelow);
    addLayer(kCapaMarcas, layer(QStringLiteral("main")), QCustomPlot::limAbove);
    addLayer(kCapaCursores, layer(QStringLiteral("overlay")), QCustomPlot::limAbove);
    addLayer(kCapaViva, layer(kCapaCursores), QCustomPlot::limAbove);
    // One paint buffer for everything, until a layer needs redrawing on its own.
    for (QCPLayer* capa : {layer(kCapaMarcas), layer(QStringLiteral("overlay")),
                           layer(kCapaCursores), layer(kCapaViva)})
        capa->setMode(QCPLayer::lmLogical);
    setCurrentLayer(QStringLiteral("main"));
}

namespace {

// What the plot keeps of a layer to itself: how to draw it, and its paint buffer.
struct AccesoCapa : QCPLayer {
    static void dibuja(QCPLayer& capa, QCPPainter* pintor) { (capa.*&AccesoCapa::draw)(pintor); }
    static QSharedPointer<QCPAbstractPaintBuffer> buffer(const QCPLayer& capa) {
        return (capa.*&AccesoCapa::mPaintBuffer).toStrongRef();
    }
};

} // namespace

// While samples arrive, the live layer (the top one) is drawn straight onto the widget over the
// buffers of the layers below it. Kept in a buffer of its own it would be cleared, drawn, and then
// blended over the whole page at every frame: twice the pixel work for the same picture.
void PlotPagina::paintEvent(QPaintEvent* evento) {
    QCPLayer* viva = layer(kCapaViva);
    const QSharedPointer<QCPAbstractPaintBuffer> propio =
        viva != nullptr && viva->mode() == QCPLayer::lmBuffered && layer(layerCount() - 1) == viva
            ? AccesoCapa::buffer(*viva)
            : nullptr;
    if (propio.isNull()) {
        QCustomPlot::paintEvent(evento);
        return;
    }
    QCPPainter pintor(this);
    if (!pintor.isActive())
        return;
    pintor.setRenderHint(QPainter::Antialiasing);
    drawBackground(&pintor);
    for (const QSharedPointer<QCPAbstractPaintBuffer>& buffer : std::as_const(mPaintBuffers)) {
        if (buffer != propio)
            buffer->draw(&pintor);
    }
    AccesoCapa::dibuja(*viva, &pintor);
}

// A new size is laid out and drawn into the buffers at once, so that the widget never shows a
// buffer of the old size.
void PlotPagina::resizeEvent(QResizeEvent*) {
    setViewport(rect());
    if (Pagina* p = pagina(pagina_)) {
        p->sucio |= kTodo;
        if (isVisible())
            repintaPagina(*p, false);
    }
}

void PlotPagina::mousePressEvent(QMouseEvent* evento) {
    alPulsar(pagina_, evento);
}

void PlotPagina::mouseDoubleClickEvent(QMouseEvent* evento) {
    alPulsar(pagina_, evento);
}

void PlotPagina::mouseMoveEvent(QMouseEvent* evento) {
    alMover(pagina_, evento);
}

void PlotPagina::mouseReleaseEvent(QMouseEvent* evento) {
    alSoltar(pagina_, evento);
}

void PlotPagina::wheelEvent(QWheelEvent*) {}

// --- Redrawing ----------------------------------------------------------------------------------

void marca(Pagina& p, uint8_t que) {
    p.sucio |= que;
    programaRepintado(p);
}

void animaCapa(Pagina& p, uint8_t capa) {
    if (!p.plot)
        return;
    if ((p.capasPropias & capa) == 0) {
        p.capasPropias |= capa;
        p.plot->layer(capa == kVivo ? kCapaViva : kCapaCursores)->setMode(QCPLayer::lmBuffered);
        p.sucio |= kTodo; // the buffers are laid out again: one complete redraw
    }
    if (p.reposo)
        p.reposo->start();
}

void reposa(Pagina& p) {
    if (p.reposo)
        p.reposo->stop();
    if (!p.plot || p.capasPropias == kLimpio)
        return;
    p.plot->layer(kCapaViva)->setMode(QCPLayer::lmLogical);
    p.plot->layer(kCapaCursores)->setMode(QCPLayer::lmLogical);
    p.capasPropias = kLimpio;
    marca(p, kTodo);
}

namespace {

// Where the page's plot areas lie: a layer can only be redrawn on its own over the others while
// they have not moved.
std::vector<QRect> zonasTrazado(const Pagina& p) {
    std::vector<QRect> zonas;
    for (int32_t hg : p.graficos) {
        if (const Grafico* g = grafico(hg))
            zonas.push_back(g->rect->rect());
    }
    return zonas;
}

// Redraws only the layers whose content changed, when each has a paint buffer of its own and the
// layout has stayed as it was; false when the whole page must be drawn.
bool repintaCapas(Pagina& p, uint8_t que) {
    if ((que & kTodo) != 0)
        return false;
    QCPLayer* viva = p.plot->layer(kCapaViva);
    QCPLayer* cursores = p.plot->layer(kCapaCursores);
    if (((que & kVivo) != 0 && viva->mode() != QCPLayer::lmBuffered) ||
        ((que & kCursores) != 0 && cursores->mode() != QCPLayer::lmBuffered))
        return false;
    // Ticks that moved, labels that came into view: the layout is worked out again (the margins
    // are only measured again when the labels change).
    p.plot->dispon();
    if (zonasTrazado(p) != p.zonasDibujadas)
        return false;
    // The live layer is drawn at the paint itself.
    if ((que & kCursores) != 0)
        cursores->replot();
    else
        p.plot->update();
    return true;
}

} // namespace

void repintaPagina(Pagina& p, bool ahora) {
    if (!p.plot)
        return;
    for (int32_t hg : p.graficos) {
        if (Grafico* g = grafico(hg); g != nullptr && ponRangoTiempo(*g))
            p.sucio |= kVivo;
    }
    if (p.sucio == kLimpio)
        return;
    const uint8_t que = p.sucio;
    p.sucio = kLimpio;
    if ((que & p.capasPropias) != 0 && p.reposo)
        p.reposo->start(); // still changing: keep its buffer
    for (int32_t hg : p.graficos) {
        if (Grafico* g = grafico(hg))
            ++g->repintados;
    }
    if (repintaCapas(p, que)) {
        if (ahora)
            p.plot->repaint();
    } else {
        p.plot->replot(ahora ? QCustomPlot::rpImmediateRefresh : QCustomPlot::rpQueuedRefresh);
        p.zonasDibujadas = zonasTrazado(p);
    }
    p.desdeRepintado.start();
}

Fracciones zonaGraficos(const Pagina& p) {
    Fracciones z{1.0, 1.0, 0.0, 0.0};
    for (int32_t hg : p.graficos) {
        if (const Grafico* g = grafico(hg)) {
            z.x1 = std::min(z.x1, g->enPagina.x1);
            z.y1 = std::min(z.y1, g->enPagina.y1);
            z.x2 = std::max(z.x2, g->enPagina.x2);
            z.y2 = std::max(z.y2, g->enPagina.y2);
        }
    }
    if (!(z.x2 > z.x1) || !(z.y2 > z.y1))
        return Fracciones{};
    return z;
}

// The plot covers the page's graphs, with the pixel edges each graph has on the whole page.
void colocaPlot(Pagina& p) {
    if (!p.widget || !p.plot)
        return;
    const QSize tam = p.widget->size();
    const Fracciones z = zonaGraficos(p);
    const QPoint origen(static_cast<int>(std::lround(z.x1 * tam.width())),
                        static_cast<int>(std::lround(z.y1 * tam.height())));
    const QPoint fin(static_cast<int>(std::lround(z.x2 * tam.width())),
                     static_cast<int>(std::lround(z.y2 * tam.height())));
    p.plot->setGeometry(QRect(origen, fin - QPoint(1, 1)));
    p.disposicion->fijaPagina(QRect(-origen, tam), Fracciones{});
    marca(p, kTodo);
}

void colocaGrafico(Pagina& p, Grafico& g) {
    p.disposicion->agrega(g.marco, g.rect, g.enPagina);
    p.disposicion->fijaArea(g.marco, g.areaTrazado);
    g.rect->setMarginGroup(QCP::msLeft | QCP::msRight, p.grupoMargenes);
}

void fijaAreaGrafico(Pagina& p, Grafico& g) {
    p.disposicion->fijaArea(g.marco, g.areaTrazado);
    marca(p, kTodo);
}

void quitaGrafico(Pagina& p, Grafico& g) {
    QCustomPlot& plot = *p.plot;
    for (const Trazo& t : g.trazos)
        plot.removePlottable(t.plottable());
    for (const CursorDatos& c : g.cursores) {
        plot.removeItem(c.linea);
        plot.removeItem(c.marca);
    }
    plot.removeItem(g.lineaCursorX);
    quitaCapaMarcas(g);
    delete g.marco; // with its axis rect and title; the layout lets go of it
    colocaPlot(p);
}

void disponEnPapel(Pagina& p, QSize hoja) {
    p.disposicion->fijaPagina(QRect(QPoint(0, 0), hoja), zonaGraficos(p));
    p.sucio |= kTodo;
}

} // namespace kit_interno

using namespace kit_interno;

int32_t WGCreatePage(const QString& szPageName, QWidget* hWndParent, const QString& szTitle,
                     const QString& szMenu, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                     int32_t, int32_t, int32_t* lpStatus) {
    (void)szMenu;
    if (hWndParent == nullptr) {
        if (lpStatus != nullptr)
            *lpStatus = 1;
        return 0;
    }
    Estado& e = estado();
    auto p = std::make_unique<Pagina>();
    p->h = nuevoDescriptor(Clase::Pagina);
    p->titulo = szTitle;
    p->padre = hWndParent;
    const int32_t h = p->h;
    auto* w = new QWidget(hWndParent);
    w->setObjectName(szPageName);
    w->setGeometry(hWndParent->rect());
    w->hide();
    w->lower(); // the window's own controls stay above the page
    p->widget = w;
    auto* plot = new PlotPagina(h, w);
    p->plot = plot;
    p->disposicion = new DisposicionPagina;
    plot->plotLayout()->addElement(0, 0, p->disposicion);
    p->disposicion->setLayer(kCapaFondo);
    p->grupoMargenes = new QCPMarginGroup(plot);
    auto* filtro = new FiltroPagina(h, w);
    hWndParent->installEventFilter(filtro);
    w->installEventFilter(filtro);
    auto* t = new QTimer(w);
    t->setSingleShot(true);
    t->setInterval(kIntervaloRepintadoMs);
    QObject::connect(t, &QTimer::timeout, [h] {
        // A page not shown yet is drawn when WGUpdatePage shows it.
        if (Pagina* pg = pagina(h); pg != nullptr && pg->plot && pg->widget->isVisible())
            repintaPagina(*pg, false);
    });
    p->temporizador = t;
    auto* reposo = new QTimer(w);
    reposo->setSingleShot(true);
    reposo->setInterval(kReposoMs);
    QObject::connect(reposo, &QTimer::timeout, [h] {
        if (Pagina* pg = pagina(h))
            reposa(*pg);
    });
    p->reposo = reposo;
    // A page whose window goes away without closing it ends with it.
    QObject::connect(plot, &QObject::destroyed, [h] { liberaPagina(h, false); });
    Pagina& ref = *p;
    e.paginas.emplace(h, std::move(p));
    e.ordenPaginas.push_back(h);
    colocaPlot(ref);
    if (lpStatus != nullptr)
        *lpStatus = 0;
    return h;
}

int32_t WGUpdatePage(int32_t hPage) {
    Pagina* p = pagina(hPage);
    if (p == nullptr || !p->plot)
        return 0;
    if (p->padre)
        p->widget->setGeometry(p->padre->rect());
    colocaPlot(*p);
    p->widget->show();
    p->widget->lower();
    repintaPagina(*p, false);
    return 1;
}

int32_t WGClosePage(int32_t hPage) {
    if (pagina(hPage) == nullptr)
        return 0;
    liberaPagina(hPage, true);
    return 1;
}

int32_t WGCleanup(int32_t* lpStatus, int32_t) {
    Estado& e = estado();
    const std::vector<int32_t> paginas = e.ordenPaginas;
    for (int32_t h : paginas)
        liberaPagina(h, true);
    for (auto it = e.tabla.begin(); it != e.tabla.end();) {
        if (it->second.clase == Clase::Conjunto || it->second.clase == Clase::ConjuntoDinamico)
            it = e.tabla.erase(it);
        else
            ++it;
    }
    e.conjuntos.clear();
    e.dinamicos.clear();
    if (lpStatus != nullptr)
        *lpStatus = 0;
    return 1;
}
