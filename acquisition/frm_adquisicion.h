// The acquisition window: one experiment. Live graphs of force (and, by graph mode, stimulation
// amplitude and frequency), the two stimulation scroll bars, the recording buffer, saving and
// printing. The main window creates it, gives it its number, reserves its buffer and runs its
// set-up; afterwards it drives it through the operations of frmVentanaHija. The live graphs
// (GraficosAdquisicion), the stimulation panel (PanelEstimulo) and the recording
// (GrabacionAdquisicion) are parts of their own it owns.
#pragma once

#include "recording/calibracion_fuerza.h"
#include "recording/calibracion.h"
#include "common/frm_ventana_hija.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class GrabacionAdquisicion;
class GraficosAdquisicion;
class PanelEstimulo;
class ProtocoloAdquisicion;
class QLabel;
class QTimer;

class frmAdquisicion : public frmVentanaHija {
    Q_OBJECT
    friend class AccesoPruebaAdquisicion; // read-only inspection from the tests
    friend class PanelEstimulo;
    friend class GrabacionAdquisicion;
    friend class GraficosAdquisicion;
    friend class ProtocoloAdquisicion;
public:
    // Creates the window and runs its load sequence.
    explicit frmAdquisicion(QWidget* parent = nullptr);
    ~frmAdquisicion() override;

    Tipo tipoVentana() const override { return Tipo::Adquisicion; }

    void subReservaBuffer() override;
    void subCerrarVentana() override;
    bool blnEstaEnPausa() override;
    // The window owns the board: the board session's answer.
    bool bPropiedad() const;
    int16_t intAjustaParametrosSimulacion() override;
    void subAjustaVentanaAdquisicion();
    void evInciaAdquisicion() override;
    void evDetieneAdquisicion() override;
    void evParaAdquisicion() override;
    int16_t intGrabaInciaAdquisicion() override;
    void subSueltaPlaca() override;
    void evPreparaImpresora() override;
    void evParametrosImpresion() override;
    void evImprimeMuñeco() override;
    void evPropiedadesVentana() override;
    void evCalibraFuerza() override;
    void evAnadeMarca() override;
    void evPintaValores(double& dblFuerza, double& dblFrecuencia, double& dblAmplitud) override;
    void evRecibeMuestras(std::span<MuestraPlaca> muestras) override;
    void evGrabaHistorico() override;
    GrabacionFinal fntGrabaAlTerminar(const QString& strCarpeta) override;
    void evProtocoloGuiado() override;
    bool fntProtocoloEnCurso() const override;
    // The guided protocols of this window: the one running, the results of each run.
    ProtocoloAdquisicion& protocolo() { return *protocolo_; }

protected:
    void closeEvent(QCloseEvent* evento) override;
    void paintEvent(QPaintEvent* evento) override;
    bool event(QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    // Load sequence.
    void subCarga();
    void subConstruyeControles();
    // Live graphs.
    void subLiberaGraficos();
    void subColocaPagina();
    // Event handlers.
    void tmrSegundo_Timer();
    // The force readout of the side panel, a few times a second while samples arrive: the mean of
    // the last quarter of a second, steady enough to read while a weight hangs still.
    void tmrLectura_Timer();
    // Height of the strip under the graphs, in twips.
    static constexpr int kAltoTira = 480;
    // Height of the status line a guided protocol adds under the strip while it runs, in twips.
    static constexpr int kAltoLineaProtocolo = 420;
    // Makes the force readout wide enough for any value the board can give in the window's unit.
    void subAjustaAnchoLecturaFuerza();
    // Makes a calibration (or none) this window's: the force range follows it into the new scale,
    // the force graph shows its samples in the new unit, with the unit in its title.
    void subAplicaCalibracion(const std::optional<Calibracion>& calibracion);
    // Marks: a typed comment, and one mark put on the live graphs at the window's sample
    // lngMuestra (0 the first it received), and into the recording at lngPosicionGrabacion when
    // that is a recorded sample (-1: none).
    void txtComentario_Enter();
    void subColocaMarca(const QString& strTexto, int64_t lngMuestra, int32_t lngPosicionGrabacion);
    void subRefrescaDisponibilidad();
    // The samples of the bytes that have arrived so far taken in now, before the window starts,
    // pauses or finishes (the board session reads the line on a steady cadence): the recording
    // ends where the command was given, and what arrived during a pause is not taken.
    void subEntregaRecibidos();
    // Start operations shared by evInciaAdquisicion and intGrabaInciaAdquisicion: the board taken
    // (the port opened), then state, timer and bars, in one step.
    void subInicia(int16_t iEstadoDestino);
    // Takes the board for this window; false, after the message, when the port cannot be opened.
    bool fntTomaPlaca();
    // Finish's first half: timer off, state finished, bars disabled, the board let go of.
    void subPara();
    // The comment box as the state says, and the stimulation bars on or off.
    void subHabilitaBarras(bool bHabilita);
    // Removes the window from the main window and destroys it later.
    void subDescarga();
    // Operations that may run the event loop count themselves here, so that a close arriving in
    // the middle of one waits until it has unwound.
    class OperacionEnCurso {
    public:
        explicit OperacionEnCurso(frmAdquisicion* ventana) : ventana_(ventana) {
            ++ventana_->iOperacionesEnCurso;
        }
        ~OperacionEnCurso() { ventana_->subSaleOperacion(); }
        OperacionEnCurso(const OperacionEnCurso&) = delete;
        OperacionEnCurso& operator=(const OperacionEnCurso&) = delete;

    private:
        frmAdquisicion* ventana_;
    };
    void subSaleOperacion();

    // Window members.
    QString strDirectorioExperimento;
    QString strFicheroExperimento;
    QString strExperimento;
    bool bCancelaCierre = true;
    int64_t iSegundosTranscurridos = 0;
    int16_t iEscalaTemporal = 5;
    double dblPeriodoMuestreo = 1.0 / 200.0;
    int32_t lngTamanoBuffer = 60000;
    int64_t lngNumeroMuestras = 0;
    // Force range of the graph, in the calibration's unit (volts without one).
    double dblFuerzaMinima = 0;
    double dblFuerzaMaxima = 5;
    // The rig's calibration this window shows and saves its force in; the buffer keeps volts.
    std::optional<Calibracion> calibracion_;
    // The last second or so of force samples, for the calibration dialog and the readout.
    MuestrasRecientes muestrasRecientes_;

    // Operations of this window on the stack that may run the event loop, and a close that has
    // to wait for them.
    int iOperacionesEnCurso = 0;
    bool bDestruccionPendiente = false;
    bool bCerrada = false;
    bool bCalibrando_ = false; // the calibration dialog is up

    // The live graphs, the stimulation panel (the scroll bars "vscFrecuencia" and "vscAmplitud",
    // their readouts) and the recording.
    std::unique_ptr<GraficosAdquisicion> graficos_;
    std::unique_ptr<PanelEstimulo> panelEstimulo_;
    std::unique_ptr<GrabacionAdquisicion> grabacion_;
    // A guided protocol run in the window, and its status line (gone before the parts it uses).
    std::unique_ptr<ProtocoloAdquisicion> protocolo_;

    // Controls.
    QWidget* areaGraficos = nullptr; // where the chart page goes
    class TiraAdquisicion* fraTira = nullptr; // the strip under the graphs
    QLabel* lblFuerza = nullptr;
    class QLineEdit* txtComentario = nullptr;
    QTimer* tmrSegundo = nullptr;
    QTimer* tmrLectura = nullptr;
};
