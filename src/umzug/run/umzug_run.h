#pragma once

// One migration run on a native device: the old keys read and checked, the sessions imported
// (with the cross-signing keys when the old secrets give a bundle), the device self-signed, and
// after 30 s a second round for what came into the old store meanwhile. Each step is reported:
// logged as "[Umzug] <report>" and handed to the reporter.

#include "backend/base/backend_clock.h"
#include "bridge/native_handle.h"
#include "umzug/legacy/legacy_store.h"
#include "umzug/run/umzug_markers.h"
#include "umzug/run/umzug_report.h"

#include <QCoroTask>

#include <chrono>
#include <functional>

namespace diz::umzug {

using UmzugReporter = std::function<void(const UmzugReport&)>;

class UmzugRun {
 public:
  static constexpr std::chrono::seconds kSecondRoundDelay{30};

  struct Context {
    QString storePath;
    QString storeKey;
    bridge::DizSpiegel handle;
    QString oldUserId;
  };
  struct Parts {
    std::shared_ptr<const LegacyStore> store;
    std::shared_ptr<const UmzugMarkers> markers;
    backend::Clock clock;
  };

  UmzugRun(Context context, Parts parts);

  // The final report; a failure of any step ends the run with (bereit, error), not reported.
  QCoro::Task<UmzugReport> execute(UmzugReporter reporter);

 private:
  QCoro::Task<int> importSessions(QList<MigrationSessionRecord> sessions, QString deviceId);
  QCoro::Task<UmzugReport> steps(UmzugReporter reporter);

  Context m_context;
  Parts m_parts;
};

}  // namespace diz::umzug
