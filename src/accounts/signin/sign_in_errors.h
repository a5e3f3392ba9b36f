#pragma once

#include "base/diz_error.h"

#include <QString>

#include <exception>
#include <optional>

namespace diz::accounts {

// A refused password login: the server's errcode (none when it gave none) and error text.
class PasswordLoginError : public DizError {
 public:
  PasswordLoginError(std::optional<QString> errcode, QString message)
      : DizError(std::move(message)), m_errcode(std::move(errcode)) {}
  std::optional<QString> errcode() const { return m_errcode; }

 private:
  std::optional<QString> m_errcode;
};

// The server asks for the second factor (401 M_TOTP_REQUIRED), or refused the code given
// (401 M_TOTP_INVALID).
class TotpRequiredError : public DizError {
 public:
  TotpRequiredError() : DizError(QStringLiteral("M_TOTP_REQUIRED")) {}
};
class TotpInvalidError : public DizError {
 public:
  TotpInvalidError() : DizError(QStringLiteral("M_TOTP_INVALID")) {}
};

// A refused login token: the status and the errcode when the answer named a non-empty one.
class AuthError : public DizError {
 public:
  AuthError(int status, std::optional<QString> errcode);
  int status() const { return m_status; }
  std::optional<QString> errcode() const { return m_errcode; }
  // "401, M_FORBIDDEN", or the status alone.
  QString detailText() const;

 private:
  int m_status;
  std::optional<QString> m_errcode;
};

inline const QString kInvalidCodeText = QStringLiteral("Ungültiger Code. Bitte versuche es erneut.");
inline const QString kGenericErrorText = QStringLiteral("Ein Fehler ist aufgetreten. Bitte versuche es erneut.");
inline const QString kConnectionText =
    QStringLiteral("Verbindung fehlgeschlagen. Bitte prüfe deine Internetverbindung.");

// The sign-in screen's text for a failed password login.
QString signInErrorText(const std::exception_ptr& error);
// The failure's own text (DizError's message, else what()).
QString failureText(const std::exception_ptr& error);

}  // namespace diz::accounts
