// What the report's parts share: the writer's measures, the sheets the report is laid on (where
// the next thing goes, a new sheet with its foot when it does not fit), paragraphs of text, rules
// and section headings. Only the report's own files include it.
#pragma once

#include "history/informe.h"
#include "widgets/estilos.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QMarginsF>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <memory>

namespace informe_pdf {

// --- Measures -----------------------------------------------------------------------------------

inline constexpr int kResolucion = 1200; // of the writer: its units in an inch
// Margins of the sheet in millimetres; the foot of every sheet stands inside the bottom one.
inline const QMarginsF kMargenes(20.0, 16.0, 20.0, 16.0);
inline constexpr double kAltoPieMm = 8.0;
// A page of graphs goes to a new sheet when less than this is left on the current one.
inline constexpr double kAltoMinimoGraficosMm = 80.0;

inline const QString kTitulo = QStringLiteral("Informe de la práctica");

// Texts as the caller gave them, made fit for one paragraph: line ends become line separators,
// tabs and other control characters blanks.
inline QString textoDeParrafo(QString texto) {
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
inline bool esNumero(const QString& texto) {
    static const QRegularExpression numero(
        QStringLiteral(R"(^[+\-\x{2212}]?(\d+([.,]\d+)?|[.,]\d+)([eE][+\-]?\d+)?( ?%)?$)"));
    return numero.match(texto.trimmed()).hasMatch();
}

// What stands for a missing value in a column of numbers.
inline bool esHueco(const QString& texto) {
    const QString t = texto.trimmed();
    return t.isEmpty() || t == QStringLiteral("-") || t == QStringLiteral("\u2013") ||
           t == QStringLiteral("\u2014");
}

// A paragraph laid out in lines of a given width.
inline std::unique_ptr<QTextLayout> parrafo(const QString& texto, const QFont& fuente,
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

inline double altoDe(const QTextLayout& l) {
    return l.lineCount() == 0 ? 0.0 : l.boundingRect().height();
}

// Widest line of a text in one font, without wrapping.
inline double anchoNatural(const QString& texto, const QFontMetricsF& medidas) {
    double ancho = 0.0;
    for (const QString& linea : texto.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))))
        ancho = std::max(ancho, medidas.horizontalAdvance(linea));
    return ancho;
}

inline double palabraMasAncha(const QString& texto, const QFontMetricsF& medidas) {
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

inline const QColor kColorTexto(0x1a, 0x1a, 0x1a);
inline const QColor kColorEtiquetas(0x44, 0x44, 0x44);
inline const QColor kColorRaya(0x80, 0x80, 0x80);

inline void raya(Hojas& h, double y, double grosorPuntos, const QColor& color) {
    QPainter& p = h.pintor();
    p.save();
    p.setPen(QPen(color, h.puntos(grosorPuntos)));
    p.drawLine(QPointF(0.0, y), QPointF(h.ancho(), y));
    p.restore();
}

inline void seccion(Hojas& h, const QString& texto, double y) {
    const auto l =
        parrafo(texto, fntFuenteArial(12, true), h.dispositivo(), h.ancho(), Qt::AlignLeft);
    h.pintor().setPen(kColorTexto);
    l->draw(&h.pintor(), QPointF(0.0, y));
}

inline double altoSeccion(Hojas& h) {
    return QFontMetricsF(fntFuenteArial(12, true), h.dispositivo()).height() + h.mm(2.5);
}

// A round step for about n divisions of a range: 1, 2 or 5 times a power of ten.
inline double pasoRedondo(double rango, int n) {
    if (!(rango > 0))
        return 1.0;
    const double bruto = rango / n;
    const double potencia = std::pow(10.0, std::floor(std::log10(bruto)));
    for (const double m : {1.0, 2.0, 5.0})
        if (bruto <= m * potencia)
            return m * potencia;
    return 10.0 * potencia;
}

// An axis' number with the decimals its step needs, in the locale's decimal mark.
inline QString numeroEje(double valor, double paso) {
    const int decimales = std::clamp(-static_cast<int>(std::floor(std::log10(paso) + 1e-9)), 0, 6);
    if (std::fabs(valor) < paso * 1e-6)
        valor = 0.0;
    return QLocale().toString(valor, 'f', decimales);
}

// A graph's axes on a sheet: the ranges with their round steps and titles, and the box they frame
// (in the writer's units), and where a value goes in it.
struct EjesGrafico {
    double x0 = 0.0, x1 = 1.0, pasoX = 1.0;
    double y0 = 0.0, y1 = 1.0, pasoY = 1.0;
    QString strTituloX, strTituloY;
    QRectF caja;
    double aX(double x) const { return caja.left() + (x - x0) / (x1 - x0) * caja.width(); }
    double aY(double y) const { return caja.bottom() - (y - y0) / (y1 - y0) * caja.height(); }
};
// Room the y axis' numbers and title take at the left of the box, and the x axis' under it.
double margenEjeY(Hojas& h, const EjesGrafico& e);
double margenEjeX(Hojas& h);
// The y axis' grid and numbers, the x axis' ticks and numbers, and both titles, around e.caja.
void dibujaEjes(Hojas& h, const EjesGrafico& e);

// The graph of the whole recording under its heading; nothing for an empty recording.
void registroCompleto(Hojas& h, const RegistroInforme& r);

// A guided protocol on a sheet of its own: its heading, its figures and its curve.
void curvaProtocolo(Hojas& h, const CurvaProtocoloInforme& c);

} // namespace informe_pdf
