// The sample buffer in memory: reserving, storing, reading by position and by time, and calls on
// handles that hold no buffer.
#include "sample_buffer/sample_buffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

// Capacity the callers reserve; the free-share test divides by the same 60000.
constexpr int32_t kCapacidad = 60000;

// Every test frees the handles it may have used, so that tests also pass when run in one process.
class SampleBuffer : public ::testing::Test {
protected:
    // Frees 0 to 99 and 32767, the widest handle, which ReservationsThatCannotBeMadeFail reserves.
    void TearDown() override {
        for (int16_t h = 0; h < 100; ++h)
            fntLiberaBuffer(h);
        fntLiberaBuffer(32767);
    }
};

// 7 is preset so a test can tell whether the routine wrote iFinBuffer.
MuestraBuffer leePosicion(int16_t h, int32_t pos) {
    MuestraBuffer m;
    m.iFinBuffer = 7; // neither 0 nor 1: shows whether the routine wrote it
    fntLeeBufferMuestra(m, h, pos);
    return m;
}

// Takes an int32_t handle, so the last loop of CallsOnAHandleWithoutABufferAreHarmless can pass
// handles outside 16 bits.
MuestraBuffer leeTiempo(int32_t h, double t) {
    MuestraBuffer m;
    m.iFinBuffer = 7;
    fntLeeBufferMuestraTiempo(m, h, t);
    return m;
}

// The fields in their order, and every double on a boundary of its own alignment, in one record
// and in each record of an array (a packed record would put the doubles of every other element of
// an array off their boundary, and a reference bound to one of them is undefined behaviour).
TEST_F(SampleBuffer, RecordLayoutMatchesTheCallers) {
    // Offsets 0, 8, 16, 24 and 32: four doubles back to back, then the end flag.
    EXPECT_EQ(offsetof(MuestraBuffer, dblFuerza), 0u);
    EXPECT_EQ(offsetof(MuestraBuffer, dblFrecuencia), 8u);
    EXPECT_EQ(offsetof(MuestraBuffer, dblAmplitud), 16u);
    EXPECT_EQ(offsetof(MuestraBuffer, dblTiempo), 24u);
    EXPECT_EQ(offsetof(MuestraBuffer, iFinBuffer), 32u);
    EXPECT_EQ(alignof(MuestraBuffer), alignof(double));
    EXPECT_EQ(sizeof(MuestraBuffer) % alignof(double), 0u);

    // Times 0, 10 and 20 ms are inserted and must come back as 0, 0.01 and 0.02 seconds.
    ASSERT_EQ(fntReservaBuffer(5, kCapacidad, 200), 0);
    for (int i = 0; i < 3; ++i)
        fntInsertaValorBuffer(5, 0.5 * i, 1, 2, 10 * i);
    std::vector<MuestraBuffer> leidas(3);
    // Each element of a vector is checked, because only a packed layout would put the doubles of
    // every other element off their boundary.
    for (int32_t i = 0; i < 3; ++i) {
        MuestraBuffer& m = leidas[static_cast<std::size_t>(i)];
        fntLeeBufferMuestra(m, 5, i);
        for (const double* campo : {&m.dblFuerza, &m.dblFrecuencia, &m.dblAmplitud, &m.dblTiempo})
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(campo) % alignof(double), 0u) << "record " << i;
        const double& tiempo = m.dblTiempo; // what the callers do
        EXPECT_EQ(tiempo, (10.0 * i) / 1000.0);
        EXPECT_EQ(m.dblFuerza, 0.5 * i);
    }
}

