#pragma once

#include "accounts/server/account_api.h"
#include "backend/base/lifetime_token.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace diz::accounts {

class PasskeyService;
class ProofOfWork;

// What a finished registration hands to the recovery-code screen.
struct RegistrationResult {
  QString recoveryCode;  // made here; shown once, never sent
  QString jwt;
  QString userName;
  std::optional<QString> serverRecoveryCode;
};

// The registration screen's state for one visit ("/register"): the challenge with its loading
// flags, and the register button's flow (proof of work, begin, the passkey, a new recovery code,
// finish with the code's verifier). A failed registration loads a new challenge.
class RegisterScreenState : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorTextOrEmpty NOTIFY changed)
  Q_PROPERTY(bool challengeLoading READ challengeLoading NOTIFY changed)
  Q_PROPERTY(bool challengeFailed READ challengeFailed NOTIFY changed)
  Q_PROPERTY(bool rateLimited READ rateLimited NOTIFY changed)
  Q_PROPERTY(bool registrationAllowed READ registrationAllowed NOTIFY changed)
  Q_PROPERTY(bool canRegister READ canRegister NOTIFY changed)
  Q_PROPERTY(bool inviteRequired READ inviteRequired NOTIFY changed)

 public:
  struct Form {
    QString userName;
    QString password;
    QString inviteCode;
    QString honeypot;
  };
  // Marks the new account's contact code as required; empty: nothing.
  using MarkContactCodeRequired = std::function<void()>;

  RegisterScreenState(std::shared_ptr<AccountApi> api, PasskeyService& passkeys,
                      MarkContactCodeRequired markContactCode = {}, QObject* parent = nullptr);
  // The screen closed: the proof of work stops, and the request it was for is never sent.
  ~RegisterScreenState() override;

  bool busy() const { return m_busy; }
  std::optional<QString> errorText() const { return m_errorText; }
  QString errorTextOrEmpty() const { return m_errorText.value_or(QString()); }
  std::optional<RegisterChallenge> challenge() const { return m_challenge; }
  bool challengeLoading() const { return m_challengeLoading; }
  bool challengeFailed() const { return m_challengeFailed; }
  bool rateLimited() const { return m_rateLimited; }
  bool registrationAllowed() const { return m_registrationAllowed.value_or(false); }
  bool canRegister() const { return !m_busy && m_challenge.has_value(); }
  bool inviteRequired() const { return m_challenge && m_challenge->requireInvite; }
  // The challenge failure's text.
  QString challengeFailureText() const;

  // First display: the form is allowed, then the challenge loads.
  QCoro::Task<void> start();
  QCoro::Task<void> loadChallenge();
  // None when nothing was registered (the error text says why).
  QCoro::Task<std::optional<RegistrationResult>> registerAccount(Form form);

 signals:
  void changed();

 private:
  std::shared_ptr<AccountApi> m_api;
  PasskeyService& m_passkeys;
  MarkContactCodeRequired m_markContactCode;
  std::shared_ptr<ProofOfWork> m_work;
  bool m_busy = false;
  std::optional<QString> m_errorText;
  std::optional<RegisterChallenge> m_challenge;
  bool m_challengeLoading = true;
  bool m_challengeFailed = false;
  bool m_rateLimited = false;
  std::optional<bool> m_registrationAllowed;
  backend::LifetimeToken m_lifetime{"RegisterScreenState"};
};

// The registration screen's text for a refusal by the app server.
QString registrationErrorText(const ApiRequestError& refused);

}  // namespace diz::accounts
