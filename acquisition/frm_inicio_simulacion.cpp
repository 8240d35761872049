/*
 * Builds the modal dialog that sets up a new experiment: the recording's folder and file, plus the
 * graph settings shown by an embedded frmAjustesGraficos panel. The caller fills the public fields
 * before showing it. The first show copies those fields into the labels and the panel, once.
 * Cambiar replaces folder and file from a save dialog. Aceptar takes the graph values from the
 * panel only when it returns them, copies them into the public fields, sets intSalida to 0 and
 * accepts. Cancel and every other close leave intSalida at 1.
 */
#include "acquisition/frm_inicio_simulacion.h"

#include "common/dialogos.h"
#include "common/mod_global.h"
#include "recording/formatos.h"
#include "widgets/estilos.h"
#include "widgets/frm_ajustes_graficos.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// A read-only path display: a white, sunken panel with black text that can be selected with the
// mouse. Auto-fill is needed for the white Window colour to be painted at all.
QLabel* fntEtiquetaBlanca(QWidget* padre, const QString& nombre) {
    auto* etiqueta = new QLabel(padre);
    etiqueta->setObjectName(nombre);
    etiqueta->setFont(fntFuenteArial(9, false));
    etiqueta->setAutoFillBackground(true);
    QPalette paleta = etiqueta->palette();
    paleta.setColor(QPalette::Window, Qt::white);
    paleta.setColor(QPalette::WindowText, Qt::black);
    etiqueta->setPalette(paleta);
    etiqueta->setFrameShape(QFrame::Panel);
    etiqueta->setFrameShadow(QFrame::Sunken);
    etiqueta->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return etiqueta;
}

// A group box whose title is drawn in the given colour, through the palette's WindowText role.
QGroupBox* fntMarco(QWidget* padre, const QString& titulo, const QString& nombre,
                    const QFont& fuente, const QColor& color) {
    auto* marco = new QGroupBox(titulo, padre);
    marco->setObjectName(nombre);
    marco->setFont(fuente);
    QPalette paleta = marco->palette();
    paleta.setColor(QPalette::WindowText, color);
    marco->setPalette(paleta);
    return marco;
}

} // namespace

