/*
 * Keeps the view's start and span in seconds and moves them, with subAcota pulling moves back
 * inside the recording. subFijaPagina writes the start and span as asked with no clamping, while
 * zoom, rubber band, pan and centring set them and then call subAcota. The force range is stored
 * as given, and the two static helpers compute values without touching the view.
 */
#include "history/vista_historico.h"

#include <algorithm>
#include <cmath>

void VistaHistorico::subFijaDuracion(double dblDuracion) {
    // A negative or non-finite duration becomes 0.
    duracion_ = std::isfinite(dblDuracion) ? std::max(dblDuracion, 0.0) : 0.0;
}

void VistaHistorico::subFijaPagina(int16_t iInicio, int16_t iSegundos) {
    inicio_ = iInicio;
    span_ = std::max<int16_t>(iSegundos, 1);
}

bool VistaHistorico::fntEsPagina() const {
    // True only while start and span are whole numbers and the span is 1 to 31; a zoom to a 4.5 s
    // span makes it false.
    return inicio_ == std::floor(inicio_) && span_ == std::floor(span_) && span_ >= 1 &&
           span_ <= kSegundosPaginaMaximo;
}

double VistaHistorico::fntSpanMaximo() const {
    return std::max(duracion_, kSpanMinimo);
}

void VistaHistorico::subAcota() {
    span_ = std::max(span_, kSpanMinimo);
    // The start stays from 0 to duration minus span: duration 60, span 10, start 55 becomes 50.
    // With a span longer than the recording the view starts at 0.
    inicio_ = std::clamp(inicio_, 0.0, std::max(duracion_ - span_, 0.0));
}

void VistaHistorico::subZoom(double dblFactor, double dblAncla) {
    if (!(dblFactor > 0) || !std::isfinite(dblFactor) || !std::isfinite(dblAncla)) {
        return;
    }
    // Never farther than the whole recording, nor closer than the shortest span; a page longer
    // than a short recording is not made shorter by zooming out.
    const double span = dblFactor > 1 ? std::min(span_ * dblFactor, std::max(fntSpanMaximo(), span_))
                                      : std::max(span_ * dblFactor, std::min(kSpanMinimo, span_));
    // The anchor keeps its fraction of the view.
    const double fraccion = span_ > 0 ? (dblAncla - inicio_) / span_ : 0.5;
    // Span 10 from 20, anchor 25 (fraction 0.5), factor 0.5: span 5, start 22.5, so 25 stays
    // mid-screen; subAcota may then shift it near the ends.
    inicio_ = dblAncla - fraccion * span;
    span_ = span;
    subAcota();
}

void VistaHistorico::subMuestraTramo(double dblDesde, double dblHasta) {
    if (!std::isfinite(dblDesde) || !std::isfinite(dblHasta)) {
        return;
    }
    // Ordered first, so a band dragged right to left works; the span is at least kSpanMinimo and
    // no longer than the recording or the current span, centred on the band's middle.
    const auto [desde, hasta] = std::minmax(dblDesde, dblHasta);
    const double span = std::min(std::max(hasta - desde, kSpanMinimo), std::max(fntSpanMaximo(), span_));
    inicio_ = (desde + hasta) / 2 - span / 2;
    span_ = span;
    subAcota();
}

void VistaHistorico::subDesplaza(double dblSegundos) {
    subFijaInicio(inicio_ + dblSegundos);
}

void VistaHistorico::subFijaInicio(double dblInicio) {
    if (!std::isfinite(dblInicio)) {
        return;
    }
    inicio_ = dblInicio;
    subAcota();
}

void VistaHistorico::subCentra(double dblTiempo) {
    subFijaInicio(dblTiempo - span_ / 2);
}

bool VistaHistorico::fntMuestra(double dblTiempo) const {
    return dblTiempo >= inicio_ && dblTiempo <= fntFin();
}

void VistaHistorico::subFijaFuerza(double dblMinimo, double dblMaximo, bool bAjustada) {
    fuerzaMinima_ = dblMinimo;
    fuerzaMaxima_ = dblMaximo;
    fuerzaAjustada_ = bAjustada;
}

std::pair<double, double> VistaHistorico::fntRangoAjustado(double dblMenor, double dblMayor,
                                                           double dblAnchoPlano) {
    if (dblMayor < dblMenor) {
        std::swap(dblMenor, dblMayor);
    }
    // Spread 2 to 5 with flat width 1 gets 0.3 each side, 1.7 to 5.3; a spread up to a thousandth
    // of the width counts as flat, so 3 to 3 gives 2.5 to 3.5.
    const double holgura = dblMayor - dblMenor > std::fabs(dblAnchoPlano) * 1e-3
                               ? (dblMayor - dblMenor) / 10
                               : std::fabs(dblAnchoPlano) / 2;
    return {dblMenor - holgura, dblMayor + holgura};
}

double VistaHistorico::fntPasoTiempo(double dblSpan) {
    if (!(dblSpan > 0) || !std::isfinite(dblSpan)) {
        return 1.0;
    }
    // Span 37: power 1; 37 and 18.5 exceed ten, 7.4 does not, so 5. Span 80 fits none and gets 10.
    const double potencia = std::pow(10.0, std::floor(std::log10(dblSpan / 10)));
    for (const double m : {1.0, 2.0, 5.0}) {
        if (dblSpan / (m * potencia) <= 10 + 1e-9) {
            return m * potencia;
        }
    }
    return 10 * potencia;
}
