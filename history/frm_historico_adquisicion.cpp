/*
 * History window for one recorded buffer: the constructor lays out, in pixels converted from
 * twips, an overview strip above a page area and a readouts panel, and connects the strip's start
 * requests and the document's point changes. Loading waits until the first show, which sets the
 * force range, reads the marks and the samples into serie_ once, and fixes the frame of the
 * holding sub-window. Window activation, a repaint while active and the sub-window becoming active
 * each report this window to the main window. Closing is refused until subCerrarVentana clears
 * bCancelaCierre; subLiberaRecursos runs on that path and again from the destructor.
 */
#include "history/frm_historico_adquisicion.h"

#include "history/frm_medidas.h"
#include "widgets/estilos.h"
#include "charting_kit/charting_kit.h"
#include "sample_buffer/sample_buffer.h"
#include "common/mod_global.h"
#include "common/ventana_principal.h"

#include <QCloseEvent>
#include <QMdiSubWindow>

frmHistoricoAdquisicion::frmHistoricoAdquisicion(DocumentoGrabacion* documento, QWidget* parent)
    : frmVentanaHija(parent), documento_(documento) {
    // As a child, the document is deleted together with the window.
    documento_->setParent(this);
    // The window number is the document's buffer handle.
    iNumeroVentana = documento_->fntBuffer();
    // The overview strip over the graphs, and under it the page of graphs.
    const int alto = fntTwipsAPixeles(kAltoTwips, logicalDpiY());
    const int ancho = fntTwipsAPixeles(kAnchoTwips, logicalDpiX());
    const int altoTira = fntTwipsAPixeles(kAltoTiraTwips, logicalDpiY());
    zonaPagina = new QWidget(this);
    zonaPagina->setObjectName(QStringLiteral("zonaPagina"));
    // The page area starts below the strip and takes the rest of the height.
    zonaPagina->setGeometry(0, altoTira, ancho, alto - altoTira);
    tiraResumen = new TiraResumen(this);
    // The strip is inset 60 twips from the left and top; its width is the kDerechaGraficos share
    // of the window less 120 twips, and its height is the strip height less 90 twips.
    tiraResumen->setGeometry(fntTwipsAPixeles(60, logicalDpiX()), fntTwipsAPixeles(60, logicalDpiY()),
                             static_cast<int>(ancho * kDerechaGraficos) - fntTwipsAPixeles(120, logicalDpiX()),
                             altoTira - fntTwipsAPixeles(90, logicalDpiY()));
    connect(tiraResumen, &TiraResumen::inicioPedido, this, [this](double dblInicio) {
        // The typed fields are taken first so the redraw uses them together with the new start.
        subTomaCampos();
        vista_.subFijaInicio(dblInicio);
        subRedibujaVista();
    });
    frmMarco = new PanelLecturas(this);
    setFixedSize(ancho, alto);
    frmMarco->setGeometry(fntTwipsAPixeles(kMarcoIzquierdaTwips, logicalDpiX()), 0,
                          fntTwipsAPixeles(kMarcoAnchoTwips, logicalDpiX()), alto);
    // The keyboard moves the view and the measuring points.
    setFocusPolicy(Qt::StrongFocus);
    // The readouts follow the document's points, however they were placed.
    connect(documento_, &DocumentoGrabacion::puntoCambiado, this,
            [this](int i) { subMuestraLecturas(static_cast<int16_t>(i)); });
}

frmHistoricoAdquisicion::~frmHistoricoAdquisicion() {
    subLiberaRecursos();
}

// --- Load, activation, closing ---

void frmHistoricoAdquisicion::showEvent(QShowEvent* event) {
    frmVentanaHija::showEvent(event);
    // bCargada makes the load, and the connections it makes, happen on the first show only; later
    // shows after hiding do not reread the samples.
    if (!bCargada) {
        bCargada = true;
        subCargaVentana();
    }
}

