#pragma once

// The chat services of one signed-in account that live from the start of its services to its
// sign-out: the watchdog of the unread counters, the record of given-up room keys with the round
// check that keeps it, the retry of undecryptable messages that skips them, and the storage booking of its uploads.
// Kept by the account graph and gone with it.

#include "chat/composer/upload_report.h"
#include "chat/key_give_up_registry.h"
#include "chat/room_round_check.h"
#include "chat/undecryptable_retry.h"
#include "chat/unread_counter_watchdog.h"

namespace diz::backend {
class AccountGraph;
}

namespace diz::chat {

class AccountChatServices {
 public:
  explicit AccountChatServices(backend::AccountGraph& graph);
  AccountChatServices(const AccountChatServices&) = delete;
  AccountChatServices& operator=(const AccountChatServices&) = delete;

  // The graph's, made on first use and kept by it.
  static AccountChatServices& of(backend::AccountGraph& graph);
  static AccountChatServices* find(backend::AccountGraph& graph);

  UnreadCounterWatchdog& unreadCounters() { return m_unreadCounters; }
  KeyGiveUpRegistry& givenUpKeys() { return m_givenUpKeys; }
  // The round over the rooms with gaps, which records its attempts in the given-up keys.
  RoomRoundCheck& roundCheck() { return m_roundCheck; }
  UndecryptableRetry& undecryptableRetry() { return m_retry; }
  // The storage booking of the account's uploads, on its own home server.
  std::shared_ptr<StorageReportService> storageReports() const { return m_storageReports; }

 private:
  UnreadCounterWatchdog m_unreadCounters;
  KeyGiveUpRegistry m_givenUpKeys;
  RoomRoundCheck m_roundCheck;
  UndecryptableRetry m_retry;
  std::shared_ptr<StorageReportService> m_storageReports;
};

// The booking and release of the plugins' attachment files over the account's storage booking,
// for the timeline-backed stores.
std::function<QCoro::Task<void>(QUrl mediaUri, qint64 bytes, QString roomId)> storedMediaReporterOf(
    backend::AccountGraph& graph);
std::function<QCoro::Task<void>(QUrl mediaUri)> storedMediaReleaseOf(backend::AccountGraph& graph);

// After sign-in: the services made and the unread counters watched.
void startAccountChatServices(backend::AccountGraph& graph);

}  // namespace diz::chat
