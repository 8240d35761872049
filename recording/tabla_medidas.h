// The table of measurements of one recording, without any window: its rows (a measured contraction
// and the text of the mark it falls under), the columns' titles and cells as text, the text copied
// to the clipboard and the file it is exported to; and the model a table view shows it through.
#pragma once

#include "recording/calibracion.h"
#include "recording/medidas.h"
#include "sample_buffer/sample_buffer.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The columns, in their order.
enum class ColumnaMedida {
    Tiempo,          // "Tiempo (s)": the onset in the recording
    Marca,           // "Marca"
    Frecuencia,      // "Frecuencia (Hz)": the stimulation at the onset
    Amplitud,        // "Amplitud (V)"
    Base,            // "Base (g)": forces in the recording's unit ("V" without a calibration)
    Pico,            // "Pico (g)"
    Fuerza,          // "Fuerza sobre base (g)": the amplitude of the contraction, pico - base
    Meseta,          // "Meseta sobre base (g)": empty unless more than one stimulus took part
    TiempoPico,      // "Tiempo al pico (ms)"
    Semirrelajacion, // "Semirrelajación (ms)"
    Duracion,        // "Duración (ms)"
};
inline constexpr int kColumnasMedidas = 11;

struct FilaMedida {
    MedidaContraccion medida;
    QString strMarca; // the last mark at or before the onset; empty when there is none
};

class TablaMedidas {
public:
    // Forces are in the calibration's unit (volts without one), as the measurements give them.
    explicit TablaMedidas(const std::optional<Calibracion>& calibracion = std::nullopt);

    const std::optional<Calibracion>& calibracion() const { return calibracion_; }

    // The marks of the recording (sample position, text). Each row shows the last one at or before
    // its onset, the step of the practical the contraction belongs to; rows already in the table
    // take them too.
    void subFijaMarcas(std::vector<MarcaBuffer> marcas);
    // Rows stand in the order of the recording (by the onset's sample), however they were added.
    void subAnadeFila(const MedidaContraccion& medida);
    // The row a measurement would take.
    int fntLugarPara(const MedidaContraccion& medida) const;
    // A row already measures the contraction that begins at this sample.
    bool fntTieneInicio(int32_t lngPosicion) const;
    // Removes the rows at these indices (in any order; repeated or missing ones are ignored).
    void subQuitaFilas(std::vector<int> filas);

    int fntFilas() const { return int(filas_.size()); }
    const FilaMedida& fntFila(int fila) const { return filas_.at(std::size_t(fila)); }

    QString fntTitulo(int columna) const;
    // The same in two lines, broken at the blank nearest the middle, when it is longer than
    // kLargoTituloEnUnaLinea characters: a narrow column for a number keeps its whole title.
    QString fntTituloEnLineas(int columna) const;
    static constexpr qsizetype kLargoTituloEnUnaLinea = 12;
    int fntDecimales(int columna) const;
    // The number of a cell; nothing for the mark and for a row without a plateau.
    std::optional<double> fntValor(int fila, int columna) const;
    // A cell as text, numbers with the given decimal point ("," or ".") and their column's
    // decimals, no group separator; the mark's text as it is.
    QString fntCelda(int fila, int columna, const QString& strPunto) const;
    // The column titles, and every row's cells as fntCelda writes them.
    QStringList fntTitulos() const;
    QList<QStringList> fntCeldas(const QString& strPunto) const;

    // The titles and every row, fields separated by tabs and lines ended by line feeds, as a
    // spreadsheet takes them from the clipboard (a mark with a tab, a quote or a line break is
    // quoted, as in the recording file).
    QString fntTextoPortapapeles(const QString& strPunto) const;
    // The export file: UTF-8 with the mark a spreadsheet recognises, the titles and every row with
    // the decimal point ("," or ".") and separator (";" or ","); fields quoted as the recording
    // file quotes them. Empty for another decimal point or separator.
    QByteArray fntTextoFichero(const QString& strPunto, const QString& strSeparacion) const;
    // Writes the export file, replacing an earlier one only once the new one is whole. False when
    // it could not be written or the format is not one of the above.
    bool fntExporta(const QString& strRuta, const QString& strPunto,
                    const QString& strSeparacion) const;

private:
    QString fntMarcaEn(int32_t lngPosicion) const;

    std::optional<Calibracion> calibracion_;
    std::vector<MarcaBuffer> marcas_; // by position
    std::vector<FilaMedida> filas_;
};

// A number as a cell of such a table: its decimals and the decimal point given, no group separator;
// a value that rounds to zero has no sign.
QString fntNumeroCelda(double dblValor, int iDecimales, const QString& strPunto);
// Any table the program hands to a spreadsheet, as the table of measurements writes its own: the
// titles and the rows, fields separated by cSeparacion and ended by line feeds, each written as
// the recording file writes a field; the cells of the columns in columnasEscritas are texts the
// program did not compute (marks), kept from being taken for a formula.
QByteArray fntLineasTabla(const QStringList& titulos, const QList<QStringList>& filas,
                          char cSeparacion, const QList<int>& columnasEscritas);
// The export file of such a table: UTF-8 with the mark a spreadsheet recognises, then its lines
// with the separator (";" or ","); empty for another decimal point (not "," or ".") or separator.
QByteArray fntFicheroTabla(const QStringList& titulos, const QList<QStringList>& filas,
                           const QString& strPunto, const QString& strSeparacion,
                           const QList<int>& columnasEscritas);
// Writes an export file, replacing an earlier one only once the new one is whole. False when the
// text is empty or it could not be written.
bool fntEscribeFicheroExportado(const QString& strRuta, const QByteArray& texto);

// A table of measurements as a table view shows it: cells with the locale's decimal point,
// numbers to the right, the column titles across the top (long ones in two lines) and the row
// numbers down the side.
class ModeloTablaMedidas : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeloTablaMedidas(const std::optional<Calibracion>& calibracion = std::nullopt,
                                QObject* parent = nullptr);

    const TablaMedidas& tabla() const { return tabla_; }
    void subAnadeMedidas(const std::vector<MedidaContraccion>& medidas);
    void subFijaMarcas(std::vector<MarcaBuffer> marcas);
    void subQuitaFilas(std::vector<int> filas);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    TablaMedidas tabla_;
};
