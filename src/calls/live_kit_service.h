#pragma once

#include "accounts/server/account_server.h"
#include "backend/calls/media_room.h"

#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace diz::calls {

// The media server's token for the media room of a Matrix room, asked of the signed-in account's
// own home server with its access token.
class LiveKitService {
 public:
  struct Parts {
    accounts::AccountServer server;
    std::function<std::optional<QString>()> accessToken;
    std::function<std::optional<QString>()> ownUserId;
  };

  explicit LiveKitService(Parts parts) : m_parts(std::move(parts)) {}

  // None without a session, on a refusal or a malformed answer (each logged).
  QCoro::Task<std::optional<backend::LiveKitToken>> fetchToken(QString roomId, bool video = false) const;

  // The own user id up to its first colon without the "@"; "Teilnehmer" without one.
  static QString displayNameOf(const std::optional<QString>& ownUserId);
  // The token of an answer's body; none when a field is missing or no text.
  static std::optional<backend::LiveKitToken> tokenOf(const QByteArray& body);

 private:
  Parts m_parts;
};

}  // namespace diz::calls
