// The report of a practice: an A4 portrait PDF with the recording's particulars, the page of graphs
// a history window shows, a graph of the whole recording and a table of measurements.
#pragma once

#include "recording/medidas.h"
#include "recording/tabla_medidas.h"
#include "sample_buffer/sample_buffer.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>
#include <vector>

// The whole recording, for its graph: every sample's force against its time, the marks, and the
// contractions of the table numbered as its rows.
struct RegistroInforme {
    std::vector<double> tiempo; // s, as recorded: at 0 again where a paused recording went on
    std::vector<double> fuerza; // in the unit of strTituloFuerza
    QString strTituloFuerza;    // "Fuerza (V)", "Fuerza (g)"...
    struct Marca {
        int32_t lngMuestra = 0;
        QString strTexto;
    };
    std::vector<Marca> marcas;
    std::vector<int32_t> contracciones; // the onset's sample of each row of the table, in order

    bool empty() const { return tiempo.empty(); }
};
// The graph's data from a recording, its marks and its table (none: no contractions). A stretch
// recorded after a pause is drawn after the one before it.
RegistroInforme fntRegistroInforme(const SenalGrabacion& senal, const std::vector<MarcaBuffer>& marcas,
                                   const TablaMedidas* tabla);

// A guided protocol held by the recording, for a sheet of its own: its name, its figures, the
// titles of its curve's axes and the curve's points (the force of each step, and the plateau of
// the trains that have one), as its result window shows them.
struct CurvaProtocoloInforme {
    QString strTitulo;
    QStringList strCifras;
    QString strEjeX;
    QString strEjeY;
    std::vector<std::pair<double, double>> fuerza;
    std::vector<std::pair<double, double>> meseta;
};
// The protocols of a recording, rebuilt from its samples and the marks of their steps; none when it
// holds no step marks.
std::vector<CurvaProtocoloInforme> fntCurvasProtocoloInforme(const SenalGrabacion& senal,
                                                            const std::vector<MarcaBuffer>& marcas);

// What the report shows, as the caller words it.
struct DatosInforme {
    QString strExperimento; // the experiment text; may run over several lines
    QString strFecha;       // the date, already written out
    QString strFichero;     // the recording's file name
    // One line on the force's unit, e.g. "Calibración: 1 V = 10,0 g" or "Sin calibrar: fuerza en
    // voltios"; what comes before the first ": " stands in the column of the other labels.
    QString strCalibracion;
    // The charting kit's page of graphs to draw; 0 for none.
    int32_t lPagina = 0;
    // The whole recording, drawn under the page; empty for none.
    RegistroInforme registro;
    // The table: its column titles and its rows of cells. Cells that are numbers are aligned to
    // the right, the rest to the left.
    QStringList strTitulosTabla;
    QList<QStringList> filasTabla;
    // The guided protocols, a sheet each after the table.
    std::vector<CurvaProtocoloInforme> protocolos;
};

// Writes the report to strRuta. The file appears whole or not at all: it is written beside the
// target and renamed over it, so a failure leaves whatever was there before. On failure returns
// false and, when strError is given, puts there a message in Spanish that says why.
bool fntEscribeInforme(const QString& strRuta, const DatosInforme& datos, QString* strError);
