// The one text a screen shows for a failure: rules in their order, with and without an
// installed backend, in German and in French.

#include "ui/user_error_text.h"

#include "backend/base/backend_errors.h"
#include "backend/base/transport_error.h"
#include "backend/base/user_message_error.h"
#include "backend/composition/compose_backend.h"
#include "backend/composition/diz_backend.h"
#include "base/diz_error.h"
#include "language_scope.h"

#include <gtest/gtest.h>

using namespace diz::ui;
using diz::backend::TransportError;
using diz::testing::LanguageScope;

namespace {

// Wraps a value in the exception_ptr that userErrorText takes. Error is deduced from the argument
// and kept as the dynamic type, so failure(42) holds an int and a QStringLiteral holds a QString;
// the fallback cases depend on that type.
template <class Error>
std::exception_ptr failure(Error error) {
  return std::make_exception_ptr(std::move(error));
}

// No length is passed, so the text must end in a zero, as a u"" literal does. UTF-16 literals keep
// umlauts and dashes independent of the compiler's narrow character set.
QString s16(const char16_t* text) { return QString::fromUtf16(text); }

// The backend is installed for the whole process, so TearDown takes it away even when an assertion
// ended the test early. A test that does not call install() relies on that.
class UserErrorText : public ::testing::Test {
 protected:
  void TearDown() override { diz::backend::DizBackend::uninstall(); }
  static void install() { diz::backend::composeBackend(QStringLiteral("https://hs.example")); }
};

// label is printed when a case fails; expected is the whole text, compared exactly.
struct Case {
  const char* label;
  std::exception_ptr error;
  QString expected;
};

// Several cases match two rules at once, and these fix the order: the user's own words win over a
// code, a transport error wins over a code in its text, and a code wins over the type name.
TEST_F(UserErrorText, RulesInTheirOrderWithABackend) {
  install();
  // Has to be a named local: an unnamed temporary would be destroyed at the semicolon, before the
  // first text is asked for.
  const LanguageScope german(AppLanguage::german);
  // M_FORBIDDEN and M_LIMIT_EXCEEDED have sentences of their own; another code such as M_TOO_LARGE
  // goes in brackets after the general word. With no code the brackets hold a type name:
  // std::runtime_error without its namespace, String for a QString, Object for the int.
  const Case cases[] = {
      {"own words", failure(diz::backend::UserMessageError(s16(u"Datei ist zu groß — höchstens 15 MB"))),
       s16(u"Datei ist zu groß — höchstens 15 MB")},
      {"own words win over a code",
       failure(diz::backend::UserMessageError(QStringLiteral("x DIZ_ERRCODE=M_FORBIDDEN"))),
       QStringLiteral("x DIZ_ERRCODE=M_FORBIDDEN")},
      {"locked section", failure(diz::backend::PluginDataLockedException(QStringLiteral("zu"))),
       s16(u"Der Datenschlüssel dieser Community liegt nicht auf diesem Gerät. Entsperre ihn unter Einstellungen → "
           u"Sicherheit mit deinem Wiederherstellungs-Code.")},
      {"vault", failure(diz::backend::VaultDecryptException(QStringLiteral("kaputt"))),
       s16(u"Der Datenschlüssel dieser Community liegt nicht auf diesem Gerät. Entsperre ihn unter Einstellungen → "
           u"Sicherheit mit deinem Wiederherstellungs-Code.")},
      {"socket", failure(TransportError(TransportError::Kind::Socket, QStringLiteral("refused"))),
       s16(u"Keine Verbindung — bitte später erneut versuchen")},
      {"tls", failure(TransportError(TransportError::Kind::TlsHandshake, QStringLiteral("cert"))),
       s16(u"Keine Verbindung — bitte später erneut versuchen")},
      {"http", failure(TransportError(TransportError::Kind::HttpProtocol, QStringLiteral("broken"))),
       s16(u"Keine Verbindung — bitte später erneut versuchen")},
      {"time-out with a code",
       failure(TransportError(TransportError::Kind::Timeout, QStringLiteral("DIZ_ERRCODE=M_FORBIDDEN"))),
       s16(u"Keine Verbindung — bitte später erneut versuchen")},
      {"forbidden", failure(diz::DizError(QStringLiteral("nein DIZ_ERRCODE=M_FORBIDDEN"))),
       s16(u"Keine Berechtigung für diese Aktion")},
      {"rate limited", failure(diz::DizError(QStringLiteral("DIZ_ERRCODE=M_LIMIT_EXCEEDED (429)"))),
       s16(u"Zu viele Anfragen — bitte kurz warten")},
      {"other code", failure(diz::DizError(QStringLiteral("DIZ_ERRCODE=M_TOO_LARGE"))),
       QStringLiteral("Fehler (M_TOO_LARGE)")},
      {"lowercase is no code", failure(diz::StateError(QStringLiteral("DIZ_ERRCODE=forbidden"))),
       QStringLiteral("Fehler (StateError)")},
      {"no code", failure(diz::backend::NoSdkPathError(QStringLiteral("zustand:read"))),
       QStringLiteral("Fehler (NoSdkPathError)")},
      {"standard exception", failure(std::runtime_error("boom")), QStringLiteral("Fehler (runtime_error)")},
      {"plain text with a code", failure(QStringLiteral("DIZ_ERRCODE=M_UNKNOWN_TOKEN")),
       QStringLiteral("Fehler (M_UNKNOWN_TOKEN)")},
      {"plain text", failure(QStringLiteral("nichts")), QStringLiteral("Fehler (String)")},
      {"not an error at all", failure(42), QStringLiteral("Fehler (Object)")},
  };
  // Compared as std::string so that a failing case prints readable text beside its label.
  for (const Case& c : cases) EXPECT_EQ(userErrorText(c.error).toStdString(), c.expected.toStdString()) << c.label;
}

// The counterpart of the "forbidden" case above: the same code in the same type of error, but only
// the type name comes out.
TEST_F(UserErrorText, WithoutABackendTheTypeNameIsShownNotTheCode) {
  const LanguageScope german(AppLanguage::german);
  // The precondition of the test. If a backend were left over from elsewhere, the next check would
  // fail for a misleading reason.
  ASSERT_FALSE(diz::backend::DizBackend::isInstalled());
  EXPECT_EQ(userErrorText(failure(diz::DizError(QStringLiteral("DIZ_ERRCODE=M_FORBIDDEN")))),
            QStringLiteral("Fehler (DizError)"));
  // The rules before it still apply.
  EXPECT_EQ(userErrorText(failure(TransportError(TransportError::Kind::Timeout, QStringLiteral("t")))),
            s16(u"Keine Verbindung — bitte später erneut versuchen"));
  EXPECT_EQ(userErrorText(failure(diz::backend::UserMessageError(QStringLiteral("Bitte anmelden")))),
            QStringLiteral("Bitte anmelden"));
}

// Shows which parts are translated: the general word and the fixed sentences follow the language,
// while the code in brackets and the words of a UserMessageError pass through unchanged.
TEST_F(UserErrorText, SpeaksTheCurrentLanguageButKeepsOwnWords) {
  install();
  const LanguageScope french(AppLanguage::french);
  EXPECT_EQ(userErrorText(failure(diz::DizError(QStringLiteral("DIZ_ERRCODE=M_FORBIDDEN")))),
            QStringLiteral("Pas d'autorisation pour cette action"));
  EXPECT_EQ(userErrorText(failure(diz::DizError(QStringLiteral("DIZ_ERRCODE=M_TOO_LARGE")))),
            QStringLiteral("Erreur (M_TOO_LARGE)"));
  EXPECT_EQ(userErrorText(failure(diz::backend::UserMessageError(QStringLiteral("Bitte anmelden")))),
            QStringLiteral("Bitte anmelden"));
  // Opened while the French scope is still alive. Locals end in reverse order, so this one ends
  // first and the French one after it.
  const LanguageScope english(AppLanguage::english);
  EXPECT_EQ(userErrorText(failure(TransportError(TransportError::Kind::Socket, QStringLiteral("x")))),
            QStringLiteral("No connection — please try again later"));
}

// A new language needs a row here. Two texts are compared word for word, the other three only have
// to be there.
TEST_F(UserErrorText, FixedTextsInEveryLanguage) {
  struct Row {
    AppLanguage language;
    const char16_t* error;
    const char16_t* tooMany;
  };
  const Row rows[] = {
      {AppLanguage::german, u"Fehler", u"Zu viele Anfragen — bitte kurz warten"},
      {AppLanguage::english, u"Error", u"Too many requests — please wait a moment"},
      {AppLanguage::dutch, u"Fout", u"Te veel verzoeken — even wachten a.u.b."},
      {AppLanguage::french, u"Erreur", u"Trop de requêtes — veuillez patienter"},
      {AppLanguage::spanish, u"Error", u"Demasiadas solicitudes — espera un momento"},
      {AppLanguage::italian, u"Errore", u"Troppe richieste — attendi un momento"},
      {AppLanguage::portuguese, u"Erro", u"Muitas solicitações — aguarde um momento"},
  };
  for (const Row& row : rows) {
    // Made anew in each pass and destroyed at its end, so no row runs in the language of the row
    // before.
    const LanguageScope language(row.language);
    EXPECT_EQ(labelError(), s16(row.error));
    EXPECT_EQ(tooManyRequestsText(), s16(row.tooMany));
    // Only emptiness is checked from here on, which catches a language left without a translation
    // but leaves the wording free to change.
    EXPECT_FALSE(noPermissionText().isEmpty());
    EXPECT_FALSE(noConnectionText().isEmpty());
    EXPECT_FALSE(communityKeyMissingText().isEmpty());
  }
}

// Needs no fixture: this test installs no backend, and the code is still found, in a text as well
// as in an exception. The dependence on a backend belongs to userErrorText.
TEST(ServerErrorCode, FindsTheFirstCodeAfterTheMarker) {
  struct Row {
    const char* text;
    std::optional<QString> code;
  };
  // A code runs over capitals, digits and underscores and ends at the first other character: M_bad
  // gives M_, and A ends at the space before the second marker. With no such character right after
  // the marker, or a marker in lower case, there is no code.
  const Row rows[] = {
      {"Anmeldung fehlgeschlagen DIZ_ERRCODE=M_FORBIDDEN", QStringLiteral("M_FORBIDDEN")},
      {"DIZ_ERRCODE=DIZ_2FA_REQUIRED rest", QStringLiteral("DIZ_2FA_REQUIRED")},
      {"DIZ_ERRCODE=A DIZ_ERRCODE=B", QStringLiteral("A")},
      {"DIZ_ERRCODE=M_bad", QStringLiteral("M_")},
      {"DIZ_ERRCODE=lower", std::nullopt},
      {"diz_errcode=M_FORBIDDEN", std::nullopt},
      {"", std::nullopt},
  };
  for (const Row& row : rows) EXPECT_EQ(serverErrorCode(QLatin1String(row.text)), row.code) << row.text;
  EXPECT_EQ(serverErrorCode(failure(diz::DizError(QStringLiteral("x DIZ_ERRCODE=M_X")))), QStringLiteral("M_X"));
}

}  // namespace
