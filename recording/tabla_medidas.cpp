/*
 * Keeps the measured contractions as table rows and turns them into text. A TablaMedidas holds its
 * rows sorted by onset sample, and each row carries the text of the last mark at or before its
 * onset. Cells become text with the decimal point the caller asks for. The rows go out as
 * tab-separated clipboard text, or as a file with the UTF-8 mark, a ';' or ',' separator and an
 * atomic write. ModeloTablaMedidas presents a TablaMedidas as a Qt table model and wraps each
 * insertion and removal in the begin/end calls, so attached views stay in step with the rows.
 */
#include "recording/tabla_medidas.h"

#include <QLocale>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// The UTF-8 mark at the start of a file, which tells a spreadsheet how the file is written (the
// recording file starts with it too).
constexpr char kMarcaUtf8[] = "\xEF\xBB\xBF";

// An index past the enum's values matches no case in the switches below, so it falls to their
// trailing returns: an empty title, 0 decimals, no value.
ColumnaMedida columna(int c) {
    return static_cast<ColumnaMedida>(c);
}

// A field as the recording file writes it; a typed text (a mark) as it writes its marks, so that
// no spreadsheet takes it for a formula.
QByteArray campo(const QString& texto, char separacion, bool bTextoEscrito) {
    // The text goes through UTF-8 and a string_view so the same field writers as the recording
    // file's can be used; their std::string result is copied back into bytes.
    const QByteArray utf8 = texto.toUtf8();
    const std::string_view vista(utf8.constData(), std::size_t(utf8.size()));
    const std::string escrito = bTextoEscrito ? fntCampoTextoFichero(vista, separacion)
                                              : fntCampoFichero(vista, separacion);
    return QByteArray(escrito.data(), qsizetype(escrito.size()));
}

// One line of fields, each through campo(), ended by a line feed; the cells of the columns given
// are typed texts.
QByteArray linea(const QStringList& campos, char separacion, const QList<int>& columnasEscritas) {
    QByteArray texto;
    for (qsizetype c = 0; c < campos.size(); ++c) {
        // The separator goes only between fields, so a line of n fields holds n-1 separators and
        // no trailing one.
        if (c > 0) {
            texto += separacion;
        }
        texto += campo(campos[c], separacion, columnasEscritas.contains(int(c)));
    }
    return texto + '\n';
}

// Only the mark column holds free text typed by the user; every other column is numbers.
const QList<int> kColumnasEscritas = {int(ColumnaMedida::Marca)};

} // namespace

QString fntNumeroCelda(double dblValor, int iDecimales, const QString& strPunto) {
    // A value that rounds to zero at the decimals shown is set to exact 0, so no "-0.00" appears.
    // For example, -0.004 with 2 decimals gives 0.4, which rounds to 0, and the cell shows "0.00".
    if (std::round(std::fabs(dblValor) * std::pow(10.0, iDecimales)) == 0.0) {
        dblValor = 0.0;
    }
    // The C locale always writes a '.' point, which is then swapped for the point asked for.
    QString texto = QLocale::c().toString(dblValor, 'f', iDecimales);
    texto.replace(QLatin1Char('.'), strPunto);
    return texto;
}

QByteArray fntLineasTabla(const QStringList& titulos, const QList<QStringList>& filas,
                          char cSeparacion, const QList<int>& columnasEscritas) {
    // An empty list is passed for the titles, so the title line never uses the typed-text form.
    QByteArray texto = linea(titulos, cSeparacion, {});
    for (const QStringList& fila : filas) {
        texto += linea(fila, cSeparacion, columnasEscritas);
    }
    return texto;
}

QByteArray fntFicheroTabla(const QStringList& titulos, const QList<QStringList>& filas,
                           const QString& strPunto, const QString& strSeparacion,
                           const QList<int>& columnasEscritas) {
    // Only ',' or '.' as the point and ';' or ',' as the separator are accepted; any other choice
    // gives an empty array, which fntEscribeFicheroExportado refuses to write.
    const bool puntoValido = strPunto == QStringLiteral(",") || strPunto == QStringLiteral(".");
    const bool separacionValida =
        strSeparacion == QStringLiteral(";") || strSeparacion == QStringLiteral(",");
    if (!puntoValido || !separacionValida) {
        return QByteArray();
    }
    // The separator is checked above to be one Latin-1 character, so its first character is the
    // whole of it.
    return QByteArray(kMarcaUtf8) +
           fntLineasTabla(titulos, filas, strSeparacion.at(0).toLatin1(), columnasEscritas);
}

