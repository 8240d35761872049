// The report of a practice, laid out on A4 sheets by hand: the title, the particulars as a column
// of labels and their values, the page of graphs painted by the charting kit as vectors, the whole
// recording drawn here (as vectors too, a column of least and greatest force per quarter
// millimetre), and the table with its titles repeated at the top of every sheet it runs over.
// Each sheet ends with the file name and its number. Texts are written as text (they can be searched and copied) in the
// program's face, Arial (Liberation Sans where Arial is not installed).
#include "history/informe.h"
#include "history/informe_hojas.h"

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

using namespace informe_pdf;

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
        for (const CurvaProtocoloInforme& curva : datosInforme.protocolos)
            curvaProtocolo(hojas, curva);
        pintor.end();
    }
    if (!archivo.commit())
        return falla(strError, strRuta,
                     QStringLiteral("la escritura no se ha completado (puede que el disco esté "
                                    "lleno)"));
    return true;
}
