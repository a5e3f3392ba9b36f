/*
 * Decides which version of each record in a room counts and keeps it in m_kept, from which the
 * answers are read. The follow variants take a read with senders, a read without them or the
 * cached items; wherever a sender matters, judge makes the decision. A whole read replaces the
 * room's map and starts a new change epoch, while followItems can judge single keys again and log
 * them. Creators come from the kept records first and from the owner ledger second.
 */
#include "plugins/framework/boards/creator_guard.h"

#include "backend/state/room_state_access.h"
#include "base/text.h"
#include "log/dev_log.h"
#include "plugins/framework/history/record_fold.h"

namespace diz::plugins {

namespace {

// An empty result stands for a creator that is missing or unreadable; judge asks for a sender that
// is not empty before comparing, so it never counts as a match.
QString createdByOf(const Json& content) {
  if (!content.is_object()) return {};
  const auto found = content.find("created_by");
  return found != content.end() && found->is_string() ? toQString(found->get<std::string>()) : QString();
}

}  // namespace

bool isTombstoneContent(const Json& content) {
  if (!content.is_object()) return false;
  const auto found = content.find("deleted");
  // Only the boolean true counts; the string "true" or the number 1 leaves the record live.
  return found != content.end() && found->is_boolean() && found->get<bool>();
}

// May move the content out of *known, so the caller must put the result in that slot or discard
// the old map afterwards.
CreatorGuard::Kept CreatorGuard::judge(const QString& roomId, const QString& key, const Json& content,
                                       const QString& sender, Kept* known, const LevelOf& levelOf) {
  QString creator = known ? known->creator : QString();
  if (creator.isEmpty()) creator = m_owners.owner(roomId, key).value_or(QString());
  if (isTombstoneContent(content)) {
    // Without a creator or a levelOf function the matching half is false. A sender at level 50
    // passes, one at 49 passes only as the creator.
    const bool allowed = (!creator.isEmpty() && sender == creator) || (levelOf && levelOf(sender) >= kModeratorLevel);
    const QString note = roomId + QLatin1Char('|') + key + QLatin1Char('|') + sender;
    // Repeated reads meet the same refused deletion again, so it is logged once per room, key and
    // sender.
    if (!allowed && !m_noted.contains(note)) {
      m_noted.insert(note);
      log::devLog(m_tag, QStringLiteral("Löschung von ") + sender + QStringLiteral(" für ") + key +
                             QStringLiteral(" übergangen"));
    }
    // An accepted deletion is kept with its own content and is not hidden, so readers receive the
    // tombstone.
    if (allowed) return Kept{creator, content, true, false};
    if (known && !known->hidden) {
      Kept held = std::move(*known);
      // The last taken content stays, but the mark lets the follow without senders recognise this
      // deletion as already decided.
      held.deletion = true;
      return held;
    }
    // The key is kept although nothing is shown, so the deletion counts as met on the next read.
    return Kept{creator, Json(), true, true};
  }
  // Runs only while no creator is known, so a later version naming someone else cannot take the
  // record over.
  if (creator.isEmpty() && !sender.isEmpty() && createdByOf(content) == sender) {
    creator = sender;
    m_owners.keepLater(roomId, key, creator);
  }
  // The version taken last, when it is the same, moves over instead of a copy of the content.
  if (known && !known->deletion && !known->hidden && known->content == content) {
    Kept held = std::move(*known);
    // The creator may have been found only in this call, so it is set on the moved version too.
    held.creator = creator;
    return held;
  }
  return Kept{creator, content, false, false};
}

QList<std::pair<QString, const Json*>> CreatorGuard::follow(const QString& roomId,
                                                            const backend::StateSenderMap& entries,
                                                            const LevelOf& levelOf) {
  QHash<QString, Kept>& kept = m_kept[roomId];
  // Built afresh, so records absent from this read drop out when the map is replaced.
  QHash<QString, Kept> next;
  next.reserve(entries.size());
  // Read as it is: the read is shared with the state access, and a change of it would copy it.
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    const QString& key = it.key();
    if (key.isEmpty()) continue;
    const auto known = kept.find(key);
    next.emplace(key, judge(roomId, key, it->content, it->sender, known != kept.end() ? &*known : nullptr, levelOf));
  }
  m_owners.flush();
  kept = std::move(next);
  restart(roomId);
  return taken(roomId);
}

