// Twitch measurement on a recording, without any window: one contraction between the two measuring
// points, or every contraction of the whole recording ("Medir Todas").
//
// A contraction is measured on a stretch of samples that begins at rest:
//   base                mean of the first 20 ms of the stretch
//   pico                the largest sample (the first one, when several are equal)
//   fuerza              pico - base (the amplitude of the contraction)
//   comienzo (onset)    first sample at or above base + 10 % of the amplitude on the rise that
//                       leads to the peak: every sample from it to the peak is at or above that
//                       level, so a blip of noise before the rise is not taken for the onset (on a
//                       clean rise this is simply the first sample at or above the level)
//   tiempo al pico      onset -> peak
//   relajación (start)  the peak; for a contraction of more than one stimulus (summation, tetanus)
//                       whose stimulation ended before the force came back, the end of that
//                       stimulation instead: the last sample before the force starts its final
//                       fall (from the last stimulated sample on, the first sample at or below
//                       halfway between the base and the largest force since, then back up that
//                       fall while the force rises, not before the last stimulated sample nor the
//                       peak)
//   semirrelajación     relaxation start -> first sample after it at or below base + 50 % of the
//                       force there above the base (for a twitch: base + 50 % of the amplitude)
//   duración            onset -> first sample after the half-relaxation at or below base + 10 %
//   meseta              only when more than one stimulus took part (summation, tetanus): the mean
//                       of the last half of the stimulation that held the contraction, above the
//                       base (like the amplitude), from the sample before the onset (where its
//                       first stimulus came, at the latest) to the end of the stimulation (the
//                       first sample after the onset with no frequency or no amplitude), or to the
//                       end of the contraction when the stimulation lasts longer. The stimuli are
//                       counted from the stimulation recorded with the samples: the frequency at
//                       the onset times that stretch's length, rounded up. A recording without
//                       stimulation (frequency or amplitude 0 at the onset) has no plateau. For a
//                       train that starts at rest this is the mean of the last half of the train
//                       (less the base), as the simulated board states it.
// Times are differences of the samples' own times, in ms. The force is measured in volts, as the
// samples hold it, and each value is then given in the recording's unit: base and peak through the
// calibration, the amplitude and the plateau (differences from the base) with its slope alone, so
// that with a negative slope the peak is below the base and the amplitude is negative.
//
// There is no contraction when the amplitude is below 3 board codes (3 × 5/256 V), and no
// measurement when the force does not come back to base + 10 % before the stretch ends (a cut
// contraction) or when the onset falls inside the first 20 ms (no rest to take the base from).
#pragma once

#include "recording/calibracion.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The smallest amplitude taken for a contraction: 3 codes, above what noise of one or two codes
// makes of a flat stretch.
inline constexpr double kAmplitudMinimaContraccion = 3 * kVoltiosPorPaso;
// Rest at the start of a stretch that gives the base.
inline constexpr double kMilisegundosBase = 20;

// The samples of a recording as columns, and its calibration.
struct SenalGrabacion {
    std::vector<double> fuerza;     // volts
    std::vector<double> frecuencia; // Hz
    std::vector<double> amplitud;   // V
    std::vector<double> tiempo;     // s
    std::optional<Calibracion> calibracion;

    std::size_t size() const { return fuerza.size(); }
    void subAnade(double dblFuerza, double dblFrecuencia, double dblAmplitud, double dblTiempo);
};
// Every sample and the calibration of the buffer of a handle (empty without a buffer).
SenalGrabacion fntLeeSenal(int16_t iManejador);

struct MedidaContraccion {
    int32_t lngPosicion = 0;        // sample of the onset, from 0
    double dblTiempo = 0;           // time of the onset in the recording, s
    double dblFrecuencia = 0;       // stimulation at the onset: Hz
    double dblAmplitudEstimulo = 0; // and V
    // Forces in the recording's unit (volts without a calibration).
    double dblBase = 0;
    double dblPico = 0;
    double dblFuerza = 0; // amplitude of the contraction: pico - base
    std::optional<double> dblMeseta; // plateau above the base
    double dblTiempoPicoMs = 0;
    double dblSemirrelajacionMs = 0;
    double dblDuracionMs = 0;
};

// Why there is no measurement.
enum class MotivoSinMedida {
    PocasMuestras,      // the stretch cannot hold a base and a contraction
    SinContraccion,     // the amplitude is below 3 codes
    SinReposoPrevio,    // the contraction begins within the first 20 ms of the stretch
    NoTermina,          // the force does not come back to base + 10 % within the stretch
    NingunaEnGrabacion, // "Medir Todas": the recording holds no contraction
    NingunaCompleta,    // "Medir Todas": the only contractions are cut by the recording's ends
    NingunaEstimulada,  // "Medir Todas": the only rises of the force came without stimulation
};
// The message shown for a reason, in Spanish.
QString fntTextoMotivo(MotivoSinMedida motivo);

struct ResultadoMedida {
    std::optional<MedidaContraccion> medida;
    MotivoSinMedida motivo = MotivoSinMedida::SinContraccion; // when there is no measurement
};

// The contraction between two sample positions, in either order, both included (positions
// outside the recording are brought inside it).
ResultadoMedida fntMideContraccion(const SenalGrabacion& senal, int32_t lngPunto1,
                                   int32_t lngPunto2);
ResultadoMedida fntMideContraccion(int16_t iManejador, int32_t lngPunto1, int32_t lngPunto2);

// "Medir Todas": every contraction of the recording, in order.
//
// Contractions are found with hysteresis against the rest level (the mean of 100 ms at rest that
// ends 50 ms before the sample, so that the slow start of a small twitch does not lift it): one
// begins when the force is 3 codes or more above it on two samples in a row (a lone sample is
// noise), and ends when the force falls back to 10 % of what it rose (at least 1.5 codes) above
// that level. One that begins again within 20 ms of its end is the same contraction. So each
// stimulus of a slow train, whose twitch comes back to rest before the next, gives its own
// measurement, while twitches that fuse (summation, tetanus) give one, with its plateau. Each is
// then measured as above on the stretch from 20 ms before its rise to the rise of the next one (or
// the end of the recording). A rise with no stimulation (a weight hung on the transducer and taken
// off) is no contraction of the preparation and is left out.
struct MedidasGrabacion {
    std::vector<MedidaContraccion> medidas;
    // Contractions found that could not be measured: cut by the end of the recording, or begun
    // less than 20 ms after its start or after the contraction before.
    int iSinMedir = 0;
    // Rises of the force with no stimulation on at their onset or in the 50 ms before it (a weight
    // hung on the transducer and taken off): no contraction of the preparation, not listed.
    int iSinEstimulo = 0;
    // Why there are none, when there are none.
    std::optional<MotivoSinMedida> motivo;
};
MedidasGrabacion fntMideTodas(const SenalGrabacion& senal);
MedidasGrabacion fntMideTodas(int16_t iManejador);
