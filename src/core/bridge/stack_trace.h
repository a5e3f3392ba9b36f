#pragma once

#include <QString>

namespace diz {

// The current call stack as text, one frame per line (best effort; symbol names where the
// binary exports them). Used for error reports, never on a hot path.
QString captureStackTrace(int skipFrames = 1);

}  // namespace diz
