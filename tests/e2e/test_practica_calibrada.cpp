// Calibrating the force on the simulated board through the real dialog: nothing hung, then 50 g,
// then 20 g hung and read back in grams on the live window, in the saved file and in the history
// window that opens it.
#include "e2e/practica_fixture.h"

#include "recording/calibracion.h"

#include <QFile>
#include <QLabel>
#include <QTest>

#include <cmath>
#include <numeric>

namespace {

using namespace practica;
using A = AccesoPruebaAdquisicion;

// Force of one step of the board's converter, in grams, with the board's transducer.
constexpr double kGramosPorPaso = (5.0 / 256.0) / 0.01;

struct FicheroCalibrado {
    QStringList cabecera;  // header lines before the column titles
    QStringList titulos;
    std::vector<std::vector<double>> filas;
};

// A recording saved with "." and ";": every row's numbers, whatever its columns.
FicheroCalibrado leeCalibrado(const QString& ruta) {
    FicheroCalibrado f;
    QFile fichero(ruta);
    if (!fichero.open(QIODevice::ReadOnly)) {
        return f;
    }
    bool enDatos = false;
    for (const QByteArray& linea : fichero.readAll().split('\n')) {
        const QString texto = QString::fromUtf8(linea).trimmed();
        if (texto.isEmpty()) {
            continue;
        }
        if (!enDatos) {
            if (texto.startsWith(QStringLiteral("Tiempo (s);"))) {
                f.titulos = texto.split(';');
                enDatos = true;
            } else {
                f.cabecera << texto;
            }
            continue;
        }
        std::vector<double> numeros;
        for (const QString& campo : texto.split(';')) {
            numeros.push_back(QLocale::c().toDouble(campo));
        }
        f.filas.push_back(numeros);
    }
    return f;
}

class PracticaCalibrada : public Practica {
protected:
    frmAdquisicion* grabandoSinPeso() {
        arrancaPlaca({.rate = 200, .seed = 5, .control = true});
        arranca();
        if (HasFatalFailure()) {
            return nullptr;
        }
        frmAdquisicion* v = nuevoExperimento(0);
        if (v == nullptr) {
            return nullptr;
        }
        EXPECT_FALSE(opcion(kTituloHerramientas, kOpcionCalibracion)->isEnabled())
            << "nothing to calibrate from before samples arrive";
        EXPECT_TRUE(placa->ponPeso(0));
        ejecuta(boton(9)); // records from the start, at 0 Hz and 0 V
        return v;
    }
    // Lets a second and a bit of samples arrive at the window.
    static bool unSegundo(frmAdquisicion* v) {
        const int64_t desde = A::muestras(v);
        return esperaHasta([v, desde] { return A::muestras(v) >= desde + 230; }, 10000);
    }
    static double valor(const QString& lectura, const QString& unidad) {
        return valorLectura(lectura.trimmed(), QStringLiteral(" ") + unidad);
    }
};

TEST_F(PracticaCalibrada, ZeroAndFiftyGramsThenTwentyGramsReadBackEverywhere) {
    frmAdquisicion* v = grabandoSinPeso();
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(unSegundo(v));
    EXPECT_TRUE(lectura(v, "lblFuerza").endsWith(QStringLiteral(" V")));

    // The dialog: the first point with nothing hung; 50 g hung while it is open (the samples keep
    // arriving), then the second point.
    bool abierto = false;
    alAbrirseModal([&](QWidget* d) {
        abierto = true;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Calibración de Fuerza"));
        QTest::mouseClick(hijo<QPushButton>(d, "cmdTomar1"), Qt::LeftButton);
        EXPECT_TRUE(hijo<QLabel>(d, "lblPunto1")->text().contains(QStringLiteral("muestras")));
        EXPECT_TRUE(placa->ponPeso(50));
        EXPECT_TRUE(unSegundo(v));
        QTest::mouseClick(hijo<QPushButton>(d, "cmdTomar2"), Qt::LeftButton);
        auto* valor2 = hijo<QLineEdit>(d, "txtValor2");
        valor2->setFocus();
        valor2->selectAll();
        QTest::keyClicks(valor2, QStringLiteral("50"));
        hijo<QComboBox>(d, "cboUnidad")->setCurrentText(QStringLiteral("g"));
        QTest::mouseClick(hijo<QPushButton>(d, "cmdAceptar"), Qt::LeftButton);
    });
    // Reached as a user does: the title opens (while recording it offers nothing else).
    EXPECT_TRUE(principal->fntTitulo(kTituloHerramientas)->isEnabled());
    EXPECT_FALSE(opcion(kTituloHerramientas, 0)->isEnabled());
    ejecuta(opcion(kTituloHerramientas, kOpcionCalibracion));
    ASSERT_TRUE(abierto);
    EXPECT_TRUE(textosError().empty());
    const auto grafico = kit_inspeccion::infoGrafico(A::graficoFuerza(v));
    ASSERT_TRUE(grafico.has_value());
    EXPECT_EQ(grafico->tituloEjeY, QStringLiteral("Fuerza (g)"));

    // 20 g: the live readout, in grams.
    ASSERT_TRUE(placa->ponPeso(20));
    ASSERT_TRUE(unSegundo(v));
    procesaEventos(250); // the readout's next refresh
    const QString enVivo = lectura(v, "lblFuerza");
    ASSERT_TRUE(enVivo.endsWith(QStringLiteral(" g"))) << enVivo.toStdString();
    EXPECT_NEAR(valor(enVivo, QStringLiteral("g")), 20.0, kGramosPorPaso) << enVivo.toStdString();
    const int32_t inicioVeinte = grabadas(v);
    ASSERT_TRUE(unSegundo(v));

    // The saved file: the volts as ever, then the force in grams.
    const QString ruta = A::rutaGrabacion(v);
    respondeFormato(QStringLiteral("."), QStringLiteral(";"));
    ejecuta(boton(8));
    ASSERT_TRUE(puertoCerradoPronto());
    const FicheroCalibrado f = leeCalibrado(ruta);
    ASSERT_EQ(f.titulos.size(), 5) << f.titulos.join('|').toStdString();
    EXPECT_EQ(f.titulos.first(), QStringLiteral("Tiempo (s)"));
    EXPECT_EQ(f.titulos.last(), QStringLiteral("Fuerza (g)"));
    EXPECT_EQ(f.cabecera.filter(QStringLiteral("Calibración;")).size(), 1)
        << f.cabecera.join('|').toStdString();
    ASSERT_EQ(static_cast<int32_t>(f.filas.size()), grabadas(v));
    std::vector<double> veinte;
    for (std::size_t i = static_cast<std::size_t>(inicioVeinte) + 20; i < f.filas.size(); ++i) {
        ASSERT_EQ(f.filas[i].size(), 5u);
        veinte.push_back(f.filas[i][4]);
    }
    ASSERT_GT(veinte.size(), 150u);
    const double media = std::accumulate(veinte.begin(), veinte.end(), 0.0) / veinte.size();
    EXPECT_NEAR(media, 20.0, kGramosPorPaso);

    // Opened again: the history window's readout at a sample of the 20 g stretch, in grams. The
    // sample is the one nearest the stretch's mean, so that the noise of one sample does not count.
    FicherosGrabados ficheros(ruta);
    respondeFormato(QStringLiteral("."), QStringLiteral(";"));
    ejecuta(opcion(kTituloArchivo, 7));
    auto* h = qobject_cast<frmHistoricoAdquisicion*>(principal->fntVentanaActiva());
    ASSERT_NE(h, nullptr);
    std::size_t elegida = static_cast<std::size_t>(inicioVeinte) + 20;
    for (std::size_t i = elegida; i < f.filas.size(); ++i) {
        if (std::fabs(f.filas[i][4] - media) < std::fabs(f.filas[elegida][4] - media)) {
            elegida = i;
        }
    }
    const double tiempo = f.filas[elegida][0];
    while (h->iNumeroSegundosAvanzados + h->iSegundosPagina <= tiempo) {
        ejecuta(boton(17)); // Delante
    }
    const auto pagina = kit_inspeccion::infoGrafico(h->grFuerza.lGrafico);
    ASSERT_TRUE(pagina.has_value());
    EXPECT_EQ(pagina->tituloEjeY, QStringLiteral("Fuerza (g)"));
    QWidget* w = kit_inspeccion::widgetGrafico(h->grFuerza.lGrafico);
    const QPoint punto = kit_inspeccion::pixelDe(h->grFuerza.lGrafico, tiempo, f.filas[elegida][4]);
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, punto);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, punto);
    const QString enHistorico = h->frmMarco->lblFuerza[0]->text();
    ASSERT_TRUE(enHistorico.endsWith(QStringLiteral("g"))) << enHistorico.toStdString();
    EXPECT_NEAR(valorLectura(enHistorico, QStringLiteral("g")), 20.0, kGramosPorPaso)
        << enHistorico.toStdString();

    // The rig keeps its calibration: the next experiment on this port starts in grams.
    frmAdquisicion* otra = nuevoExperimento(0);
    ASSERT_NE(otra, nullptr);
    const auto otroGrafico = kit_inspeccion::infoGrafico(A::graficoFuerza(otra));
    ASSERT_TRUE(otroGrafico.has_value());
    EXPECT_EQ(otroGrafico->tituloEjeY, QStringLiteral("Fuerza (g)"));
    EXPECT_TRUE(textosError().empty());
}

} // namespace
