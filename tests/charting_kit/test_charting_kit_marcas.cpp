// Marks on the kit's graphs (WGAddMark, WRAddMark, WGDeleteMarks), driven as the acquisition and
// history windows drive them and checked through the kit's inspection, on the pixels of the page
// drawn offscreen, and on the page printed to a PDF file.
#include "charting_kit/charting_kit.h"
#include "support/kit/charting_kit_inspect.h"
#include "support/paginas_kit.h"
#include "support/programas.h"
#include "ventana_kit.h"

#include <QCoreApplication>
#include <QImage>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace ki = kit_inspeccion;
using namespace paginas_kit;

namespace {

// A history page of 5 s from second 2, 200 samples a second: force, amplitude and frequency, the
// force graph on top.
struct PaginaTresGraficos {
    int32_t pagina = 0;
    std::array<GraficoHistorico, 3> graficos;
    std::vector<double> ts, fs, as, qs;
    int32_t fuerza() const { return graficos[0].grafico; }
};

std::unique_ptr<PaginaTresGraficos> paginaTresGraficos(QWidget* ventana) {
    auto h = std::make_unique<PaginaTresGraficos>();
    for (int i = 1; i <= 1000; ++i) {
        const double t = 2.0 + i * 0.005;
        h->ts.push_back(t);
        h->fs.push_back(0.5 + 3.0 * std::exp(-std::fmod(t, 0.5) * 12.0));
        h->as.push_back(t < 4.5 ? 8.0 : 16.0);
        h->qs.push_back(t < 3.5 ? 2.0 : 50.0);
    }
    const int32_t n = static_cast<int32_t>(h->ts.size());
    h->pagina = WGCreatePage("hist", ventana, "hist", "PageMenu", 7, 8, 0x52000000, 1, 0, 0, 0, 0,
                             &lEstadoGraficos);
    h->graficos[0] =
        graficoHistorico(h->pagina, {0.0001, 0.0001, 0.89, 0.4999}, "Fuerza", h->ts.data(),
                         h->fs.data(), n, 2, 5, 0, 5, 1, 12, "Fuerza de Contracción");
    h->graficos[1] = graficoHistorico(h->pagina, {0.0001, 0.5, 0.89, 0.7499}, "Amplitud",
                                      h->ts.data(), h->as.data(), n, 2, 5, 0, 24, 4, 14, "");
    h->graficos[2] = graficoHistorico(h->pagina, {0.0001, 0.75, 0.89, 0.9999}, "Frecuencia",
                                      h->ts.data(), h->qs.data(), n, 2, 5, 0, 200, 50, 10, "");
    WGUpdatePage(h->pagina);
    return h;
}

// The same mark on every graph of a page, its text on the top one, as the windows add them.
std::vector<int32_t> marcaEnPagina(const PaginaTresGraficos& h, double x, const QString& texto) {
    std::vector<int32_t> marcas;
    for (size_t k = 0; k < h.graficos.size(); ++k)
        marcas.push_back(WGAddMark(h.graficos[k].grafico, x, texto, k == 0));
    return marcas;
}

std::vector<int32_t> marcaEnVivo(const PaginaViva& p, const QString& texto) {
    return {WRAddMark(p.fuerza.grafico, texto, true), WRAddMark(p.frecuencia.grafico, texto, false),
            WRAddMark(p.amplitud.grafico, texto, false)};
}

void alimenta(const PaginaViva& p, int64_t desde, int64_t hasta, bool repintaComoEnVivo = false) {
    for (int64_t i = desde; i < hasta; ++i) {
        double f = 2.5 + 2.0 * std::sin(static_cast<double>(i) * 0.05), a = 12, q = 20;
        WRUpdateData(p.fuerza.conjunto, f, p.fuerza.grafico);
        WRUpdateData(p.frecuencia.conjunto, q, p.frecuencia.grafico);
        WRUpdateData(p.amplitud.conjunto, a, p.amplitud.grafico);
        if (repintaComoEnVivo && i % 8 == 0) // about 25 redraws a second at 200 samples a second
            ki::repintaPendientes();
    }
}

// The purple marks are drawn in: light on the screen, dark on paper. No trace, grid, cursor or
// axis of a page has that much more red and blue than green.
bool esPurpuraDeMarca(const QColor& c) {
    return c.red() - c.green() >= 25 && c.blue() - c.green() >= 50;
}

// Pixels in the marks' purple in column x of an image, between rows desde and hasta.
int purpurasEnColumna(const QImage& imagen, int x, int desde, int hasta) {
    int n = 0;
    for (int y = std::max(0, desde); y <= std::min(hasta, imagen.height() - 1); ++y)
        n += esPurpuraDeMarca(imagen.pixelColor(x, y)) ? 1 : 0;
    return n;
}

// The lower half of a graph's plot area, below any row of texts.
struct Franja {
    int desde, hasta;
};
Franja mitadInferior(const ki::InfoGrafico& g) {
    return {g.zonaTrazado.center().y(), g.zonaTrazado.bottom()};
}

QImage imagenDe(int32_t grafico) {
    ki::repintaPendientes();
    return ki::widgetGrafico(grafico)->grab().toImage();
}

std::optional<ki::InfoMarca> marcaDe(int32_t grafico, int32_t marca) {
    const auto info = ki::infoGrafico(grafico);
    if (!info)
        return std::nullopt;
    for (const ki::InfoMarca& m : info->marcas) {
        if (m.marca == marca)
            return m;
    }
    return std::nullopt;
}

class MarcasTest : public VentanaKitTest {};

// --- Static pages --------------------------------------------------------------------------------

TEST_F(MarcasTest, StaticMarksAreDrawnOnEveryGraphTheyWereAddedToWithTheTextOnlyWhereAsked) {
    auto h = paginaTresGraficos(ventana.get());
    struct Caso {
        double x;
        QString texto;
        bool enVista;
    };
    const std::vector<Caso> casos = {{2.8, "Umbral", true},
                                     {4.5, "Estímulo 50 Hz · 12,0 V", true},
                                     {9.0, "Después de la página", false},
                                     {1.0, "Antes de la página", false}};
    std::vector<std::vector<int32_t>> marcas;
    for (const Caso& c : casos) {
        marcas.push_back(marcaEnPagina(*h, c.x, c.texto));
        for (int32_t m : marcas.back())
            EXPECT_NE(m, 0);
    }
    // A mark on the amplitude graph alone.
    const int32_t sola = WGAddMark(h->graficos[1].grafico, 6.0, "Sólo amplitud", true);
    ASSERT_NE(sola, 0);

    const auto graficos = ki::graficosDePagina(h->pagina);
    ASSERT_EQ(graficos.size(), 3u);
    QImage imagen = imagenDe(h->fuerza());
    for (size_t k = 0; k < graficos.size(); ++k) {
        SCOPED_TRACE(graficos[k].tituloEjeY.toStdString());
        const ki::InfoGrafico& g = graficos[k];
        // In order of time.
        std::vector<double> xs;
        for (const ki::InfoMarca& m : g.marcas)
            xs.push_back(m.x);
        EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end()));
        ASSERT_EQ(g.marcas.size(), casos.size() + (k == 1 ? 1 : 0));
        for (size_t c = 0; c < casos.size(); ++c) {
            SCOPED_TRACE(casos[c].texto.toStdString());
            const auto m = marcaDe(g.grafico, marcas[c][k]);
            ASSERT_TRUE(m.has_value());
            EXPECT_DOUBLE_EQ(m->x, casos[c].x);
            EXPECT_EQ(m->texto, casos[c].texto);
            EXPECT_EQ(m->conTexto, k == 0);
            EXPECT_EQ(m->enVista, casos[c].enVista);
            // The text is drawn on the top graph only, and only for a mark in view.
            EXPECT_EQ(!m->caja.isEmpty(), k == 0 && casos[c].enVista);
            if (!casos[c].enVista)
                continue;
            EXPECT_EQ(m->pixelX, ki::pixelDe(g.grafico, casos[c].x, 0).x());
            // A dashed line in the marks' purple runs down the plot area at the mark's time.
            const Franja f = mitadInferior(g);
            EXPECT_GT(purpurasEnColumna(imagen, m->pixelX, f.desde, f.hasta),
                      (f.hasta - f.desde) * 4 / 10);
            EXPECT_LT(purpurasEnColumna(imagen, m->pixelX, f.desde, f.hasta),
                      (f.hasta - f.desde) * 9 / 10);
        }
    }
    // The mark on the amplitude graph alone is drawn there and nowhere else.
    const auto enAmplitud = marcaDe(graficos[1].grafico, sola);
    ASSERT_TRUE(enAmplitud && enAmplitud->enVista);
    EXPECT_EQ(enAmplitud->caja.isEmpty(), false);
    for (size_t k : {size_t{0}, size_t{2}}) {
        const Franja f = mitadInferior(graficos[k]);
        EXPECT_EQ(purpurasEnColumna(imagen, enAmplitud->pixelX, f.desde, f.hasta), 0);
    }
    const Franja f = mitadInferior(graficos[1]);
    EXPECT_GT(purpurasEnColumna(imagen, enAmplitud->pixelX, f.desde, f.hasta), 0);

    // The texts are drawn: in the force graph's first row of texts, the purple border of the box
    // and light letters on a dark background.
    const ki::InfoMarca umbral = *marcaDe(h->fuerza(), marcas[0][0]);
    int claros = 0, oscuros = 0;
    for (int y = umbral.caja.top() + 2; y < umbral.caja.bottom() - 1; ++y) {
        for (int x = umbral.caja.left() + 2; x < umbral.caja.right() - 1; ++x) {
            const QColor c = imagen.pixelColor(x, y);
            claros += c.lightness() > 180 ? 1 : 0;
            oscuros += c.lightness() < 70 ? 1 : 0;
        }
    }
    EXPECT_GT(claros, 20);
    EXPECT_GT(oscuros, claros);
    EXPECT_TRUE(esPurpuraDeMarca(imagen.pixelColor(umbral.caja.center().x(), umbral.caja.top())));
}

