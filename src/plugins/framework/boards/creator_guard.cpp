#include "plugins/framework/boards/creator_guard.h"

#include "base/text.h"
#include "log/dev_log.h"

namespace diz::plugins {

namespace {

QString createdByOf(const Json& content) {
  if (!content.is_object()) return {};
  const auto found = content.find("created_by");
  return found != content.end() && found->is_string() ? toQString(found->get<std::string>()) : QString();
}

}  // namespace

bool isTombstoneContent(const Json& content) {
  if (!content.is_object()) return false;
  const auto found = content.find("deleted");
  return found != content.end() && found->is_boolean() && found->get<bool>();
}

QList<std::pair<QString, const Json*>> CreatorGuard::follow(const QString& roomId,
                                                            const backend::StateSenderMap& entries,
                                                            const LevelOf& levelOf) {
  QHash<QString, Kept>& kept = m_kept[roomId];
  QHash<QString, Kept> next;
  next.reserve(entries.size());
  // Read as it is: the read is shared with the state access, and a change of it would copy it.
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    const QString& key = it.key();
    if (key.isEmpty()) continue;
    const Json& content = it->content;
    const QString& sender = it->sender;
    const auto known = kept.find(key);
    QString creator = known != kept.end() ? known->creator : QString();
    if (creator.isEmpty()) creator = m_owners.owner(roomId, key).value_or(QString());
    if (isTombstoneContent(content)) {
      const bool allowed = (!creator.isEmpty() && sender == creator) || (levelOf && levelOf(sender) >= kModeratorLevel);
      if (allowed) {
        next.emplace(key, Kept{creator, content, true, false});
      } else {
        if (known != kept.end() && !known->hidden) {
          Kept held = *known;
          held.deletion = true;
          next.emplace(key, std::move(held));
        } else {
          next.emplace(key, Kept{creator, Json(), true, true});
        }
        const QString note = roomId + QLatin1Char('|') + key + QLatin1Char('|') + sender;
        if (!m_noted.contains(note)) {
          m_noted.insert(note);
          log::devLog(m_tag, QStringLiteral("Löschung von ") + sender + QStringLiteral(" für ") + key +
                                 QStringLiteral(" übergangen"));
        }
      }
      continue;
    }
    if (creator.isEmpty() && !sender.isEmpty() && createdByOf(content) == sender) {
      creator = sender;
      m_owners.keepLater(roomId, key, creator);
    }
    // The version taken last, when it is the same, moves over instead of a copy of the content.
    if (known != kept.end() && !known->deletion && !known->hidden && known->content == content) {
      Kept held = std::move(*known);
      held.creator = creator;
      next.emplace(key, std::move(held));
      continue;
    }
    next.emplace(key, Kept{creator, content, false, false});
  }
  m_owners.flush();
  kept = std::move(next);
  return taken(roomId);
}

QList<std::pair<QString, const Json*>> CreatorGuard::follow(const QString& roomId, backend::StateContentMap contents,
                                                            const std::function<backend::StateSenderMap()>& withSenders,
                                                            const LevelOf& levelOf) {
  QHash<QString, Kept>& kept = m_kept[roomId];
  const auto needsSender = [&](const QString& key, const Json& content) {
    const auto known = kept.constFind(key);
    if (isTombstoneContent(content)) return known == kept.cend() || !known->deletion;
    if (known != kept.cend() && !known->creator.isEmpty()) return false;
    if (m_owners.owner(roomId, key)) return false;
    return known == kept.cend() || known->deletion || known->content != content;
  };
  for (auto it = contents.cbegin(); it != contents.cend(); ++it) {
    if (!it.key().isEmpty() && needsSender(it.key(), it.value())) return follow(roomId, withSenders(), levelOf);
  }
  QHash<QString, Kept> next;
  next.reserve(contents.size());
  for (auto it = contents.begin(); it != contents.end(); ++it) {
    const QString& key = it.key();
    if (key.isEmpty()) continue;
    const auto known = kept.find(key);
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
  return taken(roomId);
}

QList<std::pair<QString, const Json*>> CreatorGuard::taken(const QString& roomId) {
  const QHash<QString, Kept>& kept = m_kept[roomId];
  QList<std::pair<QString, const Json*>> taken;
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
  m_owners.keep(roomId, cardId, ownUser);
}

std::optional<QString> CreatorGuard::creatorOf(const QString& roomId, const QString& cardId) {
  const auto room = m_kept.constFind(roomId);
  if (room != m_kept.constEnd()) {
    const auto found = room->constFind(cardId);
    if (found != room->constEnd() && !found->creator.isEmpty()) return found->creator;
  }
  return m_owners.owner(roomId, cardId);
}

}  // namespace diz::plugins