void CreatorGuard::followItems(const QString& roomId, const backend::StateItems& items,
                               const std::optional<Json>& levels, const LevelOf& levelOf) {
  // This reference outlives the restart calls below: they change the room's existing entry and
  // insert no new one.
  Followed& followed = m_followed[roomId];
  if (followed.valid && followed.itemsVersion == items.version() && followed.dirty.isEmpty() &&
      followed.levels == levels) {
    return;
  }
  QHash<QString, Kept>& kept = m_kept[roomId];
  // Judges one item in place and logs its key, even if the outcome is the same; the log names keys
  // that may have changed.
  const auto rejudge = [&](const QString& key, const backend::StateItems::Item& item) {
    const auto known = kept.find(key);
    Kept judged =
        judge(roomId, key, item.record.content, item.record.sender, known != kept.end() ? &*known : nullptr, levelOf);
    if (known != kept.end()) {
      *known = std::move(judged);
    } else {
      kept.emplace(key, std::move(judged));
    }
    logChange(roomId, key);
  };
  bool reshaped = true;
  if (!followed.valid || followed.levels != levels) {
    // Everything judged again, as a follow over a read would.
    QHash<QString, Kept> next;
    next.reserve(items.size());
    for (const backend::StateItems::Item& item : items) {
      if (item.stateKey.isEmpty()) continue;
      const auto known = kept.find(item.stateKey);
      next.emplace(item.stateKey, judge(roomId, item.stateKey, item.record.content, item.record.sender,
                                        known != kept.end() ? &*known : nullptr, levelOf));
    }
    kept = std::move(next);
    restart(roomId);
  } else {
    // Both lists are in state-key order: walked side by side, the keys that came, went or
    // changed their version are judged again, and the ones taken other than from the items.
    qsizetype old = 0;
    // With old keys a, b, d and items a, c, d: a is met, b sorts before c and is removed, c is not
    // met and is judged, d is met. Met keys are judged again only if their version differs or they
    // are dirty.
    const qsizetype oldCount = followed.keys.size();
    reshaped = false;
    for (const backend::StateItems::Item& item : items) {
      // Relies on the items being sorted by the same comparison as this one; otherwise keys still
      // present would be taken for gone.
      while (old < oldCount && followed.keys.at(old) < item.stateKey) {
        const QString& gone = followed.keys.at(old++);
        kept.remove(gone);
        logChange(roomId, gone);
        reshaped = true;
      }
      const bool met = old < oldCount && followed.keys.at(old) == item.stateKey;
      const bool same = met && followed.versions.at(old) == item.version && !followed.dirty.contains(item.stateKey);
      if (!met) reshaped = true;
      // An empty state key is never judged but stays in the key list, which keeps both lists
      // aligned.
      if (!same && !item.stateKey.isEmpty()) rejudge(item.stateKey, item);
      if (met) followed.versions[old++] = item.version;
    }
    for (; old < oldCount; ++old) {
      kept.remove(followed.keys.at(old));
      logChange(roomId, followed.keys.at(old));
      reshaped = true;
    }
    // A key taken by takeOwn that the items do not hold goes, as from a follow over a read.
    for (const QString& key : std::as_const(followed.dirty)) {
      // Testing the result of remove avoids logging a key that the walk has already dropped.
      if (!items.contains(key) && kept.remove(key)) logChange(roomId, key);
    }
  }
  m_owners.flush();
  followed.itemsVersion = items.version();
  followed.levels = levels;
  followed.dirty.clear();
  // Changed versions were updated in place, so unchanged keys need no rebuild. A restart from
  // logChange clears valid during the walk, and the lists are then built again.
  if (followed.valid && !reshaped) return;
  followed.valid = true;
  followed.keys.clear();
  followed.versions.clear();
  followed.keys.reserve(items.size());
  followed.versions.reserve(items.size());
  for (const backend::StateItems::Item& item : items) {
    followed.keys.append(item.stateKey);
    followed.versions.append(item.version);
  }
}

const Json* CreatorGuard::takenContent(const QString& roomId, const QString& stateKey) const {
  const auto room = m_kept.constFind(roomId);
  if (room == m_kept.cend()) return nullptr;
  const auto found = room->constFind(stateKey);
  // The pointer leads into m_kept and lasts until the record is next replaced. An accepted
  // deletion yields its tombstone here, not null.
  return found == room->cend() || found->hidden ? nullptr : &found->content;
}

std::optional<QStringList> CreatorGuard::changesSince(const QString& roomId, Seen& seen) const {
  const auto log = m_changes.constFind(roomId);
  if (log == m_changes.cend()) {
    seen = Seen{};
    return std::nullopt;
  }
  // A fresh mark has epoch 0 while logs start at 1, so a first call answers none. A mark at epoch
  // 1, position 2 against five keys returns the last three and moves to position 5.
  const bool sameEpoch = seen.epoch == log->epoch && seen.position <= log->keys.size();
  const qsizetype from = seen.position;
  seen = Seen{log->epoch, log->keys.size()};
  if (!sameEpoch) return std::nullopt;
  return log->keys.mid(from);
}

