// The simulated board: its reading of the host's frames and its muscle model (called directly), and
// the program itself on a pseudo-terminal, driven through the serial control.
#include "stimulator/mod_control_pic.h"
#include "stimulator/serial_control.h"
#include "support/esperas.h"
#include "support/simulated_board.h"
#include "tools/board/board_model.h"

#include "common/mod_global.h"
#include "support/ordenes_placa.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace {

std::vector<uint8_t> bytes(const char* hexadecimal) {
    const QByteArray b = QByteArray::fromHex(hexadecimal);
    return {b.begin(), b.end()};
}

// Force (board units, no noise) of each sample over some seconds of stimulation.
std::vector<double> fuerzas(board::MuscleModel& m, int amplitude, int divisor, double segundos,
                            double rate = 200) {
    m.setStimulation(amplitude, divisor);
    std::vector<double> f;
    for (int i = 0; i < int(segundos * rate); ++i) {
        m.step();
        f.push_back(m.force());
    }
    return f;
}

constexpr double kBase = 20 / 256.0 * 5; // the model's baseline force

} // namespace

TEST(LectorTramas, ComandosCompletosEnCualquierContexto) {
    const struct {
        const char* nombre;
        const char* entrada;
        int amplitud; // expected after the input (start: 0)
        int divisor;
    } casos[] = {
        {"amplitud", "44C83344C83344C833", 200, 0},
        {"frecuencia 977", "40D10340D10340D10333", 0, 977},
        {"valores iguales a las marcas", "44443344443344443340334040334040334033", 0x44, 0x4033},
        {"valor 0x33", "443333443333443333", 0x33, 0},
        {"divisor 0x0040", "40400040400040400033", 0, 0x40},
        {"basura delante",
         "3344FF40D1334433D1"
         "40D10340D10340D10333",
         0, 977},
        {"trama a medias y luego entera",
         "44C83344C8"
         "440733440733440733",
         7, 0},
        {"copias que no coinciden", "44C83344C93344C833", 0, 0},
        {"frecuencia sin final", "40D10340D10340D10344", 0, 0},
        {"secuencia de reposo", "40D10340D10340D10333440033440033440033440033440033440033", 0, 977},
        {"amplitud y frecuencia", "44FF3344FF3344FF3340140040140040140033", 255, 20},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        board::FrameParser p;
        const std::vector<uint8_t> entrada = bytes(c.entrada);
        p.feed(entrada.data(), entrada.size());
        EXPECT_EQ(p.amplitude(), c.amplitud);
        EXPECT_EQ(p.divisor(), c.divisor);
    }
}

TEST(LectorTramas, LaBasuraNoLoDetiene) {
    board::FrameParser p;
    std::mt19937 azar(7);
    std::uniform_int_distribution<int> byte(0, 255);
    std::discrete_distribution<int> tipo({6, 1, 1, 1}); // favour the marks
    const uint8_t marcas[] = {0x44, 0x40, 0x33};
    for (int i = 0; i < 200000; ++i) {
        const int t = tipo(azar);
        p.feed(t == 0 ? uint8_t(byte(azar)) : marcas[t - 1]);
    }
    const std::vector<uint8_t> orden = bytes("447B33447B33447B33"
                                             "40300040300040300033");
    p.feed(orden.data(), orden.size());
    EXPECT_EQ(p.amplitude(), 0x7B);
    EXPECT_EQ(p.divisor(), 0x30);
}

TEST(ModeloMusculo, SinAmplitudNoHayContracciones) {
    board::MuscleModel m(1, 200);
    for (int divisor : {0, 977, 20, 5}) {
        const std::vector<double> f = fuerzas(m, 0, divisor, 2);
        EXPECT_NEAR(*std::max_element(f.begin(), f.end()), kBase, 1e-9) << divisor;
    }
    // Below the threshold there is no response either, and without a divisor no stimulus.
    EXPECT_EQ(m.recruitment(10), 0);
    fuerzas(m, 255, 0, 1);
    EXPECT_EQ(m.stimuli(), 0u);
}

