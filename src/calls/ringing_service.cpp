/*
 * Registers this device's VoIP token with the account's server, asks that server to ring for a
 * call, and passes platform events on to the handlers. start() fetches the token from the platform
 * channel and hands it to registerToken; a missing token or session starts one retry loop, which
 * runs until a registration is recorded or it gives up. m_registeredKey is the shared mark of
 * success: registerToken sets it, retryLoop watches it and unregister clears it. Coroutines that
 * use members after a co_await take a lifetime guard first and check it before they go on.
 */
#include "calls/ringing_service.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "backend/base/one_shot.h"
#include "backend/calls/call_manager.h"
#include "base/text.h"

#include <array>

namespace diz::calls {

namespace {

const char* const kRegisterPath = "/_diz/call/register";
const char* const kUnregisterPath = "/_diz/call/unregister";
const char* const kRingPath = "/_diz/call/ring";

void logRinging(const QString& text) { backend::CallManager::logRinging(text); }

QString argumentText(const QVariantMap& arguments, const char* name) {
  return arguments.value(QString::fromLatin1(name)).toString();
}

// Takes the channel and the room by value, so both last until the platform has answered, whatever
// becomes of the service. A platform without a handler has no display to end and is passed over
// without a log line.
QCoro::Task<void> endCallDisplay(std::shared_ptr<shared::PlatformChannel> channel, QString roomId) {
  const QString method = QStringLiteral("beendeAnruf");
  QVariantMap arguments;
  arguments.insert(QStringLiteral("roomId"), roomId);
  try {
    co_await channel->invoke(method, arguments);
  } catch (const shared::MissingPlatformHandler&) {
  } catch (...) {
    logRinging(QStringLiteral("Beenden fehlgeschlagen: ") + backend::errorText(std::current_exception()));
  }
}

}  // namespace

QCoro::Task<QVariant> MissingCallsChannel::invoke(QString method, QVariantMap arguments) {
  Q_UNUSED(arguments);
  throw shared::MissingPlatformHandler(QStringLiteral("Keine Umsetzung für ") + method + QStringLiteral(" auf ") +
                                       QLatin1String(kCallsChannel));
  // Never reached, but it makes this function a coroutine: the exception is kept in the task and
  // surfaces at the caller's co_await, as with a channel that really fails.
  co_return QVariant();
}

RingingService::RingingService(Parts parts, QObject* parent) : QObject(parent), m_parts(std::move(parts)) {}

std::chrono::seconds RingingService::retryPause(int attempt) {
  static constexpr std::array<int, 5> kPauses{2, 5, 10, 30, 60};
  // Attempts count from 0: attempt 0 waits 2 s, attempt 3 waits 30 s, and attempt 4 and later ones
  // wait 60 s.
  return std::chrono::seconds(attempt < int(kPauses.size()) ? kPauses.at(std::size_t(attempt)) : 60);
}

std::optional<QString> RingingService::token() const {
  std::optional<QString> token = m_parts.accessToken ? m_parts.accessToken() : std::nullopt;
  // An empty token counts as no session, so callers need to test for nullopt alone.
  if (!token || token->isEmpty()) return std::nullopt;
  return token;
}

void RingingService::setLockScreenActions(std::function<void(QString, QString)> accepted,
                                          std::function<void(QString)> ended) {
  m_accepted = std::move(accepted);
  m_ended = std::move(ended);
}

void RingingService::start() { backend::startDetached(fetchTokenAndRegister()); }

QCoro::Task<void> RingingService::fetchTokenAndRegister() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  QVariant answer;
  std::optional<QString> failure;
  try {
    if (m_parts.channel) answer = co_await m_parts.channel->invoke(QStringLiteral("voipToken"), {});
  } catch (const shared::MissingPlatformHandler&) {
    // No retry here: a platform without this method will not have it later either.
    co_return;
  } catch (...) {
    // Kept as text rather than handled in the catch, so that the guard is checked before
    // startRetries touches members, after a failure too.
    failure = backend::errorText(std::current_exception());
  }
  guard.check();
  if (failure) {
    logRinging(QStringLiteral("VoIP-Token nicht abrufbar: ") + *failure);
    startRetries();
    co_return;
  }
  const QString voipToken = answer.toString();
  if (voipToken.isEmpty()) {
    logRinging(QStringLiteral("Noch kein VoIP-Token vom System — später erneut"));
    startRetries();
    co_return;
  }
  co_await registerToken(voipToken);
}

