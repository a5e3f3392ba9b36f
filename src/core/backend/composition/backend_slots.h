#pragma once

#include <QCoroTask>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {

class StateOutboxSender;

// The function slots through which the backend reaches higher layers, one table per account:
// the account graph fills its own, the start sequence hands composeBackend the others. An empty
// slot means: skip the call.
class BackendSlots {
 public:
  // (ring id, event type, count): encrypted items found in a ring whose vault switch is off.
  std::function<void(const QString& ringId, const QString& eventType, int count)> vaultContradictionReporter;
  // The outbox's sender; the sync loop starts a delivery after each applied round.
  std::shared_ptr<StateOutboxSender> outboxSenderSlot;
  // (room id, ring id): asks the user to open a closed protected section; true when it opened.
  std::function<QCoro::Task<bool>(const QString& roomId, const std::optional<QString>& ringId)> writeUnlockPrompt;
  // (untranslated title): asks the user for the account password; none when cancelled. The core
  // needs it when the server asks before it takes the account's first signing keys.
  std::function<QCoro::Task<std::optional<QString>>(const QString& title)> accountPasswordPrompt;
  // The installation's proof headers of the app's own requests to the account's home server;
  // empty: none.
  std::function<QMap<QString, QString>()> installationProofHeaders;
  // (item key, error text): a state write that was dropped instead of queued.
  std::function<void(const QString& itemKey, const QString& error)> refusedWriteReport;

  // Calls the slot when it is filled.
  void reportVaultContradiction(const QString& ringId, const QString& eventType, int count) const;
  void reportRefusedWrite(const QString& itemKey, const QString& error) const;
};

}  // namespace diz::backend
