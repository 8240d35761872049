// The history window: load, the page as the charting kit draws it, paging, properties, printing,
// activation and closing.
#include "history/frm_historico_adquisicion.h"

#include "support/kit/charting_kit_inspect.h"
#include "sample_buffer/sample_buffer.h"

#include "dialogos_prueba.h"
#include "ventana_historico_prueba.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "support/programas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

using kit_inspeccion::InfoGrafico;
using prueba::muestraRampa;

namespace {

// Each test opens a recording through the base fixture's abre and reaches the window as ventana
// and the main window as principal.
class HistoricoAdquisicion : public prueba::VentanaHistorico {
protected:
    // Reads the graphs of the page handle held at call time. A redraw replaces lPagina, so this is
    // called again after each change.
    std::vector<InfoGrafico> graficos() const {
        return kit_inspeccion::graficosDePagina(ventana->lPagina);
    }

    // Answers the properties dialog: checks what it shows, then sets and accepts or cancels.
    struct Propiedades {
        // Defaults: 5 s per page, mode 0, force range 0..5, accepted.
        int segundos = 5;
        int modo = 0;
        QString minimo = QStringLiteral("0");
        QString maximo = QStringLiteral("5");
        bool cancelar = false;
    };
    // Returns what the dialog showed in its two force boxes when it opened.
    std::pair<QString, QString> propiedades(const Propiedades& p) {
        // The result lives in a shared pointer because the lambda is copied into the modal handler
        // and runs while evPropiedadesVentana is blocked. The value is read once that call
        // returns. If either force box is missing, the dialog is rejected and an empty pair comes
        // back.
        auto mostrado = std::make_shared<std::pair<QString, QString>>();
        prueba::alAparecerModal([p, mostrado](QDialog* d) {
            auto* minimo = d->findChild<QLineEdit*>(QStringLiteral("txtMinimo"));
            auto* maximo = d->findChild<QLineEdit*>(QStringLiteral("txtMaximo"));
            if (minimo == nullptr || maximo == nullptr) {
                d->reject();
                return;
            }
            *mostrado = {minimo->text(), maximo->text()};
            minimo->setText(p.minimo);
            maximo->setText(p.maximo);
            // Picks the seconds entry by its text, so the number must be one the combo offers.
            prueba::eligeEntrada(d, "comSegundos", QString::number(p.segundos));
            // The mode combo is set only when it is found.
            if (auto* modos = d->findChild<QComboBox*>(QStringLiteral("comCanalesVisibles"))) {
                modos->setCurrentIndex(p.modo);
            }
            prueba::pulsa(d, p.cancelar ? "btnCancelar" : "btnAceptar");
        });
        ventana->evPropiedadesVentana();
        return *mostrado;
    }
};

TEST_F(HistoricoAdquisicion, CargaConSusValoresYTamanoFijo) {
    // 2000 ramp samples at 200 per second make a 10 s recording.
    abre(2000, muestraRampa);
    EXPECT_TRUE(ventana->fntCargada());
    EXPECT_EQ(ventana->windowTitle(),
              QStringLiteral("Histórico del Experimento: 01/02/2024 10:20:30 (prueba)"));
    EXPECT_EQ(ventana->iNumeroSegundosAvanzados, 0);
    EXPECT_EQ(ventana->iModoGraficos, 0);
    EXPECT_EQ(ventana->iSegundosPagina, 5);
    EXPECT_EQ(ventana->lngMuestrasSegundo, 200);
    EXPECT_TRUE(ventana->bCancelaCierre);
    // 11820 x 6885 twips at the screen's logical resolution (1440 twips per inch).
    EXPECT_EQ(ventana->width(), qRound(11820 * ventana->logicalDpiX() / 1440.0));
    EXPECT_EQ(ventana->height(), qRound(6885 * ventana->logicalDpiY() / 1440.0));
    // Equal minimum and maximum sizes mean the user cannot resize it.
    EXPECT_EQ(ventana->minimumSize(), ventana->maximumSize());
    auto* sub = qobject_cast<QMdiSubWindow*>(ventana->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_FALSE(sub->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(sub->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_EQ(sub->pos(), QPoint(0, 0));
    // The readout panel stands at the right edge, beside the graphs.
    EXPECT_EQ(ventana->frmMarco->x(), qRound(10650 * ventana->logicalDpiX() / 1440.0));
    const PanelLecturas* panel = ventana->frmMarco;
    // One label is sampled from each of the three frames, and all start at "0".
    for (QLabel* l : {panel->lblTiempo[0], panel->lblFuerza[1], panel->lblFrecuencia[2]}) {
        EXPECT_EQ(l->text(), QStringLiteral("0"));
    }
}

// The traces are drawn in the colours the readouts use: red force, yellow amplitude, green
// frequency.
TEST_F(HistoricoAdquisicion, ColoresDeLosTrazos) {
    abre(2000, muestraRampa);
    // Mode 3 shows all three graphs, so each trace colour can be checked.
    propiedades({5, 3});
    const auto g = graficos();
    ASSERT_EQ(g.size(), 3u);
    struct Esperado {
        QString titulo;
        int tonoMinimo, tonoMaximo; // hue range, degrees
    };
    const Esperado esperados[] = {
        {"Fuerza", -15, 15},     // red
        {"Amplitud", 40, 70},    // yellow
        {"Frecuencia", 100, 160}, // green
    };
    for (std::size_t k = 0; k < g.size(); ++k) {
        SCOPED_TRACE(g[k].tituloEjeY.toStdString());
        EXPECT_EQ(g[k].tituloEjeY, esperados[k].titulo);
        ASSERT_EQ(g[k].trazos.size(), 1u);
        const QColor color = g[k].trazos[0].color.toHsv();
        int tono = color.hsvHue();
        // Hues above 180 are shifted down by 360, so a red of 355 becomes -5 and falls inside
        // -15..15.
        if (tono > 180) {
            tono -= 360;
        }
        EXPECT_GE(tono, esperados[k].tonoMinimo);
        EXPECT_LE(tono, esperados[k].tonoMaximo);
        EXPECT_GT(color.hsvSaturation(), 100); // a colour, not a grey
        EXPECT_EQ(g[k].trazos[0].estilo, Qt::SolidLine);
        EXPECT_EQ(g[k].trazos[0].grosor, 1);
    }
}

// The readout panel: three frames with their captions and caption colours, four captions and
// four value labels in each, in the colours of the quantities, centred, Arial 9, values bold.
TEST_F(HistoricoAdquisicion, PanelDeLecturasRotulosYColores) {
    abre(2000, muestraRampa);
    const QStringList titulos = {"Punto 1", "Punto 2", "Diferencia"};
    const QColor coloresTitulo[] = {Qt::blue, Qt::red, Qt::black};
    const QStringList rotulos = {"Tiempo", "Fuerza", "Amplitud", "Frecuencia"};
    const QColor colores[] = {Qt::white, Qt::red, Qt::yellow, Qt::green};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        QGroupBox* marco = ventana->frmMarco->fraMarco[static_cast<std::size_t>(i)];
        ASSERT_NE(marco, nullptr);
        EXPECT_EQ(marco->title(), titulos[i]);
        EXPECT_EQ(marco->palette().color(QPalette::WindowText), coloresTitulo[i]);
        EXPECT_TRUE(ventana->frmMarco->isAncestorOf(marco));

        // Top to bottom: caption, value, caption, value...
        std::vector<QLabel*> etiquetas;
        // Only direct children are taken, and they are sorted by y. Even positions must then be
        // captions and odd positions values.
        for (QLabel* l : marco->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
            etiquetas.push_back(l);
        }
        std::sort(etiquetas.begin(), etiquetas.end(),
                  [](const QLabel* a, const QLabel* b) { return a->y() < b->y(); });
        ASSERT_EQ(etiquetas.size(), 8u);
        const auto k = static_cast<std::size_t>(i);
        const QLabel* valores[] = {ventana->frmMarco->lblTiempo[k], ventana->frmMarco->lblFuerza[k],
                                   ventana->frmMarco->lblAmplitud[k], ventana->frmMarco->lblFrecuencia[k]};
        for (int f = 0; f < 4; ++f) {
            SCOPED_TRACE(rotulos[f].toStdString());
            QLabel* rotulo = etiquetas[static_cast<std::size_t>(2 * f)];
            QLabel* valor = etiquetas[static_cast<std::size_t>(2 * f + 1)];
            EXPECT_EQ(rotulo->text(), rotulos[f]);
            EXPECT_EQ(valor, valores[f]);
            EXPECT_EQ(valor->text(), "0");
            for (QLabel* l : {rotulo, valor}) {
                EXPECT_EQ(l->palette().color(QPalette::WindowText), colores[f]);
                // The label background is checked to equal the palette's button-text colour.
                // autoFillBackground must be on for that background to be painted.
                EXPECT_EQ(l->palette().color(QPalette::Window),
                          l->palette().color(QPalette::ButtonText));
                EXPECT_TRUE(l->autoFillBackground());
                EXPECT_EQ(l->alignment(), Qt::AlignCenter);
                EXPECT_EQ(l->font().family(), "Arial");
                EXPECT_DOUBLE_EQ(l->font().pointSizeF(), 9.0);
            }
            EXPECT_FALSE(rotulo->font().bold());
            EXPECT_TRUE(valor->font().bold());
        }
    }
}

TEST_F(HistoricoAdquisicion, PrimeraPaginaComoLaDibujaElKit) {
    abre(2000, muestraRampa);
    const auto g = graficos();
    ASSERT_EQ(g.size(), 1u);
    // Plot area fractions: nearly the full height, and x up to 0.89, leaving the right side for
    // the readout panel.
    EXPECT_DOUBLE_EQ(g[0].x1, 0.0001);
    EXPECT_DOUBLE_EQ(g[0].y1, 0.0001);
    EXPECT_DOUBLE_EQ(g[0].x2, 0.89);
    EXPECT_DOUBLE_EQ(g[0].y2, 0.9999);
    EXPECT_DOUBLE_EQ(g[0].xMin, 0.0);
    EXPECT_DOUBLE_EQ(g[0].xMax, 5.0);
    EXPECT_DOUBLE_EQ(g[0].yMin, 0.0);
    EXPECT_DOUBLE_EQ(g[0].yMax, 5.0);
    EXPECT_DOUBLE_EQ(g[0].tickX, 1.0);
    EXPECT_DOUBLE_EQ(g[0].tickY, 1.0);
    EXPECT_EQ(g[0].tituloGrafico, QStringLiteral("Fuerza de Contracción"));
    EXPECT_EQ(g[0].tituloEjeY, QStringLiteral("Fuerza"));
    // Samples 0.005 .. 4.995: the one at 0 s is on the bound.
    EXPECT_EQ(g[0].puntos, 999);
    ASSERT_FALSE(g[0].xs.isEmpty());
    EXPECT_DOUBLE_EQ(g[0].xs.front(), 0.005);
    // The ramp's first point is expected at force 0.005 / 100.
    EXPECT_DOUBLE_EQ(g[0].ys.front(), 0.005 / 100.0);
    // Both measuring cursors exist on the graph and stand nowhere until a point is placed.
    ASSERT_NE(ventana->grFuerza.lCursor1, 0);
    ASSERT_NE(ventana->grFuerza.lCursor2, 0);
    EXPECT_NE(ventana->grFuerza.lCursor1, ventana->grFuerza.lCursor2);
    for (int32_t c : {ventana->grFuerza.lCursor1, ventana->grFuerza.lCursor2}) {
        EXPECT_TRUE(kit_inspeccion::esDescriptorValido(c));
        EXPECT_FALSE(kit_inspeccion::posicionCursor(g[0].grafico, c).has_value());
    }
}

TEST_F(HistoricoAdquisicion, ModosDeGraficoYSusAreas) {
    abre(2000, muestraRampa);
    struct Esperado {
        QString tituloEje;
        double y1, y2, yMin, yMax, tickY;
    };
    // Mode 0 shows only force. Mode 1 adds amplitude, and mode 2 adds frequency, each on half the
    // height. Mode 3 splits the height into thirds.
    const Esperado fuerzaSola{"Fuerza", 0.0001, 0.9999, 0, 5, 1};
    const Esperado fuerzaMitad{"Fuerza", 0.0001, 0.499, 0, 5, 1};
    const Esperado amplitudMitad{"Amplitud", 0.499, 0.9999, 0, 24, 6};
    const Esperado frecuenciaMitad{"Frecuencia", 0.499, 0.9999, 0, 200, 50};
    const std::vector<std::vector<Esperado>> modos = {
        {fuerzaSola},
        {fuerzaMitad, amplitudMitad},
        {fuerzaMitad, frecuenciaMitad},
        {{"Fuerza", 0.0001, 0.2999, 0, 5, 1},
         {"Amplitud", 0.3001, 0.5999, 0, 24, 6},
         {"Frecuencia", 0.6001, 0.9999, 0, 200, 50}},
    };
    // Mode 3 comes first so the first change differs from the initial mode 0. Ending on 0 leaves
    // the window as it opened.
    for (int modo : {3, 1, 2, 0}) {
        SCOPED_TRACE(modo);
        propiedades({5, modo});
        EXPECT_EQ(ventana->iModoGraficos, modo);
        const auto g = graficos();
        ASSERT_EQ(g.size(), modos[modo].size());
        for (std::size_t k = 0; k < g.size(); ++k) {
            const Esperado& e = modos[modo][k];
            EXPECT_EQ(g[k].tituloEjeY, e.tituloEje);
            EXPECT_DOUBLE_EQ(g[k].x1, 0.0001);
            EXPECT_DOUBLE_EQ(g[k].x2, 0.89);
            EXPECT_DOUBLE_EQ(g[k].y1, e.y1);
            EXPECT_DOUBLE_EQ(g[k].y2, e.y2);
            EXPECT_DOUBLE_EQ(g[k].yMin, e.yMin);
            EXPECT_DOUBLE_EQ(g[k].yMax, e.yMax);
            EXPECT_DOUBLE_EQ(g[k].tickY, e.tickY);
            EXPECT_EQ(g[k].puntos, 999);
            // Only the force graph carries the page title.
            EXPECT_EQ(g[k].tituloGrafico.isEmpty(), k != 0);
        }
    }
}

TEST_F(HistoricoAdquisicion, MarcasDeTiempoSegunSegundosPorPagina) {
    abre(2000, muestraRampa);
    // Pages up to 10 s tick every second, 11..30 s every 5 s, and 31 s every 10 s.
    const std::pair<int, double> casos[] = {{10, 1.0}, {11, 5.0}, {30, 5.0}, {31, 10.0}, {1, 1.0}};
    for (const auto& [segundos, marca] : casos) {
        propiedades({segundos, 0});
        EXPECT_EQ(ventana->iSegundosPagina, segundos);
        const auto g = graficos();
        ASSERT_EQ(g.size(), 1u);
        EXPECT_DOUBLE_EQ(g[0].tickX, marca) << segundos;
        EXPECT_DOUBLE_EQ(g[0].xMax, segundos);
        // A page of s seconds holds s * 200 - 1 points, capped by the data. The 10 s recording has
        // 2000 samples, and without the one at 0 s at most 1999 are drawn. For 1 s the count is
        // 199.
        EXPECT_EQ(g[0].puntos, std::min(segundos * 200 - 1, 1999)) << segundos;
    }
}

TEST_F(HistoricoAdquisicion, PropiedadesMuestranLosValoresPorDefectoDelPrograma) {
    abre(2000, muestraRampa);
    propiedades({5, 0, QStringLiteral("2"), QStringLiteral("8")});
    // The new range is used for the force axis, and its minimum is stored as dblValorMinimoFuerza.
    EXPECT_DOUBLE_EQ(graficos()[0].yMin, 2.0);
    EXPECT_DOUBLE_EQ(graficos()[0].yMax, 8.0);
    // The time axis crosses at the lower end of the force range.
    EXPECT_DOUBLE_EQ(ventana->dblValorMinimoFuerza, 2.0);

    // Shown again: the program's defaults, not the window's range; accepting restores them.
    const auto mostrado = propiedades({5, 0, QStringLiteral("0"), QStringLiteral("5")});
    EXPECT_EQ(mostrado.first, QStringLiteral("0"));
    EXPECT_EQ(mostrado.second, QStringLiteral("5"));
    EXPECT_DOUBLE_EQ(graficos()[0].yMin, 0.0);
    EXPECT_DOUBLE_EQ(graficos()[0].yMax, 5.0);

    // Cancelled: nothing changes, the page is not drawn again.
    const int32_t pagina = ventana->lPagina;
    // Every field differs from the current state, so any leak from a cancelled dialog would show.
    propiedades({31, 3, QStringLiteral("1"), QStringLiteral("2"), true});
    EXPECT_EQ(ventana->lPagina, pagina);
    EXPECT_EQ(ventana->iModoGraficos, 0);
    EXPECT_EQ(ventana->iSegundosPagina, 5);
}

TEST_F(HistoricoAdquisicion, PaginarAtrasYAdelante) {
    // 4000 samples make 20 s, so pages exist beyond the first.
    abre(4000, muestraRampa);
    struct Paso {
        void (frmHistoricoAdquisicion::*operacion)();
        int16_t desde;
        int16_t hasta;
    };
    // evAtras and evDelante move the start by 1 s, and evAtrasN and evDelanteN by 5 s. Going back
    // stops at 0: from 3 or 5, evAtrasN gives 0, and from 7 it gives 2.
    const Paso pasos[] = {
        {&frmHistoricoAdquisicion::evAtras, 0, 0},   {&frmHistoricoAdquisicion::evAtrasN, 0, 0},
        {&frmHistoricoAdquisicion::evAtrasN, 3, 0},  {&frmHistoricoAdquisicion::evAtrasN, 5, 0},
        {&frmHistoricoAdquisicion::evAtrasN, 7, 2},  {&frmHistoricoAdquisicion::evAtras, 7, 6},
        {&frmHistoricoAdquisicion::evDelante, 7, 8}, {&frmHistoricoAdquisicion::evDelanteN, 7, 12},
    };
    for (const Paso& p : pasos) {
        ventana->iNumeroSegundosAvanzados = p.desde;
        const int32_t paginaAntes = ventana->lPagina;
        (ventana->*p.operacion)();
        EXPECT_EQ(ventana->iNumeroSegundosAvanzados, p.hasta) << p.desde;
        // Every paging command draws the page again, also when the start stays.
        EXPECT_NE(ventana->lPagina, paginaAntes);
        // The previous page handle is released, not only replaced.
        EXPECT_FALSE(kit_inspeccion::esDescriptorValido(paginaAntes));
        const auto g = graficos();
        ASSERT_EQ(g.size(), 1u);
        EXPECT_DOUBLE_EQ(g[0].xMin, p.hasta);
        EXPECT_DOUBLE_EQ(g[0].xMax, p.hasta + 5);
    }
}

TEST_F(HistoricoAdquisicion, GrabacionLlenaHastaSuFinalYMasAlla) {
    abre(kCapacidadGrabacion, muestraRampa);
    // The start advances in 5 s steps until the page 295..300 is shown.
    while (ventana->iNumeroSegundosAvanzados < 295) {
        ventana->evDelanteN();
    }
    auto g = graficos();
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].puntos, 999);
    // The last sample lies 5 ms before 300 s.
    EXPECT_DOUBLE_EQ(g[0].xs.back(), 299.995);
    // Past the end: the page and its graph are built with an empty data set.
    ventana->evDelanteN();
    g = graficos();
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].puntos, 0);
    EXPECT_DOUBLE_EQ(g[0].xMin, 300.0);
}

