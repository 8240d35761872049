// The board session on a real pseudo-terminal: one owner at a time, only the owner's frames reach
// the line, letting go drops what has not begun, completes what has, sends the rest sequence and
// closes the port after it; nothing waits for the frames.
#include "common/frm_ventana_hija.h"
#include "common/mod_global.h"
#include "stimulator/mod_control_pic.h"
#include "stimulator/sesion_placa.h"
#include "support/esperas.h"
#include "support/acceso_sesion.h"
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
        AccesoSesionPlaca::puerto(sesion).setCommPort(2);
        AccesoSesionPlaca::puerto(sesion).setSettings(strConfiguracionPuerto);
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
    EXPECT_EQ(sesion.propietaria(), &a);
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
    EXPECT_EQ(sesion.propietaria(), nullptr);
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
    EXPECT_EQ(sesion.propietaria(), nullptr);
    EXPECT_FALSE(sesion.ocupada());
}

namespace {

// Records the samples a window receives, as an acquisition window takes them.
class Receptora : public Ventana {
public:
    void evPintaValores(double& dblFuerza, double& dblFrecuencia, double& dblAmplitud) override {
        (void)dblFrecuencia;
        (void)dblAmplitud;
        fuerzas.push_back(dblFuerza);
    }
    std::vector<double> fuerzas;
};

} // namespace

// Who owns the board is the session's alone, and it says so when that changes.
TEST_F(SesionPlacaTest, AvisaCuandoCambiaLaPropietaria) {
    std::vector<frmVentanaHija*> avisos;
    QObject::connect(&sesion, &SesionPlaca::propietariaCambiada,
                     [&](frmVentanaHija* v) { avisos.push_back(v); });
    ASSERT_TRUE(sesion.toma(&a));
    EXPECT_TRUE(sesion.toma(&a));
    EXPECT_FALSE(sesion.toma(&b));
    sesion.libera(&b);
    sesion.libera(&a);
    ASSERT_TRUE(sesion.toma(&b));
    sesion.reposa();
    EXPECT_EQ(avisos, (std::vector<frmVentanaHija*>{&a, nullptr, &b, nullptr}));
    EXPECT_FALSE(sesion.esPropietaria(&b));
    EXPECT_EQ(sesion.propietaria(), nullptr);
    EXPECT_TRUE(cerradoPronto());
}

// The samples reach the owner only, none while it is paused, and none once it has let go; the
// bytes dropped are gone.
TEST_F(SesionPlacaTest, LasMuestrasSoloLleganALaPropietariaYNoEnPausa) {
    Receptora r;
    Receptora otra;
    ASSERT_TRUE(sesion.toma(&r));
    // The bytes written, then the wait for the samples expected (or, when none is, a while for
    // the bytes to be read and dropped).
    const auto recibe = [&](const QByteArray& bytes, Receptora& quien, std::size_t total) {
        ASSERT_TRUE(pty.escribe(bytes));
        if (quien.fuerzas.size() < total) {
            EXPECT_TRUE(esperaHasta([&] { return quien.fuerzas.size() >= total; }, 3000));
        } else {
            EXPECT_TRUE(esperaHasta([&] { return pty.pendientesEsclavo() == 0; }, 3000));
        }
        procesaEventos(50);
    };
    r.iEstadoAdquisicion = 1;
    recibe(QByteArray::fromHex("00ff"), r, 2);
    ASSERT_EQ(r.fuerzas, (std::vector<double>{0.0, 255 * 5.0 / 256}));
    r.iEstadoAdquisicion = 2;
    EXPECT_TRUE(sesion.descartaMuestras());
    recibe(QByteArray::fromHex("1020"), r, 2);
    EXPECT_EQ(r.fuerzas.size(), 2u) << "paused";
    r.iEstadoAdquisicion = 4;
    EXPECT_FALSE(sesion.descartaMuestras());
    recibe(QByteArray::fromHex("80"), r, 3);
    ASSERT_EQ(r.fuerzas.size(), 3u);
    EXPECT_DOUBLE_EQ(r.fuerzas[2], 0x80 * 5.0 / 256);
    EXPECT_TRUE(otra.fuerzas.empty());
    sesion.libera(&r);
    recibe(QByteArray::fromHex("40"), r, 3);
    EXPECT_EQ(r.fuerzas.size(), 3u) << "let go of the board";
    EXPECT_TRUE(cerradoPronto());
}

// The start window's test of the port: opened and closed, nothing written; a missing device is an
// error and leaves the port closed.
TEST_F(SesionPlacaTest, CompruebaElPuertoSinEscribir) {
    EXPECT_NO_THROW(sesion.compruebaPuerto());
    EXPECT_FALSE(sesion.puerto().PortOpen());
    EXPECT_TRUE(pty.lee(1, 100).isEmpty());
    qputenv("ORVANTO_COM2", QByteArray("/nonexistent/orvanto-board"));
    EXPECT_THROW(sesion.compruebaPuerto(), ErrorSerie);
    EXPECT_FALSE(sesion.puerto().PortOpen());
}

// Moving the board: refused while a window owns it; otherwise the board on the port it leaves is
// put at rest, then the one on the port it reaches, and the port changes; nothing can take the
// board in the middle of the move, and what waits for the session runs once it is over.
TEST_F(SesionPlacaTest, CambiarDePuertoReposaAmbasPlacas) {
    PtyPair com1;
    ASSERT_TRUE(com1.ok());
    qputenv("ORVANTO_COM1", com1.slavePath().toLocal8Bit());
    ASSERT_TRUE(sesion.toma(&a));
    EXPECT_FALSE(sesion.cambiaPuerto(1));
    sesion.libera(&a);
    EXPECT_EQ(pty.lee(28, 3000), reposo());
    ASSERT_TRUE(cerradoPronto());

    std::optional<std::optional<ErrorSerie>> fin;
    ASSERT_TRUE(sesion.cambiaPuerto(1, [&](const std::optional<ErrorSerie>& e) { fin = e; }));
    EXPECT_TRUE(sesion.ocupada());
    EXPECT_FALSE(sesion.toma(&a)) << "taken in the middle of the move";
    EXPECT_FALSE(sesion.cambiaPuerto(2)) << "a second move";
    bool despues = false;
    sesion.reposa([&] { despues = true; });
    EXPECT_EQ(pty.lee(56, 3000), reposo() + reposo());
    EXPECT_EQ(com1.lee(28, 3000), reposo());
    ASSERT_TRUE(esperaHasta([&] { return fin.has_value(); }, 3000));
    EXPECT_FALSE(fin->has_value()) << (*fin)->what();
    EXPECT_TRUE(esperaHasta([&] { return despues; }, 3000));
    EXPECT_EQ(intPuertoSerie, 1);
    EXPECT_FALSE(sesion.puerto().PortOpen());
    EXPECT_FALSE(sesion.ocupada());
    ASSERT_TRUE(sesion.toma(&a));
    EXPECT_EQ(sesion.puerto().CommPort(), 1);
    sesion.libera(&a);
    EXPECT_EQ(com1.lee(28, 3000), reposo());
    EXPECT_TRUE(cerradoPronto());
    EXPECT_TRUE(pty.lee(1, 50).isEmpty());
    qunsetenv("ORVANTO_COM1");
}
