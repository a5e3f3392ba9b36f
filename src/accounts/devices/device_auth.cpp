#include "accounts/devices/device_auth.h"

#include "accounts/devices/password_verifier.h"
#include "backend/base/json.h"
#include "backend/base/transport_error.h"
#include "backend/storage/secure_store.h"
#include "base/text.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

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

namespace {

using Result = DeviceAuth::Result;

// The home server's answer to the password alone.
QCoro::Task<Result> askServer(AccountServer server, QString token, QString user, QString password) {
  try {
    // Bound first: g++ 12 mishandles temporaries inside a co_await expression.
    const Json ask{{"devices", Json::array()}};
    const shared::HttpResponse first = co_await post(server, token, ask);
    if (first.status >= 500) co_return Result::unreachable;
    // A server that removes devices without asking proves nothing about the password.
    const std::optional<std::string> session = passwordSession(first);
    if (!session) co_return Result::unavailable;
    Json auth{{"type", "m.login.password"},
              {"identifier", Json{{"type", "m.id.user"}, {"user", toStdString(user)}}},
              {"password", toStdString(password)}};
    if (!session->empty()) auth["session"] = *session;
    const Json answer{{"devices", Json::array()}, {"auth", auth}};
    const shared::HttpResponse second = co_await post(server, token, answer);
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

// The stored verifier; none when there is none or the keychain cannot be read.
QCoro::Task<std::optional<QString>> storedVerifier(std::shared_ptr<backend::SecureStore> keychain) {
  try {
    co_return co_await keychain->read(PasswordVerifier::kKey);
  } catch (...) {
    co_return std::nullopt;
  }
}

// A new verifier of the confirmed password; a keychain that cannot be written keeps the old one.
QCoro::Task<void> keepVerifier(std::shared_ptr<backend::SecureStore> keychain, QString user, QString password) {
  QFuture<std::optional<QString>> making =
      QtConcurrent::run([user, password] { return PasswordVerifier::make(user, password); });
  const std::optional<QString> made = co_await making;
  if (!made) co_return;
  try {
    co_await keychain->write(PasswordVerifier::kKey, *made);
  } catch (...) {
    // Only the offline check is lost; the server's check goes on working.
  }
}

QCoro::Task<void> dropVerifier(std::shared_ptr<backend::SecureStore> keychain) {
  try {
    co_await keychain->remove(PasswordVerifier::kKey);
  } catch (...) {
    // A verifier that stays still needs the password it was made of.
  }
}

// The verifier's answer in the server's place: unreachable still when there is none.
QCoro::Task<Result> checkOffline(std::shared_ptr<backend::SecureStore> keychain, QString user, QString password) {
  const std::optional<QString> stored = co_await storedVerifier(keychain);
  if (!stored || !PasswordVerifier::belongsTo(*stored, user)) co_return Result::unreachable;
  QFuture<bool> checking = QtConcurrent::run(
      [stored = *stored, user, password] { return PasswordVerifier::matches(stored, user, password); });
  const bool matches = co_await checking;
  co_return matches ? Result::confirmed : Result::refused;
}

}  // namespace

QCoro::Task<DeviceAuth::Result> DeviceAuth::verifyPassword(QString password) {
  // Copied: the instance may get new parts while a check runs.
  const Parts parts = m_parts;
  const std::optional<QString> token = parts.accessToken ? parts.accessToken() : std::nullopt;
  const std::optional<QString> user = parts.userId ? parts.userId() : std::nullopt;
  if (!token || token->isEmpty() || !user || user->isEmpty() || !parts.server.http) co_return Result::unavailable;
  const Result answer = co_await askServer(parts.server, *token, *user, password);
  const std::shared_ptr<backend::SecureStore> keychain = parts.secureStore ? parts.secureStore() : nullptr;
  if (!keychain) co_return answer;
  if (answer == Result::confirmed) {
    co_await keepVerifier(keychain, *user, std::move(password));
  } else if (answer == Result::refused) {
    // The password may have changed elsewhere: an older one must not open the app offline.
    co_await dropVerifier(keychain);
  } else if (answer == Result::unreachable) {
    co_return co_await checkOffline(keychain, *user, std::move(password));
  }
  co_return answer;
}

QCoro::Task<bool> DeviceAuth::canAuthenticate() {
  const Parts parts = m_parts;
  const std::optional<QString> token = parts.accessToken ? parts.accessToken() : std::nullopt;
  const QString user = parts.userId ? parts.userId().value_or(QString()) : QString();
  if (!token || token->isEmpty() || !parts.server.http) co_return false;
  const std::shared_ptr<backend::SecureStore> keychain = parts.secureStore ? parts.secureStore() : nullptr;
  if (keychain && !user.isEmpty()) {
    const std::optional<QString> stored = co_await storedVerifier(keychain);
    if (stored && PasswordVerifier::belongsTo(*stored, user)) co_return true;
  }
  if (m_checkable && m_checkable->first == user) co_return m_checkable->second;
  try {
    const Json ask{{"devices", Json::array()}};
    const shared::HttpResponse first = co_await post(parts.server, *token, ask);
    const bool offered = passwordSession(first).has_value();
    // A server failure is asked again next time; a real answer holds for the account.
    if (first.status < 500) m_checkable = std::make_pair(user, offered);
    co_return offered;
  } catch (...) {
    co_return false;
  }
}

}  // namespace diz::accounts