TEST_F(MarcasTest, TextsSitAtTheTopOfThePlotAreaBesideTheirLineWithoutCoveringEachOther) {
    auto h = paginaTresGraficos(ventana.get());
    const int32_t g = h->fuerza();
    struct Caso {
        double x;
        const char* texto;
        bool conTexto;
    };
    // Four texts close together (three rows), one at the right edge, one line without text.
    const std::vector<Caso> casos = {
        {2.5, "Umbral", true},     {2.55, "Estímulo 2 Hz · 12,0 V", true},
        {2.6, "Comentario", true}, {2.65, "Otro", true},
        {4.0, "Sin texto", false}, {6.99, "Estímulo 50 Hz · 12,0 V", true}};
    std::vector<int32_t> marcas;
    for (const Caso& c : casos)
        marcas.push_back(WGAddMark(g, c.x, QString::fromUtf8(c.texto), c.conTexto));
    ki::repintaPendientes();
    const ki::InfoGrafico info = *ki::infoGrafico(g);
    const QRect area = info.zonaTrazado;
    std::vector<ki::InfoMarca> m;
    for (int32_t hm : marcas)
        m.push_back(*marcaDe(g, hm));
    for (const ki::InfoMarca& marca : m)
        EXPECT_TRUE(marca.enVista) << marca.texto.toStdString();

    // The first three go in three rows from the top of the plot area, each right of its line.
    const int alto = m[0].caja.height();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_FALSE(m[i].caja.isEmpty());
        EXPECT_EQ(m[i].fila, i);
        EXPECT_EQ(m[i].caja.height(), alto); // one line of text
        EXPECT_GT(m[i].caja.left(), m[i].pixelX);
        EXPECT_LT(m[i].caja.left() - m[i].pixelX, alto);
    }
    EXPECT_GE(m[0].caja.top(), area.top());
    EXPECT_LT(m[0].caja.top() - area.top(), alto);
    EXPECT_LT(m[0].caja.bottom(), m[1].caja.top());
    EXPECT_LT(m[1].caja.bottom(), m[2].caja.top());
    // No row has room for the fourth: its line is drawn, its text is not.
    EXPECT_TRUE(m[3].caja.isEmpty());
    EXPECT_EQ(m[3].fila, -1);
    EXPECT_TRUE(m[4].caja.isEmpty());
    // At the right edge the text stays inside the plot area, pushed left over its line.
    ASSERT_FALSE(m[5].caja.isEmpty());
    EXPECT_EQ(m[5].fila, 0);
    EXPECT_LT(m[5].caja.left(), m[5].pixelX);
    EXPECT_LE(m[5].caja.right(), area.right() + 1);
    // No two texts cover each other, and all lie in the plot area.
    for (size_t i = 0; i < m.size(); ++i) {
        if (m[i].caja.isEmpty())
            continue;
        EXPECT_TRUE(area.adjusted(0, 0, 1, 1).contains(m[i].caja)) << i;
        for (size_t j = i + 1; j < m.size(); ++j)
            EXPECT_FALSE(m[i].caja.intersects(m[j].caja)) << i << " " << j;
    }

    // Once the first text goes, the fourth finds room in its row.
    WGDeleteMarks(g);
    for (size_t i = 1; i < 4; ++i)
        marcas[i] = WGAddMark(g, casos[i].x, QString::fromUtf8(casos[i].texto), true);
    EXPECT_FALSE(marcaDe(g, marcas[3])->caja.isEmpty());
    EXPECT_EQ(marcaDe(g, marcas[3])->fila, 2);
}

