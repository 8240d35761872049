// The result window of a guided protocol: the curve its steps make (force against the amplitude,
// the frequency or the time), drawn again as each step is added, the figures read off it above,
// and "Copiar" and "Exportar…" as the "Medidas" window has them. It only shows a ResultadoProtocolo
// that lives elsewhere: closing the window loses nothing, and a window whose result has gone shows
// an empty curve.
#pragma once

#include "protocol/resultado_protocolo.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QCustomPlot;
class QLabel;
class QPushButton;

class frmResultadoProtocolo : public QWidget {
    Q_OBJECT
public:
    // strNombreGrabacion: the recording's name, in the title ("Reclutamiento - <name>") and in the
    // export file's name offered.
    frmResultadoProtocolo(ResultadoProtocolo* resultado, const QString& strNombreGrabacion,
                          QWidget* parent = nullptr);

    ResultadoProtocolo* resultado() const { return resultado_; }

    QLabel* lblCifras = nullptr;
    QCustomPlot* grfCurva = nullptr;
    QPushButton* btnCopiar = nullptr;
    QPushButton* btnExportar = nullptr;
    QPushButton* btnCerrar = nullptr;

    // Draws the curve and the figures from the result as it stands.
    void subActualiza();

private:
    void btnCopiar_Click();
    void btnExportar_Click();
    void btnCerrar_Click();

    QPointer<ResultadoProtocolo> resultado_;
    QString strNombreGrabacion_;
};

// The result window of a protocol, made for a result that the caller keeps (the window never owns
// it), not shown yet; it deletes itself when closed.
frmResultadoProtocolo* fntVentanaResultadoProtocolo(ResultadoProtocolo* resultado,
                                                    const QString& strNombreGrabacion,
                                                    QWidget* parent = nullptr);
