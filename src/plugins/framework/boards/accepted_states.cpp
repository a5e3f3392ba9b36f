#include "plugins/framework/boards/accepted_states.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/state/room_state_access.h"
#include "backend/vault/vault_envelope.h"
#include "base/text.h"
#include "log/dev_log.h"
#include "plugins/framework/history/record_fold.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <utility>

namespace diz::plugins {

QString creatorNamedBy(const Json& content, const char* key) {
  if (!content.is_object()) return {};
  const auto found = content.find(key);
  return found != content.end() && found->is_string() ? toQString(found->get_ref<const std::string&>()) : QString();
}

AcceptedStates::AcceptedStates(OwnerBook book, RecordHistory history, QString type)
    : m_owners(std::move(book)), m_history(std::move(history)), m_type(std::move(type)) {
  if (m_history.watchRings) {
    m_ringWatch = m_history.watchRings([this, alive = std::weak_ptr<int>(m_alive)](const QString& ringId) {
      if (!alive.expired()) ringChanged(ringId);
    });
  }
  if (m_history.watchRefusals) {
    m_refusalWatch = m_history.watchRefusals([this, alive = std::weak_ptr<int>(m_alive)](
                                                 const QString& roomId, const QString& type, const QString& stateKey) {
      if (!alive.expired()) writeRefused(roomId, type, stateKey);
    });
  }
}

AcceptedStates::~AcceptedStates() {
  QObject::disconnect(m_ringWatch);
  QObject::disconnect(m_refusalWatch);
}

namespace {

quint64 nextAcceptedVersion() {
  static std::atomic<quint64> last{0};
  return ++last;
}

}  // namespace

std::optional<AcceptedStates::Kept> AcceptedStates::judge(const QString& roomId, const QString& key,
                                                          const Json& content, const QString& sender, const Kept* known,
                                                          const NamedCreator& namedCreator, const LevelOf& levelOf,
                                                          const std::optional<QString>& ownUser) {
  const auto isManager = [&](const QString& who) { return levelOf && levelOf(who) >= kEditorLevel; };
  const auto mayWrite = [&](const QString& who, const QString& creator) {
    return (m_rule.ownerWrites && !creator.isEmpty() && who == creator) || isManager(who);
  };
  if (known) {
    if (known->content == content || mayWrite(sender, known->creator) ||
        amends(roomId, key, sender, known->content, content)) {
      return Kept{known->creator, content};
    }
    noteRefused(roomId, key, sender);
    return *known;
  }
  // Nothing held yet.
  const bool empty = !content.is_object() || content.empty();
  const std::optional<QString> booked = bookedOwner(roomId, key);
  const bool reachable = m_history.stateLog && !m_histories.value(roomId).beyondReach.contains(key);
  if (empty) {
    // A deletion by someone not allowed to delete hides the record only until the history
    // shows its last valid version.
    const bool allowed = booked ? mayWrite(sender, *booked) : isManager(sender);
    if (!allowed && reachable) askHistory(roomId, key, sender);
    return std::nullopt;
  }
  if (booked) {
    if (mayWrite(sender, *booked)) return Kept{*booked, content};
    noteRefused(roomId, key, sender);
    if (reachable) askHistory(roomId, key, sender);
    return std::nullopt;
  }
  if (reachable) {
    // The owner is the sender of the first version, which the history names. Meanwhile the own
    // user's new record and a manager's version show; nothing else does.
    askHistory(roomId, key, sender);
    const QString creator = namedCreator(key, content);
    if (ownUser && !ownUser->isEmpty() && sender == *ownUser && creator == *ownUser) return Kept{*ownUser, content};
    if (isManager(sender)) return Kept{QString(), content};
    return std::nullopt;
  }
  // Without a history that reaches the first version, the first version seen counts only from
  // the creator it names or from a manager.
  const QString creator = namedCreator(key, content);
  if (!mayWrite(sender, creator)) {
    noteRefused(roomId, key, sender);
    return std::nullopt;
  }
  if (!creator.isEmpty()) bookOwner(roomId, key, creator);
  return Kept{creator, content};
}

template <typename Visit, typename Holds>
QMap<QString, Json> AcceptedStates::followEach(const QString& roomId, qsizetype count, const Visit& visit,
                                               const Holds& holds, const NamedCreator& namedCreator,
                                               const LevelOf& levelOf) {
  // What a kept follow answered may no longer be what this one leaves.
  ++m_generations[roomId];
  QHash<QString, Kept>& kept = m_kept[roomId];
  const std::optional<QString> ownUser = m_history.ownUserId ? m_history.ownUserId() : std::nullopt;
  QHash<QString, Kept> next;
  next.reserve(count);
  QMap<QString, Json> accepted;
  qsizetype heldStill = 0;
  visit([&](const QString& key, const Json& content, const QString& sender) {
    if (key.isEmpty()) return;
    const auto known = kept.constFind(key);
    if (known != kept.constEnd()) ++heldStill;
    std::optional<Kept> judged = judge(roomId, key, content, sender, known != kept.constEnd() ? &*known : nullptr,
                                       namedCreator, levelOf, ownUser);
    if (!judged) return;
    // The keys come in order: each one is put at the end.
    if (judged->content.is_object() && !judged->content.empty()) accepted.insert(accepted.cend(), key, judged->content);
    next.emplace(key, std::move(*judged));
  });
  if (heldStill < kept.size()) {
    // What the state no longer holds (an own write refused) is judged anew at its next sight,
    // with the history asked again whoever sent it.
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
      if (!holds(it.key())) askAgainFor(roomId, it.key());
    }
  }
  kept = std::move(next);
  return accepted;
}

