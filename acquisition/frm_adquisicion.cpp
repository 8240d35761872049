#include "acquisition/frm_adquisicion.h"

#include "acquisition/estados_adquisicion.h"
#include "acquisition/grabacion_adquisicion.h"
#include "acquisition/graficos_adquisicion.h"
#include "acquisition/panel_estimulo.h"
#include "acquisition/protocolo_adquisicion.h"
#include "widgets/estilos.h"
#include "recording/formatos.h"
#include "acquisition/frm_calibracion.h"
#include "widgets/frm_formato_grabacion.h"
#include "acquisition/frm_inicio_simulacion.h"
#include "acquisition/tira_adquisicion.h"
#include "widgets/frm_propiedades_aquisicion.h"
#include "widgets/graficos.h"
#include "sample_buffer/sample_buffer.h"
#include "common/dialogos.h"
#include "common/mod_global.h"
#include "common/ventana_principal.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace {
// The force readout shows the mean of this much of the signal.
constexpr uint32_t kVentanaLecturaMs = 250;
} // namespace

frmAdquisicion::frmAdquisicion(QWidget* parent)
    : frmVentanaHija(parent), graficos_(std::make_unique<GraficosAdquisicion>(*this)),
      grabacion_(std::make_unique<GrabacionAdquisicion>(*this)) {
    setObjectName(QStringLiteral("frmAdquisicion"));
    subConstruyeControles();
    subCarga();
}

frmAdquisicion::~frmAdquisicion() {
    // A window destroyed without its close operation still gives back what it holds.
    if (!bCerrada) {
        subLiberaGraficos();
        fntLiberaBuffer(iNumeroVentana);
    }
}

// --- Construction and load ---

void frmAdquisicion::subConstruyeControles() {
    const auto t = [this](double twips) { return fntTwipsAPixeles(twips, this); };
    // The graphs and the stimulation panel above, the strip of the force readout and the comment
    // across the whole width under them.
    constexpr int kAltoGraficos = 6915;
    setFixedSize(t(11850), t(kAltoGraficos + kAltoTira));

    // The chart page fills this area; the panel at its right stays above the page.
    areaGraficos = new QWidget(this);
    areaGraficos->setObjectName(QStringLiteral("areaGraficos"));
    areaGraficos->setGeometry(0, 0, t(11850), t(kAltoGraficos));

    // The stimulation panel, at the right of the graphs.
    panelEstimulo_ = std::make_unique<PanelEstimulo>(*this, t);

    // The strip: the force readout and the comment box.
    fraTira = new TiraAdquisicion(this);
    fraTira->setGeometry(0, t(kAltoGraficos), t(11850), t(kAltoTira));
    lblFuerza = fraTira->lblFuerza;
    txtComentario = fraTira->txtComentario;
    connect(txtComentario, &QLineEdit::returnPressed, this, &frmAdquisicion::txtComentario_Enter);

    // A guided protocol's status line, under the strip while a protocol runs.
    protocolo_ = std::make_unique<ProtocoloAdquisicion>(*this, t(kAltoGraficos + kAltoTira),
                                                        t(11850), t(kAltoLineaProtocolo));

    tmrLectura = new QTimer(this);
    tmrLectura->setObjectName(QStringLiteral("tmrLectura"));
    tmrLectura->setInterval(200);
    connect(tmrLectura, &QTimer::timeout, this, &frmAdquisicion::tmrLectura_Timer);
    tmrLectura->start();

    tmrSegundo = new QTimer(this);
    tmrSegundo->setObjectName(QStringLiteral("tmrSegundo"));
    tmrSegundo->setInterval(1000);
    connect(tmrSegundo, &QTimer::timeout, this, &frmAdquisicion::tmrSegundo_Timer);
}