TEST_F(HistoricoAdquisicion, PaginarAdelanteSeDetieneEnElMayorInicio) {
    abre(200, muestraRampa);
    constexpr int16_t kMax = std::numeric_limits<int16_t>::max();
    // From 32765, a 5 s step would pass the int16_t maximum, so it stops at 32767. A 1 s step
    // forward stays there, and a step back gives 32766.
    ventana->iNumeroSegundosAvanzados = kMax - 2;
    ventana->evDelanteN();
    EXPECT_EQ(ventana->iNumeroSegundosAvanzados, kMax);
    ventana->evDelante();
    EXPECT_EQ(ventana->iNumeroSegundosAvanzados, kMax);
    ASSERT_EQ(graficos().size(), 1u);
    EXPECT_EQ(graficos()[0].puntos, 0);
    ventana->evAtras();
    EXPECT_EQ(ventana->iNumeroSegundosAvanzados, kMax - 1);
}

TEST_F(HistoricoAdquisicion, ImprimeLaPaginaEnPdf) {
    abre(2000, muestraRampa);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("pagina.pdf"));
    // Printing is sent to this file, and the sink is cleared after the three calls so later tests
    // print nowhere.
    kit_inspeccion::fijaFicheroImpresion(pdf);
    // The print counter must rise by exactly one across the three calls.
    const int32_t antes = kit_inspeccion::impresionesRealizadas();
    ventana->evPreparaImpresora();
    ventana->evParametrosImpresion();
    ventana->evImprimeMuñeco();
    kit_inspeccion::fijaFicheroImpresion(QString());
    EXPECT_EQ(kit_inspeccion::impresionesRealizadas(), antes + 1);
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    // The page goes to paper as text and lines: the graph's and the axis' titles can be read out
    // of the file.
    const std::optional<QString> salida = salidaDe(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!salida) {
        GTEST_SKIP() << "poppler-utils are not installed: the printed page cannot be read";
    }
    const QString texto = *salida;
    for (const char* t : {"Fuerza de Contracción", "Fuerza"}) {
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << " not in:\n"
                                                          << texto.toStdString();
    }
}