QMap<QString, Json> AcceptedStates::follow(const QString& roomId, const backend::StateSenderMap& entries,
                                           const NamedCreator& namedCreator, const LevelOf& levelOf) {
  const auto visit = [&entries](const auto& take) {
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) take(it.key(), it.value().content, it.value().sender);
  };
  const auto holds = [&entries](const QString& key) { return entries.contains(key); };
  return followEach(roomId, entries.size(), visit, holds, namedCreator, levelOf);
}

void AcceptedStates::renew(AcceptedItems& answer, QMap<QString, Json> contents) {
  QHash<QString, quint64> versions;
  versions.reserve(contents.size());
  for (auto it = contents.cbegin(); it != contents.cend(); ++it) {
    const auto held = answer.contents.constFind(it.key());
    versions.insert(it.key(), held != answer.contents.cend() && *held == it.value() ? answer.versions.value(it.key())
                                                                                    : nextAcceptedVersion());
  }
  answer.contents = std::move(contents);
  answer.versions = std::move(versions);
  answer.version = nextAcceptedVersion();
}

const AcceptedStates::AcceptedItems& AcceptedStates::followItems(const QString& roomId, const QString& type,
                                                                 const backend::StateItems& items,
                                                                 const NamedCreator& namedCreator,
                                                                 const LevelOf& levelOf,
                                                                 const std::optional<Json>& levels) {
  const std::optional<QString> ownUser = m_history.ownUserId ? m_history.ownUserId() : std::nullopt;
  const std::optional<QString> ring = m_rings.value(roomId);
  FollowedItems& followed = m_followedItems[roomId + QLatin1Char('|') + type];
  const bool same = followed.itemsVersion != 0 && followed.generation == generation(roomId) &&
                    followed.ownUserId == ownUser && followed.ringId == ring && followed.levels == levels;
  if (same && followed.itemsVersion == items.version()) return followed.answer;
  if (!same) {
    // Every item judged anew, as `follow` judges the room's entries, read where the items hold
    // them.
    QHash<QString, quint64> versions;
    versions.reserve(items.size());
    for (const backend::StateItems::Item& item : items) {
      if (!item.stateKey.isEmpty()) versions.insert(item.stateKey, item.version);
    }
    const auto visit = [&items](const auto& take) {
      for (const backend::StateItems::Item& item : items) take(item.stateKey, item.record.content, item.record.sender);
    };
    const auto holds = [&items](const QString& key) { return items.contains(key); };
    renew(followed.answer, followEach(roomId, items.size(), visit, holds, namedCreator, levelOf));
    followed.itemVersions = std::move(versions);
  } else {
    // Only the items whose version changed are judged again: what `follow` decides of one entry
    // depends on that entry and what is held of its key alone, and nothing else changed since.
    ++m_generations[roomId];
    QHash<QString, Kept>& kept = m_kept[roomId];
    AcceptedItems& answer = followed.answer;
    bool changed = false;
    const auto take = [&](const QString& key) {
      const auto held = kept.constFind(key);
      const bool shows = held != kept.cend() && held->content.is_object() && !held->content.empty();
      const auto was = answer.contents.constFind(key);
      if (shows) {
        if (was != answer.contents.cend() && *was == held->content) return;
        answer.contents.insert(key, held->content);
        answer.versions.insert(key, nextAcceptedVersion());
        changed = true;
      } else if (was != answer.contents.cend()) {
        answer.contents.remove(key);
        answer.versions.remove(key);
        changed = true;
      }
    };
    qsizetype seen = 0;
    for (const backend::StateItems::Item& item : items) {
      const QString& key = item.stateKey;
      if (key.isEmpty()) continue;
      ++seen;
      const auto judgedAt = followed.itemVersions.find(key);
      if (judgedAt != followed.itemVersions.end()) {
        if (*judgedAt == item.version) continue;
        *judgedAt = item.version;
      } else {
        followed.itemVersions.insert(key, item.version);
      }
      const auto known = kept.constFind(key);
      std::optional<Kept> judged = judge(roomId, key, item.record.content, item.record.sender,
                                         known != kept.constEnd() ? &*known : nullptr, namedCreator, levelOf, ownUser);
      if (judged) {
        kept.emplace(key, std::move(*judged));
      } else {
        kept.remove(key);
      }
      take(key);
    }
    if (seen < followed.itemVersions.size()) {
      // The keys the items no longer hold: what was held of them is judged anew at their next
      // sight, as `follow` leaves them.
      for (auto it = followed.itemVersions.begin(); it != followed.itemVersions.end();) {
        if (items.contains(it.key())) {
          ++it;
          continue;
        }
        if (kept.remove(it.key()) > 0) askAgainFor(roomId, it.key());
        take(it.key());
        it = followed.itemVersions.erase(it);
      }
    }
    if (changed) answer.version = nextAcceptedVersion();
  }
  followed.itemsVersion = items.version();
  followed.levels = levels;
  followed.ownUserId = ownUser;
  followed.ringId = ring;
  followed.generation = generation(roomId);
  return followed.answer;
}