// A buffer just reserved has write pointer 0, and position 0 already reports the end.
TEST_F(SampleBuffer, StoresSamplesAndReadsThemBackByPosition) {
    ASSERT_EQ(fntReservaBuffer(3, kCapacidad, 200), 0);
    EXPECT_EQ(fntLeePunteroEscritura(3), 0);
    EXPECT_EQ(leePosicion(3, 0).iFinBuffer, 1);

    // Values like the program's: a force code over 256 times 5, 976.5625 over a divisor, and 24
    // times a code over 255.
    fntInsertaValorBuffer(3, 1.25, 976.5625 / 3, 24.0 * 17 / 255, 0);
    fntInsertaValorBuffer(3, 2.5, 0, 0, 5);
    fntInsertaValorBuffer(3, 4.98046875, 7.5, 12, 1234567);
    fntInsertaValorBuffer(3, 0, 0, 0, -20); // a clock that went back still gives its time
    EXPECT_EQ(fntLeePunteroEscritura(3), 4);

    const MuestraBuffer m0 = leePosicion(3, 0);
    EXPECT_EQ(m0.iFinBuffer, 0);
    EXPECT_EQ(m0.dblFuerza, 1.25);
    EXPECT_EQ(m0.dblFrecuencia, 976.5625 / 3);
    EXPECT_EQ(m0.dblAmplitud, 24.0 * 17 / 255);
    EXPECT_EQ(m0.dblTiempo, 0.0);
    EXPECT_EQ(leePosicion(3, 1).dblTiempo, 5 / 1000.0);
    const MuestraBuffer m2 = leePosicion(3, 2);
    EXPECT_EQ(m2.dblTiempo, 1234567 / 1000.0);
    EXPECT_EQ(m2.dblFuerza, 4.98046875);
    EXPECT_EQ(m2.dblAmplitud, 12.0);
    // -20 ms comes back as -0.02 s, without any clamping to zero.
    EXPECT_EQ(leePosicion(3, 3).dblTiempo, -0.02);

    // Callers walk from 0 until the first record whose iFinBuffer is not 0.
    for (int32_t pos : {4, 5, 59999, 60000, -1, std::numeric_limits<int32_t>::min()}) {
        SCOPED_TRACE(pos);
        // 4 is the first unwritten position and 59999 is unwritten but inside the capacity; 60000,
        // -1 and INT32_MIN are outside the buffer. Each reports the end with the force zeroed.
        const MuestraBuffer fin = leePosicion(3, pos);
        EXPECT_EQ(fin.iFinBuffer, 1);
        EXPECT_EQ(fin.dblFuerza, 0.0);
    }
}

TEST_F(SampleBuffer, FreeShareOfTheCallersFollowsTheWritePointer) {
    ASSERT_EQ(fntReservaBuffer(0, kCapacidad, 200), 0);
    // The callers' free share: 100 minus the write pointer as a percentage of 60000, so 30000
    // samples give 50 and 60000 give 0.
    const auto libre = [] { return 100 - fntLeePunteroEscritura(0) / 60000.0 * 100; };
    EXPECT_EQ(libre(), 100.0);
    for (int32_t i = 0; i < 30000; ++i)
        fntInsertaValorBuffer(0, 1, 2, 3, i * 5);
    EXPECT_EQ(fntLeePunteroEscritura(0), 30000);
    EXPECT_EQ(libre(), 50.0);
    for (int32_t i = 30000; i < 60000; ++i)
        fntInsertaValorBuffer(0, 1, 2, 3, i * 5);
    EXPECT_EQ(libre(), 0.0);
}

// Capacity 5 and nine inserts: the last four are dropped and the pointer stops at 5.
TEST_F(SampleBuffer, SamplesBeyondTheCapacityAreNotStored) {
    ASSERT_EQ(fntReservaBuffer(7, 5, 200), 0);
    for (int32_t i = 0; i < 9; ++i)
        fntInsertaValorBuffer(7, i, i * 10, i * 100, i * 5);
    EXPECT_EQ(fntLeePunteroEscritura(7), 5);
    for (int32_t i = 0; i < 5; ++i) {
        const MuestraBuffer m = leePosicion(7, i);
        EXPECT_EQ(m.iFinBuffer, 0);
        EXPECT_EQ(m.dblFuerza, i);
        EXPECT_EQ(m.dblAmplitud, i * 100);
        EXPECT_EQ(m.dblTiempo, i * 5 / 1000.0);
    }
    EXPECT_EQ(leePosicion(7, 5).iFinBuffer, 1);
    // Stored times run from 0 to 20 ms, so 1 s is nearest to 20 ms, which holds force 4; the
    // dropped samples at 25 to 40 ms are never found.
    EXPECT_EQ(leeTiempo(7, 1.0).dblFuerza, 4.0); // the lookup sees only stored samples
}

// Reserving a handle again empties it and applies the new capacity: only 3 of the 5 later inserts
// are kept.
TEST_F(SampleBuffer, ReservingAgainGivesAFreshEmptyBuffer) {
    ASSERT_EQ(fntReservaBuffer(12, 100, 200), 0);
    fntInsertaValorBuffer(12, 1, 2, 3, 4);
    fntInsertaValorBuffer(12, 1, 2, 3, 9);
    ASSERT_EQ(fntReservaBuffer(12, 3, 200), 0);
    EXPECT_EQ(fntLeePunteroEscritura(12), 0);
    EXPECT_EQ(leePosicion(12, 0).iFinBuffer, 1);
    EXPECT_EQ(leeTiempo(12, 0.004).iFinBuffer, 1);
    for (int i = 0; i < 5; ++i)
        fntInsertaValorBuffer(12, 8, 8, 8, 8);
    EXPECT_EQ(fntLeePunteroEscritura(12), 3); // the new capacity holds
}

