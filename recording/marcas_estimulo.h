// Marks the stimulation changes by themselves: once the two bars have stood still for half a
// second after a move, a mark "Estímulo 10 Hz · 12,0 V" (or "Reposo" back at 0 Hz) goes on the
// first sample of that change. A burst of arrow clicks gives one mark for where it ends, on the
// first sample of the setting it ends at; a burst that ends where it started gives none.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

class MarcasEstimulo {
public:
    // How long the bars must stand still before the setting counts.
    static constexpr uint32_t kAsientoMs = 500;

    // A mark ready to be placed: its text and the sample of the change it marks.
    struct Marca {
        QString strTexto;
        int64_t lngMuestra = 0;           // the window's sample count at the change
        int32_t lngPosicionGrabacion = -1; // the recording's next sample then; -1 not recording
    };

    // The setting the window starts from (0 Hz and 0 V: no mark until it changes).
    void subReinicia(int16_t intFrecuencia = 0, int16_t intAmplitud = 0);
    // A bar moved: the new setting (frequency table index, amplitude step), the sample count the
    // change takes effect at, and the clock's reading.
    void subCambio(int16_t intFrecuencia, int16_t intAmplitud, int64_t lngMuestra,
                   uint32_t lngAhora, int32_t lngPosicionGrabacion = -1);
    // The mark due at lngAhora, once: when the bars have stood still long enough and the setting
    // differs from the last one marked.
    std::optional<Marca> fntMarcaDebida(uint32_t lngAhora);
    // The bars can move no more (the experiment has finished): a change still settling counts
    // now, and its mark, when it is due one, is given at once.
    std::optional<Marca> fntAsienta();
    // A change is waiting to settle.
    bool pendiente() const { return bPendiente_; }

    // "Estímulo 10 Hz · 12,0 V", or "Reposo" at 0 Hz whatever the amplitude.
    static QString fntTextoAjuste(int16_t intFrecuencia, int16_t intAmplitud);

private:
    struct Ajuste {
        int16_t intFrecuencia = 0;
        int16_t intAmplitud = 0;
        bool operator==(const Ajuste&) const = default;
    };
    // At 0 Hz nothing stimulates, whatever the amplitude bar says.
    static Ajuste fntEfectivo(int16_t intFrecuencia, int16_t intAmplitud);

    Ajuste marcado_;
    Ajuste actual_;
    bool bPendiente_ = false;
    int64_t lngMuestraCambio_ = 0;
    int32_t lngPosicionCambio_ = -1;
    uint32_t lngUltimoCambio_ = 0;
};
