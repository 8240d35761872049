// Recordings for the guided protocols' tests and benchmark, made without a window:
//
//   GrabacionModelo g(3);                        the simulated board's muscle model, seeded noise
//   subCorreReclutamiento(g, resultado);         steps the stimulation as a protocol does, marks
//                                                and measures every step as it finishes
//   fntResultadosDeGrabacion(g.senal, g.marcas)  the same protocols rebuilt from the recording
//
// The recording holds what the acquisition window records: the force bytes in volts, the
// stimulation the program set (Hz and V), times at 200 samples a second; the board acts on a
// setting kRetraso samples after the recording shows it (a command's time on the line).
#pragma once

#include "common/mod_global.h"
#include "protocol/resultado_protocolo.h"
#include "recording/grabacion.h"
#include "stimulator/mod_control_pic.h"
#include "tools/board/board_model.h"

#include <array>
#include <deque>
#include <utility>
#include <vector>

class GrabacionModelo {
public:
    static constexpr int kRetraso = 12; // 60 ms

    explicit GrabacionModelo(uint32_t semilla, double ruidoCodigos = 0.6, double fatiga = 0)
        : musculo_(semilla, kMuestrasSegundoGrabacion, parametros(ruidoCodigos, fatiga)) {
        tabla_ = fntCalculaTablaDivisores();
    }

    // The stimulation set (frequency table entry, amplitude step) for so many samples.
    void subEstimula(int16_t intFrecuencia, int16_t intAmplitud, int muestras) {
        const int divisor = tabla_[std::size_t(intFrecuencia)];
        for (int i = 0; i < muestras; ++i) {
            pendientes_.push_back({intFrecuencia > 0 ? divisor : 0, intAmplitud});
            if (pendientes_.size() > std::size_t(kRetraso)) {
                musculo_.setStimulation(pendientes_.front().second, pendientes_.front().first);
                pendientes_.pop_front();
            }
            const double fuerza = musculo_.step() * 5.0 / 256.0;
            const double hz = intFrecuencia > 0 ? kFrecuenciaBase / divisor : 0;
            senal.subAnade(fuerza, hz, fntVoltiosAmplitud(intAmplitud),
                           double(senal.size()) / kMuestrasSegundoGrabacion);
        }
    }
    void subMarca(const QString& strTexto) { marcas.push_back({int32_t(senal.size()), strTexto}); }
    int32_t posicion() const { return int32_t(senal.size()); }

    SenalGrabacion senal;
    std::vector<MarcaGrabada> marcas;

private:
    static board::MuscleModel::Parameters parametros(double ruido, double fatiga) {
        board::MuscleModel::Parameters p;
        p.noiseCode = ruido;
        p.fatigueStimuli = fatiga;
        return p;
    }
    board::MuscleModel musculo_;
    std::array<int16_t, kNumeroDivisores> tabla_{};
    std::deque<std::pair<int, int>> pendientes_;
};

// The lowest amplitude step the board can be sent with at least these volts (255 at most).
inline int16_t fntPasoParaVoltios(double dblVoltios) {
    int16_t paso = 0;
    while (paso < 255 && (fntVoltiosAmplitud(paso) < dblVoltios - 1e-9 || !fntTramaAmplitud(paso))) {
        ++paso;
    }
    return paso;
}

// The table entry that shows these whole hertz (the nearest above when none does).
inline int16_t fntEntradaFrecuencia(int hz) {
    for (int16_t i = 1; i < kNumeroDivisores; ++i) {
        if (fntHerciosTabla(i) >= hz) {
            return i;
        }
    }
    return kNumeroDivisores - 1;
}

// Each step: its mark, the stimulation for its time, then measured on its stretch.
inline void subPaso(GrabacionModelo& g, ResultadoProtocolo& r, const MarcaPaso& marca,
                    const std::vector<std::pair<int16_t, int>>& tramos, int16_t intFrecuencia) {
    const int32_t inicio = g.posicion();
    g.subMarca(fntTextoMarcaPaso(marca));
    for (const auto& [amplitud, muestras] : tramos) {
        g.subEstimula(intFrecuencia, amplitud, muestras);
    }
    r.subAnadePaso(g.senal, marca, inicio, g.posicion());
}

inline void subFin(GrabacionModelo& g) {
    g.subMarca(fntTextoFinProtocolo());
    g.subEstimula(0, 0, kMuestrasSegundoGrabacion);
}

// Recruitment from dblDesde V up by dblPaso V, iSacudidas twitches at 1 Hz each, until the plateau
// or the top of the range; iPasosMaximos stops it early (a protocol stopped halfway).
inline void subCorreReclutamiento(GrabacionModelo& g, ResultadoProtocolo& r, double dblDesde = 0.5,
                                  double dblPaso = 0.5, int iSacudidas = 3,
                                  int iPasosMaximos = 1000) {
    g.subEstimula(0, 0, kMuestrasSegundoGrabacion);
    for (int k = 1; k <= iPasosMaximos; ++k) {
        const double voltios = dblDesde + (k - 1) * dblPaso;
        if (voltios > fntVoltiosAmplitud(255) + 1e-9) {
            break;
        }
        const int16_t amplitud = fntPasoParaVoltios(voltios);
        subPaso(g, r, {TipoProtocolo::Reclutamiento, k, 1, amplitud},
                {{amplitud, iSacudidas * kMuestrasSegundoGrabacion}}, 1);
        if (r.fntMesetaAlcanzada()) {
            break;
        }
    }
    subFin(g);
}

// Trains of iTrenMs at each frequency (whole hertz of the table), iReposoMs between them.
inline void subCorreSumacion(GrabacionModelo& g, ResultadoProtocolo& r, int16_t intAmplitud,
                             const std::vector<int>& hercios, int iTrenMs = 2000,
                             int iReposoMs = 5000) {
    g.subEstimula(0, 0, kMuestrasSegundoGrabacion);
    int n = 0;
    for (int hz : hercios) {
        const int16_t entrada = fntEntradaFrecuencia(hz);
        subPaso(g, r, {TipoProtocolo::SumacionTetanos, ++n, entrada, intAmplitud},
                {{intAmplitud, iTrenMs * kMuestrasSegundoGrabacion / 1000},
                 {0, iReposoMs * kMuestrasSegundoGrabacion / 1000}},
                entrada);
    }
    subFin(g);
}

// Trains of iTrenMs every iPeriodoMs until the force is under dblFraccion of the first's or
// dblLimiteS seconds have gone by.
inline void subCorreFatiga(GrabacionModelo& g, ResultadoProtocolo& r, int16_t intAmplitud, int hz,
                           int iTrenMs = 1000, int iPeriodoMs = 2000, double dblFraccion = 0.5,
                           double dblLimiteS = 180) {
    g.subEstimula(0, 0, kMuestrasSegundoGrabacion);
    const int16_t entrada = fntEntradaFrecuencia(hz);
    for (int n = 1; (n - 1) * iPeriodoMs < dblLimiteS * 1000; ++n) {
        const int tren = iTrenMs * kMuestrasSegundoGrabacion / 1000;
        subPaso(g, r, {TipoProtocolo::Fatiga, n, entrada, intAmplitud},
                {{intAmplitud, tren}, {0, iPeriodoMs * kMuestrasSegundoGrabacion / 1000 - tren}},
                entrada);
        if (r.fntFraccionActual() && *r.fntFraccionActual() < dblFraccion) {
            break;
        }
    }
    subFin(g);
}
