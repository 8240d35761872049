// Number format of a recording: decimal point and field separator. Used when saving (caption
// "Formato Grabación") and when opening a recording (caption "Formato Lectura"); the caller sets
// the caption, runs exec() and reads the public members. It closes only through its two buttons.
#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QPushButton;
class QGroupBox;

class frmFormatoGrabacion : public QDialog {
    Q_OBJECT
public:
    explicit frmFormatoGrabacion(QWidget* parent = nullptr);

    // Set before exec() to have the dialog open with that choice (a reader offers the file's own
    // format); read back after it was accepted.
    QString strPuntoDecimal = QStringLiteral(",");
    QString strSeparacion = QStringLiteral(";");
    // True = cancelled, False = accepted.
    bool bSalidaVentana = true;

    // Escape and other requests to close end nothing while the close lock holds.
    void reject() override;

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void subCarga();
    void btnAceptar_Click();
    void btnCancelar_Click();

    bool bCancelaCierre = true;
    bool bCargado = false;
    QGroupBox* fraPuntoDecimal;
    QGroupBox* fraSeparacion;
    QComboBox* comPuntoDecimal;
    QComboBox* comSeparacion;
    QPushButton* btnAceptar;
    QPushButton* btnCancelar;
};
