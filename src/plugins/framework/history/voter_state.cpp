#include "plugins/framework/history/voter_state.h"

#include "backend/state/room_state_access.h"
#include "shared/local_id.h"

namespace diz::plugins {

QCoro::Task<void> writeVoterState(backend::RoomStateAccess& state, QString roomId, QString type, QString parentId,
                                  QString userId, Json content) {
  const QString stateKey = shared::pipeKey(parentId, userId);
  Json entry = Json::object();
  if (content.is_object() && !content.empty()) {
    entry = std::move(content);
    entry["voter"] = userId.toStdString();
  }
  co_await state.writeState(std::move(roomId), std::move(type), stateKey, std::move(entry));
}

VoterStates readVoterStates(backend::RoomStateAccess& state, const QString& roomId, const QString& type) {
  VoterStates result;
  const backend::StateSenderMap entries = state.readStatesWithSender(roomId, type);
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    const QString& key = it.key();
    const qsizetype bar = key.indexOf(QLatin1Char('|'));
    if (bar <= 0 || bar == key.size() - 1) continue;
    const Json& content = it.value().content;
    if (!content.is_object() || content.empty()) continue;
    const QString userId = key.mid(bar + 1);
    if (it.value().sender != userId) continue;
    const auto voter = content.find("voter");
    if (voter != content.end() && voter->is_string() && QString::fromStdString(voter->get<std::string>()) != userId) {
      continue;
    }
    result[key.left(bar)].insert(userId, content);
  }
  return result;
}

}  // namespace diz::plugins
