// The protocol runner with no window: a recording stands in for the acquisition window, its force
// made by the simulated board's muscle model at 200 samples a second of real time, the stimulation
// applied as soon as it is set. What the runner sets, marks and measures is checked as it runs and
// after it is stopped at any moment.
#include "common/mod_global.h"
#include "protocol/ejecutor_protocolo.h"
#include "support/esperas.h"
#include "tools/board/board_model.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

namespace {

class DestinoSimulado : public IDestinoProtocolo {
public:
    DestinoSimulado() { reloj_.start(); }

    bool fntFijaEstimulo(int16_t intFrecuencia, int16_t intAmplitud) override {
        generaHastaAhora();
        ajustes.push_back({intFrecuencia, intAmplitud, muestras()});
        if (rechaza) {
            return false;
        }
        const int divisor =
            intFrecuencia == 0 ? 0 : intTablaDivisores[static_cast<std::size_t>(intFrecuencia)];
        modelo_.setStimulation(intFrecuencia == 0 ? 0 : intAmplitud, divisor);
        frecuencia_ = intFrecuencia == 0 ? 0 : kFrecuenciaBase / divisor;
        amplitud_ = intFrecuencia == 0 ? 0 : intAmplitud * 24.0 / 255.0;
        return true;
    }
    int32_t fntPosicion() const override {
        generaHastaAhora();
        return muestras();
    }
    void subMarca(int32_t lngPosicion, const QString& strTexto) override {
        EXPECT_LE(lngPosicion, muestras()) << strTexto.toStdString();
        marcas.push_back({lngPosicion, strTexto});
    }
    SenalGrabacion fntSenal() const override {
        generaHastaAhora();
        return senal_;
    }
    // Time stands still: no sample more (a paused recording).
    void detenTiempo() { parado_ = true; }

    struct Ajuste {
        int16_t intFrecuencia;
        int16_t intAmplitud;
        int32_t lngMuestra;
    };
    struct Marca {
        int32_t lngPosicion;
        QString strTexto;
    };
    std::vector<Ajuste> ajustes;
    std::vector<Marca> marcas;
    bool rechaza = false;

private:
    int32_t muestras() const { return static_cast<int32_t>(senal_.size()); }
    void generaHastaAhora() const {
        if (parado_) {
            return;
        }
        const auto objetivo = static_cast<std::size_t>(reloj_.elapsed() / 5);
        while (senal_.size() < objetivo) {
            const double fuerza = modelo_.step() / 256.0 * 5.0;
            senal_.subAnade(fuerza, frecuencia_, amplitud_, static_cast<double>(senal_.size()) / 200);
        }
    }

    QElapsedTimer reloj_;
    bool parado_ = false;
    mutable board::MuscleModel modelo_{3, 200};
    mutable SenalGrabacion senal_;
    double frecuencia_ = 0;
    double amplitud_ = 0;
};

class Ejecutor : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        subLlenaTablaDivisores();
    }
    void TearDown() override { subReiniciaGlobales(); }

    // The marks are the steps' marks in order, each on the first sample of its step as the results
    // have it, then "Fin de protocolo" after them.
    static void compruebaMarcas(const DestinoSimulado& d, const ResultadoProtocolo& r,
                                const AjustesProtocolo& a) {
        ASSERT_FALSE(d.marcas.empty());
        EXPECT_EQ(d.marcas.back().strTexto, fntTextoFinProtocolo());
        for (std::size_t i = 0; i + 1 < d.marcas.size(); ++i) {
            const std::optional<PasoPlan> paso = fntPasoPlan(a, static_cast<int>(i + 1));
            ASSERT_TRUE(paso);
            EXPECT_EQ(d.marcas[i].strTexto, fntTextoMarcaPaso(paso->marca));
            EXPECT_LT(d.marcas[i].lngPosicion, d.marcas[i + 1].lngPosicion);
            if (i < r.pasos().size()) {
                EXPECT_EQ(d.marcas[i].lngPosicion, r.pasos()[i].lngInicio);
                EXPECT_EQ(fntTextoMarcaPaso(r.pasos()[i].marca), d.marcas[i].strTexto);
            }
        }
    }
};

