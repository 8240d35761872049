/*
 * Builds the graph-settings form and moves values between an AjustesGraficos and its controls. The
 * form has three group boxes: a graph-mode list, a seconds list, and minimum and maximum force
 * fields. subMuestra fills the lists and writes the limits rounded to the range's precision.
 * fntLee parses the fields back and returns either the settings or the refusal message, and
 * fntLeeOAvisa shows that message instead. The lists map by index: the graph mode is the index
 * itself, and the seconds are the index plus one.
 */
#include "widgets/frm_ajustes_graficos.h"

#include "recording/formatos.h"
#include "widgets/estilos.h"
#include "common/dialogos.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
// Children that set no font of their own inherit this one, which is how the frames' labels get
// fuenteTitulos.
QGroupBox* fntMarco(QWidget* padre, const QString& titulo, const QString& nombre,
                    const QFont& fuente) {
    auto* marco = new QGroupBox(titulo, padre);
    marco->setObjectName(nombre);
    marco->setFont(fuente);
    return marco;
}

// Passing the frame to the layout's constructor installs it as that frame's layout, so each frame
// gets exactly one such row.
QHBoxLayout* fntCapaFila(QGroupBox* marco) {
    auto* capa = new QHBoxLayout(marco);
    capa->setContentsMargins(6, 2, 6, 4);
    return capa;
}
} // namespace

frmAjustesGraficos::frmAjustesGraficos(const QFont& fuenteTitulos, const QFont& fuenteControles,
                                       QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("frmAjustesGraficos"));

    auto* fraGraficos =
        fntMarco(this, QStringLiteral("Gráficos"), QStringLiteral("fraGraficos"), fuenteTitulos);
    comCanalesVisibles = new QComboBox(fraGraficos);
    comCanalesVisibles->setObjectName(QStringLiteral("comCanalesVisibles"));
    comCanalesVisibles->setFont(fuenteControles);
    fntCapaFila(fraGraficos)->addWidget(comCanalesVisibles);

    auto* fraEscala = fntMarco(this, QStringLiteral("Escala Temporal"),
                               QStringLiteral("fraEscalaTemporal"), fuenteTitulos);
    auto* lblSegundos = new QLabel(QStringLiteral("sg:"), fraEscala);
    comSegundos = new QComboBox(fraEscala);
    comSegundos->setObjectName(QStringLiteral("comSegundos"));
    comSegundos->setFont(fuenteControles);
    QHBoxLayout* capaEscala = fntCapaFila(fraEscala);
    capaEscala->addWidget(lblSegundos);
    capaEscala->addWidget(comSegundos, 1);

    fraRango = fntMarco(this, QStringLiteral("Rango Fuerza"), QStringLiteral("fraRangoFuerza"),
                        fuenteTitulos);
    auto* lblMinimo = new QLabel(QStringLiteral("Min:"), fraRango);
    auto* lblMaximo = new QLabel(QStringLiteral("Max:"), fraRango);
    txtMinimo = new QLineEdit(QStringLiteral("0"), fraRango);
    txtMinimo->setObjectName(QStringLiteral("txtMinimo"));
    txtMaximo = new QLineEdit(QStringLiteral("0"), fraRango);
    txtMaximo->setObjectName(QStringLiteral("txtMaximo"));
    // Room for the widest limit the dialogs take, a million below zero with decimals.
    const int ancho = QFontMetrics(fuenteControles).horizontalAdvance(QStringLiteral("-1000000,00"));
    for (QLineEdit* texto : {txtMinimo, txtMaximo}) {
        texto->setFont(fuenteControles);
        texto->setAlignment(Qt::AlignRight);
        texto->setMinimumWidth(ancho + 12);
    }
    QHBoxLayout* capaRango = fntCapaFila(fraRango);
    capaRango->addWidget(lblMinimo);
    capaRango->addWidget(txtMinimo, 1);
    capaRango->addWidget(lblMaximo);
    capaRango->addWidget(txtMaximo, 1);

    // Only the titles take the caption colour; subColoreaTituloMarco gives the lists, fields and
    // labels back the application's text colour.
    for (QGroupBox* marco : {fraGraficos, fraEscala, fraRango}) {
        subColoreaTituloMarco(marco, fntColorTituloActivo());
    }

    // The graph mode across the top, the time scale and the force range under it.
    auto* capa = new QGridLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->setSpacing(4);
    capa->addWidget(fraGraficos, 0, 0, 1, 2);
    capa->addWidget(fraEscala, 1, 0);
    capa->addWidget(fraRango, 1, 1);
    // Spare width is shared 2:5 between the time scale and the force range, and the graph-mode
    // frame spans both columns.
    capa->setColumnStretch(0, 2);
    capa->setColumnStretch(1, 5);
}

