/*
 * Holds a whole recording's signal in memory, with forces already in the calibration's unit, and
 * answers time-range queries on it. The constructor notes whether the times never decrease.
 * fntTramo uses that to binary-search a range and falls back to the whole series otherwise, which
 * is why fntReune and fntExtremos still test each time against the bounds. fntReune fills a
 * DatosPagina laid out as fntReunePagina does, but thins a crowded range down to per-column force
 * extremes.
 */
#include "history/serie_historico.h"

#include "recording/medidas.h"

#include <algorithm>
#include <cmath>
#include <limits>

SerieHistorico::SerieHistorico(int16_t iBuffer, const std::optional<Calibracion>& calibracion) {
    SenalGrabacion senal = fntLeeSenal(iBuffer);
    tiempos_ = std::move(senal.tiempo);
    fuerzas_ = std::move(senal.fuerza);
    frecuencias_ = std::move(senal.frecuencia);
    amplitudes_ = std::move(senal.amplitud);
    // Forces are converted once here, so every later query, fntColumnas included, works in the
    // calibration's unit.
    if (calibracion) {
        for (double& f : fuerzas_) {
            f = calibracion->fntAUnidad(f);
        }
    }
    // One decreasing step anywhere marks the series unordered and turns off the binary searches.
    for (std::size_t k = 0; k < tiempos_.size(); ++k) {
        duracion_ = std::max(duracion_, tiempos_[k]);
        if (k > 0 && tiempos_[k] < tiempos_[k - 1]) {
            ordenada_ = false;
        }
    }
}

// Both bounds are inclusive: times 0, 0.5, 1, 1.5, 2 with inicio 0.5 and fin 1.5 give [1, 4).
std::pair<int32_t, int32_t> SerieHistorico::fntTramo(double dblInicio, double dblFin) const {
    if (!ordenada_) {
        return {0, fntMuestras()};
    }
    const auto desde = std::lower_bound(tiempos_.begin(), tiempos_.end(), dblInicio);
    const auto hasta = std::upper_bound(desde, tiempos_.end(), dblFin);
    return {static_cast<int32_t>(desde - tiempos_.begin()),
            static_cast<int32_t>(hasta - tiempos_.begin())};
}

int32_t SerieHistorico::fntReune(DatosPagina& datos, double dblInicio, double dblFin,
                                 int32_t lngPuntos, int16_t iModoGraficos) const {
    const bool amplitud = fntModoMuestraAmplitud(iModoGraficos);
    const bool frecuencia = fntModoMuestraFrecuencia(iModoGraficos);
    const auto [desde, hasta] = fntTramo(dblInicio, dblFin);
    const auto dentro = [&](int32_t k) {
        const double t = tiempos_[static_cast<std::size_t>(k)];
        return t >= dblInicio && t <= dblFin;
    };
    int32_t enTramo = 0;
    for (int32_t k = desde; k < hasta; ++k) {
        enTramo += dentro(k) ? 1 : 0;
    }
    // At least 2 points, so even a tiny request leaves one column with its minimum and its
    // maximum.
    lngPuntos = std::max(lngPuntos, 2);

    // Which samples are drawn, in buffer order.
    std::vector<int32_t> elegidas;
    if (enTramo <= lngPuntos) {
        elegidas.reserve(static_cast<std::size_t>(enTramo));
        for (int32_t k = desde; k < hasta; ++k) {
            if (dentro(k)) {
                elegidas.push_back(k);
            }
        }
    } else {
        // Each column gives up to two samples, its lowest and its highest force. With 1000 samples
        // in range and 200 points, that makes 100 columns and at most 200 points; an odd request
        // such as 201 still gives 100 columns.
        const int32_t columnas = lngPuntos / 2;
        const double ancho = dblFin - dblInicio;
        std::vector<int32_t> menor(static_cast<std::size_t>(columnas), -1);
        std::vector<int32_t> mayor(static_cast<std::size_t>(columnas), -1);
        for (int32_t k = desde; k < hasta; ++k) {
            if (!dentro(k)) {
                continue;
            }
            const double t = tiempos_[static_cast<std::size_t>(k)];
            // A time equal to dblFin would land in column columnas, so it is clamped into the last
            // column.
            const auto c = static_cast<std::size_t>(std::clamp(
                static_cast<int32_t>((t - dblInicio) / ancho * columnas), 0, columnas - 1));
            const double f = fuerzas_[static_cast<std::size_t>(k)];
            if (menor[c] < 0 || f < fuerzas_[static_cast<std::size_t>(menor[c])]) {
                menor[c] = k;
            }
            if (mayor[c] < 0 || f > fuerzas_[static_cast<std::size_t>(mayor[c])]) {
                mayor[c] = k;
            }
        }
        // Column by column, so that the times of the points never go back.
        elegidas.reserve(static_cast<std::size_t>(lngPuntos));
        for (std::size_t c = 0; c < menor.size(); ++c) {
            if (menor[c] < 0) {
                continue;
            }
            // The earlier buffer index goes first. A column whose minimum and maximum are the same
            // sample writes that sample once.
            const auto [primera, segunda] = std::minmax(menor[c], mayor[c]);
            elegidas.push_back(primera);
            if (segunda != primera) {
                elegidas.push_back(segunda);
            }
        }
    }

    const std::size_t n = elegidas.size();
    // Same layout as subDimensionaPagina, with one spare slot at position -1. Here the positions
    // are indexes into this series' vectors.
    datos.dblTiempos.assign(n + 1, 0.0);
    datos.dblFuerzas.assign(n + 1, 0.0);
    datos.dblAmplitudes.assign(amplitud ? n + 1 : 1, 0.0);
    datos.dblFrecuencias.assign(frecuencia ? n + 1 : 1, 0.0);
    datos.lngPosiciones.assign(n + 1, -1);
    for (std::size_t i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(elegidas[i]);
        datos.dblTiempos[i] = tiempos_[k];
        datos.dblFuerzas[i] = fuerzas_[k];
        datos.lngPosiciones[i] = elegidas[i];
        if (amplitud) {
            datos.dblAmplitudes[i] = amplitudes_[k];
        }
        if (frecuencia) {
            datos.dblFrecuencias[i] = frecuencias_[k];
        }
    }
    datos.lngMuestras = static_cast<int32_t>(n);
    return datos.lngMuestras;
}

