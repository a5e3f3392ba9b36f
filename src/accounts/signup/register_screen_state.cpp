#include "accounts/signup/register_screen_state.h"

#include "accounts/passkeys/passkey_service.h"
#include "accounts/recovery/recovery_code.h"
#include "accounts/signup/proof_of_work.h"
#include "base/diz_error.h"
#include "base/text.h"

namespace diz::accounts {

QString registrationErrorText(const ApiRequestError& refused) {
  const QString code = refused.errcode();
  if (code == QLatin1String("M_CAPTCHA_WRONG")) return QStringLiteral("Falsche Antwort auf die Sicherheitsfrage");
  if (code == QLatin1String("M_PASSWORD_POLICY")) {
    return QStringLiteral("Passwort braucht Groß-, Kleinbuchstaben und eine Ziffer");
  }
  if (code == QLatin1String("M_USER_IN_USE")) return QStringLiteral("Benutzername bereits vergeben");
  if (code == QLatin1String("M_INVITE_INVALID")) return QStringLiteral("Einladung ungültig oder abgelaufen.");
  return refused.message();
}

RegisterScreenState::RegisterScreenState(std::shared_ptr<AccountApi> api, PasskeyService& passkeys,
                                         MarkContactCodeRequired markContactCode, QObject* parent)
    : QObject(parent),
      m_api(std::move(api)),
      m_passkeys(passkeys),
      m_markContactCode(std::move(markContactCode)),
      m_work(std::make_shared<ProofOfWork>()) {}

RegisterScreenState::~RegisterScreenState() { m_work->cancel(); }

QString RegisterScreenState::challengeFailureText() const {
  return m_rateLimited ? QStringLiteral("Zu viele Versuche – bitte kurz warten und erneut versuchen")
                       : QStringLiteral("Sicherheitsfrage konnte nicht geladen werden");
}

QCoro::Task<void> RegisterScreenState::start() {
  m_registrationAllowed = true;
  emit changed();
  co_await loadChallenge();
}

QCoro::Task<void> RegisterScreenState::loadChallenge() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  m_challengeLoading = true;
  m_challengeFailed = false;
  m_rateLimited = false;
  emit changed();
  const std::shared_ptr<AccountApi> api = m_api;
  std::optional<RegisterChallenge> loaded;
  bool rateLimited = false;
  try {
    // Without a server nothing can be asked; the line says the challenge did not load.
    if (!api) throw StateError(QStringLiteral("Kein Konto-Server eingerichtet"));
    loaded = co_await api->fetchRegisterChallenge();
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (const ApiRequestError& refused) {
    rateLimited = refused.status() == 429;
  } catch (...) {
  }
  guard.check();
  if (loaded) {
    m_challenge = loaded;
  } else {
    m_challenge.reset();
    m_challengeFailed = true;
    m_rateLimited = rateLimited;
  }
  m_challengeLoading = false;
  emit changed();
}

QCoro::Task<std::optional<RegistrationResult>> RegisterScreenState::registerAccount(Form form) {
  if (!canRegister()) co_return std::nullopt;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  m_busy = true;
  m_errorText.reset();
  emit changed();
  const std::shared_ptr<AccountApi> api = m_api;
  const RegisterChallenge challenge = *m_challenge;
  const QString userName = form.userName.trimmed();
  std::optional<RegistrationResult> result;
  std::optional<QString> failure;
  try {
    const CeremonyStart begun = co_await api->registerBegin(challenge, form.honeypot, form.inviteCode.trimmed(),
                                                            form.password, userName, m_work);
    guard.check();
    const Json credential = co_await m_passkeys.createCredential(begun.options);
    guard.check();
    const QString code = generateRecoveryCode();
    const QString verifier = accountResetProof(code);
    const Json finished = co_await api->registerFinish(begun.session, credential, verifier);
    guard.check();
    if (m_markContactCode) m_markContactCode();
    const auto text = [&](const char* key) -> std::optional<QString> {
      if (!finished.contains(key) || !finished[key].is_string()) return std::nullopt;
      return toQString(finished[key].get<std::string>());
    };
    result = RegistrationResult{code, text("jwt").value_or(QString()), userName, text("recovery_code")};
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (const ApiRequestError& refused) {
    failure = registrationErrorText(refused);
  } catch (...) {
    failure = passkeyErrorText(std::current_exception());
  }
  guard.check();
  if (failure) m_errorText = failure;
  // A challenge is good for one attempt.
  if (!result) co_await loadChallenge();
  guard.check();
  m_busy = false;
  emit changed();
  co_return result;
}

}  // namespace diz::accounts

#include "moc_register_screen_state.cpp"  // NOLINT(bugprone-suspicious-include): moc output
