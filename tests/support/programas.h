// Running a command-line tool from a test (pdftotext, pdfimages...).
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the program wrote on its standard output; no value when it is not installed, an empty text
// when it failed or did not end within a minute.
std::optional<QString> salidaDe(const QString& programa, const QStringList& argumentos);
