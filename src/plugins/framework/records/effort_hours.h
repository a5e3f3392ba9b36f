#pragma once

// Hours of effort as kanban cards, sprint items and availability entries keep them: a double of
// hours in memory, whole minutes in the JSON ("estimated_minutes"); an older record's "…hours"
// key is still read, never written.

#include "backend/base/json.h"

#include <QString>

namespace diz::plugins {

// Hours times 60, rounded half away from zero.
qint64 hoursToMinutes(double hours);
// The minutes key first (the key with its trailing "hours" replaced by "minutes", divided by
// 60), then the key itself, then the fallback; only numbers count.
double readHoursField(const Json& content, const char* key, double fallback = 0.0);
// The text of an input field: "" at 0 or below, the whole number for whole hours, else the
// shortest text that reads back as the same double, with "," as the decimal sign.
QString formatEstimateHours(double hours);
// Trimmed, "," read as "."; 0 for an empty text or one that spells no number.
double parseEstimateHours(const QString& text);

}  // namespace diz::plugins
