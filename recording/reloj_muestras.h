// The time of each sample of a recorded stretch, on the board's steady step.
//
// The board takes its samples at a steady rate, but they reach the program in bursts (a USB serial
// adapter holds bytes for some milliseconds before handing them over) and are read late when the
// computer is busy: the moment a sample is read says little about when it was taken. So sample k of
// a stretch is stamped at k steps from the stretch's first sample, which is at 0; the step is
// estimated from the arrival times and kept in line with the host clock.
//
// A sample can arrive late but never before it was taken, so over each second (a block of 200
// samples) the least of (arrival − stamp) follows how the stamps stand against the board's own
// clock, whatever the bursts and delays in between. The first block of a stretch gives its level;
// afterwards, block by block, a small control loop nudges the step and spreads a correction over
// the next block, so that a board whose crystal runs a little fast or slow (a drift of a few parts
// in ten thousand) stays within a few milliseconds of the host clock over hours: within about one
// step when the bytes come in bursts, as that least lateness then depends on where the board's
// samples fall against the adapter's timer. Consecutive stamps
// are always about one step apart: never two samples on one time, never a jump, except when the
// samples stop coming for a while (a lost stretch of bytes), after which the stamps catch up at
// once. The step is kept from one stretch to the next; a stretch only restarts the time at 0.
#pragma once

#include <cstdint>
#include <limits>

class RelojMuestras {
public:
    // dblPasoNominalMs: the board's step as stated (5 ms at 200 samples a second).
    explicit RelojMuestras(double dblPasoNominalMs = 5.0);

    // The next sample begins a stretch: it is stamped 0.
    void subNuevoTramo();
    // The stamp of the next sample, in whole milliseconds from the first sample of its stretch,
    // given the millisecond clock's reading when it was taken in (a 32-bit count that wraps).
    int32_t fntSella(uint32_t lngLlegadaMs);

    // The step as now estimated, in ms.
    double fntPasoMs() const { return paso_; }
    // The unrounded stamp of the latest sample, ms from its stretch's start.
    double fntSelloMs() const { return sello_; }

    // Samples in a block, over which the least lateness is taken.
    static constexpr int kMuestrasBloque = 200;

private:
    void subCierraBloque();

    double pasoNominal_;
    double paso_;
    bool nuevoTramo_ = true;
    uint32_t llegadaAnterior_ = 0;
    double llegada_ = 0;    // arrival of the latest sample, ms after the stretch's first one
    double sello_ = 0;      // its stamp
    double correccion_ = 0; // added to each step of the current block
    // The current block: its samples and its least lateness.
    int enBloque_ = 0;
    double minimo_ = std::numeric_limits<double>::infinity();
    // The least lateness of the stretch's first block, which the later ones are held to.
    bool hayReferencia_ = false;
    double referencia_ = 0;
    // Blocks in a row found far from the level, and the last one's distance.
    int bloquesAtrasados_ = 0;
    double errorAnterior_ = 0;
};
