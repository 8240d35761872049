// The saved times follow the board's steady 200 samples a second, however the bytes reach the
// program: one by one, or ten at a time every 50 ms as a USB serial adapter hands them over.
#include "practica_fixture.h"

#include <algorithm>
#include <ostream>
#include <vector>

namespace {

using namespace practica;

struct Entrega {
    const char* nombre;
    int rafagaBytes;
    int rafagaMs;
};

void PrintTo(const Entrega& e, std::ostream* os) {
    *os << e.nombre;
}

class TiemposDeLaPlaca : public Practica, public ::testing::WithParamInterface<Entrega> {};

// A recording with a pause in it, saved and read back: each stretch starts at 0, its rows are
// 5 ms apart as a rule, never two on one time and never more than 15 ms apart, and its last row
// stands where the board's steady step puts it.
TEST_P(TiemposDeLaPlaca, CadaFilaEnSuPaso) {
    const Entrega& entrega = GetParam();
    arrancaPlaca({.rate = 200,
                  .seed = 3,
                  .rafagaBytes = entrega.rafagaBytes,
                  .rafagaMs = entrega.rafagaMs});
    arranca();
    frmAdquisicion* v = nuevoExperimento(0);
    ASSERT_NE(v, nullptr);
    const QString ruta = AccesoPruebaAdquisicion::rutaGrabacion(v);

    ejecuta(boton(9)); // Graba e Inicia
    ASSERT_TRUE(esperaGrabadas(v, 500));
    ejecuta(boton(7)); // Detiene
    const int32_t primerTramo = grabadas(v);
    procesaEventos(200);
    ejecuta(opcion(kTituloAccionesAdquisicion, 3)); // Graba e Inicia again
    ASSERT_TRUE(esperaGrabadas(v, primerTramo + 300));
    respondeFormato(QStringLiteral("."), QStringLiteral(";"));
    ejecuta(boton(8)); // Finaliza, saved
    ASSERT_TRUE(puertoCerradoPronto());

    const Grabacion g = leeGrabacion(ruta);
    ASSERT_TRUE(g.leida) << g.error.toStdString();
    ASSERT_EQ(static_cast<int32_t>(g.filas.size()), grabadas(v));
    std::vector<std::size_t> inicios = {0};
    for (std::size_t i = 1; i < g.filas.size(); ++i) {
        if (g.filas[i].tiempo < g.filas[i - 1].tiempo) {
            inicios.push_back(i);
        }
    }
    ASSERT_EQ(inicios.size(), 2u) << "the pause starts the times again at 0, once";
    EXPECT_EQ(inicios[1], static_cast<std::size_t>(primerTramo));
    inicios.push_back(g.filas.size());
    for (std::size_t t = 0; t + 1 < inicios.size(); ++t) {
        SCOPED_TRACE(testing::Message() << "stretch " << t);
        const std::size_t desde = inicios[t], hasta = inicios[t + 1];
        EXPECT_EQ(g.filas[desde].tiempo, 0.0);
        std::vector<double> pasos;
        for (std::size_t i = desde + 1; i < hasta; ++i) {
            pasos.push_back((g.filas[i].tiempo - g.filas[i - 1].tiempo) * 1000.0);
        }
        ASSERT_FALSE(pasos.empty());
        EXPECT_GE(*std::min_element(pasos.begin(), pasos.end()), 0.5) << "two rows on one time";
        EXPECT_LE(*std::max_element(pasos.begin(), pasos.end()), 15.5);
        std::nth_element(pasos.begin(), pasos.begin() + std::ptrdiff_t(pasos.size() / 2),
                         pasos.end());
        EXPECT_NEAR(pasos[pasos.size() / 2], 5.0, 0.01);
        // The board sends exactly 200 a second on this computer's own clock: the last row within a
        // step (and the clock's millisecond) of where that puts it.
        EXPECT_NEAR(g.filas[hasta - 1].tiempo * 1000.0, double(hasta - 1 - desde) * 5.0, 6.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Practica, TiemposDeLaPlaca,
                         ::testing::Values(Entrega{"uno_a_uno", 0, 0},
                                           Entrega{"rafagas_de_10_cada_50_ms", 10, 50}),
                         [](const ::testing::TestParamInfo<Entrega>& info) {
                             return std::string(info.param.nombre);
                         });

} // namespace
