#pragma once

// The attendance screens' own words, each from its inline map of the seven languages (the
// current language's text, else the English one). Words that other families show too come from
// PluginLabels; "Gast", the weekday chips and the level names stay as they are in every language.

#include <QString>

namespace diz::plugins::attendance {

// By name ("lists", "noList", ...); "" for an unknown name.
QString attendanceWord(const QString& name);

// The label of a minimum level: 0 "Alle", 25 "Member", 50 "Moderator", 100 "Admin", any other
// its number.
QString attendanceLevelLabel(qint64 level);

}  // namespace diz::plugins::attendance
