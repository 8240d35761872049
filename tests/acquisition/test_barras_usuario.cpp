// The stimulation scroll bars driven as a user drives them: arrow buttons, a click in the track,
// keys, the wheel and dragging the thumb. Whatever the way and wherever the bar starts, the setting
// moves where the thumb moves (highest setting at the top), and the board receives the command for
// the new setting.
#include "prueba_adquisicion.h"
#include "support/barras.h"

#include <QApplication>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <string_view>

namespace {

QPoint centro(QScrollBar* barra, QStyle::SubControl sub) {
    return parteBarra(barra, sub).center();
}

void rueda(QScrollBar* barra, int delta) {
    const QPointF punto(barra->width() / 2.0, barra->height() / 2.0);
    QWheelEvent evento(punto, barra->mapToGlobal(punto), QPoint(), QPoint(0, delta), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(barra, &evento);
}

// Takes the thumb by its centre, moves it dy pixels (negative is up) in a few moves, as a hand
// does, and lets it go there.
void arrastraPulgar(QScrollBar* barra, int dy) {
    const QPoint desde = centro(barra, QStyle::SC_ScrollBarSlider);
    const QPoint hasta(desde.x(), std::clamp(desde.y() + dy, 0, barra->height() - 1));
    QTest::mousePress(barra, Qt::LeftButton, {}, desde);
    for (int i = 1; i <= 4; ++i) {
        QTest::mouseMove(barra, QPoint(desde.x(), desde.y() + (hasta.y() - desde.y()) * i / 4));
    }
    QTest::mouseRelease(barra, Qt::LeftButton, {}, hasta);
}

// Where the thumb stands: its centre's height in pixels, smaller is higher.
int alturaPulgar(QScrollBar* barra) {
    return centro(barra, QStyle::SC_ScrollBarSlider).y();
}

// Where the style places the thumb's top (the same mapping it draws with), on a track stretched so
// that every step shows: one pixel of the amplitude bar holds about two of its 256 steps.
int alturaFinaPulgar(QScrollBar* barra) {
    return QStyle::sliderPositionFromValue(barra->minimum(), barra->maximum(),
                                           barra->sliderPosition(), 1 << 20,
                                           barra->invertedAppearance());
}

// The protocol keeps two byte values for itself; a command that would carry one is not sent.
bool reservado(int byte) {
    return byte == 0x77 || byte == 0x99;
}

constexpr int kFrecuenciaFija = 10; // where the frequency bar stands while the amplitude bar moves
constexpr int kAmplitudFija = 100;  // where the amplitude bar stands while the frequency bar moves

// What the board receives when a bar comes to a setting, with the other bar where it stands.
QByteArray ordenes(const char* nombreBarra, int ajuste) {
    if (std::string_view(nombreBarra) == "vscAmplitud") {
        return reservado(ajuste) ? QByteArray() : tramaAmplitud(ajuste);
    }
    if (ajuste == 0) {
        return tramaFrecuencia(intTablaDivisores[1]) + tramaAmplitud(0);
    }
    const int divisor = intTablaDivisores[static_cast<std::size_t>(ajuste)];
    const bool divisorReservado = reservado(divisor & 0xFF) || reservado((divisor >> 8) & 0xFF);
    return (divisorReservado ? QByteArray() : tramaFrecuencia(divisor)) +
           tramaAmplitud(kAmplitudFija);
}

struct Partida {
    const char* barra;
    const char* nombre;
    enum Punto { Abajo, EnMedio, Arriba } punto;
};

void PrintTo(const Partida& partida, std::ostream* salida) {
    *salida << partida.nombre;
}

class BarrasUsuario : public PruebaAdquisicion, public ::testing::WithParamInterface<Partida> {};

TEST_P(BarrasUsuario, LasBarrasSubenHaciaArribaPorCualquierCamino) {
    const Partida partida = GetParam();
    frmAdquisicion* v = creaVentana();
    inicia(v);
    pty.lee(19, 3000);
    // The other bar away from 0: an amplitude command then goes alone, and a frequency command is
    // followed by a known amplitude.
    fijaAjuste(v, "vscFrecuencia", kFrecuenciaFija);
    pty.lee(19, 3000);
    fijaAjuste(v, "vscAmplitud", kAmplitudFija);
    pty.lee(9, 3000);

    QScrollBar* b = barra(v, partida.barra);
    const int maximo = b->maximum();
    const int inicio = partida.punto == Partida::Abajo    ? 0
                       : partida.punto == Partida::Arriba ? maximo
                                                          : maximo / 2;
    // Brings the bar to a setting through the window, checking what the board receives.
    int ajusteActual = fntAjusteBarra(b);
    const auto lleva = [&](int ajuste) {
        if (ajuste == ajusteActual) {
            return;
        }
        subFijaAjusteBarra(b, ajuste);
        ajusteActual = ajuste;
        const QByteArray esperado = ordenes(partida.barra, ajuste);
        ASSERT_FALSE(esperado.isEmpty());
        ASSERT_EQ(pty.lee(esperado.size(), 3000), esperado);
        // The bars come back once the command is out.
        ASSERT_TRUE(esperaEnvios());
    };

    // The highest setting has its thumb at the top, the arrow that raises it above the one that
    // lowers it.
    ASSERT_NO_FATAL_FAILURE(lleva(0));
    const int abajo = alturaPulgar(b);
    ASSERT_NO_FATAL_FAILURE(lleva(maximo));
    const int arriba = alturaPulgar(b);
    EXPECT_LT(arriba, abajo - 50);
    EXPECT_LT(centro(b, QStyle::SC_ScrollBarSubLine).y(), arriba);
    EXPECT_GT(centro(b, QStyle::SC_ScrollBarAddLine).y(), abajo);

    enum Sentido { Sube, Baja, AlMaximo, AlMinimo };
    struct Via {
        const char* nombre;
        std::function<void(QScrollBar*)> haz;
        Sentido sentido;
        int paso;                 // the steps one use moves, 0 when the way decides
        QStyle::SubControl pista; // the part of the track clicked, which the thumb may cover
    };
    const auto clic = [](QStyle::SubControl sub) {
        return [sub](QScrollBar* b) { QTest::mouseClick(b, Qt::LeftButton, {}, centro(b, sub)); };
    };
    const auto tecla = [](Qt::Key k) { return [k](QScrollBar* b) { QTest::keyClick(b, k); }; };
    const int tramo = b->height() / 4;
    const Via vias[] = {
        {"upper arrow", clic(QStyle::SC_ScrollBarSubLine), Sube, 1, QStyle::SC_None},
        {"lower arrow", clic(QStyle::SC_ScrollBarAddLine), Baja, 1, QStyle::SC_None},
        {"track above the thumb", clic(QStyle::SC_ScrollBarSubPage), Sube, 0,
         QStyle::SC_ScrollBarSubPage},
        {"track below the thumb", clic(QStyle::SC_ScrollBarAddPage), Baja, 0,
         QStyle::SC_ScrollBarAddPage},
        {"Up key", tecla(Qt::Key_Up), Sube, 1, QStyle::SC_None},
        {"Down key", tecla(Qt::Key_Down), Baja, 1, QStyle::SC_None},
        {"PageUp", tecla(Qt::Key_PageUp), Sube, 1, QStyle::SC_None},
        {"PageDown", tecla(Qt::Key_PageDown), Baja, 1, QStyle::SC_None},
        {"Home", tecla(Qt::Key_Home), AlMaximo, 0, QStyle::SC_None},
        {"End", tecla(Qt::Key_End), AlMinimo, 0, QStyle::SC_None},
        {"wheel up", [](QScrollBar* b) { rueda(b, 120); }, Sube, 0, QStyle::SC_None},
        {"wheel down", [](QScrollBar* b) { rueda(b, -120); }, Baja, 0, QStyle::SC_None},
        {"thumb dragged up", [tramo](QScrollBar* b) { arrastraPulgar(b, -tramo); }, Sube, 0,
         QStyle::SC_None},
        {"thumb dragged down", [tramo](QScrollBar* b) { arrastraPulgar(b, tramo); }, Baja, 0,
         QStyle::SC_None},
    };
    for (const Via& via : vias) {
        SCOPED_TRACE(::testing::Message() << via.nombre << " from " << inicio);
        ASSERT_NO_FATAL_FAILURE(lleva(inicio));
        ASSERT_EQ(fntAjusteBarra(b), inicio);
        ASSERT_TRUE(b->isEnabled());
        if (via.pista != QStyle::SC_None && parteBarra(b, via.pista).isEmpty()) {
            // No track on that side: the thumb touches its arrow, which can only be at that end.
            EXPECT_EQ(inicio, via.pista == QStyle::SC_ScrollBarSubPage ? maximo : 0);
            continue;
        }
        const int pixel = alturaPulgar(b);
        const int fino = alturaFinaPulgar(b);

        via.haz(b);
        const int ajuste = fntAjusteBarra(b);
        ajusteActual = ajuste;
        switch (via.sentido) {
        case Sube:
            if (inicio == maximo) {
                EXPECT_EQ(ajuste, inicio);
            } else if (via.paso != 0) {
                EXPECT_EQ(ajuste, inicio + via.paso);
            } else {
                EXPECT_GT(ajuste, inicio);
            }
            break;
        case Baja:
            if (inicio == 0) {
                EXPECT_EQ(ajuste, inicio);
            } else if (via.paso != 0) {
                EXPECT_EQ(ajuste, inicio - via.paso);
            } else {
                EXPECT_LT(ajuste, inicio);
            }
            break;
        case AlMaximo:
            EXPECT_EQ(ajuste, maximo);
            break;
        case AlMinimo:
            EXPECT_EQ(ajuste, 0);
            break;
        }
        // The thumb went the same way on screen: up for a higher setting.
        if (ajuste > inicio) {
            EXPECT_LT(alturaFinaPulgar(b), fino);
            EXPECT_LE(alturaPulgar(b), pixel);
        } else if (ajuste < inicio) {
            EXPECT_GT(alturaFinaPulgar(b), fino);
            EXPECT_GE(alturaPulgar(b), pixel);
        } else {
            EXPECT_EQ(alturaFinaPulgar(b), fino);
        }
        // The window holds the new setting and the board has its command, and nothing else.
        EXPECT_EQ(std::string_view(partida.barra) == "vscAmplitud" ? v->intValorAmplitud
                                                                   : v->intValorFrecuencia,
                  ajuste);
        const QByteArray esperado =
            ajuste == inicio ? QByteArray() : ordenes(partida.barra, ajuste);
        if (!esperado.isEmpty()) {
            EXPECT_EQ(pty.lee(esperado.size(), 3000), esperado);
            ASSERT_TRUE(esperaEnvios());
        } else {
            // Nothing should have gone out: the next command must be the first thing the board
            // receives.
            ASSERT_NO_FATAL_FAILURE(lleva(ajuste == 1 ? 2 : 1));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Desde, BarrasUsuario,
    ::testing::Values(Partida{"vscAmplitud", "AmplitudAbajo", Partida::Abajo},
                      Partida{"vscAmplitud", "AmplitudEnMedio", Partida::EnMedio},
                      Partida{"vscAmplitud", "AmplitudArriba", Partida::Arriba},
                      Partida{"vscFrecuencia", "FrecuenciaAbajo", Partida::Abajo},
                      Partida{"vscFrecuencia", "FrecuenciaEnMedio", Partida::EnMedio},
                      Partida{"vscFrecuencia", "FrecuenciaArriba", Partida::Arriba}),
    [](const ::testing::TestParamInfo<Partida>& info) { return std::string(info.param.nombre); });

TEST_F(PruebaAdquisicion, LasBarrasNoTienenMenuQueLleveLaEstimulacionAlMaximo) {
    frmAdquisicion* v = creaVentana();
    inicia(v);
    pty.lee(19, 3000);
    QScrollBar* amplitud = barra(v, "vscAmplitud");
    subFijaAjusteBarra(amplitud, 50);
    pty.lee(18, 3000);
    const QPoint punto(amplitud->width() / 2, amplitud->height() / 2);
    QContextMenuEvent evento(QContextMenuEvent::Mouse, punto, amplitud->mapToGlobal(punto));
    QApplication::sendEvent(amplitud, &evento);
    procesaEventos(50);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(fntAjusteBarra(amplitud), 50);
}

} // namespace
