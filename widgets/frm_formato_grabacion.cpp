/*
 * A modal dialog for choosing a decimal point ("," or ".") and a field separator (";" or ","). The
 * caller presets strPuntoDecimal and strSeparacion. On the first show subCarga turns them into
 * list selections, and each button writes the outcome back and sets bSalidaVentana before closing.
 * bCancelaCierre is raised in subCarga and lowered only by the two buttons. While it is raised,
 * reject and closeEvent turn away Escape and the title-bar close, so a button is the only way out.
 */
#include "widgets/frm_formato_grabacion.h"

#include "widgets/estilos.h"
#include "recording/formatos.h"
#include "common/dialogos.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// CustomizeWindowHint with only the title and close hints leaves a title bar with a close button
// and no minimise or maximise buttons.
frmFormatoGrabacion::frmFormatoGrabacion(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmFormatoGrabacion"));
    setWindowTitle(QStringLiteral("Formato Grabación"));
    setModal(true);

    const QFont negrita = fntFuenteArial(11.25, true);
    const QFont normal = fntFuenteArial(11.25, false);

    fraPuntoDecimal = new QGroupBox(QStringLiteral("Punto Decimal"), this);
    fraPuntoDecimal->setObjectName(QStringLiteral("fraPuntoDecimal"));
    fraPuntoDecimal->setFont(negrita);
    comPuntoDecimal = new QComboBox(fraPuntoDecimal);
    comPuntoDecimal->setObjectName(QStringLiteral("comPuntoDecimal"));
    comPuntoDecimal->setFont(negrita);
    auto* capaPunto = new QVBoxLayout(fraPuntoDecimal);
    capaPunto->setContentsMargins(6, 2, 6, 4);
    capaPunto->addWidget(comPuntoDecimal);

    fraSeparacion = new QGroupBox(QStringLiteral("Separación"), this);
    fraSeparacion->setObjectName(QStringLiteral("fraSeparacion"));
    fraSeparacion->setFont(negrita);
    comSeparacion = new QComboBox(fraSeparacion);
    comSeparacion->setObjectName(QStringLiteral("comSeparacion"));
    comSeparacion->setFont(negrita);
    auto* capaSeparacion = new QVBoxLayout(fraSeparacion);
    capaSeparacion->setContentsMargins(6, 2, 6, 4);
    capaSeparacion->addWidget(comSeparacion);

    subColoreaTituloMarco(fraPuntoDecimal, fntColorTituloActivo());
    subColoreaTituloMarco(fraSeparacion, fntColorTituloActivo());

    btnAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    btnAceptar->setFont(normal);
    btnAceptar->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setFont(normal);
    btnCancelar->setAutoDefault(false);

    auto* botones = new QHBoxLayout;
    botones->addWidget(btnAceptar);
    botones->addWidget(btnCancelar);
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(6, 4, 6, 6);
    capa->setSpacing(4);
    capa->addWidget(fraPuntoDecimal);
    capa->addWidget(fraSeparacion);
    capa->addLayout(botones);

    // At 96 dpi this is 2865*96/1440 = 191 by 2220*96/1440 = 148 pixels, and it scales with the
    // screen's logical DPI.
    setFixedSize(fntTwipsAPixeles(2865, this), fntTwipsAPixeles(2220, this));

    connect(btnAceptar, &QPushButton::clicked, this, &frmFormatoGrabacion::btnAceptar_Click);
    connect(btnCancelar, &QPushButton::clicked, this, &frmFormatoGrabacion::btnCancelar_Click);
}

void frmFormatoGrabacion::subCarga() {
    // Raises the close lock on the first show; only Aceptar or Cancelar lowers it.
    bCancelaCierre = true;
    comPuntoDecimal->clear();
    comPuntoDecimal->addItems({QStringLiteral(","), QStringLiteral(".")});
    // Any preset other than "." selects ",", so an unknown value falls back to the comma.
    comPuntoDecimal->setCurrentIndex(strPuntoDecimal == QStringLiteral(".") ? 1 : 0);
    comSeparacion->clear();
    comSeparacion->addItems({QStringLiteral(";"), QStringLiteral(",")});
    // Likewise, anything other than "," selects ";".
    comSeparacion->setCurrentIndex(strSeparacion == QStringLiteral(",") ? 1 : 0);
}

void frmFormatoGrabacion::showEvent(QShowEvent* evento) {
    // Loading and centring happen only on the first show, so showing the dialog again keeps the
    // selection the user made.
    if (!bCargado) {
        bCargado = true;
        subCarga();
        subCentraEnPantalla(this);
    }
    QDialog::showEvent(evento);
}

void frmFormatoGrabacion::btnAceptar_Click() {
    // Both flags are set before accept(), so exec()'s caller finds them in their final state.
    bCancelaCierre = false;
    bSalidaVentana = false;
    strPuntoDecimal =
        comPuntoDecimal->currentIndex() == 1 ? QStringLiteral(".") : QStringLiteral(",");
    strSeparacion = comSeparacion->currentIndex() == 1 ? QStringLiteral(",") : QStringLiteral(";");
    accept();
}

void frmFormatoGrabacion::btnCancelar_Click() {
    bCancelaCierre = false;
    bSalidaVentana = true;
    // This calls QDialog::reject directly and skips the override's lock test, which would now pass
    // anyway.
    QDialog::reject();
}

void frmFormatoGrabacion::reject() {
    // Escape arrives here; while the lock holds it returns without closing.
    if (bCancelaCierre) {
        return;
    }
    QDialog::reject();
}

void frmFormatoGrabacion::closeEvent(QCloseEvent* evento) {
    // The title-bar close is ignored while the lock holds.
    if (bCancelaCierre) {
        evento->ignore();
        return;
    }
    QDialog::closeEvent(evento);
}
