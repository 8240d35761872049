// The "Medidas" window of a recording: its table of measured contractions, from which rows can be
// removed, copied to the clipboard for a spreadsheet, or exported to a text file. A view of the
// table its recording's document holds: closing it leaves the rows with the document.
#pragma once

#include "recording/tabla_medidas.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QPushButton;
class QTableView;

class frmMedidas : public QWidget {
    Q_OBJECT
public:
    // strNombreGrabacion: the recording's name, shown in the title ("Medidas - <name>") and offered
    // as the export file's name. The table is the recording's; it outlives the window.
    frmMedidas(const QString& strNombreGrabacion, ModeloTablaMedidas* modelo,
               QWidget* parent = nullptr);

    const TablaMedidas& tabla() const { return modelo_->tabla(); }
    const QString& strNombreGrabacion() const { return strNombreGrabacion_; }

    QTableView* grdMedidas = nullptr;
    QPushButton* btnQuitarFila = nullptr;
    QPushButton* btnCopiar = nullptr;
    QPushButton* btnExportar = nullptr;
    QPushButton* btnCerrar = nullptr;

protected:
    // The first time it is shown as a window of its own, it places itself inside the main window.
    void showEvent(QShowEvent* evento) override;

private:
    // Letters of a mark shown in its column.
    static constexpr int kLetrasMarca = 18;
    // Width that shows every column without a scroll bar.
    int fntAnchoNecesario();
    void subColoca();
    void btnQuitarFila_Click();
    void btnCopiar_Click();
    void btnExportar_Click();
    void btnCerrar_Click();
    // Buttons that have nothing to act on are disabled.
    void subActualizaBotones();

    QString strNombreGrabacion_;
    QPointer<ModeloTablaMedidas> modelo_;
    bool bColocada_ = false;
};
