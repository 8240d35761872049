#include "shell/frm_mdi_principal.h"

#include "acquisition/estados_adquisicion.h"
#include "common/dialogos.h"
#include "shell/frm_about.h"
#include "common/frm_ventana_hija.h"
#include "shell/imagenes.h"
#include "common/mod_global.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>

#include <cstdlib>

namespace {

// A number as a signed number is written: a blank in place of the sign when it is not negative.
QString fntNumeroConSigno(int n) {
    return n < 0 ? QString::number(n) : QStringLiteral(" ") + QString::number(n);
}

// Writes only what differs, so that the many calls made on every repaint of a child cause no
// relayout of menus and toolbar.
void subAplicaEstado(QAction* accion, const EstadoControl& estado) {
    if (accion->isVisible() != estado.visible) {
        accion->setVisible(estado.visible);
    }
    if (accion->isEnabled() != estado.habilitado) {
        accion->setEnabled(estado.habilitado);
    }
}

} // namespace

bool fntSigueAbierta(const frmVentanaHija* ventana) {
    if (ventana == nullptr) {
        return false;
    }
    // A child that has closed is hidden at once, and destroyed a little later.
    const QWidget* marco = ventana->parentWidget();
    return marco != nullptr ? !marco->isHidden() : !ventana->isHidden();
}

frmMDIPrincipal::frmMDIPrincipal(FabricaVentanas fabrica, SesionPlaca* sesion)
    : fabrica_(std::move(fabrica)),
      sesionPropia_(sesion == nullptr ? std::make_unique<SesionPlaca>() : nullptr),
      sesion_(sesion != nullptr ? *sesion : *sesionPropia_), listImagenes_(fntListImagenes()) {
    setObjectName(QStringLiteral("frmMDIPrincipal"));
    setWindowTitle(QStringLiteral("Orvanto"));
    area_ = new QMdiArea(this);
    area_->setObjectName(QStringLiteral("areaMDI"));
    area_->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(area_);

    ControlesPrincipal::Ordenes ordenes;
    ordenes.opcion = [this](Titulo titulo, int indice) {
        switch (titulo) {
        case kTituloArchivo:
            menuArchivoOpciones_Click(indice);
            break;
        case kTituloAccionesAdquisicion:
            menuAccionesAdquisicionOpciones_Click(indice);
            break;
        case kTituloAccionesHistorico:
            menuAccionesHistoricoOpciones_Click(indice);
            break;
        case kTituloHerramientas:
            menuHerramientasOpciones_Click(indice);
            break;
        case kTituloAyuda:
            menuAyudaOpciones_Click(indice);
            break;
        default:
            break;
        }
    };
    ordenes.boton = [this](int n) { toolBarraHerramientas_ButtonClick(n); };
    controles_ =
        std::make_unique<ControlesPrincipal>(*this, *area_, listImagenes_, std::move(ordenes));
    salida_ = std::make_unique<SalidaPrincipal>(*this);

    connect(&sesion_, &SesionPlaca::dispositivoPerdido, this,
            &frmMDIPrincipal::subDispositivoPerdido, Qt::QueuedConnection);
    connect(&sesion_, &SesionPlaca::errorReposo, this,
            [this](const QString& texto) {
                if (!fntTerminando()) {
                    subAvisoError(this, texto);
                }
            },
            Qt::QueuedConnection);
    // The port closes some time after the board was let go of (once the rest sequence is out):
    // the commands that depend on it follow.
    connect(&sesion_, &SesionPlaca::puertoCambiado, this,
            &frmMDIPrincipal::subRefrescaDisponibilidad);

    subFijaVentanaPrincipal(this);
}

frmMDIPrincipal::~frmMDIPrincipal() {
    disconnect(&sesion_, nullptr, this, nullptr);
    // The children go while the board session and this window are still whole.
    delete area_;
    area_ = nullptr;
    if (fntVentanaPrincipal() == this) {
        subFijaVentanaPrincipal(nullptr);
    }
}

