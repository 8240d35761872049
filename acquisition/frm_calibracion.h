// "Calibración de Fuerza": two points taken from the live signal ("Tomar": the mean of the last
// second of force samples) and the known value of each, in a unit. The samples keep arriving and
// the graphs keep moving while it is up.
#pragma once

#include "recording/calibracion_fuerza.h"
#include "recording/calibracion.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmCalibracion : public QDialog {
    Q_OBJECT
public:
    // Where "Tomar" reads the mean of the last second (nothing when no samples arrive).
    using FuenteMedia = std::function<std::optional<MuestrasRecientes::Media>()>;

    frmCalibracion(FuenteMedia fuente, const std::optional<Calibracion>& actual,
                   QWidget* parent = nullptr);

    enum class Resultado { Cancelada, Aplicada, Quitada };
    Resultado resultado() const { return resultado_; }
    // The calibration accepted (valid when resultado() is Aplicada).
    const Calibracion& calibracion() const { return calibracion_; }

private:
    void subToma(int iPunto);
    void subAcepta();
    void subQuita();

    FuenteMedia fuente_;
    std::array<QPushButton*, 2> cmdTomar_{};
    std::array<QLabel*, 2> lblPunto_{};
    std::array<QLineEdit*, 2> txtValor_{};
    std::array<std::optional<double>, 2> dblVoltios_{};
    QComboBox* cboUnidad_ = nullptr;
    Resultado resultado_ = Resultado::Cancelada;
    Calibracion calibracion_;
};
