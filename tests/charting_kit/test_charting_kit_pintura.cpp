// WGPaintPage: a page painted in the look for paper into a rectangle of a caller's painter, on a
// picture and in PDF files whose painters work in different units, checked on the pixels and with
// pdftotext; the screen keeps its own look.
#include "charting_kit/charting_kit.h"
#include "support/kit/charting_kit_inspect.h"
#include "support/paginas_kit.h"
#include "support/programas.h"
#include "ventana_kit.h"

#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace ki = kit_inspeccion;
using namespace paginas_kit;

namespace {

class PinturaTest : public VentanaKitTest {};

// The page's plot as the screen shows it, with what was pending drawn.
QImage imagenDe(int32_t grafico) {
    ki::repintaPendientes();
    return ki::widgetGrafico(grafico)->grab().toImage();
}

QImage hojaBlanca() {
    QImage imagen(1200, 900, QImage::Format_ARGB32);
    imagen.fill(Qt::white);
    return imagen;
}

bool esBlanco(const QColor& c) {
    return c.lightness() > 235;
}
bool esRojoPapel(const QColor& c) {
    return c.red() > 150 && c.green() < 90 && c.blue() < 90;
}
bool esAzulCursor(const QColor& c) {
    return c.blue() - c.red() >= 40 && c.blue() - c.green() >= 20;
}
bool esPurpuraMarca(const QColor& c) {
    return c.red() - c.green() >= 25 && c.blue() - c.green() >= 50 && c.blue() > c.red();
}

int cuenta(const QImage& imagen, const QRect& zona, bool (*es)(const QColor&)) {
    int n = 0;
    const QRect r = zona.intersected(imagen.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x)
            n += es(imagen.pixelColor(x, y)) ? 1 : 0;
    }
    return n;
}

// From the top of the rectangle, centred across it, as large as it allows with the proportions
// of the graphs' part of the page on the screen, with the page's title above them when asked; the
// part taken is what is given back, and nothing is drawn outside it.
TEST_F(PinturaTest, PaintsThePageInsideTheRectangleWithTheScreensProportionsInThePaperLook) {
    auto h = paginaHistorica(ventana.get(), QStringLiteral("Rana 3"));
    const QImage pantallaAntes = imagenDe(h->fuerza.grafico);
    const QSize pantalla = ki::widgetPagina(h->pagina)->size();
    const double proporcion = 0.8899 * pantalla.width() / (0.9998 * pantalla.height());
    // The title takes a line of 13 points (at the image's 96 dots an inch) and a gap under it.
    const double lineaTitulo = 13.0 * 96.0 / 72.0;
    struct Caso {
        const char* nombre;
        QRectF caja;
        bool titulo;
        bool todoElAncho; // else all the height
    };
    for (const Caso& c : {Caso{"wide enough, titled", QRectF(100, 150, 1000, 700), true, true},
                          Caso{"wide enough", QRectF(100, 150, 1000, 700), false, true},
                          Caso{"too low, titled", QRectF(50, 20, 1100, 400), true, false},
                          Caso{"too low", QRectF(50, 20, 1100, 400), false, false}}) {
        SCOPED_TRACE(c.nombre);
        QImage imagen = hojaBlanca();
        QRectF pintada;
        {
            QPainter pintor(&imagen);
            ASSERT_EQ(WGPaintPage(h->pagina, pintor, c.caja, c.titulo, &pintada), 1);
        }
        EXPECT_TRUE(c.caja.adjusted(-0.5, -0.5, 0.5, 0.5).contains(pintada));
        EXPECT_NEAR(pintada.top(), c.caja.top(), 0.5);
        EXPECT_NEAR(pintada.center().x(), c.caja.center().x(), 1.0);
        // With a title the part taken runs across the rectangle, the graphs centred in it.
        if (c.todoElAncho) {
            EXPECT_NEAR(pintada.width(), c.caja.width(), 1.0);
            const double titulo = pintada.height() - c.caja.width() / proporcion;
            if (c.titulo) {
                EXPECT_GT(titulo, lineaTitulo);
                EXPECT_LT(titulo, lineaTitulo * 2.5);
            } else {
                EXPECT_NEAR(titulo, 0.0, 1.0);
            }
        } else {
            EXPECT_NEAR(pintada.bottom(), c.caja.bottom(), 1.0);
            if (c.titulo) {
                EXPECT_NEAR(pintada.width(), c.caja.width(), 1.0);
            } else {
                EXPECT_NEAR(pintada.width(), pintada.height() * proporcion, 1.5);
            }
        }

        // Nothing outside the part taken; inside, white paper with dark axes and the red trace.
        const QRect dentro = pintada.toAlignedRect();
        EXPECT_EQ(cuenta(imagen, imagen.rect(), esBlanco), imagen.width() * imagen.height() -
                                                               dentro.width() * dentro.height() +
                                                               cuenta(imagen, dentro, esBlanco));
        EXPECT_GT(cuenta(imagen, dentro, esBlanco), dentro.width() * dentro.height() * 8 / 10);
        EXPECT_GT(cuenta(imagen, dentro, [](const QColor& c) { return c.lightness() < 80; }), 800);
        EXPECT_GT(cuenta(imagen, dentro, esRojoPapel), 200);
    }

    // The screen keeps its dark look, drawn as before.
    EXPECT_EQ(ki::infoGrafico(h->fuerza.grafico)->colorTrazo, QColor(0xff, 0x4a, 0x4a));
    const QImage pantallaDespues = imagenDe(h->fuerza.grafico);
    for (const ki::InfoGrafico& g : ki::graficosDePagina(h->pagina)) {
        const QRect area = g.zonaTrazado;
        EXPECT_TRUE(pantallaDespues.copy(area) == pantallaAntes.copy(area))
            << g.tituloEjeY.toStdString();
    }
}

