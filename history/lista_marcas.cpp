/*
 * Builds the "Marcas" chooser for one call, runs it modally through fntEjecutaModal and turns the
 * outcome into the row picked. The dialog is created, read and deleted inside fntEligeMarca, so
 * nothing of it outlives the call.
 */
#include "history/lista_marcas.h"

#include "common/dialogos.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

std::optional<int> fntEligeMarca(QWidget* padre, const QStringList& lineas) {
    // On the heap and watched: the parent may close, and take the dialog with it, while it is up.
    QPointer<QDialog> dialogo = new QDialog(padre, Qt::Dialog | Qt::CustomizeWindowHint |
                                                       Qt::WindowTitleHint |
                                                       Qt::WindowCloseButtonHint);
    dialogo->setObjectName(QStringLiteral("frmMarcas"));
    dialogo->setWindowTitle(QStringLiteral("Marcas"));
    auto* capa = new QVBoxLayout(dialogo);
    auto* lista = new QListWidget(dialogo);
    lista->setObjectName(QStringLiteral("lstMarcas"));
    lista->addItems(lineas);
    // The first mark starts selected, so Enter or "Ir" with no click chooses row 0. With no lines
    // there is no current row, and the result is nothing.
    lista->setCurrentRow(0);
    lista->setMinimumWidth(360);
    capa->addWidget(lista);
    auto* botones = new QHBoxLayout;
    auto* cmdIr = new QPushButton(QStringLiteral("&Ir"), dialogo);
    cmdIr->setObjectName(QStringLiteral("cmdIr"));
    cmdIr->setDefault(true);
    auto* cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), dialogo);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    botones->addStretch(1);
    botones->addWidget(cmdIr);
    botones->addWidget(cmdCancelar);
    capa->addLayout(botones);
    QObject::connect(cmdIr, &QPushButton::clicked, dialogo, &QDialog::accept);
    QObject::connect(cmdCancelar, &QPushButton::clicked, dialogo, &QDialog::reject);
    QObject::connect(lista, &QListWidget::itemActivated, dialogo, &QDialog::accept);
    const ResultadoModal resultado = fntEjecutaModal(*dialogo, padre);
    // A null QPointer means the dialog went with its parent during the modal run, and then the
    // list must not be touched; delete on a null pointer does nothing.
    if (!dialogo || !resultado.sigue()) {
        delete dialogo;
        return std::nullopt;
    }
    // The row is read before the delete, which also destroys the list.
    const int fila = lista->currentRow();
    delete dialogo;
    if (resultado.codigo != QDialog::Accepted || fila < 0) {
        return std::nullopt;
    }
    return fila;
}
