// The "Medidas" window of a recording: its table of measured contractions, from which rows can be
// removed, copied to the clipboard for a spreadsheet, or exported to a text file. A child window
// of the main window; the history window gives it the measurements and the recording's marks.
#pragma once

#include "recording/calibracion.h"
#include "recording/medidas.h"
#include "recording/tabla_medidas.h"
#include "sample_buffer/sample_buffer.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QPushButton;
class QTableView;

class frmMedidas : public QWidget {
    Q_OBJECT
public:
    // strNombreGrabacion: the recording's name, shown in the title ("Medidas - <name>") and offered
    // as the export file's name; forces are in the calibration's unit (volts without one).
    explicit frmMedidas(const QString& strNombreGrabacion,
                        const std::optional<Calibracion>& calibracion = std::nullopt,
                        QWidget* parent = nullptr);

    // New rows at the end of the table.
    void subAnadeMedida(const MedidaContraccion& medida);
    void subAnadeMedidas(const std::vector<MedidaContraccion>& medidas);
    // The recording's marks: each row shows the last one at or before its onset.
    void subFijaMarcas(std::vector<MarcaBuffer> marcas);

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
    ModeloTablaMedidas* modelo_ = nullptr;
    bool bColocada_ = false;
};
