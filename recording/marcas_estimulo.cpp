#include "recording/marcas_estimulo.h"

#include "recording/formatos.h"

void MarcasEstimulo::subReinicia(int16_t intFrecuencia, int16_t intAmplitud) {
    marcado_ = actual_ = fntEfectivo(intFrecuencia, intAmplitud);
    bPendiente_ = false;
}

MarcasEstimulo::Ajuste MarcasEstimulo::fntEfectivo(int16_t intFrecuencia, int16_t intAmplitud) {
    if (intFrecuencia == 0) {
        return {0, 0};
    }
    return {intFrecuencia, intAmplitud};
}

void MarcasEstimulo::subCambio(int16_t intFrecuencia, int16_t intAmplitud, int64_t lngMuestra,
                               uint32_t lngAhora, int32_t lngPosicionGrabacion) {
    const Ajuste nuevo = fntEfectivo(intFrecuencia, intAmplitud);
    if (nuevo == actual_) {
        // An amplitude move at 0 Hz changes nothing that stimulates; within a burst it still
        // keeps the burst open.
        if (bPendiente_) {
            lngUltimoCambio_ = lngAhora;
        }
        return;
    }
    // Every step of a burst moves the mark on: it goes on the first sample of the setting the
    // burst settles at.
    lngMuestraCambio_ = lngMuestra;
    lngPosicionCambio_ = lngPosicionGrabacion;
    bPendiente_ = true;
    actual_ = nuevo;
    lngUltimoCambio_ = lngAhora;
}

std::optional<MarcasEstimulo::Marca> MarcasEstimulo::fntAsienta() {
    return fntMarcaDebida(lngUltimoCambio_ + kAsientoMs);
}

std::optional<MarcasEstimulo::Marca> MarcasEstimulo::fntMarcaDebida(uint32_t lngAhora) {
    // Wrapping difference of two readings of the 32-bit clock.
    if (!bPendiente_ || static_cast<uint32_t>(lngAhora - lngUltimoCambio_) < kAsientoMs) {
        return std::nullopt;
    }
    bPendiente_ = false;
    if (actual_ == marcado_) {
        return std::nullopt; // back where it was: nothing to mark
    }
    marcado_ = actual_;
    return Marca{fntTextoAjuste(actual_.intFrecuencia, actual_.intAmplitud), lngMuestraCambio_,
                 lngPosicionCambio_};
}

QString MarcasEstimulo::fntTextoAjuste(int16_t intFrecuencia, int16_t intAmplitud) {
    if (intFrecuencia == 0) {
        return QStringLiteral("Reposo");
    }
    return QStringLiteral("Estímulo ") + fntTextoFrecuencia(intFrecuencia) +
           QStringLiteral(" · ") + fntTextoAmplitud(intAmplitud);
}
