#pragma once

// The debug protocol's entries as the tests compare them: the text, and " — " and the detail
// when there is one.

#include "log/debug_log.h"

#include <QStringList>

namespace diz::testing {

inline QStringList debugLogLines(const log::DebugLog& log) {
  QStringList out;
  for (const log::DebugLogEntry& e : log.entriesSnapshot())
    out.append(e.text + (e.detail ? QStringLiteral(" — ") + *e.detail : QString()));
  return out;
}

}  // namespace diz::testing
