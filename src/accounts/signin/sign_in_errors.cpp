#include "accounts/signin/sign_in_errors.h"

namespace diz::accounts {

AuthError::AuthError(int status, std::optional<QString> errcode)
    : DizError(QStringLiteral("JWT login abgelehnt (") + QString::number(status) +
               (errcode ? QStringLiteral(", ") + *errcode : QString()) + QLatin1Char(')')),
      m_status(status),
      m_errcode(std::move(errcode)) {}

QString AuthError::detailText() const {
  return QString::number(m_status) + (m_errcode ? QStringLiteral(", ") + *m_errcode : QString());
}

QString failureText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const DizError& failure) {
    return failure.message();
  } catch (const std::exception& failure) {
    return QString::fromUtf8(failure.what());
  } catch (...) {
    return QStringLiteral("unbekannter Fehler");
  }
}

QString signInErrorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const PasswordLoginError& refused) {
    const std::optional<QString> code = refused.errcode();
    if (!code) return kConnectionText;
    if (*code == QLatin1String("M_FORBIDDEN")) return QStringLiteral("Benutzername oder Passwort falsch");
    if (*code == QLatin1String("M_USER_DEACTIVATED")) return QStringLiteral("Dieses Konto ist deaktiviert.");
    if (*code == QLatin1String("M_LIMIT_EXCEEDED")) {
      return QStringLiteral(
          "Zu viele Anmeldeversuche in kurzer Zeit. Bitte eine Minute warten und es dann noch einmal versuchen — das "
          "Passwort kann dabei durchaus richtig sein.");
    }
    return kGenericErrorText;
  } catch (...) {
  }
  const QString text = failureText(error).toLower();
  if (text.contains(QLatin1String("incorrect password"))) return QStringLiteral("Benutzername oder Passwort falsch");
  if (text.contains(QLatin1String("user_in_use")) || text.contains(QLatin1String("exclusive"))) {
    return QStringLiteral("Benutzername bereits vergeben");
  }
  if (text.contains(QLatin1String("connection")) || text.contains(QLatin1String("socket")) ||
      text.contains(QLatin1String("timed out"))) {
    return kConnectionText;
  }
  if (text.contains(QLatin1String("not_found"))) return QStringLiteral("Server nicht erreichbar");
  return kGenericErrorText;
}

}  // namespace diz::accounts