struct CasoTexto {
    const char* nombre;
    QString texto;
    QString dibujado;
};

void PrintTo(const CasoTexto& c, std::ostream* os) {
    *os << c.nombre;
}

class TextoMarcaTest : public MarcasTest, public ::testing::WithParamInterface<CasoTexto> {};

TEST_P(TextoMarcaTest, IsDrawnOnOneLineCutTo24CharactersAndKeptWhole) {
    const CasoTexto& caso = GetParam();
    auto h = paginaTresGraficos(ventana.get());
    const int32_t marca = WGAddMark(h->fuerza(), 3.0, caso.texto, true);
    ASSERT_NE(marca, 0);
    ki::repintaPendientes();
    const auto m = marcaDe(h->fuerza(), marca);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->texto, caso.texto);
    EXPECT_EQ(m->textoDibujado, caso.dibujado) << m->textoDibujado.toStdString();
    EXPECT_EQ(m->caja.isEmpty(), caso.dibujado.isEmpty());
    // Whatever the text, the box is one line high, as for a short text.
    const int32_t corta = WGAddMark(h->fuerza(), 5.0, "Reposo", true);
    if (!caso.dibujado.isEmpty()) {
        EXPECT_EQ(m->caja.height(), marcaDe(h->fuerza(), corta)->caja.height());
    }
}

