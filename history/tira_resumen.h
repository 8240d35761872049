// The overview strip over a history window's graphs: the whole recording's force, every sample
// drawn as the least and greatest force of each pixel column, its marks as ticks, and the stretch
// on the screen as a box. Pressing on the box and dragging moves that stretch; pressing beside it
// brings the stretch there (centred on the time pressed) and drags it on from there.
#pragma once

#include "history/serie_historico.h"

#include <QWidget>

#include <utility>
#include <vector>

class TiraResumen : public QWidget {
    Q_OBJECT
public:
    explicit TiraResumen(QWidget* parent = nullptr);

    // The recording shown (null: none) and the times of its marks. The strip keeps the pointer;
    // its columns are worked out now and at every change of width.
    void subFijaSerie(const SerieHistorico* serie, std::vector<double> marcas);
    // The stretch on the screen.
    void subFijaVista(double dblInicio, double dblFin);

    // Where a time falls across the strip, and back (the strip's whole width is the recording).
    double fntPixelDeTiempo(double dblTiempo) const;
    double fntTiempoDePixel(double dblPixel) const;
    // The box of the stretch on the screen, in the strip's pixels (at least a few pixels wide).
    QRectF fntCaja() const;
    const std::vector<std::pair<float, float>>& fntColumnas() const { return columnas_; }

signals:
    // The user moved the box: the stretch on the screen should start at dblInicio.
    void inicioPedido(double dblInicio);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void subCalculaColumnas();
    double fntDuracion() const;

    const SerieHistorico* serie_ = nullptr;
    std::vector<double> marcas_;
    std::vector<std::pair<float, float>> columnas_;
    float fuerzaMenor_ = 0;
    float fuerzaMayor_ = 1;
    double inicio_ = 0;
    double fin_ = 0;
    bool arrastrando_ = false;
    double desfase_ = 0; // start of the box minus the time under the pointer, while dragging
};
