// A known weight on the simulated board: the control line that names it (read directly), and the
// program on its pseudo-terminal, whose force bytes move by the transducer's stated gain.
#include "support/simulated_board.h"
#include "tools/board/board_model.h"
#include "tools/board/transducer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

TEST(LineaControl, PesosAceptadosYRechazados) {
    const struct {
        const char* linea;
        bool aceptada;
        double gramos;
        const char* acuse; // the acknowledgement of an accepted line
    } casos[] = {
        {"peso 50", true, 50, "peso 50"},
        {"peso 0", true, 0, "peso 0"},
        {"peso -0", true, 0, "peso 0"},
        {"peso 20.5", true, 20.5, "peso 20.5"},
        {"peso -1000", true, -1000, "peso -1000"},
        {"peso 1000", true, 1000, "peso 1000"},
        {"peso 1e2", true, 100, "peso 100"},
        {"  peso\t7.25  ", true, 7.25, "peso 7.25"},
        {"peso 0.1", true, 0.1, "peso 0.1"},
        {"peso 12\r", true, 12, "peso 12"},
        {"", false, 0, ""},
        {"   ", false, 0, ""},
        {"peso", false, 0, ""},
        {"peso abc", false, 0, ""},
        {"peso 5,5", false, 0, ""}, // the comma is never a decimal point here
        {"peso 5.5.5", false, 0, ""},
        {"peso 1000.001", false, 0, ""},
        {"peso -2000", false, 0, ""},
        {"peso nan", false, 0, ""},
        {"peso inf", false, 0, ""},
        {"peso 5 g", false, 0, ""},
        {"Peso 5", false, 0, ""},
        {"tara 5", false, 0, ""},
        {"peso 0x10", false, 0, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        const board::ControlLine l = board::parseControlLine(c.linea);
        EXPECT_EQ(l.ok, c.aceptada);
        if (c.aceptada) {
            EXPECT_EQ(l.grams, c.gramos);
            EXPECT_EQ(board::weightAcknowledgement(l.grams), c.acuse);
        } else {
            EXPECT_FALSE(l.error.empty());
        }
    }
}

namespace {

// The program's side of the board's line, read directly: a raw, non-blocking handle on the device.
class Linea {
public:
    explicit Linea(const QString& dispositivo)
        : fd_(::open(dispositivo.toLocal8Bit().constData(),
                     O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {}
    ~Linea() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    bool ok() const { return fd_ >= 0; }

    // Throws away what has arrived, then reads the next n bytes (fewer if the board stops).
    std::vector<uint8_t> siguientes(std::size_t n) {
        uint8_t bloque[4096];
        while (::read(fd_, bloque, sizeof bloque) > 0) {
        }
        std::vector<uint8_t> bytes;
        QDeadlineTimer limite(30000);
        while (bytes.size() < n && !limite.hasExpired()) {
            pollfd p{fd_, POLLIN, 0};
            ::poll(&p, 1, 100);
            const ssize_t leidos = ::read(fd_, bloque, std::min(sizeof bloque, n - bytes.size()));
            if (leidos > 0) {
                bytes.insert(bytes.end(), bloque, bloque + leidos);
            }
        }
        return bytes;
    }

private:
    int fd_;
};

double media(const std::vector<uint8_t>& bytes) {
    return std::accumulate(bytes.begin(), bytes.end(), 0.0) / double(bytes.size());
}

// Mean code of a second of bytes that all carry the weight last hung. The line may still be
// handing over a few bytes made before the acknowledgement: the first 20 are not counted.
double mediaDeUnSegundo(Linea& linea, int rate) {
    const std::vector<uint8_t> bytes = linea.siguientes(std::size_t(rate) + 20);
    if (bytes.size() != std::size_t(rate) + 20) {
        return -1;
    }
    return media(std::vector<uint8_t>(bytes.begin() + 20, bytes.end()));
}

} // namespace

// Hung weights move the force by the stated gain, above the model's baseline, and saturate at the
// ends of the byte; refused lines change nothing; the board still ends cleanly and takes its FIFO
// with it.
TEST(PlacaConPeso, ElPesoMueveLaFuerzaSegunLaGananciaDeclarada) {
    SimulatedBoard placa({.rate = 200, .seed = 4, .control = true});
    ASSERT_TRUE(placa.start());
    const QString fifo = placa.controlPath();
    ASSERT_TRUE(QFileInfo(fifo).exists());

    // Taken while nobody holds the port too.
    ASSERT_TRUE(placa.ponPeso(0));
    Linea linea(placa.devicePath());
    ASSERT_TRUE(linea.ok());
    const double base = board::MuscleModel::Parameters{}.baselineCode;
    const double sinPeso = mediaDeUnSegundo(linea, 200);
    EXPECT_NEAR(sinPeso, base + board::weightCodes(0), 1.0);

    const double pesos[] = {50, 20, -20, 1000, -1000, 0};
    double ultima = sinPeso;
    for (double gramos : pesos) {
        SCOPED_TRACE(gramos);
        ASSERT_TRUE(placa.ponPeso(gramos));
        ultima = mediaDeUnSegundo(linea, 200);
        const double esperada =
            std::clamp(sinPeso + board::weightCodes(gramos) - board::weightCodes(0), 0.0, 255.0);
        EXPECT_NEAR(ultima, esperada, 1.0);
    }

    // Refused lines: each answered "error", and the force stays where the last weight left it.
    ASSERT_TRUE(placa.ponPeso(50));
    const double conCincuenta = mediaDeUnSegundo(linea, 200);
    EXPECT_NEAR(conCincuenta - sinPeso, 50 * 0.512, 1.0); // the gain of the usage text
    const QByteArray malas[] = {"peso",     "peso 5,5",          "peso 2000",  "peso abc",
                                "tara 0",   "peso 5 g",          "peso -1001", "",
                                "peso nan", QByteArray(400, '9')};
    for (const QByteArray& mala : malas) {
        EXPECT_EQ(placa.enviaControl(mala), "error") << mala.toStdString();
    }
    EXPECT_NEAR(mediaDeUnSegundo(linea, 200), conCincuenta, 1.0);
    EXPECT_FALSE(placa.ponPeso(1500));
    EXPECT_NEAR(mediaDeUnSegundo(linea, 200), conCincuenta, 1.0);

    // SIGTERM: a clean end, and the FIFO goes with the board.
    placa.stop();
    EXPECT_EQ(placa.codigoSalida(), 0);
    EXPECT_FALSE(QFileInfo::exists(fifo));
    EXPECT_FALSE(QFileInfo(placa.devicePath()).isSymLink());
}

// The control FIFO's path: one left behind by a killed board is taken over, any other file is
// left alone and the board does not start.
TEST(PlacaConPeso, LaFifoDeUnaPlacaMuertaSeReutilizaYOtroFicheroNo) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray huerfana = QFile::encodeName(dir.filePath(QStringLiteral("huerfana")));
    ASSERT_EQ(::mkfifo(huerfana.constData(), 0600), 0);
    QFile fichero(dir.filePath(QStringLiteral("fichero")));
    ASSERT_TRUE(fichero.open(QIODevice::WriteOnly));
    fichero.write("datos");
    fichero.close();

    const struct {
        const char* nombre;
        QString control;
        bool arranca;
    } casos[] = {
        {"FIFO huerfana", QString::fromLocal8Bit(huerfana), true},
        {"fichero normal", fichero.fileName(), false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        QProcess board;
        board.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        board.start(QStringLiteral(ORVANTO_BOARD_PROGRAM),
                    {QStringLiteral("--link"), dir.filePath(QStringLiteral("placa")),
                     QStringLiteral("--control"), c.control});
        ASSERT_TRUE(board.waitForStarted());
        if (c.arranca) {
            ASSERT_TRUE(board.waitForReadyRead(10000));
            EXPECT_TRUE(board.readLine().startsWith("ready "));
            board.terminate();
            ASSERT_TRUE(board.waitForFinished(10000));
            EXPECT_EQ(board.exitCode(), 0);
            EXPECT_FALSE(QFileInfo::exists(c.control));
        } else {
            ASSERT_TRUE(board.waitForFinished(10000));
            EXPECT_NE(board.exitCode(), 0);
            EXPECT_TRUE(board.readAllStandardOutput().isEmpty());
            ASSERT_TRUE(fichero.open(QIODevice::ReadOnly));
            EXPECT_EQ(fichero.readAll(), "datos");
            fichero.close();
            EXPECT_FALSE(QFileInfo(dir.filePath(QStringLiteral("placa"))).exists());
        }
    }
}
