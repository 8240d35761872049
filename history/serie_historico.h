// The samples of a recording as the history window draws them when it zooms: read once from the
// buffer into columns (forces in the recording's unit), with what is on the screen gathered for
// the graphs however long the stretch is, and the whole recording as columns of least and greatest
// force for the overview.
#pragma once

#include "history/paginas.h"
#include "recording/calibracion.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class SerieHistorico {
public:
    SerieHistorico() = default;
    // Every sample of the buffer iBuffer, forces in the unit of the calibration.
    SerieHistorico(int16_t iBuffer, const std::optional<Calibracion>& calibracion);

    int32_t fntMuestras() const { return static_cast<int32_t>(tiempos_.size()); }
    // Largest time of the recording (0 without samples).
    double fntDuracion() const { return duracion_; }
    double fntTiempo(int32_t k) const { return tiempos_[static_cast<std::size_t>(k)]; }
    double fntFuerza(int32_t k) const { return fuerzas_[static_cast<std::size_t>(k)]; }

    // Gathers the samples with dblInicio <= time <= dblFin into the page arrays, in buffer order,
    // when they are at most lngPuntos; otherwise the stretch is cut into lngPuntos / 2 equal
    // columns of time and each column gives two samples, those of its least and its greatest
    // force, in the order they were recorded. Either way no more than lngPuntos points, each a
    // sample of the recording (its position is kept). Returns the points gathered.
    int32_t fntReune(DatosPagina& datos, double dblInicio, double dblFin, int32_t lngPuntos,
                     int16_t iModoGraficos) const;

    // Least and greatest force with dblInicio <= time <= dblFin; nothing without such samples.
    std::optional<std::pair<double, double>> fntExtremos(double dblInicio, double dblFin) const;

    // The sample nearest dblTiempo (the first of equals), or nothing without samples.
    std::optional<int32_t> fntMasCercana(double dblTiempo) const;

    // The whole recording, 0 to its duration, as iColumnas columns: least and greatest force of
    // the samples of each column (NaN for a column without samples).
    std::vector<std::pair<float, float>> fntColumnas(int iColumnas) const;

private:
    // Positions of the samples with dblInicio <= time <= dblFin: a range of the buffer when the
    // times never go back, the whole buffer otherwise (a recording resumed after a pause starts
    // its times again).
    std::pair<int32_t, int32_t> fntTramo(double dblInicio, double dblFin) const;

    std::vector<double> tiempos_;
    std::vector<double> fuerzas_;
    std::vector<double> frecuencias_;
    std::vector<double> amplitudes_;
    double duracion_ = 0;
    bool ordenada_ = true;
};
