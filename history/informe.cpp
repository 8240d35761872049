// The report of a practice, laid out on A4 sheets by hand: the title, the particulars as a column
// of labels and their values, the page of graphs painted by the charting kit as vectors, the whole
// recording drawn here (as vectors too, a column of least and greatest force per quarter
// millimetre), and the table with its titles repeated at the top of every sheet it runs over.
// Each sheet ends with the file name and its number. Texts are written as text (they can be searched and copied) in the
// program's face, Arial (Liberation Sans where Arial is not installed).
#include "history/informe.h"

#include "widgets/estilos.h"
#include "charting_kit/charting_kit.h"

#include <QColor>
#include <QLocale>
#include <QPolygonF>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// --- Measures -----------------------------------------------------------------------------------

constexpr int kResolucion = 1200; // of the writer: its units in an inch
// Margins of the sheet in millimetres; the foot of every sheet stands inside the bottom one.
const QMarginsF kMargenes(20.0, 16.0, 20.0, 16.0);
constexpr double kAltoPieMm = 8.0;
// A page of graphs goes to a new sheet when less than this is left on the current one.
constexpr double kAltoMinimoGraficosMm = 80.0;

const QString kTitulo = QStringLiteral("Informe de la práctica");

// Texts as the caller gave them, made fit for one paragraph: line ends become line separators,
// tabs and other control characters blanks.
QString textoDeParrafo(QString texto) {
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar& c : texto) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QChar::LineSeparator;
        else if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    return texto;
}

// A number as the measurements write it: a sign, digits with a decimal point or comma, maybe an
// exponent or a percentage.
bool esNumero(const QString& texto) {
    static const QRegularExpression numero(
        QStringLiteral(R"(^[+\-\x{2212}]?(\d+([.,]\d+)?|[.,]\d+)([eE][+\-]?\d+)?( ?%)?$)"));
    return numero.match(texto.trimmed()).hasMatch();
}

// What stands for a missing value in a column of numbers.
bool esHueco(const QString& texto) {
    const QString t = texto.trimmed();
    return t.isEmpty() || t == QStringLiteral("-") || t == QStringLiteral("\u2013") ||
           t == QStringLiteral("\u2014");
}

// A paragraph laid out in lines of a given width.
std::unique_ptr<QTextLayout> parrafo(const QString& texto, const QFont& fuente,
                                     QPaintDevice* dispositivo, double ancho,
                                     Qt::Alignment alineacion) {
    auto l = std::make_unique<QTextLayout>(textoDeParrafo(texto), fuente, dispositivo);
    QTextOption opciones(alineacion);
    opciones.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    l->setTextOption(opciones);
    l->beginLayout();
    double y = 0.0;
    for (QTextLine linea = l->createLine(); linea.isValid(); linea = l->createLine()) {
        linea.setLeadingIncluded(true);
        linea.setLineWidth(ancho);
        linea.setPosition(QPointF(0.0, y));
        y += linea.height();
    }
    l->endLayout();
    return l;
}

double altoDe(const QTextLayout& l) {
    return l.lineCount() == 0 ? 0.0 : l.boundingRect().height();
}

// Widest line of a text in one font, without wrapping.
double anchoNatural(const QString& texto, const QFontMetricsF& medidas) {
    double ancho = 0.0;
    for (const QString& linea : texto.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))))
        ancho = std::max(ancho, medidas.horizontalAdvance(linea));
    return ancho;
}