// Marks and data cursors are part of the page: they are painted with it, in their paper colours.
TEST_F(PinturaTest, MarksAndDataCursorsArePaintedWithThePage) {
    auto h = paginaHistorica(ventana.get(), QStringLiteral("Rana 3"));
    const auto pinta = [&] {
        QImage imagen = hojaBlanca();
        QPainter pintor(&imagen);
        EXPECT_EQ(WGPaintPage(h->pagina, pintor, QRectF(0, 0, 1200, 900), false), 1);
        return imagen;
    };
    const QImage sinNada = pinta();
    WGAddMark(h->fuerza.grafico, 3.0, "Estímulo", true);
    WGAddMark(h->amplitud.grafico, 3.0, "Estímulo", false);
    WGMoveDataCursor(h->fuerza.grafico, h->fuerza.cursor1, 5.5, 2.8, -1);
    WGMoveDataCursor(h->amplitud.grafico, h->amplitud.cursor1, 5.5, 16.0, -1);
    const QImage conTodo = pinta();
    EXPECT_EQ(cuenta(sinNada, sinNada.rect(), esPurpuraMarca), 0);
    EXPECT_GT(cuenta(conTodo, conTodo.rect(), esPurpuraMarca), 300);
    EXPECT_GT(cuenta(conTodo, conTodo.rect(), esAzulCursor),
              cuenta(sinNada, sinNada.rect(), esAzulCursor) + 200);
}

TEST_F(PinturaTest, RefusesUnknownPagesInactivePaintersAndEmptyRectangles) {
    auto h = paginaHistorica(ventana.get(), QStringLiteral("Rana 3"));
    const int32_t cerrada = WGCreatePage("c", ventana.get(), "c", "PageMenu", 7, 8, 0x52000000, 1,
                                         0, 0, 0, 0, &lEstadoGraficos);
    WGClosePage(cerrada);
    struct Caso {
        const char* nombre;
        int32_t pagina;
        QRectF caja;
        bool activo;
    };
    const QRectF buena(0, 0, 800, 600);
    for (const Caso& c : {Caso{"page 0", 0, buena, true}, Caso{"unknown", 12345, buena, true},
                          Caso{"closed page", cerrada, buena, true},
                          Caso{"a graph", h->fuerza.grafico, buena, true},
                          Caso{"inactive painter", h->pagina, buena, false},
                          Caso{"empty rectangle", h->pagina, QRectF(), true},
                          Caso{"no width", h->pagina, QRectF(10, 10, 0, 300), true},
                          Caso{"turned over", h->pagina, QRectF(500, 500, -300, -200), true}}) {
        SCOPED_TRACE(c.nombre);
        QImage imagen = hojaBlanca();
        QPainter pintor;
        if (c.activo)
            pintor.begin(&imagen);
        QRectF pintada(1, 2, 3, 4);
        EXPECT_EQ(WGPaintPage(c.pagina, pintor, c.caja, true, &pintada), 0);
        EXPECT_EQ(pintada, QRectF(1, 2, 3, 4));
        if (c.activo)
            pintor.end();
        EXPECT_EQ(cuenta(imagen, imagen.rect(), esBlanco), imagen.width() * imagen.height());
    }
}

