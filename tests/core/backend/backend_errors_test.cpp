// The exact texts of the error types.

#include "backend/base/backend_errors.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace diz;
using namespace diz::backend;

namespace {

// Checks the wording of the backend's error types, including the parts that appear only when a
// code, a reason or a count is given. A table holds one throwing function per case; the loop calls
// it, catches the common base DizError and compares both ways of reading the text. The tests after
// it repeat single rules, so that a failure names the rule that broke.
struct TextCase {
  std::function<void()> raise;
  const char* expected;
};

// Each case throws the error as the app would and reads its text through the common base.
TEST(BackendErrors, Texts) {
  // Building the table throws nothing, because each error is created only when its lambda runs.
  // For a failed login a code wins over the message: USER_BLOCKED appears in the text and
  // "ignoriert" does not. AuthError adds its code after the status, as in (403, M_FORBIDDEN), and
  // leaves out the comma without one.
  const std::vector<TextCase> cases = {
      {[] { throw NoSdkPathError(QStringLiteral("raeume:beitreten")); },
       "Ohne SDK nicht möglich: raeume:beitreten. Der Spiegel hätte das übernehmen müssen; dass er es nicht "
       "tat, ist der eigentliche Fehler."},
      {[] {
         throw PluginDataLockedException(
             QStringLiteral("Dieser geschützte Bereich ist gerade zu — bitte erst entsperren"));
       },
       "PluginDataLockedException: Dieser geschützte Bereich ist gerade zu — bitte erst entsperren"},
      {[] { throw VaultDecryptException(QStringLiteral("Tag falsch")); }, "VaultDecryptException: Tag falsch"},
      {[] { throw SecureStorageException(QStringLiteral("Keystore ist nicht erreichbar.")); },
       "SecureStorageException: Keystore ist nicht erreichbar."},
      {[] { throw MediendateiKaputt(QStringLiteral("Kopf zu kurz")); }, "MediendateiKaputt: Kopf zu kurz"},
      {[] { throw SicherungNichtGeprueft(QStringLiteral("Server stumm")); }, "SicherungNichtGeprueft: Server stumm"},
      {[] { throw BackupAlreadyExistsException(); }, "Es liegt bereits eine Schlüsselsicherung auf dem Server"},
      {[] { throw BackupStateUnknownException(QStringLiteral("HTTP 502")); },
       "Zustand der Sicherung nicht feststellbar: HTTP 502"},
      {[] { throw PasswordRequiredException(); }, "Für dieses Konto wird das Passwort gebraucht."},
      {[] { throw PasswordRequiredException(QStringLiteral("Token abgelaufen")); },
       "Für dieses Konto wird das Passwort gebraucht. (zuvor: Token abgelaufen)"},
      {[] { throw LoginFailedException(); }, "Anmeldung fehlgeschlagen"},
      {[] { throw LoginFailedException(std::nullopt, QStringLiteral("Server weg")); },
       "Anmeldung fehlgeschlagen: Server weg"},
      {[] { throw LoginFailedException(QStringLiteral("USER_BLOCKED"), QStringLiteral("ignoriert")); },
       "Anmeldung fehlgeschlagen (DIZ_ERRCODE=USER_BLOCKED)"},
      {[] { throw AuthError(401); }, "JWT login failed (401)"},
      {[] { throw AuthError(403, QStringLiteral("M_FORBIDDEN")); }, "JWT login failed (403, M_FORBIDDEN)"},
      {[] { throw AuthApiException(429, QStringLiteral("RATE"), QStringLiteral("zu schnell")); },
       "AuthApiException(429, RATE): zu schnell"},
      {[] { throw TotpRequiredException(); }, "TotpRequiredException"},
      {[] { throw TotpInvalidException(); }, "TotpInvalidException"},
      {[] { throw TotpUngueltig(); }, "TotpUngueltig"},
      {[] { throw ChatCreateFailedException(); }, "Chat konnte nicht erstellt werden"},
      {[] { throw BookingConflictException(1); }, "In dieser Zeit ist die Ressource bereits belegt."},
      {[] { throw BookingConflictException(2); }, "In dieser Zeit liegen bereits 2 Buchungen."},
      {[] { throw LabeledError(QStringLiteral("Kalender"), QStringLiteral("nicht gefunden")); },
       "Kalender: nicht gefunden"},
  };
  for (const auto& c : cases) {
    try {
      c.raise();
      // Reached when the call returns normally. It records the failure and the loop goes on, so
      // one silent case does not hide the others.
      ADD_FAILURE() << "nothing thrown for " << c.expected;
    } catch (const DizError& e) {
      // message() and what() must give the same text, umlauts included, because callers may read
      // either one.
      EXPECT_EQ(e.message().toStdString(), c.expected);
      // STREQ compares the characters; EXPECT_EQ on two C strings would compare their addresses.
      EXPECT_STREQ(e.what(), c.expected);
    }
  }
}

TEST(BackendErrors, LoginWithoutCodeOrMessageEndsAfterItsWords) {
  // With neither code nor message there must be no dangling colon or empty brackets.
  EXPECT_EQ(LoginFailedException().message(), QStringLiteral("Anmeldung fehlgeschlagen"));
}

TEST(BackendErrors, BookingConflictSingularOnlyForOne) {
  // A single booking gets a sentence without a number; from two on the count is part of the
  // sentence.
  EXPECT_EQ(BookingConflictException(1).message(), QStringLiteral("In dieser Zeit ist die Ressource bereits belegt."));
  EXPECT_EQ(BookingConflictException(2).message(), QStringLiteral("In dieser Zeit liegen bereits 2 Buchungen."));
}

TEST(BackendErrors, PasswordRequiredWithoutReasonEndsWithItsFullStop) {
  const QString text = PasswordRequiredException().message();
  EXPECT_TRUE(text.endsWith(QStringLiteral("gebraucht."))) << text.toStdString();
  // The word belongs to the bracket that names an earlier reason, as in "(zuvor: Token
  // abgelaufen)". Without a reason the whole bracket is left out.
  EXPECT_FALSE(text.contains(QStringLiteral("zuvor")));
}

TEST(BackendErrors, SecureStorageKeepsItsOwnMessage) {
  const SecureStorageException e(QStringLiteral("Keystore ist nicht erreichbar."));
  // message() puts the type name in front, as the table above shows. ownMessage() gives the text
  // as it was passed in, without that prefix.
  EXPECT_EQ(e.ownMessage(), QStringLiteral("Keystore ist nicht erreichbar."));
}

}  // namespace