double palabraMasAncha(const QString& texto, const QFontMetricsF& medidas) {
    double ancho = 0.0;
    for (const QString& palabra :
         texto.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        ancho = std::max(ancho, medidas.horizontalAdvance(palabra));
    return ancho;
}

// --- Sheets -------------------------------------------------------------------------------------

// Where the next thing goes on the sheets of the writer, in the writer's units with the origin at
// the top-left corner of the area inside the margins. A new sheet gets its foot at once.
class Hojas {
public:
    Hojas(QPdfWriter& escritor, QPainter& pintor, const QString& fichero)
        : escritor_(escritor), pintor_(pintor), fichero_(fichero) {
        const QRect area = escritor.pageLayout().paintRectPixels(escritor.resolution());
        ancho_ = area.width();
        fondo_ = area.height() - mm(kAltoPieMm);
        pie();
    }

    double mm(double milimetros) const { return milimetros * escritor_.resolution() / 25.4; }
    double puntos(double p) const { return p * escritor_.resolution() / 72.0; }
    double ancho() const { return ancho_; }
    double y() const { return y_; }
    double resto() const { return fondo_ - y_; }
    bool alPrincipio() const { return y_ <= 0.0; }
    void baja(double alto) { y_ += alto; }
    QPainter& pintor() { return pintor_; }
    QPaintDevice* dispositivo() { return &escritor_; }

    void nueva() {
        escritor_.newPage();
        ++numero_;
        y_ = 0.0;
        pie();
    }
    // A new sheet when what follows, alto high, does not fit on this one (and this one has
    // something on it already).
    void asegura(double alto) {
        if (alto > resto() && !alPrincipio())
            nueva();
    }

    // A paragraph at x from the current height, line by line, going on to new sheets as needed.
    void escribe(const QTextLayout& l, double x) {
        for (int i = 0; i < l.lineCount(); ++i) {
            const QTextLine linea = l.lineAt(i);
            asegura(linea.height());
            linea.draw(&pintor_, QPointF(x, y_ - linea.y()));
            y_ += linea.height();
        }
    }

private:
    // The file name at the left and the sheet's number at the right, in small grey letters.
    void pie() {
        pintor_.save();
        const QFont f = fntFuenteArial(8, false);
        const QFontMetricsF medidas(f, &escritor_);
        pintor_.setFont(f);
        pintor_.setPen(QColor(0x70, 0x70, 0x70));
        const QRectF caja(0.0, fondo_ + mm(kAltoPieMm) - medidas.height(), ancho_,
                          medidas.height());
        const QString numero = QStringLiteral("Página %1").arg(numero_);
        const double anchoNumero = medidas.horizontalAdvance(numero);
        pintor_.drawText(caja, Qt::AlignRight | Qt::AlignVCenter, numero);
        const QString izquierda =
            fichero_.isEmpty() ? kTitulo : kTitulo + QStringLiteral(" · ") + fichero_;
        pintor_.drawText(
            caja, Qt::AlignLeft | Qt::AlignVCenter,
            medidas.elidedText(izquierda, Qt::ElideMiddle, ancho_ - anchoNumero - mm(6.0)));
        pintor_.restore();
    }

    QPdfWriter& escritor_;
    QPainter& pintor_;
    QString fichero_;
    double ancho_ = 0.0;
    double fondo_ = 0.0;
    double y_ = 0.0;
    int numero_ = 1;
};

const QColor kColorTexto(0x1a, 0x1a, 0x1a);
const QColor kColorEtiquetas(0x44, 0x44, 0x44);
const QColor kColorRaya(0x80, 0x80, 0x80);

void raya(Hojas& h, double y, double grosorPuntos, const QColor& color) {
    QPainter& p = h.pintor();
    p.save();
    p.setPen(QPen(color, h.puntos(grosorPuntos)));
    p.drawLine(QPointF(0.0, y), QPointF(h.ancho(), y));
    p.restore();
}

// --- Parts of the report ------------------------------------------------------------------------

void titulo(Hojas& h) {
    const auto l =
        parrafo(kTitulo, fntFuenteArial(18, true), h.dispositivo(), h.ancho(), Qt::AlignLeft);
    h.pintor().setPen(kColorTexto);
    h.escribe(*l, 0.0);
    h.baja(h.mm(1.5));
    raya(h, h.y(), 1.0, kColorRaya);
    h.baja(h.mm(5.0));
}

void seccion(Hojas& h, const QString& texto, double y) {
    const auto l =
        parrafo(texto, fntFuenteArial(12, true), h.dispositivo(), h.ancho(), Qt::AlignLeft);
    h.pintor().setPen(kColorTexto);
    l->draw(&h.pintor(), QPointF(0.0, y));
}

double altoSeccion(Hojas& h) {
    return QFontMetricsF(fntFuenteArial(12, true), h.dispositivo()).height() + h.mm(2.5);
}

// The particulars: a label, then its value wrapped in the column beside the labels.
void datos(Hojas& h, const DatosInforme& d) {
    struct Dato {
        QString etiqueta, valor;
    };
    std::vector<Dato> lista{{QStringLiteral("Experimento:"), d.strExperimento},
                            {QStringLiteral("Fecha:"), d.strFecha},
                            {QStringLiteral("Fichero:"), d.strFichero}};
    const QFont negrita = fntFuenteArial(10, true), normal = fntFuenteArial(10, false);
    const QFontMetricsF medidas(negrita, h.dispositivo());
    const qsizetype dosPuntos = d.strCalibracion.indexOf(QStringLiteral(": "));
    const QString etiquetaCalibracion =
        dosPuntos > 0 ? d.strCalibracion.left(dosPuntos + 1) : QString();
    // A long first part is no label: the line then runs across the whole width.
    if (!etiquetaCalibracion.isEmpty() &&
        medidas.horizontalAdvance(etiquetaCalibracion) < h.ancho() * 0.3)
        lista.push_back({etiquetaCalibracion, d.strCalibracion.mid(dosPuntos + 2)});
    else if (!d.strCalibracion.trimmed().isEmpty())
        lista.push_back({QString(), d.strCalibracion});

    double columna = 0.0;
    for (const Dato& dato : lista)
        columna = std::max(columna, medidas.horizontalAdvance(dato.etiqueta));
    columna += h.mm(3.0);
    for (const Dato& dato : lista) {
        if (dato.valor.trimmed().isEmpty())
            continue;
        const double x = dato.etiqueta.isEmpty() ? 0.0 : columna;
        const auto valor =
            parrafo(dato.valor, normal, h.dispositivo(), h.ancho() - x, Qt::AlignLeft);
        // The label goes with the first line of its value.
        h.asegura(valor->lineCount() > 0 ? valor->lineAt(0).height() : 0.0);
        if (!dato.etiqueta.isEmpty()) {
            const auto etiqueta =
                parrafo(dato.etiqueta, negrita, h.dispositivo(), columna, Qt::AlignLeft);
            h.pintor().setPen(kColorEtiquetas);
            etiqueta->draw(&h.pintor(), QPointF(0.0, h.y()));
        }
        h.pintor().setPen(kColorTexto);
        h.escribe(*valor, x);
        h.baja(h.mm(1.2));
    }
    h.baja(h.mm(5.0));
}

// The page of graphs under its heading, as large as the width allows; nothing when the kit has no
// such page.
void graficos(Hojas& h, int32_t pagina) {
    if (pagina == 0)
        return;
    h.asegura(h.mm(kAltoMinimoGraficosMm));
    const double encabezado = altoSeccion(h);
    const QRectF caja(0.0, h.y() + encabezado, h.ancho(), h.resto() - encabezado);
    QRectF pintada;
    if (WGPaintPage(pagina, h.pintor(), caja, false, &pintada) != 1)
        return;
    seccion(h, QStringLiteral("Registro"), h.y());
    h.baja(encabezado + pintada.height() + h.mm(6.0));
}

// --- The whole recording -----------------------------------------------------------------------

constexpr double kAltoRegistroMm = 78.0;
// Width of a column of the trace: each is drawn as the least and the greatest force of its samples,
// so that the graph holds every sample and stays a small vector however long the recording.
constexpr double kColumnaTrazoMm = 0.25;
const QColor kColorTrazo(0x1f, 0x3f, 0x9f);
const QColor kColorMarca(0x70, 0x70, 0x70);
const QColor kColorContraccion(0xb0, 0x30, 0x20);

// A round step for about n divisions of a range: 1, 2 or 5 times a power of ten.
double pasoRedondo(double rango, int n) {
    if (!(rango > 0))
        return 1.0;
    const double bruto = rango / n;
    const double potencia = std::pow(10.0, std::floor(std::log10(bruto)));
    for (const double m : {1.0, 2.0, 5.0})
        if (bruto <= m * potencia)
            return m * potencia;
    return 10.0 * potencia;
}

QString numeroEje(double valor, double paso) {
    const int decimales = std::clamp(-static_cast<int>(std::floor(std::log10(paso) + 1e-9)), 0, 6);
    if (std::fabs(valor) < paso * 1e-6)
        valor = 0.0;
    return QLocale().toString(valor, 'f', decimales);
}

// Where each sample goes along the time axis: its own time, plus what the stretches before it
// lasted when it belongs to a stretch recorded after a pause.
std::vector<double> tiemposSeguidos(const std::vector<double>& tiempo) {
    std::vector<double> x(tiempo.size());
    double desplazamiento = 0.0, paso = 0.005;
    for (size_t k = 0; k < tiempo.size(); ++k) {
        if (k > 0 && tiempo[k] < tiempo[k - 1])
            desplazamiento = x[k - 1] + paso - tiempo[k];
        else if (k > 0 && tiempo[k] > tiempo[k - 1])
            paso = tiempo[k] - tiempo[k - 1];
        x[k] = tiempo[k] + desplazamiento;
    }
    return x;
}

void registroCompleto(Hojas& h, const RegistroInforme& r) {
    const size_t n = std::min(r.tiempo.size(), r.fuerza.size());
    if (n == 0)
        return;
    const double encabezado = altoSeccion(h);
    h.asegura(encabezado + h.mm(kAltoRegistroMm));
    seccion(h, QStringLiteral("Registro completo"), h.y());
    h.baja(encabezado);

    QPainter& p = h.pintor();
    p.save();
    const QFont fuenteNumeros = fntFuenteArial(8, false);
    const QFont fuenteTitulos = fntFuenteArial(9, false);
    const QFont fuenteMarcas = fntFuenteArial(6.5, false);
    const QFontMetricsF mNumeros(fuenteNumeros, h.dispositivo());
    const QFontMetricsF mTitulos(fuenteTitulos, h.dispositivo());
    const QFontMetricsF mMarcas(fuenteMarcas, h.dispositivo());

    const std::vector<double> x = tiemposSeguidos(r.tiempo);
    const double x0 = 0.0;
    const double pasoX = pasoRedondo(std::max(x[n - 1], 0.001), 8);
    const double x1 = std::max(std::ceil(x[n - 1] / pasoX - 1e-9) * pasoX, pasoX);
    const auto [menor, mayor] = std::minmax_element(r.fuerza.begin(), r.fuerza.begin() + ptrdiff_t(n));
    double y0 = *menor, y1 = *mayor;
    const double holgura = std::max((y1 - y0) * 0.05, 1e-6);
    y0 -= holgura;
    y1 += holgura;
    const double pasoY = pasoRedondo(y1 - y0, 5);

    // The plot's box: the numbers and titles of the axes outside it, above it a row for the marks'
    // texts and two for the contractions' numbers.
    double anchoNumerosY = 0.0;
    for (double v = std::ceil(y0 / pasoY) * pasoY; v <= y1 + pasoY * 1e-9; v += pasoY)
        anchoNumerosY = std::max(anchoNumerosY, mNumeros.horizontalAdvance(numeroEje(v, pasoY)));
    const double izquierda = mTitulos.height() + h.mm(2.0) + anchoNumerosY + h.mm(1.5);
    const double arriba = 3 * mMarcas.height() + h.mm(1.0);
    const double abajo = mNumeros.height() + mTitulos.height() + h.mm(2.5);
    const QRectF caja(izquierda, h.y() + arriba, h.ancho() - izquierda - h.mm(2.0),
                      h.mm(kAltoRegistroMm) - arriba - abajo);
    const auto aX = [&](double t) { return caja.left() + (t - x0) / (x1 - x0) * caja.width(); };
    const auto aY = [&](double f) { return caja.bottom() - (f - y0) / (y1 - y0) * caja.height(); };

    // Grid, numbers and titles of the axes.
    p.setFont(fuenteNumeros);
    for (double v = std::ceil(y0 / pasoY) * pasoY; v <= y1 + pasoY * 1e-9; v += pasoY) {
        const double y = aY(v);
        p.setPen(QPen(QColor(0xdd, 0xdd, 0xdd), h.puntos(0.4)));
        p.drawLine(QPointF(caja.left(), y), QPointF(caja.right(), y));
        p.setPen(kColorTexto);
        p.drawText(QRectF(0.0, y - mNumeros.height() / 2, izquierda - h.mm(1.5), mNumeros.height()),
                   Qt::AlignRight | Qt::AlignVCenter, numeroEje(v, pasoY));
    }
    for (double v = std::ceil(x0 / pasoX) * pasoX; v <= x1 + pasoX * 1e-9; v += pasoX) {
        const double xx = aX(v);
        p.setPen(QPen(kColorTexto, h.puntos(0.6)));
        p.drawLine(QPointF(xx, caja.bottom()), QPointF(xx, caja.bottom() + h.mm(1.0)));
        const QString texto = numeroEje(v, pasoX);
        const double ancho = mNumeros.horizontalAdvance(texto);
        p.drawText(QRectF(xx - ancho, caja.bottom() + h.mm(1.0), 2 * ancho, mNumeros.height()),
                   Qt::AlignHCenter | Qt::AlignTop, texto);
    }
    p.setFont(fuenteTitulos);
    p.setPen(kColorTexto);
    p.drawText(QRectF(caja.left(), caja.bottom() + h.mm(1.5) + mNumeros.height(), caja.width(),
                      mTitulos.height()),
               Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Tiempo (s)"));
    p.save();
    p.translate(0.0, caja.center().y());
    p.rotate(-90.0);
    p.drawText(QRectF(-caja.height() / 2, 0.0, caja.height(), mTitulos.height()),
               Qt::AlignHCenter | Qt::AlignTop, r.strTituloFuerza);
    p.restore();

    // The marks: dashed lines, their texts above the box where there is room for them.
    p.setFont(fuenteMarcas);
    double finTextoMarca = -1.0;
    for (const RegistroInforme::Marca& m : r.marcas) {
        if (m.lngMuestra < 0 || size_t(m.lngMuestra) >= n)
            continue;
        const double xx = aX(x[size_t(m.lngMuestra)]);
        p.setPen(QPen(kColorMarca, h.puntos(0.5), Qt::DashLine));
        p.drawLine(QPointF(xx, caja.top()), QPointF(xx, caja.bottom()));
        const QString texto = mMarcas.elidedText(m.strTexto, Qt::ElideRight, h.mm(40.0));
        if (xx > finTextoMarca && !texto.isEmpty()) {
            p.setPen(kColorMarca);
            p.drawText(QPointF(xx, caja.top() - 3 * mMarcas.height() - h.mm(0.5) + mMarcas.ascent()),
                       texto);
            finTextoMarca = xx + mMarcas.horizontalAdvance(texto) + h.mm(1.0);
        }
    }

    // The trace, clipped to the box.
    p.save();
    p.setClipRect(caja.adjusted(-h.puntos(1), -h.puntos(1), h.puntos(1), h.puntos(1)));
    const auto columnas = static_cast<size_t>(std::max(1.0, caja.width() / h.mm(kColumnaTrazoMm)));
    QPolygonF trazo;
    if (n <= 2 * columnas) {
        for (size_t k = 0; k < n; ++k)
            trazo << QPointF(aX(x[k]), aY(r.fuerza[k]));
    } else {
        size_t k = 0;
        for (size_t c = 0; c < columnas && k < n; ++c) {
            const double hasta = x0 + (x1 - x0) * double(c + 1) / double(columnas);
            size_t kMenor = k, kMayor = k;
            for (; k < n && (x[k] <= hasta || c + 1 == columnas); ++k) {
                if (r.fuerza[k] < r.fuerza[kMenor])
                    kMenor = k;
                if (r.fuerza[k] > r.fuerza[kMayor])
                    kMayor = k;
            }
            const double xx = caja.left() + caja.width() * (double(c) + 0.5) / double(columnas);
            const size_t primero = std::min(kMenor, kMayor), segundo = std::max(kMenor, kMayor);
            trazo << QPointF(xx, aY(r.fuerza[primero]));
            if (segundo != primero)
                trazo << QPointF(xx, aY(r.fuerza[segundo]));
        }
    }
    p.setPen(QPen(kColorTrazo, h.puntos(0.6), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(trazo);
    p.restore();

    // The contractions of the table: a small triangle over the onset and the row's number, on the
    // row above the box (or the one above that, when two numbers would touch).
    p.setFont(fuenteMarcas);
    double finNumero[2] = {-1.0, -1.0};
    for (size_t i = 0; i < r.contracciones.size(); ++i) {
        const int32_t muestra = r.contracciones[i];
        if (muestra < 0 || size_t(muestra) >= n)
            continue;
        const double xx = aX(x[size_t(muestra)]);
        const double lado = h.mm(1.2);
        QPolygonF triangulo;
        triangulo << QPointF(xx - lado / 2, caja.top()) << QPointF(xx + lado / 2, caja.top())
                  << QPointF(xx, caja.top() + lado);
        p.setPen(Qt::NoPen);
        p.setBrush(kColorContraccion);
        p.drawPolygon(triangulo);
        p.setBrush(Qt::NoBrush);
        const QString numero = QString::number(i + 1);
        const double ancho = mMarcas.horizontalAdvance(numero);
        for (int fila = 0; fila < 2; ++fila) {
            if (xx - ancho / 2 > finNumero[fila]) {
                p.setPen(kColorContraccion);
                const double base = caja.top() - h.mm(0.3) - fila * mMarcas.height();
                p.drawText(QPointF(xx - ancho / 2, base - mMarcas.descent()), numero);
                finNumero[fila] = xx + ancho / 2 + h.mm(0.6);
                break;
            }
        }
    }
    p.setPen(QPen(kColorTexto, h.puntos(0.8)));
    p.drawRect(caja);
    p.restore();
    h.baja(h.mm(kAltoRegistroMm) + h.mm(4.0));
}

// The table: widths from its texts, titles on a grey band at the top of every sheet it takes,
// rows in light bands of alternate shade.
class Tabla {
public:
    Tabla(Hojas& h, const QStringList& titulos, const QList<QStringList>& filas)
        : h_(h), titulos_(titulos), filas_(filas) {
        columnas_ = static_cast<int>(titulos.size());
        for (const QStringList& f : filas)
            columnas_ = std::max(columnas_, static_cast<int>(f.size()));
        margenX_ = h.mm(1.6);
        margenY_ = h.mm(0.9);
        alineaciones();
        anchos();
    }

    void dibuja() {
        if (columnas_ == 0)
            return;
        const double encabezado = altoSeccion(h_);
        const Fila titulos = dispon(titulos_, true);
        const double primera = filas_.isEmpty() ? 0.0 : dispon(filas_.front(), false).alto;
        h_.asegura(encabezado + titulos.alto + primera);
        seccion(h_, QStringLiteral("Medidas"), h_.y());
        h_.baja(encabezado);
        dibujaTitulos(titulos);
        if (filas_.isEmpty()) {
            const auto l = parrafo(QStringLiteral("No hay medidas."), normal_, h_.dispositivo(),
                                   h_.ancho(), Qt::AlignLeft);
            h_.baja(margenY_);
            h_.pintor().setPen(kColorTexto);
            h_.escribe(*l, margenX_);
            return;
        }
        bool hojaNueva = true; // no row on this sheet yet: the next goes here, fit or not
        for (qsizetype i = 0; i < filas_.size(); ++i) {
            const Fila fila = dispon(filas_[i], false);
            if (fila.alto > h_.resto() && !hojaNueva) {
                raya(h_, h_.y(), 0.6, kColorRaya);
                h_.nueva();
                dibujaTitulos(titulos);
            }
            dibujaFila(fila, i % 2 == 1 ? QColor(0xf3, 0xf4, 0xf6) : QColor());
            hojaNueva = false;
        }
        raya(h_, h_.y(), 0.6, kColorRaya);
    }

private:
    // A row laid out: its cells' paragraphs and its height.
    struct Fila {
        std::vector<std::unique_ptr<QTextLayout>> celdas;
        double alto = 0.0;
        bool esTitulo = false;
    };

    QString celda(const QStringList& fila, int c) const {
        return c < fila.size() ? fila[c] : QString();
    }

    // A column of numbers (and gaps) is aligned right, title included; elsewhere a cell that is a
    // number is.
    void alineaciones() {
        numerica_.assign(static_cast<size_t>(columnas_), false);
        for (int c = 0; c < columnas_; ++c) {
            bool hayNumero = false, todos = true;
            for (const QStringList& f : filas_) {
                const QString t = celda(f, c);
                if (esNumero(t))
                    hayNumero = true;
                else if (!esHueco(t))
                    todos = false;
            }
            numerica_[static_cast<size_t>(c)] = hayNumero && todos;
        }
    }

    Qt::Alignment alineacion(const QString& texto, int c, bool esTitulo) const {
        const bool derecha = numerica_[static_cast<size_t>(c)] || (!esTitulo && esNumero(texto));
        return derecha ? Qt::AlignRight : Qt::AlignLeft;
    }

    // Each column as wide as its widest cell and title, in 9 points; what is left of the width is
    // shared out. A table too wide for the sheet breaks its titles between words, then takes
    // smaller letters, down to 7 points; if it still does not fit, the widest columns are
    // narrowed until it does and their texts break where they must.
    void anchos() {
        const double ancho = h_.ancho();
        const auto suma = [](const std::vector<double>& v) {
            double s = 0.0;
            for (double x : v)
                s += x;
            return s;
        };
        std::vector<double> natural, minimo;
        for (const double puntos : {9.0, 8.0, 7.0}) {
            normal_ = fntFuenteArial(puntos, false);
            negrita_ = fntFuenteArial(puntos, true);
            medidas(natural, minimo);
            if (suma(minimo) <= ancho)
                break;
        }
        const double sumaNatural = suma(natural), sumaMinimo = suma(minimo);
        anchos_.assign(static_cast<size_t>(columnas_), 0.0);
        if (sumaNatural <= ancho) {
            for (size_t k = 0; k < anchos_.size(); ++k)
                anchos_[k] = natural[k] + (ancho - sumaNatural) / columnas_;
        } else if (sumaMinimo <= ancho) {
            for (size_t k = 0; k < anchos_.size(); ++k)
                anchos_[k] = minimo[k] + (ancho - sumaMinimo) * (natural[k] - minimo[k]) /
                                             (sumaNatural - sumaMinimo);
        } else {
            // The narrow columns keep their width; the others share what is left equally.
            std::vector<double> orden = minimo;
            std::sort(orden.begin(), orden.end());
            double resto = ancho, tope = 0.0;
            size_t quedan = orden.size();
            for (const double w : orden) {
                if (w * static_cast<double>(quedan) > resto)
                    break;
                resto -= w;
                --quedan;
                tope = w;
            }
            if (quedan > 0)
                tope = resto / static_cast<double>(quedan);
            for (size_t k = 0; k < anchos_.size(); ++k)
                anchos_[k] = std::min(minimo[k], tope);
        }
    }

    // The width each column needs in the present letters: natural, with no text broken; least,
    // with the titles broken between words.
    void medidas(std::vector<double>& natural, std::vector<double>& minimo) const {
        const QFontMetricsF medidasNormal(normal_, h_.dispositivo());
        const QFontMetricsF medidasNegrita(negrita_, h_.dispositivo());
        natural.assign(static_cast<size_t>(columnas_), 0.0);
        minimo.assign(static_cast<size_t>(columnas_), 0.0);
        for (int c = 0; c < columnas_; ++c) {
            double celdas = 0.0;
            for (const QStringList& f : filas_)
                celdas = std::max(celdas, anchoNatural(celda(f, c), medidasNormal));
            const QString t = celda(titulos_, c);
            const auto k = static_cast<size_t>(c);
            natural[k] = std::max(celdas, anchoNatural(t, medidasNegrita)) + 2 * margenX_;
            minimo[k] = std::max(celdas, palabraMasAncha(t, medidasNegrita)) + 2 * margenX_;
        }
    }

    Fila dispon(const QStringList& fila, bool esTitulo) const {
        Fila r;
        r.esTitulo = esTitulo;
        const QFont& f = esTitulo ? negrita_ : normal_;
        double alto = QFontMetricsF(f, h_.dispositivo()).height();
        for (int c = 0; c < columnas_; ++c) {
            const QString t = celda(fila, c);
            r.celdas.push_back(
                parrafo(t, f, h_.dispositivo(),
                        std::max(1.0, anchos_[static_cast<size_t>(c)] - 2 * margenX_),
                        alineacion(t, c, esTitulo)));
            alto = std::max(alto, altoDe(*r.celdas.back()));
        }
        r.alto = alto + 2 * margenY_;
        return r;
    }

    void dibujaFila(const Fila& fila, const QColor& fondo) {
        QPainter& p = h_.pintor();
        if (fondo.isValid())
            p.fillRect(QRectF(0.0, h_.y(), h_.ancho(), fila.alto), fondo);
        p.setPen(kColorTexto);
        double x = 0.0;
        for (size_t k = 0; k < fila.celdas.size(); ++k) {
            // Titles sit at the bottom of their band, next to the column they name; cells at the
            // top of their row.
            const QTextLayout& l = *fila.celdas[k];
            const double y =
                fila.esTitulo ? h_.y() + fila.alto - margenY_ - altoDe(l) : h_.y() + margenY_;
            l.draw(&p, QPointF(x + margenX_, y));
            x += anchos_[k];
        }
        h_.baja(fila.alto);
    }

    void dibujaTitulos(const Fila& titulos) {
        dibujaFila(titulos, QColor(0xe1, 0xe5, 0xea));
        raya(h_, h_.y(), 0.8, QColor(0x40, 0x40, 0x40));
    }

    Hojas& h_;
    const QStringList& titulos_;
    const QList<QStringList>& filas_;
    QFont normal_, negrita_;
    int columnas_ = 0;
    double margenX_ = 0.0, margenY_ = 0.0;
    std::vector<bool> numerica_;
    std::vector<double> anchos_;
};

// --- Failures -----------------------------------------------------------------------------------

QString motivoApertura(const QString& ruta, const QSaveFile& archivo) {
    const QFileInfo destino(ruta);
    if (destino.isDir())
        return QStringLiteral("ya hay una carpeta con ese nombre");
    const QFileInfo carpeta(destino.absolutePath());
    const QString nombreCarpeta = QDir::toNativeSeparators(carpeta.filePath());
    if (!carpeta.exists())
        return QStringLiteral("la carpeta «%1» no existe").arg(nombreCarpeta);
    if (!carpeta.isDir())
        return QStringLiteral("«%1» no es una carpeta").arg(nombreCarpeta);
    if (archivo.error() == QFileDevice::PermissionsError || !carpeta.isWritable())
        return QStringLiteral("no hay permiso para escribir en la carpeta «%1»").arg(nombreCarpeta);
    return QStringLiteral("no se puede crear el fichero");
}

bool falla(QString* strError, const QString& ruta, const QString& motivo) {
    if (strError != nullptr)
        *strError = QStringLiteral("No se ha podido escribir el informe en «%1»: %2.")
                        .arg(QDir::toNativeSeparators(ruta), motivo);
    return false;
}

} // namespace

RegistroInforme fntRegistroInforme(const SenalGrabacion& senal, const std::vector<MarcaBuffer>& marcas,
                                   const TablaMedidas* tabla) {
    RegistroInforme r;
    r.tiempo = senal.tiempo;
    r.fuerza.reserve(senal.size());
    for (const double voltios : senal.fuerza)
        r.fuerza.push_back(senal.calibracion ? senal.calibracion->fntAUnidad(voltios) : voltios);
    r.strTituloFuerza = QStringLiteral("Fuerza (%1)")
                            .arg(senal.calibracion ? senal.calibracion->strUnidad : QStringLiteral("V"));
    for (const MarcaBuffer& m : marcas)
        r.marcas.push_back({m.lngPosicion, QString::fromStdString(m.strTexto)});
    if (tabla != nullptr)
        for (int f = 0; f < tabla->fntFilas(); ++f)
            r.contracciones.push_back(tabla->fntFila(f).medida.lngPosicion);
    return r;
}

bool fntEscribeInforme(const QString& strRuta, const DatosInforme& datosInforme,
                       QString* strError) {
    if (strRuta.trimmed().isEmpty())
        return falla(strError, strRuta, QStringLiteral("no se ha indicado ningún fichero"));
    // Written beside the target and renamed over it when whole.
    QSaveFile archivo(strRuta);
    if (!archivo.open(QIODevice::WriteOnly))
        return falla(strError, strRuta, motivoApertura(strRuta, archivo));
    {
        QPdfWriter escritor(&archivo);
        escritor.setResolution(kResolucion);
        escritor.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                           kMargenes, QPageLayout::Millimeter));
        escritor.setTitle(kTitulo);
        escritor.setCreator(QStringLiteral("Orvanto"));
        QPainter pintor;
        if (!pintor.begin(&escritor)) {
            archivo.cancelWriting();
            return falla(strError, strRuta, QStringLiteral("no se puede empezar el documento"));
        }
        pintor.setRenderHint(QPainter::Antialiasing);
        Hojas hojas(escritor, pintor, datosInforme.strFichero);
        titulo(hojas);
        datos(hojas, datosInforme);
        graficos(hojas, datosInforme.lPagina);
        registroCompleto(hojas, datosInforme.registro);
        Tabla(hojas, datosInforme.strTitulosTabla, datosInforme.filasTabla).dibuja();
        pintor.end();
    }
    if (!archivo.commit())
        return falla(strError, strRuta,
                     QStringLiteral("la escritura no se ha completado (puede que el disco esté "
                                    "lleno)"));
    return true;
}