// Heights of a word's boxes in pdftotext -bbox output, and whether all words lie in a rectangle
// (points, y down).
struct Palabras {
    QString cajas;
    std::vector<double> alturas(const QString& palabra) const {
        std::vector<double> r;
        for (const auto& [texto, caja] : todas())
            if (texto == palabra)
                r.push_back(caja.height());
        return r;
    }
    std::vector<std::pair<QString, QRectF>> todas() const {
        std::vector<std::pair<QString, QRectF>> r;
        const QRegularExpression re(QStringLiteral(
            R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
        for (auto it = re.globalMatch(cajas); it.hasNext();) {
            const auto m = it.next();
            r.emplace_back(m.captured(5),
                           QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                  QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())));
        }
        return r;
    }
};

// Whatever units the caller's painter works in, the page's texts keep their point size on the
// sheet and the page stays inside the rectangle it was given; the title is there only when asked.
TEST_F(PinturaTest, TextsKeepTheirPointSizeWhateverUnitsTheCallersPainterUses) {
    auto h = paginaHistorica(ventana.get(), QStringLiteral("Rana 3"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Caso {
        const char* nombre;
        int resolucion;      // of the writer, dots an inch
        double puntosUnidad; // points in one unit of the painter
        bool titulo;
    };
    const QRectF enPuntos(60, 90, 420, 300); // on an A4 sheet without margins
    for (const Caso& c : {Caso{"device dots at 1200", 1200, 72.0 / 1200, true},
                          Caso{"points at 1200", 1200, 1.0, false},
                          Caso{"millimetres at 300", 300, 72.0 / 25.4, true},
                          Caso{"device dots at 72", 72, 1.0, false}}) {
        SCOPED_TRACE(c.nombre);
        const QString pdf = dir.filePath(QString::fromLatin1(c.nombre) + ".pdf");
        {
            QPdfWriter escritor(pdf);
            escritor.setResolution(c.resolucion);
            escritor.setPageSize(QPageSize(QPageSize::A4));
            escritor.setPageMargins(QMarginsF(0, 0, 0, 0));
            QPainter pintor(&escritor);
            const double unidadesPunto = 1.0 / c.puntosUnidad;
            const double dispositivoUnidad = c.resolucion / 72.0 * c.puntosUnidad;
            pintor.scale(dispositivoUnidad, dispositivoUnidad);
            const QRectF caja(enPuntos.topLeft() * unidadesPunto, enPuntos.size() * unidadesPunto);
            QRectF pintada;
            ASSERT_EQ(WGPaintPage(h->pagina, pintor, caja, c.titulo, &pintada), 1);
            EXPECT_NEAR(pintada.width() * c.puntosUnidad, enPuntos.width(), 1.0);
        }
        const auto cajas = salidaDe("pdftotext", {"-bbox", pdf, "-"});
        if (!cajas)
            GTEST_SKIP() << "poppler-utils are not installed: the page cannot be looked at";
        const Palabras palabras{*cajas};
        // A word's box is about 1.12 times its size: the graph's title in 12 points, the numbers
        // in 9, the page's title in 13.
        for (const auto& [palabra, puntos] : {std::pair{QStringLiteral("Contracción"), 12.0},
                                              std::pair{QStringLiteral("24"), 9.0}}) {
            const std::vector<double> alturas = palabras.alturas(palabra);
            ASSERT_EQ(alturas.size(), 1u) << palabra.toStdString();
            EXPECT_NEAR(alturas.front() / puntos, 1.12, 0.1) << palabra.toStdString();
        }
        const std::vector<double> titulo = palabras.alturas(QStringLiteral("Rana"));
        EXPECT_EQ(titulo.size(), c.titulo ? 1u : 0u);
        if (!titulo.empty()) {
            EXPECT_NEAR(titulo.front() / 13.0, 1.12, 0.1);
        }
        for (const auto& [texto, caja] : palabras.todas())
            EXPECT_TRUE(enPuntos.adjusted(-1, -1, 1, 1).contains(caja)) << texto.toStdString();
        const QStringList imagenes = salidaDe("pdfimages", {"-list", pdf})
                                         .value_or(QString())
                                         .split('\n', Qt::SkipEmptyParts)
                                         .mid(2);
        EXPECT_TRUE(imagenes.isEmpty()) << imagenes.join('\n').toStdString();
    }
}

} // namespace
