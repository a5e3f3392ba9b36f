#include "backend/base/detached_task.h"

#include "backend/base/error_text.h"
#include "log/dev_log.h"

namespace diz::backend {

namespace {
DetachedFailureSink& installedSink() {
  static DetachedFailureSink sink;
  return sink;
}
}  // namespace

void setDetachedFailureSink(DetachedFailureSink sink) { installedSink() = std::move(sink); }

void reportDetachedFailure(const std::exception_ptr& failure) {
  // A copy: the sink may be replaced while it runs.
  if (const DetachedFailureSink sink = installedSink()) {
    sink(failure);
    return;
  }
  log::devLog(QStringLiteral("Hintergrund"), QStringLiteral("Unbehandelt: ") + errorText(failure));
}

}  // namespace diz::backend
