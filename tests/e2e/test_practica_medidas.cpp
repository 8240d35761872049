// Measuring twitches as a student does: single twitches at 1 Hz and a tetanus recorded from the
// simulated board (without noise, so that its stated parameters are exactly what it sends), saved,
// opened, one twitch measured between the two points placed with the mouse, the whole recording
// measured, and stretches with no whole twitch refused with a message and no row.
#include "e2e/practica_fixture.h"

#include "history/frm_medidas.h"
#include "recording/medidas.h"
#include "recording/tabla_medidas.h"
#include "support/kit/charting_kit_inspect.h"
#include "support/programas.h"

#include <QFileInfo>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace {

using namespace practica;
using A = AccesoPruebaAdquisicion;
using kit_inspeccion::InfoGrafico;

constexpr double kCodigo = 5.0 / 256.0; // volts of one converter step
constexpr int kAmplitud = 128;          // the amplitude bar's setting, sent as the command's byte

int indiceFrecuencia(double hz) {
    int mejor = 1;
    for (int i = 1; i < kNumeroDivisores; ++i) {
        if (std::abs(hercios(i) - hz) < std::abs(hercios(mejor) - hz)) {
            mejor = i;
        }
    }
    return mejor;
}

class PracticaMedidas : public Practica {
protected:
    // Presses and releases a mouse button on a sample of the force graph, as a student places a
    // point.
    static void clic(const InfoGrafico& g, Qt::MouseButton boton, int i) {
        QWidget* w = kit_inspeccion::widgetGrafico(g.grafico);
        ASSERT_NE(w, nullptr);
        const QPoint p = kit_inspeccion::pixelDe(g.grafico, g.xs[i], g.ys[i]);
        QTest::mousePress(w, boton, Qt::NoModifier, p);
        QTest::mouseRelease(w, boton, Qt::NoModifier, p);
    }
    std::vector<QString> avisos() const {
        std::vector<QString> t;
        for (const auto& m : mensajes) {
            if (m.titulo.startsWith(QStringLiteral("Medir"))) {
                t.push_back(m.texto);
            }
        }
        return t;
    }
};

