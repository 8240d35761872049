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
    // Opens a new sheet unless nothing is drawn on this one yet, so each protocol starts at the
    // top of its own sheet.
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

    // Both axes from zero (or below it, for a negative force) to a little past the largest value.
    double xMayor = 0.0, yMenor = 0.0, yMayor = 0.0;
    // Both series are scanned so that the axes hold the plateau as well as the force; starting at
    // 0 keeps zero inside both ranges.
    for (const auto* serie : {&c.fuerza, &c.meseta}) {
        for (const auto& [x, y] : *serie) {
            xMayor = std::max(xMayor, x);
            yMenor = std::min(yMenor, y);
            yMayor = std::max(yMayor, y);
        }
    }
    EjesGrafico ejes;
    // The 1e-3 floor keeps the range positive when every x is 0. For example, xMayor 37 gives a
    // raw step of 37/8 = 4.625, a step of 5 and x1 = ceil(7.4)·5 = 40; x1 is at least one step.
    ejes.pasoX = pasoRedondo(std::max(xMayor, 1e-3), 8);
    ejes.x1 = std::max(std::ceil(xMayor / ejes.pasoX - 1e-9) * ejes.pasoX, ejes.pasoX);
    ejes.pasoY = pasoRedondo(std::max(yMayor - yMenor, 1e-3), 5);
    // y0 is rounded down to a step and y1 up, at least one step above y0. For example, yMenor −0.3
    // and yMayor 12 give a step of 5, y0 = −5 and y1 = 15.
    ejes.y0 = std::floor(yMenor / ejes.pasoY + 1e-9) * ejes.pasoY;
    ejes.y1 = std::max(std::ceil(yMayor / ejes.pasoY - 1e-9) * ejes.pasoY, ejes.y0 + ejes.pasoY);
    ejes.strTituloX = c.strEjeX;
    ejes.strTituloY = c.strEjeY;
    const double izquierda = margenEjeY(h, ejes);
    // The box is 2 mm below the current height and loses the x axis' room from this height; its
    // left leaves room for the y axis' numbers and title.
    const double alto = std::min(h.mm(kAltoCurvaMm), h.resto());
    ejes.caja = QRectF(izquierda, h.y() + h.mm(2.0), h.ancho() - izquierda - h.mm(2.0),
                       alto - h.mm(2.0) - margenEjeX(h));
    // The axes go first so that the grid lies under the curves.
    dibujaEjes(h, ejes);

    QPainter& p = h.pintor();
    p.save();
    const QRectF& caja = ejes.caja;
    const QFont fuenteLeyenda = fntFuenteArial(8, false);
    const QFontMetricsF mLeyenda(fuenteLeyenda, h.dispositivo());

    // The curves: a line through the steps and a dot on each; the plateau dashed, with its name.
    const auto serie = [&](const std::vector<std::pair<double, double>>& puntos,
                           const QColor& color, Qt::PenStyle estilo) {
        // Points are turned into the writer's units through the axes. The brush is cleared at the
        // end so that the frame drawn later stays empty.
        QPolygonF linea;
        for (const auto& [x, y] : puntos)
            linea << QPointF(ejes.aX(x), ejes.aY(y));
        p.setPen(QPen(color, h.puntos(1.0), estilo, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(linea);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        for (const QPointF& punto : linea)
            p.drawEllipse(punto, h.mm(0.8), h.mm(0.8));
        p.setBrush(Qt::NoBrush);
    };
    serie(c.fuerza, kColorFuerza, Qt::SolidLine);
    // The legend is drawn only when there are two curves, one line per curve in its colour, at the
    // box's top left.
    if (!c.meseta.empty()) {
        serie(c.meseta, kColorMeseta, Qt::DashLine);
        p.setFont(fuenteLeyenda);
        const double y = caja.top() + h.mm(1.5);
        p.setPen(kColorFuerza);
        p.drawText(QPointF(caja.left() + h.mm(2.0), y + mLeyenda.ascent()),
                   QStringLiteral("Fuerza sobre base"));
        p.setPen(kColorMeseta);
        p.drawText(QPointF(caja.left() + h.mm(2.0), y + mLeyenda.height() + mLeyenda.ascent()),
                   QStringLiteral("Meseta sobre base"));
    }
    p.setPen(QPen(kColorTexto, h.puntos(0.8)));
    p.drawRect(caja);
    p.restore();
    // Moves down past the whole graph plus a 4 mm gap.
    h.baja(alto + h.mm(4.0));
}

} // namespace informe_pdf

std::vector<CurvaProtocoloInforme> fntCurvasProtocoloInforme(const SenalGrabacion& senal,
                                                            const std::vector<MarcaBuffer>& marcas) {
    // Each mark becomes a position and a text for fntResultadosDeGrabacion; each result it returns
    // gives one curve, in the same order.
    std::vector<MarcaGrabada> grabadas;
    for (const MarcaBuffer& m : marcas)
        grabadas.push_back({m.lngPosicion, QString::fromStdString(m.strTexto)});
    std::vector<CurvaProtocoloInforme> curvas;
    for (const auto& resultado : fntResultadosDeGrabacion(senal, grabadas)) {
        CurvaProtocoloInforme c;
        c.strTitulo = fntNombreProtocolo(resultado->tipo());
        c.strCifras = resultado->fntTextosCifras();
        c.strEjeX = resultado->fntTituloEjeX();
        c.strEjeY = resultado->fntTituloEjeY();
        c.fuerza = resultado->fntCurvaFuerza();
        c.meseta = resultado->fntCurvaMeseta();
        curvas.push_back(std::move(c));
    }
    return curvas;
}
