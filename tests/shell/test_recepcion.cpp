// Reception of the board's bytes by the main window: conversion into samples for the receiving
// window, the cases where a byte is dropped, and bursts arriving while the handler yields. Bytes
// are written on the master side of a real pseudo-terminal.
#include "shell/frm_mdi_principal.h"

#include "common/dialogos.h"
#include "common/mod_global.h"
#include "shell/ventana_hija_prueba.h"
#include "support/esperas.h"
#include "support/pty_pair.h"

#include "stimulator/mod_control_pic.h"
#include "support/acceso_sesion.h"

#include <QMdiArea>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Tipo = frmVentanaHija::Tipo;

class RecepcionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.ok());
        qputenv("ORVANTO_COM2", pty.slavePath().toLocal8Bit());
        subPreparaGlobalesPrueba(2);
        subFijaRespuestaMensaje([](const PeticionMensaje&) { return QMessageBox::Ok; });
        w = std::make_unique<frmMDIPrincipal>(FabricaVentanas{});
        w->subCarga();
        w->show();
        pty.lee(28);
        ASSERT_TRUE(esperaHasta([this] { return !w->fntSesionPlaca().puerto().PortOpen(); }, 3000));
        // Counts every notification the control raises, after the main window has handled it.
        QObject::connect(&w->fntSesionPlaca().puerto(), &SerialControl::OnComm,
                         [this] { ++notificaciones; });
        a = new VentanaHijaPrueba(Tipo::Adquisicion, "A", registro);
        w->subMuestraVentanaHija(a);
        subAbrePuertoSerie(AccesoSesionPlaca::puerto(w->fntSesionPlaca()));
    }

    void TearDown() override {
        subFijaRespuestaMensaje({});
        w.reset();
        subReiniciaGlobales();
    }

    // Writes bytes and waits until the control has notified each of them.
    void envia(const QByteArray& bytes) {
        const int objetivo = notificaciones + static_cast<int>(bytes.size());
        ASSERT_TRUE(pty.escribe(bytes));
        ASSERT_TRUE(esperaHasta([&] { return notificaciones >= objetivo; }));
    }

    PtyPair pty;
    std::unique_ptr<frmMDIPrincipal> w;
    std::shared_ptr<QStringList> registro = std::make_shared<QStringList>();
    VentanaHijaPrueba* a = nullptr;
    int notificaciones = 0;
};

TEST_F(RecepcionTest, EachByteBecomesOneSampleWithTheWindowsStimulationSettings) {
    struct Caso {
        uint8_t codigo;
        int16_t amplitud;
        int16_t frecuencia;
        double fuerza;
        double hercios;
        double voltios;
    };
    const Caso casos[] = {
        {0x00, 0, 0, 0.0, 0.0, 0.0},
        {0x80, 255, 1, 2.5, 976.5625 / 977, 24.0},
        {0xFF, 128, 58, 4.98046875, 195.3125, 128 * 24 / 255.0},
        {0x01, 255, 0, 5.0 / 256, 0.0, 24.0},
    };
    AccesoSesionPlaca::fijaPropietaria(w->fntSesionPlaca(), a);
    for (const Caso& c : casos) {
        a->intValorAmplitud = c.amplitud;
        a->intValorFrecuencia = c.frecuencia;
        a->muestras.clear();
        envia(QByteArray(1, static_cast<char>(c.codigo)));
        ASSERT_EQ(a->muestras.size(), 1u) << int(c.codigo);
        EXPECT_DOUBLE_EQ(a->muestras[0].fuerza, c.fuerza) << int(c.codigo);
        EXPECT_DOUBLE_EQ(a->muestras[0].frecuencia, c.hercios) << c.frecuencia;
        EXPECT_DOUBLE_EQ(a->muestras[0].amplitud, c.voltios) << c.amplitud;
    }
}

