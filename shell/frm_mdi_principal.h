// The main window: a multiple-document frame holding the acquisition and history windows, with the
// menus, the toolbar, the status bar and the one serial control through which the board is reached
// once the program has started. It routes every command to one of its own routines, a dialog, or an
// operation on the active child window, and receives the board's samples.
#pragma once

#include "shell/disponibilidad.h"
#include "shell/fabrica_ventanas.h"
#include "common/ventana_principal.h"
#include "stimulator/sesion_placa.h"

#include <QList>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QAction;
class QLabel;
class frmPuertoSerie;
class QMdiArea;
class QMenu;
class QToolBar;

// A child window is still open: neither closed (a closed child is hidden at once and destroyed a
// little later) nor destroyed.
bool fntSigueAbierta(const frmVentanaHija* ventana);

class frmMDIPrincipal : public QMainWindow, public IVentanaPrincipal {
    Q_OBJECT
public:
    explicit frmMDIPrincipal(FabricaVentanas fabrica, QWidget* parent = nullptr);
    ~frmMDIPrincipal() override;

    // The load sequence: close lock, counters, no-window layout, port indicators, the serial
    // control configured, default force range, the board put at rest (port opened and closed
    // again). Throws ErrorSerie when the port cannot be opened; the port is left closed.
    void subCarga();

    // --- IVentanaPrincipal ---
    void subAjustaEstadoAdquisicion(frmVentanaHija* frmVentana, int16_t iEstadoAdquisicion,
                                    bool bPropiedad) override;
    SesionPlaca& fntSesionPlaca() override { return sesion_; }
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

    // Receive handler of the serial control: each byte waiting, one sample.
    void mscPuertoSerie_OnComm();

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
    using Salida = std::function<void(int intCodigo)>;
    void subFijaSalida(Salida salida) { salida_ = std::move(salida); }

    // --- Access to the controls (the tests drive and inspect them) ---
    QAction* fntTitulo(Titulo titulo) const;
    QAction* fntOpcion(Titulo titulo, int indice) const;
    QMenu* fntMenu(Titulo titulo) const { return menus_[static_cast<std::size_t>(titulo)]; }
    QAction* fntBoton(int n) const { return botones_[static_cast<std::size_t>(n - 1)]; }
    QToolBar* fntBarraHerramientas() const { return toolBarraHerramientas; }
    QLabel* fntPanel(int iPanel) const;
    QMdiArea* fntAreaMDI() const { return area_; }
    // Image index (1..14) the port button shows now.
    int fntImagenPuerto() const { return imagenPuerto_; }
    const QList<QPixmap>& listImagenes() const { return listImagenes_; }

    bool bCancelaCierre = false;
    bool bDescartaMuestras = false;

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    void subCreaMenus();
    void subCreaBarraHerramientas();
    void subCreaBarraEstado();
    void subListaVentanas();
    void subAplicaDistribucion(const Distribucion& d);
    void subSecuenciaInicio();
    void subSecuenciaPausa();
    void subSecuenciaFinaliza();
    void subSecuenciaGraba();
    // The board at rest when the main window closes: the port opened if it is closed, the rest
    // sequence queued; once it is out (or after two seconds at most) the window closes for good and,
    // when the program is leaving, the program ends.
    void subReposoAlCerrar();
    // Every window lets go of the board and stops taking samples (exit and system end).
    void subSueltaTodo();
    // The end of subTerminaPorSistema and subTerminaPorFallo, leaving with this status.
    void subTermina(int intCodigo);
    // Every recording not saved yet written, into the data folder or else the rescue folder; what
    // went to the rescue folder (or nowhere) is put on the rescue list.
    void subGrabaPendientes();
    void subDispositivoPerdido(int32_t numero, const QString& descripcion, quint64 apertura);
    // Whether the acquisition command of this index (0 start, 1 pause, 2 finish, 3 record) may be
    // carried out on the window now, whichever way it arrived: as the availability would show it.
    bool fntOrdenPermitida(frmVentanaHija* ventana, int indice) const;
    Distribucion fntDistribucionPara(frmVentanaHija* ventana, int16_t iEstado, bool bPropiedad) const;
    // The layout for a window as it stands now (its own state and ownership for an acquisition
    // window).
    Distribucion fntDistribucionDe(frmVentanaHija* ventana) const;
    // Availability for the active child as it stands now.
    void subRefrescaDisponibilidad();
    // Active child if it is an acquisition window, else null.
    frmVentanaHija* fntAdquisicionActiva() const;
    // After a child has been asked to close: stop delivering samples to it.
    void subOlvidaVentana(frmVentanaHija* ventana);

    FabricaVentanas fabrica_;
    SesionPlaca sesion_;
    SerialControl& mscPuertoSerie = sesion_.puerto();
    QMdiArea* area_ = nullptr;
    std::array<QMenu*, kNumeroTitulos> menus_{};
    std::array<std::vector<QAction*>, kNumeroTitulos> opciones_{};
    QMenu* menuListaVentanas_ = nullptr;
    QToolBar* toolBarraHerramientas = nullptr;
    std::array<QAction*, kNumeroBotones> botones_{};
    std::array<QLabel*, 3> paneles_{};
    QList<QPixmap> listImagenes_;
    int imagenPuerto_ = 0;
    // The exit routine (or the end asked by the system) is running: commands are ignored.
    bool bSaliendo_ = false;
    bool bPreguntandoSalida_ = false;
    bool bTerminandoPorSistema_ = false;
    // Status the program leaves with at the end of a system end or a failure.
    int intCodigoSalida_ = 0;
    Salida salida_;
    // The last rest sequence of the main window is going out, or has gone.
    bool bReposoFinalEnCurso_ = false;
    bool bReposoFinalHecho_ = false;
    // The port dialog while it is up. Accepting it puts the chosen port's board at rest through the
    // dialog's own serial control: the program does not end with one of those frames half written.
    QPointer<frmPuertoSerie> dialogoPuerto_;
    bool fntDialogoPuertoEnviando() const;
};
