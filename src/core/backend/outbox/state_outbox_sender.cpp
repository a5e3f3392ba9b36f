/*
 * Sends the clean outbox entries to the server again, one room and type at a time, and settles
 * each by its outcome. A run makes sure the stored entries are read, groups the clean ones, then
 * checks an entry's base against the fetched server state before writing. Settling changes only
 * the map in memory; one flush per group saves it. After each await the lifetimes are checked
 * before members are used again.
 */
#include "backend/outbox/state_outbox_sender.h"

#include "backend/base/backend_errors.h"
#include "backend/base/error_text.h"
#include "backend/outbox/korb_eintrag.h"
#include "backend/outbox/state_outbox.h"
#include "backend/session/native_calls.h"
#include "log/dev_log.h"

#include <QHash>

#include <vector>

namespace diz::backend {

namespace {

const QString kResendTag = QStringLiteral("Nachreichen");

// Holds keys, not entries: each entry is looked up again just before its turn, since it may change
// while earlier ones are sent.
struct Group {
  QString roomId;
  QString type;
  QList<QString> itemKeys;
};

}  // namespace

StateOutboxSender::StateOutboxSender(StateOutbox& outbox, VaultRoad vault)
    : m_outbox(outbox), m_vault(std::move(vault)) {}

QCoro::Task<int> StateOutboxSender::run() {
  if (m_running) co_return 0;
  const LifetimeGuard guard = m_lifetime.guard();
  m_running = true;
  std::exception_ptr failure;
  int delivered = 0;
  try {
    delivered = co_await deliver();
  } catch (...) {
    failure = std::current_exception();
  }
  // The failure is held until here so that m_running is reset on failure too. If the sender went
  // meanwhile, the check throws before the member is touched.
  guard.check();
  m_running = false;
  if (failure) std::rethrow_exception(failure);
  co_return delivered;
}

QCoro::Task<int> StateOutboxSender::deliver() {
  // Both go at sign-out; the outbox's own calls throw when it is the one that went.
  const LifetimeGuard guard = m_lifetime.guard().with(m_outbox.lifetimeGuard());
  // The stored entries are read before the first delivery once the mirror is open.
  if (!m_outbox.isLoaded()) {
    co_await m_outbox.reload();
    guard.check();
  }

  std::vector<Group> groups;
  QHash<QString, std::size_t> groupIndex;
  // Groups stand in the order of their first clean entry. Entries A (room 1), B (room 2) and C
  // (room 1) of one type give the group A, C and then the group B.
  for (const KorbEintrag& e : m_outbox.entries()) {
    if (!e.isClean()) continue;
    const QString groupKey = e.roomId + QLatin1Char('|') + e.type;
    auto it = groupIndex.constFind(groupKey);
    if (it == groupIndex.cend()) {
      it = groupIndex.insert(groupKey, groups.size());
      groups.push_back(Group{e.roomId, e.type, {}});
    }
    groups[*it].itemKeys.append(e.itemKey);
  }
  if (groups.empty()) co_return 0;

  int delivered = 0;
  for (const Group& group : groups) {
    bool goOn = true;
    std::exception_ptr failure;
    try {
      goOn = co_await deliverGroup(group.roomId, group.type, group.itemKeys, delivered);
    } catch (...) {
      failure = std::current_exception();
    }
    guard.check();
    // One rewrite of the stored outbox per group, whatever happened in it.
    try {
      co_await m_outbox.flush();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
    guard.check();
    if (failure) std::rethrow_exception(failure);
    // Checked after the flush, so what was settled before the stop is saved.
    if (!goOn) co_return delivered;
  }
  if (delivered > 0) log::devLog(kResendTag, QString::number(delivered) + QStringLiteral(" nachgereicht"));
  co_return delivered;
}

QCoro::Task<bool> StateOutboxSender::deliverGroup(const QString& roomId, const QString& type,
                                                  const QList<QString>& itemKeys, int& delivered) {
  constexpr auto later = StateOutbox::Persist::Later;
  const LifetimeGuard guard = m_lifetime.guard().with(m_outbox.lifetimeGuard());
  // Copies: the road's functions go with the sender while their calls run.
  const auto readStates = m_vault.readDecryptedStates;
  const auto writeState = m_vault.writeEncryptedState;
  StateContentMap server;
  QString fetchFailure;
  try {
    server = co_await readStates(roomId, type);
  } catch (...) {
    fetchFailure = errorText(std::current_exception());
  }
  guard.check();
  if (!fetchFailure.isEmpty()) {
    log::devLog(kResendTag, QStringLiteral("Stand von ") + type + QStringLiteral(" nicht abrufbar: ") + fetchFailure);
    // True lets the next group go on; the entries of this one stay clean for a later run.
    co_return true;
  }

  for (const QString& itemKey : itemKeys) {
    const KorbEintrag* current = m_outbox.entry(itemKey);
    // Deleted on the unsent-changes screen meanwhile.
    if (!current || !current->isClean()) continue;
    // A copy, because the outbox's pointer is valid only until the entry changes, which can happen
    // during the awaits below.
    const KorbEintrag entry = *current;

    const auto onServer = server.constFind(entry.stateKey);
    const std::optional<Json> serverContent = onServer == server.cend() ? std::nullopt : std::optional<Json>(*onServer);
    // With base {"a":1}, a server value {"a":2} is a conflict, and so is a missing item. Without
    // this comparison the write would replace somebody else's change.
    if (canonicalJson(serverContent) != canonicalJson(entry.base)) {
      co_await m_outbox.markConflict(itemKey, serverContent.value_or(Json::object()), later);
      guard.check();
      continue;
    }

    std::exception_ptr failure;
    try {
      co_await writeState(roomId, type, entry.stateKey, entry.content, entry.ringId);
    } catch (...) {
      failure = std::current_exception();
    }
    guard.check();
    if (failure) {
      const QString text = errorText(failure);
      // A refusal concerns this entry alone, so it is marked and the next one tried. After another
      // failure the entry stays clean and false ends the whole run.
      if (isWriteRefusal(failure)) {
        co_await m_outbox.markFailed(itemKey, text, later);
        guard.check();
        continue;
      }
      log::devLog(kResendTag, QStringLiteral("abgebrochen, kein Netz: ") + text);
      co_return false;
    }
    // If version 5 was sent and version 6 was queued during the write, passing 5 keeps the newer
    // entry.
    co_await m_outbox.remove(itemKey, entry.version, later);
    guard.check();
    ++delivered;
  }
  co_return true;
}

}  // namespace diz::backend
