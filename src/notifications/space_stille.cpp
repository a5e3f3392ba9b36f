/*
 * Keeps the channels of spaces at the notification level the account asks for: stored settings
 * decide, and channels still on the other level are switched one by one. Writes go through
 * update(), which loads the stored content, changes the freshest settings known and fills a
 * short-lived cache that the readers prefer. start() connects to the rooms' changes,
 * scheduleApply() waits for them to settle, and applyQuietLevel() does the switching. State is
 * shared across suspension points, so each coroutine checks its lifetime guard before it touches
 * members again. reset() returns the object to a state from which start() can connect anew.
 */
#include "notifications/space_stille.h"

#include "backend/account_data/account_data_store.h"
#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "backend/mirror/mirror_readers.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_changes.h"
#include "backend/services/rooms_facade.h"
#include "base/text.h"
#include "log/debug_log.h"
#include "log/dev_log.h"

#include <algorithm>

namespace diz::notifications {

namespace {

void stilleLog(const QString& text) { log::devLog(QStringLiteral("SpaceStille: ") + text); }

}  // namespace

// Starts from the quiet default, so content that is missing or malformed still gives usable
// settings. Entries of the loud list that are not text are skipped, and the rest of the list still
// counts.
SpaceNotificationSettings SpaceNotificationSettings::fromJson(const std::optional<Json>& content) {
  SpaceNotificationSettings settings;
  if (backend::nonEmptyTextOf(content, "stufe") == kLoud) settings.level = kLoud;
  if (!content || !content->is_object()) return settings;
  const auto loud = content->find("laut");
  if (loud == content->end() || !loud->is_array()) return settings;
  for (const Json& entry : *loud) {
    if (entry.is_string()) settings.loudRooms << toQString(entry.get_ref<const std::string&>());
  }
  return settings;
}

// Sorting a copy makes the stored text independent of the order in which rooms were added: loud
// rooms "b", then "a" are written as ["a", "b"]. A base that is not an object is replaced by a new
// one.
Json SpaceNotificationSettings::toJson(const std::optional<Json>& base) const {
  QStringList sorted = loudRooms;
  std::sort(sorted.begin(), sorted.end());
  Json loud = Json::array();
  for (const QString& roomId : sorted) loud.push_back(toStdString(roomId));
  Json out = base && base->is_object() ? *base : Json::object();
  out["stufe"] = toStdString(level);
  out["laut"] = std::move(loud);
  return out;
}

SpaceNotificationSettings SpaceNotificationSettings::withoutLoudRoom(const QString& roomId) const {
  QStringList loud = loudRooms;
  // removeAll, because a list read from stored content may hold the same room more than once.
  loud.removeAll(roomId);
  return copyWithLoud(std::move(loud));
}

SpaceNotificationSettings SpaceNotificationSettings::withLoudRoom(const QString& roomId) const {
  QStringList loud = loudRooms;
  if (!loud.contains(roomId)) loud.append(roomId);
  return copyWithLoud(std::move(loud));
}

// The room is first judged by the chat-list rule; the support test can only take rooms out.
// Without a support test no room is taken out on that ground.
bool isSpaceChannelForQuiet(const backend::DizRoom& room, rooms::ChatListFilter& filter,
                            const SupportRoomTest& isSupportRoom) {
  if (!rooms::isSpaceChannelForQuietMode(room, filter)) return false;
  return !(isSupportRoom && isSupportRoom(room));
}

SpaceStille::SpaceStille(Parts parts, QObject* parent) : QObject(parent), m_parts(std::move(parts)) {}

SpaceStille::~SpaceStille() { QObject::disconnect(m_subscription); }

std::optional<SpaceNotificationSettings> SpaceStille::freshCache() const {
  if (!m_cached) return std::nullopt;
  // An entry aged 59,999 ms still counts, one aged 60,000 ms does not.
  if (m_cachedAt.msecsTo(m_parts.clock.now()) >= std::chrono::milliseconds(kCacheTime).count()) return std::nullopt;
  return m_cached;
}

SpaceNotificationSettings SpaceStille::settings() {
  if (std::optional<SpaceNotificationSettings> cached = freshCache()) return *cached;
  return SpaceNotificationSettings::fromJson(m_parts.accountData.read(kType));
}

QCoro::Task<void> SpaceStille::update(
    std::function<SpaceNotificationSettings(const SpaceNotificationSettings&)> change) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::optional<Json> fetched = co_await m_parts.accountData.load(kType);
  guard.check();
  // A fresh cache wins over the fetched content, since another update may have stored its result
  // while this one waited for the load. The fetched content still serves as the base of the write,
  // which keeps its unrelated keys.
  const SpaceNotificationSettings current = freshCache().value_or(SpaceNotificationSettings::fromJson(fetched));
  const SpaceNotificationSettings next = change(current);
  // Cached before the write is awaited, so that a reader or a second update during the write
  // builds on this change.
  m_cached = next;
  m_cachedAt = m_parts.clock.now();
  co_await m_parts.accountData.write(kType, next.toJson(fetched));
}

