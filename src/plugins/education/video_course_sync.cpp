/*
 * Asks the home server to drop a space's unused videos and turns its answer into a count or an
 * error. sync() builds the JSON and reads the answer; the sender made by forAccount() adds the
 * address, the token and the HTTP call.
 */
#include "plugins/education/video_course_sync.h"

#include "accounts/server/account_server.h"
#include "backend/base/json.h"
#include "backend/base/user_message_error.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "log/debug_log.h"

namespace diz::education {

// The sender holds a plain pointer to the graph's mirror service, so the graph must outlive the
// client and its copies.
VideoCourseSyncClient VideoCourseSyncClient::forAccount(backend::AccountGraph& graph) {
  accounts::AccountServer server = accounts::AccountServer::ofAccount(graph);
  backend::MirrorService* mirror = &graph.mirrorService();
  return VideoCourseSyncClient([server, mirror](QByteArray body) -> QCoro::Task<shared::HttpResponse> {
    // Read anew for each request, so a changed token is picked up.
    std::optional<QString> token = mirror->accessToken();
    if (!token || token->isEmpty()) throw backend::UserMessageError(QStringLiteral("Nicht angemeldet"));
    const QUrl url = server.url(QStringLiteral("/videokurse/abgleich"));
    shared::HttpResponse response = co_await server.http->post(url, body, server.jsonHeaders(token));
    co_return response;
  });
}

QCoro::Task<int> VideoCourseSyncClient::sync(QStringList videoIds, QString spaceId) const {
  Json keep = Json::array();
  for (const QString& id : videoIds) keep.push_back(id.toStdString());
  const Json body{{"space", spaceId.toStdString()}, {"behalten", std::move(keep)}};
  const shared::HttpResponse response = co_await m_sender(QByteArray::fromStdString(body.dump()));
  // Parsed before the status check because a refusal carries its "fehler" text in the body.
  const Json answer = accounts::parseBody(response.body);
  if (response.status != 200) {
    QString text;
    if (answer.is_object() && answer.contains("fehler") && answer["fehler"].is_string()) {
      text = toQString(answer["fehler"].get<std::string>());
    }
    log::DebugLog::instance().recordFallback(QStringLiteral("videokurse:abgleich"),
                                             QStringLiteral("%1 %2").arg(response.status).arg(text));
    throw DizError(text.isEmpty() ? QStringLiteral("Videodienst nicht erreichbar") : text);
  }
  if (answer.is_object() && answer.contains("entfernt") && answer["entfernt"].is_number_integer()) {
    co_return answer["entfernt"].get<int>();
  }
  // A 200 without a whole number in "entfernt" still counts as success, with 0 removed.
  co_return 0;
}

}  // namespace diz::education