TEST(ModeloMusculo, SacudidasSeparadasAUnHercio) {
    board::MuscleModel m(1, 200);
    const std::vector<double> f = fuerzas(m, 255, 977, 4); // one stimulus about every second
    EXPECT_EQ(m.stimuli(), 4u);
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        const auto inicio = f.begin() + s * 200;
        const double pico = *std::max_element(inicio, inicio + 200);
        EXPECT_GT(pico - kBase, 1.0);
        EXPECT_LT(pico - kBase, 2.0);
        // Peak within 20-50 ms of the stimulus, back near the baseline before the next one.
        const auto posicion = std::max_element(inicio, inicio + 200) - inicio;
        EXPECT_GE(posicion, 4);
        EXPECT_LE(posicion, 10);
        EXPECT_LT(*(inicio + 195) - kBase, 0.02);
    }
    // A weaker stimulus recruits less muscle.
    board::MuscleModel debil(1, 200);
    const std::vector<double> g = fuerzas(debil, 80, 977, 1);
    const double picoDebil = *std::max_element(g.begin(), g.end()) - kBase;
    EXPECT_GT(picoDebil, 0.05);
    EXPECT_LT(picoDebil, 0.7 * (*std::max_element(f.begin(), f.begin() + 200) - kBase));
}

TEST(ModeloMusculo, TetanoFusionadoACincuentaHercios) {
    board::MuscleModel m(1, 200);
    const std::vector<double> f = fuerzas(m, 255, 20, 2); // 976.5625 / 20 = 48.8 Hz
    const std::vector<double> estable(f.begin() + 100, f.end());
    const double minimo = *std::min_element(estable.begin(), estable.end());
    const double maximo = *std::max_element(estable.begin(), estable.end());
    const double media = std::accumulate(estable.begin(), estable.end(), 0.0) / estable.size();
    EXPECT_GT(minimo, 3.3);
    EXPECT_LT(maximo, 5.0);
    EXPECT_GT(media, 3.5);
    EXPECT_LT(media, 4.5);
    EXPECT_LT(maximo - minimo, 0.4); // fused: little ripple
}

TEST(ModeloMusculo, RuidoSembrado) {
    board::MuscleModel a(5, 200), b(5, 200), c(6, 200);
    std::vector<uint8_t> ca, cb, cc;
    for (int i = 0; i < 400; ++i) {
        ca.push_back(a.step());
        cb.push_back(b.step());
        cc.push_back(c.step());
    }
    EXPECT_EQ(ca, cb);
    EXPECT_NE(ca, cc);
    for (uint8_t code : ca) {
        EXPECT_NEAR(code, 20, 4);
    }
}

// The program on its pseudo-terminal, driven through the serial control as the application does.
class PlacaSimulada : public ::testing::Test {
protected:
    void SetUp() override {
        subLlenaTablaDivisores();
        intPuertoSerie = 2;
        strConfiguracionPuerto = QStringLiteral("19200,N,8,1");
        QObject::connect(&puerto, &SerialControl::OnComm, [this] {
            const QByteArray b = puerto.Input();
            recibidos.append(b);
        });
    }
    void TearDown() override { qunsetenv("ORVANTO_COM2"); }

    bool arranca(SimulatedBoard& placa) {
        if (!placa.start()) {
            return false;
        }
        qputenv("ORVANTO_COM2", placa.devicePath().toLocal8Bit());
        return true;
    }
    // Mean force of the samples of the next milisegundos.
    double fuerzaMedia(int milisegundos) {
        recibidos.clear();
        procesaEventos(milisegundos);
        if (recibidos.isEmpty()) {
            return -1;
        }
        double suma = 0;
        for (char c : std::as_const(recibidos)) {
            suma += static_cast<uint8_t>(c) / 256.0 * 5;
        }
        return suma / recibidos.size();
    }

    SerialControl puerto;
    QByteArray recibidos;
};

