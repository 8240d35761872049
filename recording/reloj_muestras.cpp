#include "recording/reloj_muestras.h"

#include <algorithm>
#include <cmath>

namespace {

// The control loop, per block: the share of the lateness found that is taken back over the next
// block, and the share that goes into the step. Gentle, because the least lateness itself moves by
// up to a step as the board's samples slide past the adapter's timer: a board 200 parts in a
// million off is learnt within a minute or two, and the stamps stay within about a step of it.
constexpr double kProporcional = 0.3;
constexpr double kIntegral = 0.03;
// What one block may move the stamps by: a block read late all through (a busy computer) does not
// throw them off.
constexpr double kErrorMaximoMs = 10;
// Farther than this from the level, in the same way in two blocks in a row, is no drift: samples
// were lost (the stamps catch up at once), or the first block came in late all through (its level
// was too high: the lower one is taken).
constexpr double kSaltoMs = 50;
// How far the step may go from the stated one: a board's crystal is off by far less, and a
// computer that stalls cannot talk the stamps into another rate.
constexpr double kDesvioPasoMaximo = 0.02;

} // namespace

RelojMuestras::RelojMuestras(double dblPasoNominalMs)
    : pasoNominal_(dblPasoNominalMs), paso_(dblPasoNominalMs) {}

void RelojMuestras::subNuevoTramo() {
    nuevoTramo_ = true;
}

int32_t RelojMuestras::fntSella(uint32_t lngLlegadaMs) {
    if (nuevoTramo_) {
        nuevoTramo_ = false;
        llegada_ = 0;
        sello_ = 0;
        correccion_ = 0;
        enBloque_ = 0;
        minimo_ = std::numeric_limits<double>::infinity();
        hayReferencia_ = false;
        bloquesAtrasados_ = 0;
    } else {
        // Wrapping difference of two readings; a clock never goes back.
        llegada_ += std::max<int32_t>(0, static_cast<int32_t>(lngLlegadaMs - llegadaAnterior_));
        sello_ += paso_ + correccion_;
    }
    llegadaAnterior_ = lngLlegadaMs;
    minimo_ = std::min(minimo_, llegada_ - sello_);
    if (++enBloque_ == kMuestrasBloque) {
        subCierraBloque();
    }
    return static_cast<int32_t>(std::lround(sello_));
}

void RelojMuestras::subCierraBloque() {
    const double minimo = minimo_;
    enBloque_ = 0;
    minimo_ = std::numeric_limits<double>::infinity();
    if (!hayReferencia_) {
        hayReferencia_ = true;
        referencia_ = minimo;
        return;
    }
    const double error = minimo - referencia_;
    if (std::fabs(error) > kSaltoMs) {
        correccion_ = 0;
        // One block far off is a computer that read late for a while; the same offset twice is
        // the stamps' own.
        const bool igual = bloquesAtrasados_ > 0 && std::fabs(error - errorAnterior_) < kErrorMaximoMs;
        errorAnterior_ = error;
        ++bloquesAtrasados_;
        if (igual) {
            bloquesAtrasados_ = 0;
            if (error > 0) {
                sello_ += error; // samples were lost: the stamps catch up
            } else {
                referencia_ = minimo; // the first block came in late all through
            }
        }
        return;
    }
    bloquesAtrasados_ = 0;
    const double e = std::clamp(error, -kErrorMaximoMs, kErrorMaximoMs);
    paso_ = std::clamp(paso_ + kIntegral * e / kMuestrasBloque,
                       pasoNominal_ * (1 - kDesvioPasoMaximo), pasoNominal_ * (1 + kDesvioPasoMaximo));
    correccion_ = kProporcional * e / kMuestrasBloque;
}
