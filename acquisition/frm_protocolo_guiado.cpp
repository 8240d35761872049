/*
 * Builds the modal guided-protocol dialog. A combo picks one of three protocols and switches a
 * stacked page holding that protocol's fields. The combo's index is used as the TipoProtocolo
 * value in both directions, so the order of its items, pages and enumerators must agree. The
 * constructor shows the given settings, with an optional supramaximal amplitude put in place of
 * the summation and fatigue amplitudes. Aceptar reads only the current page into a copy of the
 * stored settings and validates it. Only then does it replace ajustes_, save them through
 * fntGuardaAjustesProtocolo and accept.
 */
#include "acquisition/frm_protocolo_guiado.h"

#include "common/dialogos.h"
#include "common/mod_global.h"
#include "recording/formatos.h"
#include "widgets/estilos.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// A number's box on a page's form, under its label.
QLineEdit* fntCampo(QFormLayout* formulario, const QString& strEtiqueta, const char* nombre) {
    // The box's parent is the form's page widget. fntLee relies on this to skip the fields of
    // pages that are not shown.
    auto* campo = new QLineEdit(formulario->parentWidget());
    campo->setObjectName(QString::fromLatin1(nombre));
    campo->setMaxLength(12);
    formulario->addRow(strEtiqueta, campo);
    return campo;
}

// A typed number, or the message that names the field.
std::optional<QString> fntLeeNumero(const QLineEdit* campo, const QString& strNombre,
                                    double& dblValor) {
    // Surrounding spaces are ignored. On failure dblValor is left untouched and the message
    // carries the field's name.
    const std::optional<double> v = fntConvierteNumero(campo->text().trimmed());
    if (!v) {
        return QStringLiteral("%1: escribe un número").arg(strNombre);
    }
    dblValor = *v;
    return std::nullopt;
}

} // namespace

