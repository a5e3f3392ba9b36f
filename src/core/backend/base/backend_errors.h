#pragma once

#include <exception>

// The error types that cross the layers, with their exact texts: message() is what the logs
// print and, for errors written for the user, what the user sees.

#include "base/diz_error.h"

#include <QString>

#include <optional>

namespace diz::backend {

// An error whose text is its type name, ": " and a message of its own.
class PrefixedMessageError : public DizError {
 public:
  PrefixedMessageError(const QString& typeName, QString ownMessage);
  // The message without the type name.
  QString ownMessage() const { return m_ownMessage; }

 private:
  QString m_ownMessage;
};

// A native-only operation was reached without a native session.
class NoSdkPathError : public DizError {
 public:
  explicit NoSdkPathError(QString operationName);
  QString operationName() const { return m_operationName; }

 private:
  QString m_operationName;
};

// A protected section is closed, or its keys are missing on this device.
class PluginDataLockedException : public PrefixedMessageError {
 public:
  explicit PluginDataLockedException(QString message);
};

// True when the failure is a PluginDataLockedException (a closed protected section).
bool isPluginDataLocked(const std::exception_ptr& failure);

class VaultDecryptException : public PrefixedMessageError {
 public:
  explicit VaultDecryptException(QString message);
};

// The secure credential store could not be reached; the start shows it as a security failure.
class SecureStorageException : public PrefixedMessageError {
 public:
  explicit SecureStorageException(QString message);
};

// An encrypted media file that cannot be read.
class MediendateiKaputt : public PrefixedMessageError {
 public:
  explicit MediendateiKaputt(QString message);
};

// The key backup could not be checked.
class SicherungNichtGeprueft : public PrefixedMessageError {
 public:
  explicit SicherungNichtGeprueft(QString message);
};

class BackupAlreadyExistsException : public DizError {
 public:
  BackupAlreadyExistsException();
};

class BackupStateUnknownException : public DizError {
 public:
  explicit BackupStateUnknownException(QString reason);
  QString reason() const { return m_reason; }

 private:
  QString m_reason;
};

// The names the crypto service's callers know these two by.
using BackupAlreadyOnServerError = BackupAlreadyExistsException;
using BackupStateUnknownError = BackupStateUnknownException;

class PasswordRequiredException : public DizError {
 public:
  explicit PasswordRequiredException(std::optional<QString> earlierReason = std::nullopt);
  std::optional<QString> earlierReason() const { return m_earlierReason; }

 private:
  std::optional<QString> m_earlierReason;
};

// Carries a server code as "DIZ_ERRCODE=<code>", the form the user texts look for.
class LoginFailedException : public DizError {
 public:
  explicit LoginFailedException(std::optional<QString> serverCode = std::nullopt,
                                const std::optional<QString>& message = std::nullopt);
  std::optional<QString> serverCode() const { return m_serverCode; }

 private:
  std::optional<QString> m_serverCode;
};

class AuthError : public DizError {
 public:
  explicit AuthError(int httpStatus, std::optional<QString> serverCode = std::nullopt);
  int httpStatus() const { return m_httpStatus; }
  std::optional<QString> serverCode() const { return m_serverCode; }

 private:
  int m_httpStatus;
  std::optional<QString> m_serverCode;
};

class AuthApiException : public DizError {
 public:
  AuthApiException(int httpStatus, QString serverCode, QString message);
  int httpStatus() const { return m_httpStatus; }
  QString serverCode() const { return m_serverCode; }
  QString ownMessage() const { return m_ownMessage; }

 private:
  int m_httpStatus;
  QString m_serverCode;
  QString m_ownMessage;
};

// The password sign-in needs a second factor.
class TotpRequiredException : public DizError {
 public:
  TotpRequiredException();
};

// The second factor given at sign-in was wrong.
class TotpInvalidException : public DizError {
 public:
  TotpInvalidException();
};

// A two-factor code was not accepted.
class TotpUngueltig : public DizError {
 public:
  TotpUngueltig();
};

class ChatCreateFailedException : public DizError {
 public:
  ChatCreateFailedException();
};

class BookingConflictException : public DizError {
 public:
  explicit BookingConflictException(int overlappingBookings);
  int overlappingBookings() const { return m_overlappingBookings; }

 private:
  int m_overlappingBookings;
};

class LabeledError : public DizError {
 public:
  LabeledError(QString label, QString message);
  QString label() const { return m_label; }
  QString ownMessage() const { return m_ownMessage; }

 private:
  QString m_label;
  QString m_ownMessage;
};

}  // namespace diz::backend
