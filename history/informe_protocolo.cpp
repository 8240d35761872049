// The report's sheet of a guided protocol: the protocol's name, its figures, and its curve (the
// force of each step against the amplitude, the frequency or the time, with the trains' plateau
// beside it), drawn as vectors with axes from zero.
#include "history/informe.h"
#include "history/informe_hojas.h"

#include "protocol/resultado_protocolo.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace informe_pdf {
namespace {

constexpr double kAltoCurvaMm = 110.0;
const QColor kColorFuerza(0x1f, 0x3f, 0x9f);
const QColor kColorMeseta(0xb0, 0x30, 0x20);

} // namespace

void curvaProtocolo(Hojas& h, const CurvaProtocoloInforme& c) {
    if (!h.alPrincipio())
        h.nueva();
    const double encabezado = altoSeccion(h);
    seccion(h, QStringLiteral("Protocolo: ") + c.strTitulo, h.y());
    h.baja(encabezado);
    h.pintor().setPen(kColorTexto);
    for (const QString& cifra : c.strCifras) {
        const auto l = parrafo(cifra, fntFuenteArial(10, false), h.dispositivo(), h.ancho(),
                               Qt::AlignLeft);
        h.escribe(*l, 0.0);
    }
    h.baja(h.mm(5.0));

    QPainter& p = h.pintor();
    p.save();
    const QFont fuenteNumeros = fntFuenteArial(8, false);
    const QFont fuenteTitulos = fntFuenteArial(9, false);
    const QFontMetricsF mNumeros(fuenteNumeros, h.dispositivo());
    const QFontMetricsF mTitulos(fuenteTitulos, h.dispositivo());

    // Both axes from zero (or below it, for a negative force) to a little past the largest value.
    double xMayor = 0.0, yMenor = 0.0, yMayor = 0.0;
    for (const auto* serie : {&c.fuerza, &c.meseta}) {
        for (const auto& [x, y] : *serie) {
            xMayor = std::max(xMayor, x);
            yMenor = std::min(yMenor, y);
            yMayor = std::max(yMayor, y);
        }
    }
    const double pasoX = pasoRedondo(std::max(xMayor, 1e-3), 8);
    const double x1 = std::max(std::ceil(xMayor / pasoX - 1e-9) * pasoX, pasoX);
    const double pasoY = pasoRedondo(std::max(yMayor - yMenor, 1e-3), 5);
    const double y0 = std::floor(yMenor / pasoY + 1e-9) * pasoY;
    const double y1 = std::max(std::ceil(yMayor / pasoY - 1e-9) * pasoY, y0 + pasoY);

    double anchoNumerosY = 0.0;
    for (double v = y0; v <= y1 + pasoY * 1e-9; v += pasoY)
        anchoNumerosY = std::max(anchoNumerosY, mNumeros.horizontalAdvance(numeroEje(v, pasoY)));
    const double izquierda = mTitulos.height() + h.mm(2.0) + anchoNumerosY + h.mm(1.5);
    const double abajo = mNumeros.height() + mTitulos.height() + h.mm(2.5);
    const double alto = std::min(h.mm(kAltoCurvaMm), h.resto());
    const QRectF caja(izquierda, h.y() + h.mm(2.0), h.ancho() - izquierda - h.mm(2.0),
                      alto - h.mm(2.0) - abajo);
    const auto aX = [&](double x) { return caja.left() + x / x1 * caja.width(); };
    const auto aY = [&](double y) { return caja.bottom() - (y - y0) / (y1 - y0) * caja.height(); };

    // Grid, numbers and titles of the axes.
    p.setFont(fuenteNumeros);
    for (double v = y0; v <= y1 + pasoY * 1e-9; v += pasoY) {
        const double y = aY(v);
        p.setPen(QPen(QColor(0xdd, 0xdd, 0xdd), h.puntos(0.4)));
        p.drawLine(QPointF(caja.left(), y), QPointF(caja.right(), y));
        p.setPen(kColorTexto);
        p.drawText(QRectF(0.0, y - mNumeros.height() / 2, izquierda - h.mm(1.5), mNumeros.height()),
                   Qt::AlignRight | Qt::AlignVCenter, numeroEje(v, pasoY));
    }
    for (double v = 0.0; v <= x1 + pasoX * 1e-9; v += pasoX) {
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
               Qt::AlignHCenter | Qt::AlignTop, c.strEjeX);
    p.save();
    p.translate(0.0, caja.center().y());
    p.rotate(-90.0);
    p.drawText(QRectF(-caja.height() / 2, 0.0, caja.height(), mTitulos.height()),
               Qt::AlignHCenter | Qt::AlignTop, c.strEjeY);
    p.restore();

    // The curves: a line through the steps and a dot on each; the plateau dashed, with its name.
    const auto serie = [&](const std::vector<std::pair<double, double>>& puntos,
                           const QColor& color, Qt::PenStyle estilo) {
        QPolygonF linea;
        for (const auto& [x, y] : puntos)
            linea << QPointF(aX(x), aY(y));
        p.setPen(QPen(color, h.puntos(1.0), estilo, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(linea);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        for (const QPointF& punto : linea)
            p.drawEllipse(punto, h.mm(0.8), h.mm(0.8));
        p.setBrush(Qt::NoBrush);
    };
    serie(c.fuerza, kColorFuerza, Qt::SolidLine);
    if (!c.meseta.empty()) {
        serie(c.meseta, kColorMeseta, Qt::DashLine);
        p.setFont(fuenteNumeros);
        const double y = caja.top() + h.mm(1.5);
        p.setPen(kColorFuerza);
        p.drawText(QPointF(caja.left() + h.mm(2.0), y + mNumeros.ascent()),
                   QStringLiteral("Fuerza sobre base"));
        p.setPen(kColorMeseta);
        p.drawText(QPointF(caja.left() + h.mm(2.0), y + mNumeros.height() + mNumeros.ascent()),
                   QStringLiteral("Meseta sobre base"));
    }
    p.setPen(QPen(kColorTexto, h.puntos(0.8)));
    p.drawRect(caja);
    p.restore();
    h.baja(alto + h.mm(4.0));
}

} // namespace informe_pdf

std::vector<CurvaProtocoloInforme> fntCurvasProtocoloInforme(const SenalGrabacion& senal,
                                                            const std::vector<MarcaBuffer>& marcas) {
    std::vector<MarcaGrabada> grabadas;
    for (const MarcaBuffer& m : marcas)
        grabadas.push_back({m.lngPosicion, QString::fromStdString(m.strTexto)});
    std::vector<CurvaProtocoloInforme> curvas;
    for (const auto& resultado : fntResultadosDeGrabacion(senal, grabadas)) {
        CurvaProtocoloInforme c;
        c.strTitulo = fntNombreProtocolo(resultado->tipo());
        c.strCifras = resultado->fntTextosCifras();
        c.strEjeX = resultado->fntTituloEjeX();
        // On paper the force's axis names its unit, as the report's other graphs do.
        c.strEjeY = QStringLiteral("Fuerza sobre base (%1)")
                        .arg(senal.calibracion ? senal.calibracion->strUnidad : QStringLiteral("V"));
        c.fuerza = resultado->fntCurvaFuerza();
        c.meseta = resultado->fntCurvaMeseta();
        curvas.push_back(std::move(c));
    }
    return curvas;
}