bool fntEscribeFicheroExportado(const QString& strRuta, const QByteArray& texto) {
    // A valid table always holds at least the UTF-8 mark, so empty text can only come from a
    // rejected point or separator.
    if (texto.isEmpty()) {
        return false;
    }
    // QSaveFile writes to a temporary file and only replaces the target on commit(), so a failure
    // leaves any existing file as it was.
    QSaveFile fichero(strRuta);
    if (!fichero.open(QIODevice::WriteOnly)) {
        return false;
    }
    // A short write is cancelled so that the commit below never puts a partial file in place.
    if (fichero.write(texto) != texto.size()) {
        fichero.cancelWriting();
        return false;
    }
    return fichero.commit();
}

TablaMedidas::TablaMedidas(const std::optional<Calibracion>& calibracion)
    : calibracion_(calibracion) {}

void TablaMedidas::subFijaMarcas(std::vector<MarcaBuffer> marcas) {
    // The sort is stable, so marks on one position keep the order they were given; fntMarcaEn then
    // finds the later one of them. Every row's mark text is then worked out again against the new
    // list.
    std::stable_sort(marcas.begin(), marcas.end(), [](const MarcaBuffer& a, const MarcaBuffer& b) {
        return a.lngPosicion < b.lngPosicion;
    });
    marcas_ = std::move(marcas);
    for (FilaMedida& fila : filas_) {
        fila.strMarca = fntMarcaEn(fila.medida.lngPosicion);
    }
}

QString TablaMedidas::fntMarcaEn(int32_t lngPosicion) const {
    // The first mark past the position; the one before it is the last at or before it (of two on
    // one position, the later one).
    const auto tras = std::upper_bound(
        marcas_.begin(), marcas_.end(), lngPosicion,
        [](int32_t posicion, const MarcaBuffer& m) { return posicion < m.lngPosicion; });
    // No mark lies at or before the position, so the row has no mark text.
    if (tras == marcas_.begin()) {
        return QString();
    }
    return QString::fromStdString(std::prev(tras)->strTexto);
}

int TablaMedidas::fntLugarPara(const MedidaContraccion& medida) const {
    // upper_bound puts a new row after any rows with the same onset. With rows at 100, 200, 200
    // and 300, a new row at 200 goes to index 3.
    const auto lugar = std::upper_bound(
        filas_.begin(), filas_.end(), medida.lngPosicion,
        [](int32_t posicion, const FilaMedida& f) { return posicion < f.medida.lngPosicion; });
    return static_cast<int>(lugar - filas_.begin());
}

bool TablaMedidas::fntTieneInicio(int32_t lngPosicion) const {
    // lower_bound finds the first row at or after the position; the result is true only when that
    // row's onset is exactly the position.
    const auto primera = std::lower_bound(
        filas_.begin(), filas_.end(), lngPosicion,
        [](const FilaMedida& f, int32_t posicion) { return f.medida.lngPosicion < posicion; });
    return primera != filas_.end() && primera->medida.lngPosicion == lngPosicion;
}

void TablaMedidas::subAnadeFila(const MedidaContraccion& medida) {
    // Inserting at fntLugarPara keeps filas_ sorted by onset, which the binary searches in
    // fntLugarPara and fntTieneInicio rely on.
    filas_.insert(filas_.begin() + fntLugarPara(medida), {medida, fntMarcaEn(medida.lngPosicion)});
}

void TablaMedidas::subQuitaFilas(std::vector<int> filas) {
    // Duplicate indices are removed, and erasing runs from the highest index down so earlier
    // erasures do not shift the rows still to go. {3,1,3} becomes {1,3}: row 3 is erased first,
    // then row 1. Indices out of range are skipped.
    std::sort(filas.begin(), filas.end());
    filas.erase(std::unique(filas.begin(), filas.end()), filas.end());
    for (auto it = filas.rbegin(); it != filas.rend(); ++it) {
        if (*it >= 0 && *it < fntFilas()) {
            filas_.erase(filas_.begin() + *it);
        }
    }
}

QString TablaMedidas::fntTitulo(int c) const {
    const QString unidad = fntUnidadMedidaFuerza(calibracion_);
    switch (columna(c)) {
    case ColumnaMedida::Tiempo:
        return QStringLiteral("Tiempo (s)");
    case ColumnaMedida::Marca:
        return QStringLiteral("Marca");
    case ColumnaMedida::Frecuencia:
        return QStringLiteral("Frecuencia (Hz)");
    case ColumnaMedida::Amplitud:
        return QStringLiteral("Amplitud (V)");
    case ColumnaMedida::Base:
        return QStringLiteral("Base (%1)").arg(unidad);
    case ColumnaMedida::Pico:
        return QStringLiteral("Pico (%1)").arg(unidad);
    case ColumnaMedida::Fuerza:
        return QStringLiteral("Fuerza sobre base (%1)").arg(unidad);
    case ColumnaMedida::Meseta:
        return QStringLiteral("Meseta sobre base (%1)").arg(unidad);
    case ColumnaMedida::TiempoPico:
        return QStringLiteral("Tiempo al pico (ms)");
    case ColumnaMedida::Semirrelajacion:
        return QStringLiteral("Semirrelajación (ms)");
    case ColumnaMedida::Duracion:
        return QStringLiteral("Duración (ms)");
    }
    return QString();
}

