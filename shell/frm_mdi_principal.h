// The main window: a multiple-document frame holding the acquisition and history windows, with the
// menus, the toolbar and the status bar. It routes every command to one of its own routines, a
// dialog, or an operation on the active child window; the board is reached through the board
// session, which delivers the samples to the window that owns it.
#pragma once

#include "shell/disponibilidad.h"
#include "shell/fabrica_ventanas.h"
#include "common/ventana_principal.h"
#include "shell/controles_principal.h"
#include "shell/salida_principal.h"
#include "stimulator/sesion_placa.h"

#include <QList>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;

// A child window is still open: neither closed (a closed child is hidden at once and destroyed a
// little later) nor destroyed.
bool fntSigueAbierta(const frmVentanaHija* ventana);

class frmMDIPrincipal : public QMainWindow, public IVentanaPrincipal {
    Q_OBJECT
public:
    // sesion: the program's board session (the start window tested the port through it); with
    // none the window makes its own.
    explicit frmMDIPrincipal(FabricaVentanas fabrica, SesionPlaca* sesion = nullptr);
    ~frmMDIPrincipal() override;

    // The load sequence: close lock, counters, no-window layout, port indicators, default force
    // range, the board put at rest (port opened and closed again). Throws ErrorSerie when the port
    // cannot be opened; the port is left closed.
    void subCarga();

    // --- IVentanaPrincipal ---
    void subAjustaEstadoAdquisicion(frmVentanaHija* frmVentana,
                                    int16_t iEstadoAdquisicion) override;
    SesionPlaca& fntSesionPlaca() override { return sesion_; }
    const SesionPlaca& fntSesionPlaca() const override { return sesion_; }
    void subEscribePanel(int iPanel, const QString& strTexto) override;
    frmVentanaHija* fntVentanaActiva() const override;
    void subMuestraVentanaHija(frmVentanaHija* frmVentana) override;
    void subIndicadoresPuerto(int16_t intPuerto) override;
    QWidget* fntWidget() override { return this; }
    void subLiberaPlaca(frmVentanaHija* frmPropietaria) override;
    bool fntTerminando() const override;

    // --- Routines of the main window ---
    void subNuevoExperimento();
    void subCerrarExperimento();
    void subAbrirExperimento();
    void subSalirAplicacion();

    // Handlers of the menu item arrays, by index (the toolbar buttons call the same ones).
    void menuArchivoOpciones_Click(int Index);
    void menuAccionesAdquisicionOpciones_Click(int Index);
    void menuAccionesHistoricoOpciones_Click(int Index);
    void menuHerramientasOpciones_Click(int Index);
    void menuAyudaOpciones_Click(int Index);
    // Toolbar button n (1..18).
    void toolBarraHerramientas_ButtonClick(int n);

    // The system asks the program to end (logout, shutdown, kill, Ctrl+C), at any moment, a dialog
    // or the exit included: sampling stops, the rest sequence is queued, every recording not saved
    // yet is written into the data folder (into the rescue folder of the user's data location when
    // that fails, to be told at the next start), and the program leaves with status 0 once the
    // rest sequence is out (at most about two seconds later) without asking anything. A second
    // request adds nothing.
    void subTerminaPorSistema();
    // The same end after a failure the program cannot go on after; it leaves with a failure status.
    void subTerminaPorFallo() override;

    // How the program is left at the end of those two: QCoreApplication::exit with the status. A
    // test puts its own, so that its later event loops still run; an empty one restores the default.
    using Salida = SalidaPrincipal::Salida;
    void subFijaSalida(Salida salida) { salida_->subFijaSalida(std::move(salida)); }

    // --- Access to the controls (the tests drive and inspect them) ---
    QAction* fntTitulo(Titulo titulo) const { return controles_->fntTitulo(titulo); }
    QAction* fntOpcion(Titulo titulo, int indice) const {
        return controles_->fntOpcion(titulo, indice);
    }
    QMenu* fntMenu(Titulo titulo) const { return controles_->fntMenu(titulo); }
    QAction* fntBoton(int n) const { return controles_->fntBoton(n); }
    QToolBar* fntBarraHerramientas() const { return controles_->fntBarraHerramientas(); }
    QLabel* fntPanel(int iPanel) const { return controles_->fntPanel(iPanel); }
    QMdiArea* fntAreaMDI() const { return area_; }
    // Image index (1..14) the port button shows now.
    int fntImagenPuerto() const { return imagenPuerto_; }
    const QList<QPixmap>& listImagenes() const { return listImagenes_; }

    // A close request asks first (the window has loaded and is not leaving).
    bool bCancelaCierre() const { return salida_->estado().cancelaCierre(); }
    // Where the window is in leaving.
    const EstadoSalida& fntEstadoSalida() const { return salida_->estado(); }

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    friend class SalidaPrincipal;
    void subAplicaDistribucion(const Distribucion& d);
    void subSecuenciaInicio();
    void subSecuenciaPausa();
    void subSecuenciaFinaliza();
    void subSecuenciaGraba();
    // "Puerto Serie": the dialog chooses, the board session moves the board.
    void subCambiaPuerto();
    void subDispositivoPerdido(int32_t numero, const QString& descripcion, quint64 apertura);
    // Whether the acquisition command of this index (0 start, 1 pause, 2 finish, 3 record) may be
    // carried out on the window now, whichever way it arrived: as the availability would show it.
    bool fntOrdenPermitida(frmVentanaHija* ventana, int indice) const;
    Distribucion fntDistribucionPara(frmVentanaHija* ventana, int16_t iEstado) const;
    // The layout for a window as it stands now (its own state for an acquisition window).
    Distribucion fntDistribucionDe(frmVentanaHija* ventana) const;
    // Availability for the active child as it stands now.
    void subRefrescaDisponibilidad();
    // Active child if it is an acquisition window, else null.
    frmVentanaHija* fntAdquisicionActiva() const;
    // After a child has been asked to close: stop delivering samples to it.
    void subOlvidaVentana(frmVentanaHija* ventana);

    FabricaVentanas fabrica_;
    std::unique_ptr<SesionPlaca> sesionPropia_; // when none was given
    SesionPlaca& sesion_;
    QMdiArea* area_ = nullptr;
    std::unique_ptr<ControlesPrincipal> controles_;
    QList<QPixmap> listImagenes_;
    int imagenPuerto_ = 9;
    std::unique_ptr<SalidaPrincipal> salida_;
    // The port dialog is up: the command is not taken a second time.
    bool bEligiendoPuerto_ = false;
    // A new experiment or an open is making its window (see fntCreandoVentana).
    bool bCreandoVentana_ = false;
    std::shared_ptr<void> fntCreandoVentana();
};
