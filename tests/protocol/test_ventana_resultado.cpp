// The result window of a guided protocol, offscreen: the curve and the figures follow the steps as
// they are added, "Copiar" and "Exportar…" hand over the table, and closing the window (or losing
// the result under it) loses nothing and breaks nothing.
#include "grabacion_protocolo.h"
#include "history/dialogos_prueba.h"

#include "common/dialogos.h"
#include "widgets/frm_resultado_protocolo.h"

#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <qcustomplot.h>

#include <gtest/gtest.h>

namespace {

using prueba::alAparecerModal;
using prueba::eligeEntrada;
using prueba::pulsa;

class VentanaResultado : public ::testing::Test {
protected:
    void SetUp() override {
        subLlenaTablaDivisores();
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    }
    void TearDown() override {
        subFijaRespuestaFichero(nullptr);
        subFijaRespuestaMensaje(nullptr);
        QLocale::setDefault(QLocale::c());
    }

    // The curve's points as the window draws them.
    static std::vector<std::pair<double, double>> puntos(QCPGraph* g) {
        std::vector<std::pair<double, double>> v;
        for (auto it = g->data()->constBegin(); it != g->data()->constEnd(); ++it) {
            v.emplace_back(it->key, it->value);
        }
        return v;
    }
};

TEST_F(VentanaResultado, LaCurvaYLasCifrasSiguenALosPasos) {
    GrabacionModelo g(5);
    ResultadoProtocolo r(TipoProtocolo::SumacionTetanos);
    QPointer<frmResultadoProtocolo> ventana =
        fntVentanaResultadoProtocolo(&r, QStringLiteral("rana 1"));
    ventana->show();
    EXPECT_EQ(ventana->windowTitle(), QString::fromUtf8("Sumación y tétanos - rana 1"));
    EXPECT_EQ(ventana->grfCurva->xAxis->label(), QStringLiteral("Frecuencia (Hz)"));
    EXPECT_EQ(ventana->grfCurva->yAxis->label(), QStringLiteral("Fuerza sobre base (V)"));
    // Nothing to copy yet.
    EXPECT_TRUE(puntos(ventana->grfCurva->graph(0)).empty());
    EXPECT_FALSE(ventana->btnCopiar->isEnabled());
    EXPECT_FALSE(ventana->btnExportar->isEnabled());
    EXPECT_EQ(ventana->lblCifras->text(), r.fntTextosCifras().join(QStringLiteral("     ")));

    // Each step measured appears at once, with its plateau; the axes hold every point.
    for (int hz : {1, 10, 30, 50}) {
        subCorreSumacion(g, r, 213, {hz});
        std::vector<std::pair<double, double>> esperados, mesetas;
        for (const PasoMedido& p : r.pasos()) {
            esperados.emplace_back(p.dblValor, p.dblFuerza);
            if (p.dblMeseta) {
                mesetas.emplace_back(p.dblValor, *p.dblMeseta);
            }
        }
        EXPECT_EQ(puntos(ventana->grfCurva->graph(0)), esperados);
        EXPECT_EQ(puntos(ventana->grfCurva->graph(1)), mesetas);
        for (const auto& [x, y] : esperados) {
            EXPECT_TRUE(ventana->grfCurva->xAxis->range().contains(x));
            EXPECT_TRUE(ventana->grfCurva->yAxis->range().contains(y));
        }
        EXPECT_EQ(ventana->lblCifras->text(), r.fntTextosCifras().join(QStringLiteral("     ")));
    }
    EXPECT_TRUE(ventana->lblCifras->text().contains(QStringLiteral("Fusión: 30 Hz")) ||
                ventana->lblCifras->text().contains(QStringLiteral("Fusión: 51 Hz")))
        << ventana->lblCifras->text().toStdString();
    EXPECT_TRUE(ventana->btnCopiar->isEnabled());

    // "Copiar": the table, with the locale's decimal point.
    QApplication::clipboard()->clear();
    QTest::mouseClick(ventana->btnCopiar, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(),
              r.fntTextoTabla(QStringLiteral("\t"), QStringLiteral(",")));

    // Closing the window deletes it and leaves the result whole; another window shows the same.
    const std::size_t pasos = r.pasos().size();
    QTest::mouseClick(ventana->btnCerrar, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ventana.isNull());
    EXPECT_EQ(r.pasos().size(), pasos);
    std::unique_ptr<frmResultadoProtocolo> otra(new frmResultadoProtocolo(&r, QStringLiteral("x")));
    EXPECT_EQ(puntos(otra->grfCurva->graph(0)).size(), pasos);
}

TEST_F(VentanaResultado, ExportarPideFicheroYFormatoYLoEscribe) {
    GrabacionModelo g(6);
    ResultadoProtocolo r(TipoProtocolo::Reclutamiento);
    subCorreReclutamiento(g, r, 3.0, 0.5, 2, 4);
    frmResultadoProtocolo ventana(&r, QStringLiteral("rana 2"));
    ventana.show();
    EXPECT_EQ(ventana.grfCurva->xAxis->label(), QStringLiteral("Amplitud (V)"));

    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    PeticionFichero pedida;
    QString respuesta = carpeta.filePath(QStringLiteral("curva"));
    subFijaRespuestaFichero([&](const PeticionFichero& p) {
        pedida = p;
        return respuesta;
    });
    std::vector<PeticionMensaje> mensajes;
    subFijaRespuestaMensaje([&](const PeticionMensaje& p) {
        mensajes.push_back(p);
        return QMessageBox::Ok;
    });
    QString titulo;
    alAparecerModal([&](QDialog* d) {
        titulo = d->windowTitle();
        EXPECT_TRUE(eligeEntrada(d, "comPuntoDecimal", QStringLiteral(".")));
        EXPECT_TRUE(eligeEntrada(d, "comSeparacion", QStringLiteral(",")));
        pulsa(d, "btnAceptar");
    });
    QTest::mouseClick(ventana.btnExportar, Qt::LeftButton);
    EXPECT_EQ(pedida.titulo, QStringLiteral("Exportar Reclutamiento"));
    EXPECT_EQ(pedida.nombreInicial, QStringLiteral("rana 2 reclutamiento.txt"));
    EXPECT_EQ(titulo, QString::fromUtf8("Formato Exportación"));
    QFile fichero(respuesta + QStringLiteral(".txt"));
    ASSERT_TRUE(fichero.open(QIODevice::ReadOnly));
    EXPECT_EQ(fichero.readAll(), r.fntTextoFichero(QStringLiteral("."), QStringLiteral(",")));
    EXPECT_TRUE(mensajes.empty());

    // A file that cannot be written: the error says so, with the path.
    respuesta = carpeta.filePath(QStringLiteral("no existe/curva.txt"));
    alAparecerModal([](QDialog* d) { pulsa(d, "btnAceptar"); });
    QTest::mouseClick(ventana.btnExportar, Qt::LeftButton);
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].texto,
              QStringLiteral("Error: No se ha podido exportar el resultado a ") + respuesta);
}

// The result goes while its window is open (its acquisition window closed): the window empties and
// offers nothing to copy.
TEST_F(VentanaResultado, ElResultadoSeVaConLaVentanaAbierta) {
    GrabacionModelo g(7);
    auto r = std::make_unique<ResultadoProtocolo>(TipoProtocolo::Fatiga);
    subCorreFatiga(g, *r, 213, 40, 1000, 2000, 0.5, 6);
    frmResultadoProtocolo ventana(r.get(), QStringLiteral("rana 3"));
    ventana.show();
    EXPECT_EQ(ventana.grfCurva->xAxis->label(), QStringLiteral("Tiempo (s)"));
    ASSERT_FALSE(r->pasos().empty());
    EXPECT_EQ(puntos(ventana.grfCurva->graph(0)).size(), r->pasos().size());
    r.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(puntos(ventana.grfCurva->graph(0)).empty());
    EXPECT_TRUE(ventana.lblCifras->text().isEmpty());
    EXPECT_FALSE(ventana.btnCopiar->isEnabled());
    QTest::mouseClick(ventana.btnCopiar, Qt::LeftButton); // disabled: nothing happens
}

} // namespace
