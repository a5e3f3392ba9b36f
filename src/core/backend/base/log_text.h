#pragma once

#include <QString>

namespace diz::backend {

// An id as log notes show it: longer than 12 characters, its first 12 and "…".
inline QString abbreviateForLog(const QString& id) { return id.size() > 12 ? id.left(12) + QStringLiteral("…") : id; }

}  // namespace diz::backend
