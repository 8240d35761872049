// The history window when the charting kit fails to make its page: the user is told, and the end
// is asked of the main window (which rests the board and writes every recording first); the window
// does not end the program itself.
#include "history/frm_historico_adquisicion.h"

#include "common/dialogos.h"
#include "support/kit/charting_kit_inspect.h"

#include "ventana_historico_prueba.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using prueba::muestraRampa;

namespace {

struct CasoFallo {
    const char* nombre;
    // The page that fails: the first, as the window opens, or the next one.
    bool bAlPasarPagina;
};

void PrintTo(const CasoFallo& caso, std::ostream* salida) {
    *salida << caso.nombre;
}

class FalloGraficosHistorico : public prueba::VentanaHistorico,
                               public ::testing::WithParamInterface<CasoFallo> {
protected:
    void SetUp() override {
        prueba::VentanaHistorico::SetUp();
        subFijaRespuestaMensaje([this](const PeticionMensaje& p) {
            mensajes.push_back(p.texto);
            return QMessageBox::Ok;
        });
    }
    void TearDown() override {
        kit_inspeccion::fallaTrasGraficos(-1);
        subFijaRespuestaMensaje(nullptr);
        prueba::VentanaHistorico::TearDown();
    }
    std::vector<QString> mensajes;
};

TEST_P(FalloGraficosHistorico, ElFalloSeDiceYElFinSePideALaVentanaPrincipal) {
    // Twenty seconds: there is a next page.
    if (GetParam().bAlPasarPagina) {
        abre(4000, muestraRampa);
        ASSERT_TRUE(mensajes.empty());
        ASSERT_EQ(principal->terminacionesPorFallo, 0);
        kit_inspeccion::fallaTrasGraficos(0);
        ventana->evDelante();
    } else {
        kit_inspeccion::fallaTrasGraficos(0);
        abre(4000, muestraRampa);
    }
    EXPECT_EQ(mensajes,
              std::vector<QString>{QStringLiteral("Error: Error al iniciar el motor de los gráficos")});
    EXPECT_EQ(principal->terminacionesPorFallo, 1);
}

INSTANTIATE_TEST_SUITE_P(Casos, FalloGraficosHistorico,
                         ::testing::Values(CasoFallo{"AlAbrirse", false},
                                           CasoFallo{"AlPasarPagina", true}),
                         [](const auto& info) { return std::string(info.param.nombre); });

} // namespace
