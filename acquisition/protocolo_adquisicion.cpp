#include "acquisition/protocolo_adquisicion.h"

#include "acquisition/estados_adquisicion.h"
#include "acquisition/frm_adquisicion.h"
#include "acquisition/frm_protocolo_guiado.h"
#include "acquisition/panel_estimulo.h"
#include "common/dialogos.h"
#include "common/ventana_principal.h"
#include "sample_buffer/sample_buffer.h"
#include "widgets/estilos.h"
#include "widgets/frm_resultado_protocolo.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>

ProtocoloAdquisicion::ProtocoloAdquisicion(frmAdquisicion& ventana, int iArriba, int iAncho,
                                           int iAlto)
    : ventana_(ventana) {
    fraProtocolo = new QFrame(&ventana);
    fraProtocolo->setObjectName(QStringLiteral("fraProtocolo"));
    fraProtocolo->setGeometry(0, iArriba, iAncho, iAlto);
    fraProtocolo->setFrameShape(QFrame::StyledPanel);
    auto* capa = new QHBoxLayout(fraProtocolo);
    capa->setContentsMargins(6, 2, 6, 2);
    lblProtocolo = new QLabel(fraProtocolo);
    lblProtocolo->setObjectName(QStringLiteral("lblProtocolo"));
    lblProtocolo->setFont(fntFuenteArial(9.75, true));
    capa->addWidget(lblProtocolo, 1);
    cmdDetener = new QPushButton(QStringLiteral("&Detener"), fraProtocolo);
    cmdDetener->setObjectName(QStringLiteral("cmdDetener"));
    cmdDetener->setToolTip(QStringLiteral("Detiene el protocolo y deja la placa en reposo"));
    cmdDetener->setAutoDefault(false);
    capa->addWidget(cmdDetener);
    connect(cmdDetener, &QPushButton::clicked, this, &ProtocoloAdquisicion::subDetiene);
    fraProtocolo->hide();
}

ProtocoloAdquisicion::~ProtocoloAdquisicion() {
    // The runner goes before the results it fills.
    ejecutor_.reset();
}

void ProtocoloAdquisicion::evProtocoloGuiado() {
    if (ventana_.bCerrada || fntEnCurso() || ventana_.iEstadoAdquisicion == kEstadoFinalizado) {
        return;
    }
    frmAdquisicion::OperacionEnCurso operacion(&ventana_);
    frmProtocoloGuiado dialogo(fntLeeAjustesProtocolo(), dblSupramaxima_, &ventana_);
    if (!fntEjecutaModal(dialogo, &ventana_).sigue() || dialogo.result() != QDialog::Accepted) {
        return;
    }
    // Whatever happened while the dialog was up decides now.
    const IVentanaPrincipal* principal = fntVentanaPrincipal();
    if (ventana_.bCerrada || (principal != nullptr && principal->fntTerminando())) {
        return;
    }
    fntInicia(dialogo.ajustes());
}

