// How a trace's line is drawn: level runs are drawn as one segment, which must leave the same
// pixels as drawing every sample.
#include "charting_kit/charting_kit_private.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using kit_interno::compactaTramosLlanos;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct CasoTramos {
    const char* nombre;
    std::vector<QPointF> entrada;
    std::vector<QPointF> esperada;
};

class TramosLlanosTest : public ::testing::TestWithParam<CasoTramos> {};

TEST_P(TramosLlanosTest, KeepsEveryPointThatShapesTheLine) {
    const CasoTramos& caso = GetParam();
    const QVector<QPointF> entrada(caso.entrada.begin(), caso.entrada.end());
    QVector<QPointF> compacta{QPointF(99, 99)}; // whatever it held before is replaced
    compactaTramosLlanos(entrada, compacta);
    ASSERT_EQ(compacta.size(), static_cast<qsizetype>(caso.esperada.size())) << caso.nombre;
    for (qsizetype i = 0; i < compacta.size(); ++i) {
        const QPointF& e = caso.esperada[static_cast<std::size_t>(i)];
        const QPointF& c = compacta.at(i);
        // NaN marks a gap: it must stay where it was.
        EXPECT_TRUE((std::isnan(e.y()) && std::isnan(c.y())) || c == e)
            << caso.nombre << ", point " << i << ": (" << c.x() << ", " << c.y() << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, TramosLlanosTest,
    ::testing::Values(CasoTramos{"empty", {}, {}}, CasoTramos{"one point", {{1, 5}}, {{1, 5}}},
                      CasoTramos{"two level points", {{1, 5}, {2, 5}}, {{1, 5}, {2, 5}}},
                      CasoTramos{"a level run keeps its ends",
                                 {{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}},
                                 {{1, 5}, {5, 5}}},
                      CasoTramos{"a step keeps both corners",
                                 {{1, 5}, {2, 5}, {3, 5}, {4, 9}, {5, 9}, {6, 9}},
                                 {{1, 5}, {3, 5}, {4, 9}, {6, 9}}},
                      CasoTramos{"a varying line keeps every point",
                                 {{1, 5}, {2, 6}, {3, 5}, {4, 6}},
                                 {{1, 5}, {2, 6}, {3, 5}, {4, 6}}},
                      CasoTramos{"a gap is never bridged",
                                 {{1, 5}, {2, 5}, {3, kNaN}, {4, 5}, {5, 5}, {6, 5}},
                                 {{1, 5}, {2, 5}, {3, kNaN}, {4, 5}, {6, 5}}},
                      CasoTramos{"a level run that turns back is kept",
                                 {{1, 5}, {3, 5}, {2, 5}, {4, 5}},
                                 {{1, 5}, {3, 5}, {2, 5}, {4, 5}}},
                      CasoTramos{"a level run drawn right to left",
                                 {{4, 5}, {3, 5}, {2, 5}, {1, 5}},
                                 {{4, 5}, {1, 5}}}),
    [](const ::testing::TestParamInfo<CasoTramos>& info) {
        return "Caso" + std::to_string(info.index);
    });

// Draws the same samples with the library's own graph and with the kit's trace.
QImage dibuja(bool curvaDelKit, const std::vector<double>& ys, Qt::PenStyle estilo) {
    QCustomPlot plot;
    plot.resize(400, 200);
    QCPAxisRect* rect = plot.axisRect();
    QCPGraph* g = curvaDelKit
                      ? new kit_interno::CurvaPagina(rect->axis(QCPAxis::atBottom),
                                                     rect->axis(QCPAxis::atLeft))
                      : new QCPGraph(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
    g->setAntialiased(true);
    g->setPen(QPen(QColor(200, 40, 40), 1, estilo));
    for (std::size_t i = 0; i < ys.size(); ++i) {
        g->addData(static_cast<double>(i) * 0.005, ys[i]);
    }
    plot.xAxis->setRange(0, static_cast<double>(ys.size()) * 0.005);
    plot.yAxis->setRange(-1, 5);
    return plot.toPixmap(400, 200).toImage();
}

TEST(TrazoDelKit, InksTheSamePixelsAsEverySampleDrawn) {
    // A stimulation setting held, stepped up, held again, and a twitch with a flat baseline.
    std::vector<double> ys;
    for (int i = 0; i < 900; ++i) {
        ys.push_back(i < 300   ? 0.5
                     : i < 600 ? 2.25
                               : 0.5 + 3 * std::exp(-(i - 600) / 40.0) * (i - 600) / 40.0);
    }
    const auto rojo = [](QRgb c) { return qRed(c) > qGreen(c) + 20; };
    for (const Qt::PenStyle estilo : {Qt::SolidLine, Qt::DashLine}) {
        const QImage libreria = dibuja(false, ys, estilo);
        const QImage kit = dibuja(true, ys, estilo);
        ASSERT_EQ(libreria.size(), kit.size());
        int tinta = 0;
        int otraTinta = 0;
        int otroTono = 0;
        for (int y = 0; y < kit.height(); ++y) {
            for (int x = 0; x < kit.width(); ++x) {
                const QRgb a = libreria.pixel(x, y);
                const QRgb b = kit.pixel(x, y);
                tinta += rojo(b) ? 1 : 0;
                otraTinta += rojo(a) != rojo(b) ? 1 : 0;
                // A level run drawn as one segment is antialiased as the true line: its shade may
                // be a little stronger than that of many short segments, never another colour.
                otroTono += std::abs(qGreen(b) - qBlue(b)) > 2 ? 1 : 0;
            }
        }
        EXPECT_GT(tinta, 300) << "the trace is drawn";
        EXPECT_EQ(otraTinta, 0) << "pen style " << estilo << ": pixels inked differently";
        EXPECT_EQ(otroTono, 0) << "pen style " << estilo;
        if (estilo != Qt::SolidLine) {
            EXPECT_EQ(libreria, kit) << "a dashed line keeps every point";
        }
    }
}

} // namespace
