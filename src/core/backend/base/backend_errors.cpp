/*
 * Builds the complete text of an error in its constructor and hands it to the DizError base, while
 * the parts a caller may want to read back are kept as members. Texts with optional or counted
 * parts come from the helpers in the unnamed namespace, which run before the members are set.
 * isPluginDataLocked works from the other end: it takes a caught failure and finds out its type.
 */
#include "backend/base/backend_errors.h"

namespace diz::backend {

// Bases are initialised before members, so the text copies ownMessage before the move empties it.
// The constructors below that keep a part of their text rely on the same order. For the type name
// "X" and the message "closed", the text is "X: closed" and ownMessage() gives "closed".
PrefixedMessageError::PrefixedMessageError(const QString& typeName, QString ownMessage)
    : DizError(typeName + QStringLiteral(": ") + ownMessage), m_ownMessage(std::move(ownMessage)) {}

NoSdkPathError::NoSdkPathError(QString operationName)
    : DizError(QStringLiteral("Ohne SDK nicht möglich: ") + operationName +
               QStringLiteral(". Der Spiegel hätte das übernehmen müssen; dass er es nicht tat, ist der "
                              "eigentliche Fehler.")),
      m_operationName(std::move(operationName)) {}

PluginDataLockedException::PluginDataLockedException(QString message)
    : PrefixedMessageError(QStringLiteral("PluginDataLockedException"), std::move(message)) {}

VaultDecryptException::VaultDecryptException(QString message)
    : PrefixedMessageError(QStringLiteral("VaultDecryptException"), std::move(message)) {}

SecureStorageException::SecureStorageException(QString message)
    : PrefixedMessageError(QStringLiteral("SecureStorageException"), std::move(message)) {}

MediendateiKaputt::MediendateiKaputt(QString message)
    : PrefixedMessageError(QStringLiteral("MediendateiKaputt"), std::move(message)) {}

SicherungNichtGeprueft::SicherungNichtGeprueft(QString message)
    : PrefixedMessageError(QStringLiteral("SicherungNichtGeprueft"), std::move(message)) {}

BackupAlreadyExistsException::BackupAlreadyExistsException()
    : DizError(QStringLiteral("Es liegt bereits eine Schlüsselsicherung auf dem Server")) {}

BackupStateUnknownException::BackupStateUnknownException(QString reason)
    : DizError(QStringLiteral("Zustand der Sicherung nicht feststellbar: ") + reason), m_reason(std::move(reason)) {}

namespace {
// Only nullopt leaves the bracket out; a reason that is present but empty still prints "(zuvor:
// )".
QString passwordRequiredText(const std::optional<QString>& earlierReason) {
  QString text = QStringLiteral("Für dieses Konto wird das Passwort gebraucht.");
  if (earlierReason) text += QStringLiteral(" (zuvor: ") + *earlierReason + QLatin1Char(')');
  return text;
}

// The server code wins: when both are given, the message is left out of the text. Without a code,
// "offline" gives "Anmeldung fehlgeschlagen: offline", and with neither the bare sentence remains.
QString loginFailedText(const std::optional<QString>& serverCode, const std::optional<QString>& message) {
  if (serverCode) return QStringLiteral("Anmeldung fehlgeschlagen (DIZ_ERRCODE=") + *serverCode + QLatin1Char(')');
  QString text = QStringLiteral("Anmeldung fehlgeschlagen");
  if (message) text += QStringLiteral(": ") + *message;
  return text;
}

// Status 403 with the code M_FORBIDDEN gives "JWT login failed (403, M_FORBIDDEN)"; without a code
// it is "JWT login failed (403)".
QString authErrorText(int httpStatus, const std::optional<QString>& serverCode) {
  QString text = QStringLiteral("JWT login failed (") + QString::number(httpStatus);
  if (serverCode) text += QStringLiteral(", ") + *serverCode;
  return text + QLatin1Char(')');
}

// Exactly one overlap has its own singular sentence without a number; any other count is printed,
// so 3 gives "... liegen bereits 3 Buchungen."
QString bookingConflictText(int overlapping) {
  if (overlapping == 1) return QStringLiteral("In dieser Zeit ist die Ressource bereits belegt.");
  return QStringLiteral("In dieser Zeit liegen bereits ") + QString::number(overlapping) +
         QStringLiteral(" Buchungen.");
}
}  // namespace

PasswordRequiredException::PasswordRequiredException(std::optional<QString> earlierReason)
    : DizError(passwordRequiredText(earlierReason)), m_earlierReason(std::move(earlierReason)) {}

// The message goes only into the text; the server code is also kept, so callers can read it
// without parsing the text.
LoginFailedException::LoginFailedException(std::optional<QString> serverCode, const std::optional<QString>& message)
    : DizError(loginFailedText(serverCode, message)), m_serverCode(std::move(serverCode)) {}

AuthError::AuthError(int httpStatus, std::optional<QString> serverCode)
    : DizError(authErrorText(httpStatus, serverCode)), m_httpStatus(httpStatus), m_serverCode(std::move(serverCode)) {}

AuthApiException::AuthApiException(int httpStatus, QString serverCode, QString message)
    : DizError(QStringLiteral("AuthApiException(") + QString::number(httpStatus) + QStringLiteral(", ") + serverCode +
               QStringLiteral("): ") + message),
      m_httpStatus(httpStatus),
      m_serverCode(std::move(serverCode)),
      m_ownMessage(std::move(message)) {}

// The three two-factor errors carry no data and print just their type name; handlers tell them
// apart by type, as none derives from another.
TotpRequiredException::TotpRequiredException() : DizError(QStringLiteral("TotpRequiredException")) {}

TotpInvalidException::TotpInvalidException() : DizError(QStringLiteral("TotpInvalidException")) {}

TotpUngueltig::TotpUngueltig() : DizError(QStringLiteral("TotpUngueltig")) {}

ChatCreateFailedException::ChatCreateFailedException()
    : DizError(QStringLiteral("Chat konnte nicht erstellt werden")) {}

BookingConflictException::BookingConflictException(int overlappingBookings)
    : DizError(bookingConflictText(overlappingBookings)), m_overlappingBookings(overlappingBookings) {}

LabeledError::LabeledError(QString label, QString message)
    : DizError(label + QStringLiteral(": ") + message), m_label(std::move(label)), m_ownMessage(std::move(message)) {}

// An exception_ptr cannot be inspected directly, so the failure is rethrown and caught here;
// nothing leaves the function. The pointer must not be null, since rethrowing a null one is
// undefined.
bool isPluginDataLocked(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const PluginDataLockedException&) {
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace diz::backend
