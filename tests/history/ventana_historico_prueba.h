// A history window over a recording held in a real sample buffer, shown in the stand-in main
// window, for the window and cursor tests.
#pragma once

#include "history/frm_historico_adquisicion.h"
#include "common/mod_global.h"
#include "support/ventana_principal_prueba.h"

#include "grabaciones_prueba.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace prueba {

class VentanaHistorico : public ::testing::Test {
protected:
    static constexpr int16_t kNumero = 4;

    void SetUp() override {
        subReiniciaGlobales();
        dblMinimoFuerzaDefecto = 0;
        dblMaximoFuerzaDefecto = 5;
        principal = std::make_unique<VentanaPrincipalPrueba>();
        principal->show();
    }

    void TearDown() override {
        if (ventana != nullptr) {
            ventana->subCerrarVentana();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        principal.reset();
        buffer.reset();
        subReiniciaGlobales();
    }

    // Fills the window's buffer with n samples of the generator and shows the window.
    void abre(int32_t n, const std::function<Muestra(int32_t)>& generador) {
        buffer.reset(); // free the old buffer before the handle is reserved again
        buffer = std::make_unique<BufferPrueba>(kNumero);
        buffer->llena(n, generador);
        ventana = new frmHistoricoAdquisicion(new DocumentoGrabacion(kNumero));
        ventana->strNombreInternoAdquisicion = QStringLiteral("prueba");
        ventana->strNombreExternoAdquisicion = QStringLiteral("01/02/2024 10:20:30");
        principal->subMuestraVentanaHija(ventana);
    }

    std::unique_ptr<VentanaPrincipalPrueba> principal;
    std::unique_ptr<BufferPrueba> buffer;
    frmHistoricoAdquisicion* ventana = nullptr;
};

// 200 samples per second whose force is the time in seconds / 100, frequency 1 Hz, amplitude 6 V.
inline Muestra muestraRampa(int32_t i) {
    return {i * 5, i * 0.005 / 100.0, 1.0, 6.0};
}

} // namespace prueba
