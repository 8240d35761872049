// The history window's view of its recording beyond pages of whole seconds: the mouse wheel zooms
// about the pointer, the middle button (or Shift and the left button) drags the recording along,
// Ctrl and the left button draw a band to zoom into, the overview strip moves the view, "Ajustar
// Escala" fits the force axis to the trace on the screen, and the keyboard does all of it and
// places and moves the measuring points sample by sample.
#include "history/frm_historico_adquisicion.h"

#include "charting_kit/charting_kit.h"
#include "recording/calibracion.h"
#include "sample_buffer/sample_buffer.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QRubberBand>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

// --- The view and the page fields ---

void frmHistoricoAdquisicion::subTomaCampos() {
    if (!bCamposEscritos_ || iNumeroSegundosAvanzados != iInicioEscrito_ ||
        iSegundosPagina != iSegundosEscritos_) {
        vista_.subFijaPagina(iNumeroSegundosAvanzados, iSegundosPagina);
    }
    if (!bCamposEscritos_ || dblValorMinimoFuerza != dblMinimoEscrito_ ||
        dblValorMaximoFuerza != dblMaximoEscrito_) {
        vista_.subFijaFuerza(dblValorMinimoFuerza, dblValorMaximoFuerza);
    }
}

void frmHistoricoAdquisicion::subEscribeCampos() {
    constexpr double kMayor = std::numeric_limits<int16_t>::max();
    iNumeroSegundosAvanzados =
        static_cast<int16_t>(std::clamp(std::floor(vista_.fntInicio()), 0.0, kMayor));
    iSegundosPagina = static_cast<int16_t>(std::clamp(std::round(vista_.fntSpan()), 1.0, kMayor));
    dblValorMinimoFuerza = vista_.fntFuerzaMinima();
    dblValorMaximoFuerza = vista_.fntFuerzaMaxima();
    iInicioEscrito_ = iNumeroSegundosAvanzados;
    iSegundosEscritos_ = iSegundosPagina;
    dblMinimoEscrito_ = dblValorMinimoFuerza;
    dblMaximoEscrito_ = dblValorMaximoFuerza;
    bCamposEscritos_ = true;
}

void frmHistoricoAdquisicion::subRedibujaVista() {
    if (!fntAbierta()) {
        return;
    }
    subDibujaPagina();
    subMuestraPuntosEnVista();
}

void frmHistoricoAdquisicion::subMuestraTramo(double dblDesde, double dblHasta) {
    subTomaCampos();
    vista_.subMuestraTramo(dblDesde, dblHasta);
    subRedibujaVista();
}

int32_t frmHistoricoAdquisicion::fntPuntosTrazo() const {
    if (lngAnchoTrazado_ > 0) {
        return lngAnchoTrazado_;
    }
    // Before the first page: the graphs' share of the page, less the margins of their plot area.
    return std::max(static_cast<int32_t>(zonaPagina->width() * kDerechaGraficos * 0.92), 2);
}

double frmHistoricoAdquisicion::fntTiempoEnPixel(double x) const {
    double t = vista_.fntInicio();
    WGPixelToCoords(grFuerza.lGrafico, x, 0, &t, nullptr);
    return t;
}

void frmHistoricoAdquisicion::subColocaTira() {
    QRect area;
    QWidget* plot = WGGetPageWidget(lPagina);
    if (plot == nullptr || WGGetPlotArea(grFuerza.lGrafico, &area) == 0 || area.width() < 2) {
        return;
    }
    lngAnchoTrazado_ = area.width();
    // The strip lies over the force graph's plot area, so that a time is at the same x in both.
    const QPoint izquierda = plot->mapTo(this, area.topLeft());
    QRect tira = tiraResumen->geometry();
    tira.setLeft(izquierda.x());
    tira.setWidth(area.width());
    tiraResumen->setGeometry(tira);
}

void frmHistoricoAdquisicion::subMarcasEnTira() {
    std::vector<double> tiempos;
    for (const DocumentoGrabacion::Marca& m : documento_->marcas()) {
        tiempos.push_back(m.dblTiempo);
    }
    tiraResumen->subFijaSerie(&serie_, std::move(tiempos));
    tiraResumen->subFijaVista(vista_.fntInicio(), vista_.fntFin());
}