const AcceptedStates::AcceptedItems& AcceptedStates::followEntries(const QString& roomId, const QString& type,
                                                                   const backend::StateSenderMap& entries,
                                                                   const NamedCreator& namedCreator,
                                                                   const LevelOf& levelOf,
                                                                   const std::optional<Json>& levels) {
  QMap<QString, Json> contents = followRead(roomId, entries, namedCreator, levelOf, levels);
  FollowedItems& followed = m_followedItems[roomId + QLatin1Char('|') + type];
  // Not followed from items: the next followItems judges every item anew.
  followed.itemsVersion = 0;
  followed.itemVersions.clear();
  if (!followed.answer.contents.isSharedWith(contents)) renew(followed.answer, std::move(contents));
  return followed.answer;
}

QMap<QString, Json> AcceptedStates::followRead(const QString& roomId, const backend::StateSenderMap& entries,
                                               const NamedCreator& namedCreator, const LevelOf& levelOf,
                                               const std::optional<Json>& levels) {
  const std::optional<QString> ownUser = m_history.ownUserId ? m_history.ownUserId() : std::nullopt;
  const auto kept = m_followedReads.constFind(roomId);
  if (kept != m_followedReads.cend() && kept->generation == generation(roomId) && kept->entries.isSharedWith(entries) &&
      kept->ownUserId == ownUser && kept->levels == levels) {
    return kept->accepted;
  }
  QMap<QString, Json> accepted = follow(roomId, entries, namedCreator, levelOf);
  m_followedReads.insert(roomId, {entries, levels, ownUser, generation(roomId), accepted});
  return accepted;
}

