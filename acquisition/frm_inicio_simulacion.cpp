#include "acquisition/frm_inicio_simulacion.h"

#include "widgets/estilos.h"
#include "recording/formatos.h"
#include "common/dialogos.h"
#include "common/mod_global.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLabel* fntEtiquetaBlanca(QWidget* padre, const QString& nombre) {
    auto* etiqueta = new QLabel(padre);
    etiqueta->setObjectName(nombre);
    etiqueta->setFont(fntFuenteArial(9, false));
    etiqueta->setAutoFillBackground(true);
    QPalette paleta = etiqueta->palette();
    paleta.setColor(QPalette::Window, Qt::white);
    paleta.setColor(QPalette::WindowText, Qt::black);
    etiqueta->setPalette(paleta);
    etiqueta->setFrameShape(QFrame::Panel);
    etiqueta->setFrameShadow(QFrame::Sunken);
    etiqueta->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return etiqueta;
}

QGroupBox* fntMarco(QWidget* padre, const QString& titulo, const QString& nombre,
                    const QFont& fuente, const QColor& color) {
    auto* marco = new QGroupBox(titulo, padre);
    marco->setObjectName(nombre);
    marco->setFont(fuente);
    QPalette paleta = marco->palette();
    paleta.setColor(QPalette::WindowText, color);
    marco->setPalette(paleta);
    return marco;
}

// The controls inside a coloured frame keep the ordinary text colour.
void subColorNormal(QWidget* control) {
    QPalette paleta = control->palette();
    paleta.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
    control->setPalette(paleta);
}
} // namespace

frmInicioSimulacion::frmInicioSimulacion(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmInicioSimulacion"));
    setWindowTitle(QStringLiteral("Inicio de Experimento"));
    setModal(true);

    const QFont tituloSuperior = fntFuenteArial(9.75, true);
    const QFont tituloMedio = fntFuenteArial(11.25, true);
    const QFont controles = fntFuenteArial(9.75, false);

    auto* fraDirectorio =
        fntMarco(this, QStringLiteral("Directorio"), QStringLiteral("fraDirectorio"),
                 tituloSuperior, fntColorResaltado());
    lblDirectorio = fntEtiquetaBlanca(fraDirectorio, QStringLiteral("lblDirectorio"));
    auto* capaDirectorio = new QVBoxLayout(fraDirectorio);
    capaDirectorio->setContentsMargins(6, 2, 6, 4);
    capaDirectorio->addWidget(lblDirectorio);

    auto* fraFichero = fntMarco(this, QStringLiteral("Fichero"), QStringLiteral("fraFichero"),
                                tituloSuperior, fntColorResaltado());
    lblFichero = fntEtiquetaBlanca(fraFichero, QStringLiteral("lblFichero"));
    auto* capaFichero = new QVBoxLayout(fraFichero);
    capaFichero->setContentsMargins(6, 2, 6, 4);
    capaFichero->addWidget(lblFichero);

    btnCambiar = new QPushButton(QStringLiteral("&Cambiar"), this);
    btnCambiar->setObjectName(QStringLiteral("btnCambiar"));
    btnCambiar->setFont(tituloMedio);
    btnCambiar->setAutoDefault(false);

    auto* fraGraficos = fntMarco(this, QStringLiteral("Gráficos"), QStringLiteral("fraGraficos"),
                                 tituloMedio, fntColorTituloActivo());
    comCanalesVisibles = new QComboBox(fraGraficos);
    comCanalesVisibles->setObjectName(QStringLiteral("comCanalesVisibles"));
    comCanalesVisibles->setFont(controles);
    auto* capaGraficos = new QVBoxLayout(fraGraficos);
    capaGraficos->setContentsMargins(6, 2, 6, 4);
    capaGraficos->addWidget(comCanalesVisibles);

    auto* fraRango =
        fntMarco(this, QStringLiteral("Rango Fuerza"), QStringLiteral("fraRangoFuerza"),
                 tituloMedio, fntColorTituloActivo());
    auto* lblMinimo = new QLabel(QStringLiteral("Min:"), fraRango);
    auto* lblMaximo = new QLabel(QStringLiteral("Max:"), fraRango);
    txtMinimo = new QLineEdit(QStringLiteral("0"), fraRango);
    txtMinimo->setObjectName(QStringLiteral("txtMinimo"));
    txtMaximo = new QLineEdit(QStringLiteral("0"), fraRango);
    txtMaximo->setObjectName(QStringLiteral("txtMaximo"));
    for (QLineEdit* texto : {txtMinimo, txtMaximo}) {
        texto->setFont(controles);
        texto->setAlignment(Qt::AlignRight);
    }
    auto* capaRango = new QHBoxLayout(fraRango);
    capaRango->setContentsMargins(6, 2, 6, 4);
    capaRango->addWidget(lblMinimo);
    capaRango->addWidget(txtMinimo, 1);
    capaRango->addWidget(lblMaximo);
    capaRango->addWidget(txtMaximo, 1);

    auto* fraEscala =
        fntMarco(this, QStringLiteral("Escala Temporal"), QStringLiteral("fraEscalaTemporal"),
                 tituloMedio, fntColorTituloActivo());
    auto* lblSegundos = new QLabel(QStringLiteral("sg:"), fraEscala);
    comSegundos = new QComboBox(fraEscala);
    comSegundos->setObjectName(QStringLiteral("comSegundos"));
    comSegundos->setFont(controles);
    auto* capaEscala = new QHBoxLayout(fraEscala);
    capaEscala->setContentsMargins(6, 2, 6, 4);
    capaEscala->addWidget(lblSegundos);
    capaEscala->addWidget(comSegundos, 1);

    for (QWidget* control :
         std::initializer_list<QWidget*>{lblMinimo, lblMaximo, txtMinimo, txtMaximo, lblSegundos,
                                         comSegundos, comCanalesVisibles}) {
        subColorNormal(control);
    }

    btnAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    btnAceptar->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setAutoDefault(false);
    for (QPushButton* boton : {btnAceptar, btnCancelar}) {
        boton->setFont(tituloMedio);
    }

    auto* capa = new QGridLayout(this);
    capa->setContentsMargins(8, 6, 8, 8);
    capa->setSpacing(4);
    capa->addWidget(fraDirectorio, 0, 0, 1, 3);
    capa->addWidget(fraFichero, 1, 0, 1, 2);
    capa->addWidget(btnCambiar, 1, 2, Qt::AlignBottom);
    capa->addWidget(fraGraficos, 2, 0);
    capa->addWidget(fraRango, 2, 1);
    capa->addWidget(fraEscala, 2, 2);
    capa->setColumnStretch(0, 5);
    capa->setColumnStretch(1, 4);
    capa->setColumnStretch(2, 3);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(btnAceptar);
    botones->addWidget(btnCancelar);
    capa->addLayout(botones, 3, 0, 1, 3);

    setFixedSize(fntTwipsAPixeles(8385, this), fntTwipsAPixeles(3465, this));

    connect(btnCambiar, &QPushButton::clicked, this, &frmInicioSimulacion::btnCambiar_Click);
    connect(btnAceptar, &QPushButton::clicked, this, &frmInicioSimulacion::btnAceptar_Click);
    connect(btnCancelar, &QPushButton::clicked, this, &frmInicioSimulacion::btnCancelar_Click);
}