// The measuring points on the screen stand on the force graph; a point that is not stays where it
// is in the document and out of sight.
void frmHistoricoAdquisicion::subMuestraPuntosEnVista() {
    if (lPagina == 0 || grFuerza.lGrafico == 0 || documento_->fntLiberado()) {
        return;
    }
    for (int i = 0; i < 2; ++i) {
        const std::optional<int32_t> posicion = documento_->fntPunto(i);
        const auto cursor = [i](const DescriptoresGrafico& g) {
            return i == 0 ? g.lCursor1 : g.lCursor2;
        };
        const bool enVista = posicion && *posicion < serie_.fntMuestras() &&
                             vista_.fntMuestra(serie_.fntTiempo(*posicion));
        for (const DescriptoresGrafico* g : {&grFuerza, &grAmplitud, &grFrecuencia}) {
            if (g->lGrafico == 0) {
                continue;
            }
            if (g == &grFuerza && enVista) {
                WGMoveDataCursor(g->lGrafico, cursor(*g), serie_.fntTiempo(*posicion),
                                 serie_.fntFuerza(*posicion), -1);
            } else {
                WGMoveDataCursor(g->lGrafico, cursor(*g), -1.0, -1.0, -1);
            }
        }
    }
}

// --- "Ajustar Escala" ---

void frmHistoricoAdquisicion::evAjustaEscala() {
    if (!fntAbierta()) {
        return;
    }
    subTomaCampos();
    const std::optional<std::pair<double, double>> extremos =
        serie_.fntExtremos(vista_.fntInicio(), vista_.fntFin());
    if (!extremos) {
        return;
    }
    // A flat stretch is shown a twentieth of the board's range high, about its value.
    double cero = 0;
    double tope = kFuerzaMaximaBuffer;
    subConvierteRangoFuerza(cero, tope, std::nullopt, documento_->calibracion());
    const auto [minimo, maximo] =
        VistaHistorico::fntRangoAjustado(extremos->first, extremos->second, (tope - cero) / 20);
    vista_.subFijaFuerza(minimo, maximo, true);
    subRedibujaVista();
}

// --- The mouse on the graphs ---

bool frmHistoricoAdquisicion::eventFilter(QObject* objeto, QEvent* event) {
    // The plot of the page on the screen; during a drag also the plot it began on, which each
    // step of the drag replaces and which keeps the mouse until it is gone.
    const bool plotActual = lPagina != 0 && objeto == WGGetPageWidget(lPagina);
    const bool plotDelGesto = gesto_ != Gesto::Ninguno && objeto == plotGesto_.data();
    if ((!plotActual && !plotDelGesto) || !fntAbierta()) {
        return frmVentanaHija::eventFilter(objeto, event);
    }
    switch (event->type()) {
    case QEvent::Wheel:
        return fntRuedaEnPagina(static_cast<QWheelEvent*>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        return fntRatonEnPagina(event);
    default:
        return frmVentanaHija::eventFilter(objeto, event);
    }
}

bool frmHistoricoAdquisicion::fntRuedaEnPagina(QWheelEvent* event) {
    const QPoint giro = event->angleDelta();
    const int grados = giro.y() != 0 ? giro.y() : giro.x();
    if (grados == 0) {
        return true;
    }
    subTomaCampos();
    // Forward (away from the user) brings the trace closer; 120 is one notch.
    const double ancla = fntTiempoEnPixel(event->position().x());
    vista_.subZoom(std::pow(kFactorRueda, -grados / 120.0), ancla);
    subRedibujaVista();
    return true;
}

bool frmHistoricoAdquisicion::fntRatonEnPagina(QEvent* event) {
    auto* raton = static_cast<QMouseEvent*>(event);
    const double x = raton->position().x();
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        setFocus(Qt::MouseFocusReason);
        // A drag whose release never came (let go outside the window) ends here.
        subTerminaGesto();
        const Qt::KeyboardModifiers teclas = raton->modifiers();
        const bool izquierdo = raton->button() == Qt::LeftButton;
        if (raton->button() == Qt::MiddleButton || (izquierdo && teclas & Qt::ShiftModifier)) {
            subTomaCampos();
            QRect area;
            WGGetPlotArea(grFuerza.lGrafico, &area);
            gesto_ = Gesto::Desplaza;
            plotGesto_ = WGGetPageWidget(lPagina);
            botonGesto_ = raton->button();
            dblXAgarre_ = x;
            dblInicioAgarre_ = vista_.fntInicio();
            dblSegundosPorPixel_ = vista_.fntSpan() / std::max(area.width(), 1);
            return true;
        }
        if (izquierdo && teclas & Qt::ControlModifier) {
            gesto_ = Gesto::Banda;
            plotGesto_ = WGGetPageWidget(lPagina);
            botonGesto_ = raton->button();
            dblXAgarre_ = x;
            if (banda_ == nullptr) {
                banda_ = new QRubberBand(QRubberBand::Rectangle, zonaPagina);
            }
            return true;
        }
        return false;
    }
    if (gesto_ == Gesto::Ninguno) {
        return false;
    }
    if (event->type() == QEvent::MouseMove && !raton->buttons().testFlag(botonGesto_)) {
        subTerminaGesto();
        return true;
    }
    QWidget* plot = WGGetPageWidget(lPagina);
    if (event->type() == QEvent::MouseMove) {
        if (gesto_ == Gesto::Banda && plot == nullptr) {
            return true;
        }
        if (gesto_ == Gesto::Desplaza) {
            vista_.subFijaInicio(dblInicioAgarre_ - (x - dblXAgarre_) * dblSegundosPorPixel_);
            subRedibujaVista();
        } else {
            const QPoint a = plot->mapTo(zonaPagina, QPoint(static_cast<int>(dblXAgarre_), 0));
            const QPoint b = plot->mapTo(zonaPagina, raton->position().toPoint());
            banda_->setGeometry(QRect(QPoint(std::min(a.x(), b.x()), 0),
                                      QPoint(std::max(a.x(), b.x()), zonaPagina->height() - 1)));
            banda_->show();
        }
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && raton->button() == botonGesto_) {
        const Gesto gesto = gesto_;
        subTerminaGesto();
        if (gesto == Gesto::Banda) {
            // A click without a band (a few pixels) zooms nowhere.
            if (std::fabs(x - dblXAgarre_) >= 3) {
                subMuestraTramo(fntTiempoEnPixel(dblXAgarre_), fntTiempoEnPixel(x));
            }
        }
    }
    return true;
}

