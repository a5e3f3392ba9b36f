#include "plugins/framework/boards/accepted_states.h"

#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "base/text.h"
#include "log/dev_log.h"
#include "shared/user_prefs.h"

namespace diz::plugins {

OwnerBook accountOwnerBook(backend::AccountGraph& graph, const QString& kind) {
  backend::MirrorService* mirror = &graph.mirrorService();
  const QString base = QStringLiteral("plugin_record_owners_") + kind;
  return {graph.stringListPrefs(), [mirror, base] {
            const std::optional<QString> user = mirror->userId();
            return user && !user->isEmpty() ? shared::perAccountKey(base, *user) : QString();
          }};
}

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
      const std::optional<QString> booked = bookedOwner(roomId, key);
      const QString creator = booked ? *booked : namedCreator(key, content);
      if (!mayWrite(sender, creator)) {
        noteRefused(roomId, key, sender);
        continue;
      }
      if (!booked && !creator.isEmpty()) bookOwner(roomId, key, creator);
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

std::optional<QString> AcceptedStates::bookedOwner(const QString& roomId, const QString& stateKey) {
  const QString key = m_book.key ? m_book.key() : QString();
  if (key.isEmpty() || !m_book.prefs.isConnected()) return std::nullopt;
  if (key != m_bookKey) {
    m_bookKey = key;
    m_booked.clear();
    try {
      for (const QString& line : m_book.prefs.read(key)) {
        const qsizetype first = line.indexOf(QLatin1Char('|'));
        const qsizetype last = line.lastIndexOf(QLatin1Char('|'));
        if (first <= 0 || last <= first) continue;
        m_booked.insert(line.left(last), line.mid(last + 1));
      }
    } catch (...) {
      log::devLog(QStringLiteral("Plugin"), QStringLiteral("Urheber nicht lesbar: ") + key);
    }
  }
  const auto found = m_booked.constFind(roomId + QLatin1Char('|') + stateKey);
  return found == m_booked.cend() ? std::nullopt : std::optional<QString>(*found);
}

void AcceptedStates::bookOwner(const QString& roomId, const QString& stateKey, const QString& owner) {
  if (m_bookKey.isEmpty() || !m_book.prefs.isConnected()) return;
  const QString record = roomId + QLatin1Char('|') + stateKey;
  m_booked.insert(record, owner);
  try {
    m_book.prefs.appendOnce(m_bookKey, record + QLatin1Char('|') + owner);
  } catch (...) {
    log::devLog(QStringLiteral("Plugin"), QStringLiteral("Urheber nicht gespeichert: ") + record);
  }
}

std::optional<QString> AcceptedStates::creatorOf(const QString& roomId, const QString& stateKey) const {
  const auto room = m_kept.constFind(roomId);
  if (room == m_kept.constEnd()) return std::nullopt;
  const auto found = room->constFind(stateKey);
  if (found == room->constEnd()) return std::nullopt;
  return found->creator;
}

}  // namespace diz::plugins
