#include "widgets/frm_propiedades_aquisicion.h"

#include "widgets/estilos.h"
#include "recording/formatos.h"
#include "common/dialogos.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmPropiedadesAquisicion::frmPropiedadesAquisicion(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmPropiedadesAquisicion"));
    setWindowTitle(QStringLiteral("Propiedades de la Aquisición"));
    setModal(true);

    const QFont negrita = fntFuenteArial(11.25, true);
    const QFont normal = fntFuenteArial(11.25, false);

    auto* fraGraficos = new QGroupBox(QStringLiteral("Gráficos"), this);
    fraGraficos->setObjectName(QStringLiteral("fraGraficos"));
    fraGraficos->setFont(negrita);
    comCanalesVisibles = new QComboBox(fraGraficos);
    comCanalesVisibles->setObjectName(QStringLiteral("comCanalesVisibles"));
    comCanalesVisibles->setFont(negrita);
    auto* capaGraficos = new QVBoxLayout(fraGraficos);
    capaGraficos->setContentsMargins(6, 2, 6, 4);
    capaGraficos->addWidget(comCanalesVisibles);

    auto* fraEscala = new QGroupBox(QStringLiteral("Escala Temporal"), this);
    fraEscala->setObjectName(QStringLiteral("fraEscalaTemporal"));
    fraEscala->setFont(negrita);
    auto* lblSegundos = new QLabel(QStringLiteral("sg:"), fraEscala);
    lblSegundos->setFont(negrita);
    comSegundos = new QComboBox(fraEscala);
    comSegundos->setObjectName(QStringLiteral("comSegundos"));
    comSegundos->setFont(negrita);
    auto* capaEscala = new QHBoxLayout(fraEscala);
    capaEscala->setContentsMargins(6, 2, 6, 4);
    capaEscala->addWidget(lblSegundos);
    capaEscala->addWidget(comSegundos, 1);

    auto* fraRango = new QGroupBox(QStringLiteral("Rango Fuerza"), this);
    fraRango->setObjectName(QStringLiteral("fraRangoFuerza"));
    fraRango->setFont(negrita);
    auto* lblMinimo = new QLabel(QStringLiteral("Min:"), fraRango);
    lblMinimo->setFont(negrita);
    auto* lblMaximo = new QLabel(QStringLiteral("Max:"), fraRango);
    lblMaximo->setFont(negrita);
    txtMinimo = new QLineEdit(QStringLiteral("0"), fraRango);
    txtMinimo->setObjectName(QStringLiteral("txtMinimo"));
    txtMinimo->setFont(normal);
    txtMaximo = new QLineEdit(QStringLiteral("0"), fraRango);
    txtMaximo->setObjectName(QStringLiteral("txtMaximo"));
    txtMaximo->setFont(normal);
    auto* capaRango = new QHBoxLayout(fraRango);
    capaRango->setContentsMargins(6, 2, 6, 4);
    capaRango->addWidget(lblMinimo);
    capaRango->addWidget(txtMinimo, 1);
    capaRango->addWidget(lblMaximo);
    capaRango->addWidget(txtMaximo, 1);

    for (QGroupBox* marco : {fraGraficos, fraEscala, fraRango}) {
        subColoreaTituloMarco(marco, fntColorTituloActivo());
    }

    btnAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    btnAceptar->setFont(negrita);
    btnAceptar->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setFont(negrita);
    btnCancelar->setAutoDefault(false);

    auto* capa = new QGridLayout(this);
    capa->setContentsMargins(6, 4, 6, 6);
    capa->setSpacing(4);
    capa->addWidget(fraGraficos, 0, 0, 1, 2);
    capa->addWidget(fraEscala, 1, 0);
    capa->addWidget(fraRango, 1, 1);
    capa->setColumnStretch(0, 2);
    capa->setColumnStretch(1, 3);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(btnAceptar);
    botones->addWidget(btnCancelar);
    botones->addStretch(1);
    capa->addLayout(botones, 2, 0, 1, 2);

    setFixedSize(fntTwipsAPixeles(5310, this), fntTwipsAPixeles(2805, this));

    connect(btnAceptar, &QPushButton::clicked, this, &frmPropiedadesAquisicion::btnAceptar_Click);
    connect(btnCancelar, &QPushButton::clicked, this, &frmPropiedadesAquisicion::btnCancelar_Click);
}

void frmPropiedadesAquisicion::subCarga() {
    subLlenaListasGraficos(comCanalesVisibles, comSegundos, iModoGrafico, iSegundos);
    txtMinimo->setText(fntTextoNumero(dblValorMinimoFuerza));
    txtMaximo->setText(fntTextoNumero(dblValorMaximoFuerza));
    if (auto* fraRango = findChild<QGroupBox*>(QStringLiteral("fraRangoFuerza"))) {
        fraRango->setTitle(strUnidadFuerza.isEmpty()
                               ? QStringLiteral("Rango Fuerza")
                               : QStringLiteral("Rango Fuerza (%1)").arg(strUnidadFuerza));
    }
}

void frmPropiedadesAquisicion::showEvent(QShowEvent* evento) {
    if (!bCargado) {
        bCargado = true;
        subCarga();
        subCentraEnPantalla(this);
    }
    QDialog::showEvent(evento);
}

void frmPropiedadesAquisicion::btnAceptar_Click() {
    double minimo = 0;
    double maximo = 0;
    if (const auto mensaje =
            fntValidaRangoFuerza(txtMinimo->text(), txtMaximo->text(), minimo, maximo)) {
        subMensajeError(this, *mensaje);
        return;
    }
    dblValorMinimoFuerza = minimo;
    dblValorMaximoFuerza = maximo;
    iSegundos = static_cast<int16_t>(comSegundos->currentIndex() + 1);
    iModoGrafico = static_cast<int16_t>(comCanalesVisibles->currentIndex());
    bSalida = true;
    accept();
}

void frmPropiedadesAquisicion::btnCancelar_Click() {
    bSalida = false;
    reject();
}
