/*
 * Starts a call by sending the invitation, registering the call with the call manager and then
 * handing the media key to the media step, unless a call that has not ended is already there.
 */
#include "chat/screen/call_start.h"

#include "backend/base/json.h"
#include "chat/screen/chat_screen_rules.h"

namespace diz::chat {

QCoro::Task<backend::CurrentCall> startCall(CallStartParts parts, QString roomId, bool video) {
  if (const std::optional<backend::CurrentCall> running = parts.calls.currentCall();
      running && running->stage != backend::CallStage::ended) {
    co_return *running;
  }
  const QString callId = randomHexId16();
  const QString mediaKey = randomKeyBase64();
  const std::optional<QString> peer = parts.peerOf ? parts.peerOf(roomId) : std::nullopt;
  const Json invite = callInviteContent(callId, mediaKey, video);
  // Sent before setCall: if the send throws, the manager is not left with a ringing call nobody
  // was invited to.
  co_await parts.sendEvent(roomId, kCallInviteType, invite);
  const backend::CurrentCall call{callId, roomId, backend::CallStage::ringing};
  parts.calls.setCall(call);
  if (parts.connectMedia) {
    parts.connectMedia(roomId, mediaKey, peer);
  } else {
    backend::CallManager::logCall(QStringLiteral("Keine Medien in diesem Build: Anruf ") + callId +
                                  QStringLiteral(" klingelt ohne Ton und Bild"));
  }
  co_return call;
}

}  // namespace diz::chat
