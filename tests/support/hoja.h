// Text split into rows and fields as a spreadsheet reads a delimited file: what the tests check
// saved recordings and exported tables with.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using Filas = std::vector<std::vector<std::string>>;

// Splits a text into rows of fields as a spreadsheet does: a field that begins with a quote runs to
// the next lone quote (a doubled quote inside is one quote) and may hold separators and line
// breaks; every row ends with a line feed.
inline Filas divideComoHoja(std::string_view texto, char separacion) {
    Filas filas;
    std::vector<std::string> fila;
    std::string campo;
    bool entreComillas = false;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        const char c = texto[i];
        if (entreComillas) {
            if (c == '"' && i + 1 < texto.size() && texto[i + 1] == '"') {
                campo += '"';
                ++i;
            } else if (c == '"') {
                entreComillas = false;
            } else {
                campo += c;
            }
        } else if (c == '"' && campo.empty()) {
            entreComillas = true;
        } else if (c == separacion) {
            fila.push_back(campo);
            campo.clear();
        } else if (c == '\n') {
            fila.push_back(campo);
            campo.clear();
            filas.push_back(fila);
            fila.clear();
        } else {
            campo += c;
        }
    }
    EXPECT_FALSE(entreComillas) << "a quoted field does not end";
    EXPECT_TRUE(campo.empty() && fila.empty()) << "the last row has no line feed";
    return filas;
}

// Whether a spreadsheet may take a field, as it reads it, for a formula and show what it computes
// instead of the text: a field that begins with "=" is one, and one that begins with "+", "-" or
// "@" may be ("+5", "-A1", "@SUM(A1)"); one that begins with an apostrophe stays text.
inline bool hojaPuedeCalcularlo(std::string_view campo) {
    return !campo.empty() && std::string_view("=+-@").find(campo.front()) != std::string_view::npos;
}
