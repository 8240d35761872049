// What a history window shows of its recording, with no widget: the stretch of time on the screen
// (its start and its span), the force range of the force graph, and how they move. Pages of whole
// seconds (what "Escala Temporal" and the paging buttons give) are set as they are asked, also past
// the end of the recording; every other move (zoom, pan, the overview, the keyboard) stays inside
// the recording, with a span from a tenth of a second to the whole recording.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

class VistaHistorico {
public:
    // Shortest span shown.
    static constexpr double kSpanMinimo = 0.1;
    // Longest page of whole seconds drawn sample by sample (the longest "Escala Temporal").
    static constexpr int kSegundosPaginaMaximo = 31;

    // The recording runs from 0 to dblDuracion seconds (the time of its last sample; 0 when it has
    // one sample or none). The view is put back inside it.
    void subFijaDuracion(double dblDuracion);
    double fntDuracion() const { return duracion_; }

    double fntInicio() const { return inicio_; }
    double fntSpan() const { return span_; }
    double fntFin() const { return inicio_ + span_; }

    // A page of whole seconds, as it is asked: it may lie past the end of the recording.
    void subFijaPagina(int16_t iInicio, int16_t iSegundos);
    // The view is such a page: a whole-second start and 1 to 31 whole seconds.
    bool fntEsPagina() const;

    // Longest span a zoom gives: the whole recording (a page longer than a short recording stays
    // as long as it is).
    double fntSpanMaximo() const;

    // Zooms by dblFactor (below 1 closer, above 1 farther) keeping the time dblAncla where it is on
    // the screen, as long as the ends of the recording allow.
    void subZoom(double dblFactor, double dblAncla);
    // Shows the stretch between two times (a rubber band), at least the shortest span.
    void subMuestraTramo(double dblDesde, double dblHasta);
    // Moves by dblSegundos (negative: back), not past the ends.
    void subDesplaza(double dblSegundos);
    // Puts the start at dblInicio, not past the ends.
    void subFijaInicio(double dblInicio);
    // Puts dblTiempo in the middle of the view, as far as the ends allow.
    void subCentra(double dblTiempo);
    // Whether dblTiempo is on the screen.
    bool fntMuestra(double dblTiempo) const;

    // Force range of the force graph, in the recording's unit; bAjustada when "Ajustar Escala" set
    // it (its ticks then follow the range), false when it was typed.
    void subFijaFuerza(double dblMinimo, double dblMaximo, bool bAjustada = false);
    double fntFuerzaMinima() const { return fuerzaMinima_; }
    double fntFuerzaMaxima() const { return fuerzaMaxima_; }
    bool fntFuerzaAjustada() const { return fuerzaAjustada_; }

    // The force range "Ajustar Escala" gives for forces from dblMenor to dblMayor: a tenth of their
    // spread above and below; a flat stretch gets dblAnchoPlano around its value.
    static std::pair<double, double> fntRangoAjustado(double dblMenor, double dblMayor,
                                                      double dblAnchoPlano);

    // Tick spacing of the time axis for a span that is not a page: 1, 2 or 5 times a power of ten,
    // at most ten ticks across.
    static double fntPasoTiempo(double dblSpan);

private:
    void subAcota();

    double duracion_ = 0;
    double inicio_ = 0;
    double span_ = 5;
    double fuerzaMinima_ = 0;
    double fuerzaMaxima_ = 5;
    bool fuerzaAjustada_ = false;
};
