// The stimulation scroll bars driven as a user drives them: arrow buttons, a click in the track,
// keys and the wheel. Whatever the way, the value moves where the thumb moves (highest value at
// the top), and the board receives the command for the new value.
#include "prueba_adquisicion.h"

#include <QApplication>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>

namespace {

QPoint centro(QScrollBar* barra, QStyle::SubControl parte) {
    QStyleOptionSlider opcion;
    opcion.initFrom(barra);
    opcion.orientation = barra->orientation();
    opcion.minimum = barra->minimum();
    opcion.maximum = barra->maximum();
    opcion.sliderPosition = barra->sliderPosition();
    opcion.sliderValue = barra->value();
    opcion.singleStep = barra->singleStep();
    opcion.pageStep = barra->pageStep();
    opcion.upsideDown = barra->invertedAppearance();
    opcion.subControls = QStyle::SC_All;
    return barra->style()->subControlRect(QStyle::CC_ScrollBar, &opcion, parte, barra).center();
}

void rueda(QScrollBar* barra, int delta) {
    const QPointF punto(barra->width() / 2.0, barra->height() / 2.0);
    QWheelEvent evento(punto, barra->mapToGlobal(punto), QPoint(), QPoint(0, delta), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(barra, &evento);
}

// Where the thumb stands: its centre's height, smaller is higher.
int alturaPulgar(QScrollBar* barra) {
    return centro(barra, QStyle::SC_ScrollBarSlider).y();
}

TEST_F(PruebaAdquisicion, LasBarrasSubenHaciaArribaPorCualquierCamino) {
    frmAdquisicion* v = creaVentana();
    inicia(v);
    pty.lee(19, 3000);
    // A frequency other than 0, so that an amplitude change sends its own command alone.
    fijaAjuste(v, "vscFrecuencia", 10);
    pty.lee(19, 3000);

    enum Sentido { Sube, Baja, Arriba, Abajo };
    struct Via {
        const char* nombre;
        std::function<void(QScrollBar*)> haz;
        Sentido sentido;
    };
    const Via vias[] = {
        {"arrow up", [](QScrollBar* b) { QTest::mouseClick(b, Qt::LeftButton, {}, centro(b, QStyle::SC_ScrollBarSubLine)); }, Sube},
        {"arrow down", [](QScrollBar* b) { QTest::mouseClick(b, Qt::LeftButton, {}, centro(b, QStyle::SC_ScrollBarAddLine)); }, Baja},
        {"track above the thumb", [](QScrollBar* b) { QTest::mouseClick(b, Qt::LeftButton, {}, centro(b, QStyle::SC_ScrollBarSubPage)); }, Sube},
        {"track below the thumb", [](QScrollBar* b) { QTest::mouseClick(b, Qt::LeftButton, {}, centro(b, QStyle::SC_ScrollBarAddPage)); }, Baja},
        {"Up key", [](QScrollBar* b) { QTest::keyClick(b, Qt::Key_Up); }, Sube},
        {"Down key", [](QScrollBar* b) { QTest::keyClick(b, Qt::Key_Down); }, Baja},
        {"PageUp", [](QScrollBar* b) { QTest::keyClick(b, Qt::Key_PageUp); }, Sube},
        {"PageDown", [](QScrollBar* b) { QTest::keyClick(b, Qt::Key_PageDown); }, Baja},
        {"wheel up", [](QScrollBar* b) { rueda(b, 120); }, Sube},
        {"wheel down", [](QScrollBar* b) { rueda(b, -120); }, Baja},
        {"Home", [](QScrollBar* b) { QTest::keyClick(b, Qt::Key_Home); }, Arriba},
        {"End", [](QScrollBar* b) { QTest::keyClick(b, Qt::Key_End); }, Abajo},
    };
    QScrollBar* amplitud = barra(v, "vscAmplitud");
    for (const Via& via : vias) {
        SCOPED_TRACE(via.nombre);
        subFijaAjusteBarra(amplitud, 100);
        pty.lee(9, 3000);
        ASSERT_TRUE(amplitud->isEnabled());
        via.haz(amplitud);
        const int valor = fntAjusteBarra(amplitud);
        switch (via.sentido) {
        case Sube:
            EXPECT_GT(valor, 100);
            break;
        case Baja:
            EXPECT_LT(valor, 100);
            break;
        case Arriba:
            EXPECT_EQ(valor, 255);
            break;
        case Abajo:
            EXPECT_EQ(valor, 0);
            break;
        }
        EXPECT_EQ(v->intValorAmplitud, valor);
        EXPECT_EQ(pty.lee(9, 3000), tramaAmplitud(valor));
    }
    // The highest value has its thumb at the top.
    subFijaAjusteBarra(amplitud, 0);
    pty.lee(9, 3000);
    const int abajo = alturaPulgar(amplitud);
    subFijaAjusteBarra(amplitud, 255);
    pty.lee(9, 3000);
    EXPECT_LT(alturaPulgar(amplitud), abajo - 50);
    // The frequency bar goes the same way: up raises the index.
    QScrollBar* frecuencia = barra(v, "vscFrecuencia");
    QTest::keyClick(frecuencia, Qt::Key_Up);
    EXPECT_EQ(fntAjusteBarra(frecuencia), 11);
    EXPECT_EQ(pty.lee(19, 3000),
              tramaFrecuencia(intTablaDivisores[11]) + tramaAmplitud(v->intValorAmplitud));
}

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
