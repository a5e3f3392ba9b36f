#pragma once

#include "log/debug_log.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>

#include <optional>

namespace diz::backend {
class AccountGraph;
}

namespace diz::about {

// The word by which the protocol names the native path (counters, two status rows, export);
// the entry lines use its four-letter marker "NATV".
inline const QString kNativeWord = QStringLiteral("Nativ");

// What the status block shows of the running app, read once per redraw.
struct StatusFacts {
  // Version and build number; "…" until loaded.
  QString version = QStringLiteral("…");
  std::optional<QString> userId;
  std::optional<QString> deviceId;
  bool syncRunning = false;
  std::optional<QString> continuationToken;
  bool mirrorFilled = false;
  int rooms = 0;
  int roomsWithoutTime = 0;
  int roomsWithState = 0;
  int loadedStateTypes = 0;
  int accountDataTypes = 0;
  QString dateTime;  // "HH:mm:ss" of the protocol's start
  QString keyFingerprint = QStringLiteral("…");
  QString nativeStatus;
  QString summary;
};

using StatusTable = QList<QPair<QString, QString>>;

// The facts of the installed account (none installed: no user, no device, nothing counted); the
// loaded version, device and fingerprint are the caller's.
StatusFacts readStatusFacts(const log::DebugLog& debugLog, QString version, std::optional<QString> deviceId,
                            QString keyFingerprint);

// The 19 rows in their order, as they stand (never translated).
StatusTable statusTable(const StatusFacts& facts);

// "…" and the token's last 12 characters (all of a shorter one); "(noch keine)" without one.
QString tokenTail(const std::optional<QString>& token);

// The value of the summary row.
QString summaryText(const log::DebugLog& debugLog);

// Total over timed calls, rounded to the nearest whole number, halves away from zero.
qint64 averageDurationMs(const log::OperationCounter& counter);

// The whole protocol as copied: status, counters, lines oldest first, the previous run's text.
QString exportText(const log::DebugLog& debugLog, const StatusTable& table);

// One map per operation key in ascending order: key, native (bool), nativeText, fallbackText,
// timing ("" without timed calls).
QVariantList counterRows(const log::DebugLog& debugLog);

}  // namespace diz::about
