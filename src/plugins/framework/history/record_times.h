#pragma once

// The times of plugin records as their JSON carries them: UTC ISO-8601 text ending in "Z", with
// microsecond digits only when they are not zero. Shared by every family that writes such times.

#include "plugins/framework/records/iso_micros.h"

#include <QString>

#include <optional>

namespace diz::plugins {

// `utcMicrosText` is the one of records/iso_micros.h.

// An ISO-8601 text (read with tryParseDateTime) as microseconds since the epoch; the digits of a
// fraction beyond the milliseconds are kept up to the microseconds. None when it does not parse.
std::optional<qint64> isoTextMicros(const QString& text);

}  // namespace diz::plugins
