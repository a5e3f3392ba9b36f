#pragma once

#include <QCoroTask>
#include <QString>

namespace diz::backend {

// Reloads every open timeline of the room, one after the other, so a sent event shows at once.
// A failing reload is logged and the next timeline is still reloaded; never fails.
QCoro::Task<void> refreshTimelinesAfterSend(QString roomId);
// Keys arrived: every open timeline reads its window again, so messages that could not be
// decrypted before show. Failures are logged the same way; never fails.
QCoro::Task<void> reevaluateOpenTimelines();

}  // namespace diz::backend
