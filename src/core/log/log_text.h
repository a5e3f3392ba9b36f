#pragma once

#include <QString>

namespace diz::log {

// An id of more than 8 characters as "…" and its last 8; a shorter one unchanged. For log and
// trace lines.
QString shortEventId(const QString& id);
// One line: each line break a blank, each run of white space one blank; more than 160
// characters cut to 160 and "…".
QString oneLineLogText(const QString& text);

}  // namespace diz::log