// ---------------------------------------------------------------------------------------------
// Load

void frmMDIPrincipal::subCarga() {
    salida_->estado().carga();
    lngContadorVentanas = 0;
    subAjustaEstadoAdquisicion(nullptr, 0);
    subIndicadoresPuerto(intPuertoSerie);

    dblMinimoFuerzaDefecto = 0;
    dblMaximoFuerzaDefecto = 5;

    // The port (intPuertoSerie) is opened, the rest sequence queued, and the port closes once it
    // is out. When the port cannot be opened, it is left closed.
    sesion_.reposa();
}

// ---------------------------------------------------------------------------------------------
// The exit (shell/salida_principal.h)

void frmMDIPrincipal::subSalirAplicacion() {
    salida_->subSalir();
}

void frmMDIPrincipal::closeEvent(QCloseEvent* evento) {
    salida_->alCerrar(evento);
}

void frmMDIPrincipal::subTerminaPorSistema() {
    salida_->subTermina(0);
}

void frmMDIPrincipal::subTerminaPorFallo() {
    salida_->subTermina(EXIT_FAILURE);
}

bool frmMDIPrincipal::fntTerminando() const {
    return salida_->estado().terminando();
}

// ---------------------------------------------------------------------------------------------
// What the children use

void frmMDIPrincipal::subAjustaEstadoAdquisicion(frmVentanaHija* frmVentana,
                                                 int16_t iEstadoAdquisicion) {
    subAplicaDistribucion(fntDistribucionPara(frmVentana, iEstadoAdquisicion));
}

Distribucion frmMDIPrincipal::fntDistribucionPara(frmVentanaHija* ventana, int16_t iEstado) const {
    TipoVentana tipo = TipoVentana::Ninguna;
    if (ventana != nullptr) {
        tipo = ventana->esAdquisicion() ? TipoVentana::Adquisicion : TipoVentana::Historico;
    }
    frmVentanaHija* propietaria = sesion_.propietaria();
    const bool bPropiedad = propietaria != nullptr && propietaria == ventana;
    const bool bOtra = propietaria != nullptr && propietaria != ventana;
    const bool bCalibrable = propietaria != nullptr && !salida_->estado().saliendo() &&
                             fntRecibeMuestras(propietaria->iEstadoAdquisicion);
    const bool bProtocolo = ventana != nullptr && ventana->fntProtocoloEnCurso();
    return fntDistribucion(tipo, iEstado, bPropiedad, sesion_.puerto().PortOpen(), bOtra,
                           bCalibrable, bProtocolo);
}

Distribucion frmMDIPrincipal::fntDistribucionDe(frmVentanaHija* ventana) const {
    if (ventana != nullptr && ventana->esAdquisicion()) {
        return fntDistribucionPara(ventana, ventana->iEstadoAdquisicion);
    }
    return fntDistribucionPara(ventana, 0);
}

bool frmMDIPrincipal::fntOrdenPermitida(frmVentanaHija* ventana, int indice) const {
    if (ventana == nullptr || !ventana->esAdquisicion() || salida_->estado().saliendo()) {
        return false;
    }
    const Distribucion d = fntDistribucionDe(ventana);
    const EstadoControl& titulo = d.titulos[kTituloAccionesAdquisicion];
    const EstadoControl& opcion = d.opcion(kTituloAccionesAdquisicion, indice);
    return titulo.visible && titulo.habilitado && opcion.visible && opcion.habilitado;
}

