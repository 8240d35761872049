// The readouts panel of a history window: "Punto 1", "Punto 2" and "Diferencia", each with the
// time, force, amplitude and frequency of its sample (the differences: "Punto 2" minus "Punto 1").
#pragma once

#include "recording/calibracion.h"
#include "sample_buffer/sample_buffer.h"

#include <QFrame>

#include <array>
#include <optional>

class QGroupBox;
class QLabel;

class PanelLecturas : public QFrame {
    Q_OBJECT
public:
    explicit PanelLecturas(QWidget* parent = nullptr);

    // Shows the sample of point i (0 or 1; forces in volts, shown in the calibration's unit) and
    // the differences again.
    void subMuestra(int i, const MuestraBuffer& muestra,
                    const std::optional<Calibracion>& calibracion);

    // Frames 0 "Punto 1", 1 "Punto 2", 2 "Diferencia" and their value labels.
    std::array<QGroupBox*, 3> fraMarco{};
    std::array<QLabel*, 3> lblTiempo{};
    std::array<QLabel*, 3> lblFuerza{};
    std::array<QLabel*, 3> lblAmplitud{};
    std::array<QLabel*, 3> lblFrecuencia{};
};
