// The report of a practice: an A4 portrait PDF with the recording's particulars, the page of graphs
// a history window shows and a table of measurements.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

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
    // The table: its column titles and its rows of cells. Cells that are numbers are aligned to
    // the right, the rest to the left.
    QStringList strTitulosTabla;
    QList<QStringList> filasTabla;
};

// Writes the report to strRuta. The file appears whole or not at all: it is written beside the
// target and renamed over it, so a failure leaves whatever was there before. On failure returns
// false and, when strError is given, puts there a message in Spanish that says why.
bool fntEscribeInforme(const QString& strRuta, const DatosInforme& datos, QString* strError);