TEST_F(HistoricoAdquisicion, ActivacionAvisaAlPrincipalYLimpiaElPanelTres) {
    abre(2000, muestraRampa);
    // A second window with no buffer, so activation has another child to move away from.
    auto* otra = new frmHistoricoAdquisicion(new DocumentoGrabacion(5)); // no buffer: an empty page
    principal->subMuestraVentanaHija(otra);
    // Panel 3 gets a text so activation can be seen to clear it. The call log is emptied so only
    // calls from this activation are examined.
    principal->paneles[3] = QStringLiteral("87 %");
    principal->llamadas.clear();
    principal->activa(ventana);
    ASSERT_FALSE(principal->llamadas.empty());
    const auto& ultima = principal->llamadas.back();
    EXPECT_EQ(ultima.ventana, ventana);
    EXPECT_EQ(ultima.estado, 0);
    EXPECT_FALSE(ultima.propiedad);
    EXPECT_TRUE(principal->paneles[3].isEmpty());
    otra->subCerrarVentana();
}

TEST_F(HistoricoAdquisicion, SoloSubCerrarVentanaLaCierra) {
    abre(2000, muestraRampa);
    auto* sub = qobject_cast<QMdiSubWindow*>(ventana->parentWidget());
    ASSERT_NE(sub, nullptr);
    // The close box is refused.
    EXPECT_FALSE(sub->close());
    EXPECT_TRUE(ventana->isVisible());
    EXPECT_EQ(principal->area()->subWindowList().size(), 1);

    const int32_t pagina = ventana->lPagina;
    principal->llamadas.clear();
    // Deletion is deferred, so posted deferred deletes are flushed before checking that the window
    // object is gone.
    QPointer<frmHistoricoAdquisicion> vigilada(ventana);
    ventana->subCerrarVentana();
    ventana = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(vigilada.isNull());
    // Closing releases the page handle.
    EXPECT_FALSE(kit_inspeccion::esDescriptorValido(pagina));
    ASSERT_FALSE(principal->llamadas.empty());
    // The first call the main window receives after closing carries no window and state 0.
    EXPECT_EQ(principal->llamadas.front().ventana, nullptr);
    EXPECT_EQ(principal->llamadas.front().estado, 0);
    // The buffer is given back: a sample offered to the handle is not kept.
    fntInsertaValorBuffer(kNumero, 1.0, 0, 0, 5);
    EXPECT_EQ(fntLeePunteroEscritura(kNumero), 0);
}

} // namespace
