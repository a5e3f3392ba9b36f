#pragma once

#include "backend/base/json_fwd.h"
#include "backend/calls/call_manager.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace diz::chat {

// What a one-to-one call start from the chat needs: the account's call manager, the event send,
// the peer of a room and the media step.
struct CallStartParts {
  backend::CallManager& calls;
  std::function<QCoro::Task<void>(QString roomId, QString type, Json content)> sendEvent;
  // The room's direct partner, else its one other member.
  std::function<std::optional<QString>(QString roomId)> peerOf{};
  // Connects the call's media room with its key. Empty: this build has no media engine, which
  // the call log says.
  std::function<void(QString roomId, QString mediaKey, std::optional<QString> peer)> connectMedia{};
};

// Starts a one-to-one call in the room, or returns the account's running call: a new call id
// and media key, the invitation sent, the call ringing and its media connected.
QCoro::Task<backend::CurrentCall> startCall(CallStartParts parts, QString roomId, bool video);

}  // namespace diz::chat