void frmAdquisicion::subCarga() {
    // 1. Force range; one reading of the date and time for every text below. A rig calibrated
    // on the board's port gives the range in its unit from the start.
    dblFuerzaMinima = 0;
    dblFuerzaMaxima = 5;
    calibracion_ = fntLeeCalibracionPuerto(intPuertoSerie);
    subConvierteRangoFuerza(dblFuerzaMinima, dblFuerzaMaxima, std::nullopt, calibracion_);
    subAjustaAnchoLecturaFuerza();
    const QDateTime ahora = fntFechaHoraActual();
    // 2.
    tmrSegundo->stop();
    iSegundosTranscurridos = 0;
    iEscalaTemporal = 5;
    dblPeriodoMuestreo = 1.0 / 200.0;
    bCancelaCierre = true;
    // 3.-6.
    strDirectorioExperimento = strDirectorioDatos;
    strExperimento = fntTextoExperimento(ahora);
    strFicheroExperimento = fntNombreFicheroExperimento(ahora);
    setWindowTitle(fntTituloExperimento(strExperimento, strFicheroExperimento));
    // 7.
    move(0, 0);
    // 8.
    iModoGraficos = 0;
    lngTamanoBuffer = 60000;
    iEstadoAdquisicion = kEstadoReposo;
    intValorAmplitud = 0;
    intValorFrecuencia = 0;
    // 9.
    if (IVentanaPrincipal* principal = fntVentanaPrincipal()) {
        principal->subEscribePanel(1, QStringLiteral("T. E.: 00:00"));
        principal->subEscribePanel(2, QStringLiteral("M/sg: 000"));
        principal->subEscribePanel(3, QStringLiteral("Libre: 100%"));
    }
    // 10.
    lngNumeroMuestras = 0;
    subHabilitaBarras(false);
}

void frmAdquisicion::subReservaBuffer() {
    if (fntReservaBuffer(iNumeroVentana, lngTamanoBuffer, 200) == 1) {
        subMensajeError(this,
                        QStringLiteral("Error: No es posible reservar memoria para grabación"));
    }
}

// --- Set-up and live graphs ---

int16_t frmAdquisicion::intAjustaParametrosSimulacion() {
    OperacionEnCurso operacion(this);
    frmInicioSimulacion dialogo(this);
    dialogo.strFichero = strFicheroExperimento;
    dialogo.strDirectorio = strDirectorioExperimento;
    dialogo.intSegundos = iEscalaTemporal;
    dialogo.intModoGrafico = iModoGraficos;
    dialogo.dblValorMaximoFuerza = dblFuerzaMaxima;
    dialogo.dblValorMinimoFuerza = dblFuerzaMinima;
    dialogo.strUnidadFuerza = fntUnidadFuerza(calibracion_);
    if (!fntEjecutaModal(dialogo, this).sigue() || bCerrada) {
        return 1;
    }
    if (dialogo.intSalida == 0 && (dialogo.strDirectorio != strDirectorioExperimento ||
                                   dialogo.strFichero != strFicheroExperimento)) {
        strDirectorioExperimento = dialogo.strDirectorio;
        strFicheroExperimento = dialogo.strFichero;
        strExperimento = fntTextoExperimento(fntFechaHoraActual());
        setWindowTitle(fntTituloExperimento(strExperimento, strFicheroExperimento));
    }
    if (dialogo.intSalida == 0) {
        iEscalaTemporal = dialogo.intSegundos;
        iModoGraficos = dialogo.intModoGrafico;
        dblFuerzaMaxima = dialogo.dblValorMaximoFuerza;
        dblFuerzaMinima = dialogo.dblValorMinimoFuerza;
        if (graficos_->fntHayPagina()) {
            subLiberaGraficos();
        }
        subAjustaVentanaAdquisicion();
    }
    return dialogo.intSalida;
}