void frmMDIPrincipal::subAplicaDistribucion(const Distribucion& d) {
    // A hidden title leaves the menu bar altogether: left there, it would still take its
    // mnemonic, and the two "A&cciones" titles would share Alt+C, every other press going to the
    // hidden one. The titles keep their order.
    QAction* siguiente = nullptr;
    for (int t = kNumeroTitulos - 1; t >= 0; --t) {
        QAction* titulo = fntTitulo(static_cast<Titulo>(t));
        const bool visible = d.titulos[static_cast<std::size_t>(t)].visible;
        const bool enLaBarra = menuBar()->actions().contains(titulo);
        if (visible && !enLaBarra) {
            menuBar()->insertAction(siguiente, titulo);
        } else if (!visible && enLaBarra) {
            menuBar()->removeAction(titulo);
        }
        if (visible) {
            siguiente = titulo;
        }
    }
    for (int t = 0; t < kNumeroTitulos; ++t) {
        const auto titulo = static_cast<Titulo>(t);
        subAplicaEstado(fntTitulo(titulo), d.titulos[static_cast<std::size_t>(t)]);
        for (int i = 0; i < kNumeroOpciones[static_cast<std::size_t>(t)]; ++i) {
            subAplicaEstado(fntOpcion(titulo, i), d.opcion(titulo, i));
        }
    }
    for (int n = 1; n <= kNumeroBotones; ++n) {
        subAplicaEstado(fntBoton(n), d.boton(n));
    }
}

void frmMDIPrincipal::subEscribePanel(int iPanel, const QString& strTexto) {
    if (QLabel* panel = fntPanel(iPanel)) {
        if (panel->text() != strTexto) {
            panel->setText(strTexto);
        }
    }
}

frmVentanaHija* frmMDIPrincipal::fntVentanaActiva() const {
    if (area_ == nullptr) {
        return nullptr;
    }
    QMdiSubWindow* sub = area_->currentSubWindow();
    return sub != nullptr ? qobject_cast<frmVentanaHija*>(sub->widget()) : nullptr;
}

void frmMDIPrincipal::subMuestraVentanaHija(frmVentanaHija* frmVentana) {
    if (frmVentana == nullptr) {
        return;
    }
    for (QMdiSubWindow* sub : area_->subWindowList()) {
        if (sub->widget() == frmVentana) {
            area_->setActiveSubWindow(sub);
            return;
        }
    }
    QMdiSubWindow* sub = area_->addSubWindow(frmVentana);
    sub->move(0, 0);
    sub->show();
    area_->setActiveSubWindow(sub);
}

void frmMDIPrincipal::subIndicadoresPuerto(int16_t intPuerto) {
    const QString numero = fntNumeroConSigno(intPuerto);
    QAction* boton = fntBoton(11);
    // Image 8 shows port 1, image 9 port 2; the other images belong to other buttons.
    if (intPuerto == 1 || intPuerto == 2) {
        imagenPuerto_ = intPuerto + 7;
        boton->setIcon(QIcon(listImagenes_[imagenPuerto_ - 1]));
    }
    boton->setToolTip(QStringLiteral("Puerto Activo COM") + numero);
    fntOpcion(kTituloHerramientas, 2)->setText(QStringLiteral("P&uerto Serie: COM") + numero);
}

// ---------------------------------------------------------------------------------------------
// Routing

void frmMDIPrincipal::toolBarraHerramientas_ButtonClick(int n) {
    // While the program is leaving, nothing new is started.
    if (salida_->estado().saliendo()) {
        return;
    }
    switch (n) {
    case 1:
        subSalirAplicacion();
        break;
    case 3:
        subNuevoExperimento();
        break;
    case 4:
        subCerrarExperimento();
        break;
    case 6:
    case 7:
    case 8:
    case 9:
        menuAccionesAdquisicionOpciones_Click(n - 6);
        break;
    case 11:
        menuHerramientasOpciones_Click(2);
        break;
    case 13:
        menuHerramientasOpciones_Click(4);
        break;
    case 15:
    case 16:
    case 17:
    case 18:
        menuAccionesHistoricoOpciones_Click(n - 15);
        break;
    default:
        break;
    }
}