void AcceptedStates::askAgainFor(const QString& roomId, const QString& stateKey) {
  const auto history = m_histories.find(roomId);
  if (history == m_histories.end()) return;
  const QString prefix = stateKey + QLatin1Char('|');
  for (auto it = history->asked.begin(); it != history->asked.end();) {
    it = it->startsWith(prefix) ? history->asked.erase(it) : std::next(it);
  }
}

void AcceptedStates::readWithRing(const QString& roomId, const std::optional<QString>& ringId) {
  const auto named = m_rings.constFind(roomId);
  if (named == m_rings.cend() || *named != ringId) m_rings.insert(roomId, ringId);
}

void AcceptedStates::ringChanged(const QString& ringId) {
  QSet<QString> rooms;
  for (auto it = m_kept.cbegin(); it != m_kept.cend(); ++it) rooms.insert(it.key());
  for (auto it = m_histories.cbegin(); it != m_histories.cend(); ++it) rooms.insert(it.key());
  QStringList told;
  for (const QString& roomId : rooms) {
    // A room read with another ring named learned nothing of this one.
    const auto named = m_rings.constFind(roomId);
    if (!ringId.isEmpty() && named != m_rings.cend() && named->has_value() && **named != ringId) continue;
    const auto kept = m_kept.find(roomId);
    if (kept != m_kept.end()) {
      for (auto it = kept->begin(); it != kept->end();) it = it->sealed ? kept->erase(it) : std::next(it);
    }
    const auto history = m_histories.find(roomId);
    if (history != m_histories.end()) {
      history->asked.clear();
      // A read on its way may have met the ring as it was: another one follows it.
      if (history->inFlight) history->again = true;
    }
    ++m_generations[roomId];
    told.append(roomId);
  }
  if (told.isEmpty() || !m_history.learned) return;
  // Told from the event loop: the ring's change may still be on its way through its store.
  QTimer::singleShot(0, [this, alive = std::weak_ptr<int>(m_alive), told] {
    if (alive.expired()) return;
    for (const QString& roomId : told) m_history.learned(roomId, m_type);
  });
}

void AcceptedStates::writeRefused(const QString& roomId, const QString& type, const QString& stateKey) {
  // Without a history the kept version is all this run knows of the record: a first sight would
  // take what the state's version names.
  if (type != m_type || stateKey.isEmpty() || !m_history.stateLog) return;
  // The version kept may be the refused one: the state's version is judged anew at its next
  // sight, as on a first sight, and the history is asked again for it, whoever sent it.
  const auto kept = m_kept.find(roomId);
  if (kept != m_kept.end()) kept->remove(stateKey);
  askAgainFor(roomId, stateKey);
  ++m_generations[roomId];
  if (!m_history.learned) return;
  // Told from the event loop: the refusal is still on its way through the state road.
  QTimer::singleShot(0, [this, alive = std::weak_ptr<int>(m_alive), roomId] {
    if (!alive.expired()) m_history.learned(roomId, m_type);
  });
}

Json AcceptedStates::openedVersion(const QString& roomId, const QString& stateKey, const Json& content) const {
  if (!m_history.open || !backend::isVaultEnvelope(content)) return content;
  if (std::optional<Json> opened = m_history.open(roomId, m_type, stateKey, content, m_rings.value(roomId))) {
    return std::move(*opened);
  }
  return content;
}

void AcceptedStates::askHistory(const QString& roomId, const QString& stateKey, const QString& sender) {
  RoomHistory& history = m_histories[roomId];
  const QString pair = stateKey + QLatin1Char('|') + sender;
  if (history.asked.contains(pair)) return;
  history.asked.insert(pair);
  history.waiting.insert(stateKey);
  if (history.inFlight) {
    history.again = true;
    return;
  }
  startHistoryRead(roomId);
}