bool ProtocoloAdquisicion::fntInicia(const AjustesProtocolo& ajustes) {
    if (ventana_.bCerrada || fntEnCurso() || ventana_.iEstadoAdquisicion == kEstadoFinalizado ||
        fntValidaAjustes(ajustes)) {
        return false;
    }
    // The protocol runs while the window records: a window that only runs pauses and records on,
    // an idle or paused one records (taking the board). Either way it starts from rest.
    if (ventana_.iEstadoAdquisicion == kEstadoEnMarcha) {
        ventana_.evDetieneAdquisicion();
    }
    if (ventana_.iEstadoAdquisicion != kEstadoGrabando) {
        ventana_.subInicia(kEstadoGrabando);
    }
    if (ventana_.bCerrada || ventana_.iEstadoAdquisicion != kEstadoGrabando ||
        !ventana_.bPropiedad()) {
        return false;
    }
    resultados_.push_back(std::make_unique<ResultadoProtocolo>(ajustes.tipo));
    ResultadoProtocolo* resultado = resultados_.back().get();
    ejecutor_ = std::make_unique<EjecutorProtocolo>(ajustes, *this, *resultado);
    connect(ejecutor_.get(), &EjecutorProtocolo::pasoIniciado, this,
            &ProtocoloAdquisicion::subActualizaEstado);
    connect(ejecutor_.get(), &EjecutorProtocolo::pasoMedido, this,
            &ProtocoloAdquisicion::subActualizaEstado);
    connect(ejecutor_.get(), &EjecutorProtocolo::terminado, this, &ProtocoloAdquisicion::subFin);
    ventana_.subHabilitaBarras(false);
    subMuestraLinea(true);
    // The result window follows the protocol from here: its curve grows as the steps finish. It
    // floats over the window, goes with it, and closing it loses nothing.
    frmResultadoProtocolo* vista =
        fntVentanaResultadoProtocolo(resultado, ventana_.strFicheroExperimento, &ventana_);
    vista->setWindowFlag(Qt::Tool);
    vista->show();
    emit protocoloIniciado(resultado);
    ejecutor_->subInicia();
    subActualizaEstado();
    ventana_.subRefrescaDisponibilidad();
    return true;
}

void ProtocoloAdquisicion::subDetiene() {
    if (ejecutor_ != nullptr) {
        ejecutor_->subDetiene();
    }
}

void ProtocoloAdquisicion::subFin(bool bCompleto) {
    (void)bCompleto;
    const ResultadoProtocolo* resultado = resultados_.empty() ? nullptr : resultados_.back().get();
    if (resultado != nullptr && resultado->tipo() == TipoProtocolo::Reclutamiento) {
        if (const std::optional<double> supramaxima = resultado->fntSupramaxima()) {
            dblSupramaxima_ = supramaxima;
        }
    }
    subMuestraLinea(false);
    if (ventana_.bCerrada) {
        return;
    }
    // The bars are the student's again, as the window's state says.
    ventana_.subHabilitaBarras(fntBarrasHabilitadas(ventana_.iEstadoAdquisicion));
    ventana_.subRefrescaDisponibilidad();
}

void ProtocoloAdquisicion::subActualizaEstado() {
    if (ejecutor_ != nullptr) {
        lblProtocolo->setText(ejecutor_->fntTextoEstado());
    }
}

void ProtocoloAdquisicion::subMuestraLinea(bool bMuestra) {
    if (fraProtocolo->isVisibleTo(&ventana_) == bMuestra) {
        return;
    }
    // The line takes room of its own under the strip: the window grows by it while it shows.
    const int alto = fraProtocolo->height();
    ventana_.setFixedSize(ventana_.width(), ventana_.height() + (bMuestra ? alto : -alto));
    fraProtocolo->setVisible(bMuestra);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(ventana_.parentWidget())) {
        sub->adjustSize();
    }
}

// --- Where the protocol runs ---

bool ProtocoloAdquisicion::fntFijaEstimulo(int16_t intFrecuencia, int16_t intAmplitud) {
    return ventana_.panelEstimulo_->fntFijaAjuste(intFrecuencia, intAmplitud);
}

int32_t ProtocoloAdquisicion::fntPosicion() const {
    return std::max(0, fntLeePunteroEscritura(ventana_.iNumeroVentana));
}

void ProtocoloAdquisicion::subMarca(int32_t lngPosicion, const QString& strTexto) {
    if (ventana_.bCerrada) {
        return;
    }
    // Every sample of the window is recorded while it records: the live graphs' sample of a
    // recorded one is as far back from the newest as it is in the recording.
    const int64_t atras = fntPosicion() - lngPosicion;
    ventana_.subColocaMarca(strTexto, ventana_.lngNumeroMuestras - atras, lngPosicion);
}

SenalGrabacion ProtocoloAdquisicion::fntSenal() const {
    SenalGrabacion senal = fntLeeSenal(ventana_.iNumeroVentana);
    senal.calibracion = ventana_.calibracion_;
    return senal;
}