TEST_F(RecepcionTest, BytesAreDroppedWhileDiscardingOrWithNoAcquisitionWindowReceiving) {
    auto* h = new VentanaHijaPrueba(Tipo::Historico, "H", registro);
    w->subMuestraVentanaHija(h);
    struct Caso {
        const char* nombre;
        std::function<void()> prepara;
    };
    const Caso casos[] = {
        {"discarding (paused window)",
         [&] {
             AccesoSesionPlaca::fijaPropietaria(w->fntSesionPlaca(), a);
             a->iEstadoAdquisicion = 2;
             ASSERT_TRUE(w->fntSesionPlaca().descartaMuestras());
         }},
        {"no receiving window", [&] { AccesoSesionPlaca::fijaPropietaria(w->fntSesionPlaca(), nullptr); }},
        {"a history window as receiver", [&] { AccesoSesionPlaca::fijaPropietaria(w->fntSesionPlaca(), h); }},
    };
    for (const Caso& caso : casos) {
        caso.prepara();
        envia(QByteArray::fromHex("102030"));
        EXPECT_TRUE(a->muestras.empty()) << caso.nombre;
        EXPECT_TRUE(h->muestras.empty()) << caso.nombre;
        // The dropped bytes are gone: once receiving again only new bytes arrive.
        a->iEstadoAdquisicion = 1;
        AccesoSesionPlaca::fijaPropietaria(w->fntSesionPlaca(), a);
        envia(QByteArray::fromHex("40"));
        ASSERT_EQ(a->muestras.size(), 1u) << caso.nombre;
        EXPECT_DOUBLE_EQ(a->muestras[0].fuerza, 0x40 * 5.0 / 256);
        a->muestras.clear();
    }
}

TEST_F(RecepcionTest, AReceivingWindowThatHasGoneGetsNothing) {
    // Closed through the close command but not yet destroyed, and then destroyed.
    AccesoSesionPlaca::fijaPropietaria(w->fntSesionPlaca(), a);
    QPointer<VentanaHijaPrueba> cerrada = a;
    w->subCerrarExperimento();
    // The owner let go of the board as it closed (the port closes once the rest sequence is out);
    // the port is opened again to feed the bytes.
    EXPECT_TRUE(esperaHasta([this] { return !w->fntSesionPlaca().puerto().PortOpen(); }, 3000));
    subAbrePuertoSerie(AccesoSesionPlaca::puerto(w->fntSesionPlaca()));
    envia(QByteArray::fromHex("0102"));
    if (cerrada) {
        EXPECT_TRUE(cerrada->muestras.empty());
    }
    auto* b = new VentanaHijaPrueba(Tipo::Adquisicion, "B", registro);
    w->subMuestraVentanaHija(b);
    AccesoSesionPlaca::fijaPropietaria(w->fntSesionPlaca(), b);
    delete b->parentWidget();
    envia(QByteArray::fromHex("0304"));
    EXPECT_EQ(w->fntSesionPlaca().propietaria(), nullptr);
}

TEST_F(RecepcionTest, ANotificationWithNoByteIsIgnored) {
    AccesoSesionPlaca::fijaPropietaria(w->fntSesionPlaca(), a);
    emit AccesoSesionPlaca::puerto(w->fntSesionPlaca()).datosRecibidos();
    EXPECT_TRUE(a->muestras.empty());
    envia(QByteArray::fromHex("7f"));
    EXPECT_EQ(a->muestras.size(), 1u);
}

TEST_F(RecepcionTest, BurstsArrivingDuringTheYieldsAreDeliveredOnceEachInOrder) {
    AccesoSesionPlaca::fijaPropietaria(w->fntSesionPlaca(), a);
    constexpr int kTotal = 600;
    constexpr int kTrozo = 50;
    int enviados = kTrozo;
    // More bytes are written from inside the window's handling, so they arrive while the handler
    // yields.
    a->alPintar = [&] {
        if (enviados < kTotal && a->muestras.size() % 20 == 1) {
            QByteArray trozo;
            for (int i = 0; i < kTrozo; ++i) {
                trozo.append(static_cast<char>((enviados + i) % 256));
            }
            enviados += kTrozo;
            pty.escribe(trozo);
            procesaEventos(2);
        }
    };
    QByteArray primero;
    for (int i = 0; i < kTrozo; ++i) {
        primero.append(static_cast<char>(i));
    }
    ASSERT_TRUE(pty.escribe(primero));
    ASSERT_TRUE(esperaHasta([&] { return a->muestras.size() >= kTotal; }, 20000));
    procesaEventos(50);
    ASSERT_EQ(a->muestras.size(), static_cast<std::size_t>(kTotal));
    for (int i = 0; i < kTotal; ++i) {
        ASSERT_DOUBLE_EQ(a->muestras[static_cast<std::size_t>(i)].fuerza, (i % 256) * 5.0 / 256)
            << "sample " << i;
    }
    EXPECT_EQ(a->profundidadMaxima, 1) << "the handler is not re-entered";
}

} // namespace