QString repite(const QString& s, int veces) {
    QString r;
    for (int i = 0; i < veces; ++i)
        r += s;
    return r;
}

const QString kPuntos = QString(QChar(0x2026));

INSTANTIATE_TEST_SUITE_P(
    Textos, TextoMarcaTest,
    ::testing::Values(
        CasoTexto{"short", "Umbral", "Umbral"},
        CasoTexto{"24 characters", "abcdefghijklmnopqrstuvwx", "abcdefghijklmnopqrstuvwx"},
        CasoTexto{"25 characters", "abcdefghijklmnopqrstuvwxy",
                  "abcdefghijklmnopqrstuvw" + kPuntos},
        CasoTexto{"a sentence", "Sumación de contracciones a 20 Hz",
                  "Sumación de contraccion" + kPuntos},
        CasoTexto{"cut after a space", "abcdefghijklmnopqrstuv wxyz",
                  "abcdefghijklmnopqrstuv" + kPuntos},
        CasoTexto{"lines and tabs", "Línea uno\nlínea dos\tfin", "Línea uno línea dos fin"},
        CasoTexto{"spaces around", "   Reposo  \r\n", "Reposo"},
        CasoTexto{"control characters", QString("Es") + QChar(0x01) + "tímulo", "Estímulo"},
        CasoTexto{"500 accented", repite("á", 500), repite("á", 23) + kPuntos},
        CasoTexto{"combining accents", repite(QString("e") + QChar(0x0301), 30),
                  repite(QString("e") + QChar(0x0301), 23) + kPuntos},
        CasoTexto{"outside the basic plane", repite(QString::fromUtf8("\xF0\x9F\x92\xAA"), 30),
                  repite(QString::fromUtf8("\xF0\x9F\x92\xAA"), 23) + kPuntos},
        CasoTexto{"only spaces", "  \n ", ""}, CasoTexto{"empty", "", ""}));

// --- Live pages ----------------------------------------------------------------------------------

TEST_F(MarcasTest, LiveMarksStandOnTheNewestSampleScrollWithTheDataAndGoWithTheirSample) {
    const PaginaViva p = paginaVivaModo3(ventana.get(), 5); // 1000 samples of 5 ms on screen
    // No sample yet: nowhere to put a mark.
    for (int32_t m : marcaEnVivo(p, "Antes"))
        EXPECT_EQ(m, 0);
    alimenta(p, 0, 300, true);
    const std::vector<int32_t> marcas = marcaEnVivo(p, "Umbral");
    const std::array<int32_t, 3> graficos = {p.fuerza.grafico, p.frecuencia.grafico,
                                             p.amplitud.grafico};
    std::array<int, 3> antes{};
    QImage imagen = imagenDe(p.fuerza.grafico);
    for (size_t k = 0; k < graficos.size(); ++k) {
        ASSERT_NE(marcas[k], 0);
        const auto m = marcaDe(graficos[k], marcas[k]);
        ASSERT_TRUE(m.has_value());
        EXPECT_DOUBLE_EQ(m->x, 299 * 0.005); // the last value appended
        EXPECT_TRUE(m->enVista);
        EXPECT_EQ(m->caja.isEmpty(), k != 0);
        antes[k] = m->pixelX;
        const Franja f = mitadInferior(*ki::infoGrafico(graficos[k]));
        EXPECT_GT(purpurasEnColumna(imagen, m->pixelX, f.desde, f.hasta), 0);
    }

    // The page scrolls, redrawn as it is while samples arrive (the live layer alone): the mark
    // moves with its sample and nothing stays behind where it was.
    alimenta(p, 300, 1200, true);
    imagen = imagenDe(p.fuerza.grafico);
    for (size_t k = 0; k < graficos.size(); ++k) {
        SCOPED_TRACE(k);
        const ki::InfoGrafico g = *ki::infoGrafico(graficos[k]);
        EXPECT_DOUBLE_EQ(g.xMin, 1.0);
        const auto m = marcaDe(graficos[k], marcas[k]);
        ASSERT_TRUE(m.has_value());
        EXPECT_DOUBLE_EQ(m->x, 299 * 0.005);
        EXPECT_EQ(m->pixelX, ki::pixelDe(graficos[k], m->x, 0).x());
        EXPECT_LT(m->pixelX, antes[k] - 100);
        const Franja f = mitadInferior(g);
        EXPECT_GT(purpurasEnColumna(imagen, m->pixelX, f.desde, f.hasta), 0);
        EXPECT_EQ(purpurasEnColumna(imagen, antes[k], f.desde, f.hasta), 0);
    }
    // The text moved with its line.
    const auto enFuerza = marcaDe(p.fuerza.grafico, marcas[0]);
    EXPECT_GT(enFuerza->caja.left(), enFuerza->pixelX);

    // While its sample is on the graph the mark stays; the sample that pushes it out takes it.
    alimenta(p, 1200, 1299, true);
    for (size_t k = 0; k < graficos.size(); ++k)
        EXPECT_TRUE(marcaDe(graficos[k], marcas[k]).has_value());
    alimenta(p, 1299, 1300, true);
    imagen = imagenDe(p.fuerza.grafico);
    for (size_t k = 0; k < graficos.size(); ++k) {
        const ki::InfoGrafico g = *ki::infoGrafico(graficos[k]);
        EXPECT_TRUE(g.marcas.empty());
        EXPECT_FALSE(ki::esDescriptorValido(marcas[k]));
        const Franja f = mitadInferior(g);
        for (int x = g.zonaTrazado.left(); x <= g.zonaTrazado.right(); ++x)
            ASSERT_EQ(purpurasEnColumna(imagen, x, f.desde, f.hasta), 0) << x;
    }
}

