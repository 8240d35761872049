/*
 * Builds the modal force-calibration dialog and turns two points taken from the live signal into a
 * calibration. Each "Tomar" button asks the injected source for a recent mean, then stores its
 * volts in that point's slot and shows it in that point's label. Aceptar passes both stored volts,
 * both typed known values and the chosen unit to fntCalculaCalibracion. Only when that returns a
 * Calibracion rather than a message does the dialog keep it and close as accepted. Quitar closes
 * as accepted with Quitada, Cancelar rejects and leaves Cancelada, and the caller reads
 * resultado() and calibracion() afterwards.
 */
#include "acquisition/frm_calibracion.h"

#include "widgets/estilos.h"
#include "common/dialogos.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Text of the bottom label: a fixed sentence when no calibration is passed, otherwise its slope,
// unit and offset.
QString fntTextoActual(const std::optional<Calibracion>& actual) {
    if (!actual) {
        return QStringLiteral("Sin calibrar: la fuerza se muestra en voltios.");
    }
    QLocale locale;
    // Group separators are left out, so a large slope prints as one unbroken run of digits.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const auto numero = [&locale](double v) {
        // Six significant digits in 'g' form, with the locale's decimal mark: 12.3456789 shows as
        // 12.3457.
        return locale.toString(v, 'g', 6);
    };
    // %2 appears twice, so the one unit argument fills both places.
    return QStringLiteral("Calibración actual: %1 %2 por voltio, %3 %2 a 0 V.")
        .arg(numero(actual->dblPendiente), actual->strUnidad, numero(actual->dblOrdenada));
}

} // namespace

