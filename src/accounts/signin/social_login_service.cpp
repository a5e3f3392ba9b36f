#include "accounts/signin/social_login_service.h"

#include "accounts/server/account_api.h"
#include "accounts/signin/sign_in_errors.h"
#include "backend/base/one_shot.h"
#include "backend/base/transport_error.h"
#include "backend/base/user_message_error.h"
#include "base/diz_error.h"
#include "log/dev_log.h"

#include <utility>

namespace diz::accounts {

SocialLoginService::SocialLoginService(std::shared_ptr<AccountApi> api, OpenBrowser openBrowser, backend::Clock clock)
    : m_api(std::move(api)), m_openBrowser(std::move(openBrowser)), m_clock(std::move(clock)) {}

QCoro::Task<SocialProviderConfig> SocialLoginService::providerConfig() {
  if (m_config) co_return SocialProviderConfig(*m_config);
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::shared_ptr<AccountApi> api = m_api;
  SocialProviderConfig read;
  try {
    read = co_await api->socialConfig();
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // Unreachable at the first read: nothing is offered until the next start.
  }
  guard.check();
  if (!m_config) m_config = read;
  co_return SocialProviderConfig(*m_config);
}

QCoro::Task<bool> SocialLoginService::googleAvailable() {
  const SocialProviderConfig config = co_await providerConfig();
  co_return config.google;
}

QCoro::Task<bool> SocialLoginService::appleWebAvailable() {
  const SocialProviderConfig config = co_await providerConfig();
  co_return config.appleWeb;
}

std::optional<SocialLoginOutcome> SocialLoginService::googleInterpretation(const SocialPollAnswer& answer) {
  if (answer.status == QLatin1String("pending")) return std::nullopt;
  if (answer.status == QLatin1String("new_user")) return SocialLoginOutcome{std::nullopt, answer.session};
  if (answer.status == QLatin1String("ok")) return SocialLoginOutcome{answer.jwt, std::nullopt};
  throw DizError(QStringLiteral("Unerwartete Antwort: ") + answer.status);
}

std::optional<SocialLoginOutcome> SocialLoginService::appleInterpretation(const SocialPollAnswer& answer) {
  if (answer.status == QLatin1String("linked")) return SocialLoginOutcome{};
  if (answer.status == QLatin1String("conflict")) throw DizError(QStringLiteral("conflict"));
  return googleInterpretation(answer);
}

QCoro::Task<SocialLoginOutcome> SocialLoginService::googleSignIn() { co_return co_await signIn(false, std::nullopt); }

QCoro::Task<SocialLoginOutcome> SocialLoginService::appleSignIn(std::optional<QString> accessToken) {
  co_return co_await signIn(true, std::move(accessToken));
}

QCoro::Task<SocialLoginOutcome> SocialLoginService::signIn(bool apple, std::optional<QString> accessToken) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::shared_ptr<AccountApi> api = m_api;
  const SocialFlowStart begun = co_await api->socialBegin(apple, accessToken, std::nullopt);
  guard.check();
  openProviderPage(begun);
  const QString state = begun.state;
  const Poll poll = [api, apple, state]() { return api->socialPoll(apple, state); };
  const Interpretation interpret = apple ? Interpretation(&appleInterpretation) : Interpretation(&googleInterpretation);
  const QString timeoutText = apple ? QStringLiteral("Apple-Anmeldung nicht abgeschlossen")
                                    : QStringLiteral("Google-Anmeldung nicht abgeschlossen");
  co_return co_await pollUntilDecided(timeoutText, poll, interpret);
}

bool SocialLoginService::isProviderPage(const QUrl& url) {
  return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

void SocialLoginService::openProviderPage(const SocialFlowStart& begun) const {
  const QUrl page(begun.authUrl, QUrl::StrictMode);
  // A page the server names in plain http (or any other scheme) is never opened: the provider's
  // sign-in there could be read or changed on the way.
  if (!isProviderPage(page) || !m_openBrowser || !m_openBrowser(page))
    throw DizError(QStringLiteral("Browser konnte nicht geöffnet werden"));
}

QCoro::Task<QString> SocialLoginService::reauthWithGoogle(QString accessToken) {
  co_return co_await reauth(false, std::move(accessToken));
}

QCoro::Task<QString> SocialLoginService::reauthWithApple(QString accessToken) {
  co_return co_await reauth(true, std::move(accessToken));
}

QCoro::Task<QString> SocialLoginService::reauth(bool apple, QString accessToken) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::shared_ptr<AccountApi> api = m_api;
  const SocialFlowStart begun = co_await api->socialBegin(apple, accessToken, QStringLiteral("reauth"));
  guard.check();
  openProviderPage(begun);
  co_return co_await pollSocialReauth(begun.state, apple);
}