TEST_F(MarcasTest, FiveMinutesOfLiveMarksKeepOnlyThoseOnScreen) {
    const PaginaViva p = paginaVivaModo3(ventana.get(), 5);
    std::vector<int32_t> todas;
    // A mark every half second for five minutes at 200 samples a second.
    for (int64_t i = 0; i < 60000; i += 100) {
        alimenta(p, i, i + 100);
        for (int32_t m : marcaEnVivo(p, QStringLiteral("Estímulo %1 Hz").arg(i / 100)))
            todas.push_back(m);
    }
    for (int32_t g : {p.fuerza.grafico, p.frecuencia.grafico, p.amplitud.grafico}) {
        const ki::InfoGrafico info = *ki::infoGrafico(g);
        // The window holds 5 s of samples, from 295.005 s to 299.995 s: the marks at 295.495,
        // 295.995, ..., 299.995 s.
        ASSERT_EQ(info.marcas.size(), 10u);
        EXPECT_DOUBLE_EQ(info.marcas.front().x, 59099 * 0.005);
        EXPECT_DOUBLE_EQ(info.marcas.back().x, 59999 * 0.005);
        EXPECT_EQ(info.marcas.back().texto, "Estímulo 599 Hz");
        for (const ki::InfoMarca& m : info.marcas)
            EXPECT_TRUE(m.enVista);
    }
    int validas = 0;
    for (int32_t m : todas)
        validas += ki::esDescriptorValido(m) ? 1 : 0;
    EXPECT_EQ(validas, 30);
}

TEST_F(MarcasTest, MarksGivenBeforeAGraphScrollsMoveWithItsSamples) {
    // A static mark on a scrolling graph, and a mark given before the graph was made to scroll:
    // both are drawn on the live layer and follow the time window.
    const int32_t pagina = WGCreatePage("v", ventana.get(), "v", "PageMenu", 7, 8, 0x52000000, 1, 0,
                                        0, 0, 0, &lEstadoGraficos);
    int32_t area = 0;
    const int32_t g =
        WGCreateGraph(pagina, 0.0001, 0.0001, 0.9, 0.9999, 7, 4, 1, &lEstadoGraficos, &area);
    WGScalePlotArea(g, 0, 0, 5, 5);
    const int32_t temprana = WGAddMark(g, 2.0, "Antes de desplazarse", true);
    const int32_t conjunto = WRDefineDynDataSet("Canal1", 1, "Fuerza", "", 0);
    const std::array<int32_t, 1> ceros{0}, unos{1}, color{12};
    ASSERT_NE(WRSetScrollGraph(g, conjunto, 0.005, 0.5, 1, 0, &ceros[0], &unos[0], &color[0]), 0);
    WGUpdatePage(pagina);
    const int32_t fija = WGAddMark(g, 6.0, "Fija", true);
    for (int i = 0; i < 1400; ++i) {
        double v = 2.0;
        WRUpdateData(conjunto, v, g);
        if (i % 8 == 0)
            ki::repintaPendientes();
    }
    const QImage imagen = imagenDe(g);
    const ki::InfoGrafico info = *ki::infoGrafico(g);
    EXPECT_DOUBLE_EQ(info.xMin, 2.0);
    for (int32_t m : {temprana, fija}) {
        const auto marca = marcaDe(g, m);
        ASSERT_TRUE(marca && marca->enVista) << m;
        EXPECT_EQ(marca->pixelX, ki::pixelDe(g, marca->x, 0).x());
        const Franja f = mitadInferior(info);
        EXPECT_GT(purpurasEnColumna(imagen, marca->pixelX, f.desde, f.hasta), 0);
    }
    // The sample at 2.0 s leaves the graph with the 1401st value: the early mark goes with it.
    double v = 2.0;
    WRUpdateData(conjunto, v, g);
    EXPECT_FALSE(marcaDe(g, temprana).has_value());
    EXPECT_TRUE(marcaDe(g, fija).has_value());
}

