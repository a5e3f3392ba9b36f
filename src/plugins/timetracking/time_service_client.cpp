/*
 * Posts JSON to the account's home server and turns the answer into either parsed JSON or a
 * TimeServiceError. forAccount() builds the sender, which knows address and token; post() only
 * encodes the body, calls the sender and judges the status, so it works with any other sender too.
 */
#include "plugins/timetracking/time_service_client.h"

#include "accounts/server/account_server.h"
#include "backend/base/json.h"
#include "backend/base/user_message_error.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "log/debug_log.h"

namespace diz::timetracking {

namespace {

// Empty when the answer is no object (null from an empty body included) or its "fehler" is missing
// or no string; post() then uses its own text.
QString serverText(const Json& answer) {
  if (!answer.is_object()) return {};
  const auto found = answer.find("fehler");
  if (found == answer.end() || !found->is_string()) return {};
  return QString::fromStdString(found->get<std::string>());
}

}  // namespace

TimeServiceClient TimeServiceClient::forAccount(backend::AccountGraph& graph) {
  accounts::AccountServer server = accounts::AccountServer::ofAccount(graph);
  backend::MirrorService* mirror = &graph.mirrorService();
  return TimeServiceClient([server, mirror](QString path, QByteArray body) -> QCoro::Task<shared::HttpResponse> {
    // Read anew for each request, so a token that changed since the last call is picked up.
    std::optional<QString> token = mirror->accessToken();
    if (!token || token->isEmpty()) throw backend::UserMessageError(QStringLiteral("Nicht angemeldet"));
    const QUrl url = server.url(QStringLiteral("/zeit/") + path);
    shared::HttpResponse response = co_await server.http->post(url, body, server.jsonHeaders(token));
    co_return response;
  });
}

QCoro::Task<Json> TimeServiceClient::post(QString path, Json body) const {
  const QByteArray payload = QByteArray::fromStdString(body.dump());
  const shared::HttpResponse response = co_await m_sender(path, payload);
  const Json answer = accounts::parseBody(response.body);
  if (response.status == 200) co_return answer;
  QString text = serverText(answer);
  // Logged before the default text is filled in: a 503 without "fehler" is logged with its status
  // alone, yet thrown with the default text.
  log::DebugLog::instance().recordFallback(QStringLiteral("zeit:") + path,
                                           QStringLiteral("%1 %2").arg(response.status).arg(text));
  if (text.isEmpty()) text = QStringLiteral("Zeiterfassung nicht erreichbar");
  throw TimeServiceError(response.status, text);
}

}  // namespace diz::timetracking
