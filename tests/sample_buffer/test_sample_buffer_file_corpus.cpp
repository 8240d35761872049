// The fuzzer's seed corpus (tests/fuzz/corpus), read in the ordinary test run: every seed keeps the
// fuzzer's own checks, so that a fault the fuzzer found, kept as a seed, stays mended; the seeds
// named "lee_" read, so that the fuzzer starts from whole recordings and not from the first line;
// those named "falla_" are refused.
#include "sample_buffer_file_prueba.h"

#include <algorithm>

// The fuzzer's entry point, linked in from tests/fuzz/fuzz_sample_buffer_file.cpp.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano);

namespace {

using namespace buffer_prueba;

std::vector<fs::path> semillas() {
    std::vector<fs::path> rutas;
    for (const auto& e : fs::directory_iterator(fs::path(ORVANTO_SOURCE_DIR) / "tests/fuzz/corpus"))
        rutas.push_back(e.path());
    std::sort(rutas.begin(), rutas.end());
    return rutas;
}

TEST_F(SampleBufferFile, EverySeedOfTheFuzzerKeepsItsChecks) {
    const auto rutas = semillas();
    ASSERT_GE(rutas.size(), 10u);
    for (const fs::path& ruta : rutas) {
        SCOPED_TRACE(ruta.filename().string());
        const std::string bytes = leeFichero(ruta);
        ASSERT_FALSE(bytes.empty());
        // A broken check ends the program, with the line of the check.
        EXPECT_EQ(
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
            0);
    }
}

TEST_F(SampleBufferFile, SeedsReadOrFailAsTheirNamesSay) {
    int leen = 0;
    for (const fs::path& ruta : semillas()) {
        const std::string nombre = ruta.filename().string();
        SCOPED_TRACE(nombre);
        const bool debeLeer = nombre.starts_with("lee_");
        ASSERT_TRUE(debeLeer || nombre.starts_with("falla_")) << "a seed is named for its outcome";
        const std::string bytes = leeFichero(ruta);
        ASSERT_FALSE(bytes.empty());
        // The first byte chooses the format and the capacity, as the fuzzer takes it.
        const auto b = static_cast<unsigned char>(bytes[0]);
        const Formato fmt{(b & 1) ? "." : ",", (b & 2) ? "," : ";"};
        const int32_t capacidad = 1 + (b >> 2) * 16;
        const fs::path fichero = carpeta / "semilla.txt";
        escribeFichero(fichero, bytes.substr(1));
        ASSERT_EQ(fntReservaBuffer(1, capacidad, 200), 0);
        Textos textos;
        EXPECT_EQ(lee(1, fichero, fmt, textos), debeLeer ? 0 : 1);
        if (debeLeer) {
            ++leen;
            EXPECT_TRUE(fntTextoDevuelto(textos.spanNombre()).has_value());
            EXPECT_TRUE(fntTextoDevuelto(textos.spanTexto()).has_value());
        }
    }
    EXPECT_GE(leen, 5); // both decimal points, both separators, no samples
}

// The seeds that read with a calibration or marks keep them through a save and a second read, as
// the samples and texts do in the fuzzer's own checks.
TEST_F(SampleBufferFile, SeedsWithCalibrationOrMarksKeepThemThroughASave) {
    int calibradas = 0, conMarcas = 0;
    for (const fs::path& ruta : semillas()) {
        const std::string nombre = ruta.filename().string();
        if (!nombre.starts_with("lee_"))
            continue;
        SCOPED_TRACE(nombre);
        const std::string bytes = leeFichero(ruta);
        const auto b = static_cast<unsigned char>(bytes[0]);
        const Formato fmt{(b & 1) ? "." : ",", (b & 2) ? "," : ";"};
        const int32_t capacidad = 1 + (b >> 2) * 16;
        const fs::path fichero = carpeta / "semilla.txt";
        escribeFichero(fichero, bytes.substr(1));
        ASSERT_EQ(fntReservaBuffer(1, capacidad, 200), 0);
        Textos textos;
        ASSERT_EQ(lee(1, fichero, fmt, textos), 0);
        const std::optional<CalibracionBuffer> calibracion = fntLeeCalibracionBuffer(1);
        const std::vector<MarcaBuffer> marcas = fntLeeMarcasBuffer(1);
        calibradas += calibracion.has_value();
        conMarcas += !marcas.empty();

        const fs::path otra = carpeta / "guardada.txt";
        ASSERT_EQ(graba(1, otra, fmt), 0);
        ASSERT_EQ(fntReservaBuffer(2, capacidad, 200), 0);
        ASSERT_EQ(lee(2, otra, fmt, textos), 0);
        EXPECT_EQ(fntLeeCalibracionBuffer(2), calibracion);
        EXPECT_EQ(fntLeeMarcasBuffer(2), marcas);
    }
    EXPECT_GE(calibradas, 3); // both decimal points, both separators, every unit
    EXPECT_GE(conMarcas, 3);
}

} // namespace
