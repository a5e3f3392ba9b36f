// The contact code on an installed account: made once at the start of the account services
// (required right after a registration), kept when valid, renewed on the user's wish, with the
// other keys of its account data kept; the profile's renewal action with its notices.

#include "people_account.h"

#include "failure_text.h"
#include "log/debug_log.h"
#include "people/contact_code.h"
#include "people/contact_code_service.h"
#include "ui/i18n.h"

#include <gtest/gtest.h>

using namespace diz::people;
using namespace diz::people::testing;
using diz::Json;

namespace {

class ContactCodes : public PeopleAccount {
 protected:
  // The content of the only write of the contact code, parsed.
  static Json onlyWrite() {
    // Each write is one text: the type, a space, then the content as JSON.
    const QStringList writes = accountDataWrites();
    EXPECT_EQ(writes.size(), 1) << writes.join(s(" | ")).toStdString();
    // ASSERT cannot be used in a function that returns a value, and EXPECT does not stop it. This
    // return keeps first() off an empty list; the null JSON then fails the checks of the caller.
    if (writes.size() != 1) return {};
    const QString prefix = kContactCodeType + s(" ");
    EXPECT_TRUE(writes.first().startsWith(prefix));
    return Json::parse(writes.first().mid(prefix.size()).toStdString());
  }
  // The whole entry must equal the text, so a line with anything added to it does not count.
  static bool noted(const QString& text) {
    for (const auto& entry : diz::log::DebugLog::instance().entriesSnapshot()) {
      if (entry.text == text) return true;
    }
    return false;
  }
};

// A code has at least twelve characters, letters and digits only: eleven are refused, as is a
// twelve-digit JSON number. An unreadable pflicht does not spoil the code; the text "true" gives
// the same code with pflicht false.
TEST_F(ContactCodes, ReadingTakesOnlyValidCodesAndPflichtOnlyAsTheBoolTrue) {
  const struct {
    const char* name;
    std::optional<const char*> content;
    std::optional<ContactCode> code;
  } cases[] = {
      {"nothing stored", std::nullopt, std::nullopt},
      {"no object", R"([1])", std::nullopt},
      {"eleven characters", R"({"code":"abcdefghijk"})", std::nullopt},
      {"twelve letters and digits", R"({"code":"abcdefghij12"})", ContactCode{s("abcdefghij12"), false}},
      {"pflicht as a text", R"({"code":"abcdefghij12","pflicht":"true"})", ContactCode{s("abcdefghij12"), false}},
      {"pflicht true", R"({"code":"abcdefghij12","pflicht":true})", ContactCode{s("abcdefghij12"), true}},
      {"a sign in the code", R"({"code":"abcdefghij-12"})", std::nullopt},
      {"65 characters", R"({"code":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"})",
       std::nullopt},
      {"a number", R"({"code":123456789012})", std::nullopt},
  };
  for (const auto& c : cases) {
    // Missing content stays nullopt and does not become a JSON null, so the first case tests
    // absent account data.
    const std::optional<Json> content = c.content ? std::optional<Json>(Json::parse(*c.content)) : std::nullopt;
    EXPECT_EQ(parseContactCode(content), c.code) << c.name;
  }
  // toJson starts from the content it is given: x stays, the old code is overwritten and pflicht
  // is added.
  EXPECT_EQ(ContactCode({s("neuercode1234"), true}).toJson(Json{{"x", 1}, {"code", "alt"}}),
            Json::parse(R"({"x":1,"code":"neuercode1234","pflicht":true})"));
}

TEST_F(ContactCodes, AMadeCodeHasTwentyCharactersOfTheAlphabetOnly) {
  const QString alphabet = QString::fromLatin1(kContactCodeAlphabet);
  // The 62 ASCII letters and digits less the five excluded at the end of this test leave 57.
  ASSERT_EQ(alphabet.size(), 57);
  QSet<QString> seen;
  for (int i = 0; i < 300; ++i) {
    const QString code = generateContactCode();
    ASSERT_EQ(code.size(), 20);
    for (const QChar c : code) ASSERT_TRUE(alphabet.contains(c)) << code.toStdString();
    // Ties the generator to the reader. A made code that the reader refused would count as none at
    // the next start and be replaced again.
    ASSERT_TRUE(isValidContactCode(code));
    seen.insert(code);
  }
  // A generator that started from the same state on each call would repeat itself here.
  EXPECT_EQ(seen.size(), 300) << "every code drawn anew";
  for (const char* excluded : {"I", "O", "l", "0", "1"}) EXPECT_FALSE(alphabet.contains(s(excluded)));
}