void frmHistoricoAdquisicion::subTerminaGesto() {
    gesto_ = Gesto::Ninguno;
    plotGesto_ = nullptr;
    botonGesto_ = Qt::NoButton;
    if (banda_ != nullptr) {
        banda_->hide();
    }
}

// --- The keyboard ---

void frmHistoricoAdquisicion::subEligePuntoTeclado(int i) {
    iPuntoTeclado_ = i;
    const std::optional<int32_t> posicion = documento_->fntPunto(i);
    if (posicion && *posicion < serie_.fntMuestras() &&
        vista_.fntMuestra(serie_.fntTiempo(*posicion))) {
        return;
    }
    // Not placed, or not on the screen: it comes to the sample in the middle of the screen.
    const double medio = (vista_.fntInicio() + vista_.fntFin()) / 2;
    if (const std::optional<int32_t> cercana = serie_.fntMasCercana(medio)) {
        documento_->subFijaPunto(i, *cercana);
        subMuestraPuntosEnVista();
    }
}

void frmHistoricoAdquisicion::subMuevePuntoTeclado(int iPasos) {
    if (!iPuntoTeclado_) {
        subEligePuntoTeclado(0);
        return;
    }
    const int i = *iPuntoTeclado_;
    const std::optional<int32_t> posicion = documento_->fntPunto(i);
    if (!posicion || serie_.fntMuestras() == 0) {
        subEligePuntoTeclado(i);
        return;
    }
    const int32_t nueva = std::clamp(*posicion + iPasos, 0, serie_.fntMuestras() - 1);
    documento_->subFijaPunto(i, nueva);
    const double t = serie_.fntTiempo(nueva);
    if (!vista_.fntMuestra(t)) {
        // The view follows the point.
        vista_.subCentra(t);
        subRedibujaVista();
    } else {
        subMuestraPuntosEnVista();
    }
}

void frmHistoricoAdquisicion::keyPressEvent(QKeyEvent* event) {
    if (!fntAbierta()) {
        frmVentanaHija::keyPressEvent(event);
        return;
    }
    subTomaCampos();
    const Qt::KeyboardModifiers teclas = event->modifiers() & ~Qt::KeypadModifier;
    const bool mayusculas = teclas.testFlag(Qt::ShiftModifier);
    const bool control = teclas.testFlag(Qt::ControlModifier);
    const double span = vista_.fntSpan();
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int sentido = event->key() == Qt::Key_Left ? -1 : 1;
        if (control) {
            subMuevePuntoTeclado(sentido * (mayusculas ? 10 : 1));
            return;
        }
        vista_.subDesplaza(sentido * (mayusculas ? span / 5 : span));
        break;
    }
    case Qt::Key_Home:
        vista_.subFijaInicio(0);
        break;
    case Qt::Key_End:
        vista_.subFijaInicio(vista_.fntDuracion());
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        vista_.subZoom(1 / kFactorTeclas, (vista_.fntInicio() + vista_.fntFin()) / 2);
        break;
    case Qt::Key_Minus:
        vista_.subZoom(kFactorTeclas, (vista_.fntInicio() + vista_.fntFin()) / 2);
        break;
    case Qt::Key_1:
    case Qt::Key_2:
        subEligePuntoTeclado(event->key() == Qt::Key_1 ? 0 : 1);
        return;
    default:
        frmVentanaHija::keyPressEvent(event);
        return;
    }
    subRedibujaVista();
}