void frmAdquisicion::subAjustaVentanaAdquisicion() {
    try {
        graficos_->subCrea();
        if (!graficos_->fntHayPagina()) {
            return;
        }
        subColocaPagina();
    } catch (const std::exception&) {
        subMensajeError(this, QStringLiteral("Error: Error al iniciar el motor de los gráficos"));
        // The program cannot go on without its graphs. It ends as a system end does: the board at
        // rest and every recording written first. The pages go with their windows.
        subTerminaPorFalloGraficos();
    }
}

void frmAdquisicion::subColocaPagina() {
    // The page fills the area of the graphs; the stimulation panel stays above it, at the right.
    panelEstimulo_->subColocaEncima();
}

void frmAdquisicion::subLiberaGraficos() {
    graficos_->subLibera();
}

void frmAdquisicion::evPropiedadesVentana() {
    OperacionEnCurso operacion(this);
    frmPropiedadesAquisicion dialogo(this);
    dialogo.iSegundos = iEscalaTemporal;
    dialogo.iModoGrafico = iModoGraficos;
    dialogo.dblValorMaximoFuerza = dblFuerzaMaxima;
    dialogo.dblValorMinimoFuerza = dblFuerzaMinima;
    dialogo.strUnidadFuerza = fntUnidadFuerza(calibracion_);
    if (!fntEjecutaModal(dialogo, this).sigue() || bCerrada || !dialogo.bSalida) {
        return;
    }
    iEscalaTemporal = dialogo.iSegundos;
    iModoGraficos = dialogo.iModoGrafico;
    dblPeriodoMuestreo = 1.0 / 200.0;
    dblFuerzaMaxima = dialogo.dblValorMaximoFuerza;
    dblFuerzaMinima = dialogo.dblValorMinimoFuerza;
    subLiberaGraficos();
    subAjustaVentanaAdquisicion();
}

// --- Force calibration ---

void frmAdquisicion::evCalibraFuerza() {
    // One calibration dialog at a time, whichever way the command came.
    if (bCalibrando_) {
        return;
    }
    bCalibrando_ = true;
    const auto fin = qScopeGuard([this] { bCalibrando_ = false; });
    OperacionEnCurso operacion(this);
    QPointer<frmAdquisicion> yo = this;
    // "Tomar" reads this window's samples as they are at that moment; the window may have
    // stopped, or gone, by then.
    const auto fuente = [yo]() -> std::optional<MuestrasRecientes::Media> {
        if (!yo || yo->bCerrada || !yo->bPropiedad() ||
            (yo->iEstadoAdquisicion != kEstadoEnMarcha &&
             yo->iEstadoAdquisicion != kEstadoGrabando)) {
            return std::nullopt;
        }
        yo->subEntregaRecibidos();
        return yo->muestrasRecientes_.fntMediaUltimoSegundo(fntRelojMilisegundos());
    };
    frmCalibracion dialogo(fuente, calibracion_, this);
    if (!fntEjecutaModal(dialogo, this).sigue() || bCerrada ||
        dialogo.resultado() == frmCalibracion::Resultado::Cancelada) {
        return;
    }
    const std::optional<Calibracion> nueva =
        dialogo.resultado() == frmCalibracion::Resultado::Aplicada
            ? std::optional<Calibracion>(dialogo.calibracion())
            : std::nullopt;
    // The rig's: every new experiment on this port starts with it.
    if (!fntGuardaCalibracionPuerto(intPuertoSerie, nueva)) {
        subMensajeError(this, QStringLiteral("Error: No es posible guardar la calibración para "
                                             "los próximos experimentos"));
    }
    subAplicaCalibracion(nueva);
}

void frmAdquisicion::subAplicaCalibracion(const std::optional<Calibracion>& calibracion) {
    const std::optional<Calibracion> anterior = calibracion_;
    subConvierteRangoFuerza(dblFuerzaMinima, dblFuerzaMaxima, anterior, calibracion);
    calibracion_ = calibracion;
    subAjustaAnchoLecturaFuerza();
    // The force graph keeps what it shows, and its time, while the experiment goes on: its samples
    // are drawn again in the new unit (a straight line from the old one).
    const double ordenada = fntConvierteFuerza(0, anterior, calibracion_);
    const double factor = fntConvierteFuerza(1, anterior, calibracion_) - ordenada;
    graficos_->subReexpresaFuerza(factor, ordenada);
    tmrLectura_Timer();
}

