#pragma once

// The calendar screens' own words, each from its inline map of the seven languages (the current
// language's text, else the English one). Words that other families show too come from
// PluginLabels.

#include <QString>

namespace diz::plugins::calendar {

// By name ("calendar", "manageCategories", ...); "" for an unknown name.
QString calendarWord(const QString& name);

}  // namespace diz::plugins::calendar