// The store comes first: if update() throws, no channel is touched and the failed set stays as it
// was.
QCoro::Task<int> SpaceStille::setLevel(SpaceNotifyLevel level) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const QString name = spaceLevelName(level);
  std::function<SpaceNotificationSettings(const SpaceNotificationSettings&)> change =
      [name](const SpaceNotificationSettings&) {
        return SpaceNotificationSettings{name, {}};
      };
  co_await update(std::move(change));
  guard.check();
  // Forgetting earlier refusals gives those channels another try, and the size of the set then
  // counts the failures since this point.
  m_failed.clear();
  if (level == SpaceNotifyLevel::leise) {
    co_await applyQuietLevel();
    guard.check();
    co_return int(m_failed.size());
  }
  int failures = 0;
  const QList<backend::DizRoom> rooms = m_parts.mirror.isLoaded() ? m_parts.mirror.rooms() : QList<backend::DizRoom>();
  rooms::ChatListFilter filter = rooms::buildChatListFilter(m_parts.contactRequest);
  QStringList loud;
  for (const backend::DizRoom& room : rooms) {
    // Only channels at mentions only are raised to all; one with another level, such as a mute,
    // keeps it.
    if (room.notifyState != backend::DizNotifyState::mentionsOnly) continue;
    if (isSpaceChannelForQuiet(room, filter, m_parts.isSupportRoom)) loud << room.roomId;
  }
  // The ids were gathered before the first suspension here, so changes to the mirror during the
  // switching do not disturb the loop.
  for (const QString& roomId : loud) {
    try {
      co_await m_parts.rooms.setNotifyLevel(roomId, backend::DizNotifyState::all);
    } catch (const backend::ObjectGone&) {
      // ObjectGone must leave the loop: the handler below would count it as a refusal and go on
      // with members that no longer exist.
      throw;
    } catch (...) {
      stilleLog(roomId + QStringLiteral(" nicht laut gestellt: ") + backend::errorText(std::current_exception()));
      ++failures;
    }
    guard.check();
  }
  co_return failures;
}

QCoro::Task<void> SpaceStille::applyQuietLevel() {
  // Set before the first suspension and cleared at the end, the flag keeps two runs from switching
  // the same channels side by side.
  if (m_running) co_return;
  m_running = true;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  try {
    std::optional<SpaceNotificationSettings> current = settings();
    QStringList candidates;
    if (current->isQuiet()) {
      rooms::ChatListFilter filter = rooms::buildChatListFilter(m_parts.contactRequest);
      const QSet<QString> loud(current->loudRooms.cbegin(), current->loudRooms.cend());
      for (const backend::DizRoom& room : m_parts.mirror.rooms()) {
        // A channel that refused is left out until setLevel() or reset() clears the set; otherwise
        // every change of the rooms would ask for it again.
        if (room.notifyState != backend::DizNotifyState::all || loud.contains(room.roomId) ||
            m_failed.contains(room.roomId)) {
          continue;
        }
        if (isSpaceChannelForQuiet(room, filter, m_parts.isSupportRoom)) candidates << room.roomId;
      }
    }
    if (!candidates.isEmpty()) {
      // Read again before anything changes: another device may have made the channels loud.
      std::optional<SpaceNotificationSettings> again = freshCache();
      if (!again) {
        const std::optional<Json> fetched = co_await m_parts.accountData.load(kType);
        guard.check();
        again = SpaceNotificationSettings::fromJson(fetched);
      }
      int switched = 0;
      // Both the level and the loud list are tested again with the newer settings, so a candidate
      // put on the loud list in between stays loud.
      if (again->isQuiet()) {
        for (const QString& roomId : candidates) {
          if (again->loudRooms.contains(roomId)) continue;
          try {
            co_await m_parts.rooms.setNotifyLevel(roomId, backend::DizNotifyState::mentionsOnly);
            ++switched;
          } catch (const backend::ObjectGone&) {
            throw;
          } catch (...) {
            // A refusal may come after the account's end (a sign-out meanwhile): nothing left to note it in.
            guard.check();
            m_failed.insert(roomId);
            stilleLog(roomId + QStringLiteral(" nicht leise gestellt: ") +
                      backend::errorText(std::current_exception()));
          }
          guard.check();
        }
      }
      if (switched > 0) {
        log::DebugLog::instance().note(QStringLiteral("Space-Kanäle: ") + QString::number(switched) +
                                       QStringLiteral(" leise gestellt (Vorgabe, kein Push)"));
      }
    }
  } catch (const backend::ObjectGone&) {
    // Passed on without clearing m_running, because that member went with the object.
    throw;
  } catch (...) {
    stilleLog(QStringLiteral("Abgleich gescheitert: ") + backend::errorText(std::current_exception()));
  }
  m_running = false;
}

