#pragma once

#include <QCoroTask>

namespace diz::backend {

// Keys arrived: every open timeline reads its window again, one after the other, so messages
// that could not be decrypted before show. A failing refresh is logged and the next one runs;
// never fails.
QCoro::Task<void> reevaluateOpenTimelines();

}  // namespace diz::backend