void frmAdquisicion::subAjustaAnchoLecturaFuerza() {
    subAnchoParaTextos(lblFuerza, fntTextosExtremosFuerza(calibracion_) << lblFuerza->text(),
                       fntTwipsAPixeles(855, this));
}

void frmAdquisicion::tmrLectura_Timer() {
    if (bCerrada) {
        return;
    }
    // A stimulation change that has settled gets its mark.
    if (const auto marca = panelEstimulo_->fntMarcaDebida(fntRelojMilisegundos())) {
        subColocaMarca(marca->strTexto, marca->lngMuestra, marca->lngPosicionGrabacion);
    }
    const std::optional<MuestrasRecientes::Media> media =
        muestrasRecientes_.fntMedia(fntRelojMilisegundos(), kVentanaLecturaMs);
    if (!media) {
        return; // the last value stays while nothing arrives
    }
    const QString texto = fntTextoFuerza(media->dblVoltios, calibracion_);
    if (lblFuerza->text() != texto) {
        lblFuerza->setText(texto);
    }
}

// --- Marks ---

void frmAdquisicion::evAnadeMarca() {
    if (bCerrada || !txtComentario->isEnabled()) {
        return;
    }
    txtComentario->setFocus(Qt::ShortcutFocusReason);
    txtComentario->selectAll();
}

void frmAdquisicion::txtComentario_Enter() {
    const QString texto = txtComentario->text().simplified();
    if (bCerrada || texto.isEmpty() || !fntRecibeMuestras(iEstadoAdquisicion)) {
        return;
    }
    // On the newest sample (or, before the first, on the first to come).
    int32_t posicion = -1;
    if (iEstadoAdquisicion == kEstadoGrabando) {
        posicion = std::max(0, fntLeePunteroEscritura(iNumeroVentana) - 1);
    }
    subColocaMarca(texto, lngNumeroMuestras - 1, posicion);
    txtComentario->clear();
}

void frmAdquisicion::subColocaMarca(const QString& strTexto, int64_t lngMuestra,
                                    int32_t lngPosicionGrabacion) {
    if (lngPosicionGrabacion >= 0) {
        grabacion_->subAnadeMarca(lngPosicionGrabacion, strTexto);
    }
    // On every live graph, as far back as the sample it marks; the text on the force graph.
    const auto atras = static_cast<int32_t>(
        std::clamp<int64_t>(lngNumeroMuestras - 1 - lngMuestra, 0, lngTamanoBuffer));
    graficos_->subMarca(strTexto, atras);
}

// --- Activation and repaint ---

bool frmAdquisicion::event(QEvent* evento) {
    switch (evento->type()) {
    case QEvent::ParentChange:
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            // Fixed single border: no minimise or maximise button.
            if (!sub->isVisible()) {
                sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                    Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
            }
            connect(sub, &QMdiSubWindow::aboutToActivate, this,
                    &frmAdquisicion::subRefrescaDisponibilidad, Qt::UniqueConnection);
        }
        break;
    case QEvent::WindowActivate:
        subRefrescaDisponibilidad();
        break;
    default:
        break;
    }
    return frmVentanaHija::event(evento);
}

void frmAdquisicion::showEvent(QShowEvent* evento) {
    frmVentanaHija::showEvent(evento);
}

void frmAdquisicion::paintEvent(QPaintEvent* evento) {
    frmVentanaHija::paintEvent(evento);
    // A repaint of a window in the background does not take the menus from the active one.
    IVentanaPrincipal* principal = fntVentanaPrincipal();
    if (principal != nullptr && principal->fntVentanaActiva() == this) {
        subRefrescaDisponibilidad();
    }
}
