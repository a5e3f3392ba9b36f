#include "plugins/framework/boards/accepted_states.h"

#include "base/text.h"
#include "log/dev_log.h"

namespace diz::plugins {

QString creatorNamedBy(const Json& content, const char* key) {
  if (!content.is_object()) return {};
  const auto found = content.find(key);
  return found != content.end() && found->is_string() ? toQString(found->get<std::string>()) : QString();
}

QMap<QString, Json> AcceptedStates::follow(const QString& roomId, const backend::StateSenderMap& entries,
                                           const NamedCreator& namedCreator, const LevelOf& levelOf) {
  QHash<QString, Kept>& kept = m_kept[roomId];
  const auto mayWrite = [&](const QString& sender, const QString& creator) {
    return (!creator.isEmpty() && sender == creator) || (levelOf && levelOf(sender) >= kEditorLevel);
  };
  QHash<QString, Kept> next;
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    const QString& key = it.key();
    if (key.isEmpty()) continue;
    const Json& content = it.value().content;
    const QString& sender = it.value().sender;
    const auto known = kept.constFind(key);
    if (known == kept.constEnd()) {
      // Nothing held yet: a deleted entry gives nothing to remember.
      if (!content.is_object() || content.empty()) continue;
      const QString creator = namedCreator(key, content);
      if (!mayWrite(sender, creator)) {
        noteRefused(roomId, key, sender);
        continue;
      }
      next.insert(key, {creator, content});
      continue;
    }
    if (known->content == content || mayWrite(sender, known->creator)) {
      next.insert(key, {known->creator, content});
    } else {
      noteRefused(roomId, key, sender);
      next.insert(key, *known);
    }
  }
  kept = std::move(next);
  QMap<QString, Json> accepted;
  for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
    if (it->content.is_object() && !it->content.empty()) accepted.insert(it.key(), it->content);
  }
  return accepted;
}

void AcceptedStates::noteRefused(const QString& roomId, const QString& stateKey, const QString& sender) {
  const QString note = roomId + QLatin1Char('|') + stateKey + QLatin1Char('|') + sender;
  if (m_noted.contains(note)) return;
  m_noted.insert(note);
  log::devLog(QStringLiteral("Plugin"), QStringLiteral("Version von ") + sender + QStringLiteral(" für ") + stateKey +
                                            QStringLiteral(" in ") + roomId + QStringLiteral(" übergangen"));
}

std::optional<QString> AcceptedStates::creatorOf(const QString& roomId, const QString& stateKey) const {
  const auto room = m_kept.constFind(roomId);
  if (room == m_kept.constEnd()) return std::nullopt;
  const auto found = room->constFind(stateKey);
  if (found == room->constEnd()) return std::nullopt;
  return found->creator;
}

}  // namespace diz::plugins
