// The board session on a real pseudo-terminal: one owner at a time, only the owner's frames reach
// the line, letting go drops what has not begun, completes what has, sends the rest sequence and
// closes the port after it; nothing waits for the frames.
#include "common/frm_ventana_hija.h"
#include "common/mod_global.h"
#include "stimulator/mod_control_pic.h"
#include "stimulator/sesion_placa.h"
#include "support/esperas.h"
#include "support/pty_pair.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace {

class Ventana : public frmVentanaHija {
public:
    Tipo tipoVentana() const override { return Tipo::Adquisicion; }
    void subCerrarVentana() override {}
};

QByteArray reposo() {
    QByteArray r;
    for (const auto& orden : fntOrdenesReposo()) {
        r += *orden;
    }
    return r;
}

class SesionPlacaTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.ok());
        qputenv("ORVANTO_COM2", pty.slavePath().toLocal8Bit());
        subReiniciaGlobales();
        subLlenaTablaDivisores();
        intPuertoSerie = 2;
        strConfiguracionPuerto = QStringLiteral("19200,N,8,1");
        // As the main window's load leaves it: the port and line it reopens for a rest sequence.
        sesion.puerto().setCommPort(2);
        sesion.puerto().setSettings(strConfiguracionPuerto);
    }
    void TearDown() override {
        subReiniciaGlobales();
        qunsetenv("ORVANTO_COM2");
    }
    bool cerradoPronto() {
        return esperaHasta([this] { return !sesion.puerto().PortOpen(); }, 3000);
    }

    PtyPair pty;
    SesionPlaca sesion;
    Ventana a;
    Ventana b;
};

} // namespace

TEST_F(SesionPlacaTest, UnaSolaPropietariaYSoloSusTramasSalen) {
    EXPECT_FALSE(sesion.envia(&a, {fntTramaAmplitud(10)})) << "no owner yet, port closed";
    ASSERT_TRUE(sesion.toma(&a));
    EXPECT_TRUE(sesion.puerto().PortOpen());
    EXPECT_EQ(frmAdquisicionActiva.data(), &a);
    EXPECT_TRUE(sesion.toma(&a)) << "taking it again is harmless";
    EXPECT_FALSE(sesion.toma(&b));
    EXPECT_EQ(sesion.propietaria(), &a);
    EXPECT_FALSE(sesion.envia(&b, {fntTramaAmplitud(20)}));
    sesion.libera(&b); // not the owner: nothing
    EXPECT_EQ(sesion.propietaria(), &a);
    bool fin = false;
    ASSERT_TRUE(sesion.envia(&a, {fntTramaAmplitud(30)},
                             [&](const std::optional<ErrorSerie>& e) { fin = !e.has_value(); }));
    // Queued: the call returns before the frame is out.
    EXPECT_TRUE(sesion.ocupada());
    EXPECT_FALSE(fin);
    EXPECT_EQ(pty.lee(9, 3000), *fntTramaAmplitud(30));
    EXPECT_TRUE(esperaHasta([&] { return fin; }, 3000));
    EXPECT_TRUE(pty.lee(1, 50).isEmpty()) << "nothing from the other window";
}

TEST_F(SesionPlacaTest, SoltarCompletaLoEmpezadoDescartaLoDemasYCierraTrasElReposo) {
    ASSERT_TRUE(sesion.toma(&a));
    std::optional<ErrorSerie> segunda;
    bool finSegunda = false;
    ASSERT_TRUE(sesion.envia(&a, {fntTramaAmplitud(200)}));
    ASSERT_TRUE(sesion.envia(&a, {fntTramaAmplitud(100)}, [&](const std::optional<ErrorSerie>& e) {
        segunda = e;
        finSegunda = true;
    }));
    bool abiertoAlSoltar = false;
    QTimer::singleShot(12, [&] {
        sesion.libera(&a);
        abiertoAlSoltar = sesion.puerto().PortOpen();
    });
    const QByteArray esperado = *fntTramaAmplitud(200) + reposo();
    EXPECT_EQ(pty.lee(esperado.size(), 3000), esperado);
    EXPECT_TRUE(abiertoAlSoltar) << "the port stays open for the rest sequence";
    EXPECT_TRUE(cerradoPronto());
    EXPECT_TRUE(esperaHasta([&] { return finSegunda; }, 3000));
    ASSERT_TRUE(segunda.has_value());
    EXPECT_EQ(segunda->numero(), errores_serie::kPuertoCerrado);
    EXPECT_TRUE(frmAdquisicionActiva.isNull());
    EXPECT_TRUE(pty.lee(1, 50).isEmpty());
}

TEST_F(SesionPlacaTest, OtraVentanaQueTomaLaPlacaDuranteElReposoLaConservaAbierta) {
    ASSERT_TRUE(sesion.toma(&a));
    sesion.libera(&a);
    // The rest sequence is going out: b takes the board before the port closes.
    ASSERT_TRUE(sesion.toma(&b));
    ASSERT_TRUE(sesion.envia(&b, {fntTramaAmplitud(50)}));
    const QByteArray esperado = reposo() + *fntTramaAmplitud(50);
    EXPECT_EQ(pty.lee(esperado.size(), 3000), esperado);
    EXPECT_TRUE(esperaHasta([this] { return !sesion.ocupada(); }, 3000));
    procesaEventos(30);
    EXPECT_TRUE(sesion.puerto().PortOpen()) << "closed under its new owner";
    EXPECT_EQ(sesion.propietaria(), &b);
}

TEST_F(SesionPlacaTest, ReposoSinPropietariaYLoQueLeSigue) {
    // Twice in a row: the second rest sequence follows the first whole, and what follows runs once
    // the port has closed.
    int despues = 0;
    bool cerradoAlSeguir = false;
    sesion.reposa([&] { ++despues; });
    sesion.reposa([&] {
        ++despues;
        cerradoAlSeguir = !sesion.puerto().PortOpen();
    });
    EXPECT_EQ(despues, 0);
    EXPECT_EQ(pty.lee(56, 3000), reposo() + reposo());
    EXPECT_TRUE(esperaHasta([&] { return despues == 2; }, 3000));
    EXPECT_TRUE(cerradoAlSeguir);
    EXPECT_FALSE(sesion.puerto().PortOpen());
    // A port that cannot be opened: the error, nothing queued.
    qputenv("ORVANTO_COM2", QByteArray("/nonexistent/orvanto-board"));
    EXPECT_THROW(sesion.reposa(), ErrorSerie);
    EXPECT_THROW(sesion.toma(&a), ErrorSerie);
    EXPECT_TRUE(frmAdquisicionActiva.isNull());
    EXPECT_FALSE(sesion.ocupada());
}
