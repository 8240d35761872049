// The report's sheets of the guided protocols a recording holds: each protocol rebuilt from the
// recording's samples and step marks, on a sheet of its own after the table, with its figures
// (as its result window shows them) and its curve's axes; none for a recording without protocols.
#include "history/informe.h"

#include "protocol/grabacion_protocolo.h"
#include "support/programas.h"

#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Turns each recorded mark into the position-and-text pair that fntCurvasProtocoloInforme takes,
// in the same order, with the text converted to a std::string.
std::vector<MarcaBuffer> marcasBuffer(const std::vector<MarcaGrabada>& marcas) {
    std::vector<MarcaBuffer> v;
    for (const MarcaGrabada& m : marcas) {
        v.push_back({m.lngPosicion, m.strTexto.toStdString()});
    }
    return v;
}

// Each test runs under the Spanish locale and writes its PDF into a fresh temporary folder.
// TearDown puts the C locale back so that later tests are not affected.
class InformeProtocolo : public ::testing::Test {
protected:
    void SetUp() override {
        subLlenaTablaDivisores();
        // The live results and the report's curves are both built under this locale, so the figure
        // texts compared later have the same form.
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // The report's sheets as pdftotext reads them, their blanks collapsed; nothing without
    // poppler-utils.
    std::optional<QStringList> hojas(const DatosInforme& d) {
        const QString ruta = dir.filePath(QStringLiteral("informe.pdf"));
        QString error;
        // This is EXPECT rather than ASSERT because gtest's fatal assertions only work in
        // functions that return void.
        EXPECT_TRUE(fntEscribeInforme(ruta, d, &error)) << error.toStdString();
        const auto texto = salidaDe(QStringLiteral("pdftotext"), {ruta, QStringLiteral("-")});
        if (!texto) {
            return std::nullopt;
        }
        QStringList paginas;
        // pdftotext ends every page with a form feed, so SkipEmptyParts drops the empty piece
        // after the last one. Whitespace-only pages are dropped as well, and simplified() joins
        // line-broken phrases so that contains() can find them.
        for (const QString& p : texto->split(QLatin1Char('\f'), Qt::SkipEmptyParts)) {
            if (!p.trimmed().isEmpty()) {
                paginas << p.simplified();
            }
        }
        return paginas;
    }

    QTemporaryDir dir;
};

// Recruitment runs first, then summation at the supramaximal step that recruitment found. A
// student's mark sits between the two protocols.
TEST_F(InformeProtocolo, CadaProtocoloEnSuHojaConSusCifrasYSuCurva) {
    GrabacionModelo g(9);
    ResultadoProtocolo reclutamiento(TipoProtocolo::Reclutamiento);
    subCorreReclutamiento(g, reclutamiento);
    g.subMarca(QStringLiteral("Descanso")); // a mark of the student's between protocols
    ResultadoProtocolo sumacion(TipoProtocolo::SumacionTetanos);
    subCorreSumacion(g, sumacion, *reclutamiento.fntPasoSupramaximo(), {1, 5, 20, 30, 50});

    // The curves are rebuilt only from the signal and the marks. Each one must still match the
    // live result object field by field, which means the report shows what the result window
    // showed.
    const auto curvas = fntCurvasProtocoloInforme(g.senal, marcasBuffer(g.marcas));
    ASSERT_EQ(curvas.size(), 2u);
    // The curves must come back in the order the protocols were run.
    const ResultadoProtocolo* vivos[] = {&reclutamiento, &sumacion};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(curvas[i].strTitulo, fntNombreProtocolo(vivos[i]->tipo()));
        EXPECT_EQ(curvas[i].strCifras, vivos[i]->fntTextosCifras());
        EXPECT_EQ(curvas[i].fuerza, vivos[i]->fntCurvaFuerza());
        EXPECT_EQ(curvas[i].meseta, vivos[i]->fntCurvaMeseta());
        EXPECT_EQ(curvas[i].strEjeY, QStringLiteral("Fuerza sobre base (V)"));
    }

    DatosInforme d;
    d.strFichero = QStringLiteral("rana.txt");
    d.strTitulosTabla = {QStringLiteral("N.º")};
    d.filasTabla = {{QStringLiteral("1")}};
    d.protocolos = curvas;
    const auto paginas = hojas(d);
    if (!paginas) {
        GTEST_SKIP() << "poppler-utils are not installed: the report cannot be looked at";
    }
    // The table's sheet, then one sheet per protocol.
    ASSERT_EQ(paginas->size(), 3);
    // The first sheet holds the table, and no protocol text spills onto it.
    EXPECT_TRUE(paginas->at(0).contains(QStringLiteral("Medidas")));
    EXPECT_FALSE(paginas->at(0).contains(QStringLiteral("Protocolo")));
    // The axes are indexed with the curves: recruitment's x axis is amplitude, summation's is
    // frequency.
    const QString ejes[] = {QStringLiteral("Amplitud (V)"), QStringLiteral("Frecuencia (Hz)")};
    for (int i = 0; i < 2; ++i) {
        const QString& hoja = paginas->at(i + 1);
        EXPECT_TRUE(hoja.contains(QStringLiteral("Protocolo: ") + curvas[std::size_t(i)].strTitulo))
            << hoja.toStdString();
        for (const QString& cifra : curvas[std::size_t(i)].strCifras) {
            EXPECT_TRUE(hoja.contains(cifra)) << cifra.toStdString() << "\nnot in\n"
                                              << hoja.toStdString();
        }
        EXPECT_TRUE(hoja.contains(ejes[i])) << hoja.toStdString();
        EXPECT_TRUE(hoja.contains(QStringLiteral("Fuerza sobre base (V)")));
    }
    // Only the summation sheet is checked for the plateau curve.
    EXPECT_TRUE(paginas->at(2).contains(QStringLiteral("Meseta sobre base")));
}

// A recording whose only mark is a plain stimulus note yields no protocol curves.
TEST_F(InformeProtocolo, SinMarcasDeProtocoloNoHayHojasDeProtocolo) {
    GrabacionModelo g(4);
    g.subEstimula(0, 0, 400);
    g.subMarca(QString::fromUtf8("Estímulo 10 Hz · 12,0 V"));
    g.subEstimula(10, 128, 400);
    EXPECT_TRUE(fntCurvasProtocoloInforme(g.senal, marcasBuffer(g.marcas)).empty());
    // An empty signal with no marks also yields none.
    EXPECT_TRUE(fntCurvasProtocoloInforme(SenalGrabacion{}, {}).empty());

    DatosInforme d;
    d.strFichero = QStringLiteral("rana.txt");
    d.protocolos = fntCurvasProtocoloInforme(g.senal, marcasBuffer(g.marcas));
    const auto paginas = hojas(d);
    if (!paginas) {
        GTEST_SKIP() << "poppler-utils are not installed: the report cannot be looked at";
    }
    // Only the table's sheet is printed, even though this table has no titles or rows.
    EXPECT_EQ(paginas->size(), 1);
    EXPECT_FALSE(paginas->join(QLatin1Char(' ')).contains(QStringLiteral("Protocolo")));
}

} // namespace
