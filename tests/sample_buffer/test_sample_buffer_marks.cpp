// What a buffer keeps beside its samples, in memory: the calibration of the force and the marks.
#include "sample_buffer/sample_buffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const std::string kPunto = " \xC2\xB7 "; // what joins two texts on one sample

class SampleBufferMarks : public ::testing::Test {
protected:
    void TearDown() override {
        for (int16_t h = 0; h < 10; ++h)
            fntLiberaBuffer(h);
    }
};

void inserta(int16_t h, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        fntInsertaValorBuffer(h, i / 256.0 * 5, 0, 0, i * 5);
}

TEST_F(SampleBufferMarks, ACalibrationIsKeptUntilRemovedOrTheBufferIsReservedAgain) {
    ASSERT_EQ(fntReservaBuffer(1, 100, 200), 0);
    EXPECT_EQ(fntLeeCalibracionBuffer(1), std::nullopt);
    const CalibracionBuffer gramos{-12.5, 0.001953125, "g"};
    ASSERT_EQ(fntFijaCalibracionBuffer(1, gramos), 0);
    inserta(1, 10);
    EXPECT_EQ(fntLeeCalibracionBuffer(1), gramos);
    const CalibracionBuffer newtons{2.5e-3, -1e-300, "N"};
    ASSERT_EQ(fntFijaCalibracionBuffer(1, newtons), 0);
    EXPECT_EQ(fntLeeCalibracionBuffer(1), newtons);
    EXPECT_EQ(fntLeeCalibracionBuffer(2), std::nullopt); // another handle has its own

    ASSERT_EQ(fntFijaCalibracionBuffer(1, std::nullopt), 0);
    EXPECT_EQ(fntLeeCalibracionBuffer(1), std::nullopt);
    EXPECT_EQ(fntLeePunteroEscritura(1), 10); // the samples stay

    ASSERT_EQ(fntFijaCalibracionBuffer(1, CalibracionBuffer{3, 4, "mN"}), 0);
    ASSERT_EQ(fntReservaBuffer(1, 100, 200), 0);
    EXPECT_EQ(fntLeeCalibracionBuffer(1), std::nullopt);
    ASSERT_EQ(fntFijaCalibracionBuffer(1, CalibracionBuffer{3, 4, "mN"}), 0);
    fntLiberaBuffer(1);
    ASSERT_EQ(fntReservaBuffer(1, 100, 200), 0);
    EXPECT_EQ(fntLeeCalibracionBuffer(1), std::nullopt);
}

TEST_F(SampleBufferMarks, CalibrationsThatCannotApplyAreRefusedAndTheEarlierOneStays) {
    const CalibracionBuffer buena{20, -3, "g"};
    struct Caso {
        const char* nombre;
        CalibracionBuffer calibracion;
    };
    const Caso casos[] = {
        {"slope 0", {0, 1, "g"}},
        {"slope -0", {-0.0, 1, "g"}},
        {"slope infinite", {kInf, 1, "g"}},
        {"slope not a number", {kNaN, 1, "g"}},
        {"offset infinite", {1, -kInf, "g"}},
        {"offset not a number", {1, kNaN, "g"}},
        {"unit kg", {1, 0, "kg"}},
        {"unit in capitals", {1, 0, "G"}},
        {"unit mn", {1, 0, "mn"}},
        {"unit with a blank", {1, 0, "g "}},
        {"no unit", {1, 0, ""}},
        {"volts", {1, 0, "V"}},
    };
    ASSERT_EQ(fntReservaBuffer(1, 100, 200), 0);
    ASSERT_EQ(fntFijaCalibracionBuffer(1, buena), 0);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(fntFijaCalibracionBuffer(1, c.calibracion), 1);
        EXPECT_EQ(fntLeeCalibracionBuffer(1), buena);
    }
    // Without a buffer nothing is set, not even "no calibration".
    for (int16_t h : {int16_t{2}, int16_t{-1}}) {
        EXPECT_EQ(fntFijaCalibracionBuffer(h, buena), 1);
        EXPECT_EQ(fntFijaCalibracionBuffer(h, std::nullopt), 1);
        EXPECT_EQ(fntLeeCalibracionBuffer(h), std::nullopt);
    }
}

// A mark goes on a stored sample or on the next one to be written, never further, and never past
// the capacity.
TEST_F(SampleBufferMarks, AMarkGoesOnAStoredSampleOrTheNextOne) {
    ASSERT_EQ(fntReservaBuffer(1, 10, 200), 0);
    struct Caso {
        int32_t muestras; // stored before the mark
        int32_t posicion;
        int16_t resultado;
    };
    const Caso casos[] = {
        {0, 0, 0},
        {0, 1, 1},
        {0, -1, 1},
        {4, 0, 0},
        {4, 3, 0},
        {4, 4, 0},
        {4, 5, 1},
        {4, 100, 1},
        {4, std::numeric_limits<int32_t>::max(), 1},
        {4, std::numeric_limits<int32_t>::min(), 1},
        {10, 9, 0},
        {10, 10, 1}, // full: no next sample
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.muestras << " stored, mark at " << c.posicion);
        ASSERT_EQ(fntReservaBuffer(1, 10, 200), 0);
        inserta(1, c.muestras);
        EXPECT_EQ(fntAnadeMarcaBuffer(1, c.posicion, "m"), c.resultado);
        const std::vector<MarcaBuffer> esperadas = c.resultado == 0
                                                       ? std::vector<MarcaBuffer>{{c.posicion, "m"}}
                                                       : std::vector<MarcaBuffer>{};
        EXPECT_EQ(fntLeeMarcasBuffer(1), esperadas);
    }
    // An empty text, or a handle without a buffer.
    ASSERT_EQ(fntReservaBuffer(1, 10, 200), 0);
    inserta(1, 3);
    EXPECT_EQ(fntAnadeMarcaBuffer(1, 1, ""), 1);
    EXPECT_EQ(fntAnadeMarcaBuffer(2, 0, "m"), 1);
    EXPECT_EQ(fntAnadeMarcaBuffer(-1, 0, "m"), 1);
    EXPECT_TRUE(fntLeeMarcasBuffer(1).empty());
    EXPECT_TRUE(fntLeeMarcasBuffer(2).empty());
}