QCoro::Task<QString> SocialLoginService::pollSocialReauth(QString state, bool apple) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::shared_ptr<AccountApi> api = m_api;
  const backend::Clock clock = m_clock;
  const qint64 deadline = clock.nowMs() + kDeadline.count();
  SocialPollAnswer answer;
  do {
    if (clock.nowMs() >= deadline)
      throw backend::TransportError(backend::TransportError::Kind::Timeout,
                                    QStringLiteral("Bestätigung nicht abgeschlossen"));
    const std::shared_ptr<backend::OneShot> gap = std::make_shared<backend::OneShot>();
    co_await backend::OneShot::wait(gap, clock, kPollGap);
    guard.check();
    // Unlike a sign-in, a broken poll ends the confirmation at once.
    answer = co_await api->socialPoll(apple, state);
    guard.check();
  } while (answer.status == QLatin1String("pending"));
  if (answer.status == QLatin1String("reauth_ok")) {
    if (!answer.reauthToken || answer.reauthToken->isEmpty())
      throw backend::UserMessageError(QStringLiteral("Kein Nachweis erhalten"));
    co_return std::as_const(*answer.reauthToken);
  }
  if (answer.status == QLatin1String("mismatch")) throw DizError(QStringLiteral("mismatch"));
  throw backend::UserMessageError(QStringLiteral("Bestätigung fehlgeschlagen (") + answer.status + QStringLiteral(")"));
}

QCoro::Task<void> SocialLoginService::linkWithGoogle(QString accessToken) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::shared_ptr<AccountApi> api = m_api;
  const SocialFlowStart begun = co_await api->socialBegin(false, accessToken, std::nullopt);
  guard.check();
  openProviderPage(begun);
  const QString state = begun.state;
  const Poll poll = [api, state]() { return api->socialPoll(false, state); };
  const Interpretation interpret = [](const SocialPollAnswer& answer) -> std::optional<SocialLoginOutcome> {
    if (answer.status == QLatin1String("pending")) return std::nullopt;
    if (answer.status == QLatin1String("linked")) return SocialLoginOutcome{};
    if (answer.status == QLatin1String("conflict")) throw DizError(QStringLiteral("conflict"));
    throw DizError(QStringLiteral("Verknüpfung fehlgeschlagen (") + answer.status + QStringLiteral(")"));
  };
  co_await pollUntilDecided(QStringLiteral("Verknüpfung nicht abgeschlossen"), poll, interpret);
}

QCoro::Task<QString> SocialLoginService::linkWithApple(QString accessToken) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::shared_ptr<AccountApi> api = m_api;
  const SocialFlowStart begun = co_await api->socialBegin(true, accessToken, std::nullopt);
  guard.check();
  openProviderPage(begun);
  const QString state = begun.state;
  const Poll poll = [api, state]() { return api->socialPoll(true, state); };
  // The Apple sign-in's reading of the answers; the status it ended on is kept for the caller.
  const std::shared_ptr<QString> ended = std::make_shared<QString>();
  const Interpretation interpret = [ended](const SocialPollAnswer& answer) {
    std::optional<SocialLoginOutcome> outcome = appleInterpretation(answer);
    if (outcome) *ended = answer.status;
    return outcome;
  };
  co_await pollUntilDecided(QStringLiteral("Apple-Anmeldung nicht abgeschlossen"), poll, interpret);
  co_return std::as_const(*ended);
}

QCoro::Task<SocialLoginOutcome> SocialLoginService::pollUntilDecided(QString timeoutText, Poll poll,
                                                                     Interpretation interpret) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const backend::Clock clock = m_clock;
  const qint64 deadline = clock.nowMs() + kDeadline.count();
  int broken = 0;
  while (clock.nowMs() < deadline) {
    // A shot nobody completes: the wait is the gap.
    const std::shared_ptr<backend::OneShot> gap = std::make_shared<backend::OneShot>();
    co_await backend::OneShot::wait(gap, clock, kPollGap);
    guard.check();
    std::optional<SocialPollAnswer> answer;
    try {
      answer = co_await poll();
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      ++broken;
      log::devLog(QStringLiteral("SocialLogin"), QStringLiteral("Abruf abgerissen (") + QString::number(broken) +
                                                     QStringLiteral("): ") + failureText(std::current_exception()));
    }
    guard.check();
    if (!answer) continue;
    std::optional<SocialLoginOutcome> outcome = interpret(*answer);
    if (outcome) co_return std::as_const(*outcome);
  }
  QString message = timeoutText;
  if (broken > 0) message += QStringLiteral(" (") + QString::number(broken) + QStringLiteral(" abgerissene Abrufe)");
  throw backend::TransportError(backend::TransportError::Kind::Timeout, message);
}

}  // namespace diz::accounts
