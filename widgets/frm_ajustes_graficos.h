// The graph settings that both the set-up of a new experiment ("Inicio de Experimento") and the
// properties dialog ask for: the graph mode ("Gráficos"), the seconds across a graph ("Escala
// Temporal") and the force range ("Rango Fuerza", in the calibration's unit). One form, which each
// dialog places and gives its fonts.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <variant>

class QComboBox;
class QGroupBox;
class QLineEdit;

struct AjustesGraficos {
    int16_t iModoGrafico = 0; // 0..3
    int16_t iSegundos = 5;    // 1..31
    double dblMinimoFuerza = 0;
    double dblMaximoFuerza = 5;
};

class frmAjustesGraficos : public QWidget {
    Q_OBJECT
public:
    // fuenteTitulos: the frames' titles and their labels; fuenteControles: the lists and fields.
    frmAjustesGraficos(const QFont& fuenteTitulos, const QFont& fuenteControles,
                       QWidget* parent = nullptr);

    // Shows the settings, the force range in strUnidad ("g", "mN", "N"; empty in volts).
    void subMuestra(const AjustesGraficos& ajustes, const QString& strUnidad);
    // The settings as chosen and typed, or the message that refuses the force range.
    std::variant<AjustesGraficos, QString> fntLee() const;
    // The same, as a dialog's "Aceptar" reads it: a refusal is shown over the dialog and gives
    // nothing.
    std::optional<AjustesGraficos> fntLeeOAvisa() const;

    // A force limit as its field shows it: rounded to a thousandth of the range's width (a limit
    // moved into a calibration's unit has as many decimals as a double holds), in its shortest
    // form with the locale's decimal mark.
    static QString fntTextoLimite(double dblValor, double dblAnchoRango);

private:
    QGroupBox* fraRango;
    QComboBox* comCanalesVisibles;
    QComboBox* comSegundos;
    QLineEdit* txtMinimo;
    QLineEdit* txtMaximo;
};
