#include "spaces/vault_leave_watcher.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/lifetime_token.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/room_change.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/storage/preferences_store.h"
#include "backend/vault/vault_ring_store.h"
#include "log/debug_log.h"
#include "log/dev_log.h"
#include "spaces/space_backend.h"

#include <QPointer>

#include <algorithm>

namespace diz::rooms {

// The highest power level wins and a tie goes to the smallest user id, so clients seeing the same
// members and bots pick the same one without talking to each other. With @b at 100, @a at 100 and
// @c at 50 the result is @a. Without an isBot function nobody is left out as a bot; with no joined
// candidate the result is empty.
std::optional<QString> pickRotatingMember(const QList<backend::DizUser>& members,
                                          const std::function<bool(const QString&)>& isBot) {
  std::optional<backend::DizUser> best;
  for (const backend::DizUser& member : members) {
    if (member.membership != backend::DizMembership::join || (isBot && isBot(member.userId))) continue;
    if (!best || member.powerLevel > best->powerLevel ||
        (member.powerLevel == best->powerLevel && member.userId < best->userId)) {
      best = member;
    }
  }
  if (!best) return std::nullopt;
  return best->userId;
}

VaultLeaveWatcher::VaultLeaveWatcher(std::shared_ptr<backend::PreferencesStore> preferences,
                                     std::function<bool(const QString&)> isBot)
    : m_preferences(std::move(preferences)), m_isBot(std::move(isBot)) {}

QString VaultLeaveWatcher::countsKey() const {
  return QStringLiteral("diz_tresor_mitgliederzahlen_") + spaceOwnUserId();
}

void VaultLeaveWatcher::loadCounts() {
  if (!m_preferences || spaceOwnUserId().isEmpty()) return;
  for (const QString& entry : m_preferences->getStringList(countsKey()).value_or(QStringList{})) {
    // The last equals sign splits the entry, so an id containing one stays whole: "!a=b:x=12"
    // gives "!a=b:x" and 12. Entries without a sign, without an id or without a valid number are
    // skipped.
    const qsizetype equals = entry.lastIndexOf(QLatin1Char('='));
    bool ok = false;
    const qint64 count = equals > 0 ? entry.mid(equals + 1).toLongLong(&ok) : 0;
    // A count already in memory is newer than the stored one and is kept.
    if (ok && !m_lastCounts.contains(entry.left(equals))) m_lastCounts.insert(entry.left(equals), count);
  }
}

void VaultLeaveWatcher::storeCounts() const {
  if (!m_preferences || spaceOwnUserId().isEmpty()) return;
  QStringList entries;
  for (auto it = m_lastCounts.cbegin(); it != m_lastCounts.cend(); ++it) {
    entries.append(it.key() + QLatin1Char('=') + QString::number(it.value()));
  }
  entries.sort();
  m_preferences->setStringList(countsKey(), entries);
}

QString VaultLeaveWatcher::membersKey(const QString& spaceId) const {
  return QStringLiteral("diz_tresor_mitglieder_") + spaceOwnUserId() + QLatin1Char('_') + spaceId;
}

// An empty optional means no set was ever kept, which is different from a kept set with nobody in
// it; checkMembers() reports a leave only against a kept set.
std::optional<QStringList> VaultLeaveWatcher::lastMembers(const QString& spaceId) const {
  if (const auto it = m_lastMembers.constFind(spaceId); it != m_lastMembers.cend()) return *it;
  if (!m_preferences || spaceOwnUserId().isEmpty()) return std::nullopt;
  return m_preferences->getStringList(membersKey(spaceId));
}

void VaultLeaveWatcher::start() {
  if (m_started) return;
  m_started = true;
  // Has to come before check(), which would otherwise take every joined space for one with a
  // changed count.
  loadCounts();
  backend::RoomMirror& mirror = spaceGraph().roomMirror();
  connect(&mirror, &backend::RoomMirror::changed, this, &VaultLeaveWatcher::check);
  // A membership change that keeps the count (one left, one came) shows only in the state.
  connect(&mirror, &backend::RoomMirror::roomChanged, this, [this](const backend::RoomChange& change) {
    if (!change.types.contains(QStringLiteral("m.room.member"))) return;
    const std::optional<backend::DizRoom> room = spaceRooms().room(change.roomId);
    if (room && room->isSpace && room->membership == backend::DizMembership::join) {
      backend::startDetached(checkMembers(change.roomId));
    }
  });
  check();
  // What changed while the app was closed: each space's members against the set kept.
  backend::RoomsFacade& rooms = spaceRooms();
  if (!rooms.isMirrorLoaded()) return;
  for (const backend::DizRoom& room : rooms.allRooms()) {
    if (room.isSpace && room.membership == backend::DizMembership::join && lastMembers(room.roomId)) {
      backend::startDetached(checkMembers(room.roomId));
    }
  }
}

QCoro::Task<void> VaultLeaveWatcher::checkMembers(QString spaceId) {
  if (m_membersInFlight.contains(spaceId)) {
    // The running comparison may have loaded its list before this change, so it is marked to go
    // round once more instead of a second one running beside it.
    m_membersAgain.insert(spaceId);
    co_return;
  }
  // A leave in a space without the vault renews nothing; its set is taken once the vault is on.
  if (!spaceGraph().vaultRingStore().isVaultEnabled(spaceId)) co_return;
  m_membersInFlight.insert(spaceId);
  const QPointer<VaultLeaveWatcher> self(this);
  backend::AccountGraph& graph = spaceGraph();
  // Holds the account graph for as long as the coroutine runs, since its facade is used across the
  // waits.
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  std::optional<QString> failure;
  bool again = true;
  while (again) {
    // Cleared before loading, not after, so that a change arriving during the load leaves its mark
    // and is seen at the end of the round.
    m_membersAgain.remove(spaceId);
    QStringList now;
    try {
      const QList<backend::DizUser> members = co_await graph.roomsFacade().loadMembers(spaceId);
      for (const backend::DizUser& member : members) {
        if (member.membership == backend::DizMembership::join && !now.contains(member.userId))
          now.append(member.userId);
      }
    } catch (const backend::ObjectGone&) {
      if (self) m_membersInFlight.remove(spaceId);
      throw;
    } catch (...) {
      failure = backend::errorText(std::current_exception());
    }
    if (!self) co_return;
    // Leaves the kept set as it was. Storing the empty list of a failed load would look like
    // everyone leaving.
    if (failure) break;
    now.sort();
    // Read before the next lines overwrite it with the new set.
    const std::optional<QStringList> before = lastMembers(spaceId);
    m_lastMembers.insert(spaceId, now);
    if (m_preferences && !spaceOwnUserId().isEmpty()) m_preferences->setStringList(membersKey(spaceId), now);
    // Compares ids, not sizes: from {a, b, c} to {a, b, d} both sets hold three, yet c is missing
    // and counts as a leave. A first set has nothing to compare with and only becomes the
    // baseline.
    const bool someoneLeft =
        before && std::any_of(before->cbegin(), before->cend(), [&](const QString& id) { return !now.contains(id); });
    if (someoneLeft) backend::startDetached(onMemberLeft(spaceId, before->size(), now.size()));
    again = m_membersAgain.contains(spaceId);
  }
  m_membersInFlight.remove(spaceId);
  if (failure)
    log::devLog(QStringLiteral("Tresor"),
                QStringLiteral("Mitglieder von ") + spaceId + QStringLiteral(" nicht verglichen: ") + *failure);
}

std::optional<qint64> VaultLeaveWatcher::lastCount(const QString& spaceId) const {
  const auto it = m_lastCounts.constFind(spaceId);
  if (it == m_lastCounts.cend()) return std::nullopt;
  return *it;
}

void VaultLeaveWatcher::check() {
  backend::RoomsFacade& rooms = spaceRooms();
  if (!rooms.isMirrorLoaded()) return;
  bool changed = false;
  for (const backend::DizRoom& room : rooms.allRooms()) {
    if (!room.isSpace || room.membership != backend::DizMembership::join) continue;
    const qint64 now = room.joinedMemberCount;
    const std::optional<qint64> previous = lastCount(room.roomId);
    // A space without a known count differs from any number and so passes on as changed. A rise
    // passes too, which lets the kept set take in new members whose later leave can then be
    // noticed.
    if (previous == now) continue;
    m_lastCounts.insert(room.roomId, now);
    changed = true;
    // The set tells who left; a space never compared before takes its first set now.
    backend::startDetached(checkMembers(room.roomId));
  }
  if (changed) storeCounts();
}

// The two counts serve only the log line and are handed on to delayed runs; the decision rests on
// the members loaded afresh here. One run per space goes at a time, and a call during it returns
// at once.
QCoro::Task<void> VaultLeaveWatcher::onMemberLeft(QString spaceId, qint64 before, qint64 after, bool standIn) {
  if (m_inFlight.contains(spaceId)) co_return;
  m_inFlight.insert(spaceId);
  const QPointer<VaultLeaveWatcher> self(this);
  backend::AccountGraph& graph = spaceGraph();
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  std::optional<QString> failure;
  std::optional<std::chrono::milliseconds> waitFor;
  bool standInLater = false;
  const qint64 pauseMs = std::chrono::milliseconds(kRotationPause).count();
  try {
    if (graph.vaultRingStore().isVaultEnabled(spaceId)) {
      const QList<backend::DizUser> members = co_await graph.roomsFacade().loadMembers(spaceId);
      const QString own = spaceOwnUserId();
      if (!self) co_return;
      const std::optional<QDateTime> rotatedAt = graph.vaultRingStore().lastRotation(spaceId);
      // Minus one stands for no known rotation, in which case the pause does not apply.
      const qint64 sinceMs = rotatedAt ? rotatedAt->msecsTo(graph.clock().now()) : -1;
      // An empty result of the choice never equals the own id, so nobody rotates by choice when
      // there is no candidate.
      const bool chosen = !own.isEmpty() && pickRotatingMember(members, m_isBot) == own;
      if (chosen || standIn) {
        // The chosen member waits out the pause; a stand-in, who waited one window already,
        // rotates only when no epoch came within it.
        if (!rotatedAt || sinceMs >= pauseMs) {
          log::DebugLog::instance().note(QStringLiteral("Tresor: Austritt in ") + spaceId + QStringLiteral(" (") +
                                         QString::number(before) + QStringLiteral(" → ") + QString::number(after) +
                                         QStringLiteral(") — neue Epoche") +
                                         (standIn ? QStringLiteral(" (stellvertretend)") : QString()));
          co_await graph.vaultRingStore().rotate(spaceId);
          log::DebugLog::instance().note(QStringLiteral("Tresor: neue Epoche für ") + spaceId);
          if (self) {
            ++m_rotations;
            emit rotated(spaceId);
          }
        } else if (!standIn) {
          // Waits only for the rest: if the pause were 60000 ms and the last rotation 20000 ms
          // ago, this gives 40000. A rotation time ahead of the clock makes the elapsed time
          // negative, and the lower bound of zero keeps the wait to one full pause.
          waitFor = std::chrono::milliseconds(pauseMs - std::max<qint64>(sinceMs, 0));
        }
      } else if (!own.isEmpty() && (co_await graph.vaultRingStore().loadRing(spaceId)).has_value()) {
        standInLater = true;
      }
    }
  } catch (const backend::ObjectGone&) {
    if (self) m_inFlight.remove(spaceId);
    throw;
  } catch (...) {
    failure = backend::errorText(std::current_exception());
  }
  if (!self) co_return;
  // Released before the timers are set, since a delayed run would otherwise be turned away at the
  // top as a duplicate.
  m_inFlight.remove(spaceId);
  if (failure)
    log::devLog(QStringLiteral("Tresor"), QStringLiteral("Epoche nach Austritt nicht erneuert: ") + *failure);
  // One timer per space is enough: further leaves within the pause are covered by the same
  // rotation at its end.
  if (waitFor && !m_waiting.contains(spaceId)) {
    // The leave happened inside the pause: the ring is renewed when the pause ends.
    m_waiting.insert(spaceId);
    graph.clock().callLater(*waitFor, this, [this, spaceId, before, after] {
      // Removed before the new run, which decides everything again and may need to wait once more
      // if another rotation came meanwhile.
      m_waiting.remove(spaceId);
      backend::startDetached(onMemberLeft(spaceId, before, after));
    });
  }
  if (standInLater && !m_standingIn.contains(spaceId)) {
    // Another member was chosen: this device holds the ring and renews it after one window
    // unless a new epoch came meanwhile (the rule of the window above tells).
    m_standingIn.insert(spaceId);
    graph.clock().callLater(std::chrono::milliseconds(pauseMs), this, [this, spaceId, before, after] {
      m_standingIn.remove(spaceId);
      backend::startDetached(onMemberLeft(spaceId, before, after, true));
    });
  }
}

}  // namespace diz::rooms

#include "moc_vault_leave_watcher.cpp"  // NOLINT(bugprone-suspicious-include): moc output
