#pragma once

#include <QString>

#include <optional>

namespace diz::accounts {

// The local stand-in for the home server's password check while the server cannot be reached: a
// salted PBKDF2-HMAC-SHA256 hash of the account password, kept in the device's keychain under
// kKey and never the password itself. Made after each check the server confirmed; the text names
// the account it belongs to. Both functions take a noticeable time by design: run them beside the
// UI thread.
struct PasswordVerifier {
  static inline const QString kKey = QStringLiteral("diz_besitzer_pruefung");
  static constexpr int kIterations = 600000;

  // The stored text for this account and password, with a fresh random salt; none when the
  // system's random source fails.
  static std::optional<QString> make(const QString& userId, const QString& password);
  // Whether the stored text is a verifier of this account and matches the password; false for a
  // text that is not one.
  static bool matches(const QString& stored, const QString& userId, const QString& password);
  // Whether the stored text is a verifier of this account, without deriving anything.
  static bool belongsTo(const QString& stored, const QString& userId);
};

}  // namespace diz::accounts