QCoro::Task<void> RingingService::registerToken(QString voipToken) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::optional<QString> access = token();
  // Reached from inside retryLoop as well; startRetries then does nothing, because m_retrying is
  // already set.
  if (!access || voipToken.isEmpty()) {
    logRinging(QStringLiteral("Anmeldung noch nicht möglich (") +
               (access ? QStringLiteral("kein Token") : QStringLiteral("keine Sitzung")) +
               QStringLiteral(") — später erneut"));
    startRetries();
    co_return;
  }
  const QString own = m_parts.ownUserId ? m_parts.ownUserId().value_or(QString()) : QString();
  // The user id is part of the key, so the same device token is registered again after a change of
  // account.
  const QString key = voipToken + QLatin1Char('|') + own;
  const QDateTime now = m_parts.clock.now();
  const bool fresh = m_registeredAt && m_registeredAt->msecsTo(now) <
                                           std::chrono::duration_cast<std::chrono::milliseconds>(kFreshness).count();
  // Saves a repeated post while the last success is younger than kFreshness. Another token or user
  // gets through at once, whatever the age.
  if (m_registeredKey == key && fresh) co_return;
  const Json body{{"token", toStdString(voipToken)}, {"geraet", ""}};
  std::optional<QString> failure;
  int status = 0;
  try {
    const accounts::AccountServer server = m_parts.server;
    const shared::HttpResponse answer =
        co_await server.http->post(server.url(QString::fromLatin1(kRegisterPath)),
                                   QByteArray::fromStdString(body.dump()), server.jsonHeaders(access));
    status = answer.status;
  } catch (...) {
    failure = backend::errorText(std::current_exception());
  }
  guard.check();
  if (failure) {
    logRinging(QStringLiteral("Register fehlgeschlagen: ") + *failure);
  } else if (status == 200) {
    // Recorded on 200 alone. After a refusal or an exception the key stays as it was, so a running
    // retryLoop that finds it unset goes on.
    m_registeredKey = key;
    m_registeredAt = m_parts.clock.now();
    logRinging(QStringLiteral("Gerät angemeldet — es kann klingeln"));
  } else {
    logRinging(QStringLiteral("Register abgelehnt: ") + QString::number(status));
  }
}

void RingingService::startRetries() {
  if (m_retrying) return;
  // Set before the loop starts, so that further failures cannot start a second loop beside it.
  m_retrying = true;
  backend::startDetached(retryLoop());
}

QCoro::Task<void> RingingService::pause(std::chrono::milliseconds delay) {
  co_await backend::OneShot::wait(std::make_shared<backend::OneShot>(), m_parts.clock, delay);
}

QCoro::Task<void> RingingService::retryLoop() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const QDateTime started = m_parts.clock.now();
  int attempt = 0;
  bool missingNative = false;
  for (;;) {
    co_await pause(retryPause(attempt));
    guard.check();
    // The platform may have delivered a token through onPlatformCall during the pause, and that
    // registration makes this attempt needless.
    if (m_registeredKey) break;
    QVariant answer;
    bool answered = false;
    try {
      if (m_parts.channel) {
        answer = co_await m_parts.channel->invoke(QStringLiteral("voipToken"), {});
        answered = true;
      }
    } catch (const shared::MissingPlatformHandler&) {
      missingNative = true;
    } catch (...) {
    }
    guard.check();
    if (missingNative) break;
    if (answered && !answer.toString().isEmpty()) {
      co_await registerToken(answer.toString());
      guard.check();
    }
    if (m_registeredKey) break;
    ++attempt;
    const bool withinWindow = started.msecsTo(m_parts.clock.now()) <=
                              std::chrono::duration_cast<std::chrono::milliseconds>(kRetryWindow).count();
    // With a session the loop ends after five attempts, whose pauses add up to 2 + 5 + 10 + 30 +
    // 60 = 107 s. Without one it keeps trying at 60 s intervals until kRetryWindow has passed,
    // since a login may still come. The window bounds both cases.
    if ((!token() || attempt < 5) && withinWindow) continue;
    break;
  }
  // Cleared on each way out of the loop by break, so a later failure can start a new one.
  m_retrying = false;
  if (!m_registeredKey) {
    logRinging(QStringLiteral("Anmeldung nach mehreren Versuchen ohne Erfolg (") +
               (token() ? QStringLiteral("Token vom System fehlt") : QStringLiteral("immer noch keine Sitzung")) +
               QStringLiteral(") — dieses Gerät klingelt nicht"));
  }
}