// Lowest and highest force among samples with inicio <= time <= fin; nothing when no sample falls
// in the range.
std::optional<std::pair<double, double>> SerieHistorico::fntExtremos(double dblInicio,
                                                                     double dblFin) const {
    const auto [desde, hasta] = fntTramo(dblInicio, dblFin);
    std::optional<std::pair<double, double>> extremos;
    for (int32_t k = desde; k < hasta; ++k) {
        const double t = tiempos_[static_cast<std::size_t>(k)];
        if (t < dblInicio || t > dblFin) {
            continue;
        }
        const double f = fuerzas_[static_cast<std::size_t>(k)];
        if (!extremos) {
            extremos.emplace(f, f);
        } else {
            extremos->first = std::min(extremos->first, f);
            extremos->second = std::max(extremos->second, f);
        }
    }
    return extremos;
}

std::optional<int32_t> SerieHistorico::fntMasCercana(double dblTiempo) const {
    if (tiempos_.empty()) {
        return std::nullopt;
    }
    if (ordenada_) {
        const auto it = std::lower_bound(tiempos_.begin(), tiempos_.end(), dblTiempo);
        auto k = static_cast<int32_t>(it - tiempos_.begin());
        // lower_bound gives the first time not below dblTiempo. The index steps back past the end,
        // or when the earlier sample is at least as close, so ties go to the earlier one: times 1,
        // 2, 3 and a time of 2.5 give index 1.
        if (k == fntMuestras() ||
            (k > 0 && dblTiempo - tiempos_[static_cast<std::size_t>(k - 1)] <=
                          tiempos_[static_cast<std::size_t>(k)] - dblTiempo)) {
            --k;
        }
        return k;
    }
    int32_t mejor = 0;
    // Unordered times need a full scan; the strict comparison keeps the first of equally close
    // samples.
    for (int32_t k = 1; k < fntMuestras(); ++k) {
        if (std::fabs(tiempos_[static_cast<std::size_t>(k)] - dblTiempo) <
            std::fabs(tiempos_[static_cast<std::size_t>(mejor)] - dblTiempo)) {
            mejor = k;
        }
    }
    return mejor;
}

// Overview bars for the whole recording. Column c spans duracion_ / iColumnas seconds and holds
// the minimum and maximum force as floats, with a NaN pair for a column that has no sample.
std::vector<std::pair<float, float>> SerieHistorico::fntColumnas(int iColumnas) const {
    constexpr float kNada = std::numeric_limits<float>::quiet_NaN();
    std::vector<std::pair<float, float>> columnas(static_cast<std::size_t>(std::max(iColumnas, 0)),
                                                  {kNada, kNada});
    if (columnas.empty()) {
        return columnas;
    }
    // A recording of zero length uses a width of 1 second, so the division below never divides by
    // zero.
    const double ancho = duracion_ > 0 ? duracion_ : 1.0;
    for (std::size_t k = 0; k < tiempos_.size(); ++k) {
        // With a duration of 10 s and 100 columns, t = 2.37 goes to column 23, and t = 10 would go
        // to 100 and is clamped to 99.
        const auto c = static_cast<std::size_t>(
            std::clamp(static_cast<int>(tiempos_[k] / ancho * iColumnas), 0, iColumnas - 1));
        const auto f = static_cast<float>(fuerzas_[k]);
        std::pair<float, float>& col = columnas[c];
        if (std::isnan(col.first)) {
            col = {f, f};
        } else {
            col.first = std::min(col.first, f);
            col.second = std::max(col.second, f);
        }
    }
    return columnas;
}