void AcceptedStates::startHistoryRead(const QString& roomId) {
  RoomHistory& history = m_histories[roomId];
  history.inFlight = true;
  history.again = false;
  QSet<QString> covering = std::exchange(history.waiting, {});
  // Started from the event loop: the read may answer at once, and the follow that asked is not
  // done with the room's entries yet.
  QTimer::singleShot(0, [this, alive = std::weak_ptr<int>(m_alive), roomId, covering = std::move(covering)]() mutable {
    if (alive.expired()) return;
    backend::startDetached(readHistory(roomId, std::move(covering)));
  });
}

QCoro::Task<void> AcceptedStates::readHistory(QString roomId, QSet<QString> covering) {
  const std::weak_ptr<int> alive = m_alive;
  // A copy: this object may go while the read runs.
  const auto stateLog = m_history.stateLog;
  QList<backend::FetchedStateEvent> events;
  bool read = true;
  try {
    events = co_await stateLog(roomId);
  } catch (...) {
    read = false;
    log::devLog(QStringLiteral("Plugin"), QStringLiteral("Verlauf von ") + roomId + QStringLiteral(" nicht lesbar: ") +
                                              backend::errorText(std::current_exception()));
  }
  if (alive.expired()) co_return;
  // What the history taught (or a failed read that asks again) changes what a follow accepts.
  ++m_generations[roomId];
  RoomHistory& history = m_histories[roomId];
  history.inFlight = false;
  if (read) {
    applyHistory(roomId, events, covering);
  } else {
    // Asked again by the next read of the state.
    history.asked.clear();
  }
  if (history.again) startHistoryRead(roomId);
  if (read && m_history.learned) m_history.learned(roomId, m_type);
}

bool AcceptedStates::amends(const QString& roomId, const QString& stateKey, const QString& sender, const Json& before,
                            const Json& after) const {
  if (!m_rule.amendment) return false;
  if (!before.is_object() || before.empty() || !after.is_object() || after.empty()) return false;
  return m_rule.amendment(roomId, stateKey, sender, before, after);
}

bool AcceptedStates::historyMayWrite(const QString& roomId, const QString& sender, const QString& owner) const {
  if (m_rule.ownerWrites && !owner.isEmpty() && sender == owner) return true;
  return m_history.levelIn && m_history.levelIn(roomId, sender) >= kEditorLevel;
}

void AcceptedStates::applyHistory(const QString& roomId, const QList<backend::FetchedStateEvent>& events,
                                  const QSet<QString>& covering) {
  // Oldest first: the first non-empty version names the owner, later ones count from him or a
  // manager; the last that counted is the record's valid version ({} once deleted).
  QHash<QString, Kept> found;
  // The records whose versions were sealed and opened here.
  QSet<QString> opened;
  for (const backend::FetchedStateEvent& event : events) {
    if (event.type != m_type || event.stateKey.isEmpty()) continue;
    const Json content = openedVersion(roomId, event.stateKey, event.content);
    if (backend::isVaultEnvelope(event.content) && !backend::isVaultEnvelope(content)) opened.insert(event.stateKey);
    const bool empty = content.empty();
    auto record = found.find(event.stateKey);
    if (record == found.end()) {
      if (empty) continue;
      const std::optional<QString> booked = bookedOwner(roomId, event.stateKey);
      const QString owner = booked.value_or(event.sender);
      if (!booked) bookOwner(roomId, event.stateKey, owner);
      record = found.insert(event.stateKey, {owner, Json::object()});
    }
    if (historyMayWrite(roomId, event.sender, record->creator) ||
        amends(roomId, event.stateKey, event.sender, record->content, content)) {
      record->content = content;
    } else {
      noteRefused(roomId, event.stateKey, event.sender);
    }
  }
  RoomHistory& history = m_histories[roomId];
  for (const QString& key : covering) {
    if (!found.contains(key)) history.beyondReach.insert(key);
  }
  QHash<QString, Kept>& kept = m_kept[roomId];
  for (auto it = found.begin(); it != found.end(); ++it) {
    const auto held = kept.find(it.key());
    // What this run accepted from the owner is as new as the history or newer.
    if (held != kept.end() && held->creator == it->creator && !held->sealed) continue;
    // A version the closed ring keeps sealed cannot be shown from the history; the state's own
    // version may still count, and the ring's opening reads the history again. One opened here
    // shows only where this run holds none: the held one is as new or newer.
    if (backend::isVaultEnvelope(it->content)) {
      it->content = held != kept.end() ? held->content : Json::object();
      it->sealed = true;
    } else if (opened.contains(it.key()) && held != kept.end() && !held->sealed) {
      it->content = held->content;
    }
    kept.insert(it.key(), *it);
  }
}