void CreatorGuard::restart(const QString& roomId) {
  m_followed[roomId].valid = false;
  ChangeLog& log = m_changes[roomId];
  // Raising the epoch invalidates the readers' marks, which is why the keys can be dropped.
  ++log.epoch;
  log.keys.clear();
}

void CreatorGuard::logChange(const QString& roomId, const QString& key) {
  ChangeLog& log = m_changes[roomId];
  // A long log costs its readers more than a new start.
  constexpr qsizetype kLongestLog = 4096;
  // At 4096 keys the log is emptied first, and this key becomes the first of the new epoch.
  if (log.keys.size() >= kLongestLog) restart(roomId);
  log.keys.append(key);
}

QList<std::pair<QString, const Json*>> CreatorGuard::follow(const QString& roomId, backend::StateContentMap contents,
                                                            const std::function<backend::StateSenderMap()>& withSenders,
                                                            const LevelOf& levelOf) {
  QHash<QString, Kept>& kept = m_kept[roomId];
  const auto needsSender = [&](const QString& key, const Json& content) {
    const auto known = kept.constFind(key);
    // A deletion needs its sender only when first met; afterwards the kept decision stands.
    if (isTombstoneContent(content)) return known == kept.cend() || !known->deletion;
    if (known != kept.cend() && !known->creator.isEmpty()) return false;
    if (m_owners.owner(roomId, key)) return false;
    // With no known creator, a live version might reveal one, unless it equals the version already
    // judged.
    return known == kept.cend() || known->deletion || known->content != content;
  };
  for (auto it = contents.cbegin(); it != contents.cend(); ++it) {
    // One such entry sends the whole read down the road with senders; nothing kept has been
    // changed by then.
    if (!it.key().isEmpty() && needsSender(it.key(), it.value())) return follow(roomId, withSenders(), levelOf);
  }
  QHash<QString, Kept> next;
  next.reserve(contents.size());
  for (auto it = contents.begin(); it != contents.end(); ++it) {
    const QString& key = it.key();
    if (key.isEmpty()) continue;
    const auto known = kept.find(key);
    // known is valid in this branch, since the loop above has already returned for a tombstone
    // without a kept deletion.
    if (isTombstoneContent(*it)) {
      // Decided when this client met it.
      next.emplace(key, std::move(*known));
      continue;
    }
    QString creator = known != kept.end() ? known->creator : QString();
    if (creator.isEmpty()) creator = m_owners.owner(roomId, key).value_or(QString());
    next.emplace(key, Kept{creator, std::move(*it), false, false});
  }
  kept = std::move(next);
  // No creator is learned on this road, so unlike the other follows it has nothing to flush.
  restart(roomId);
  return taken(roomId);
}

QList<std::pair<QString, const Json*>> CreatorGuard::taken(const QString& roomId) const {
  QList<std::pair<QString, const Json*>> taken;
  const auto room = m_kept.constFind(roomId);
  if (room == m_kept.cend()) return taken;
  const QHash<QString, Kept>& kept = *room;
  taken.reserve(kept.size());
  for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
    if (!it->hidden) taken.append({it.key(), &it->content});
  }
  return taken;
}

void CreatorGuard::takeOwn(const QString& roomId, const QString& cardId, const QString& ownUser, const Json& content) {
  if (ownUser.isEmpty()) return;
  ++m_turns[roomId];
  m_kept[roomId].insert(cardId, Kept{ownUser, content, false, false});
  // The items may still carry a version judged before, so the mark forces a new judgement.
  m_followed[roomId].dirty.insert(cardId);
  logChange(roomId, cardId);
  // Uses keep rather than keepLater because no flush follows here.
  m_owners.keep(roomId, cardId, ownUser);
}

std::optional<QString> CreatorGuard::creatorOf(const QString& roomId, const QString& cardId) {
  const auto room = m_kept.constFind(roomId);
  if (room != m_kept.constEnd()) {
    const auto found = room->constFind(cardId);
    // A record kept without a creator falls through to the ledger, as does an unknown one.
    if (found != room->constEnd() && !found->creator.isEmpty()) return found->creator;
  }
  return m_owners.owner(roomId, cardId);
}

bool followCachedItems(CreatorGuard& guard, backend::RoomStateAccess& state, const QString& roomId, const QString& type,
                       const std::optional<Json>& levels) {
  const std::optional<backend::StateItems> plain = state.readPlainItems(roomId, type);
  if (!plain) return false;
  // Capturing levels by reference is enough, as followItems uses the function during the call and
  // does not store it.
  guard.followItems(roomId, *plain, levels, [&levels](const QString& userId) { return memberLevelIn(levels, userId); });
  return true;
}

}  // namespace diz::plugins
