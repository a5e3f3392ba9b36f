/*
 * Keeps each member's votes in one room-state entry under his own user id and reads them back per
 * parent. A write takes the current entry, replaces the content of one parent and sends the whole
 * entry again. A read goes twice over one snapshot: the own entries first, which also notes the
 * parents each user has named, then the older keys with a bar, whose votes count only where that
 * note has nothing.
 */
#include "plugins/framework/history/voter_state.h"

#include "backend/state/room_state_access.h"
#include "base/text.h"

#include <QSet>

namespace diz::plugins {

namespace {

bool isOwnEntryKey(const QString& key) { return key.startsWith(QLatin1Char('@')); }

bool voterNamesOther(const Json& content, const QString& userId) {
  const auto voter = content.find("voter");
  return voter != content.end() && voter->is_string() && toQString(voter->get<std::string>()) != userId;
}

}  // namespace

QCoro::Task<void> writeVoterState(backend::RoomStateAccess& state, QString roomId, QString type, QString parentId,
                                  QString userId, Json content) {
  // The own pending writes are in the read, so two quick votes on different polls keep both.
  const std::optional<Json> current = state.readState(roomId, type, userId);
  // A missing entry, or one that is no object, starts as an empty object; the contents of an
  // existing one are carried into the write, since the state entry is replaced as a whole.
  Json entry = current && current->is_object() ? *current : Json::object();
  if (!entry.contains("entries") || !entry["entries"].is_object()) entry["entries"] = Json::object();
  entry["entries"][toStdString(parentId)] = content.is_object() ? std::move(content) : Json::object();
  entry["voter"] = toStdString(userId);
  co_await state.writeState(std::move(roomId), std::move(type), userId, std::move(entry));
}

VoterStates readVoterStates(backend::RoomStateAccess& state, const QString& roomId, const QString& type) {
  VoterStates result;
  // Parent id → the users whose own entry names it.
  QHash<QString, QSet<QString>> named;
  const backend::StateSenderMap entries = state.readStatesWithSender(roomId, type);
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    const QString& key = it.key();
    if (!isOwnEntryKey(key) || it.value().sender != key) continue;
    const Json& content = it.value().content;
    if (!content.is_object() || voterNamesOther(content, key)) continue;
    const auto parents = content.find("entries");
    if (parents == content.end() || !parents->is_object()) continue;
    for (auto parent = parents->begin(); parent != parents->end(); ++parent) {
      const QString parentId = toQString(parent.key());
      if (parentId.isEmpty()) continue;
      // Noted before the content is checked: with {"entries": {"p1": {}}} from "@a", the parent is
      // named but gets no vote, so an older "p1|@a" stays hidden too.
      named[parentId].insert(key);
      const Json& own = parent.value();
      if (!own.is_object() || own.empty() || voterNamesOther(own, key)) continue;
      result[parentId].insert(key, own);
    }
  }
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    const QString& key = it.key();
    if (isOwnEntryKey(key)) continue;
    // The first bar splits the key: "p1|@a" has it at 2, giving parent "p1" and user "@a".
    const qsizetype bar = key.indexOf(QLatin1Char('|'));
    if (bar <= 0 || bar == key.size() - 1) continue;
    const Json& content = it.value().content;
    if (!content.is_object() || content.empty()) continue;
    const QString userId = key.mid(bar + 1);
    const QString parentId = key.left(bar);
    if (it.value().sender != userId || voterNamesOther(content, userId)) continue;
    if (named.value(parentId).contains(userId)) continue;
    result[parentId].insert(userId, content);
  }
  return result;
}

}  // namespace diz::plugins
