// The profile's rules without a backend: the handle rule and the check's states, the name and
// handle line fallbacks, the local part, and the texts of the QR code and of sharing with and
// without a valid contact code.

#include "settings/profile/profile_rules.h"
#include "language_scope.h"
#include "people/rooms/room_names.h"
#include "profile_users.h"
#include "test_text.h"

#include <gtest/gtest.h>

namespace diz::profile {
namespace {

using testing::user;

// The rules are free functions without state; the fixture exists only to fix the language, since
// several of them return texts for the user.
class ProfileRules : public ::testing::Test {
 protected:
  diz::testing::LanguageScope german{ui::AppLanguage::german};
};

// Each row runs through three functions: the normalising, the plain rule on the normalised text,
// and the refusal on the typed text. The last two must agree, so a handle is valid exactly when no
// refusal comes back.
TEST_F(ProfileRules, TheHandleRuleTrimsLowerCasesAndAllowsOnlyItsCharacters) {
  const struct {
    const char* typed;
    const char* normalised;
    // Empty means that the handle passes. Otherwise this is the expected message, and the length
    // is judged after trimming: "  ab  " has six characters but counts as two. A space inside, as
    // in "sport club", is not trimmed and falls to the character rule.
    std::optional<const char*> refusal;
  } cases[] = {
      {" Sport.Club_7 ", "sport.club_7", std::nullopt},
      {"abc", "abc", std::nullopt},
      {"a1_", "a1_", std::nullopt},
      {"ab", "ab", "Mindestens 3 Zeichen"},
      {"  ab  ", "ab", "Mindestens 3 Zeichen"},
      {"", "", "Mindestens 3 Zeichen"},
      {"sport-club", "sport-club", "Nur Kleinbuchstaben, Zahlen, Punkte und Unterstriche"},
      {"sport club", "sport club", "Nur Kleinbuchstaben, Zahlen, Punkte und Unterstriche"},
      {"müller", "müller", "Nur Kleinbuchstaben, Zahlen, Punkte und Unterstriche"},
      {"@anna", "@anna", "Nur Kleinbuchstaben, Zahlen, Punkte und Unterstriche"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(normalisedHandle(s(c.typed)), s(c.normalised));
    EXPECT_EQ(isValidHandle(s(c.normalised)), !c.refusal.has_value());
    const std::optional<HandleCheck> refusal = handleRuleRefusal(s(c.typed));
    if (c.refusal) {
      ASSERT_TRUE(refusal.has_value());
      EXPECT_EQ(refusal->message, s(*c.refusal));
      // A refusal by the rule is a final verdict: availability is false rather than unknown, and
      // no check is running.
      EXPECT_EQ(refusal->available, false);
      EXPECT_FALSE(refusal->checking);
    } else {
      EXPECT_FALSE(refusal.has_value());
    }
  }
  // The rule itself takes the text as it is: capitals do not pass it.
  EXPECT_FALSE(isValidHandle(s("Sport.Club_7")));
}

// The fields are the message, the availability and whether a check is running. Availability stays
// empty both while asking and when no answer came, so those states can be told apart only by the
// message and the last field.
TEST_F(ProfileRules, TheCheckStatesWhileAskingAndAfterEachAnswer) {
  EXPECT_EQ(handleCheckRunning(), (HandleCheck{s("Prüfe Verfügbarkeit..."), std::nullopt, true}));
  EXPECT_EQ(handleCheckAnswered(true), (HandleCheck{s("Handle ist verfügbar"), true, false}));
  EXPECT_EQ(handleCheckAnswered(false), (HandleCheck{s("Dieser Handle ist bereits vergeben"), false, false}));
  EXPECT_EQ(handleCheckAnswered(std::nullopt), (HandleCheck{s("Fehler"), std::nullopt, false}));
}

// A hit counts only if it belongs to another id and its whole name equals the handle, ignoring
// case. "SportClub" of another account blocks "sportclub", while "sportclub2", which a directory
// search may also return, does not.
TEST_F(ProfileRules, AHandleIsTakenOnlyByAnotherAccountsNameInAnyLetterCase) {
  const QString own = s("@anna:hs");
  EXPECT_FALSE(handleTaken({user("@anna:hs", "sportclub")}, own, s("sportclub"))) << "only the own account";
  EXPECT_TRUE(handleTaken({user("@anna:hs", "sportclub"), user("@bert:hs", "SportClub")}, own, s("sportclub")));
  EXPECT_FALSE(handleTaken({user("@bert:hs", "sportclub2"), user("@carl:hs")}, own, s("sportclub")))
      << "a longer name or none at all";
  EXPECT_FALSE(handleTaken({}, own, s("sportclub")));
}

// Empty and missing names are treated alike. For the handle the order is the stored one, then the
// display name, then the local part of the own id, and finally an empty text if there is no id.
TEST_F(ProfileRules, TheNameAndTheHandleLineFallBack) {
  EXPECT_EQ(shownName(user("@anna:hs", "Anna"), s("anna")), s("Anna"));
  EXPECT_EQ(shownName(user("@anna:hs", ""), s("anna")), s("anna")) << "an empty name";
  EXPECT_EQ(shownName(user("@anna:hs"), s("anna")), s("anna"));
  EXPECT_EQ(shownName(std::nullopt, s("anna")), s("anna"));

  // The stored handle gets its "@" added here, whereas the fallback is passed in with the sign
  // already on it, so neither case ends up with two.
  EXPECT_EQ(handleLine(s("sport.club"), s("@anna")), s("@sport.club"));
  EXPECT_EQ(handleLine(std::nullopt, s("@anna")), s("@anna"));

  const std::optional<QString> own = s("@anna:hs");
  EXPECT_EQ(shownHandle(s("sport.club"), user("@anna:hs", "Anna"), own), s("sport.club")) << "the stored handle";
  EXPECT_EQ(shownHandle(std::nullopt, user("@anna:hs", "Anna B."), own), s("Anna B.")) << "the display name";
  EXPECT_EQ(shownHandle(std::nullopt, user("@anna:hs", ""), own), s("anna")) << "the local part";
  EXPECT_EQ(shownHandle(std::nullopt, std::nullopt, own), s("anna"));
  EXPECT_EQ(shownHandle(std::nullopt, std::nullopt, std::nullopt), QString());
  EXPECT_EQ(shownHandle(std::nullopt, std::nullopt, QString()), QString());
}

// localpartOf() accepts any text: it drops one leading "@" and cuts at the first colon, so
// "@anna:hs:8448" gives "anna" and "@@anna:hs" keeps its second sign. profileLocalpart() is strict
// and gives nothing unless both the "@" and a server are there.
TEST_F(ProfileRules, TheLocalPartOfAUserId) {
  const struct {
    const char* id;
    const char* local;
  } cases[] = {
      {"@anna:hs", "anna"},
      {"@anna:hs:8448", "anna"},
      {"anna:hs", "anna"},
      {"@anna", "anna"},
      {"anna", "anna"},
      {"@@anna:hs", "@anna"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(rooms::localpartOf(s(c.id)), s(c.local)) << c.id;
  EXPECT_EQ(profileLocalpart(s("@anna:hs")), s("anna"));
  EXPECT_EQ(profileLocalpart(s("anna:hs")), std::nullopt) << "without the leading @";
  EXPECT_EQ(profileLocalpart(s("@anna")), std::nullopt) << "without a server";
  EXPECT_EQ(profileLocalpart(std::nullopt), std::nullopt);
}

// A valid code is appended as the last parameter c, and an older c is removed first: "?c=alt&x=1"
// becomes "?x=1&c=...". Without a valid code the link comes back unchanged.
TEST_F(ProfileRules, TheLinkCarriesAValidCodeAndKeepsItsOtherParameters) {
  const QString code = s("AbCdEfGhJkMn23456789");
  EXPECT_EQ(profileWebLink(s("vynora.app"), s("anna")), s("https://vynora.app/invite/user/anna"));
  // The local part is encoded as one path segment. The slash becomes %2F, since left as it is it
  // would start a new segment, and "ü" becomes its two UTF-8 bytes.
  EXPECT_EQ(profileWebLink(s("vynora.app"), s("an na/ü")), s("https://vynora.app/invite/user/an%20na%2F%C3%BC"));
  // The last row has the same length as the valid code but ends in "-", so it shows that the
  // characters are checked as well as the length.
  const struct {
    const char* link;
    std::optional<QString> code;
    const char* expected;
  } cases[] = {
      {"https://vynora.app/invite/user/anna", code, "https://vynora.app/invite/user/anna?c=AbCdEfGhJkMn23456789"},
      {"https://vynora.app/invite/user/anna?x=1&y=zwei", code,
       "https://vynora.app/invite/user/anna?x=1&y=zwei&c=AbCdEfGhJkMn23456789"},
      {"https://vynora.app/invite/user/anna?c=alt&x=1", code,
       "https://vynora.app/invite/user/anna?x=1&c=AbCdEfGhJkMn23456789"},
      {"https://vynora.app/invite/user/anna?x=1", std::nullopt, "https://vynora.app/invite/user/anna?x=1"},
      {"https://vynora.app/invite/user/anna", s("kurz"), "https://vynora.app/invite/user/anna"},
      {"https://vynora.app/invite/user/anna", s("AbCdEfGhJkMn2345678-"), "https://vynora.app/invite/user/anna"},
  };
  for (const auto& c : cases) EXPECT_EQ(withContactCode(s(c.link), c.code), s(c.expected)) << c.link;
}

// The two texts differ in their fallbacks. The QR code carries a link only with a valid code and
// otherwise shows a handle; sharing gives a link in every case here.
TEST_F(ProfileRules, TheQrCodeAndTheSharedTextWithAndWithoutACode) {
  const QString host = s("vynora.app");
  const QString code = s("AbCdEfGhJkMn23456789");
  const std::optional<QString> own = s("@anna:hs");
  EXPECT_EQ(contactLinkForQr(host, own, code, s("@sport.club")),
            s("https://vynora.app/invite/user/anna?c=AbCdEfGhJkMn23456789"));
  EXPECT_EQ(contactLinkForQr(host, own, std::nullopt, s("@sport.club")), s("@anna")) << "no code: @ + local part";
  EXPECT_EQ(contactLinkForQr(host, own, s("ungültig!"), s("@sport.club")), s("@anna")) << "an invalid code is none";
  // "anna" has no "@" and no server, so no local part can be taken from it. Even the valid code is
  // then of no use, and the given handle line is shown unchanged.
  EXPECT_EQ(contactLinkForQr(host, s("anna"), code, s("@sport.club")), s("@sport.club")) << "no local part";
  EXPECT_EQ(contactLinkForQr(host, std::nullopt, std::nullopt, s("@")), s("@"));

  EXPECT_EQ(sharedProfileText(host, own, code, s("anna")),
            s("https://vynora.app/invite/user/anna?c=AbCdEfGhJkMn23456789"));
  EXPECT_EQ(sharedProfileText(host, own, std::nullopt, s("anna")), s("https://vynora.app/invite/user/anna"))
      << "always the web link, without c";
  // The same malformed id does not stop sharing: the short name passed as the last argument takes
  // the place of the local part in the link.
  EXPECT_EQ(sharedProfileText(host, s("anna"), std::nullopt, s("anna")), s("https://vynora.app/invite/user/anna"))
      << "the short name stands in";
  EXPECT_EQ(sharedProfileText(s("example.org"), own, std::nullopt, s("anna")),
            s("https://example.org/invite/user/anna"))
      << "the web host is a setting";
}

}  // namespace
}  // namespace diz::profile
