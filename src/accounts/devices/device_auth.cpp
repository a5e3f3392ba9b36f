#include "accounts/devices/device_auth.h"

#include "backend/base/json.h"
#include "backend/base/transport_error.h"
#include "base/text.h"

namespace diz::accounts {

namespace {

const QString kPath = QStringLiteral("/_matrix/client/v3/delete_devices");
constexpr std::chrono::milliseconds kTimeout{15000};

// The session of a 401 that offers the password as a flow of its own; none otherwise.
std::optional<std::string> passwordSession(const shared::HttpResponse& answer) {
  if (answer.status != 401) return std::nullopt;
  const Json body = parseBody(answer.body);
  if (!body.is_object() || !body.contains("flows") || !body["flows"].is_array()) return std::nullopt;
  bool offered = false;
  for (const Json& flow : body["flows"]) {
    if (!flow.is_object() || !flow.contains("stages") || !flow["stages"].is_array()) continue;
    const Json& stages = flow["stages"];
    if (stages.size() == 1 && stages[0].is_string() && stages[0].get<std::string>() == "m.login.password") {
      offered = true;
    }
  }
  if (!offered) return std::nullopt;
  if (body.contains("session") && body["session"].is_string()) return body["session"].get<std::string>();
  return std::string();
}

QString errcodeOf(const shared::HttpResponse& answer) {
  const Json body = parseBody(answer.body);
  if (body.is_object() && body.contains("errcode") && body["errcode"].is_string()) {
    return toQString(body["errcode"].get<std::string>());
  }
  return {};
}

QCoro::Task<shared::HttpResponse> post(const AccountServer& server, const QString& token, const Json& body) {
  const std::shared_ptr<shared::HttpClient> http = server.http;
  const QByteArray bytes = QByteArray::fromStdString(body.dump());
  co_return co_await http->post(server.url(kPath), bytes, server.jsonHeaders(token), kTimeout);
}

}  // namespace

QCoro::Task<bool> DeviceAuth::authenticate(QString reason) {
  const Result result = co_await check(std::move(reason));
  co_return result == Result::confirmed;
}

QCoro::Task<DeviceAuth::Result> DeviceAuth::check(QString reason) {
  const auto ask = m_parts.askPassword;
  if (!ask) co_return Result::unavailable;
  std::optional<QString> password;
  try {
    password = co_await ask(std::move(reason));
  } catch (...) {
    co_return Result::cancelled;
  }
  if (!password) co_return Result::cancelled;
  co_return co_await verifyPassword(*password);
}

QCoro::Task<DeviceAuth::Result> DeviceAuth::verifyPassword(QString password) {
  // Copied: the instance may get new parts while a check runs.
  const Parts parts = m_parts;
  const std::optional<QString> token = parts.accessToken ? parts.accessToken() : std::nullopt;
  const std::optional<QString> user = parts.userId ? parts.userId() : std::nullopt;
  if (!token || token->isEmpty() || !user || user->isEmpty() || !parts.server.http) co_return Result::unavailable;
  try {
    // Bound first: g++ 12 mishandles temporaries inside a co_await expression.
    const Json ask{{"devices", Json::array()}};
    const shared::HttpResponse first = co_await post(parts.server, *token, ask);
    if (first.status >= 500) co_return Result::unreachable;
    // A server that removes devices without asking proves nothing about the password.
    const std::optional<std::string> session = passwordSession(first);
    if (!session) co_return Result::unavailable;
    Json auth{{"type", "m.login.password"},
              {"identifier", Json{{"type", "m.id.user"}, {"user", toStdString(*user)}}},
              {"password", toStdString(password)}};
    if (!session->empty()) auth["session"] = *session;
    const Json answer{{"devices", Json::array()}, {"auth", auth}};
    const shared::HttpResponse second = co_await post(parts.server, *token, answer);
    if (second.status == 200) co_return Result::confirmed;
    if ((second.status == 401 || second.status == 403) && errcodeOf(second) == QLatin1String("M_FORBIDDEN")) {
      co_return Result::refused;
    }
    if (second.status >= 500) co_return Result::unreachable;
    co_return Result::unavailable;
  } catch (const backend::TransportError&) {
    co_return Result::unreachable;
  } catch (...) {
    co_return Result::unavailable;
  }
}

QCoro::Task<bool> DeviceAuth::canAuthenticate() {
  const Parts parts = m_parts;
  const std::optional<QString> token = parts.accessToken ? parts.accessToken() : std::nullopt;
  if (!token || token->isEmpty() || !parts.server.http) co_return false;
  try {
    const Json ask{{"devices", Json::array()}};
    const shared::HttpResponse first = co_await post(parts.server, *token, ask);
    co_return passwordSession(first).has_value();
  } catch (...) {
    co_return false;
  }
}

}  // namespace diz::accounts
