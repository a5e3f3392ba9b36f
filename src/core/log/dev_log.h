#pragma once

#include <QString>

namespace diz::log {

// The developer log: one console line per event, "[Tag] text". Separate from the DebugLog.
void devLog(const QString& tag, const QString& text);
// A line whose text names its area itself ("Vault: …").
void devLog(const QString& text);

}  // namespace diz::log