void frmAjustesGraficos::subMuestra(const AjustesGraficos& ajustes, const QString& strUnidad) {
    subLlenaListasGraficos(comCanalesVisibles, comSegundos, ajustes.iModoGrafico,
                           ajustes.iSegundos);
    // fabs keeps the width positive for a reversed range. Equal limits give 0, which
    // fntTextoLimite shows unrounded.
    const double ancho = std::fabs(ajustes.dblMaximoFuerza - ajustes.dblMinimoFuerza);
    txtMinimo->setText(fntTextoLimite(ajustes.dblMinimoFuerza, ancho));
    txtMaximo->setText(fntTextoLimite(ajustes.dblMaximoFuerza, ancho));
    // fraRango is kept as a member only so that its title can carry the unit.
    fraRango->setTitle(strUnidad.isEmpty() ? QStringLiteral("Rango Fuerza")
                                           : QStringLiteral("Rango Fuerza (%1)").arg(strUnidad));
}

std::variant<AjustesGraficos, QString> frmAjustesGraficos::fntLee() const {
    AjustesGraficos ajustes;
    // fntValidaRangoFuerza writes the parsed limits straight into ajustes and returns a message
    // only when it refuses them. On a refusal the lists are not read at all.
    if (const auto mensaje = fntValidaRangoFuerza(txtMinimo->text(), txtMaximo->text(),
                                                  ajustes.dblMinimoFuerza,
                                                  ajustes.dblMaximoFuerza)) {
        return *mensaje;
    }
    // Index 0 means 1 second, matching subLlenaListasGraficos, which lists 1, 2, 3 and so on.
    ajustes.iSegundos = static_cast<int16_t>(comSegundos->currentIndex() + 1);
    ajustes.iModoGrafico = static_cast<int16_t>(comCanalesVisibles->currentIndex());
    return ajustes;
}

QString frmAjustesGraficos::fntTextoLimite(double dblValor, double dblAnchoRango) {
    // !(width > 0) also catches NaN. A zero, negative or non-finite width, or a non-finite value,
    // is shown without rounding.
    if (!(dblAnchoRango > 0) || !std::isfinite(dblAnchoRango) || !std::isfinite(dblValor)) {
        return fntTextoNumero(dblValor);
    }
    // Decimals enough for a thousandth of the width. A width of 5 gives floor(0.69) = 0, so 3
    // decimals; 0.5 gives 4; 2000 gives 0; and 1e6 gives -3, which is clamped to 0.
    const int decimales =
        std::clamp(3 - static_cast<int>(std::floor(std::log10(dblAnchoRango))), 0, 12);
    const double escala = std::pow(10.0, decimales);
    // For example, 1.23456 with a width of 5 gives 1234.56, which rounds to 1235 and becomes
    // 1.235.
    const double redondeado = std::round(dblValor * escala) / escala;
    // No "-0" for a limit that rounds to nothing.
    return fntTextoNumero(redondeado == 0 ? 0.0 : redondeado);
}

std::optional<AjustesGraficos> frmAjustesGraficos::fntLeeOAvisa() const {
    auto leidos = fntLee();
    if (const auto* mensaje = std::get_if<QString>(&leidos)) {
        // window() puts the message over the dialog that holds the form, not over the form itself.
        subMensajeError(window(), *mensaje);
        return std::nullopt;
    }
    return std::get<AjustesGraficos>(leidos);
}
