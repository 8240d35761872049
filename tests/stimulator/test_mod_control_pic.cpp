// The board's command frames as they appear on the line (program side on a pseudo-terminal slave,
// bytes read on the master), and the conversion of received bytes into samples.
#include "stimulator/mod_control_pic.h"
#include "stimulator/muestra.h"
#include "stimulator/serial_control.h"
#include "support/esperas.h"
#include "support/pty_pair.h"

#include "common/mod_global.h"
#include "support/ordenes_placa.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char* texto) {
    return QByteArray::fromHex(texto);
}

class ProtocoloPlaca : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.ok());
        qputenv("ORVANTO_COM1", pty.slavePath().toLocal8Bit());
        subLlenaTablaDivisores();
        intPuertoSerie = 1;
        strConfiguracionPuerto = QStringLiteral("19200,N,8,1");
        subAbrePuertoSerie(puerto);
    }
    void TearDown() override { qunsetenv("ORVANTO_COM1"); }

    // What the program put on the line: waits for at least minimo bytes (0: a short while for any
    // byte that should not be there), then for stragglers.
    QByteArray linea(int minimo) {
        QByteArray datos = pty.lee(std::max(minimo, 1), minimo > 0 ? 3000 : 100);
        datos += pty.lee(1, 30);
        return datos;
    }

    PtyPair pty;
    SerialControl puerto;
};

} // namespace

TEST_F(ProtocoloPlaca, AbrirConfiguraElControl) {
    EXPECT_TRUE(puerto.PortOpen());
    EXPECT_EQ(puerto.CommPort(), 1);
    EXPECT_EQ(puerto.Settings(), QStringLiteral("19200,N,8,1"));
    EXPECT_EQ(puerto.InputLen(), 1);
    EXPECT_EQ(puerto.RThreshold(), 1);
    EXPECT_EQ(linea(0), QByteArray()); // opening writes nothing
}

TEST_F(ProtocoloPlaca, TramasDeAmplitud) {
    const struct {
        int16_t amplitud;
        const char* bytes; // empty: dropped whole
    } casos[] = {
        {0, "440033440033440033"},
        {200, "44C83344C83344C833"},
        {255, "44FF3344FF3344FF33"},
        {256, "440033440033440033"},
        {118, "447633447633447633"},
        {119, ""},
        {120, "447833447833447833"},
        {152, "449833449833449833"},
        {153, ""},
        {154, "449A33449A33449A33"},
        {0x177, ""},
        {-1, "44FF3344FF3344FF33"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.amplitud);
        const QByteArray esperado = hex(c.bytes);
        const std::optional<QByteArray> trama = fntTramaAmplitud(c.amplitud);
        EXPECT_EQ(trama.value_or(QByteArray()), esperado);
        EXPECT_EQ(trama.has_value(), !esperado.isEmpty());
        subFijaAmplitud(c.amplitud, puerto);
        EXPECT_EQ(linea(static_cast<int>(esperado.size())), esperado);
    }
}

TEST_F(ProtocoloPlaca, TramasDeFrecuenciaDeTodaLaTabla) {
    EXPECT_EQ(fntTramaFrecuencia(977).value(), hex("40D10340D10340D10333"));
    EXPECT_EQ(fntTramaFrecuencia(5).value(), hex("40050040050040050033"));
    for (int i = 1; i < kNumeroDivisores; ++i) {
        SCOPED_TRACE(i);
        const int16_t d = intTablaDivisores[static_cast<std::size_t>(i)];
        QByteArray esperado;
        for (int k = 0; k < 3; ++k) {
            esperado.append('\x40')
                .append(static_cast<char>(d & 0xFF))
                .append(static_cast<char>(d >> 8));
        }
        esperado.append('\x33');
        subFijaFrecuencia(d, puerto);
        const QByteArray enviado = linea(10);
        EXPECT_EQ(enviado, esperado);
        EXPECT_EQ(enviado.size(), 10);
        EXPECT_EQ(enviado.back(), '\x33');
    }
}

TEST_F(ProtocoloPlaca, DivisorConByteReservadoNoSeEnvia) {
    // Low byte or high byte reserved: nothing at all goes out.
    for (int16_t d : {int16_t(0x0077), int16_t(0x0199), int16_t(0x7701), int16_t(0x0099)}) {
        SCOPED_TRACE(d);
        EXPECT_FALSE(fntTramaFrecuencia(d).has_value());
        subFijaFrecuencia(d, puerto);
        EXPECT_EQ(linea(0), QByteArray());
    }
}

TEST_F(ProtocoloPlaca, SecuenciaDeReposo) {
    // Queued and paced: the call returns with the frames still to go, and their end comes after
    // 28 bytes, each followed by a 5 ms rest.
    QElapsedTimer reloj;
    reloj.start();
    qint64 duracion = -1;
    subEnviaOrdenes(puerto, fntOrdenesReposo(),
                    [&](const std::optional<ErrorSerie>& error) {
                        EXPECT_FALSE(error.has_value());
                        duracion = reloj.elapsed();
                    });
    EXPECT_TRUE(puerto.tramasPendientes());
    const QByteArray yaEscritos = pty.lee(1, 0);
    EXPECT_LT(yaEscritos.size(), 28);
    subSecuenciaReposo(puerto); // the same frames again, behind the first
    EXPECT_EQ(yaEscritos + linea(static_cast<int>(56 - yaEscritos.size())), hex("40D10340D10340D10333"
                             "440033440033440033"
                             "440033440033440033"
                             "40D10340D10340D10333"
                             "440033440033440033"
                             "440033440033440033"));
    ASSERT_TRUE(esperaHasta([&] { return duracion >= 0; }, 3000));
    EXPECT_GE(duracion, 140);
    EXPECT_TRUE(esperaHasta([&] { return !puerto.tramasPendientes(); }, 3000));
}

