#pragma once

#include "accounts/server/account_api.h"
#include "backend/base/backend_clock.h"
#include "backend/base/json.h"
#include "backend/base/lifetime_token.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace diz::accounts {

// A known user's login token, or a new user's sign-up session.
struct SocialLoginOutcome {
  std::optional<QString> jwt;
  std::optional<QString> session;
  bool isNewUser() const { return session && !session->isEmpty(); }
};

// The external sign-ins through the app server: a flow begun there, its page opened in the
// external browser, then polled every 2 s for at most 5 minutes until the provider's answer
// arrived. The provider configuration is read once and kept for the run (a failed read as
// "nothing offered").
class SocialLoginService {
 public:
  using OpenBrowser = std::function<bool(const QUrl& url)>;
  using Poll = std::function<QCoro::Task<SocialPollAnswer>()>;
  // Answers none while undecided; throws for an answer that ends the flow.
  using Interpretation = std::function<std::optional<SocialLoginOutcome>(const SocialPollAnswer&)>;

  static constexpr std::chrono::milliseconds kPollGap{2000};
  static constexpr std::chrono::milliseconds kDeadline{5 * 60 * 1000};

  SocialLoginService(std::shared_ptr<AccountApi> api, OpenBrowser openBrowser, backend::Clock clock = {});

  QCoro::Task<SocialProviderConfig> providerConfig();
  QCoro::Task<bool> googleAvailable();
  QCoro::Task<bool> appleWebAvailable();

  QCoro::Task<SocialLoginOutcome> googleSignIn();
  QCoro::Task<SocialLoginOutcome> appleSignIn(std::optional<QString> accessToken = std::nullopt);
  QCoro::Task<SocialLoginOutcome> pollUntilDecided(QString timeoutText, Poll poll, Interpretation interpret);

  // The signed-in user confirmed once more at the provider before a sensitive step: the flow is
  // begun in "reauth" mode with the account's token; answers the server's proof.
  QCoro::Task<QString> reauthWithGoogle(QString accessToken);
  QCoro::Task<QString> reauthWithApple(QString accessToken);
  // Every 2 s until the status is no longer "pending", at most 5 minutes; the first failed poll
  // ends it. "reauth_ok" answers its "reauth_token" (none: "Kein Nachweis erhalten"),
  // "mismatch" fails with "mismatch", any other status names itself.
  QCoro::Task<QString> pollSocialReauth(QString state, bool apple);

  // Links the provider's account to the signed-in one (the begin carries the token, no mode).
  // Google fails unless the server answered "linked" ("conflict" fails with "conflict").
  QCoro::Task<void> linkWithGoogle(QString accessToken);
  // The Apple sign-in with the token; answers the status it ended on ("linked" for a link).
  QCoro::Task<QString> linkWithApple(QString accessToken);

  // Whether the provider's page may be opened: only an https address with a host.
  static bool isProviderPage(const QUrl& url);

  static std::optional<SocialLoginOutcome> googleInterpretation(const SocialPollAnswer& answer);
  static std::optional<SocialLoginOutcome> appleInterpretation(const SocialPollAnswer& answer);

 private:
  QCoro::Task<SocialLoginOutcome> signIn(bool apple, std::optional<QString> accessToken);
  QCoro::Task<QString> reauth(bool apple, QString accessToken);
  // The begun flow's page in the browser; fails with "Browser konnte nicht geöffnet werden".
  void openProviderPage(const SocialFlowStart& begun) const;

  std::shared_ptr<AccountApi> m_api;
  OpenBrowser m_openBrowser;
  backend::Clock m_clock;
  std::optional<SocialProviderConfig> m_config;
  backend::LifetimeToken m_lifetime{"SocialLoginService"};
};

}  // namespace diz::accounts
