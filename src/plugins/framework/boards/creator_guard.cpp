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

QList<std::pair<QString, const Json*>> CreatorGuard::follow(const QString& roomId, backend::StateSenderMap entries,
                                                            const LevelOf& levelOf) {
  QHash<QString, Kept>& kept = m_kept[roomId];
  QHash<QString, Kept> next;
  next.reserve(entries.size());
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    const QString& key = it.key();
    if (key.isEmpty()) continue;
    Json& content = it->content;
    const QString& sender = it->sender;
    const auto known = kept.find(key);
    QString creator = known != kept.end() ? known->creator : QString();
    if (creator.isEmpty()) creator = m_owners.owner(roomId, key).value_or(QString());
    if (isTombstoneContent(content)) {
      const bool allowed = (!creator.isEmpty() && sender == creator) || (levelOf && levelOf(sender) >= kModeratorLevel);
      if (allowed) {
        next.insert(key, Kept{creator, std::move(content)});
      } else if (known != kept.end()) {
        next.insert(key, *known);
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
    next.insert(key, Kept{creator, std::move(content)});
  }
  m_owners.flush();
  kept = std::move(next);
  QList<std::pair<QString, const Json*>> taken;
  taken.reserve(kept.size());
  for (auto it = kept.cbegin(); it != kept.cend(); ++it) taken.append({it.key(), &it->content});
  return taken;
}

void CreatorGuard::takeOwn(const QString& roomId, const QString& cardId, const QString& ownUser, const Json& content) {
  if (ownUser.isEmpty()) return;
  m_kept[roomId].insert(cardId, Kept{ownUser, content});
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
