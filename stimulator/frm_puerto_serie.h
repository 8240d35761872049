// The port dialog: moves the stimulator board from one serial port to the other. Accepting puts the
// board on the chosen port at rest, stores the choice in intPuertoSerie and rewrites the main
// window's port indicators; the main window's own serial control takes the new port from its next
// start on.
#pragma once

#include "stimulator/serial_control.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QPushButton;

class frmPuertoSerie : public QDialog {
    Q_OBJECT
public:
    // Runs the load: the close lock set and the current port preselected.
    explicit frmPuertoSerie(QWidget* parent = nullptr);

    // Accepting queues the rest sequence on the chosen port; the dialog closes once it is out
    // (about 140 ms later). Until then further presses of either button are ignored (and Esc and
    // the close box stay refused through bSalida): cancelling can no longer undo the change.
    void btnAceptar_Click();
    void btnCancelar_Click();

    // While true, every request to close the dialog is refused.
    bool bSalida = false;

    QGroupBox* fraPuertoSerie = nullptr;
    QComboBox* comSerie = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;
    SerialControl mscPuertoSerie;

    // Esc and the close box: refused while bSalida is true.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    void subTerminaCambio(int16_t n);
    bool bEnCurso_ = false; // the accept button's work is under way
};
