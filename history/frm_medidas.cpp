#include "history/frm_medidas.h"

#include "widgets/frm_formato_grabacion.h"
#include "common/dialogos.h"
#include "common/mod_global.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLocale>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

frmMedidas::frmMedidas(const QString& strNombreGrabacion, ModeloTablaMedidas* modelo,
                       QWidget* parent)
    : QWidget(parent), strNombreGrabacion_(strNombreGrabacion), modelo_(modelo) {
    setObjectName(QStringLiteral("frmMedidas"));
    setWindowTitle(QStringLiteral("Medidas - ") + strNombreGrabacion);

    grdMedidas = new QTableView(this);
    grdMedidas->setObjectName(QStringLiteral("grdMedidas"));
    grdMedidas->setModel(modelo_);
    grdMedidas->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdMedidas->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grdMedidas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdMedidas->setWordWrap(false);
    grdMedidas->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grdMedidas->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    const auto boton = [this](const char* nombre, const QString& texto) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setAutoDefault(false);
        return b;
    };
    btnQuitarFila = boton("btnQuitarFila", QStringLiteral("&Quitar Fila"));
    btnCopiar = boton("btnCopiar", QStringLiteral("C&opiar"));
    btnExportar = boton("btnExportar", QStringLiteral("&Exportar…"));
    btnCerrar = boton("btnCerrar", QStringLiteral("&Cerrar"));

    auto* botones = new QHBoxLayout;
    botones->addWidget(btnQuitarFila);
    botones->addWidget(btnCopiar);
    botones->addWidget(btnExportar);
    botones->addStretch(1);
    botones->addWidget(btnCerrar);
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(grdMedidas, 1);
    capa->addLayout(botones);
    resize(900, 320);

    connect(btnQuitarFila, &QPushButton::clicked, this, &frmMedidas::btnQuitarFila_Click);
    connect(btnCopiar, &QPushButton::clicked, this, &frmMedidas::btnCopiar_Click);
    connect(btnExportar, &QPushButton::clicked, this, &frmMedidas::btnExportar_Click);
    connect(btnCerrar, &QPushButton::clicked, this, &frmMedidas::btnCerrar_Click);
    connect(grdMedidas->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &frmMedidas::subActualizaBotones);
    connect(modelo_, &QAbstractItemModel::rowsInserted, this, &frmMedidas::subActualizaBotones);
    connect(modelo_, &QAbstractItemModel::rowsRemoved, this, &frmMedidas::subActualizaBotones);
    subActualizaBotones();
}

void frmMedidas::subActualizaBotones() {
    const bool hayFilas = modelo_->rowCount() > 0;
    btnQuitarFila->setEnabled(grdMedidas->selectionModel()->hasSelection());
    btnCopiar->setEnabled(hayFilas);
    btnExportar->setEnabled(hayFilas);
}

void frmMedidas::btnQuitarFila_Click() {
    std::vector<int> filas;
    for (const QModelIndex& i : grdMedidas->selectionModel()->selectedRows()) {
        filas.push_back(i.row());
    }
    modelo_->subQuitaFilas(filas);
    grdMedidas->clearSelection();
}

void frmMedidas::btnCopiar_Click() {
    QApplication::clipboard()->setText(tabla().fntTextoPortapapeles(QLocale().decimalPoint()));
}

void frmMedidas::btnExportar_Click() {
    PeticionFichero peticion;
    peticion.padre = this;
    peticion.guardar = true;
    peticion.titulo = QStringLiteral("Exportar Medidas");
    peticion.carpetaInicial =
        !strDirectorioDatos.isEmpty() && QDir(strDirectorioDatos).exists() ? strDirectorioDatos
                                                                          : QDir::homePath();
    peticion.nombreInicial = strNombreGrabacion_ + QStringLiteral(" medidas.txt");
    peticion.filtro = QStringLiteral("Texto (*.txt)");
    QString strRuta = fntDialogoFichero(peticion);
    if (strRuta.isEmpty()) {
        return;
    }
    if (QFileInfo(strRuta).suffix().isEmpty()) {
        strRuta += QStringLiteral(".txt");
    }

    // The recordings' format dialog; it starts at the user's own decimal point.
    frmFormatoGrabacion formato(this);
    formato.setWindowTitle(QStringLiteral("Formato Exportación"));
    if (QLocale().decimalPoint() == QStringLiteral(".")) {
        formato.strPuntoDecimal = QStringLiteral(".");
        formato.strSeparacion = QStringLiteral(",");
    }
    formato.exec();
    if (formato.bSalidaVentana) {
        return;
    }
    if (!tabla().fntExporta(strRuta, formato.strPuntoDecimal, formato.strSeparacion)) {
        subMensajeError(this, QStringLiteral("Error: No se han podido exportar las medidas a ") +
                                  QDir::toNativeSeparators(strRuta));
    }
}

void frmMedidas::btnCerrar_Click() {
    if (auto* marco = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        marco->close();
    } else {
        close();
    }
}
