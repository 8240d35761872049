// "Marcas": the list of a recording's marks (time and text); the one chosen is the page to go to.
#pragma once

#include <QStringList>

#include <optional>

class QWidget;

// Shows the list (one line per mark) and returns the index chosen, or nothing when the list was
// cancelled or its parent went while it was up.
std::optional<int> fntEligeMarca(QWidget* padre, const QStringList& lineas);