int TablaMedidas::fntDecimales(int c) const {
    switch (columna(c)) {
    case ColumnaMedida::Tiempo:
        return 3; // the recording's times are whole milliseconds
    case ColumnaMedida::Marca:
        return 0;
    case ColumnaMedida::Frecuencia:
        return 1;
    case ColumnaMedida::Amplitud:
        return 2; // as the readouts show it
    case ColumnaMedida::Base:
    case ColumnaMedida::Pico:
    case ColumnaMedida::Fuerza:
    case ColumnaMedida::Meseta:
        return fntDecimalesFuerza(calibracion_);
    case ColumnaMedida::TiempoPico:
    case ColumnaMedida::Semirrelajacion:
    case ColumnaMedida::Duracion:
        return 0; // samples are 5 ms apart
    }
    return 0;
}

// The mark column returns no number because its cell is text; a measurement with no plateau also
// gives no value, which shows as an empty cell.
std::optional<double> TablaMedidas::fntValor(int fila, int c) const {
    const MedidaContraccion& m = fntFila(fila).medida;
    switch (columna(c)) {
    case ColumnaMedida::Tiempo:
        return m.dblTiempo;
    case ColumnaMedida::Marca:
        return std::nullopt;
    case ColumnaMedida::Frecuencia:
        return m.dblFrecuencia;
    case ColumnaMedida::Amplitud:
        return m.dblAmplitudEstimulo;
    case ColumnaMedida::Base:
        return m.dblBase;
    case ColumnaMedida::Pico:
        return m.dblPico;
    case ColumnaMedida::Fuerza:
        return m.dblFuerza;
    case ColumnaMedida::Meseta:
        return m.dblMeseta;
    case ColumnaMedida::TiempoPico:
        return m.dblTiempoPicoMs;
    case ColumnaMedida::Semirrelajacion:
        return m.dblSemirrelajacionMs;
    case ColumnaMedida::Duracion:
        return m.dblDuracionMs;
    }
    return std::nullopt;
}

QString TablaMedidas::fntCelda(int fila, int c, const QString& strPunto) const {
    // The mark cell comes from the row's stored text and not through fntValor.
    if (columna(c) == ColumnaMedida::Marca) {
        return fntFila(fila).strMarca;
    }
    const std::optional<double> valor = fntValor(fila, c);
    return valor ? fntNumeroCelda(*valor, fntDecimales(c), strPunto) : QString();
}

QString TablaMedidas::fntTituloEnLineas(int columna) const {
    QString titulo = fntTitulo(columna);
    // A title longer than kLargoTituloEnUnaLinea is split into two lines at a single blank.
    if (titulo.size() <= kLargoTituloEnUnaLinea) {
        return titulo;
    }
    // At the blank nearest the middle.
    qsizetype mejor = -1;
    for (qsizetype i = titulo.indexOf(QLatin1Char(' ')); i >= 0;
         i = titulo.indexOf(QLatin1Char(' '), i + 1)) {
        // Comparing 2i with the length finds the blank nearest the middle without halving the
        // length; on a tie the earlier blank is kept. For "Tiempo al pico (ms)", of length 19, the
        // blanks are at 6, 9 and 14, giving distances 7, 1 and 9, so the title becomes "Tiempo al"
        // and "pico (ms)".
        if (mejor < 0 || std::abs(2 * i - titulo.size()) < std::abs(2 * mejor - titulo.size())) {
            mejor = i;
        }
    }
    // A title with no blank stays on one line.
    if (mejor >= 0) {
        titulo[mejor] = QLatin1Char('\n');
    }
    return titulo;
}

QStringList TablaMedidas::fntTitulos() const {
    QStringList titulos;
    for (int c = 0; c < kColumnasMedidas; ++c) {
        titulos << fntTitulo(c);
    }
    return titulos;
}

QList<QStringList> TablaMedidas::fntCeldas(const QString& strPunto) const {
    QList<QStringList> filas;
    for (int f = 0; f < fntFilas(); ++f) {
        QStringList fila;
        for (int c = 0; c < kColumnasMedidas; ++c) {
            fila << fntCelda(f, c, strPunto);
        }
        filas << fila;
    }
    return filas;
}

