// The document of a recording without any window: its marks and the table's rows read from the
// buffer, the two measuring points placed only on samples of the recording, measuring into the
// table, and what stays once the samples are given back.
#include "recording/documento_grabacion.h"

#include "history/grabaciones_prueba.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using prueba::BufferPrueba;

constexpr int16_t kBuffer = 7;
constexpr int32_t kMuestras = 2000; // 10 s: twitches begin at 0.5, 2.5, 4.5, 6.5 and 8.5 s

// What the document signalled.
struct Avisos {
    explicit Avisos(DocumentoGrabacion& d) {
        QObject::connect(&d, &DocumentoGrabacion::puntoCambiado, [this](int i) { puntos.push_back(i); });
        QObject::connect(&d, &DocumentoGrabacion::medidasCambiadas, [this] { ++medidas; });
        QObject::connect(&d, &DocumentoGrabacion::marcasCambiadas, [this] { ++marcas; });
    }
    std::vector<int> puntos;
    int medidas = 0;
    int marcas = 0;
};

TEST(DocumentoGrabacion, LosPuntosSoloSeColocanSobreMuestrasDeLaGrabacion) {
    struct Caso {
        int32_t muestras;
        int punto;
        int32_t posicion;
        bool colocado;
    };
    const std::vector<Caso> casos = {
        {kMuestras, 0, 0, true},              // the first sample
        {kMuestras, 1, kMuestras - 1, true},  // the last one
        {kMuestras, 1, kMuestras, false},     // one past the end
        {kMuestras, 0, -1, false},
        {kMuestras, 2, 10, false},            // there are two points
        {0, 0, 0, false},                     // the empty recording
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(::testing::Message() << c.muestras << " samples, point " << c.punto << " at "
                                          << c.posicion);
        BufferPrueba buffer(kBuffer);
        buffer.llena(c.muestras, prueba::muestraContracciones);
        DocumentoGrabacion documento(kBuffer);
        Avisos avisos(documento);
        EXPECT_EQ(documento.subFijaPunto(c.punto, c.posicion), c.colocado);
        EXPECT_EQ(documento.fntPunto(c.punto), c.colocado ? std::optional(c.posicion) : std::nullopt);
        EXPECT_EQ(avisos.puntos, c.colocado ? std::vector<int>{c.punto} : std::vector<int>{});
        // The other point stays where it was: nowhere.
        EXPECT_FALSE(documento.fntPunto(1 - c.punto).has_value());
    }
}

TEST(DocumentoGrabacion, MideEntreLosPuntosYTodasSinRepetirFilas) {
    BufferPrueba buffer(kBuffer);
    buffer.llena(kMuestras, prueba::muestraContracciones);
    ASSERT_EQ(fntAnadeMarcaBuffer(kBuffer, 300, "Sacudidas"), 0);
    DocumentoGrabacion documento(kBuffer);
    Avisos avisos(documento);

    // One point only: nothing measured.
    ASSERT_TRUE(documento.subFijaPunto(0, 480)); // 2.4 s, before the second twitch
    EXPECT_FALSE(documento.fntMideEntrePuntos().has_value());
    EXPECT_EQ(documento.tabla().fntFilas(), 0);

    // The second twitch between the points: one row, under its mark.
    ASSERT_TRUE(documento.subFijaPunto(1, 800)); // 4.0 s
    const std::optional<ResultadoMedida> una = documento.fntMideEntrePuntos();
    ASSERT_TRUE(una.has_value());
    ASSERT_TRUE(una->medida.has_value());
    ASSERT_EQ(documento.tabla().fntFilas(), 1);
    EXPECT_NEAR(documento.tabla().fntFila(0).medida.dblTiempo, 2.5, 0.02);
    EXPECT_EQ(documento.tabla().fntFila(0).strMarca, QStringLiteral("Sacudidas"));
    EXPECT_EQ(avisos.medidas, 1);

    // A stretch with no contraction: the reason, and no row.
    ASSERT_TRUE(documento.subFijaPunto(0, 1500)); // 7.5 .. 8.0 s: the twitch of 6.5 s is over
    ASSERT_TRUE(documento.subFijaPunto(1, 1600));
    const std::optional<ResultadoMedida> nada = documento.fntMideEntrePuntos();
    ASSERT_TRUE(nada.has_value());
    EXPECT_FALSE(nada->medida.has_value());
    EXPECT_EQ(documento.tabla().fntFilas(), 1);

    // Every twitch, the one already measured once; again, nothing new.
    const std::optional<MedidasGrabacion> todas = documento.fntMideTodas();
    ASSERT_TRUE(todas.has_value());
    ASSERT_EQ(todas->medidas.size(), 5u);
    ASSERT_EQ(documento.tabla().fntFilas(), 5);
    for (int f = 0; f < 5; ++f) {
        EXPECT_NEAR(documento.tabla().fntFila(f).medida.dblTiempo, 0.5 + 2 * f, 0.02) << f;
    }
    const int avisosAntes = avisos.medidas;
    documento.fntMideTodas();
    EXPECT_EQ(documento.tabla().fntFilas(), 5);
    EXPECT_EQ(avisos.medidas, avisosAntes);

    // Rows removed through the table's model are gone from the document, and it says so.
    documento.modeloMedidas()->subQuitaFilas({0, 4});
    EXPECT_EQ(documento.tabla().fntFilas(), 3);
    EXPECT_GT(avisos.medidas, avisosAntes);
}

