// Set-up of a new experiment: folder and file name of the recording, graph mode, time scale and
// force range. The caller sets the members, runs exec() and reads intSalida and the values.
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>

class frmAjustesGraficos;
class QLabel;
class QPushButton;

class frmInicioSimulacion : public QDialog {
    Q_OBJECT
public:
    explicit frmInicioSimulacion(QWidget* parent = nullptr);

    QString strDirectorio;
    QString strFichero;
    // 1 = cancelled or closed, 0 = accepted.
    int16_t intSalida = 1;
    int16_t intSegundos = 5;
    int16_t intModoGrafico = 0;
    double dblValorMinimoFuerza = 0;
    // Unit of the force range ("g", "mN", "N"); empty in volts.
    QString strUnidadFuerza;
    double dblValorMaximoFuerza = 5;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void subCarga();
    void btnCambiar_Click();
    void btnAceptar_Click();
    void btnCancelar_Click();

    bool bCargado = false;
    QLabel* lblDirectorio;
    QLabel* lblFichero;
    QPushButton* btnCambiar;
    frmAjustesGraficos* ajustes;
    QPushButton* btnAceptar;
    QPushButton* btnCancelar;
};