void AcceptedStates::noteRefused(const QString& roomId, const QString& stateKey, const QString& sender) {
  const QString note = roomId + QLatin1Char('|') + stateKey + QLatin1Char('|') + sender;
  if (m_noted.contains(note)) return;
  m_noted.insert(note);
  log::devLog(QStringLiteral("Plugin"), QStringLiteral("Version von ") + sender + QStringLiteral(" für ") + stateKey +
                                            QStringLiteral(" in ") + roomId + QStringLiteral(" übergangen"));
}

std::optional<QString> AcceptedStates::bookedOwner(const QString& roomId, const QString& stateKey) {
  return m_owners.owner(roomId, stateKey);
}

void AcceptedStates::bookOwner(const QString& roomId, const QString& stateKey, const QString& owner) {
  m_owners.keep(roomId, stateKey, owner);
}

std::optional<QString> AcceptedStates::creatorOf(const QString& roomId, const QString& stateKey) const {
  const auto room = m_kept.constFind(roomId);
  if (room == m_kept.constEnd()) return std::nullopt;
  const auto found = room->constFind(stateKey);
  if (found == room->constEnd()) return std::nullopt;
  return found->creator;
}

const AcceptedStates::AcceptedItems& followRoomItems(AcceptedStates& accepted, backend::RoomStateAccess& state,
                                                     const QString& roomId, const QString& type,
                                                     const std::optional<QString>& ringId, const QString& ownUserId,
                                                     const char* creatorKey) {
  const std::optional<Json> levels = state.readState(roomId, QStringLiteral("m.room.power_levels"), QString());
  QHash<QString, qint64> known;
  const auto levelOf = [&](const QString& userId) {
    const auto found = known.constFind(userId);
    if (found != known.cend()) return *found;
    const qint64 level = memberLevelIn(levels, userId);
    known.insert(userId, level);
    return level;
  };
  const auto named = [creatorKey](const QString&, const Json& content) { return creatorNamedBy(content, creatorKey); };
  accepted.readWithRing(roomId, ringId);
  // No write on its way: the cached (or opened) items are the contents and their senders,
  // followed item by item. A named ring is read as the caller names it (its keys asked for, its
  // locked count noted) once.
  if (const std::optional<backend::StateItems> plain = state.readPlainItems(roomId, type, ringId)) {
    return accepted.followItems(roomId, type, *plain, named, levelOf, levels);
  }
  backend::StateSenderMap entries;
  const backend::StateContentMap contents = state.readStates(roomId, type, ringId);
  const backend::StateSenderMap senders = state.readStatesWithSender(roomId, type);
  for (auto it = contents.cbegin(); it != contents.cend(); ++it) {
    const auto sent = senders.constFind(it.key());
    entries.insert(entries.cend(), it.key(), {it.value(), sent != senders.cend() ? sent->sender : ownUserId});
  }
  return accepted.followEntries(roomId, type, entries, named, levelOf, levels);
}

QMap<QString, Json> followRoomState(AcceptedStates& accepted, backend::RoomStateAccess& state, const QString& roomId,
                                    const QString& type, const std::optional<QString>& ringId, const QString& ownUserId,
                                    const char* creatorKey) {
  return followRoomItems(accepted, state, roomId, type, ringId, ownUserId, creatorKey).contents;
}

}  // namespace diz::plugins