void frmInicioSimulacion::subCarga() {
    lblDirectorio->setText(strDirectorio);
    lblFichero->setText(strFichero);
    intSalida = 1;
    subLlenaListasGraficos(comCanalesVisibles, comSegundos, intModoGrafico, intSegundos);
    txtMinimo->setText(fntTextoNumero(dblValorMinimoFuerza));
    txtMaximo->setText(fntTextoNumero(dblValorMaximoFuerza));
    if (auto* fraRango = findChild<QGroupBox*>(QStringLiteral("fraRangoFuerza"))) {
        fraRango->setTitle(strUnidadFuerza.isEmpty()
                               ? QStringLiteral("Rango Fuerza")
                               : QStringLiteral("Rango Fuerza (%1)").arg(strUnidadFuerza));
    }
}

void frmInicioSimulacion::showEvent(QShowEvent* evento) {
    if (!bCargado) {
        bCargado = true;
        subCarga();
    }
    QDialog::showEvent(evento);
}

void frmInicioSimulacion::btnCambiar_Click() {
    PeticionFichero peticion;
    peticion.padre = this;
    peticion.guardar = true;
    peticion.titulo = QStringLiteral("Nombre del fichero de datos");
    // Always the data folder, whatever folder was chosen before.
    peticion.carpetaInicial = strDirectorioDatos;
    peticion.nombreInicial = strFichero;
    peticion.filtro = QStringLiteral("Grabaciones (*.txt)");
    const QString ruta = fntDialogoFichero(peticion);
    if (ruta.isEmpty()) {
        return; // cancelled: nothing changes
    }
    const std::optional<RutaExperimento> partes = fntDivideRutaExperimento(ruta);
    if (!partes) {
        return;
    }
    strDirectorio = partes->strDirectorio;
    strFichero = partes->strFichero;
    lblDirectorio->setText(strDirectorio);
    lblFichero->setText(strFichero);
}

void frmInicioSimulacion::btnAceptar_Click() {
    double minimo = 0;
    double maximo = 0;
    if (const auto mensaje =
            fntValidaRangoFuerza(txtMinimo->text(), txtMaximo->text(), minimo, maximo)) {
        subMensajeError(this, *mensaje);
        return;
    }
    dblValorMinimoFuerza = minimo;
    dblValorMaximoFuerza = maximo;
    intSegundos = static_cast<int16_t>(comSegundos->currentIndex() + 1);
    intModoGrafico = static_cast<int16_t>(comCanalesVisibles->currentIndex());
    intSalida = 0;
    accept();
}

void frmInicioSimulacion::btnCancelar_Click() {
    intSalida = 1;
    reject();
}