TEST_F(SampleBufferMarks, MarksComeBackByPositionOnePerSampleWithTheTextsJoined) {
    ASSERT_EQ(fntReservaBuffer(1, 100, 200), 0);
    inserta(1, 50);
    ASSERT_EQ(fntAnadeMarcaBuffer(1, 30, "Estímulo 10 Hz · 12,0 V"), 0);
    ASSERT_EQ(fntAnadeMarcaBuffer(1, 2, "umbral"), 0);
    ASSERT_EQ(fntAnadeMarcaBuffer(1, 50, "siguiente"), 0);
    ASSERT_EQ(fntAnadeMarcaBuffer(1, 30, "tétanos"), 0);
    ASSERT_EQ(fntAnadeMarcaBuffer(1, 0, "inicio"), 0);
    ASSERT_EQ(fntAnadeMarcaBuffer(1, 30, "fatiga"), 0);
    const std::vector<MarcaBuffer> esperadas = {
        {0, "inicio"},
        {2, "umbral"},
        {30, "Estímulo 10 Hz · 12,0 V" + kPunto + "tétanos" + kPunto + "fatiga"},
        {50, "siguiente"},
    };
    EXPECT_EQ(fntLeeMarcasBuffer(1), esperadas);
    // The mark waiting at the next sample stays on it when the sample comes.
    inserta(1, 1);
    EXPECT_EQ(fntLeeMarcasBuffer(1), esperadas);

    ASSERT_EQ(fntReservaBuffer(1, 100, 200), 0);
    EXPECT_TRUE(fntLeeMarcasBuffer(1).empty());
}

// A text is mended as the saved texts are and cut between characters to the longest text; a text
// joined to a long one keeps what fits, and nothing of it (no dangling joiner) when nothing does.
TEST_F(SampleBufferMarks, TextsAreMendedAndCutBetweenCharacters) {
    std::string ene600;
    for (int i = 0; i < 600; ++i)
        ene600 += "ñ"; // 1200 bytes
    std::string rana300;
    for (int i = 0; i < 300; ++i)
        rana300 += "\xF0\x9F\x90\xB8"; // a frog, four bytes; 1200 bytes
    const std::string a998(998, 'a');
    const std::string a995(995, 'a');
    struct Caso {
        const char* nombre;
        std::vector<std::string> textos; // added in turn to one sample
        std::string esperado;
    };
    const Caso casos[] = {
        {"control characters and bad bytes",
         {"a\0b\x1B"
          "c\x7F\xC2\x85"
          "d\te\r\nf\xFF"
          "g\xC0\xAF~%"s},
         "a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD"
         "c\xEF\xBF\xBD\xEF\xBF\xBD"
         "d\te\r\nf\xEF\xBF\xBD"
         "g\xEF\xBF\xBD\xEF\xBF\xBD~%"},
        {"exactly the longest",
         {std::string(kTamanoMaximoMarca, 'a')},
         std::string(kTamanoMaximoMarca, 'a')},
        {"one byte too long",
         {std::string(kTamanoMaximoMarca + 1, 'a')},
         std::string(kTamanoMaximoMarca, 'a')},
        {"two-byte characters", {ene600}, ene600.substr(0, 1000)},
        {"four-byte characters", {rana300}, rana300.substr(0, 1000)},
        {"cut inside a character", {"a" + ene600}, ("a" + ene600).substr(0, 999)},
        // A mended byte grows to three: the cut falls after the mending.
        {"mended then cut", {std::string(998, 'a') + "\xFF"}, a998},
        {"joined, cut in the second text", {a995, "bcdef"}, a995 + kPunto + "b"},
        {"joined, only the joiner fits", {a998, "b"}, a998},
        {"joined, part of the joiner fits", {std::string(999, 'a'), "b"}, std::string(999, 'a')},
        {"joined to a full text", {std::string(1000, 'a'), "b"}, std::string(1000, 'a')},
        {"a full text joined first",
         {"b", std::string(1000, 'a')},
         "b" + kPunto + std::string(1000 - 1 - kPunto.size(), 'a')},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_EQ(fntReservaBuffer(1, 10, 200), 0);
        inserta(1, 5);
        for (const std::string& texto : c.textos)
            ASSERT_EQ(fntAnadeMarcaBuffer(1, 4, texto), 0);
        const std::vector<MarcaBuffer> marcas = fntLeeMarcasBuffer(1);
        ASSERT_EQ(marcas.size(), 1u);
        EXPECT_EQ(marcas[0].lngPosicion, 4);
        EXPECT_EQ(marcas[0].strTexto, c.esperado);
        EXPECT_LE(marcas[0].strTexto.size(), kTamanoMaximoMarca);
    }
}

} // namespace