frmProtocoloGuiado::frmProtocoloGuiado(const AjustesProtocolo& ajustes,
                                       std::optional<double> dblSupramaxima, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      ajustes_(ajustes) {
    setObjectName(QStringLiteral("frmProtocoloGuiado"));
    setWindowTitle(QStringLiteral("Protocolo Guiado"));
    setModal(true);
    setFont(fntFuenteArial(9.75, false));

    auto* capa = new QVBoxLayout(this);
    auto* fila = new QHBoxLayout;
    auto* lblProtocolo = new QLabel(QStringLiteral("&Protocolo:"), this);
    cboProtocolo = new QComboBox(this);
    cboProtocolo->setObjectName(QStringLiteral("cboProtocolo"));
    // This order fixes which combo index means which protocol, and the pages are added in the same
    // order.
    for (TipoProtocolo t :
         {TipoProtocolo::Reclutamiento, TipoProtocolo::SumacionTetanos, TipoProtocolo::Fatiga}) {
        cboProtocolo->addItem(fntNombreProtocolo(t));
    }
    lblProtocolo->setBuddy(cboProtocolo);
    fila->addWidget(lblProtocolo);
    fila->addWidget(cboProtocolo, 1);
    capa->addLayout(fila);

    pilPaginas = new QStackedWidget(this);
    pilPaginas->setObjectName(QStringLiteral("pilPaginas"));
    capa->addWidget(pilPaginas);

    auto* pagReclutamiento = new QWidget(pilPaginas);
    auto* formR = new QFormLayout(pagReclutamiento);
    txtInicio = fntCampo(formR, QStringLiteral("Amplitud &inicial (V):"), "txtInicio");
    txtPaso = fntCampo(formR, QStringLiteral("I&ncremento (V):"), "txtPaso");
    txtMaxima = fntCampo(formR, QStringLiteral("Amplitud &máxima (V):"), "txtMaxima");
    txtContracciones =
        fntCampo(formR, QStringLiteral("Con&tracciones por paso (a 1 Hz):"), "txtContracciones");
    formR->addRow(new QLabel(QStringLiteral("Termina cuando la fuerza deja de crecer (menos de un "
                                            "5 % en tres pasos seguidos) o en la amplitud máxima."),
                             pagReclutamiento));
    pilPaginas->addWidget(pagReclutamiento);

    auto* pagSumacion = new QWidget(pilPaginas);
    auto* formS = new QFormLayout(pagSumacion);
    txtAmplitudSumacion = fntCampo(formS, QStringLiteral("Ampli&tud (V):"), "txtAmplitudSumacion");
    txtTrenSumacion =
        fntCampo(formS, QStringLiteral("&Duración de cada tren (s):"), "txtTrenSumacion");
    txtDescanso = fntCampo(formS, QStringLiteral("D&escanso entre trenes (s):"), "txtDescanso");
    lstFrecuencias = new QListWidget(pagSumacion);
    lstFrecuencias->setObjectName(QStringLiteral("lstFrecuencias"));
    lstFrecuencias->setMinimumHeight(160);
    // Entries start at 1 and stop below kNumeroDivisores. Row i stands for frequency number i + 1,
    // and each row has its own checkbox.
    for (int16_t i = 1; i < kNumeroDivisores; ++i) {
        auto* elemento = new QListWidgetItem(fntTextoHercios(i), lstFrecuencias);
        elemento->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        elemento->setCheckState(Qt::Unchecked);
    }
    formS->addRow(QStringLiteral("&Frecuencias:"), lstFrecuencias);
    pilPaginas->addWidget(pagSumacion);

    auto* pagFatiga = new QWidget(pilPaginas);
    auto* formF = new QFormLayout(pagFatiga);
    cboFrecuenciaFatiga = new QComboBox(pagFatiga);
    cboFrecuenciaFatiga->setObjectName(QStringLiteral("cboFrecuenciaFatiga"));
    // Same numbering as the list: combo row = frequency number − 1.
    for (int16_t i = 1; i < kNumeroDivisores; ++i) {
        cboFrecuenciaFatiga->addItem(fntTextoHercios(i));
    }
    formF->addRow(QStringLiteral("&Frecuencia:"), cboFrecuenciaFatiga);
    txtAmplitudFatiga = fntCampo(formF, QStringLiteral("Ampli&tud (V):"), "txtAmplitudFatiga");
    txtTrenFatiga = fntCampo(formF, QStringLiteral("&Duración de cada tren (s):"), "txtTrenFatiga");
    txtPeriodo = fntCampo(formF, QStringLiteral("&Un tren cada (s):"), "txtPeriodo");
    txtFraccion = fntCampo(formF, QStringLiteral("Hasta que la fuerza baje del (% de la &inicial):"),
                           "txtFraccion");
    txtLimite = fntCampo(formF, QStringLiteral("O como &mucho (s):"), "txtLimite");
    pilPaginas->addWidget(pagFatiga);

    // The combo's index drives which page is shown.
    connect(cboProtocolo, &QComboBox::currentIndexChanged, pilPaginas,
            &QStackedWidget::setCurrentIndex);

    auto* botones = new QHBoxLayout;
    auto* btnAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    btnAceptar->setDefault(true);
    auto* btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    botones->addStretch(1);
    botones->addWidget(btnAceptar);
    botones->addWidget(btnCancelar);
    capa->addLayout(botones);
    connect(btnAceptar, &QPushButton::clicked, this, &frmProtocoloGuiado::subAcepta);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    // The supramaximal amplitude changes only what is shown. ajustes_ keeps it only if the user
    // accepts.
    AjustesProtocolo mostrados = ajustes;
    if (dblSupramaxima) {
        mostrados.sumacion.dblAmplitud = *dblSupramaxima;
        mostrados.fatiga.dblAmplitud = *dblSupramaxima;
    }
    subMuestra(mostrados);
    subCentraEnPantalla(this);
}

void frmProtocoloGuiado::subMuestra(const AjustesProtocolo& a) {
    cboProtocolo->setCurrentIndex(static_cast<int>(a.tipo));
    pilPaginas->setCurrentIndex(static_cast<int>(a.tipo));
    // Volts as the board can give them: one decimal.
    const auto voltios = [](double v) { return fntTextoNumero(std::round(v * 10) / 10); };
    txtInicio->setText(voltios(a.reclutamiento.dblInicio));
    txtPaso->setText(voltios(a.reclutamiento.dblPaso));
    txtMaxima->setText(voltios(a.reclutamiento.dblMaxima));
    txtContracciones->setText(QString::number(a.reclutamiento.iContracciones));
    txtAmplitudSumacion->setText(voltios(a.sumacion.dblAmplitud));
    txtTrenSumacion->setText(fntTextoNumero(a.sumacion.dblDuracionTren));
    txtDescanso->setText(fntTextoNumero(a.sumacion.dblDescanso));
    for (int i = 0; i < lstFrecuencias->count(); ++i) {
        const auto entrada = static_cast<int16_t>(i + 1);
        const bool marcada = std::find(a.sumacion.frecuencias.begin(), a.sumacion.frecuencias.end(),
                                       entrada) != a.sumacion.frecuencias.end();
        lstFrecuencias->item(i)->setCheckState(marcada ? Qt::Checked : Qt::Unchecked);
    }
    // Frequency number 3 selects row 2. Zero or less falls back to row 0.
    cboFrecuenciaFatiga->setCurrentIndex(std::max(0, a.fatiga.intFrecuencia - 1));
    txtAmplitudFatiga->setText(voltios(a.fatiga.dblAmplitud));
    txtTrenFatiga->setText(fntTextoNumero(a.fatiga.dblDuracionTren));
    txtPeriodo->setText(fntTextoNumero(a.fatiga.dblPeriodo));
    // The fraction is stored from 0 to 1 and shown as a percent with one decimal: 0.4567 →
    // round(456.7) / 10 = 45.7.
    txtFraccion->setText(fntTextoNumero(std::round(a.fatiga.dblFraccion * 1000) / 10));
    txtLimite->setText(fntTextoNumero(a.fatiga.dblLimite));
}

std::optional<QString> frmProtocoloGuiado::fntLee(AjustesProtocolo& a) const {
    // An out-of-range index is clamped. −1, meaning no selection, becomes the first protocol.
    a.tipo = static_cast<TipoProtocolo>(std::clamp(cboProtocolo->currentIndex(), 0, 2));
    double contracciones = 0;
    double fraccion = 0;
    // Each field with the name used in its error and where its number goes. Contractions and the
    // fraction go through locals because each needs a conversion afterwards.
    const std::pair<const QLineEdit*, std::pair<const char*, double*>> campos[] = {
        {txtInicio, {"Amplitud inicial", &a.reclutamiento.dblInicio}},
        {txtPaso, {"Incremento", &a.reclutamiento.dblPaso}},
        {txtMaxima, {"Amplitud máxima", &a.reclutamiento.dblMaxima}},
        {txtContracciones, {"Contracciones por paso", &contracciones}},
        {txtAmplitudSumacion, {"Amplitud", &a.sumacion.dblAmplitud}},
        {txtTrenSumacion, {"Duración de cada tren", &a.sumacion.dblDuracionTren}},
        {txtDescanso, {"Descanso entre trenes", &a.sumacion.dblDescanso}},
        {txtAmplitudFatiga, {"Amplitud", &a.fatiga.dblAmplitud}},
        {txtTrenFatiga, {"Duración de cada tren", &a.fatiga.dblDuracionTren}},
        {txtPeriodo, {"Un tren cada", &a.fatiga.dblPeriodo}},
        {txtFraccion, {"Fracción de la fuerza inicial", &fraccion}},
        {txtLimite, {"Tiempo límite", &a.fatiga.dblLimite}},
    };
    // The fields are checked in table order, and the first bad one ends the read with its message.
    for (const auto& [campo, destino] : campos) {
        // Only the page of the protocol chosen has to be right.
        if (campo->parentWidget() != pilPaginas->currentWidget()) {
            continue;
        }
        if (auto error = fntLeeNumero(campo, QString::fromUtf8(destino.first), *destino.second)) {
            return error;
        }
    }
    if (a.tipo == TipoProtocolo::Reclutamiento) {
        // A whole number of at most 1000 in magnitude is required, so 2.5 is refused and the int
        // cast stays in range.
        if (contracciones != std::floor(contracciones) || std::abs(contracciones) > 1000) {
            return QStringLiteral("Contracciones por paso: escribe un número entero");
        }
        a.reclutamiento.iContracciones = static_cast<int>(contracciones);
    }
    if (a.tipo == TipoProtocolo::Fatiga) {
        // The percent is turned back into a fraction: 45.7 → 0.457.
        a.fatiga.dblFraccion = fraccion / 100.0;
        a.fatiga.intFrecuencia = static_cast<int16_t>(cboFrecuenciaFatiga->currentIndex() + 1);
    }
    if (a.tipo == TipoProtocolo::SumacionTetanos) {
        // Rebuilt from the checked rows: with rows 0 and 2 checked the list becomes {1, 3}.
        a.sumacion.frecuencias.clear();
        for (int i = 0; i < lstFrecuencias->count(); ++i) {
            if (lstFrecuencias->item(i)->checkState() == Qt::Checked) {
                a.sumacion.frecuencias.push_back(static_cast<int16_t>(i + 1));
            }
        }
    }
    // Last check by fntValidaAjustes. Fields on the other pages still hold the values copied from
    // ajustes_.
    return fntValidaAjustes(a);
}

void frmProtocoloGuiado::subAcepta() {
    // Works on a copy, so input that fails leaves ajustes_ as it was.
    AjustesProtocolo a = ajustes_;
    if (const std::optional<QString> error = fntLee(a)) {
        subMensajeError(this, QStringLiteral("Error: ") + *error);
        return;
    }
    ajustes_ = a;
    // Saved before the dialog closes, so the next dialog opens with these values.
    fntGuardaAjustesProtocolo(ajustes_);
    accept();
}
