// The report's graph of the whole recording: every sample as a column of least and greatest force
// per quarter millimetre (a small vector however long the recording), stretches after a pause laid
// after the one before, the marks, and the measured contractions numbered as the table's rows.
#include "history/informe.h"
#include "history/informe_hojas.h"

#include <QLocale>
#include <QPolygonF>

#include <cmath>
#include <vector>

namespace informe_pdf {
namespace {

// --- The whole recording -----------------------------------------------------------------------

constexpr double kAltoRegistroMm = 78.0;
// Width of a column of the trace: each is drawn as the least and the greatest force of its samples,
// so that the graph holds every sample and stays a small vector however long the recording.
constexpr double kColumnaTrazoMm = 0.25;
const QColor kColorTrazo(0x1f, 0x3f, 0x9f);
const QColor kColorMarca(0x70, 0x70, 0x70);
const QColor kColorContraccion(0xb0, 0x30, 0x20);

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

QFont fuenteNumerosEje() {
    return fntFuenteArial(8, false);
}
QFont fuenteTitulosEje() {
    return fntFuenteArial(9, false);
}

} // namespace

double margenEjeY(Hojas& h, const EjesGrafico& e) {
    const QFontMetricsF mNumeros(fuenteNumerosEje(), h.dispositivo());
    const QFontMetricsF mTitulos(fuenteTitulosEje(), h.dispositivo());
    double anchoNumeros = 0.0;
    for (double v = std::ceil(e.y0 / e.pasoY) * e.pasoY; v <= e.y1 + e.pasoY * 1e-9; v += e.pasoY)
        anchoNumeros = std::max(anchoNumeros, mNumeros.horizontalAdvance(numeroEje(v, e.pasoY)));
    return mTitulos.height() + h.mm(2.0) + anchoNumeros + h.mm(1.5);
}

double margenEjeX(Hojas& h) {
    return QFontMetricsF(fuenteNumerosEje(), h.dispositivo()).height() +
           QFontMetricsF(fuenteTitulosEje(), h.dispositivo()).height() + h.mm(2.5);
}

void dibujaEjes(Hojas& h, const EjesGrafico& e) {
    QPainter& p = h.pintor();
    p.save();
    const QFontMetricsF mNumeros(fuenteNumerosEje(), h.dispositivo());
    const QFontMetricsF mTitulos(fuenteTitulosEje(), h.dispositivo());
    const QRectF& caja = e.caja;
    p.setFont(fuenteNumerosEje());
    for (double v = std::ceil(e.y0 / e.pasoY) * e.pasoY; v <= e.y1 + e.pasoY * 1e-9; v += e.pasoY) {
        const double y = e.aY(v);
        p.setPen(QPen(QColor(0xdd, 0xdd, 0xdd), h.puntos(0.4)));
        p.drawLine(QPointF(caja.left(), y), QPointF(caja.right(), y));
        p.setPen(kColorTexto);
        p.drawText(QRectF(0.0, y - mNumeros.height() / 2, caja.left() - h.mm(1.5), mNumeros.height()),
                   Qt::AlignRight | Qt::AlignVCenter, numeroEje(v, e.pasoY));
    }
    for (double v = std::ceil(e.x0 / e.pasoX) * e.pasoX; v <= e.x1 + e.pasoX * 1e-9; v += e.pasoX) {
        const double xx = e.aX(v);
        p.setPen(QPen(kColorTexto, h.puntos(0.6)));
        p.drawLine(QPointF(xx, caja.bottom()), QPointF(xx, caja.bottom() + h.mm(1.0)));
        const QString texto = numeroEje(v, e.pasoX);
        const double ancho = mNumeros.horizontalAdvance(texto);
        p.drawText(QRectF(xx - ancho, caja.bottom() + h.mm(1.0), 2 * ancho, mNumeros.height()),
                   Qt::AlignHCenter | Qt::AlignTop, texto);
    }
    p.setFont(fuenteTitulosEje());
    p.setPen(kColorTexto);
    p.drawText(QRectF(caja.left(), caja.bottom() + h.mm(1.5) + mNumeros.height(), caja.width(),
                      mTitulos.height()),
               Qt::AlignHCenter | Qt::AlignTop, e.strTituloX);
    p.translate(0.0, caja.center().y());
    p.rotate(-90.0);
    p.drawText(QRectF(-caja.height() / 2, 0.0, caja.height(), mTitulos.height()),
               Qt::AlignHCenter | Qt::AlignTop, e.strTituloY);
    p.restore();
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
    const QFont fuenteMarcas = fntFuenteArial(6.5, false);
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
    EjesGrafico ejes{x0, x1, pasoX, y0, y1, pasoY, QStringLiteral("Tiempo (s)"), r.strTituloFuerza, {}};
    const double izquierda = margenEjeY(h, ejes);
    const double arriba = 3 * mMarcas.height() + h.mm(1.0);
    const double abajo = margenEjeX(h);
    ejes.caja = QRectF(izquierda, h.y() + arriba, h.ancho() - izquierda - h.mm(2.0),
                       h.mm(kAltoRegistroMm) - arriba - abajo);
    const QRectF& caja = ejes.caja;
    const auto aX = [&ejes](double t) { return ejes.aX(t); };
    const auto aY = [&ejes](double f) { return ejes.aY(f); };
    dibujaEjes(h, ejes);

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

} // namespace informe_pdf

RegistroInforme fntRegistroInforme(const SenalGrabacion& senal, const std::vector<MarcaBuffer>& marcas,
                                   const TablaMedidas* tabla) {
    RegistroInforme r;
    r.tiempo = senal.tiempo;
    r.fuerza.reserve(senal.size());
    for (const double voltios : senal.fuerza)
        r.fuerza.push_back(senal.calibracion ? senal.calibracion->fntAUnidad(voltios) : voltios);
    r.strTituloFuerza = fntTituloFuerzaConUnidad(senal.calibracion);
    for (const MarcaBuffer& m : marcas)
        r.marcas.push_back({m.lngPosicion, QString::fromStdString(m.strTexto)});
    if (tabla != nullptr)
        for (int f = 0; f < tabla->fntFilas(); ++f)
            r.contracciones.push_back(tabla->fntFila(f).medida.lngPosicion);
    return r;
}