TEST_F(PlacaSimulada, LasTramasCambianLaFuerzaYLaBasuraNoLaDetiene) {
    SimulatedBoard placa;
    ASSERT_TRUE(arranca(placa));
    subAbrePuertoSerie(puerto);
    subSecuenciaReposo(puerto);
    const double reposo = fuerzaMedia(400);
    EXPECT_GT(reposo, 0.2);
    EXPECT_LT(reposo, 0.6);

    subFijaFrecuencia(intTablaDivisores[43], puerto); // about 50 Hz
    subFijaAmplitud(255, puerto);
    procesaEventos(300);
    EXPECT_GT(fuerzaMedia(500), 3.0);

    // Garbage, a frame cut short, then a whole command: the board still obeys.
    const QByteArray basura = QByteArray::fromHex("33444033FF00447740D1");
    puerto.Output(basura);
    subAmplitudCero(puerto);
    procesaEventos(500);
    EXPECT_LT(fuerzaMedia(400), 0.6);

    // The board logged every byte, in order.
    const QByteArray esperado = *fntTramaFrecuencia(977) + *fntTramaAmplitud(0) +
                                *fntTramaAmplitud(0) + *fntTramaFrecuencia(intTablaDivisores[43]) +
                                *fntTramaAmplitud(255) + basura + *fntTramaAmplitud(0);
    ASSERT_TRUE(esperaHasta([&] { return placa.received().size() >= esperado.size(); }));
    EXPECT_EQ(placa.received(), esperado);
}

// Bytes sent while nobody holds the port are lost, not kept for the next program that opens it;
// the board keeps serving through many closes and opens.
TEST_F(PlacaSimulada, PuertoCerradoPierdeBytesYSobreviveAReaperturas) {
    SimulatedBoard::Opciones opciones;
    opciones.counter = true;
    opciones.rate = 400;
    SimulatedBoard placa(opciones);
    ASSERT_TRUE(arranca(placa));
    for (int vez = 0; vez < 15; ++vez) {
        subAbrePuertoSerie(puerto);
        ASSERT_TRUE(esperaHasta([&] { return recibidos.size() >= 4; })) << vez;
        puerto.setPortOpen(false);
        recibidos.clear();
    }
    subAbrePuertoSerie(puerto);
    ASSERT_TRUE(esperaHasta([&] { return recibidos.size() >= 20; }));
    // Consecutive while open.
    for (qsizetype i = 1; i < recibidos.size(); ++i) {
        ASSERT_EQ(uint8_t(recibidos[i]), uint8_t(recibidos[i - 1] + 1)) << i;
    }
    const auto ultimo = uint8_t(recibidos.back());
    puerto.setPortOpen(false);
    procesaEventos(300); // about 120 bytes go by while the port is closed
    // A program that does not discard anything on opening still gets no backlog.
    const int fd = ::open(placa.devicePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    uint8_t primero = 0;
    ASSERT_EQ(::read(fd, &primero, 1), 1);
    ::close(fd);
    const int salto = uint8_t(primero - ultimo);
    EXPECT_GE(salto, 20);
    EXPECT_TRUE(placa.running());
}

TEST_F(PlacaSimulada, LaPlacaQueDesapareceCierraElPuerto) {
    SimulatedBoard placa;
    ASSERT_TRUE(arranca(placa));
    QSignalSpy perdidas(&puerto, &SerialControl::dispositivoPerdido);
    subAbrePuertoSerie(puerto);
    ASSERT_TRUE(esperaHasta([&] { return recibidos.size() >= 5; }));
    placa.kill();
    ASSERT_TRUE(esperaHasta([&] { return perdidas.count() == 1; }));
    procesaEventos(200);
    EXPECT_EQ(perdidas.count(), 1);
    EXPECT_FALSE(puerto.PortOpen());
    EXPECT_THROW(subAmplitudCero(puerto), ErrorSerie);

    // A new board: the control opens again.
    ASSERT_TRUE(arranca(placa));
    recibidos.clear();
    subAbrePuertoSerie(puerto);
    EXPECT_TRUE(esperaHasta([&] { return recibidos.size() >= 5; }));
}
