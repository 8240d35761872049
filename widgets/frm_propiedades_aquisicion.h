// Display settings of a child window: graph mode, time scale and force range. The caller sets
// the four values, runs exec() and, when bSalida is true, reads them back.
#pragma once

#include <QDialog>

#include <cstdint>

class frmAjustesGraficos;
class QPushButton;

class frmPropiedadesAquisicion : public QDialog {
    Q_OBJECT
public:
    explicit frmPropiedadesAquisicion(QWidget* parent = nullptr);

    int16_t iSegundos = 5;           // 1..31
    int16_t iModoGrafico = 0;        // 0..3
    double dblValorMinimoFuerza = 0; // lower force limit
    // Unit of the force range ("g", "mN", "N"); empty in volts.
    QString strUnidadFuerza;
    double dblValorMaximoFuerza = 5; // upper force limit
    // True = accepted; false = cancelled or closed.
    bool bSalida = false;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void subCarga();
    void btnAceptar_Click();
    void btnCancelar_Click();

    bool bCargado = false;
    frmAjustesGraficos* ajustes;
    QPushButton* btnAceptar;
    QPushButton* btnCancelar;
};