// Handle 5 is never reserved in this loop, so a write pointer of 0 after each case shows that the
// failed call created nothing.
TEST_F(SampleBuffer, ReservationsThatCannotBeMadeFail) {
    struct Caso {
        const char* nombre;
        int32_t manejador, capacidad, muestrasSegundo;
    };
    const Caso casos[] = {
        {"negative handle", -1, kCapacidad, 200},
        {"handle beyond 16 bits", 32768, kCapacidad, 200},
        {"zero capacity", 5, 0, 200},
        {"negative capacity", 5, -60000, 200},
        {"zero samples per second", 5, kCapacidad, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // A refused reservation returns 1, a granted one 0.
        EXPECT_EQ(fntReservaBuffer(c.manejador, c.capacidad, c.muestrasSegundo), 1);
        EXPECT_EQ(fntLeePunteroEscritura(5), 0);
    }
    // The widest handle is accepted.
    EXPECT_EQ(fntReservaBuffer(32767, 10, 200), 0);
    fntInsertaValorBuffer(32767, 1, 1, 1, 1);
    EXPECT_EQ(fntLeePunteroEscritura(32767), 1);
}

// A failed reservation on a handle that already holds a buffer empties it too, instead of leaving
// the old samples readable.
TEST_F(SampleBuffer, AFailedReservationLeavesNoEarlierSamplesBehind) {
    ASSERT_EQ(fntReservaBuffer(20, 10, 200), 0);
    fntInsertaValorBuffer(20, 1, 2, 3, 4);
    EXPECT_EQ(fntReservaBuffer(20, 0, 200), 1);
    EXPECT_EQ(fntLeePunteroEscritura(20), 0);
    EXPECT_EQ(leePosicion(20, 0).iFinBuffer, 1);
}

// Freeing returns 0 whether or not the handle holds a buffer.
TEST_F(SampleBuffer, CallsOnAHandleWithoutABufferAreHarmless) {
    ASSERT_EQ(fntReservaBuffer(30, 10, 200), 0);
    fntInsertaValorBuffer(30, 1, 2, 3, 4);
    EXPECT_EQ(fntLiberaBuffer(30), 0);
    EXPECT_EQ(fntLiberaBuffer(30), 0); // freeing twice

    // A freed handle, one never reserved, and negative ones: every call reports nothing and
    // changes nothing.
    for (int16_t h : {int16_t{30}, int16_t{31}, int16_t{-1}, int16_t{-32768}}) {
        SCOPED_TRACE(h);
        fntInsertaValorBuffer(h, 1, 2, 3, 4);
        EXPECT_EQ(fntLeePunteroEscritura(h), 0);
        EXPECT_EQ(leePosicion(h, 0).iFinBuffer, 1);
        EXPECT_EQ(leeTiempo(h, 0.004).iFinBuffer, 1);
        EXPECT_EQ(fntLiberaBuffer(h), 0);
        EXPECT_EQ(fntLeeFinBufferVentana(h), 0);
        EXPECT_EQ(fntLeePunteroLectura(h), 0);
    }
    for (int32_t h : {40000, -40000, std::numeric_limits<int32_t>::max()})
        EXPECT_EQ(leeTiempo(h, 0).iFinBuffer, 1);
}

// Ties go to the earliest position. 2.5 ms is equally far from 0 and 5, so position 0 is chosen;
// 15 ms is equally far from 10 and 20, so position 2 is chosen, before the other 10 at position 3.
// In the resumed buffer 11 ms is 1 ms from 10 (position 2) and from 12 (position 6), giving 2;
// 13.5 ms ties 15 and 12, giving 3. -1 s matches the 0 ms times at positions 0 and 4, giving 0.
TEST_F(SampleBuffer, NearestTimeReturnsTheFirstSampleAtTheSmallestDistance) {
    // Times in milliseconds; the first buffer rises, the second is a recording resumed from zero.
    const std::vector<int32_t> ascendente = {0, 5, 10, 10, 20, 40};
    const std::vector<int32_t> reanudado = {0, 5, 10, 15, 0, 5, 12};
    struct Caso {
        const std::vector<int32_t>* tiempos;
        double t;
        int esperado; // position of the expected sample
    };
    const Caso casos[] = {
        {&ascendente, 0.0, 0},    {&ascendente, -3.0, 0},   {&ascendente, 0.0026, 1},
        {&ascendente, 0.0025, 0}, {&ascendente, 0.010, 2},  {&ascendente, 0.012, 2},
        {&ascendente, 0.015, 2},  {&ascendente, 0.0151, 4}, {&ascendente, 0.030, 4},
        {&ascendente, 1e9, 5},    {&reanudado, 0.0, 0},     {&reanudado, 0.005, 1},
        {&reanudado, 0.0119, 6},  {&reanudado, 0.011, 2},   {&reanudado, 0.0135, 3},
        {&reanudado, 100.0, 3},   {&reanudado, -1.0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << "t=" << c.t << " esperado=" << c.esperado);
        // Reserving for each case gives an empty buffer, so the earlier cases' samples do not
        // remain.
        ASSERT_EQ(fntReservaBuffer(1, 100, 200), 0);
        for (std::size_t i = 0; i < c.tiempos->size(); ++i)
            fntInsertaValorBuffer(1, static_cast<double>(i), 0, 0, (*c.tiempos)[i]);
        const MuestraBuffer m = leeTiempo(1, c.t);
        EXPECT_EQ(m.iFinBuffer, 0);
        EXPECT_EQ(m.dblFuerza, c.esperado); // the force holds the position
        // Times go in as milliseconds and come out as seconds.
        EXPECT_EQ(m.dblTiempo, (*c.tiempos)[c.esperado] / 1000.0);
    }
}

// An empty buffer gives the end. NaN and both infinities give the end even when samples are
// stored, and a finite time then finds the sample.
TEST_F(SampleBuffer, NearestTimeGivesNothingForAnEmptyBufferOrATimeThatIsNoNumber) {
    ASSERT_EQ(fntReservaBuffer(2, 100, 200), 0);
    EXPECT_EQ(leeTiempo(2, 0.0).iFinBuffer, 1);
    fntInsertaValorBuffer(2, 1, 1, 1, 10);
    const double inf = std::numeric_limits<double>::infinity();
    for (double t : {std::nan(""), inf, -inf})
        EXPECT_EQ(leeTiempo(2, t).iFinBuffer, 1);
    EXPECT_EQ(leeTiempo(2, 0.0).iFinBuffer, 0);
}

// Random buffers, sorted and unsorted, against the plain definition: the first position whose
// time is nearest.
TEST_F(SampleBuffer, NearestTimeAgreesWithAPlainScanOnRandomBuffers) {
    // Fixed seed, so a failing round can be reproduced.
    std::mt19937 azar(1234);
    for (int ronda = 0; ronda < 40; ++ronda) {
        const bool ordenado = ronda % 2 == 0;
        // Between 1 and 300 samples.
        const int n = 1 + static_cast<int>(azar() % 300);
        std::vector<int32_t> ms(static_cast<std::size_t>(n));
        for (int32_t& v : ms)
            v = static_cast<int32_t>(azar() % 200) * 5; // many equal times
        if (ordenado)
            std::sort(ms.begin(), ms.end());
        ASSERT_EQ(fntReservaBuffer(4, kCapacidad, 200), 0);
        for (std::size_t i = 0; i < ms.size(); ++i)
            fntInsertaValorBuffer(4, static_cast<double>(i), 0, 0, ms[i]);
        for (int q = 0; q < 50; ++q) {
            // From -0.05 s to 1.0495 s in half-millisecond steps, so some queries fall before the
            // first time and some after the last.
            const double t = (static_cast<double>(azar() % 2200) - 100) / 2000.0;
            std::size_t esperado = 0;
            // The strict "<" keeps the earliest of equally near positions, which is the rule under
            // test.
            for (std::size_t i = 1; i < ms.size(); ++i) {
                if (std::fabs(ms[i] / 1000.0 - t) < std::fabs(ms[esperado] / 1000.0 - t))
                    esperado = i;
            }
            SCOPED_TRACE(testing::Message() << "ronda " << ronda << " t=" << t);
            EXPECT_EQ(leeTiempo(4, t).dblFuerza, static_cast<double>(esperado));
        }
    }
}

// With four samples, the window runs from 0 to 4. After a read at position 2 the read pointer is
// 3, one past it.
TEST_F(SampleBuffer, RoutinesTheProgramDoesNotCallDescribeTheBuffer) {
    ASSERT_EQ(fntReservaBuffer(9, 10, 200), 0);
    for (int i = 0; i < 4; ++i)
        fntInsertaValorBuffer(9, i, 0, 0, i);
    EXPECT_EQ(fntLeeInicioBufferVentana(9), 0);
    EXPECT_EQ(fntLeeFinBufferVentana(9), 4);
    EXPECT_EQ(fntLeePunteroLectura(9), 0);
    leePosicion(9, 0);
    leePosicion(9, 2);
    EXPECT_EQ(fntLeePunteroLectura(9), 3);
    // A read at position 4, past the last sample, leaves the read pointer at 3.
    leePosicion(9, 4); // past the end: the read pointer stays
    EXPECT_EQ(fntLeePunteroLectura(9), 3);
}

} // namespace
