// Exporting a table to a text file for a spreadsheet, as the windows that hold one ask it: the
// save-file dialog (".txt" added to a name without an extension), then the recordings' format
// dialog for the decimal point and the separator, which starts at the user's own decimal point.
#pragma once

#include <QString>

#include <optional>

class QWidget;

struct Exportacion {
    QString strRuta;
    QString strPuntoDecimal;
    QString strSeparacion;
};

// strTitulo names both dialogs' purpose ("Exportar Medidas"); strNombreInicial is the file name
// offered. Nothing when either dialog was cancelled or the window padre went meanwhile.
std::optional<Exportacion> fntPideExportacion(QWidget* padre, const QString& strTitulo,
                                              const QString& strNombreInicial);
