// "Protocolo Guiado": choosing one of the three protocols and its settings. It opens with the
// settings remembered from the last run; Aceptar checks them against what the board can do (the
// message names what is wrong, and the dialog stays) and remembers them.
#pragma once

#include "protocol/protocolo_guiado.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QStackedWidget;

class frmProtocoloGuiado : public QDialog {
    Q_OBJECT
public:
    // dblSupramaxima: the supramaximal amplitude a recruitment found in this window, offered as the
    // amplitude of the other two protocols.
    explicit frmProtocoloGuiado(const AjustesProtocolo& ajustes,
                                std::optional<double> dblSupramaxima = std::nullopt,
                                QWidget* parent = nullptr);

    // The settings accepted (when the dialog was accepted).
    const AjustesProtocolo& ajustes() const { return ajustes_; }

private:
    void subMuestra(const AjustesProtocolo& a);
    // The settings as typed; the message of the first field that is not a number otherwise.
    std::optional<QString> fntLee(AjustesProtocolo& a) const;
    void subAcepta();

    AjustesProtocolo ajustes_;
    QComboBox* cboProtocolo = nullptr;
    QStackedWidget* pilPaginas = nullptr;
    // Recruitment.
    QLineEdit* txtInicio = nullptr;
    QLineEdit* txtPaso = nullptr;
    QLineEdit* txtMaxima = nullptr;
    QLineEdit* txtContracciones = nullptr;
    // Summation and tetanus.
    QLineEdit* txtAmplitudSumacion = nullptr;
    QLineEdit* txtTrenSumacion = nullptr;
    QLineEdit* txtDescanso = nullptr;
    QListWidget* lstFrecuencias = nullptr;
    // Fatigue.
    QComboBox* cboFrecuenciaFatiga = nullptr;
    QLineEdit* txtAmplitudFatiga = nullptr;
    QLineEdit* txtTrenFatiga = nullptr;
    QLineEdit* txtPeriodo = nullptr;
    QLineEdit* txtFraccion = nullptr;
    QLineEdit* txtLimite = nullptr;
};
