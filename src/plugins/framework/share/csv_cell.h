#pragma once

// One cell of an exported CSV text, as every family's export writes it.

#include <QString>

namespace diz::plugins {

// ";" becomes ",", a line feed or carriage return a blank, and a text that begins with "=", "+",
// "-", "@", a tab or a carriage return gets a leading "'", so no spreadsheet reads it as a
// formula and no cell splits its row.
QString csvCell(const QString& text);

}  // namespace diz::plugins