frmCalibracion::frmCalibracion(FuenteMedia fuente, const std::optional<Calibracion>& actual,
                               QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      fuente_(std::move(fuente)) {
    setObjectName(QStringLiteral("frmCalibracion"));
    setWindowTitle(QStringLiteral("Calibración de Fuerza"));
    setModal(true);
    const QFont negrita = fntFuenteArial(9.75, true);
    const QFont normal = fntFuenteArial(9.75, false);
    setFont(normal);

    auto* capa = new QVBoxLayout(this);
    auto* lblAyuda = new QLabel(
        QStringLiteral("Toma el primer punto sin peso y el segundo con un peso conocido colgado. "
                       "Cada punto es la media del último segundo de la señal."),
        this);
    lblAyuda->setWordWrap(true);
    capa->addWidget(lblAyuda);

    // Starting known values: 0 for the unweighted point and 50 for the weighted one, as the help
    // text asks.
    const QStringList valoresIniciales = {QStringLiteral("0"), QStringLiteral("50")};
    for (int i = 0; i < 2; ++i) {
        auto* caja = new QGroupBox(QStringLiteral("Punto %1").arg(i + 1), this);
        caja->setObjectName(QStringLiteral("fraPunto%1").arg(i + 1));
        caja->setFont(negrita);
        auto* rejilla = new QGridLayout(caja);
        cmdTomar_[i] = new QPushButton(QStringLiteral("&Tomar"), caja);
        // The second button gets its own mnemonic letter, so the two "Tomar" buttons do not share
        // one shortcut.
        if (i == 1) {
            cmdTomar_[i]->setText(QStringLiteral("T&omar"));
        }
        cmdTomar_[i]->setObjectName(QStringLiteral("cmdTomar%1").arg(i + 1));
        // No button becomes default when it takes focus, so Enter typed in a value box does not
        // take a point.
        cmdTomar_[i]->setAutoDefault(false);
        lblPunto_[i] = new QLabel(QStringLiteral("Sin tomar"), caja);
        lblPunto_[i]->setObjectName(QStringLiteral("lblPunto%1").arg(i + 1));
        lblPunto_[i]->setFont(normal);
        lblPunto_[i]->setMinimumWidth(260);
        auto* lblValor = new QLabel(QStringLiteral("Valor conocido:"), caja);
        lblValor->setFont(normal);
        txtValor_[i] = new QLineEdit(valoresIniciales[i], caja);
        txtValor_[i]->setObjectName(QStringLiteral("txtValor%1").arg(i + 1));
        txtValor_[i]->setFont(normal);
        lblValor->setBuddy(txtValor_[i]);
        rejilla->addWidget(cmdTomar_[i], 0, 0);
        rejilla->addWidget(lblPunto_[i], 0, 1, 1, 2);
        rejilla->addWidget(lblValor, 1, 0);
        rejilla->addWidget(txtValor_[i], 1, 1);
        capa->addWidget(caja);
        // The index is captured by value, so each button always fills its own point.
        connect(cmdTomar_[i], &QPushButton::clicked, this, [this, i] { subToma(i); });
    }

    auto* filaUnidad = new QHBoxLayout;
    auto* lblUnidad = new QLabel(QStringLiteral("&Unidad:"), this);
    cboUnidad_ = new QComboBox(this);
    cboUnidad_->setObjectName(QStringLiteral("cboUnidad"));
    cboUnidad_->addItems(fntUnidadesCalibracion());
    // The existing calibration's unit is preselected. A unit not among the listed items leaves the
    // first item selected.
    if (actual) {
        cboUnidad_->setCurrentText(actual->strUnidad);
    }
    lblUnidad->setBuddy(cboUnidad_);
    filaUnidad->addWidget(lblUnidad);
    filaUnidad->addWidget(cboUnidad_);
    filaUnidad->addStretch(1);
    capa->addLayout(filaUnidad);

    auto* lblActual = new QLabel(fntTextoActual(actual), this);
    lblActual->setObjectName(QStringLiteral("lblActual"));
    lblActual->setWordWrap(true);
    capa->addWidget(lblActual);

    auto* botones = new QHBoxLayout;
    auto* cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    auto* cmdQuitar = new QPushButton(QStringLiteral("&Quitar calibración"), this);
    cmdQuitar->setObjectName(QStringLiteral("cmdQuitar"));
    // Removing is offered only when there is a calibration to remove.
    cmdQuitar->setEnabled(actual.has_value());
    auto* cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    for (QPushButton* b : {cmdAceptar, cmdQuitar, cmdCancelar}) {
        b->setAutoDefault(false);
    }
    botones->addStretch(1);
    botones->addWidget(cmdAceptar);
    botones->addWidget(cmdQuitar);
    botones->addWidget(cmdCancelar);
    capa->addLayout(botones);
    connect(cmdAceptar, &QPushButton::clicked, this, &frmCalibracion::subAcepta);
    connect(cmdQuitar, &QPushButton::clicked, this, &frmCalibracion::subQuita);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    subCentraEnPantalla(this);
}

// When the source is empty or yields nothing, only the error is shown: the point's stored volts
// and label keep whatever they held before.
void frmCalibracion::subToma(int iPunto) {
    const std::optional<MuestrasRecientes::Media> media = fuente_ ? fuente_() : std::nullopt;
    if (!media) {
        subMensajeError(this, QStringLiteral("Error: No llegan muestras de la placa: inicia el "
                                             "experimento antes de tomar un punto"));
        return;
    }
    // These stored volts are what subAcepta passes on. A point never taken stays an empty
    // optional.
    dblVoltios_[static_cast<std::size_t>(iPunto)] = media->dblVoltios;
    lblPunto_[static_cast<std::size_t>(iPunto)]->setText(fntTextoPuntoCalibracion(*media));
}

// The result holds either an error message or a Calibracion. On an error the dialog stays open
// with everything as typed.
void frmCalibracion::subAcepta() {
    const auto resultado =
        fntCalculaCalibracion(dblVoltios_[0], txtValor_[0]->text(), dblVoltios_[1],
                              txtValor_[1]->text(), cboUnidad_->currentText());
    if (const auto* error = std::get_if<QString>(&resultado)) {
        subMensajeError(this, *error);
        return;
    }
    calibracion_ = std::get<Calibracion>(resultado);
    resultado_ = Resultado::Aplicada;
    accept();
}

// No check is made here: the caller sees Quitada and decides what to drop.
void frmCalibracion::subQuita() {
    resultado_ = Resultado::Quitada;
    accept();
}
