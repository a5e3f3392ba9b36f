/*
 * Reads and writes the vote entries single members keep in room state. Reading groups them by
 * parent id and then by user id, and drops entries whose key, sender and "voter" do not agree;
 * writing builds the key and the "voter" field so that the entry passes those same checks.
 */
#include "plugins/framework/boards/voter_states.h"

#include "backend/state/room_state_access.h"
#include "base/text.h"
#include "shared/local_id.h"

namespace diz::plugins {

VoterStates voterStatesOf(const backend::StateSenderMap& entries) {
  VoterStates result;
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    const QString& key = it.key();
    const qsizetype bar = key.indexOf(QLatin1Char('|'));
    // Covers a key with no bar (-1), an empty parent id (0) and an empty user id (bar at the end).
    // The split is at the first bar, so a further bar stays in the user id.
    if (bar <= 0 || bar == key.size() - 1) continue;
    const Json& content = it.value().content;
    if (!content.is_object() || content.empty()) continue;
    const QString userId = key.mid(bar + 1);
    // Without this test an entry sent by one member under another's key would count as the other's
    // vote. A missing "voter" is accepted, because the sender has already settled whose vote it
    // is.
    if (it.value().sender != userId) continue;
    const auto voter = content.find("voter");
    if (voter != content.end() && voter->is_string() && toQString(voter->get<std::string>()) != userId) continue;
    result[key.left(bar)].insert(userId, content);
  }
  return result;
}

VoterStates readVoterStates(backend::RoomStateAccess& state, const QString& roomId, const QString& type) {
  return voterStatesOf(state.readStatesWithSender(roomId, type));
}

QCoro::Task<void> writeVoterState(backend::RoomStateAccess& state, QString roomId, QString type, QString parentId,
                                  QString userId, Json content) {
  Json written = Json::object();
  if (content.is_object() && !content.empty()) {
    written = std::move(content);
    // Set after the move, so it replaces any "voter" the caller's content brought along. Content
    // that is empty or no object skips this and writes {}, which voterStatesOf later passes over.
    written["voter"] = toStdString(userId);
  }
  co_await state.writeState(roomId, type, shared::pipeKey(parentId, userId), std::move(written));
}

}  // namespace diz::plugins
