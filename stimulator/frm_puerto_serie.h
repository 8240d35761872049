// The port dialog: the user chooses the serial port of the stimulator board. It only returns the
// choice; the board session moves the board there (see SesionPlaca::cambiaPuerto).
#pragma once

#include <QDialog>

#include <cstdint>

class QComboBox;
class QGroupBox;
class QPushButton;

class frmPuertoSerie : public QDialog {
    Q_OBJECT
public:
    // Runs the load: the close lock set and the current port preselected.
    explicit frmPuertoSerie(QWidget* parent = nullptr);

    // Accepting closes the dialog with the choice; cancelling closes it without one.
    void btnAceptar_Click();
    void btnCancelar_Click();
    // The port chosen: 1 = COM1, 2 = COM2.
    int16_t fntPuertoElegido() const;

    // While true, every request to close the dialog is refused.
    bool bSalida = false;

    QGroupBox* fraPuertoSerie = nullptr;
    QComboBox* comSerie = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;

    // Esc and the close box: refused while bSalida is true.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* evento) override;
};
