#pragma once

// The profile's password change: the dialog's check of the new password, then the change on the
// account with its notices, for the screen that shows it.

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace diz::people {

struct PasswordChangeTexts {
  static inline const QString currentPassword = QStringLiteral("Aktuelles Passwort");
  static inline const QString newPassword = QStringLiteral("Neues Passwort");
  static inline const QString newPasswordHint = QStringLiteral("Mind. 8 Zeichen, mit Groß-, Kleinbuchstabe und Ziffer");
  static inline const QString confirmPassword = QStringLiteral("Neues Passwort bestätigen");
  static inline const QString cancel = QStringLiteral("Abbrechen");
  static inline const QString save = QStringLiteral("Speichern");
  static inline const QString mismatch = QStringLiteral("Passwörter stimmen nicht überein");
  static inline const QString changed = QStringLiteral("Passwort geändert");
  static inline const QString failed = QStringLiteral("Passwortänderung fehlgeschlagen");
};

struct PasswordChoice {
  QString current;
  QString next;
};

// Why the dialog stays open (the password rule's text, or the mismatch, translated); none: it
// may close with the confirmation.
std::optional<QString> passwordChangeRefusal(const QString& newPassword, const QString& confirmation);

struct PasswordChangeScreen {
  // The password dialog; none when it was cancelled. It closes with a choice only when
  // passwordChangeRefusal allows.
  std::function<QCoro::Task<std::optional<PasswordChoice>>()> askPasswords;
  std::function<bool()> isShown;
  // A 4 s notice, on the danger colour when `danger`.
  std::function<void(const QString& text, bool danger)> showNotice;
  // The change on the account; empty: the installed account's people service.
  std::function<QCoro::Task<void>(QString current, QString next)> changePassword;
};

// The error itself is never shown, only that the change failed.
QCoro::Task<void> changeOwnPassword(PasswordChangeScreen screen);

}  // namespace diz::people