// Tells the kind of room only; the level and the loud list are left to the callers. An unknown
// room gives false.
bool SpaceStille::isQuietSpaceChannel(const QString& roomId) {
  const std::optional<backend::DizRoom> room = m_parts.rooms.room(roomId);
  if (!room) return false;
  rooms::ChatListFilter filter = rooms::buildChatListFilter(m_parts.contactRequest);
  return isSpaceChannelForQuiet(*room, filter, m_parts.isSupportRoom);
}

bool SpaceStille::isQuietByDefault(const QString& roomId) {
  std::optional<SpaceNotificationSettings> current = freshCache();
  if (!current) {
    const std::optional<Json> stored = m_parts.accountData.read(kType);
    // With nothing stored the answer is no, although settings() would report the quiet default for
    // the same state.
    if (!stored) return false;
    current = SpaceNotificationSettings::fromJson(stored);
  }
  return current->isQuiet() && !current->loudRooms.contains(roomId) && isQuietSpaceChannel(roomId);
}

QCoro::Task<void> SpaceStille::dropLoudChannel(QString roomId) {
  // The early return spares a load and a write when the list would not change.
  if (!settings().loudRooms.contains(roomId)) co_return;
  std::function<SpaceNotificationSettings(const SpaceNotificationSettings&)> change =
      [roomId](const SpaceNotificationSettings& s) { return s.withoutLoudRoom(roomId); };
  co_await update(std::move(change));
}

QCoro::Task<void> SpaceStille::keepLoud(QString roomId) {
  if (!isQuietSpaceChannel(roomId) || settings().loudRooms.contains(roomId)) co_return;
  std::function<SpaceNotificationSettings(const SpaceNotificationSettings&)> change =
      [roomId](const SpaceNotificationSettings& s) { return s.withLoudRoom(roomId); };
  co_await update(std::move(change));
}

void SpaceStille::start() {
  // A second call does not connect twice, but it does apply the level again.
  if (!m_subscription) {
    m_subscription =
        QObject::connect(&m_parts.rooms.changes(), &backend::RoomsChanges::changed, this, [this] { scheduleApply(); });
  }
  backend::startDetached(applyQuietLevel());
}

// With changes at 0 s and 3 s the timers end at 5 s and 8 s. The first finds its generation
// outdated and does nothing, the second applies.
void SpaceStille::scheduleApply() {
  // A later change replaces the pending run: only the newest timer's end applies.
  const int generation = ++m_debounce;
  m_parts.clock.callLater(kDebounce, this, [this, generation] {
    if (generation == m_debounce) backend::startDetached(applyQuietLevel());
  });
}

void SpaceStille::reset() {
  QObject::disconnect(m_subscription);
  m_subscription = {};
  // Raising the generation makes a timer that is still pending end without effect.
  ++m_debounce;
  m_cached.reset();
  m_failed.clear();
}

// Goes through settings(), so an account with nothing stored counts as quiet here; the loud list
// is not consulted.
bool followsQuietLevel(const QString& roomId, SpaceStille& stille) {
  return stille.settings().isQuiet() && stille.isQuietSpaceChannel(roomId);
}

}  // namespace diz::notifications

#include "moc_space_stille.cpp"  // NOLINT(bugprone-suspicious-include): moc output
