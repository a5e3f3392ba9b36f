/*
 * Gets the media token of a room from the account's server: fetchToken posts the room, the display
 * name and the video flag, and tokenOf reads the answer. A refused, failed or malformed request is
 * logged and gives no token instead of an exception.
 */
#include "calls/live_kit_service.h"

#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "base/text.h"
#include "log/dev_log.h"

namespace diz::calls {

QString LiveKitService::displayNameOf(const std::optional<QString>& ownUserId) {
  if (!ownUserId || ownUserId->isEmpty()) return QStringLiteral("Teilnehmer");
  // "@anna:server" becomes "anna": the part before the first colon, less its first character,
  // whatever that is.
  return ownUserId->section(QLatin1Char(':'), 0, 0).mid(1);
}

std::optional<backend::LiveKitToken> LiveKitService::tokenOf(const QByteArray& body) {
  // With exceptions switched off, invalid JSON comes back as a discarded value, which the next
  // line sorts out.
  const Json parsed = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
  const auto text = [&parsed](const char* name) -> std::optional<QString> {
    const auto it = parsed.find(name);
    if (it == parsed.end() || !it->is_string()) return std::nullopt;
    return toQString(it->get<std::string>());
  };
  const std::optional<QString> token = text("token");
  const std::optional<QString> url = text("url");
  const std::optional<QString> room = text("roomName");
  // Only a missing or non-text field is refused; an empty text passes.
  if (!token || !url || !room) return std::nullopt;
  return backend::LiveKitToken{*token, *url, *room};
}

QCoro::Task<std::optional<backend::LiveKitToken>> LiveKitService::fetchToken(QString roomId, bool video) const {
  const std::optional<QString> access = m_parts.accessToken ? m_parts.accessToken() : std::nullopt;
  // An empty token counts as no session, and no request is sent.
  if (!access || access->isEmpty()) {
    log::devLog(QStringLiteral("LiveKitService: kein Matrix-Token verfügbar"));
    co_return std::nullopt;
  }
  const Json body{{"roomId", toStdString(roomId)},
                  {"displayName", toStdString(displayNameOf(m_parts.ownUserId ? m_parts.ownUserId() : std::nullopt))},
                  {"video", video}};
  // A copy in the coroutine's own frame, so the request does not depend on this service's members
  // while it waits.
  const accounts::AccountServer server = m_parts.server;
  try {
    const shared::HttpResponse answer =
        co_await server.http->post(server.url(QStringLiteral("/_livekit/token")),
                                   QByteArray::fromStdString(body.dump()), server.jsonHeaders(access));
    if (answer.status != 200) {
      log::devLog(QStringLiteral("LiveKitService: Token-Anfrage fehlgeschlagen: ") + QString::number(answer.status) +
                  QLatin1Char(' ') + QString::fromUtf8(answer.body));
      co_return std::nullopt;
    }
    const std::optional<backend::LiveKitToken> token = tokenOf(answer.body);
    // Caught just below, so a malformed answer is logged the same way as a failed request.
    if (!token) throw StateError(QStringLiteral("Antwort ohne token, url oder roomName"));
    co_return token;
  } catch (...) {
    log::devLog(QStringLiteral("LiveKitService: getToken Fehler: ") + backend::errorText(std::current_exception()));
  }
  co_return std::nullopt;
}

}  // namespace diz::calls