TEST_F(ProtocoloPlaca, UnCaracterEsUnByteSeguidoDeUnaEspera) {
    QElapsedTimer reloj;
    reloj.start();
    subEnviaCaracter(puerto, QByteArray(1, '\x99'));
    qint64 fin = -1;
    subEnviaOrdenes(puerto, {}, [&](const std::optional<ErrorSerie>&) { fin = reloj.elapsed(); });
    // Nothing queued: its end still comes from the event loop, never inside the call.
    EXPECT_EQ(fin, -1);
    subEnviaOrdenes(puerto, {QByteArray("x")},
                    [&](const std::optional<ErrorSerie>&) { fin = reloj.elapsed(); });
    subEnviaTrama(puerto, QByteArray("a"), QByteArray("b"), QByteArray("c"));
    EXPECT_EQ(linea(11), QByteArray("\x99") + "x" + QByteArray("abcabcabc"));
    ASSERT_TRUE(esperaHasta([&] { return fin >= 0; }, 3000));
    EXPECT_GE(fin, 10);
}

TEST_F(ProtocoloPlaca, LoQueEsperaSeDescartaYLaTramaEmpezadaSeCompleta) {
    // Frames that have not begun are dropped with the closed port's error; the one being written
    // goes out whole and ends without error.
    std::optional<ErrorSerie> primera;
    std::optional<ErrorSerie> segunda;
    int fines = 0;
    subEnviaOrdenes(puerto, {fntTramaAmplitud(200)},
                    [&](const std::optional<ErrorSerie>& e) { primera = e, ++fines; });
    subEnviaOrdenes(puerto, {fntTramaAmplitud(100)},
                    [&](const std::optional<ErrorSerie>& e) { segunda = e, ++fines; });
    QTimer::singleShot(12, [&] { puerto.descartaTramasPendientes(); });
    ASSERT_TRUE(esperaHasta([&] { return fines == 2; }, 3000));
    EXPECT_FALSE(primera.has_value());
    ASSERT_TRUE(segunda.has_value());
    EXPECT_EQ(segunda->numero(), errores_serie::kPuertoCerrado);
    EXPECT_EQ(linea(9), hex("44C83344C83344C833"));
    EXPECT_EQ(linea(0), QByteArray());
    // Closing waits for nothing: what is queued is dropped at once, and a closed port takes none.
    std::optional<ErrorSerie> cortada;
    subEnviaOrdenes(puerto, {fntTramaAmplitud(50)},
                    [&](const std::optional<ErrorSerie>& e) { cortada = e; });
    puerto.setPortOpen(false);
    EXPECT_FALSE(puerto.tramasPendientes());
    ASSERT_TRUE(esperaHasta([&] { return cortada.has_value(); }, 3000));
    EXPECT_EQ(cortada->numero(), errores_serie::kPuertoCerrado);
    EXPECT_THROW(subFijaAmplitud(1, puerto), ErrorSerie);
}

TEST_F(ProtocoloPlaca, OrdenesPedidasDuranteLaEsperaDeOtraNoSeMezclan) {
    // A command asked for from inside another's wait (a timer, a click) follows it whole.
    QTimer::singleShot(7, [&] { subFijaFrecuencia(intTablaDivisores[58], puerto); });
    QTimer::singleShot(20, [&] { subAmplitudCero(puerto); });
    subFijaAmplitud(200, puerto);
    EXPECT_EQ(linea(28), hex("44C83344C83344C833"
                             "40050040050040050033"
                             "440033440033440033"));
}

TEST(ConversionMuestra, FuerzaFrecuenciaYAmplitud) {
    subLlenaTablaDivisores();
    const struct {
        uint8_t codigo;
        int16_t amplitud;
        int16_t indice;
        double fuerza, frecuencia, amplitudVoltios;
    } casos[] = {
        {0x00, 0, 0, 0.0, 0.0, 0.0},
        {0x80, 255, 1, 2.5, 976.5625 / 977, 24.0},
        {0xFF, 128, 58, 4.98046875, 195.3125, 128 * 24 / 255.0},
        {0x40, 1, 36, 1.25, 976.5625 / 27, 24 / 255.0},
        // Indices outside the table mean no stimulation instead of reading past it.
        {0x10, 10, -1, 0.3125, 0.0, 240 / 255.0},
        {0x10, 10, 59, 0.3125, 0.0, 240 / 255.0},
        {0x10, 10, 1000, 0.3125, 0.0, 240 / 255.0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(::testing::Message() << int(c.codigo) << " " << c.amplitud << " " << c.indice);
        const Muestra m = fntConvierteMuestra(c.codigo, c.amplitud, c.indice);
        EXPECT_DOUBLE_EQ(m.dblFuerza, c.fuerza);
        EXPECT_DOUBLE_EQ(m.dblFrecuencia, c.frecuencia);
        EXPECT_DOUBLE_EQ(m.dblAmplitud, c.amplitudVoltios);
    }
}
