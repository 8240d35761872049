// The report of a practice (fntEscribeInforme) over the page of a real history window shown
// offscreen: what the PDF says, read back with pdftotext; that the page of graphs is in it as
// vectors with its marks and cursors; tables that run over several sheets or are wider than one;
// and reports that cannot be written.
#include "history/informe.h"

#include "charting_kit/charting_kit.h"
#include "support/kit/charting_kit_inspect.h"
#include "support/programas.h"

#include "ventana_historico_prueba.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <optional>
#include <vector>

namespace ki = kit_inspeccion;

namespace {

const QString kExperimento = QStringLiteral(
    "Contracción del gastrocnemio de rana estimulado a través del nervio ciático.\n"
    "Grupo B, mesa 3: Lucía Ferrán y Tomás Ibarra.\n"
    "Se busca el umbral, la respuesta máxima y la sumación de contracciones con estímulos cada "
    "vez más frecuentes hasta alcanzar el tétanos; la preparación se humedece con Ringer entre "
    "series y se deja reposar dos minutos antes de cada una.");

const QStringList kTitulos{
    QStringLiteral("N.º"),       QStringLiteral("Inicio (s)"),      QStringLiteral("Fuerza (g)"),
    QStringLiteral("Pico (ms)"), QStringLiteral("Relajación (ms)"), QStringLiteral("Observación")};

// Words of the last column, which is text.
const QStringList kObservaciones{QStringLiteral("Aislada"), QStringLiteral("Sumada"),
                                 QStringLiteral("Débil respuesta")};

// Rows whose numbers never repeat within a column nor across columns (different decimals or
// ranges), and whose widths vary within a column.
QList<QStringList> filasDePrueba(int n) {
    QLocale es(QLocale::Spanish, QLocale::Spain);
    es.setNumberOptions(QLocale::OmitGroupSeparator);
    QList<QStringList> filas;
    for (int i = 0; i < n; ++i) {
        filas.push_back({QString::number(i + 1), es.toString(0.5 + 2.0 * i, 'f', 3),
                         es.toString(0.11 + 0.37 * i * i, 'f', 2),
                         es.toString(9.5 + 0.7 * i, 'f', 1), QString::number(160 + 7 * i),
                         kObservaciones[i % kObservaciones.size()]});
    }
    return filas;
}

// The pages of a PDF as pdftotext -layout lays them out; no value when poppler-utils are missing.
std::optional<QStringList> paginasDe(const QString& pdf) {
    const auto texto = salidaDe(QStringLiteral("pdftotext"),
                                {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!texto)
        return std::nullopt;
    QStringList paginas = texto->split(QLatin1Char('\f'));
    if (!paginas.isEmpty() && paginas.back().trimmed().isEmpty())
        paginas.pop_back();
    return paginas;
}

// The lines of a page with their blanks collapsed.
QStringList lineasDe(const QString& pagina) {
    QStringList lineas;
    for (const QString& l : pagina.split(QLatin1Char('\n')))
        lineas.push_back(l.simplified());
    return lineas;
}

struct Caja {
    int pagina = 0;
    QRectF caja; // in points, y down
};

// Boxes of a word in pdftotext -bbox output, with the page each is on (from 1).
std::vector<Caja> cajasDe(const QString& cajas, const QString& palabra) {
    std::vector<Caja> r;
    const QRegularExpression re(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    int pagina = 0;
    for (auto it = re.globalMatch(cajas); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0) == QStringLiteral("<page ")) {
            ++pagina;
        } else if (m.captured(5) == palabra.toHtmlEscaped()) {
            r.push_back(
                {pagina, QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
        }
    }
    return r;
}

QStringList imagenesDe(const QString& pdf) {
    return salidaDe(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
        .value_or(QString())
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
        .mid(2);
}

// The first sheet of a PDF as a picture, dpi dots an inch.
QImage primeraHoja(const QString& pdf, const QString& carpeta, int dpi) {
    const QString base = QDir(carpeta).filePath(QFileInfo(pdf).completeBaseName());
    salidaDe(QStringLiteral("pdftoppm"),
             {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
              QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, base});
    return QImage(base + QStringLiteral(".png"));
}

// What a widget paints, with what was pending drawn first, over a fixed colour (so that a pixel
// it leaves unpainted always reads the same).
QImage dibujoDe(QWidget* widget) {
    ki::repintaPendientes();
    QImage imagen(widget->size(), QImage::Format_RGB32);
    imagen.fill(QColor(0xff, 0x00, 0xff));
    widget->render(&imagen);
    return imagen;
}

// Pixels of a colour of one kind.
int cuenta(const QImage& imagen, bool (*es)(const QColor&)) {
    int n = 0;
    for (int y = 0; y < imagen.height(); ++y) {
        for (int x = 0; x < imagen.width(); ++x)
            n += es(imagen.pixelColor(x, y)) ? 1 : 0;
    }
    return n;
}

// The blue of the "Punto 1" cursor on paper.
bool esAzulCursor(const QColor& c) {
    return c.blue() - c.red() >= 40 && c.blue() - c.green() >= 20;
}

class Informe : public prueba::VentanaHistorico {
protected:
    void SetUp() override {
        VentanaHistorico::SetUp();
        ASSERT_TRUE(dir.isValid());
    }

    // A history window over a train of twitches, with its three graphs.
    void abreConTresGraficos() {
        abre(2000, prueba::muestraContracciones);
        ventana->iModoGraficos = 3;
        ventana->subDibujaPagina();
        ASSERT_NE(ventana->lPagina, 0);
        ASSERT_EQ(ki::graficosDePagina(ventana->lPagina).size(), 3u);
    }

    DatosInforme datos(int filas) const {
        DatosInforme d;
        d.strExperimento = kExperimento;
        d.strFecha = QStringLiteral("05/03/2024 09:08");
        d.strFichero = QStringLiteral("rana_grupo_b.txt");
        d.strCalibracion = QStringLiteral("Calibración: 1 V = 10,0 g");
        d.lPagina = ventana != nullptr ? ventana->lPagina : 0;
        d.strTitulosTabla = kTitulos;
        d.filasTabla = filasDePrueba(filas);
        return d;
    }

    // Writes a report; its path.
    QString escribe(const DatosInforme& d, const QString& nombre = QStringLiteral("informe.pdf")) {
        const QString ruta = dir.filePath(nombre);
        QString error;
        EXPECT_TRUE(fntEscribeInforme(ruta, d, &error)) << error.toStdString();
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return ruta;
    }

    QStringList contenido() const {
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir dir;
};

#define PAGINAS_O_SALTA(variable, pdf)                                                             \
    const std::optional<QStringList> variable = paginasDe(pdf);                                    \
    if (!variable)                                                                                 \
    GTEST_SKIP() << "poppler-utils are not installed: the report cannot be looked at"

const QString kPie = QStringLiteral("Informe de la práctica · rana_grupo_b.txt Página %1");

TEST_F(Informe, LaCabeceraLaPaginaDeGraficosYLaTablaSeLeenEnElPdf) {
    ASSERT_NO_FATAL_FAILURE(abreConTresGraficos());
    const int32_t fuerza = ventana->grFuerza.lGrafico;
    WGAddMark(fuerza, 2.6, QStringLiteral("Estímulo máximo"), true);
    const QString pdf = escribe(datos(8));
    PAGINAS_O_SALTA(paginas, pdf);
    ASSERT_EQ(paginas->size(), 1);
    const QString hoja = paginas->front();
    const QString todo = hoja.simplified();

    // The particulars, the experiment's lines and its long paragraph whole and in order.
    for (const QString& t :
         {QStringLiteral("Informe de la práctica"), QStringLiteral("Fecha: 05/03/2024 09:08"),
          QStringLiteral("Fichero: rana_grupo_b.txt"), QStringLiteral("Calibración: 1 V = 10,0 g"),
          QStringLiteral("Experimento: ") + kExperimento.simplified()})
        EXPECT_TRUE(todo.contains(t)) << t.toStdString() << "\nnot in:\n" << hoja.toStdString();

    // The page of graphs: the titles and the numbers on the axes of all three, and the mark.
    EXPECT_TRUE(todo.contains(QStringLiteral("Registro")));
    for (const ki::InfoGrafico& g : ki::graficosDePagina(ventana->lPagina)) {
        QStringList textos = g.textosTicksX + g.textosTicksY;
        textos << g.tituloEjeY;
        if (!g.tituloGrafico.isEmpty())
            textos << g.tituloGrafico;
        for (const QString& t : textos)
            EXPECT_TRUE(todo.contains(t)) << t.toStdString();
    }
    EXPECT_EQ(todo.count(QStringLiteral("Estímulo máximo")), 1);

    // The table: its titles on one line, then each row on a line of its own, in order.
    const QStringList lineas = lineasDe(hoja);
    const qsizetype titulos = lineas.indexOf(kTitulos.join(QLatin1Char(' ')));
    ASSERT_GE(titulos, 0) << hoja.toStdString();
    qsizetype anterior = titulos;
    for (const QStringList& fila : filasDePrueba(8)) {
        const qsizetype i = lineas.indexOf(fila.join(QLatin1Char(' ')), anterior + 1);
        EXPECT_GT(i, anterior) << fila.join(QLatin1Char(' ')).toStdString();
        anterior = std::max(anterior, i);
    }
    EXPECT_TRUE(lineas.contains(kPie.arg(1))) << hoja.toStdString();

    // An A4 sheet standing up, and nothing in the file is a picture.
    const QString info = salidaDe(QStringLiteral("pdfinfo"), {pdf}).value_or(QString());
    EXPECT_TRUE(info.contains(QRegularExpression(
        QStringLiteral(R"(Page size:\s+595(\.\d+)? x 84[12](\.\d+)? pts \(A4\))"))))
        << info.toStdString();
    const QStringList imagenes = imagenesDe(pdf);
    EXPECT_TRUE(imagenes.isEmpty()) << imagenes.join(QLatin1Char('\n')).toStdString();
}

// The calibration line as the caller words it: what comes before its first ": " stands in the
// column of the labels and the rest with the other values; a line without such a label runs from
// the margin.
TEST_F(Informe, LaLineaDeCalibracionSeAlineaConLosDemasDatos) {
    struct Caso {
        QString linea;
        QString primera; // its first word after the label
        bool conEtiqueta;
    };
    for (const Caso& c : {Caso{"Calibración: 0,5 V = 5,0 g", "0,5", true},
                          Caso{"Sin calibrar: fuerza en voltios", "fuerza", true},
                          Caso{"Voltios, sin calibrar", "Voltios,", false}}) {
        SCOPED_TRACE(c.linea.toStdString());
        DatosInforme d = datos(0);
        d.strCalibracion = c.linea;
        const QString pdf = escribe(d);
        PAGINAS_O_SALTA(paginas, pdf);
        EXPECT_TRUE(lineasDe(paginas->front()).contains(c.linea)) << paginas->front().toStdString();
        const QString cajas = salidaDe(QStringLiteral("pdftotext"),
                                       {QStringLiteral("-bbox"), pdf, QStringLiteral("-")})
                                  .value_or(QString());
        const std::vector<Caja> primera = cajasDe(cajas, c.primera);
        const std::vector<Caja> valor = cajasDe(cajas, QStringLiteral("05/03/2024"));
        const std::vector<Caja> etiqueta = cajasDe(cajas, QStringLiteral("Fecha:"));
        ASSERT_EQ(primera.size(), 1u);
        ASSERT_EQ(valor.size(), 1u);
        ASSERT_EQ(etiqueta.size(), 1u);
        EXPECT_NEAR(primera.front().caja.left(),
                    (c.conEtiqueta ? valor : etiqueta).front().caja.left(), 0.5);
    }
}

// The page goes into the report as it stands: a measuring point placed on it is there too. The
// window's screen keeps its look.
TEST_F(Informe, ElInformeLlevaLosCursoresDeLaPaginaYLaPantallaNoCambia) {
    ASSERT_NO_FATAL_FAILURE(abreConTresGraficos());
    QWidget* plot = ki::widgetGrafico(ventana->grFuerza.lGrafico);
    const QImage pantalla = dibujoDe(plot);
    const QString sinCursor = escribe(datos(3), QStringLiteral("sin.pdf"));
    if (!paginasDe(sinCursor))
        GTEST_SKIP() << "poppler-utils are not installed: the report cannot be looked at";
    EXPECT_TRUE(dibujoDe(plot) == pantalla);

    WGMoveDataCursor(ventana->grFuerza.lGrafico, ventana->grFuerza.lCursor1, 3.0, 1.0, -1);
    WGMoveDataCursor(ventana->grAmplitud.lGrafico, ventana->grAmplitud.lCursor1, 3.0, 12.0, -1);
    const QString conCursor = escribe(datos(3), QStringLiteral("con.pdf"));
    const QImage antes = primeraHoja(sinCursor, dir.path(), 100);
    const QImage despues = primeraHoja(conCursor, dir.path(), 100);
    ASSERT_FALSE(antes.isNull());
    ASSERT_FALSE(despues.isNull());
    EXPECT_GT(cuenta(despues, esAzulCursor), cuenta(antes, esAzulCursor) + 100);
    EXPECT_TRUE(imagenesDe(conCursor).isEmpty());
}

// The whole recording under the page: its title, both axes with their titles and units, the
// marks' texts (the contractions' numbers are looked at in the screenshot); every sample is in it as the
// least and greatest force of each sliver of the width, so a recording ten times longer does not
// make a report ten times bigger, and nothing in it is a picture.
TEST_F(Informe, ElRegistroCompletoVaDebajoConSusEjesMarcasYContracciones) {
    const auto registro = [](int32_t muestras) {
        SenalGrabacion senal;
        for (int32_t i = 0; i < muestras; ++i) {
            const prueba::Muestra m = prueba::muestraContracciones(i);
            // A pause half way: the second stretch starts again at 0.
            const int32_t ms = i < muestras / 2 ? m.ms : m.ms - (muestras / 2) * 5;
            senal.subAnade(m.fuerza, m.frecuencia, m.amplitud, ms / 1000.0);
        }
        senal.calibracion = Calibracion{1.0, 0.0, QStringLiteral("g")}; // no tick reaches 30
        TablaMedidas tabla(senal.calibracion);
        const MedidasGrabacion todas = fntMideTodas(senal);
        for (const MedidaContraccion& m : todas.medidas)
            tabla.subAnadeFila(m);
        const std::vector<MarcaBuffer> marcas = {{100, "Umbral buscado"},
                                                 {muestras / 2, "Tras la pausa"}};
        return fntRegistroInforme(senal, marcas, &tabla);
    };
    DatosInforme d = datos(2);
    d.lPagina = 0;
    d.registro = registro(6000);
    ASSERT_EQ(d.registro.contracciones.size(), 15u);
    const QString corto = escribe(d, QStringLiteral("corto.pdf"));
    PAGINAS_O_SALTA(paginas, corto);
    const QString todo = paginas->join(QLatin1Char('\n')).simplified();
    for (const QString& t : {QStringLiteral("Registro completo"), QStringLiteral("Tiempo (s)"),
                             QStringLiteral("Fuerza (g)"), QStringLiteral("Umbral buscado"),
                             QStringLiteral("Tras la pausa"), QStringLiteral("Medidas")})
        EXPECT_TRUE(todo.contains(t)) << t.toStdString() << "\nnot in:\n" << todo.toStdString();
    // The stretches laid end to end: the time axis runs to the 30 s of both.
    EXPECT_TRUE(todo.contains(QStringLiteral(" 30 "))) << todo.toStdString();
    // The graph before the table.
    EXPECT_LT(todo.indexOf(QStringLiteral("Registro completo")),
              todo.indexOf(QStringLiteral("Medidas")));
    EXPECT_TRUE(imagenesDe(corto).isEmpty());

    d.registro = registro(60000);
    const QString largo = escribe(d, QStringLiteral("largo.pdf"));
    const qint64 bytesCorto = QFileInfo(corto).size(), bytesLargo = QFileInfo(largo).size();
    EXPECT_LT(bytesLargo, bytesCorto * 3 / 2) << bytesCorto << " then " << bytesLargo;
    EXPECT_LT(bytesLargo, 400 * 1024);
}

// A table longer than a sheet goes on over the next ones, each with the column titles at its top
// and its number at its foot; no row is lost, doubled or moved. Numbers stand aligned to the right
// of their column, words to the left.
TEST_F(Informe, UnaTablaLargaSigueEnMasHojasConSusTitulosEnCadaUna) {
    ASSERT_NO_FATAL_FAILURE(abreConTresGraficos());
    constexpr int kFilas = 150;
    const QString pdf = escribe(datos(kFilas));
    PAGINAS_O_SALTA(paginas, pdf);
    ASSERT_GE(paginas->size(), 3);

    const QString lineaTitulos = kTitulos.join(QLatin1Char(' '));
    const QList<QStringList> filas = filasDePrueba(kFilas);
    int siguiente = 0; // the next row expected
    for (qsizetype n = 0; n < paginas->size(); ++n) {
        SCOPED_TRACE(n + 1);
        const QStringList lineas = lineasDe((*paginas)[n]);
        EXPECT_TRUE(lineas.contains(kPie.arg(n + 1)));
        const qsizetype titulos = lineas.indexOf(lineaTitulos);
        ASSERT_GE(titulos, 0) << (*paginas)[n].toStdString();
        EXPECT_EQ(lineas.count(lineaTitulos), 1);
        for (qsizetype i = titulos + 1; i < lineas.size(); ++i) {
            if (siguiente < kFilas && lineas[i] == filas[siguiente].join(QLatin1Char(' ')))
                ++siguiente;
        }
    }
    EXPECT_EQ(siguiente, kFilas);
    const QStringList todas = lineasDe(paginas->join(QLatin1Char('\n')));
    for (const QStringList& fila : filas) {
        EXPECT_EQ(todas.count(fila.join(QLatin1Char(' '))), 1)
            << fila.join(QLatin1Char(' ')).toStdString();
    }

    const QString cajas =
        salidaDe(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")})
            .value_or(QString());
    // Columns 1 to 4 are numbers (column 0 too, but its values also stand on the axes): the right
    // edges of their cells line up, and so does their title's; the left edges do not.
    for (int c = 1; c <= 4; ++c) {
        SCOPED_TRACE(kTitulos[c].toStdString());
        std::vector<double> izquierdas, derechas;
        for (const QStringList& fila : filas) {
            const std::vector<Caja> encontradas = cajasDe(cajas, fila[c]);
            ASSERT_EQ(encontradas.size(), 1u) << fila[c].toStdString();
            izquierdas.push_back(encontradas.front().caja.left());
            derechas.push_back(encontradas.front().caja.right());
        }
        const auto [minD, maxD] = std::minmax_element(derechas.begin(), derechas.end());
        const auto [minI, maxI] = std::minmax_element(izquierdas.begin(), izquierdas.end());
        EXPECT_LT(*maxD - *minD, 0.5);
        EXPECT_GT(*maxI - *minI, 4.0);
        // The title's last word ends there too, on every sheet ("(ms)" ends two titles).
        const QString ultima = kTitulos[c].split(QLatin1Char(' ')).back();
        std::vector<int> hojas;
        for (const Caja& t : cajasDe(cajas, ultima)) {
            if (std::abs(t.caja.right() - *maxD) < 0.5)
                hojas.push_back(t.pagina);
        }
        EXPECT_EQ(hojas.size(), static_cast<size_t>(paginas->size()));
    }
    // The words of the last column start at one left edge.
    std::vector<double> izquierdas;
    for (const QString& palabra :
         {QStringLiteral("Aislada"), QStringLiteral("Sumada"), QStringLiteral("Débil")}) {
        for (const Caja& c : cajasDe(cajas, palabra))
            izquierdas.push_back(c.caja.left());
    }
    ASSERT_EQ(izquierdas.size(), static_cast<size_t>(kFilas));
    const auto [minI, maxI] = std::minmax_element(izquierdas.begin(), izquierdas.end());
    EXPECT_LT(*maxI - *minI, 0.5);
    EXPECT_TRUE(imagenesDe(pdf).isEmpty());
}

// Words of a PDF's pages that lie outside the area inside the margins (left and right 20 mm, top
// 16 mm, and the foot band ending 16 mm from the bottom), in points.
QStringList fueraDeMargenes(const QString& cajas) {
    const double mm = 72.0 / 25.4;
    const QRectF dentro(QPointF(20 * mm - 0.5, 16 * mm - 0.5),
                        QPointF((210 - 20) * mm + 0.5, (297 - 16) * mm + 0.5));
    QStringList fuera;
    const QRegularExpression re(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto it = re.globalMatch(cajas); it.hasNext();) {
        const auto m = it.next();
        const QRectF caja(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                          QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
        if (!dentro.contains(caja))
            fuera << m.captured(5);
    }
    return fuera;
}

QString sinBlancos(QString texto) {
    texto.remove(QRegularExpression(QStringLiteral("\\s")));
    return texto;
}

// Texts wider or longer than a sheet: an experiment text that goes on over the next sheet, and a
// table too wide for one, which takes smaller letters, breaks its titles between words and, in the
// column that still does not fit, its text where it must; its numbers stay whole. Nothing is lost
// and nothing leaves the margins.
TEST_F(Informe, LoQueNoCabeEnUnaHojaSePartePeroNoSePierdeNiSeSaleDeLosMargenes) {
    DatosInforme d = datos(0);
    QStringList experimento;
    for (int i = 1; i <= 90; ++i)
        experimento << QStringLiteral("Paso %1: se anota la tensión de reposo del músculo.").arg(i);
    d.strExperimento = experimento.join(QLatin1Char('\n'));
    d.strTitulosTabla.clear();
    for (int c = 0; c < 8; ++c)
        d.strTitulosTabla
            << QStringLiteral("Tiempo hasta el pico de la contracción %1 (ms)").arg(c);
    d.strTitulosTabla << QStringLiteral("Observación");
    for (int f = 0; f < 6; ++f) {
        QStringList fila;
        for (int c = 0; c < 8; ++c)
            fila << QStringLiteral("%1%2,1234").arg(f).arg(c);
        fila
            << QStringLiteral("Preparación_sin_respuesta_tras_cuatro_estímulos_seguidos_%1").arg(f);
        d.filasTabla << fila;
    }
    const QString pdf = escribe(d);
    PAGINAS_O_SALTA(paginas, pdf);
    ASSERT_GE(paginas->size(), 2);

    // In the order they were drawn, each text is there whole.
    const QString enOrden = sinBlancos(
        salidaDe(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")})
            .value_or(QString()));
    qsizetype desde = 0;
    for (const QString& linea : experimento) {
        const qsizetype i = enOrden.indexOf(sinBlancos(linea), desde);
        ASSERT_GE(i, desde) << linea.toStdString();
        desde = i;
    }
    for (const QString& t : d.strTitulosTabla)
        EXPECT_TRUE(enOrden.contains(sinBlancos(t))) << t.toStdString();
    for (const QStringList& fila : d.filasTabla)
        EXPECT_TRUE(enOrden.contains(fila.back())) << fila.back().toStdString();

    // Every word of the titles and every number is a word on the sheet; the numbers stand on one
    // sheet each.
    const QString cajas =
        salidaDe(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")})
            .value_or(QString());
    for (const QString& t : d.strTitulosTabla) {
        for (const QString& palabra : t.split(QLatin1Char(' ')))
            EXPECT_FALSE(cajasDe(cajas, palabra).empty()) << palabra.toStdString();
    }
    for (const QStringList& fila : d.filasTabla) {
        for (qsizetype c = 0; c + 1 < fila.size(); ++c)
            EXPECT_EQ(cajasDe(cajas, fila[c]).size(), 1u) << fila[c].toStdString();
    }
    const QStringList fuera = fueraDeMargenes(cajas);
    EXPECT_TRUE(fuera.isEmpty()) << fuera.join(QLatin1Char(' ')).toStdString();
}

// What the caller leaves out is left out: no graphs without a page the kit knows, no table without
// titles or rows; a table without rows says so.
TEST_F(Informe, LasPartesQueFaltanNoSeDibujan) {
    ASSERT_NO_FATAL_FAILURE(abreConTresGraficos());
    struct Caso {
        const char* nombre;
        int32_t pagina;
        bool titulos;
        int filas;
        bool conGraficos;
        QStringList esperados, ausentes;
    };
    const int32_t pagina = ventana->lPagina;
    const QString lineaTitulos = kTitulos.join(QLatin1Char(' '));
    const QString sinMedidas = QStringLiteral("No hay medidas.");
    for (const Caso& c :
         {Caso{"everything",
               pagina,
               true,
               2,
               true,
               {"Registro", "Medidas", lineaTitulos},
               {sinMedidas}},
          Caso{"no page", 0, true, 2, false, {"Medidas", lineaTitulos}, {"Registro", sinMedidas}},
          Caso{"unknown page", 12345, true, 2, false, {"Medidas"}, {"Registro"}},
          Caso{"titles without rows", pagina, true, 0, true, {lineaTitulos, sinMedidas}, {}},
          Caso{"no table", pagina, false, 0, true, {"Registro"}, {"Medidas", sinMedidas}},
          Caso{"nothing but the particulars",
               0,
               false,
               0,
               false,
               {"Fichero: rana_grupo_b.txt"},
               {"Registro", "Medidas"}}}) {
        SCOPED_TRACE(c.nombre);
        DatosInforme d = datos(c.filas);
        d.lPagina = c.pagina;
        if (!c.titulos)
            d.strTitulosTabla.clear();
        const QString pdf = escribe(d, QString::fromLatin1(c.nombre) + QStringLiteral(".pdf"));
        PAGINAS_O_SALTA(paginas, pdf);
        const QStringList lineas = lineasDe(paginas->join(QLatin1Char('\n')));
        EXPECT_TRUE(lineas.contains(QStringLiteral("Informe de la práctica")));
        for (const QString& t : c.esperados)
            EXPECT_TRUE(lineas.contains(t)) << t.toStdString();
        for (const QString& t : c.ausentes)
            EXPECT_FALSE(lineas.contains(t)) << t.toStdString();
        // The force graph's title is there with the graphs only.
        EXPECT_EQ(lineas.contains(QStringLiteral("Fuerza de Contracción")), c.conGraficos);
        for (const QStringList& fila : d.filasTabla)
            EXPECT_TRUE(lineas.contains(fila.join(QLatin1Char(' '))));
    }
}

// A report that cannot be written says why, in Spanish, and leaves no file behind.
TEST_F(Informe, UnInformeQueNoSePuedeEscribirNoDejaNadaYDicePorQue) {
    QFile noCarpeta(dir.filePath(QStringLiteral("fichero")));
    ASSERT_TRUE(noCarpeta.open(QIODevice::WriteOnly));
    noCarpeta.write("no soy una carpeta");
    noCarpeta.close();
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("carpeta.pdf/dentro")));
    const QStringList antes = contenido();

    struct Caso {
        const char* nombre;
        QString ruta;
        QString motivo;
    };
    const QString fichero = dir.filePath(QStringLiteral("fichero"));
    const QString ida = dir.filePath(QStringLiteral("ida"));
    for (const Caso& c :
         {Caso{"parent is a regular file", fichero + QStringLiteral("/informe.pdf"),
               QStringLiteral("«%1» no es una carpeta").arg(fichero)},
          Caso{"folder that does not exist", ida + QStringLiteral("/informe.pdf"),
               QStringLiteral("la carpeta «%1» no existe").arg(ida)},
          Caso{"path is a folder", dir.filePath(QStringLiteral("carpeta.pdf")),
               QStringLiteral("ya hay una carpeta con ese nombre")},
          Caso{"empty path", QString(), QStringLiteral("no se ha indicado ningún fichero")}}) {
        SCOPED_TRACE(c.nombre);
        QString error;
        EXPECT_FALSE(fntEscribeInforme(c.ruta, datos(3), &error));
        EXPECT_EQ(error, QStringLiteral("No se ha podido escribir el informe en «%1»: %2.")
                             .arg(QDir::toNativeSeparators(c.ruta), c.motivo));
        EXPECT_FALSE(fntEscribeInforme(c.ruta, datos(3), nullptr));
        EXPECT_EQ(contenido(), antes);
        EXPECT_TRUE(
            QDir(dir.filePath(QStringLiteral("carpeta.pdf"))).exists(QStringLiteral("dentro")));
    }
}

// A disk that fills up while the report is written, made by a limit on the size of the files this
// process may write: the earlier report stays as it was, with nothing beside it.
TEST_F(Informe, UnInformeQueNoCabeEnElDiscoDejaElAnterior) {
    const QString ruta = escribe(datos(3));
    QFile anterior(ruta);
    ASSERT_TRUE(anterior.open(QIODevice::ReadOnly));
    const QByteArray bytes = anterior.readAll();
    anterior.close();
    ASSERT_GT(bytes.size(), 8 * 1024);

    rlimit limite{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limite), 0);
    const rlimit original = limite;
    limite.rlim_cur = 4 * 1024;
    const auto senal = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limite), 0);
    QString error;
    const bool escrito = fntEscribeInforme(ruta, datos(200), &error);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &original), 0);
    std::signal(SIGXFSZ, senal);

    EXPECT_FALSE(escrito);
    EXPECT_EQ(error, QStringLiteral("No se ha podido escribir el informe en «%1»: la escritura no "
                                    "se ha completado (puede que el disco esté lleno).")
                         .arg(QDir::toNativeSeparators(ruta)));
    ASSERT_TRUE(anterior.open(QIODevice::ReadOnly));
    EXPECT_EQ(anterior.readAll(), bytes);
    EXPECT_EQ(contenido(), QStringList{QStringLiteral("informe.pdf")});
}

} // namespace
