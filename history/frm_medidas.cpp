/*
 * Shows a recording's table of measurements in a read-only table view over the given model, with
 * buttons to remove the selected rows, copy the table or export it. The model's row inserts and
 * removals and the view's selection keep the buttons enabled or disabled. Shown as a window of its
 * own, it places itself once at the foot of its parent's main window, wide enough for every
 * column. Later inserts widen it again when new numbers need more room.
 */
#include "history/frm_medidas.h"

#include "widgets/exportacion.h"
#include "common/dialogos.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLocale>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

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
    grdMedidas->setTextElideMode(Qt::ElideRight);
    // Every column at once at the main window's usual size: long titles in two lines (the model
    // breaks them), numbers as wide as they are, the mark's text cut short (whole in its tip).
    QHeaderView* titulos = grdMedidas->horizontalHeader();
    titulos->setDefaultAlignment(Qt::AlignCenter);
    titulos->setMinimumSectionSize(8);
    titulos->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Only the mark's column can be resized by hand; every other column follows its contents.
    titulos->setSectionResizeMode(int(ColumnaMedida::Marca), QHeaderView::Interactive);
    titulos->resizeSection(int(ColumnaMedida::Marca),
                           grdMedidas->fontMetrics().averageCharWidth() * kLetrasMarca);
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
    // Must come after the layout is set on the widget, because fntAnchoNecesario reads layout()'s
    // margins.
    resize(fntAnchoNecesario(), 320);

    connect(btnQuitarFila, &QPushButton::clicked, this, &frmMedidas::btnQuitarFila_Click);
    connect(btnCopiar, &QPushButton::clicked, this, &frmMedidas::btnCopiar_Click);
    connect(btnExportar, &QPushButton::clicked, this, &frmMedidas::btnExportar_Click);
    connect(btnCerrar, &QPushButton::clicked, this, &frmMedidas::btnCerrar_Click);
    connect(grdMedidas->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &frmMedidas::subActualizaBotones);
    connect(modelo_, &QAbstractItemModel::rowsInserted, this, &frmMedidas::subActualizaBotones);
    // Numbers wider than their titles widen the window that placed itself.
    connect(modelo_, &QAbstractItemModel::rowsInserted, this, [this] {
        // Only after showEvent has placed it, and only to widen: subColoca keeps the larger of the
        // current and needed widths.
        if (bColocada_ && isVisible() && width() < fntAnchoNecesario()) {
            subColoca();
        }
    });
    connect(modelo_, &QAbstractItemModel::rowsRemoved, this, &frmMedidas::subActualizaBotones);
    subActualizaBotones();
}

// Sums the row header, all columns, both frame edges, a vertical scroll bar's width (counted even
// when it is hidden) and the layout's side margins.
int frmMedidas::fntAnchoNecesario() {
    // The columns as their contents ask now (the view sizes them lazily).
    for (int c = 0; c < kColumnasMedidas; ++c) {
        // The mark's column keeps the width it was given (kLetrasMarca average letters) or the
        // user's.
        if (c != int(ColumnaMedida::Marca)) {
            grdMedidas->resizeColumnToContents(c);
        }
    }
    const QMargins margenes = layout()->contentsMargins();
    return grdMedidas->verticalHeader()->sizeHint().width() +
           grdMedidas->horizontalHeader()->length() + 2 * grdMedidas->frameWidth() +
           grdMedidas->verticalScrollBar()->sizeHint().width() + margenes.left() +
           margenes.right();
}

void frmMedidas::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    // Inside an MDI subwindow, or when maximized, the window's placement is left alone.
    if (!bColocada_ && !isMaximized() && qobject_cast<QMdiSubWindow*>(parentWidget()) == nullptr) {
        bColocada_ = true;
        subColoca();
    }
}

void frmMedidas::subColoca() {
    // Inside the main window (the window of the one that opened it), at the foot of it, over the
    // graphs' lower part: wide enough for every column, as far as the main window allows.
    QRect zona;
    if (parentWidget() != nullptr) {
        zona = parentWidget()->window()->geometry();
    } else if (QScreen* pantalla = screen()) {
        zona = pantalla->availableGeometry();
    }
    // With neither a parent window nor a screen, the geometry is not touched.
    if (!zona.isValid()) {
        return;
    }
    constexpr int kMargen = 16;
    // The size the window frame adds, so that the outer frame, and not just the client area, stays
    // inside the margins.
    const QSize marco = frameGeometry().size() - geometry().size();
    // For example, needing 900 px in a 1280 px zone with a 16 px frame width gives min(900, 1280 -
    // 32 - 16) = 900.
    const int ancho = std::min(std::max(width(), fntAnchoNecesario()),
                               zona.width() - 2 * kMargen - marco.width());
    const int alto = std::min(height(), zona.height() - 2 * kMargen - marco.height());
    // The bottom sits 16 px above the zone's foot, but the top never rises above the zone's top
    // margin: zone rows 0 to 799 and a height of 320 give max(16 + frame, 463) = 463.
    const int y = std::max(zona.top() + kMargen + marco.height(), zona.bottom() - kMargen - alto);
    setGeometry(zona.center().x() - ancho / 2, y, ancho, alto);
}

void frmMedidas::subActualizaBotones() {
    const bool hayFilas = modelo_->rowCount() > 0;
    // Removing needs a selection; copying and exporting need at least one row.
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
    // Clearing the selection also fires selectionChanged, which disables the remove button again.
    grdMedidas->clearSelection();
}

void frmMedidas::btnCopiar_Click() {
    // The system locale's decimal point is used, so a spreadsheet in that locale reads the numbers
    // as numbers.
    QApplication::clipboard()->setText(tabla().fntTextoPortapapeles(QLocale().decimalPoint()));
}

void frmMedidas::btnExportar_Click() {
    const auto exportacion = fntPideExportacion(this, QStringLiteral("Exportar Medidas"),
                                                strNombreGrabacion_ + QStringLiteral(" medidas.txt"));
    // An empty result means the user cancelled the dialog.
    if (!exportacion) {
        return;
    }
    if (!tabla().fntExporta(exportacion->strRuta, exportacion->strPuntoDecimal,
                            exportacion->strSeparacion)) {
        subMensajeError(this, QStringLiteral("Error: No se han podido exportar las medidas a ") +
                                  QDir::toNativeSeparators(exportacion->strRuta));
    }
}

void frmMedidas::btnCerrar_Click() {
    // Inside an MDI area, the subwindow frame is closed so that it does not stay behind empty.
    if (auto* marco = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        marco->close();
    } else {
        close();
    }
}