void frmMDIPrincipal::menuArchivoOpciones_Click(int Index) {
    if (salida_->estado().saliendo()) {
        return;
    }
    frmVentanaHija* activa = fntVentanaActiva();
    switch (Index) {
    case 0:
        subNuevoExperimento();
        break;
    case 1:
        subCerrarExperimento();
        break;
    case 3:
        if (activa != nullptr) {
            activa->evPreparaImpresora();
        }
        break;
    case 4:
        if (activa != nullptr) {
            activa->evParametrosImpresion();
        }
        break;
    case 5:
        if (activa != nullptr) {
            activa->evImprimeMuñeco();
        }
        break;
    case 7:
        subAbrirExperimento();
        break;
    case 8:
        if (activa != nullptr) {
            activa->evGrabaHistorico();
        }
        break;
    case 10:
        subSalirAplicacion();
        break;
    case kOpcionInforme:
        if (activa != nullptr && activa->esHistorico()) {
            activa->evInformePdf();
        }
        break;
    default:
        break;
    }
}

void frmMDIPrincipal::menuAccionesAdquisicionOpciones_Click(int Index) {
    if (salida_->estado().saliendo()) {
        return;
    }
    switch (Index) {
    case 0:
        subSecuenciaInicio();
        break;
    case 1:
        subSecuenciaPausa();
        break;
    case 2:
        subSecuenciaFinaliza();
        break;
    case 3:
        subSecuenciaGraba();
        break;
    case kOpcionAnadeMarca:
        if (fntOrdenPermitida(fntVentanaActiva(), Index)) {
            fntVentanaActiva()->evAnadeMarca();
        }
        break;
    case kOpcionProtocoloGuiado:
        if (fntOrdenPermitida(fntVentanaActiva(), Index)) {
            fntVentanaActiva()->evProtocoloGuiado();
        }
        break;
    default:
        break;
    }
}

void frmMDIPrincipal::menuAccionesHistoricoOpciones_Click(int Index) {
    if (salida_->estado().saliendo()) {
        return;
    }
    frmVentanaHija* activa = fntVentanaActiva();
    if (activa == nullptr || !activa->esHistorico()) {
        return;
    }
    switch (Index) {
    case 0:
        activa->evAtrasN();
        break;
    case 1:
        activa->evAtras();
        break;
    case 2:
        activa->evDelante();
        break;
    case 3:
        activa->evDelanteN();
        break;
    case kOpcionListaMarcas:
        activa->evListaMarcas();
        break;
    default:
        break;
    }
}

void frmMDIPrincipal::menuHerramientasOpciones_Click(int Index) {
    if (salida_->estado().saliendo()) {
        return;
    }
    switch (Index) {
    case 0:
        if (frmVentanaHija* activa = fntVentanaActiva()) {
            activa->evPropiedadesVentana();
        }
        break;
    case 2:
        subCambiaPuerto();
        break;
    case 4:
        subAbrirExperimento();
        break;
    case kOpcionCalibracion: {
        // For the window that owns the board, while its samples arrive, whatever window is in front.
        frmVentanaHija* propietaria = sesion_.propietaria();
        if (!fntDistribucionDe(fntVentanaActiva()).opcion(kTituloHerramientas, Index).habilitado ||
            propietaria == nullptr) {
            break;
        }
        propietaria->evCalibraFuerza();
        break;
    }
    case kOpcionMideContraccion:
    case kOpcionMideTodas:
        if (frmVentanaHija* activa = fntVentanaActiva();
            activa != nullptr && activa->esHistorico()) {
            if (Index == kOpcionMideContraccion) {
                activa->evMideContraccion();
            } else {
                activa->evMideTodas();
            }
        }
        break;
    case kOpcionAjustaEscala:
        if (frmVentanaHija* activa = fntVentanaActiva();
            activa != nullptr && activa->esHistorico()) {
            activa->evAjustaEscala();
        }
        break;
    default:
        break;
    }
}

void frmMDIPrincipal::menuAyudaOpciones_Click(int Index) {
    if (salida_->estado().saliendo()) {
        return;
    }
    if (Index == 0) {
        frmAbout dialogo(this);
        fntEjecutaModal(dialogo, this);
    }
}