TEST_F(ContactCodes, LoadingKeepsAValidCodeAndMakesOneOtherwise) {
  const struct {
    const char* name;
    std::optional<const char*> stored;
    bool registered;
    // none: nothing is written and the stored code is taken
    std::optional<bool> writtenPflicht;
    std::optional<ContactCode> kept;
  } cases[] = {
      {"an older account without a code", std::nullopt, false, false, std::nullopt},
      {"a freshly registered account", std::nullopt, true, true, std::nullopt},
      {"a short code counts as none", R"({"code":"kurz","andere":{"a":1}})", true, true, std::nullopt},
      {"a valid code stays", R"({"code":"abcdefghij12","andere":1})", true, std::nullopt,
       ContactCode{s("abcdefghij12"), false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own account: the checks for no write or exactly one write would
    // otherwise see the calls of the case before.
    freshInstalledAccount();
    ContactCodeService service(ContactCodeService::installedAccountData());
    // The mark has to be set before load, which reads it when it makes a code and clears it on
    // success.
    if (c.registered) service.markRequired();
    theDouble().script(48, storedAccountData(c.stored));
    theDouble().script(22, okUnit());
    runTask(service.load());
    // The mark is cleared in every case, also where a valid code was found. That code keeps its
    // pflicht false although the account was marked.
    EXPECT_FALSE(service.isMarkedRequired());
    ASSERT_TRUE(service.current());
    // Op 22 had an answer ready in this case too, so the empty call list shows that load chose not
    // to write.
    if (!c.writtenPflicht) {
      EXPECT_TRUE(callsOf(22).isEmpty());
      EXPECT_EQ(service.current(), c.kept);
      continue;
    }
    const Json written = onlyWrite();
    // The default is the opposite of the expected value, so a content without the key fails
    // instead of passing by chance.
    EXPECT_EQ(written.value("pflicht", !*c.writtenPflicht), *c.writtenPflicht);
    // The code held in memory must be the one that was stored; otherwise the link would carry a
    // code that the account data does not know.
    EXPECT_EQ(s(written.value("code", "").c_str()), service.current()->code);
    EXPECT_EQ(service.current()->pflicht, *c.writtenPflicht);
    EXPECT_EQ(service.current()->code.size(), 20);
    // Only the case with the short code gets here. Its code is replaced, but its neighbour
    // "andere" is carried over from the answer of op 48.
    if (c.stored) {
      EXPECT_EQ(written.value("andere", Json()), Json::parse(R"({"a":1})")) << "other keys stay";
    }
    EXPECT_TRUE(noted(s("Kontaktcode angelegt (Pflicht: ") + (*c.writtenPflicht ? s("ja") : s("nein")) + s(")")));
    EXPECT_EQ(service.linkCode(), service.current()->code);
  }
}

TEST_F(ContactCodes, AFailedCreationIsLoggedAndTheNextStartTriesAgain) {
  ContactCodeService service(ContactCodeService::installedAccountData());
  service.markRequired();
  theDouble().script(48, storedAccountData(std::nullopt));
  theDouble().script(22, nativeError(s("Speicherfehler: voll")));
  {
    // The capture lives in a block of its own, so it ends before the second load. A failed load
    // does not throw; the error shows only in this log.
    const diz::backend::testing::DevLogCapture devLog;
    runTask(service.load());
    const QStringList lines = devLog.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& line) {
      return line.contains(s("Kontaktcode: nicht angelegt: ")) && line.contains(s("Speicherfehler: voll"));
    })) << lines.join(s(" | ")).toStdString();
  }
  EXPECT_FALSE(service.current());
  EXPECT_TRUE(service.isMarkedRequired()) << "the flag waits for the next try";

  theDouble().script(22, okUnit());
  // The same service is loaded again with only the write answered differently. That pflicht comes
  // out true proves that the mark outlived the failure.
  runTask(service.load());
  ASSERT_TRUE(service.current());
  EXPECT_TRUE(service.current()->pflicht);
}

