/*
 * Modal, fixed-size dialog for choosing serial port COM1 or COM2. The constructor sets bSalida,
 * and while it is set the close box and Esc are refused. Only Aceptar or Cancelar clear it and end
 * the dialog. The caller reads fntPuertoElegido after the dialog returns.
 */
#include "stimulator/frm_puerto_serie.h"

#include "common/mod_global.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

frmPuertoSerie::frmPuertoSerie(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("frmPuertoSerie"));
    setWindowTitle(QStringLiteral("Cambio Puerto Serie"));
    setModal(true);

    fraPuertoSerie = new QGroupBox(QStringLiteral("Puerto Serie"), this);
    fraPuertoSerie->setObjectName(QStringLiteral("fraPuertoSerie"));
    comSerie = new QComboBox(fraPuertoSerie);
    comSerie->setObjectName(QStringLiteral("comSerie"));
    comSerie->setEditable(false);
    auto* marco = new QVBoxLayout(fraPuertoSerie);
    marco->addWidget(comSerie);

    btnAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    auto* botones = new QHBoxLayout;
    botones->addWidget(btnAceptar);
    botones->addWidget(btnCancelar);

    auto* todo = new QVBoxLayout(this);
    todo->addWidget(fraPuertoSerie);
    todo->addLayout(botones);
    todo->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnAceptar, &QPushButton::clicked, this, &frmPuertoSerie::btnAceptar_Click);
    connect(btnCancelar, &QPushButton::clicked, this, &frmPuertoSerie::btnCancelar_Click);

    // Load.
    bSalida = true;
    comSerie->addItem(QStringLiteral("COM1"));
    comSerie->addItem(QStringLiteral("COM2"));
    // The combo index is the port minus one: port 1 selects COM1 at index 0.
    comSerie->setCurrentIndex(intPuertoSerie - 1);
}

void frmPuertoSerie::btnCancelar_Click() {
    // bSalida is cleared before done, so closeEvent and reject no longer refuse the close that
    // follows.
    bSalida = false;
    done(QDialog::Rejected);
}

void frmPuertoSerie::btnAceptar_Click() {
    bSalida = false;
    done(QDialog::Accepted);
}

int16_t frmPuertoSerie::fntPuertoElegido() const {
    // Adds one to the index: COM2 at index 1 gives 2. With nothing selected, -1 gives 0.
    return static_cast<int16_t>(comSerie->currentIndex() + 1);
}

void frmPuertoSerie::closeEvent(QCloseEvent* evento) {
    if (bSalida) {
        // Ignoring the event keeps the dialog open while the lock is set.
        evento->ignore();
    } else {
        QDialog::closeEvent(evento);
    }
}

void frmPuertoSerie::reject() {
    // Esc and the close box go through here: only the two buttons close the dialog.
    if (!bSalida) {
        QDialog::reject();
    }
}