TEST(DocumentoGrabacion, SusMarcasYSuTablaQuedanCuandoSeDevuelvenLasMuestras) {
    BufferPrueba buffer(kBuffer);
    buffer.llena(kMuestras, prueba::muestraContracciones);
    ASSERT_EQ(fntAnadeMarcaBuffer(kBuffer, 0, "Inicio"), 0);
    ASSERT_EQ(fntAnadeMarcaBuffer(kBuffer, kMuestras - 1, "Fin"), 0);
    ASSERT_EQ(fntFijaCalibracionBuffer(kBuffer, CalibracionBuffer{10, -1, "g"}), 0);
    DocumentoGrabacion documento(kBuffer);
    ASSERT_EQ(documento.marcas().size(), 2u);
    EXPECT_EQ(documento.marcas()[0].strTexto, QStringLiteral("Inicio"));
    EXPECT_DOUBLE_EQ(documento.marcas()[0].dblTiempo, 0);
    EXPECT_EQ(documento.marcas()[1].strTexto, QStringLiteral("Fin"));
    EXPECT_DOUBLE_EQ(documento.marcas()[1].dblTiempo, (kMuestras - 1) * 0.005);
    ASSERT_TRUE(documento.fntMideTodas().has_value());
    const int filas = documento.tabla().fntFilas();
    ASSERT_GT(filas, 0);
    // Forces in the recording's unit.
    const Calibracion calibracion{10, -1, QStringLiteral("g")};
    EXPECT_EQ(documento.calibracion(), std::optional(calibracion));
    EXPECT_EQ(documento.tabla().calibracion(), std::optional(calibracion));
    EXPECT_NEAR(documento.tabla().fntFila(0).medida.dblBase, 10 * 0.2 - 1, 0.05);

    documento.subLibera();
    EXPECT_TRUE(documento.fntLiberado());
    MuestraBuffer muestra;
    fntLeeBufferMuestra(muestra, kBuffer, 0);
    EXPECT_NE(muestra.iFinBuffer, 0) << "the buffer was given back";
    EXPECT_EQ(documento.tabla().fntFilas(), filas);
    EXPECT_EQ(documento.marcas().size(), 2u);
    EXPECT_FALSE(documento.fntMideTodas().has_value());
    EXPECT_FALSE(documento.subFijaPunto(0, 10));
}

TEST(DocumentoGrabacion, DevuelveSuBufferAlIrse) {
    BufferPrueba buffer(kBuffer);
    buffer.llena(10, prueba::muestraContracciones);
    { DocumentoGrabacion documento(kBuffer); }
    MuestraBuffer muestra;
    fntLeeBufferMuestra(muestra, kBuffer, 0);
    EXPECT_NE(muestra.iFinBuffer, 0);
}

} // namespace