// A trace that runs through a mark's text is hidden by the text's box, on a static graph (the
// trace given after the mark) as on a scrolling one.
TEST_F(MarcasTest, TextsAreDrawnOverTheTraces) {
    for (const bool desplaza : {false, true}) {
        SCOPED_TRACE(desplaza ? "scrolling" : "static");
        const int32_t pagina = WGCreatePage("t", ventana.get(), "t", "PageMenu", 7, 8, 0x52000000,
                                            1, 0, 0, 0, 0, &lEstadoGraficos);
        int32_t area = 0;
        const int32_t g =
            WGCreateGraph(pagina, 0.0001, 0.0001, 0.9, 0.9999, 7, 4, 1, &lEstadoGraficos, &area);
        WGScalePlotArea(g, 0, 0, 5, 5);
        WGUpdatePage(pagina);
        int32_t conjunto = 0;
        const std::array<int32_t, 1> ceros{0}, unos{1}, rojo{12};
        if (desplaza) {
            conjunto = WRDefineDynDataSet("Canal1", 1, "Fuerza", "", 0);
            ASSERT_NE(
                WRSetScrollGraph(g, conjunto, 0.005, 0.5, 1, 0, &ceros[0], &unos[0], &rojo[0]), 0);
            double v = 0;
            WRUpdateData(conjunto, v, g);
        }
        const int32_t marca = desplaza ? WRAddMark(g, "Estímulo 2 Hz · 12,0 V", true)
                                       : WGAddMark(g, 0.0, "Estímulo 2 Hz · 12,0 V", true);
        ki::repintaPendientes();
        const QRect caja = marcaDe(g, marca)->caja;
        ASSERT_FALSE(caja.isEmpty());
        // A level trace through the middle of the box.
        const double nivel = ki::unidadesDe(g, caja.center()).y();
        if (desplaza) {
            for (int i = 0; i < 600; ++i) {
                double v = nivel;
                WRUpdateData(conjunto, v, g);
            }
        } else {
            const std::vector<double> ts = {0.0, 5.0}, vs = {nivel, nivel};
            WGSetLineStyle(g, area, 0, 1, 12);
            WGLinePlot(g, area, WGDefineDataSetVB("Fuerza", ts.data(), vs.data(), 2), 0, 0);
        }
        const QImage imagen = imagenDe(g);
        const QRect ahora = marcaDe(g, marca)->caja;
        const int y = ki::pixelDe(g, 0, nivel).y();
        const auto rojos = [&](int desde, int hasta) {
            int n = 0;
            for (int x = desde; x <= hasta; ++x) {
                for (int dy = -1; dy <= 1; ++dy) {
                    const QColor c = imagen.pixelColor(x, y + dy);
                    n += c.red() > 150 && c.green() < 110 && c.blue() < 110 ? 1 : 0;
                }
            }
            return n;
        };
        ASSERT_GT(ahora.width(), 40);
        EXPECT_GT(rojos(ahora.right() + 3, ahora.right() + 40), 30); // the trace is there...
        EXPECT_EQ(rojos(ahora.left() + 2, ahora.right() - 2), 0);    // ...but not over the box
        WGClosePage(pagina);
    }
}

// --- Deleting, lifetime, descriptors -------------------------------------------------------------