frmInicioSimulacion::frmInicioSimulacion(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmInicioSimulacion"));
    setWindowTitle(QStringLiteral("Inicio de Experimento"));
    setModal(true);

    const QFont tituloSuperior = fntFuenteArial(9.75, true);
    const QFont tituloMedio = fntFuenteArial(11.25, true);
    const QFont controles = fntFuenteArial(9.75, false);

    auto* fraDirectorio =
        fntMarco(this, QStringLiteral("Directorio"), QStringLiteral("fraDirectorio"),
                 tituloSuperior, fntColorResaltado());
    // The label is created inside its frame and then added to that frame's own layout.
    lblDirectorio = fntEtiquetaBlanca(fraDirectorio, QStringLiteral("lblDirectorio"));
    auto* capaDirectorio = new QVBoxLayout(fraDirectorio);
    capaDirectorio->setContentsMargins(6, 2, 6, 4);
    capaDirectorio->addWidget(lblDirectorio);

    auto* fraFichero = fntMarco(this, QStringLiteral("Fichero"), QStringLiteral("fraFichero"),
                                tituloSuperior, fntColorResaltado());
    lblFichero = fntEtiquetaBlanca(fraFichero, QStringLiteral("lblFichero"));
    auto* capaFichero = new QVBoxLayout(fraFichero);
    capaFichero->setContentsMargins(6, 2, 6, 4);
    capaFichero->addWidget(lblFichero);

    btnCambiar = new QPushButton(QStringLiteral("&Cambiar"), this);
    btnCambiar->setObjectName(QStringLiteral("btnCambiar"));
    btnCambiar->setFont(tituloMedio);
    btnCambiar->setAutoDefault(false);

    // The graph-settings panel receives both fonts: one for its titles, one for its controls.
    ajustes = new frmAjustesGraficos(tituloMedio, controles, this);

    btnAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    // Enter accepts the dialog. The other buttons are kept from becoming default when they take
    // focus.
    btnAceptar->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setAutoDefault(false);
    for (QPushButton* boton : {btnAceptar, btnCancelar}) {
        boton->setFont(tituloMedio);
    }

    auto* capa = new QGridLayout(this);
    capa->setContentsMargins(8, 6, 8, 8);
    capa->setSpacing(4);
    // Grid layout: folder across the top, file beside Cambiar, the settings panel below, and the
    // buttons row last. Column 0 takes all spare width.
    capa->addWidget(fraDirectorio, 0, 0, 1, 2);
    capa->addWidget(fraFichero, 1, 0);
    capa->addWidget(btnCambiar, 1, 1, Qt::AlignBottom);
    capa->addWidget(ajustes, 2, 0, 1, 2);
    capa->setColumnStretch(0, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(btnAceptar);
    botones->addWidget(btnCancelar);
    capa->addLayout(botones, 3, 0, 1, 2);

    // Its width, and the height its rows take.
    const QSize minimo = capa->sizeHint();
    // Fixed at the larger of a set size and the layout's hint, so the window cannot be resized and
    // its rows are never cut off.
    setFixedSize(std::max(fntTwipsAPixeles(8385, this), minimo.width()),
                 std::max(fntTwipsAPixeles(3465, this), minimo.height()));

    connect(btnCambiar, &QPushButton::clicked, this, &frmInicioSimulacion::btnCambiar_Click);
    connect(btnAceptar, &QPushButton::clicked, this, &frmInicioSimulacion::btnAceptar_Click);
    connect(btnCancelar, &QPushButton::clicked, this, &frmInicioSimulacion::btnCancelar_Click);
}

// Runs once, from the first show, so the caller's fields are already set. intSalida is reset to 1
// here, so only Aceptar can report 0.
void frmInicioSimulacion::subCarga() {
    lblDirectorio->setText(strDirectorio);
    lblFichero->setText(strFichero);
    intSalida = 1;
    // The panel gets mode, seconds, minimum and maximum force in that order, plus the unit of the
    // force range.
    ajustes->subMuestra({intModoGrafico, intSegundos, dblValorMinimoFuerza, dblValorMaximoFuerza},
                        strUnidadFuerza);
}

// bCargado keeps a later show from overwriting what the user has already changed.
void frmInicioSimulacion::showEvent(QShowEvent* evento) {
    if (!bCargado) {
        bCargado = true;
        subCarga();
    }
    QDialog::showEvent(evento);
}

// Save-mode file dialog, starting from the data folder with the current file name already filled
// in.
void frmInicioSimulacion::btnCambiar_Click() {
    PeticionFichero peticion;
    peticion.padre = this;
    peticion.guardar = true;
    peticion.titulo = QStringLiteral("Nombre del fichero de datos");
    // Always the data folder, whatever folder was chosen before.
    peticion.carpetaInicial = strDirectorioDatos;
    peticion.nombreInicial = strFichero;
    peticion.filtro = QStringLiteral("Grabaciones (*.txt)");
    const QString ruta = fntDialogoFichero(peticion);
    if (ruta.isEmpty()) {
        return; // cancelled: nothing changes
    }
    // A path that cannot be split into folder and file changes nothing, and no message is shown.
    const std::optional<RutaExperimento> partes = fntDivideRutaExperimento(ruta);
    if (!partes) {
        return;
    }
    strDirectorio = partes->strDirectorio;
    strFichero = partes->strFichero;
    lblDirectorio->setText(strDirectorio);
    lblFichero->setText(strFichero);
}

// When the panel returns no values, the dialog stays open and no field changes.
void frmInicioSimulacion::btnAceptar_Click() {
    const auto elegidos = ajustes->fntLeeOAvisa();
    if (!elegidos) {
        return;
    }
    // The public fields change only on accept, so a cancel leaves the caller's values as they
    // were.
    dblValorMinimoFuerza = elegidos->dblMinimoFuerza;
    dblValorMaximoFuerza = elegidos->dblMaximoFuerza;
    intSegundos = elegidos->iSegundos;
    intModoGrafico = elegidos->iModoGrafico;
    intSalida = 0;
    accept();
}

// Sets the same 1 that the initial load does, so a reject after an earlier state still reports
// cancelled.
void frmInicioSimulacion::btnCancelar_Click() {
    intSalida = 1;
    reject();
}