void frmHistoricoAdquisicion::subCargaVentana() {
    dblValorMinimoFuerza = 0;
    // The default 0 to 5 range is converted to the recording's unit when it has a calibration.
    dblValorMaximoFuerza = 5;
    // A calibrated recording shows its force in its unit.
    subConvierteRangoFuerza(dblValorMinimoFuerza, dblValorMaximoFuerza, std::nullopt,
                            documento_->calibracion());
    iModoGraficos = 0;
    // From here on, a close from the title bar is ignored until subCerrarVentana.
    bCancelaCierre = true;
    lngMuestrasSegundo = kMuestrasSegundoGrabacion;
    iSegundosPagina = 5;
    documento_->subLeeMarcas();
    // The samples as the zoomed views and the overview draw them, read once.
    serie_ = SerieHistorico(documento_->fntBuffer(), documento_->calibracion());
    vista_.subFijaDuracion(serie_.fntDuracion());
    subMarcasEnTira();
    connect(documento_, &DocumentoGrabacion::marcasCambiadas, this, [this] { subMarcasEnTira(); });
    setWindowTitle(QStringLiteral("Histórico del Experimento: ") + strNombreExternoAdquisicion +
                   QStringLiteral(" (") + strNombreInternoAdquisicion + QStringLiteral(")"));

    // Fixed single border: no minimise or maximise button on the window that holds it.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        sub->setWindowTitle(windowTitle());
        sub->setOption(QMdiSubWindow::RubberBandResize, false);
        sub->move(0, 0);
        sub->adjustSize();
        // The size is frozen after adjustSize has fitted the sub-window to this window's fixed
        // size.
        sub->setFixedSize(sub->size());
        connect(sub, &QMdiSubWindow::windowStateChanged, this,
                [this](Qt::WindowStates antes, Qt::WindowStates ahora) {
                    // Only the change into the active state reports, not every state change while
                    // active.
                    if (ahora.testFlag(Qt::WindowActive) && !antes.testFlag(Qt::WindowActive)) {
                        subAvisaActivacion();
                    }
                });
    }

    iNumeroSegundosAvanzados = 0;
    subDibujaPagina();
}

bool frmHistoricoAdquisicion::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        subAvisaActivacion();
    }
    return frmVentanaHija::event(event);
}

void frmHistoricoAdquisicion::paintEvent(QPaintEvent* event) {
    // A repaint of a window in the background does not take the menus from the active one.
    IVentanaPrincipal* principal = fntVentanaPrincipal();
    if (principal != nullptr && principal->fntVentanaActiva() == this) {
        subAvisaActivacion();
    }
    frmVentanaHija::paintEvent(event);
}

void frmHistoricoAdquisicion::subAvisaActivacion() {
    if (IVentanaPrincipal* principal = fntVentanaPrincipal()) {
        principal->subAjustaEstadoAdquisicion(this, 0);
        // Panel 3 is cleared because a history window has nothing to show there.
        principal->subEscribePanel(3, QString());
    }
}

void frmHistoricoAdquisicion::closeEvent(QCloseEvent* event) {
    if (bCancelaCierre) {
        event->ignore();
        return;
    }
    event->accept();
}

void frmHistoricoAdquisicion::subCerrarVentana() {
    // Cleared first so that the close() calls below are accepted by closeEvent.
    bCancelaCierre = false;
    if (IVentanaPrincipal* principal = fntVentanaPrincipal()) {
        principal->subAjustaEstadoAdquisicion(nullptr, 0);
    }
    subLiberaRecursos();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        // Closing deletes the sub-window and, with it, this window and its document; the
        // destructor then calls subLiberaRecursos a second time.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->close();
    } else {
        setAttribute(Qt::WA_DeleteOnClose);
        close();
    }
}

void frmHistoricoAdquisicion::subLiberaRecursos() {
    // The measurements window is closed along with this one.
    if (medidas_ != nullptr) {
        medidas_->close();
    }
    // The samples go now; the rest of the document goes with the window.
    documento_->subLibera();
    datosPagina.subVacia();
    if (tiraResumen != nullptr) {
        // The strip is emptied before serie_ is reset.
        tiraResumen->subFijaSerie(nullptr, {});
    }
    serie_ = SerieHistorico();
    subOlvidaGraficos();
    // lPagina 0 means no page is open; resetting it makes the second call skip WGClosePage.
    if (lPagina != 0) {
        WGClosePage(lPagina);
        lPagina = 0;
    }
}

bool frmHistoricoAdquisicion::fntAbierta() const {
    // Open means not yet closing through subCerrarVentana and the samples not yet freed.
    return bCancelaCierre && !documento_->fntLiberado();
}

void frmHistoricoAdquisicion::subMuestraLecturas(int16_t i) {
    const std::optional<int32_t> lngPosicion = documento_->fntPunto(i);
    // Nothing is shown for a point that is not placed or after the buffer has been freed.
    if (!lngPosicion || documento_->fntLiberado()) {
        return;
    }
    MuestraBuffer muestra;
    fntLeeBufferMuestra(muestra, documento_->fntBuffer(), *lngPosicion);
    // The readouts change only when the read reports a zero iFinBuffer; otherwise they keep their
    // previous values.
    if (muestra.iFinBuffer == 0) {
        frmMarco->subMuestra(i, muestra, documento_->calibracion());
    }
}