TEST_F(MarcasTest, DeletingTakesAGraphsMarksOffAndMarksEndWithTheirGraphAndPage) {
    auto h = paginaTresGraficos(ventana.get());
    std::vector<int32_t> todas;
    for (double x : {3.0, 4.0, 5.0})
        for (int32_t m : marcaEnPagina(*h, x, "Marca"))
            todas.push_back(m);
    const int32_t amplitud = h->graficos[1].grafico;
    const std::vector<ki::InfoMarca> antes = ki::infoGrafico(amplitud)->marcas;
    ASSERT_EQ(antes.size(), 3u);

    EXPECT_EQ(WGDeleteMarks(amplitud), 1);
    EXPECT_TRUE(ki::infoGrafico(amplitud)->marcas.empty());
    for (const ki::InfoMarca& m : antes)
        EXPECT_FALSE(ki::esDescriptorValido(m.marca));
    EXPECT_EQ(ki::infoGrafico(h->fuerza())->marcas.size(), 3u);
    EXPECT_EQ(ki::infoGrafico(h->graficos[2].grafico)->marcas.size(), 3u);
    // Nothing of them is drawn any more; the other graphs keep theirs.
    const QImage imagen = imagenDe(amplitud);
    const auto graficos = ki::graficosDePagina(h->pagina);
    for (const ki::InfoMarca& m : antes) {
        const Franja f = mitadInferior(graficos[1]);
        EXPECT_EQ(purpurasEnColumna(imagen, m.pixelX, f.desde, f.hasta), 0);
        const Franja otra = mitadInferior(graficos[2]);
        EXPECT_GT(purpurasEnColumna(imagen, m.pixelX, otra.desde, otra.hasta), 0);
    }
    // A graph without marks: nothing to do, and still fine.
    EXPECT_EQ(WGDeleteMarks(amplitud), 1);
    EXPECT_NE(WGAddMark(amplitud, 3.5, "Otra vez", false), 0);

    EXPECT_EQ(WGClosePage(h->pagina), 1);
    for (int32_t m : todas)
        EXPECT_FALSE(ki::esDescriptorValido(m)) << m;

    // A live graph deleted takes its marks.
    const PaginaViva p = paginaVivaModo3(ventana.get(), 5);
    alimenta(p, 0, 10);
    const std::vector<int32_t> vivas = marcaEnVivo(p, "Umbral");
    for (int32_t m : vivas)
        EXPECT_TRUE(ki::esDescriptorValido(m));
    WRFreeDynDataSet(p.fuerza.conjunto);
    EXPECT_EQ(WRDeleteRTGraph(p.fuerza.grafico), 1);
    EXPECT_FALSE(ki::esDescriptorValido(vivas[0]));
    EXPECT_TRUE(ki::esDescriptorValido(vivas[1]));
    // The window closed without closing the page ends the marks too.
    ventana.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(ki::esDescriptorValido(vivas[1]));
    EXPECT_FALSE(ki::esDescriptorValido(vivas[2]));
    ventana = std::make_unique<QWidget>();
}

TEST_F(MarcasTest, BadDescriptorsAndPlacesReturnZero) {
    auto h = paginaTresGraficos(ventana.get());
    const PaginaViva p = paginaVivaModo3(ventana.get(), 5);
    alimenta(p, 0, 10);
    const int32_t marca = WGAddMark(h->fuerza(), 3.0, "Marca", true);
    ASSERT_NE(marca, 0);
    auto cerrada = paginaTresGraficos(ventana.get());
    const int32_t cerrado = cerrada->fuerza();
    WGClosePage(cerrada->pagina);

    struct Caso {
        const char* nombre;
        int32_t descriptor;
    };
    for (const Caso& c :
         {Caso{"zero", 0}, Caso{"unknown", 12345}, Caso{"negative", -1},
          Caso{"graph of a closed page", cerrado}, Caso{"a page", h->pagina}, Caso{"a mark", marca},
          Caso{"a data set", p.fuerza.conjunto}, Caso{"an axis", h->graficos[0].ejeX},
          Caso{"a scroll object", p.fuerza.desplazamiento}}) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(WGAddMark(c.descriptor, 3.0, "x", true), 0);
        EXPECT_EQ(WRAddMark(c.descriptor, "x", true), 0);
        EXPECT_EQ(WGDeleteMarks(c.descriptor), 0);
    }
    // A time that is not a number, and a live mark on a graph that does not scroll.
    for (double x :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()})
        EXPECT_EQ(WGAddMark(h->fuerza(), x, "x", true), 0);
    EXPECT_EQ(WRAddMark(h->fuerza(), "x", true), 0);
    // Nothing of the refused calls stayed behind.
    EXPECT_EQ(ki::infoGrafico(h->fuerza())->marcas.size(), 1u);
    EXPECT_TRUE(ki::infoGrafico(p.fuerza.grafico)->marcas.empty());
}

// --- Printing ------------------------------------------------------------------------------------

// Boxes of a word in the output of pdftotext -bbox: x, y of the top left corner and x, y of the
// bottom right, in points.
std::vector<QRectF> cajasDe(const QString& cajas, const QString& palabra) {
    std::vector<QRectF> r;
    const QRegularExpression re(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto it = re.globalMatch(cajas); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(5) == palabra)
            r.push_back(QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                               QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())));
    }
    return r;
}