QString TablaMedidas::fntTextoPortapapeles(const QString& strPunto) const {
    // The clipboard text uses a tab separator, has no UTF-8 mark and does not check the point;
    // only the file export limits the point and the separator.
    return QString::fromUtf8(
        fntLineasTabla(fntTitulos(), fntCeldas(strPunto), '\t', kColumnasEscritas));
}

QByteArray TablaMedidas::fntTextoFichero(const QString& strPunto,
                                         const QString& strSeparacion) const {
    // The cells are written with the point asked for; an unknown one gives no file anyway.
    return fntFicheroTabla(fntTitulos(), fntCeldas(strPunto), strPunto, strSeparacion,
                           kColumnasEscritas);
}

bool TablaMedidas::fntExporta(const QString& strRuta, const QString& strPunto,
                              const QString& strSeparacion) const {
    return fntEscribeFicheroExportado(strRuta, fntTextoFichero(strPunto, strSeparacion));
}

// --- Model ---

ModeloTablaMedidas::ModeloTablaMedidas(const std::optional<Calibracion>& calibracion,
                                       QObject* parent)
    : QAbstractTableModel(parent), tabla_(calibracion) {}

void ModeloTablaMedidas::subAnadeMedidas(const std::vector<MedidaContraccion>& medidas) {
    // Each measurement is placed on its own, and the position is taken before the insertion with
    // the same fntLugarPara that subAnadeFila uses. So the row announced to views is the row
    // actually inserted, even when the new measurements are not in order.
    if (medidas.empty()) {
        return;
    }
    for (const MedidaContraccion& m : medidas) {
        const int lugar = tabla_.fntLugarPara(m);
        beginInsertRows(QModelIndex(), lugar, lugar);
        tabla_.subAnadeFila(m);
        endInsertRows();
    }
}

void ModeloTablaMedidas::subFijaMarcas(std::vector<MarcaBuffer> marcas) {
    tabla_.subFijaMarcas(std::move(marcas));
    // Only the mark column can change, so only that column is reported, across every row. An empty
    // table reports nothing, since index(-1, c) would not be a valid index.
    if (tabla_.fntFilas() > 0) {
        const int c = int(ColumnaMedida::Marca);
        emit dataChanged(index(0, c), index(tabla_.fntFilas() - 1, c));
    }
}

void ModeloTablaMedidas::subQuitaFilas(std::vector<int> filas) {
    // The indices are handled as in TablaMedidas::subQuitaFilas: unique, highest first and
    // range-checked. Each row is removed alone inside its own begin/end pair, so views see one row
    // removed at a time.
    std::sort(filas.begin(), filas.end());
    filas.erase(std::unique(filas.begin(), filas.end()), filas.end());
    for (auto it = filas.rbegin(); it != filas.rend(); ++it) {
        if (*it < 0 || *it >= tabla_.fntFilas()) {
            continue;
        }
        beginRemoveRows(QModelIndex(), *it, *it);
        tabla_.subQuitaFilas({*it});
        endRemoveRows();
    }
}

int ModeloTablaMedidas::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent has no rows or columns.
    return parent.isValid() ? 0 : tabla_.fntFilas();
}

int ModeloTablaMedidas::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnasMedidas;
}

QVariant ModeloTablaMedidas::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= tabla_.fntFilas() || index.column() >= kColumnasMedidas) {
        return QVariant();
    }
    const bool marca = columna(index.column()) == ColumnaMedida::Marca;
    switch (role) {
    case Qt::DisplayRole:
        // The view shows the system locale's decimal point, while exports use the point the caller
        // passes.
        return tabla_.fntCelda(index.row(), index.column(), QLocale().decimalPoint());
    case Qt::ToolTipRole:
        // The tooltip repeats the whole mark text, which a narrow cell may show only in part.
        return marca ? QVariant(tabla_.fntFila(index.row()).strMarca) : QVariant();
    case Qt::TextAlignmentRole:
        // Mark text lines up on the left and numbers on the right.
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (marca ? Qt::AlignLeft : Qt::AlignRight));
    default:
        return QVariant();
    }
}

QVariant ModeloTablaMedidas::headerData(int section, Qt::Orientation orientation,
                                        int role) const {
    if (role != Qt::DisplayRole) {
        return QVariant();
    }
    if (orientation == Qt::Horizontal) {
        return section >= 0 && section < kColumnasMedidas
                   ? QVariant(tabla_.fntTituloEnLineas(section))
                   : QVariant();
    }
    // Rows are numbered from 1 in the vertical header.
    return section + 1;
}
