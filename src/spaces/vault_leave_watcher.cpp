#include "spaces/vault_leave_watcher.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/lifetime_token.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/storage/preferences_store.h"
#include "backend/vault/vault_ring_store.h"
#include "log/debug_log.h"
#include "log/dev_log.h"
#include "spaces/space_backend.h"

#include <QPointer>

namespace diz::rooms {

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
    const qsizetype equals = entry.lastIndexOf(QLatin1Char('='));
    bool ok = false;
    const qint64 count = equals > 0 ? entry.mid(equals + 1).toLongLong(&ok) : 0;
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

void VaultLeaveWatcher::start() {
  if (m_started) return;
  m_started = true;
  loadCounts();
  connect(&spaceGraph().roomMirror(), &backend::RoomMirror::changed, this, &VaultLeaveWatcher::check);
  check();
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
    if (previous == now) continue;
    m_lastCounts.insert(room.roomId, now);
    changed = true;
    if (previous && now < *previous) backend::startDetached(onMemberLeft(room.roomId, *previous, now));
  }
  if (changed) storeCounts();
}

QCoro::Task<void> VaultLeaveWatcher::onMemberLeft(QString spaceId, qint64 before, qint64 after) {
  if (m_inFlight.contains(spaceId)) co_return;
  m_inFlight.insert(spaceId);
  const QPointer<VaultLeaveWatcher> self(this);
  backend::AccountGraph& graph = spaceGraph();
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  std::optional<QString> failure;
  std::optional<std::chrono::milliseconds> waitFor;
  try {
    if (graph.vaultRingStore().isVaultEnabled(spaceId)) {
      const QList<backend::DizUser> members = co_await graph.roomsFacade().loadMembers(spaceId);
      const QString own = spaceOwnUserId();
      if (!self) co_return;
      if (!own.isEmpty() && pickRotatingMember(members, m_isBot) == own) {
        const std::optional<QDateTime> rotatedAt = graph.vaultRingStore().lastRotation(spaceId);
        const qint64 sinceMs = rotatedAt ? rotatedAt->msecsTo(graph.clock().now()) : -1;
        const qint64 pauseMs = std::chrono::milliseconds(kRotationPause).count();
        if (!rotatedAt || sinceMs >= pauseMs) {
          log::DebugLog::instance().note(QStringLiteral("Tresor: Austritt in ") + spaceId + QStringLiteral(" (") +
                                         QString::number(before) + QStringLiteral(" → ") + QString::number(after) +
                                         QStringLiteral(") — neue Epoche"));
          co_await graph.vaultRingStore().rotate(spaceId);
          log::DebugLog::instance().note(QStringLiteral("Tresor: neue Epoche für ") + spaceId);
          if (self) {
            ++m_rotations;
            emit rotated(spaceId);
          }
        } else {
          waitFor = std::chrono::milliseconds(pauseMs - std::max<qint64>(sinceMs, 0));
        }
      }
    }
  } catch (const backend::ObjectGone&) {
    if (self) m_inFlight.remove(spaceId);
    throw;
  } catch (...) {
    failure = backend::errorText(std::current_exception());
  }
  if (!self) co_return;
  m_inFlight.remove(spaceId);
  if (failure)
    log::devLog(QStringLiteral("Tresor"), QStringLiteral("Epoche nach Austritt nicht erneuert: ") + *failure);
  if (waitFor && !m_waiting.contains(spaceId)) {
    // The leave happened inside the pause: the ring is renewed when the pause ends.
    m_waiting.insert(spaceId);
    graph.clock().callLater(*waitFor, this, [this, spaceId, before, after] {
      m_waiting.remove(spaceId);
      backend::startDetached(onMemberLeft(spaceId, before, after));
    });
  }
}

}  // namespace diz::rooms

#include "moc_vault_leave_watcher.cpp"  // NOLINT(bugprone-suspicious-include): moc output