TEST_F(MarcasTest, PrintedPageCarriesTheMarksAsVectorsDarkOnWhite) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("marcas.pdf");
    auto h = paginaTresGraficos(ventana.get());
    marcaEnPagina(*h, 2.8, "Umbral");
    marcaEnPagina(*h, 4.5, "Estímulo 50 Hz · 12,0 V");
    marcaEnPagina(*h, 5.6, "Comentario largo: el músculo se ha soltado del gancho");
    for (const GraficoHistorico& g : h->graficos)
        WGAddMark(g.grafico, 6.5, "Oculta", false);
    const QImage pantallaAntes = imagenDe(h->fuerza());

    ki::fijaFicheroImpresion(pdf);
    EXPECT_EQ(WGPrintPage(h->pagina), 1);
    ki::fijaFicheroImpresion(QString());

    const auto texto = salidaDe("pdftotext", {"-layout", pdf, "-"});
    if (!texto)
        GTEST_SKIP() << "poppler-utils are not installed: the printed page cannot be looked at";
    // Each text once, as the screen shows it (on the top graph only, the long one cut); the text
    // not asked for is not there.
    for (const QString& t : {QStringLiteral("Umbral"), QStringLiteral("Estímulo 50 Hz · 12,0 V"),
                             QStringLiteral("Comentario largo: el mú…")})
        EXPECT_EQ(texto->count(t), 1) << t.toStdString() << " in:\n" << texto->toStdString();
    EXPECT_FALSE(texto->contains("soltado"));
    EXPECT_FALSE(texto->contains("Oculta"));
    // The marks' texts are as large on paper as the axis numbers beside them (8 and 9 points).
    const QString cajas = salidaDe("pdftotext", {"-bbox", pdf, "-"}).value_or(QString());
    const std::vector<QRectF> umbral = cajasDe(cajas, "Umbral");
    ASSERT_EQ(umbral.size(), 1u);
    EXPECT_NEAR(umbral.front().height() / 8.0, 1.12, 0.1);
    // Vectors only: no picture in the file.
    const QStringList imagenes = salidaDe("pdfimages", {"-list", pdf})
                                     .value_or(QString())
                                     .split('\n', Qt::SkipEmptyParts)
                                     .mid(2);
    EXPECT_TRUE(imagenes.isEmpty()) << imagenes.join('\n').toStdString();

    // On paper the lines are a dark purple on white, and the texts dark on a white box.
    ASSERT_TRUE(
        salidaDe("pdftoppm", {"-png", "-r", "150", "-singlefile", pdf, dir.filePath("marcas")}));
    const QImage hoja(dir.filePath("marcas.png"));
    ASSERT_FALSE(hoja.isNull());
    int purpurasOscuros = 0, purpurasClaros = 0;
    for (int y = 0; y < hoja.height(); ++y) {
        for (int x = 0; x < hoja.width(); ++x) {
            const QColor c = hoja.pixelColor(x, y);
            if (esPurpuraDeMarca(c))
                (c.lightness() < 150 ? purpurasOscuros : purpurasClaros) += 1;
        }
    }
    EXPECT_GT(purpurasOscuros, 1000);
    EXPECT_GT(purpurasOscuros, purpurasClaros);
    const QRectF enPuntos = umbral.front();
    const double escala = 150.0 / 72.0;
    int blancos = 0, letras = 0, total = 0;
    for (int y = static_cast<int>(enPuntos.top() * escala);
         y <= static_cast<int>(enPuntos.bottom() * escala); ++y) {
        for (int x = static_cast<int>(enPuntos.left() * escala);
             x <= static_cast<int>(enPuntos.right() * escala); ++x) {
            const QColor c = hoja.pixelColor(x, y);
            blancos += c.lightness() > 235 ? 1 : 0;
            letras += c.lightness() < 100 ? 1 : 0;
            ++total;
        }
    }
    EXPECT_GT(blancos, total / 2);
    EXPECT_GT(letras, total / 20);

    // The screen keeps its dark look: light purple lines and texts, drawn in the plot areas as
    // before printing.
    const QImage pantalla = imagenDe(h->fuerza());
    for (const ki::InfoGrafico& g : ki::graficosDePagina(h->pagina)) {
        const QRect area = g.zonaTrazado;
        EXPECT_TRUE(pantalla.copy(area) == pantallaAntes.copy(area)) << g.tituloEjeY.toStdString();
    }
    int claros = 0, oscuros = 0;
    for (int y = 0; y < pantalla.height(); ++y) {
        for (int x = 0; x < pantalla.width(); ++x) {
            const QColor c = pantalla.pixelColor(x, y);
            if (esPurpuraDeMarca(c))
                (c.lightness() >= 150 ? claros : oscuros) += 1;
        }
    }
    EXPECT_GT(claros, 300);
    EXPECT_GT(claros, oscuros * 5);
}

} // namespace