void RingingService::onPlatformCall(const QString& method, const QVariant& arguments) {
  // Arguments that are no map become an empty one, and each field then reads as an empty string. A
  // "voipToken" event without a token thus ends in registerToken's retry branch.
  const QVariantMap map = arguments.typeId() == QMetaType::QVariantMap ? arguments.toMap() : QVariantMap();
  if (method == QLatin1String("voipToken")) {
    backend::startDetached(registerToken(argumentText(map, "token")));
  } else if (method == QLatin1String("eingehenderAnruf")) {
    const QString invitation = argumentText(map, "einladungsId");
    logRinging(QStringLiteral("Push eingegangen: Raum ") + argumentText(map, "roomId") +
               QStringLiteral(", Einladung ") + (invitation.isEmpty() ? QStringLiteral("FEHLT") : invitation));
  } else if (method == QLatin1String("anrufAngenommen")) {
    // Calls a copy, so a handler that replaces the actions through setLockScreenActions does not
    // destroy the function that is running.
    if (const auto accepted = m_accepted) accepted(argumentText(map, "roomId"), argumentText(map, "einladungsId"));
  } else if (method == QLatin1String("anrufBeendet")) {
    if (const auto ended = m_ended) ended(argumentText(map, "roomId"));
  }
}

void RingingService::endNativeCallUi(const QString& roomId) {
  const std::shared_ptr<shared::PlatformChannel> channel = m_parts.channel;
  if (!channel) return;
  backend::startDetached(endCallDisplay(channel, roomId));
}

// Best effort: without a session nothing is sent, the answer's status is not looked at, and an
// exception from the post is logged instead of reaching the caller. No guard is needed, as no
// member is read after the co_await.
QCoro::Task<void> RingingService::ring(QString callId, QString invitationId, QString roomId, bool video) {
  const std::optional<QString> access = token();
  if (!access) co_return;
  Json body{{"roomId", toStdString(roomId)}, {"callId", toStdString(callId)}};
  if (!invitationId.isEmpty()) body["einladungsId"] = toStdString(invitationId);
  body["video"] = video;
  body["anrufer"] = "";
  const accounts::AccountServer server = m_parts.server;
  try {
    co_await server.http->post(server.url(QString::fromLatin1(kRingPath)), QByteArray::fromStdString(body.dump()),
                               server.jsonHeaders(access));
  } catch (...) {
    logRinging(QStringLiteral("Klingeln fehlgeschlagen: ") + backend::errorText(std::current_exception()));
  }
}

QCoro::Task<void> RingingService::unregister() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Forgotten before the first co_await and whatever the server answers, so that the next
  // registerToken posts again instead of taking the old registration as fresh.
  m_registeredKey.reset();
  m_registeredAt.reset();
  // Read before the platform is asked, so the request still carries this token if the session ends
  // in the meantime.
  const std::optional<QString> access = token();
  if (!access) {
    logRinging(QStringLiteral("Abmelden beim Klingel-Dienst ohne Zugang — übersprungen"));
    co_return;
  }
  QVariant answer;
  std::optional<QString> failure;
  try {
    if (m_parts.channel) answer = co_await m_parts.channel->invoke(QStringLiteral("voipToken"), {});
  } catch (const shared::MissingPlatformHandler&) {
    co_return;
  } catch (...) {
    failure = backend::errorText(std::current_exception());
  }
  guard.check();
  if (failure) {
    logRinging(QStringLiteral("VoIP-Token für das Abmelden nicht abrufbar: ") + *failure);
    co_return;
  }
  const QString voipToken = answer.toString();
  // Without a device token there is nothing to name to the server, so no request goes out.
  if (voipToken.isEmpty()) co_return;
  const Json body{{"token", toStdString(voipToken)}};
  const accounts::AccountServer server = m_parts.server;
  try {
    const shared::HttpResponse response = co_await server.http->post(
        server.url(QString::fromLatin1(kUnregisterPath)), QByteArray::fromStdString(body.dump()),
        server.jsonHeaders(access), std::chrono::duration_cast<std::chrono::milliseconds>(kUnregisterLimit));
    if (response.status == 200) {
      logRinging(QStringLiteral("Gerät beim Klingel-Dienst abgemeldet"));
    } else {
      logRinging(QStringLiteral("Unregister abgelehnt: ") + QString::number(response.status));
    }
  } catch (...) {
    logRinging(QStringLiteral("Unregister fehlgeschlagen: ") + backend::errorText(std::current_exception()));
  }
}

}  // namespace diz::calls

#include "moc_ringing_service.cpp"  // NOLINT(bugprone-suspicious-include): moc output
