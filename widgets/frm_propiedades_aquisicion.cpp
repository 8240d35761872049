/*
 * Edits an acquisition's graph settings through an embedded frmAjustesGraficos. On the first show
 * the dialog's own members are loaded into the form. Aceptar reads and checks the form and copies
 * the choices back with bSalida true. A refused force range keeps the dialog open, with its
 * message shown.
 */
#include "widgets/frm_propiedades_aquisicion.h"

#include "common/dialogos.h"
#include "widgets/estilos.h"
#include "widgets/frm_ajustes_graficos.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

frmPropiedadesAquisicion::frmPropiedadesAquisicion(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmPropiedadesAquisicion"));
    setWindowTitle(QStringLiteral("Propiedades de la Aquisición"));
    setModal(true);

    const QFont negrita = fntFuenteArial(11.25, true);
    // One bold font serves both the frame titles and the controls.
    ajustes = new frmAjustesGraficos(negrita, negrita, this);

    btnAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    btnAceptar->setFont(negrita);
    btnAceptar->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setFont(negrita);
    btnCancelar->setAutoDefault(false);

    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(6, 4, 6, 6);
    capa->setSpacing(4);
    capa->addWidget(ajustes);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(btnAceptar);
    botones->addWidget(btnCancelar);
    botones->addStretch(1);
    capa->addLayout(botones);

    // Its size, or more when the fields need more room.
    const QSize minimo = capa->sizeHint();
    // At 96 dpi the base size is 354 by 187 pixels. The layout's size hint wins when larger fonts
    // or a higher DPI need more room.
    setFixedSize(std::max(fntTwipsAPixeles(5310, this), minimo.width()),
                 std::max(fntTwipsAPixeles(2805, this), minimo.height()));

    connect(btnAceptar, &QPushButton::clicked, this, &frmPropiedadesAquisicion::btnAceptar_Click);
    connect(btnCancelar, &QPushButton::clicked, this, &frmPropiedadesAquisicion::btnCancelar_Click);
}

void frmPropiedadesAquisicion::subCarga() {
    // The brace order must follow AjustesGraficos's fields: mode, seconds, minimum, maximum.
    ajustes->subMuestra({iModoGrafico, iSegundos, dblValorMinimoFuerza, dblValorMaximoFuerza},
                        strUnidadFuerza);
}

void frmPropiedadesAquisicion::showEvent(QShowEvent* evento) {
    if (!bCargado) {
        bCargado = true;
        subCarga();
        subCentraEnPantalla(this);
    }
    QDialog::showEvent(evento);
}

void frmPropiedadesAquisicion::btnAceptar_Click() {
    const auto elegidos = ajustes->fntLeeOAvisa();
    // On a refusal nothing is copied, and the dialog stays open for a correction.
    if (!elegidos) {
        return;
    }
    dblValorMinimoFuerza = elegidos->dblMinimoFuerza;
    dblValorMaximoFuerza = elegidos->dblMaximoFuerza;
    iSegundos = elegidos->iSegundos;
    iModoGrafico = elegidos->iModoGrafico;
    bSalida = true;
    accept();
}

void frmPropiedadesAquisicion::btnCancelar_Click() {
    // bSalida false marks the dialog as cancelled for the caller.
    bSalida = false;
    reject();
}