AjustesProtocolo sumacion(std::vector<int16_t> frecuencias, double tren, double descanso) {
    AjustesProtocolo a = fntAjustesPorDefecto();
    a.tipo = TipoProtocolo::SumacionTetanos;
    a.sumacion.dblAmplitud = 20;
    a.sumacion.dblDuracionTren = tren;
    a.sumacion.dblDescanso = descanso;
    a.sumacion.frecuencias = std::move(frecuencias);
    return a;
}

} // namespace

// A ladder run to its end: each train set, then rest, each step measured on its own stretch, the
// board left at rest, and the protocol closed.
TEST_F(Ejecutor, LaEscaleraCorreHastaElFinYMideCadaPaso) {
    DestinoSimulado d;
    const AjustesProtocolo a = sumacion({5, 20, 41}, 0.3, 0.3);
    ResultadoProtocolo r(a.tipo);
    EjecutorProtocolo e(a, d, r);
    QSignalSpy fin(&e, &EjecutorProtocolo::terminado);
    e.subInicia();
    EXPECT_TRUE(e.fntEnCurso());
    const int16_t amplitud = fntPasoAmplitudHasta(20, 20);
    // The status line: the step that runs and the one that comes next.
    EXPECT_TRUE(e.fntTextoEstado().contains(fntTextoMarcaPaso({a.tipo, 1, 5, amplitud})));
    EXPECT_TRUE(e.fntTextoEstado().contains(fntTextoMarcaPaso({a.tipo, 2, 20, amplitud})));
    ASSERT_TRUE(esperaHasta([&] { return fin.count() > 0; }, 10000));
    EXPECT_TRUE(fin.takeFirst().at(0).toBool());
    ASSERT_EQ(r.pasos().size(), 3u);
    std::vector<std::pair<int16_t, int16_t>> ajustes;
    for (const auto& aj : d.ajustes) {
        ajustes.emplace_back(aj.intFrecuencia, aj.intAmplitud);
    }
    // Trains and rests in turn; the last thing set is rest.
    const std::vector<std::pair<int16_t, int16_t>> esperados = {
        {5, amplitud}, {0, 0}, {20, amplitud}, {0, 0}, {41, amplitud}, {0, 0}, {0, 0}};
    EXPECT_EQ(ajustes, esperados);
    for (std::size_t i = 0; i < r.pasos().size(); ++i) {
        const PasoMedido& p = r.pasos()[i];
        // About 0,6 s each, one after the other.
        EXPECT_NEAR(p.lngFin - p.lngInicio, 120, 20);
        if (i > 0) {
            EXPECT_EQ(p.lngInicio, r.pasos()[i - 1].lngFin);
        }
        EXPECT_GT(p.dblFuerza, 0);
    }
    compruebaMarcas(d, r, a);
    EXPECT_FALSE(e.fntEnCurso());
    // Nothing is set once it is over.
    const std::size_t antes = d.ajustes.size();
    procesaEventos(400);
    EXPECT_EQ(d.ajustes.size(), antes);
}