TEST_F(PracticaMedidas, TwitchesAndATetanusMeasuredBetweenThePointsAndAllAtOnceAsTheBoardStates) {
    arrancaPlaca({.rate = 200, .seed = 4, .ruido = 0});
    arranca();
    ASSERT_FALSE(HasFatalFailure());
    frmAdquisicion* v = nuevoExperimento(0);
    ASSERT_NE(v, nullptr);
    ejecuta(boton(9));
    ASSERT_TRUE(esperaGrabadas(v, 60));

    // 1 Hz first (nothing stimulates at amplitude 0), then the amplitude: single twitches; then a
    // tetanus at 50 Hz for about 1.5 s, and rest. The train begins once a twitch has relaxed, so
    // that it cannot fuse with the twitch before it, nor start on its tail, whatever the phase of the
    // 1 Hz stimuli.
    const int uno = indiceFrecuencia(1);
    const int cincuenta = indiceFrecuencia(50);
    const auto sacudida = SimulatedBoard::parametros(kAmplitud, hercios(uno));
    ASSERT_TRUE(sacudida);
    const auto fuerzaReciente = [v] {
        MuestraBuffer m;
        fntLeeBufferMuestra(m, v->iNumeroVentana, grabadas(v) - 1);
        return m.dblFuerza;
    };
    arrastra(v, "vscFrecuencia", uno);
    arrastra(v, "vscAmplitud", kAmplitud);
    ASSERT_TRUE(esperaGrabadas(v, grabadas(v) + 4 * 200));
    ASSERT_TRUE(esperaHasta(
        [&] { return fuerzaReciente() > sacudida->lineaBase + 0.5 * sacudida->amplitud; }, 3000));
    ASSERT_TRUE(esperaHasta(
        [&] { return fuerzaReciente() < sacudida->lineaBase + kCodigo / 2; }, 3000));
    arrastra(v, "vscFrecuencia", cincuenta);
    const int32_t inicioTetanos = grabadas(v);
    ASSERT_TRUE(esperaGrabadas(v, grabadas(v) + 300));
    arrastra(v, "vscFrecuencia", 0);
    const int32_t finTetanos = grabadas(v);
    ASSERT_TRUE(esperaGrabadas(v, grabadas(v) + 2 * 200));
    ASSERT_FALSE(HasFatalFailure());

    const auto twitch = SimulatedBoard::parametros(kAmplitud, hercios(uno));
    const auto tetanos = SimulatedBoard::parametros(kAmplitud, hercios(cincuenta), 200,
                                                    (finTetanos - inicioTetanos) * 5.0);
    ASSERT_TRUE(twitch && twitch->tiempoAlPico && twitch->semirrelajacion);
    ASSERT_TRUE(tetanos && tetanos->meseta);

    const QString ruta = A::rutaGrabacion(v);
    respondeFormato(QStringLiteral("."), QStringLiteral(";"));
    ejecuta(boton(8));
    FicherosGrabados ficheros(ruta);
    respondeFormato(QStringLiteral("."), QStringLiteral(";"));
    ejecuta(opcion(kTituloArchivo, 7));
    auto* h = qobject_cast<frmHistoricoAdquisicion*>(principal->fntVentanaActiva());
    ASSERT_NE(h, nullptr);

    // The page of the second twitch: found on the force graph as a student sees it.
    const auto& marcas = h->documento().marcas();
    const auto primera = std::find_if(marcas.begin(), marcas.end(), [](const auto& m) {
        return m.strTexto.startsWith(QStringLiteral("Estímulo"));
    });
    ASSERT_NE(primera, marcas.end());
    h->iNumeroSegundosAvanzados = static_cast<int16_t>(std::floor(primera->dblTiempo + 0.5));
    h->subDibujaPagina();
    const auto graficos = kit_inspeccion::graficosDePagina(h->lPagina);
    ASSERT_FALSE(graficos.empty());
    const InfoGrafico& fuerza = graficos.front();
    const double reposo = *std::min_element(fuerza.ys.begin(), fuerza.ys.end());
    int subida = -1;
    for (int i = 45; i < fuerza.xs.size(); ++i) {
        if (fuerza.ys[i] > reposo + 5 * kCodigo) {
            subida = i;
            break;
        }
    }
    ASSERT_GT(subida, 0) << "no twitch on the page";
    ASSERT_LT(subida + 160, fuerza.xs.size());

    // A flat stretch before it, and a stretch cut at its peak: a message each, no row.
    const auto pico = [&](int desde) {
        int p = desde;
        for (int i = desde; i < desde + 60; ++i) {
            p = fuerza.ys[i] > fuerza.ys[p] ? i : p;
        }
        return p;
    };
    clic(fuerza, Qt::LeftButton, subida - 40);
    clic(fuerza, Qt::RightButton, subida - 4);
    ejecuta(opcion(kTituloHerramientas, kOpcionMideContraccion));
    clic(fuerza, Qt::LeftButton, subida - 10);
    clic(fuerza, Qt::RightButton, pico(subida));
    ejecuta(opcion(kTituloHerramientas, kOpcionMideContraccion));
    EXPECT_EQ(avisos(),
              (std::vector<QString>{fntTextoMotivo(MotivoSinMedida::SinContraccion),
                                    fntTextoMotivo(MotivoSinMedida::NoTermina)}));
    EXPECT_EQ(h->findChild<frmMedidas*>(), nullptr) << "no table without a measurement";

    // The whole twitch: 50 ms of rest before it, 750 ms after.
    clic(fuerza, Qt::LeftButton, subida - 10);
    clic(fuerza, Qt::RightButton, subida + 150);
    ejecuta(opcion(kTituloHerramientas, kOpcionMideContraccion));
    auto* medidas = h->findChild<frmMedidas*>();
    ASSERT_NE(medidas, nullptr);
    EXPECT_TRUE(medidas->isVisible());
    ASSERT_EQ(medidas->tabla().fntFilas(), 1);
    const auto comoElModelo = [&](const MedidaContraccion& m) {
        EXPECT_NEAR(m.dblTiempoPicoMs, *twitch->tiempoAlPico, 5.0);
        EXPECT_NEAR(m.dblSemirrelajacionMs, *twitch->semirrelajacion, 5.0);
        EXPECT_NEAR(m.dblFuerza, twitch->amplitud, kCodigo);
        EXPECT_NEAR(m.dblBase, twitch->lineaBase, kCodigo);
        EXPECT_FALSE(m.dblMeseta.has_value());
        EXPECT_NEAR(m.dblFrecuencia, hercios(uno), 1e-6);
    };
    comoElModelo(medidas->tabla().fntFila(0).medida);
    EXPECT_TRUE(medidas->tabla().fntFila(0).strMarca.startsWith(QStringLiteral("Estímulo")));

    // The whole recording: every single twitch as the model states it, once, and the tetanus as
    // one contraction with its plateau.
    ejecuta(opcion(kTituloHerramientas, kOpcionMideTodas));
    EXPECT_EQ(avisos().size(), 2u);
    const TablaMedidas& tabla = medidas->tabla();
    int simples = 0;
    int fusionadas = 0;
    std::set<int32_t> inicios;
    for (int f = 0; f < tabla.fntFilas(); ++f) {
        const MedidaContraccion& m = tabla.fntFila(f).medida;
        SCOPED_TRACE(m.dblTiempo);
        EXPECT_TRUE(inicios.insert(m.lngPosicion).second) << "listed twice";
        if (m.dblMeseta) {
            ++fusionadas;
            // The plateau above the base, like the force; the relaxation after the train.
            ASSERT_TRUE(tetanos->mesetaSobreBase && tetanos->semirrelajacion);
            EXPECT_NEAR(*m.dblMeseta, *tetanos->mesetaSobreBase, kCodigo);
            EXPECT_LE(*m.dblMeseta, m.dblFuerza);
            EXPECT_NEAR(m.dblFuerza, tetanos->amplitud, kCodigo);
            // The model is told the train's length from the bar moves; the board starts and stops
            // it when the frames reach it, each some milliseconds later, so the last stimulus of
            // the train may fall up to one of its periods (20 ms at 50 Hz) from where the model
            // puts it, and the relaxation is measured from there.
            EXPECT_NEAR(m.dblSemirrelajacionMs, *tetanos->semirrelajacion, 1000.0 / hercios(cincuenta));
            EXPECT_NEAR(m.dblFrecuencia, hercios(cincuenta), 1e-6);
        } else {
            ++simples;
            comoElModelo(m);
        }
    }
    const QString texto = tabla.fntTextoPortapapeles(QStringLiteral("."));
    EXPECT_GE(simples, 3) << texto.toStdString();
    EXPECT_EQ(fusionadas, 1) << texto.toStdString();

    // The report: "Archivo" → "Informe PDF…" writes the page and the table; every value of the
    // table is in it as text, and the graphs are drawn, not pictures.
    const QString informe = casa.filePath(QStringLiteral("informe"));
    subFijaRespuestaFichero([&](const PeticionFichero& p) {
        EXPECT_TRUE(p.guardar);
        EXPECT_TRUE(p.nombreInicial.endsWith(QStringLiteral(" informe.pdf")));
        return informe;
    });
    ejecuta(opcion(kTituloArchivo, kOpcionInforme));
    subFijaRespuestaFichero(nullptr);
    const auto leido = salidaDe(QStringLiteral("pdftotext"),
                                {QStringLiteral("-raw"), informe + QStringLiteral(".pdf"),
                                 QStringLiteral("-")});
    ASSERT_TRUE(leido.has_value()) << "no report";
    const QString pdf = leido->simplified();
    EXPECT_TRUE(pdf.contains(QFileInfo(ruta).fileName()));
    EXPECT_TRUE(pdf.contains(QStringLiteral("Sin calibrar")));
    // Under the page, the whole recording; every axis with its title and unit, on paper only.
    EXPECT_TRUE(pdf.contains(QStringLiteral("Registro completo")));
    EXPECT_GE(pdf.count(QStringLiteral("Tiempo (s)")), 3) << "the page's axis, the whole "
                                                              "recording's, the table's column";
    EXPECT_GE(pdf.count(QStringLiteral("Fuerza (V)")), 2);
    const auto graficosTrasInforme = kit_inspeccion::graficosDePagina(h->lPagina);
    ASSERT_FALSE(graficosTrasInforme.empty());
    EXPECT_EQ(graficosTrasInforme.front().tituloEjeY, QStringLiteral("Fuerza"));
    EXPECT_TRUE(graficosTrasInforme.front().tituloEjeX.isEmpty());
    for (int f = 0; f < tabla.fntFilas(); ++f) {
        for (int c = 0; c < kColumnasMedidas; ++c) {
            const QString celda = tabla.fntCelda(f, c, QLocale().decimalPoint()).simplified();
            EXPECT_TRUE(celda.isEmpty() || pdf.contains(celda)) << celda.toStdString();
        }
    }
    const auto imagenes = salidaDe(QStringLiteral("pdfimages"),
                                   {QStringLiteral("-list"), informe + QStringLiteral(".pdf")});
    ASSERT_TRUE(imagenes.has_value());
    EXPECT_EQ(imagenes->split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 2)
        << "only the two title lines of an empty list: " << imagenes->toStdString();
    EXPECT_TRUE(textosError().empty());
}

} // namespace
