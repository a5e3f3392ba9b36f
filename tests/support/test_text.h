#pragma once

#include <QString>

#include <ostream>
#include <string>

// Texts of a test as QStrings, for sources built without Qt's implicit casts from char*.
inline QString s(const char* text) { return QString::fromUtf8(text); }
inline QString q(const std::string& text) { return QString::fromStdString(text); }

// GoogleTest prints a QString in its failure messages as the text it holds.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