// Stopped at any moment: rest at once and nothing set after it, "Fin de protocolo" after the
// marks of the steps begun, the steps measured so far kept.
TEST_F(Ejecutor, DetenidoEnCualquierMomentoQuedaEnReposoYCerrado) {
    struct Caso {
        const char* nombre;
        int iEsperaMs;       // after the start
        bool bParaElTiempo;  // no sample more from the start (a recording paused at once)
        std::size_t pasosMedidos;
    };
    const Caso casos[] = {
        {"antes de la primera muestra", 0, true, 0},
        {"en el primer tren", 150, false, 0},
        {"en el primer descanso", 450, false, 0},
        {"en el segundo tren", 750, false, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        DestinoSimulado d;
        if (c.bParaElTiempo) {
            d.detenTiempo();
        }
        const AjustesProtocolo a = sumacion({5, 20, 41}, 0.3, 0.3);
        ResultadoProtocolo r(a.tipo);
        EjecutorProtocolo e(a, d, r);
        QSignalSpy fin(&e, &EjecutorProtocolo::terminado);
        e.subInicia();
        if (c.iEsperaMs > 0) {
            procesaEventos(c.iEsperaMs);
        }
        ASSERT_TRUE(e.fntEnCurso());
        e.subDetiene();
        EXPECT_FALSE(e.fntEnCurso());
        ASSERT_EQ(fin.count(), 1);
        EXPECT_FALSE(fin.takeFirst().at(0).toBool());
        ASSERT_FALSE(d.ajustes.empty());
        EXPECT_EQ(d.ajustes.back().intFrecuencia, 0);
        EXPECT_EQ(d.ajustes.back().intAmplitud, 0);
        EXPECT_EQ(r.pasos().size(), c.pasosMedidos);
        if (c.bParaElTiempo) {
            // The step never had a sample: only the protocol's end is marked.
            ASSERT_EQ(d.marcas.size(), 1u);
            EXPECT_EQ(d.marcas[0].strTexto, fntTextoFinProtocolo());
        } else {
            compruebaMarcas(d, r, a);
        }
        const std::size_t antes = d.ajustes.size();
        procesaEventos(700);
        EXPECT_EQ(d.ajustes.size(), antes);
        e.subDetiene(); // a second stop adds nothing
        EXPECT_EQ(d.ajustes.size(), antes);
        EXPECT_EQ(fin.count(), 0);
    }
}

// A window that can no longer stimulate ends the protocol at once.
TEST_F(Ejecutor, UnEstimuloRechazadoTerminaElProtocolo) {
    DestinoSimulado d;
    d.rechaza = true;
    const AjustesProtocolo a = sumacion({5, 20}, 0.3, 0.3);
    ResultadoProtocolo r(a.tipo);
    EjecutorProtocolo e(a, d, r);
    QSignalSpy fin(&e, &EjecutorProtocolo::terminado);
    e.subInicia();
    EXPECT_FALSE(e.fntEnCurso());
    EXPECT_EQ(fin.count(), 1);
    const std::size_t antes = d.ajustes.size();
    procesaEventos(400);
    EXPECT_EQ(d.ajustes.size(), antes);
}

// Recruitment on the muscle model climbs until the twitches stop growing, and stops at the step
// where that is first so, below its top; with a top under the plateau it climbs to the top and no
// further.
TEST_F(Ejecutor, ElReclutamientoParaEnLaMesetaOEnSuTope) {
    struct Caso {
        double inicio;
        double maxima;
        std::size_t pasosPlan;
        bool bMeseta;
    };
    // By 1 V: 17 steps from 8 V to 24 V, 5 from 5 V to 9 V.
    for (const Caso& c : {Caso{8, 24, 17, true}, Caso{5, 9, 5, false}}) {
        SCOPED_TRACE(c.maxima);
        DestinoSimulado d;
        AjustesProtocolo a = fntAjustesPorDefecto();
        a.tipo = TipoProtocolo::Reclutamiento;
        a.reclutamiento = {c.inicio, 1, c.maxima, 1};
        ResultadoProtocolo r(a.tipo);
        EjecutorProtocolo e(a, d, r);
        QSignalSpy fin(&e, &EjecutorProtocolo::terminado);
        e.subInicia();
        ASSERT_TRUE(esperaHasta([&] { return fin.count() > 0; }, 30000));
        EXPECT_TRUE(fin.takeFirst().at(0).toBool());
        EXPECT_EQ(r.fntMesetaAlcanzada(), c.bMeseta);
        int16_t mayor = 0;
        for (const auto& aj : d.ajustes) {
            mayor = std::max(mayor, aj.intAmplitud);
            EXPECT_TRUE(aj.intFrecuencia == 0 || aj.intFrecuencia == 1);
        }
        EXPECT_LE(fntVoltiosAmplitud(mayor), c.maxima);
        ASSERT_FALSE(r.pasos().empty());
        if (c.bMeseta) {
            EXPECT_LT(r.pasos().size(), c.pasosPlan);
            // One step fewer had not reached it: the protocol stopped at the first step that did.
            const SenalGrabacion senal = d.fntSenal();
            ResultadoProtocolo antes(a.tipo);
            for (std::size_t i = 0; i + 1 < r.pasos().size(); ++i) {
                const PasoMedido& p = r.pasos()[i];
                antes.subAnadePaso(senal, p.marca, p.lngInicio, p.lngFin);
            }
            EXPECT_FALSE(antes.fntMesetaAlcanzada());
        } else {
            EXPECT_EQ(r.pasos().size(), c.pasosPlan);
        }
        compruebaMarcas(d, r, a);
    }
}
