/*
 * Talks to the home server about an access token: checkAccessToken asks whether it is still
 * accepted, and ServerSignOut::run ends it. Both turn a failed request into a result value and
 * read the server's error code through errcodeOf. The sign-out tries the native callback first and
 * falls back to a plain request with the token. Success is remembered in m_done, so later calls
 * answer `alreadyDone` until reset().
 */
#include "accounts/session/session_end.h"

#include "accounts/signin/sign_in_errors.h"

#include "backend/base/json.h"
#include "log/debug_log.h"
#include "log/dev_log.h"

namespace diz::accounts {

namespace {

// A body that is no JSON object, lacks the field or holds something other than text there gives an
// empty string, so callers can compare at once. {"errcode":"M_UNKNOWN_TOKEN"} gives that code,
// {"errcode":5} gives "".
QString errcodeOf(const QByteArray& body) {
  const Json answer = parseBody(body);
  if (!answer.is_object()) return {};
  const auto it = answer.find("errcode");
  return it != answer.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

}  // namespace

QCoro::Task<DizTokenCheck> checkAccessToken(AccountServer server, QString accessToken, log::DebugLog* log) {
  log::DebugLog& debugLog = log ? *log : log::DebugLog::instance();
  shared::HttpHeaders headers = server.jsonHeaders(accessToken);
  // The header set is made for JSON requests; a GET sends no body, so the content type is taken
  // out.
  headers.remove(QString::fromUtf8("Content-Type"));
  headers.insert(QString::fromUtf8("User-Agent"), QString::fromUtf8("DIZMessenger/Vynora"));
  const QUrl url = server.url(QString::fromUtf8("/_matrix/client/v3/account/whoami"));
  std::exception_ptr failure;
  shared::HttpResponse response;
  try {
    response = co_await server.http->get(url, headers, kTokenCheckTimeout);
  } catch (...) {
    failure = std::current_exception();
  }
  // No answer says nothing about the token, so being offline must not cost the user the session.
  if (failure) {
    debugLog.note(QString::fromUtf8("Sitzungsprüfung: ") + failureText(failure) + QString::fromUtf8(" — behalten"));
    co_return DizTokenCheck::unknown;
  }
  if (response.status == 200) co_return DizTokenCheck::valid;
  const QString errcode = errcodeOf(response.body);
  // The error code decides, not the status: a 401 with any other code falls through to `unknown`.
  if (errcode == QLatin1String("M_UNKNOWN_TOKEN")) co_return DizTokenCheck::rejected;
  debugLog.note(QString::fromUtf8("Sitzungsprüfung: %1 %2 — behalten").arg(response.status).arg(errcode));
  co_return DizTokenCheck::unknown;
}

// The log is held by reference, so one passed in must outlive this object.
ServerSignOut::ServerSignOut(log::DebugLog* log) : m_log(log ? *log : log::DebugLog::instance()) {}

QCoro::Task<ServerSignOutResult> ServerSignOut::run(NativeSignOut nativeSignOut, AccountServer server,
                                                    std::optional<QString> accessToken) {
  if (m_done) co_return ServerSignOutResult::alreadyDone;
  if (nativeSignOut) {
    std::exception_ptr failure;
    try {
      co_await nativeSignOut();
    } catch (...) {
      // co_await is not allowed inside a catch handler, so the error is carried out of it and the
      // direct request can follow below.
      failure = std::current_exception();
    }
    if (!failure) {
      m_done = true;
      m_log.recordNative(QString::fromUtf8("abmelden"));
      co_return ServerSignOutResult::done;
    }
    const QString text = failureText(failure);
    m_log.recordFallback(QString::fromUtf8("abmelden"), QString::fromUtf8("Abmelden: ") + text);
    log::devLog(QString::fromUtf8("Abmelden"), QString::fromUtf8("Abmelden beim Server: ") + text);
  }
  // The direct request needs the token to authenticate. m_done stays false here, so a later call
  // can try again.
  if (!accessToken || accessToken->isEmpty()) {
    m_log.recordFallback(QString::fromUtf8("abmelden"),
                         QString::fromUtf8("Abmelden: kein Spiegel — Zugang beim Server NICHT entwertet"));
    co_return ServerSignOutResult::notInvalidated;
  }
  // Without the core (no mirror, or it failed) the token is ended with the plain request.
  const QUrl url = server.url(QString::fromUtf8("/_matrix/client/v3/logout"));
  std::exception_ptr failure;
  shared::HttpResponse response;
  try {
    response = co_await server.http->post(url, QByteArrayLiteral("{}"), server.jsonHeaders(accessToken));
  } catch (...) {
    failure = std::current_exception();
  }
  // M_UNKNOWN_TOKEN means the token was already invalid, which is the state wanted: a 401 with
  // that code is `done`, a 500 is `notInvalidated`. `failure` is tested first because `response`
  // holds no answer after an exception.
  if (!failure && (response.status == 200 || errcodeOf(response.body) == QLatin1String("M_UNKNOWN_TOKEN"))) {
    m_done = true;
    m_log.recordFallback(QString::fromUtf8("abmelden"), QString::fromUtf8("Abmelden: direkt beim Server entwertet"));
    co_return ServerSignOutResult::done;
  }
  const QString text = failure ? failureText(failure) : QString::fromUtf8("HTTP %1").arg(response.status);
  m_log.recordFallback(QString::fromUtf8("abmelden"), QString::fromUtf8("Abmelden: ") + text +
                                                          QString::fromUtf8(" — Zugang beim Server NICHT entwertet"));
  log::devLog(QString::fromUtf8("Abmelden"), QString::fromUtf8("Abmelden beim Server: ") + text);
  co_return ServerSignOutResult::notInvalidated;
}

QString serverSignOutFailedText() {
  return QString::fromUtf8(
      "Abmelden beim Server nicht möglich — deine Sitzung ist dort noch gültig. Beende sie unter Geräte auf einem "
      "anderen Gerät.");
}

}  // namespace diz::accounts