TEST_F(ContactCodes, RenewingMakesARequiredCodeAndKeepsTheOldOneWhenTheWriteFails) {
  putAccountData(kContactCodeType, Json::parse(R"({"code":"abcdefghij12","pflicht":false,"x":[1]})"));
  ContactCodeService service(ContactCodeService::installedAccountData());
  // The stored code is valid, so this load writes nothing and both writes counted below belong to
  // renew.
  runTask(service.load());
  ASSERT_EQ(service.current(), (ContactCode{s("abcdefghij12"), false}));

  theDouble().script(22, nativeError(s("Netz weg")));
  const QString text = diz::testing::failureText<diz::DizError>(service.renew());
  EXPECT_TRUE(text.contains(s("Netz weg"))) << text.toStdString();
  // The new code replaces the old one in memory only after the write has succeeded, so the link in
  // use stays valid.
  EXPECT_EQ(service.current(), (ContactCode{s("abcdefghij12"), false}));

  theDouble().script(22, okUnit());
  runTask(service.renew());
  ASSERT_TRUE(service.current());
  EXPECT_NE(service.current()->code, s("abcdefghij12"));
  EXPECT_TRUE(service.current()->pflicht) << "true, whatever it was";
  const QStringList writes = accountDataWrites();
  // The refused write is recorded as well, which is why there are two and the last one is the one
  // that counts.
  ASSERT_EQ(writes.size(), 2);
  // The extra one skips the space between the type and the content.
  const Json written = Json::parse(writes.last().mid(kContactCodeType.size() + 1).toStdString());
  EXPECT_EQ(written.value("x", Json()), Json::parse("[1]"));
  EXPECT_EQ(s(written.value("code", "").c_str()), service.current()->code);
  EXPECT_TRUE(noted(s("Kontaktcode erneuert")));

  // Sign-out drops the code; the link falls back to what the account data holds.
  service.reset();
  EXPECT_FALSE(service.current());
  // The fallback already gives the renewed code and not abcdefghij12, so a successful write also
  // reaches the cached account data.
  EXPECT_EQ(service.linkCode(), std::optional<QString>(s(written.value("code", "").c_str())));
}

TEST_F(ContactCodes, TheRenewalActionAsksFirstAndTellsHowItWent) {
  putAccountData(kContactCodeType, Json::parse(R"({"code":"abcdefghij12"})"));
  const struct {
    const char* name;
    bool confirmed;
    // Whether the screen is still open once the question is answered. If it is not, there is
    // neither a redraw nor a notice, though the code has been renewed.
    bool shownAfter;
    bool writeFails;
    int redraws;
    std::optional<std::pair<const char*, bool>> notice;
  } cases[] = {
      {"cancelled", false, true, false, 0, std::nullopt},
      {"renewed", true, true, false, 1, std::pair{"Dein Link ist erneuert. Teile ab jetzt den neuen.", false}},
      {"failed", true, true, true, 0,
       std::pair{"Das Erneuern hat gerade nicht geklappt. Bitte versuche es noch einmal.", true}},
      {"screen closed meanwhile", true, false, false, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ContactCodeService service(ContactCodeService::installedAccountData());
    // The cases share one account and its recorded calls, so each counts only what it adds.
    const int writesBefore = int(callsOf(22).size());
    // An answer is queued only if a write will follow. One left over from the cancelled case would
    // be used by the next.
    if (c.confirmed) theDouble().script(22, c.writeFails ? nativeError(s("kaputt")) : okUnit());
    bool shown = true;
    int redraws = 0;
    std::optional<std::pair<QString, bool>> notice;
    ContactLinkRenewalScreen screen;
    // Sets shown while the question is open, as when the user leaves the screen during the dialog.
    // The coroutine reaches the locals through the closure, so screen must live until runTask
    // returns.
    screen.confirm = [&]() -> QCoro::Task<bool> {
      shown = c.shownAfter;
      co_return c.confirmed;
    };
    screen.isShown = [&] { return shown; };
    screen.redraw = [&] { ++redraws; };
    screen.showNotice = [&](const QString& text, bool danger) { notice = std::pair{text, danger}; };
    runTask(renewContactLink(service, screen));
    EXPECT_EQ(redraws, c.redraws);
    // Consent alone decides about the write: the closed screen has one too, the cancelled case has
    // none.
    EXPECT_EQ(int(callsOf(22).size()) - writesBefore, c.confirmed ? 1 : 0);
    if (c.notice) {
      ASSERT_TRUE(notice);
      // The notice is compared in translated form, so the test does not depend on the active
      // language.
      EXPECT_EQ(notice->first, diz::ui::I18n::translate(s(c.notice->first)));
      EXPECT_EQ(notice->second, c.notice->second);
    } else {
      EXPECT_FALSE(notice);
    }
  }
}

}  // namespace