frmVentanaHija* frmMDIPrincipal::fntAdquisicionActiva() const {
    frmVentanaHija* activa = fntVentanaActiva();
    return activa != nullptr && activa->esAdquisicion() ? activa : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Routines

void frmMDIPrincipal::subNuevoExperimento() {
    if (bCreandoVentana_) {
        return;
    }
    if (intVentanasAbiertas >= kMaximoVentanas) {
        subMensajeError(
            this, QStringLiteral("Error: Se ha superado el número máximo de ventanas abiertas"));
        return;
    }
    if (!fabrica_.nuevaAdquisicion) {
        return;
    }
    const auto fin = fntCreandoVentana();
    QPointer<frmVentanaHija> ventana = fabrica_.nuevaAdquisicion();
    if (!ventana) {
        return;
    }
    subMuestraVentanaHija(ventana);
    ventana->iNumeroVentana = static_cast<int16_t>(lngContadorVentanas);
    ventana->subReservaBuffer();
    if (!ventana) {
        return;
    }
    const int16_t resultado = ventana->intAjustaParametrosSimulacion();
    if (!ventana) {
        return;
    }
    if (resultado == 1) {
        ventana->subCerrarVentana();
        subOlvidaVentana(ventana);
        return;
    }
    ++lngContadorVentanas;
    ++intVentanasAbiertas;
}

void frmMDIPrincipal::subCerrarExperimento() {
    QPointer<frmVentanaHija> activa = fntVentanaActiva();
    if (!activa) {
        return;
    }
    // A running or recording window is not closed this way, whichever way the command came.
    const Distribucion d = fntDistribucionDe(activa);
    if (!d.opcion(kTituloArchivo, 1).habilitado || !d.opcion(kTituloArchivo, 1).visible) {
        return;
    }
    // An acquisition window that owns the board puts it at rest and closes the port itself, once it
    // is sure to go; one whose recording could not be saved stays.
    activa->subCerrarVentana();
    if (fntSigueAbierta(activa)) {
        subRefrescaDisponibilidad();
        return;
    }
    subOlvidaVentana(activa);
    subAjustaEstadoAdquisicion(nullptr, 0);
    // The frame has already activated another child, whose layout the line above has just undone.
    // It is not left to that child's next repaint, which never comes while all that shows of it is
    // its graph page: the layout is set for it now.
    if (fntVentanaActiva() != nullptr) {
        subRefrescaDisponibilidad();
    }
}

void frmMDIPrincipal::subAbrirExperimento() {
    if (fabrica_.abrirExperimento && !bCreandoVentana_) {
        const auto fin = fntCreandoVentana();
        fabrica_.abrirExperimento(*this);
    }
}

// A new window takes the next number once its dialog has been accepted: until then no other new
// or opened window may be made, not even by a command that arrives after the dialog has closed
// and before its exec() has returned (two windows would share a number, and a buffer).
std::shared_ptr<void> frmMDIPrincipal::fntCreandoVentana() {
    bCreandoVentana_ = true;
    QPointer<frmMDIPrincipal> yo = this;
    return std::shared_ptr<void>(nullptr, [yo](void*) {
        if (yo) {
            yo->bCreandoVentana_ = false;
        }
    });
}

void frmMDIPrincipal::subOlvidaVentana(frmVentanaHija* ventana) {
    if (ventana != nullptr) {
        sesion_.libera(ventana);
    }
}

void frmMDIPrincipal::subRefrescaDisponibilidad() {
    frmVentanaHija* activa = fntVentanaActiva();
    if (activa == nullptr) {
        subAjustaEstadoAdquisicion(nullptr, 0);
    } else if (activa->esAdquisicion()) {
        subAjustaEstadoAdquisicion(activa, activa->iEstadoAdquisicion);
    } else {
        subAjustaEstadoAdquisicion(activa, 0);
    }
}
