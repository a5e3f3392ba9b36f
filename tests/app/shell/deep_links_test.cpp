// App links: which addresses are the app's, the queue that waits for a session, the question
// before a link joins a space, the gate in front of the URL launcher, and the hand-over from a
// second instance over a real local socket.

#include "app/router/external_links.h"
#include "app/shell/app_link.h"
#include "app/shell/app_link_source.h"
#include "app/shell/deep_link_handler.h"
#include "app/shell/join_prompt.h"
#include "app/shell/local_link_channel.h"
#include "app/shell/shared_content.h"
#include "backend/base/detached_task.h"
#include "base/diz_error.h"
#include "coroutine_gate.h"
#include "log_capture.h"
#include "manual_time.h"
#include "people/contact_code.h"
#include "people/direct_chat_service.h"
#include "run_task.h"
#include "ui/app_language.h"
#include "ui/i18n.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <thread>
#include "test_text.h"

using diz::app::AppLink;
using diz::app::DeepLinkHandler;
using diz::app::DeepLinkParts;
using diz::app::LocalLinkChannel;
using diz::app::parseAppLink;

namespace {

// Builds an expected list in one expression, with the entries in the order given. The comparisons
// against it below are order-sensitive, so the tables fix the sequence of calls as well as their
// content.
QStringList list(std::initializer_list<const char*> texts) {
  QStringList result;
  for (const char* text : texts) result << s(text);
  return result;
}

// An `expected` of nullopt means the address must be refused. Otherwise it holds the kind of link
// and the path segments after it.
struct ParseCase {
  const char* address;
  std::optional<AppLink> expected;
};

class AppLinks : public ::testing::TestWithParam<ParseCase> {};

TEST_P(AppLinks, AreTheAppsOwnAddressesOnly) {
  EXPECT_EQ(parseAppLink(QUrl(s(GetParam().address))), GetParam().expected) << GetParam().address;
}

INSTANTIATE_TEST_SUITE_P(
    DeepLinks, AppLinks,
    ::testing::Values(ParseCase{"diz://user/@anna:hs", AppLink{s("user"), list({"@anna:hs"})}},
                      ParseCase{"diz://space/!s:hs/join?token=t", AppLink{s("space"), list({"!s:hs", "join"})}},
                      ParseCase{"diz://user", std::nullopt}, ParseCase{"diz:///@anna:hs", std::nullopt},
                      ParseCase{"https://vynora.app/i/AB12", AppLink{s("shortlink"), list({"AB12"})}},
                      ParseCase{"https://www.vynora.app/invite/space/!s:hs", AppLink{s("space"), list({"!s:hs"})}},
                      ParseCase{"https://vynora.app/invite", std::nullopt},
                      ParseCase{"https://vynora.app/i/x/AB12", AppLink{s("shortlink"), list({"AB12"})}},
                      ParseCase{"https://vynora.app/i", std::nullopt},
                      ParseCase{"https://vynora.app/i/a/b/AB12", std::nullopt},
                      ParseCase{"https://matrix.vynora.app/i/AB12", AppLink{s("shortlink"), list({"AB12"})}},
                      ParseCase{"https://VYNORA.app/i/AB12?x=1", AppLink{s("shortlink"), list({"AB12"})}},
                      ParseCase{"https://vynora.app/invite/user", std::nullopt},
                      ParseCase{"https://vynora.app/invite/user/anna?c=abcdefabcdef12",
                                AppLink{s("user"), list({"anna"})}},
                      ParseCase{"https://vynora.app/invite/space/verein/join/r1",
                                AppLink{s("space"), list({"verein", "join", "r1"})}},
                      ParseCase{"http://vynora.app/i/AB12", std::nullopt},
                      ParseCase{"https://vynora.app.evil.example/i/AB12", std::nullopt},
                      ParseCase{"https://example.org/i/AB12", std::nullopt},
                      ParseCase{"mailto:anna@example.org", std::nullopt}, ParseCase{"", std::nullopt}));

// The list starts with the program name, as argv does, and that entry must be skipped although it
// does not look like an option; the last expectation would otherwise return it. Arguments after
// the first match, here "x", are ignored.
TEST(DeepLinks, TheCommandLineLinkIsTheFirstArgumentThatIsNoOption) {
  EXPECT_EQ(diz::app::linkFromArguments(list({"vynora", "--verbose", "diz://user/@a:hs", "x"})),
            std::optional<QString>(s("diz://user/@a:hs")));
  EXPECT_EQ(diz::app::linkFromArguments(list({"vynora", "-v"})), std::nullopt);
  EXPECT_EQ(diz::app::linkFromArguments(list({"vynora"})), std::nullopt);
}

// The features behind a link, recorded; the session usable when the test says so. A join
// makes the space known to the mirror at once unless the test says it fails.
struct Features {
  // The notices are compared in German.
  Features() : language(diz::ui::currentLanguage()) { diz::ui::setCurrentLanguage(diz::ui::AppLanguage::german); }
  // The language is a process-wide setting, so the value saved in the constructor is put back.
  // Without this, tests that run later in the same process would see German texts.
  ~Features() { diz::ui::setCurrentLanguage(language); }
  // The lambdas from `parts()` hold `this`, so a copy would leave them writing into the original,
  // and the language would be restored twice. For the same reason a test declares its Features
  // before the handler that uses them, so the handler is destroyed first.
  Features(const Features&) = delete;
  Features& operator=(const Features&) = delete;

  // Moves the clock on by `by` once the handler waits on it; false when it ended instead.
  bool step(std::chrono::milliseconds by, const bool& done) {
    // Runs the event loop for up to 5 s of real time until the handler has a wait pending on the
    // manual clock or has ended. Moving the clock before the wait is registered would leave that
    // wait with its full length still to go. A timeout also returns false, which is why the loops
    // that call this check `done` afterwards.
    if (!QTest::qWaitFor([&] { return time.pendingCount() > 0 || done; }, 5000)) return false;
    if (done) return false;
    time.runFor(by);
    return true;
  }

  diz::ui::AppLanguage language;
  // Starts as false, so a link is queued instead of handled. Tests about anything but the queue
  // must set it to true first.
  bool usable = false;
  // Nullopt stands for an account id that is not known yet, which the handle lookup treats as a
  // case of its own.
  std::optional<QString> own;
  QStringList joined;       // the spaces the user is a member of
  QStringList openedUsers;  // new direct chats
  QStringList openedSpaces;
  // One entry per attempt, failed ones included, as "id|token" with "-" where the link had no
  // token.
  QStringList joins;
  QStringList asked;
  // One entry per request that went out, as "id|role|token". An attempt that throws leaves no
  // entry.
  QStringList roleRequests;
  QStringList inviteRequests;
  QStringList notices;
  QStringList pushed;
  QStringList notes;
  bool roleRequestFails = false;
  bool joinFails = false;
  // The default is no, so a test that wants a join has to say so. An empty value counts as no too.
  std::optional<bool> answer = false;
  // The question before a new chat or a re-invite, and its answer.
  QStringList askedChats;
  // Unlike the answer for spaces, the default here is yes, so tests about opening chats need not
  // set it.
  bool chatAnswer = true;
  // Empty means that the space has no known name; the question must then show the id from the link
  // instead.
  QString knownName;
  diz::backend::testing::ManualClock time;

  // Builds the callbacks that record into this object. With `withQuestion` false both questions
  // stay unset, which stands for a shell that has nobody to ask. The lookups for existing chats,
  // profiles, the directory and short links are not filled in here; a test that needs them sets
  // them on the returned value before it makes the handler.
  DeepLinkParts parts(bool withQuestion = true) {
    DeepLinkParts parts;
    parts.sessionUsable = [this] { return usable; };
    parts.ownUserId = [this] { return own; };
    parts.notify = [this](const QString& text, std::chrono::milliseconds) { notices << text; };
    parts.push = [this](const QString& route) { pushed << route; };
    parts.debugNote = [this](const QString& text) { notes << text; };
    // Returns a fixed room id, so "/chat/!dm:hs" in `pushed` marks a newly made chat and any other
    // route an existing one. The coroutine takes its parameters by value because a reference could
    // dangle once it suspends.
    parts.createDirectChat = [this](QString id, std::optional<QString>) -> QCoro::Task<QString> {
      openedUsers << id;
      co_return s("!dm:hs");
    };
    // Finds a space only when it is in `joined`, which a test fills in advance for a member and
    // `joinSpace` fills on success. This is what ends the handler's search after a join.
    parts.findJoinedRoom = [this](const QString& id) -> std::optional<QString> {
      if (joined.contains(id)) return id;
      return std::nullopt;
    };
    parts.spaceName = [this](const QString&) { return knownName; };
    if (withQuestion) {
      parts.confirmJoin = [this](QString name) -> QCoro::Task<bool> {
        asked << name;
        co_return answer.value_or(false);
      };
      parts.confirmNewChat = [this](QString user) -> QCoro::Task<bool> {
        askedChats << user;
        co_return chatAnswer;
      };
    }
    parts.openSpace = [this](QString id) -> QCoro::Task<void> {
      openedSpaces << id;
      co_return;
    };
    // Records before it can throw, so that tests can count the failed tries. On success the id
    // goes into `joined`, and the handler finds the space at its next look without waiting on the
    // clock.
    parts.joinSpace = [this](QString id, std::optional<QString> token) -> QCoro::Task<void> {
      joins << id + s("|") + token.value_or(s("-"));
      if (joinFails) throw std::runtime_error("M_FORBIDDEN: not invited");
      if (!joined.contains(id)) joined << id;
      co_return;
    };
    // Throws before it records, the reverse of `joinSpace`: an entry in `roleRequests` means the
    // request was sent.
    parts.sendRoleRequest = [this](QString id, QString role, QString token) -> QCoro::Task<void> {
      if (roleRequestFails) throw std::runtime_error("kein Netz");
      roleRequests << id + s("|") + role + s("|") + token;
      co_return;
    };
    parts.sendInviteRequest = [this](QString ref, QString token, QString user) -> QCoro::Task<void> {
      inviteRequests << ref + s("|") + token + s("|") + user;
      co_return;
    };
    // The handler waits on the manual clock, so polls of many seconds take no real time. A wait
    // ends only when a test moves the clock, mostly through `step`.
    parts.clock = time.asClock();
    return parts;
  }
};

// One link to a space with the state it meets and the three expected traces: the names shown in
// the question, the joins made, the spaces opened. An empty list means that the step must not
// happen at all.
struct JoinCase {
  const char* name;
  const char* link;
  bool member;
  bool withQuestion;
  bool answer;
  const char* knownName;
  QStringList asked;
  QStringList joins;
  QStringList opened;
};

class SpaceLinks : public ::testing::TestWithParam<JoinCase> {};

// The handler runs to its end before the checks. No case needs the clock, because a join that
// succeeds makes the space known at once.
TEST_P(SpaceLinks, JoinOnlyAfterTheUserSaidYesToTheQuestionNamingTheSpace) {
  const JoinCase& c = GetParam();
  Features features;
  features.usable = true;
  if (c.member) features.joined << s("!s:hs");
  features.answer = c.answer;
  features.knownName = s(c.knownName);
  DeepLinkHandler handler(features.parts(c.withQuestion));
  diz::testing::runTask(handler.handleLink(s(c.link)));
  EXPECT_EQ(features.asked, c.asked);
  EXPECT_EQ(features.joins, c.joins);
  EXPECT_EQ(features.openedSpaces, c.opened);
}

// The "withoutAQuestion" row has `answer` true and still joins nothing, so a missing question
// counts as no. In the last row "..%2Fsettings" is an escaped path in the place of an id; it must
// be dropped before the user is asked. The names end up in the test names, so they must be unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    DeepLinks, SpaceLinks,
    ::testing::Values(
        JoinCase{"yesJoinsWithTheToken", "diz://space/!s:hs/join?token=abc", false, true, true, "Kegelclub",
                 list({"Kegelclub"}), list({"!s:hs|abc"}), list({"!s:hs"})},
        JoinCase{"noJoinsNothing",
                 "diz://space/!s:hs/join?token=abc",
                 false,
                 true,
                 false,
                 "Kegelclub",
                 list({"Kegelclub"}),
                 {},
                 {}},
        // A space the mirror does not know yet is named by the link's id.
        JoinCase{"unknownSpaceIsNamedByItsId", "diz://space/!s:hs", false, true, true, "", list({"!s:hs"}),
                 list({"!s:hs|-"}), list({"!s:hs"})},
        JoinCase{"inviteLinkAsksToo",
                 "https://vynora.app/invite/space/!s:hs/join",
                 false,
                 true,
                 false,
                 "Chor",
                 list({"Chor"}),
                 {},
                 {}},
        JoinCase{"withoutAQuestionNothingIsJoined", "diz://space/!s:hs/join", false, false, true, "Chor", {}, {}, {}},
        JoinCase{
            "aMemberOpensWithoutQuestion", "diz://space/!s:hs/join", true, true, true, "Chor", {}, {}, list({"!s:hs"})},
        JoinCase{"noSpaceIdNoQuestion", "diz://space/..%2Fsettings", false, true, true, "Chor", {}, {}, {}}),
    [](const ::testing::TestParamInfo<JoinCase>& info) { return std::string(info.param.name); });

TEST(DeepLinks, ARoleLinkAsksForItsRoleOnlyAfterTheJoin) {
  struct Case {
    const char* name;
    const char* link;
    bool member;
    bool answer;
    QStringList joins;
    QStringList requests;
  };
  const std::vector<Case> cases = {
      {"a role link with a token", "diz://space/!s:hs/join/helfer?token=abc", false, true, list({"!s:hs|abc"}),
       list({"!s:hs|helfer|abc"})},
      {"the web form", "https://vynora.app/invite/space/!s:hs/join/helfer?token=a%2Bb", false, true,
       list({"!s:hs|a+b"}), list({"!s:hs|helfer|a+b"})},
      {"said no", "diz://space/!s:hs/join/helfer?token=abc", false, false, {}, {}},
      {"without a token", "diz://space/!s:hs/join/helfer", false, true, list({"!s:hs|-"}), {}},
      {"a plain space link", "diz://space/!s:hs/join?token=abc", false, true, list({"!s:hs|abc"}), {}},
      {"already a member: opened, nothing asked", "diz://space/!s:hs/join/helfer?token=abc", true, true, {}, {}},
  };
  for (const Case& c : cases) {
    // Fresh state for each case: `joined` from an earlier case would make the next one look like a
    // member's and skip the join.
    Features features;
    features.usable = true;
    if (c.member) features.joined << s("!s:hs");
    features.answer = c.answer;
    DeepLinkHandler handler(features.parts());
    diz::testing::runTask(handler.handleLink(s(c.link)));
    EXPECT_EQ(features.joins, c.joins) << c.name;
    EXPECT_EQ(features.roleRequests, c.requests) << c.name;
  }
}

// The space is already joined when the request fails, so the handler must catch the error. If it
// escaped, `runTask` would throw it on into the test.
TEST(DeepLinks, ARoleRequestThatCannotBeSentIsLoggedAndTheJoinStands) {
  Features features;
  features.usable = true;
  features.answer = true;
  features.roleRequestFails = true;
  DeepLinkHandler handler(features.parts());
  diz::testing::LogCapture log;
  diz::testing::runTask(handler.handleLink(s("diz://space/!s:hs/join/helfer?token=abc")));
  EXPECT_EQ(features.joins, list({"!s:hs|abc"}));
  // Checks the fixed start of the line only, since the text of the error follows it.
  EXPECT_EQ(log.linesStartingWith(s("[DeepLink] role_request send failed: ")).size(), 1);
}

// The hosts are process-wide, so the old ones are saved first and put back at the end. The checks
// are EXPECT and not ASSERT, which would return early and leave the changed hosts to later tests.
TEST(DeepLinks, TheProductsHostsAreConfiguration) {
  const diz::app::AppLinkHosts before = diz::app::appLinkHosts();
  diz::app::AppLinkHosts hosts;
  hosts.webHost = s("Example.org");
  hosts.accountServerName = s("example.org:8448");
  hosts.defaultHomeServer = s("https://hs.example.org:8448/base");
  diz::app::setAppLinkHosts(hosts);
  EXPECT_EQ(diz::app::appWebHosts(), list({"example.org", "www.example.org", "hs.example.org"}));
  EXPECT_EQ(diz::app::defaultHomeServerHost(), s("hs.example.org"));
  EXPECT_EQ(parseAppLink(QUrl(s("https://hs.example.org/i/C1"))), (AppLink{s("shortlink"), list({"C1"})}));
  // Setting the hosts replaces the earlier ones. A link to a host that counted before is now a
  // foreign address.
  EXPECT_EQ(parseAppLink(QUrl(s("https://vynora.app/i/C1"))), std::nullopt);
  EXPECT_EQ(DeepLinkHandler::spaceRefOf(s("verein")), s("#verein:hs.example.org"));
  diz::app::setAppLinkHosts(before);
}

// A reference that starts with "!" or "#" is complete and passes unchanged. A bare name becomes an
// alias on the default server, so "verein" gets "#" in front and that server's host behind.
TEST(DeepLinks, SpaceReferencesContactCodesAndScannedTexts) {
  EXPECT_EQ(DeepLinkHandler::spaceRefOf(s("!abc:hs")), s("!abc:hs"));
  EXPECT_EQ(DeepLinkHandler::spaceRefOf(s("#verein:hs")), s("#verein:hs"));
  EXPECT_EQ(DeepLinkHandler::spaceRefOf(s("verein")), s("#verein:matrix.vynora.app"))
      << "the default server's host, whatever the account's server";

  // A contact code has only letters and digits and must keep to a length range: 12 and 64
  // characters are taken, 11 and 65 are not. The code with a hyphen is long enough and fails for
  // the hyphen alone. A code that does not fit counts as no code, not as an error.
  const struct {
    const char* link;
    std::optional<QString> code;
  } codes[] = {
      {"https://vynora.app/invite/user/anna?c=abcdefABC123", s("abcdefABC123")},
      {"https://vynora.app/invite/user/anna?c=abcdefABC12", std::nullopt},    // 11 characters
      {"https://vynora.app/invite/user/anna?c=abcdef-ABC123", std::nullopt},  // a hyphen
      {"https://vynora.app/invite/user/anna", std::nullopt},
      {"diz://user/anna?c=0123456789012345678901234567890123456789012345678901234567890123",
       s("0123456789012345678901234567890123456789012345678901234567890123")},
      {"diz://user/anna?c=01234567890123456789012345678901234567890123456789012345678901234", std::nullopt},
  };
  for (const auto& c : codes) EXPECT_EQ(DeepLinkHandler::contactCodeOf(QUrl(s(c.link))), c.code) << c.link;

  // A full user id keeps its own server, while a bare name gets "@" in front and the given server
  // behind: "anna.b_1=x-y" with "hs" gives "@anna.b_1=x-y:hs". A space, an address or a letter
  // outside ASCII makes the text no user at all.
  const struct {
    const char* text;
    std::optional<QString> user;
  } scans[] = {
      {"@anna:other.org", s("@anna:other.org")}, {"@anna", s("@anna:hs")},
      {"anna.b_1=x-y", s("@anna.b_1=x-y:hs")},   {"anna b", std::nullopt},
      {"https://example.org", std::nullopt},     {"änna", std::nullopt},
  };
  for (const auto& c : scans) EXPECT_EQ(DeepLinkHandler::scannedUserId(s(c.text), s("hs")), c.user) << c.text;
}

// The handle's own account comes before any display name of the directory.
TEST(DeepLinks, AHandleResolvesToItsOwnAccountFirstAndToASingleDisplayNameOnly) {
  // A null `note` means that the notes are not checked in that case. `resolved` of nullopt means
  // that nobody may be picked, not even as a best guess.
  struct Case {
    const char* name;
    const char* handle;
    QStringList profiles;  // accounts that exist
    QList<DeepLinkParts::DirectoryUser> directory;
    bool searchFails;
    std::optional<QString> resolved;
    const char* note;
  };
  // The two names differ only in case. Display names are compared without regard to case, so both
  // match "anna" and the handle is ambiguous.
  const QList<DeepLinkParts::DirectoryUser> twoAnnas = {{s("@a1:hs"), s("Anna")}, {s("@a2:hs"), s("anna")}};
  const std::vector<Case> cases = {
      {"a user id stays", "@x:else", {}, {}, false, s("@x:else"), nullptr},
      {"the exact account first",
       "anna",
       list({"@anna:hs"}),
       {{s("@mallory:hs"), s("anna")}},
       false,
       s("@anna:hs"),
       nullptr},
      {"then in lower case", "Anna", list({"@anna:hs"}), {}, false, s("@anna:hs"), nullptr},
      {"no account: a single display name",
       "Anna",
       {},
       {{s("@a1:hs"), s("ANNA")}, {s("@b:hs"), s("Bert")}},
       false,
       s("@a1:hs"),
       nullptr},
      {"two display names: nobody",
       "anna",
       {},
       twoAnnas,
       false,
       std::nullopt,
       "Einladungslink: anna ist mehrdeutig (2 Treffer)"},
      {"nothing anywhere",
       "zoe",
       {},
       {},
       false,
       std::nullopt,
       "Einladungslink: zoe nicht auflösbar (Verzeichnis und Profil leer)"},
      {"a failing search goes on",
       "zoe",
       {},
       {},
       true,
       std::nullopt,
       "Einladungslink: zoe nicht auflösbar (Verzeichnis und Profil leer)"},
  };
  for (const Case& c : cases) {
    Features features;
    features.usable = true;
    features.own = s("@me:hs");
    DeepLinkParts parts = features.parts();
    QStringList fetched;
    QString fallback;
    // Throws for "@Anna:hs", as a server may for an account it does not have, and answers false
    // for other unknown ids. The resolver has to take both as "not there" and go on: for "Anna" it
    // tries "@Anna:hs", then "@anna:hs", and then the directory.
    parts.profileExists = [&](QString id) -> QCoro::Task<bool> {
      fetched << id;
      if (id == s("@Anna:hs")) throw std::runtime_error("M_NOT_FOUND");
      co_return c.profiles.contains(id);
    };
    // A failing search must end like an empty one, with nobody found. The two leave the same note,
    // so the name given to `debugFallback` is what tells them apart.
    parts.searchUsers = [&](QString) -> QCoro::Task<QList<DeepLinkParts::DirectoryUser>> {
      if (c.searchFails) throw std::runtime_error("M_LIMIT_EXCEEDED");
      co_return c.directory;
    };
    parts.debugFallback = [&](const QString& operation, const QString&) { fallback = operation; };
    DeepLinkHandler handler(parts);
    EXPECT_EQ(diz::testing::runTask(handler.resolveHandleToUserId(s(c.handle), s("hs"))), c.resolved) << c.name;
    if (c.note) {
      EXPECT_EQ(features.notes, QStringList{s(c.note)}) << c.name;
    }
    if (c.searchFails) {
      EXPECT_EQ(fallback, s("einladungslink:verzeichnis")) << c.name;
    }
  }
  // Neither an own id nor a server is known here, so a bare handle cannot be completed to a user
  // id. The resolver gives up with a note of its own, different from the one for a handle that was
  // looked for and not found.
  Features features;
  DeepLinkHandler handler(features.parts());
  EXPECT_EQ(diz::testing::runTask(handler.resolveHandleToUserId(s("anna"), QString())), std::nullopt);
  EXPECT_EQ(features.notes, QStringList{s("Einladungslink: eigene Kennung fehlt, nichts zu suchen")});
}

TEST(DeepLinks, AUserLinkOpensTheChatOrReinvitesWithTheProofOrMakesANewOne) {
  // `existing` is the room of a chat with that person, `status` their membership in it. Joined and
  // invited open the room as it is; a partner who left, or whose membership is unknown, is invited
  // again first.
  struct Case {
    const char* name;
    const char* link;
    std::optional<QString> existing;
    std::optional<QString> status;
    bool reinviteFails;
    QStringList reinvites;
    QStringList created;
    QStringList pushed;
  };
  // What the re-invite carries is a proof computed from the code in the link and this account's
  // id, not the code itself. A link without a code gives no proof, recorded as "-".
  const QString proof = diz::people::contactProof(s("abcdefABC123"), s("@me:hs"));
  const std::vector<Case> cases = {
      {"a joined partner", "diz://user/@anna:hs", s("!old:hs"), s("join"), false, {}, {}, list({"/chat/!old:hs"})},
      {"an invited partner", "diz://user/@anna:hs", s("!old:hs"), s("invite"), false, {}, {}, list({"/chat/!old:hs"})},
      {"a partner who left, with a code",
       "https://vynora.app/invite/user/@anna:hs?c=abcdefABC123",
       s("!old:hs"),
       s("leave"),
       false,
       QStringList{s("!old:hs|") + proof},
       {},
       list({"/chat/!old:hs"})},
      {"a partner who left, without a code",
       "diz://user/@anna:hs",
       s("!old:hs"),
       std::nullopt,
       false,
       list({"!old:hs|-"}),
       {},
       list({"/chat/!old:hs"})},
      {"a failed re-invite makes a new chat",
       "diz://user/@anna:hs",
       s("!old:hs"),
       s("leave"),
       true,
       {},
       list({"@anna:hs"}),
       list({"/chat/!dm:hs"})},
      {"no chat yet",
       "diz://user/@anna:hs",
       std::nullopt,
       std::nullopt,
       false,
       {},
       list({"@anna:hs"}),
       list({"/chat/!dm:hs"})},
  };
  for (const Case& c : cases) {
    Features features;
    features.usable = true;
    features.own = s("@me:hs");
    DeepLinkParts parts = features.parts();
    QStringList reinvites;
    parts.directRoomIdWith = [&](const QString&) { return c.existing; };
    parts.membershipOf = [&](const QString&, const QString&) { return c.status; };
    parts.roomInMirror = [](const QString&) { return true; };
    // Throws before it records, so the failing case shows no re-invite. The handler must then fall
    // back to a new chat: "@anna:hs" is created and the route is "/chat/!dm:hs" instead of the old
    // room's.
    parts.reinvite = [&](QString room, QString, std::optional<QString> given) -> QCoro::Task<void> {
      if (c.reinviteFails) throw std::runtime_error("M_FORBIDDEN");
      reinvites << room + s("|") + given.value_or(s("-"));
      co_return;
    };
    DeepLinkHandler handler(parts);
    diz::testing::runTask(handler.handleLink(s(c.link)));
    EXPECT_EQ(reinvites, c.reinvites) << c.name;
    EXPECT_EQ(features.openedUsers, c.created) << c.name;
    EXPECT_EQ(features.pushed, c.pushed) << c.name;
  }
}

// Two failures lead to two different notices. A rejected invitation asks for a current contact
// link, since the code may be out of date, while any other error reads as a user who was not
// found.
TEST(DeepLinks, AChatThatCannotBeMadeSaysSoAndAnUnknownPersonIsNotFound) {
  Features features;
  features.usable = true;
  features.own = s("@me:hs");
  DeepLinkParts parts = features.parts();
  bool rejected = true;
  parts.createDirectChat = [&](QString, std::optional<QString>) -> QCoro::Task<QString> {
    if (rejected) throw diz::people::DirectChatInviteRejected();
    throw std::runtime_error("M_UNKNOWN");
    // Never reached, but it makes the lambda a coroutine when the throws alone would not. Without
    // a co_ keyword it would be an ordinary function, and the exception would leave the call
    // itself instead of the task.
    co_return QString();
  };
  DeepLinkHandler handler(parts);
  diz::testing::runTask(handler.handleLink(s("diz://user/@anna:hs?c=abcdefABC123")));
  // The note says that the link had a code but does not contain the code.
  EXPECT_EQ(features.notes, QStringList{s("Profil-Link: Einladung abgelehnt (Link mit Code)")});
  EXPECT_EQ(features.notices,
            QStringList{diz::ui::I18n::translate(
                s("Das hat nicht geklappt. Bitte die Person um ihren aktuellen Kontaktlink oder QR-Code."))});
  rejected = false;
  features.notices.clear();
  diz::testing::runTask(handler.handleLink(s("diz://user/@anna:hs")));
  EXPECT_EQ(features.notices, QStringList{s("Benutzer nicht gefunden")});
  features.notices.clear();
  // "nobody" is a bare handle, and no profile or directory lookup is set here. It therefore ends
  // unresolved before any chat is tried, with the same notice as the failed creation.
  diz::testing::runTask(handler.handleLink(s("diz://user/nobody")));
  EXPECT_EQ(features.notices, QStringList{s("Benutzer nicht gefunden")});
  EXPECT_TRUE(features.pushed.isEmpty());
}

// The gate holds the first creation half done while the second tap arrives. The second call has to
// wait for the running one and share its outcome: one creation and one route pushed, not two.
TEST(DeepLinks, TwoTapsOnOneProfileLinkMakeOneChat) {
  Features features;
  features.usable = true;
  features.own = s("@me:hs");
  DeepLinkParts parts = features.parts();
  diz::testing::CoroutineGate gate;
  int made = 0;
  parts.createDirectChat = [&](QString, std::optional<QString>) -> QCoro::Task<QString> {
    ++made;
    co_await gate.wait();
    co_return s("!dm:hs");
  };
  DeepLinkHandler handler(parts);
  // A detached task runs at once until its first suspension, so on return the first call is
  // already inside `createDirectChat` and stopped at the gate.
  diz::backend::startDetached(handler.handleLink(s("diz://user/@anna:hs")));
  bool secondDone = false;
  // The closure gets a name because a lambda coroutine reads its captures through the closure
  // object, not from its own frame. A temporary would be gone when the task resumes after the gate
  // opens. The same holds for the named `run` and `ask` lambdas further down.
  const auto second = [&]() -> QCoro::Task<void> {
    co_await handler.handleLink(s("diz://user/@anna:hs"));
    secondDone = true;
  };
  diz::backend::startDetached(second());
  ASSERT_TRUE(gate.isWaiting());
  EXPECT_FALSE(secondDone) << "the second waits for the first";
  gate.open();
  EXPECT_TRUE(QTest::qWaitFor([&] { return secondDone; }));
  EXPECT_EQ(made, 1);
  EXPECT_EQ(features.pushed, QStringList{s("/chat/!dm:hs")});
}

// A user link invites the person (and tells them this account) only after the question naming
// them, whatever its origin: tapped in a message, shared from elsewhere, a re-invite of a former
// partner; a joined partner's chat just opens. Without the question nothing is made.
TEST(DeepLinks, EveryUserLinkThatInvitesAsksFirstNamingThePerson) {
  // `yes` is what the user would answer and `asked` is who the question must name. A declined
  // question still appears in `asked`, while a skipped one leaves it empty.
  struct Case {
    const char* name;
    diz::app::LinkOrigin origin;
    std::optional<QString> status;  // the partner's membership in an existing chat; none: no chat
    bool withQuestion;
    bool yes;
    QStringList asked;
    QStringList created;
    QStringList reinvites;
  };
  using diz::app::LinkOrigin;
  // The two "nobody to ask" rows have `yes` set to true, so what stops them is the missing
  // question and not a refusal. The last row has it set to false, which does no harm because
  // opening a joined partner's chat needs no consent. A banned partner counts as a former one,
  // just like a partner who left.
  const std::vector<Case> cases = {
      {"in a message, declined", LinkOrigin::message, std::nullopt, true, false, list({"@anna:hs"}), {}, {}},
      {"in a message, wanted",
       LinkOrigin::message,
       std::nullopt,
       true,
       true,
       list({"@anna:hs"}),
       list({"@anna:hs"}),
       {}},
      {"from elsewhere, declined", LinkOrigin::elsewhere, std::nullopt, true, false, list({"@anna:hs"}), {}, {}},
      {"from elsewhere, wanted",
       LinkOrigin::elsewhere,
       std::nullopt,
       true,
       true,
       list({"@anna:hs"}),
       list({"@anna:hs"}),
       {}},
      {"from elsewhere, nobody to ask", LinkOrigin::elsewhere, std::nullopt, false, true, {}, {}, {}},
      {"a former partner, declined", LinkOrigin::message, s("leave"), true, false, list({"@anna:hs"}), {}, {}},
      {"a former partner, wanted",
       LinkOrigin::elsewhere,
       s("leave"),
       true,
       true,
       list({"@anna:hs"}),
       {},
       list({"!old:hs"})},
      {"a removed partner, nobody to ask", LinkOrigin::message, s("ban"), false, true, {}, {}, {}},
      {"a joined partner: no question", LinkOrigin::elsewhere, s("join"), true, false, {}, {}, {}},
  };
  for (const Case& c : cases) {
    Features features;
    features.usable = true;
    features.own = s("@me:hs");
    features.chatAnswer = c.yes;
    DeepLinkParts parts = features.parts(c.withQuestion);
    QStringList reinvites;
    // A case with a membership has the old room "!old:hs"; one without has no chat at all. The
    // expected trace is then a re-invite of that room or a new chat, never both.
    parts.directRoomIdWith = [&](const QString&) {
      return c.status ? std::optional<QString>(s("!old:hs")) : std::nullopt;
    };
    parts.membershipOf = [&](const QString&, const QString&) { return c.status; };
    parts.roomInMirror = [](const QString&) { return true; };
    parts.reinvite = [&](QString room, QString, std::optional<QString>) -> QCoro::Task<void> {
      reinvites << room;
      co_return;
    };
    DeepLinkHandler handler(parts);
    diz::testing::runTask(handler.handleLink(s("diz://user/@anna:hs?c=abcdefABC123"), c.origin));
    EXPECT_EQ(features.askedChats, c.asked) << c.name;
    EXPECT_EQ(features.openedUsers, c.created) << c.name;
    EXPECT_EQ(reinvites, c.reinvites) << c.name;
  }
}

// The code resolves to a space, a role and a token, and from there the link goes the way of an
// ordinary space link with its question, join and role request. "verein" is a bare name here as
// well and becomes an alias on the default server.
TEST(DeepLinks, AShortLinkIsResolvedAndJoinedAsItsSpace) {
  Features features;
  features.usable = true;
  features.own = s("@me:hs");
  features.answer = true;
  DeepLinkParts parts = features.parts();
  QStringList resolved;
  parts.resolveShortLink = [&](QString code) -> QCoro::Task<std::optional<diz::rooms::ShortLinkTarget>> {
    resolved << code;
    // Nullopt stands for a code the server no longer knows. It gives the notice about an expired
    // link and must not lead to a join.
    if (code == s("gone")) co_return std::nullopt;
    co_return diz::rooms::ShortLinkTarget{s("verein"), s("helfer"), s("tok")};
  };
  DeepLinkHandler handler(parts);
  diz::testing::LogCapture log;
  diz::testing::runTask(handler.handleLink(s("https://vynora.app/i/gone")));
  EXPECT_EQ(features.notices, QStringList{s("Einladungslink ist ungültig oder abgelaufen.")});
  EXPECT_TRUE(features.joins.isEmpty());
  diz::testing::runTask(handler.handleLink(s("https://vynora.app/i/x/AB12")));
  EXPECT_EQ(resolved, list({"gone", "AB12"}));
  EXPECT_EQ(features.joins, list({"#verein:matrix.vynora.app|tok"}));
  EXPECT_EQ(features.roleRequests, list({"#verein:matrix.vynora.app|helfer|tok"}));
  EXPECT_EQ(features.openedSpaces, list({"#verein:matrix.vynora.app"}));
  // Covers both links handled above, the refused and the successful one. The values are searched
  // for inside each line, so one embedded in a longer text or an address is found too.
  for (const QString& line : log.lines()) {
    EXPECT_FALSE(line.contains(s("AB12")) || line.contains(s("gone")) || line.contains(s("tok")))
        << "no code or token in the log: " << line.toStdString();
  }
}

// A join that is refused while the link has a token is not the end: the handler sends an invite
// request with the space, the token and this account's id, and then tries to join again at each
// poll until it works or the time is up.
TEST(DeepLinks, AFailedJoinWithATokenAsksTheBotAndSendsNoRoleRequest) {
  Features features;
  features.usable = true;
  features.own = s("@me:hs");
  features.answer = true;
  features.joinFails = true;
  DeepLinkHandler handler(features.parts());
  bool done = false;
  const auto run = [&]() -> QCoro::Task<void> {
    co_await handler.handleLink(s("diz://space/!s:hs/join/helfer?token=abc"));
    done = true;
  };
  // The direct join, the invite request and the notice all happen before the first wait on the
  // clock. That is why they can be checked right here without running the event loop.
  diz::backend::startDetached(run());
  EXPECT_EQ(features.inviteRequests, list({"!s:hs|abc|@me:hs"}));
  EXPECT_EQ(features.notices, QStringList{s("Einladung wird angefragt …")});
  // The bot has not invited yet: the next tries fail, then it has.
  ASSERT_TRUE(features.step(DeepLinkHandler::kBotPoll, done));
  ASSERT_TRUE(features.step(DeepLinkHandler::kBotPoll, done));
  // One direct join and one try for each of the two steps make three. The test has to see the
  // third before it lets joins succeed; otherwise that try might still be running and succeed
  // early.
  ASSERT_TRUE(QTest::qWaitFor([&] { return features.joins.size() == 3; }, 5000));
  EXPECT_FALSE(done);
  features.joinFails = false;
  ASSERT_TRUE(features.step(DeepLinkHandler::kBotPoll, done));
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
  EXPECT_EQ(features.openedSpaces, list({"!s:hs"}));
  EXPECT_TRUE(features.roleRequests.isEmpty()) << "not on the bot's path";
}

// Joins keep failing, so the loop drives the handler to its time limit. It also stops if the
// handler hangs without a wait, and the check of `done` tells the two apart.
TEST(DeepLinks, ABotThatNeverInvitesEndsWithTheExpiredNotice) {
  Features features;
  features.usable = true;
  features.own = s("@me:hs");
  features.answer = true;
  features.joinFails = true;
  DeepLinkHandler handler(features.parts());
  bool done = false;
  const auto run = [&]() -> QCoro::Task<void> {
    co_await handler.handleLink(s("diz://space/!s:hs?token=abc"));
    done = true;
  };
  diz::backend::startDetached(run());
  const QDateTime started = features.time.now();
  while (features.step(DeepLinkHandler::kBotPoll, done)) {
  }
  EXPECT_TRUE(done);
  EXPECT_GE(started.msecsTo(features.time.now()), DeepLinkHandler::kBotWait.count());
  // 25 s divided by 1.5 s is 16 in whole numbers. Sixteen polls reach 24 s and a seventeenth lands
  // at 25.5 s, past the limit, so 17 tries follow the direct join and the total is 18. The
  // overshoot is also why the elapsed time is checked with "at least".
  EXPECT_EQ(features.joins.size(), 1 + DeepLinkHandler::kBotWait / DeepLinkHandler::kBotPoll + 1)
      << "the direct join, then one every 1.5 s until 25 s";
  EXPECT_EQ(features.notices, list({"Einladung wird angefragt …", "Einladungslink ist ungültig oder abgelaufen."}));
  EXPECT_TRUE(features.openedSpaces.isEmpty());
}

// With no token there is nothing to show the bot, so the error goes to the user at once. The
// wording depends on the error, so the test asks only that one notice with some text appears.
TEST(DeepLinks, AFailedJoinWithoutATokenShowsTheErrorAndNeverAsksTheBot) {
  Features features;
  features.usable = true;
  features.own = s("@me:hs");
  features.answer = true;
  features.joinFails = true;
  DeepLinkHandler handler(features.parts());
  diz::testing::runTask(handler.handleLink(s("diz://space/verein")));
  EXPECT_EQ(features.joins, list({"#verein:matrix.vynora.app|-"}));
  EXPECT_TRUE(features.inviteRequests.isEmpty());
  ASSERT_EQ(features.notices.size(), 1);
  EXPECT_FALSE(features.notices.first().isEmpty());
}

TEST(DeepLinks, AJoinedSpaceThatNeverShowsUpIsNotFound) {
  Features features;
  features.usable = true;
  features.answer = true;
  DeepLinkParts parts = features.parts();
  // Succeeds without adding the space to `joined`, as when the server accepts a join that the
  // local data never shows. The handler then keeps looking until its limit.
  parts.joinSpace = [&](QString, std::optional<QString>) -> QCoro::Task<void> { co_return; };
  DeepLinkHandler handler(parts);
  bool done = false;
  const auto run = [&]() -> QCoro::Task<void> {
    co_await handler.handleLink(s("diz://space/!s:hs/join/helfer?token=abc"));
    done = true;
  };
  diz::backend::startDetached(run());
  const QDateTime started = features.time.now();
  while (features.step(DeepLinkHandler::kJoinPoll, done)) {
  }
  EXPECT_TRUE(done);
  // The elapsed time is exact because each step moves the clock by one `kJoinPoll` and the limit
  // must be a multiple of it. If either constant changes so that this no longer holds, the test
  // fails although the handler may still be right.
  EXPECT_EQ(started.msecsTo(features.time.now()), DeepLinkHandler::kJoinWait.count()) << "it looks for 10 s";
  EXPECT_EQ(features.notices, QStringList{s("Chat nicht gefunden")});
  // The role request comes after the space has shown up. The link names a role and has a token,
  // yet nothing is sent.
  EXPECT_TRUE(features.roleRequests.isEmpty());
}

// Counts the calls instead of noting that they happened, so stopping or closing twice for one scan
// is seen.
struct FakeScanner : diz::app::QrScanTarget {
  int stopped = 0;
  int closed = 0;
  void stopCamera() override { ++stopped; }
  void closeScanner() override { ++closed; }
};

// The first accepted code takes the scanner; later detections on the same screen are ignored. A
// code may be a handle, a user id or an app link. An invalid text and the own id also use the scan
// up and close the scanner, the former with a notice and the latter without one.
TEST(DeepLinks, AScannedCodeIsHandledOnceAndLeadsToThePersonOrTheLink) {
  struct Case {
    const char* name;
    QStringList codes;
    std::optional<QString> existing;
    QStringList pushed;
    QStringList created;
    QStringList notices;
    int closed;
  };
  const std::vector<Case> cases = {
      {"a handle", list({"anna"}), std::nullopt, list({"/chat/!dm:hs"}), list({"@anna:hs"}), {}, 1},
      {"an existing chat", list({"@anna:else"}), s("!old:hs"), list({"/chat/!old:hs"}), {}, {}, 1},
      {"the own id", list({"@me:hs"}), std::nullopt, {}, {}, {}, 1},
      {"no user", list({"not a user"}), std::nullopt, {}, {}, list({"Ungültiger QR-Code"}), 1},
      // Ignored without taking the scanner: the next detection counts.
      {"an empty code", list({""}), std::nullopt, list({"/chat/!dm:hs"}), list({"@zoe:hs"}), {}, 1},
      {"nothing", {}, std::nullopt, list({"/chat/!dm:hs"}), list({"@zoe:hs"}), {}, 1},
      {"an app link", list({"diz://user/@bert:hs"}), std::nullopt, list({"/chat/!dm:hs"}), list({"@bert:hs"}), {}, 1},
  };
  for (const Case& c : cases) {
    Features features;
    features.usable = true;
    features.own = s("@me:hs");
    DeepLinkParts parts = features.parts();
    parts.directRoomIdWith = [&](const QString&) { return c.existing; };
    DeepLinkHandler handler(parts);
    QObject screen;
    FakeScanner scanner;
    diz::testing::runTask(handler.handleScannedCode(&screen, &scanner, c.codes));
    // A second detection on the same screen. If the first code was accepted, "@zoe:hs" must leave
    // no trace; after an empty code or no code at all it is the one that counts, which is why it
    // appears as created in just those two cases.
    diz::testing::runTask(handler.handleScannedCode(&screen, &scanner, list({"@zoe:hs"})));
    EXPECT_EQ(features.pushed, c.pushed) << c.name;
    EXPECT_EQ(features.openedUsers, c.created) << c.name;
    EXPECT_EQ(features.notices, c.notices) << c.name;
    EXPECT_EQ(scanner.closed, c.closed) << c.name;
    EXPECT_EQ(scanner.stopped, c.closed) << c.name;
    EXPECT_EQ(features.askedChats, c.created) << c.name << ": every new chat was asked for";
  }

  // A scanned code of someone with no chat yet makes none unless the user says yes.
  for (const bool withQuestion : {true, false}) {
    // Runs once with a question answered no and once with no question set. Both mean no: no chat
    // and no route, but the scanner is closed all the same, so the user is not left in front of a
    // dead camera.
    Features features;
    features.usable = true;
    features.own = s("@me:hs");
    features.chatAnswer = false;
    DeepLinkHandler handler(features.parts(withQuestion));
    QObject screen;
    FakeScanner scanner;
    diz::testing::runTask(handler.handleScannedCode(&screen, &scanner, list({"@anna:hs"})));
    EXPECT_TRUE(features.openedUsers.isEmpty()) << withQuestion;
    EXPECT_TRUE(features.pushed.isEmpty()) << withQuestion;
    EXPECT_EQ(scanner.closed, 1) << withQuestion;
  }
}

// `ask` opens the prompt and suspends until `answer` is called. The answer resumes the waiting
// coroutine directly, so its result can be checked on the next line without the event loop.
TEST(DeepLinks, TheShellsQuestionAnswersTheJoin) {
  diz::app::JoinPrompt prompt;
  bool answered = false;
  bool join = false;
  const auto ask = [&]() -> QCoro::Task<void> {
    join = co_await prompt.ask(s("Kegelclub"));
    answered = true;
  };
  diz::backend::startDetached(ask());
  ASSERT_TRUE(prompt.isOpen());
  EXPECT_EQ(prompt.spaceName(), s("Kegelclub"));
  EXPECT_FALSE(answered);
  prompt.answer(true);
  EXPECT_TRUE(answered);
  EXPECT_TRUE(join);
  EXPECT_FALSE(prompt.isOpen());
}

// There is one prompt for both kinds of question, and `kind` tells them apart. For a chat
// `spaceName` holds the text that names the person.
TEST(DeepLinks, TheShellsQuestionBeforeANewChatNamesThePersonAndASpaceQuestionReplacesIt) {
  diz::app::JoinPrompt prompt;
  std::optional<bool> chat;
  std::optional<bool> join;
  const auto askChat = [&]() -> QCoro::Task<void> { chat = co_await prompt.askNewChat(s("Anna (@anna:hs)")); };
  diz::backend::startDetached(askChat());
  ASSERT_TRUE(prompt.isOpen());
  EXPECT_EQ(prompt.kind(), s("chat"));
  EXPECT_EQ(prompt.spaceName(), s("Anna (@anna:hs)"));
  const auto askJoin = [&]() -> QCoro::Task<void> { join = co_await prompt.ask(s("Kegelclub")); };
  diz::backend::startDetached(askJoin());
  EXPECT_EQ(chat, std::optional<bool>(false)) << "the new question answered the open one with no";
  EXPECT_EQ(prompt.kind(), s("space"));
  prompt.answer(true);
  EXPECT_EQ(join, std::optional<bool>(true));
}

// A free function taking references, so no closure has to stay alive while the question is open.
// The referenced prompt and result must outlive the suspension.
QCoro::Task<void> askInto(diz::app::JoinPrompt& prompt, std::optional<bool>& into) {
  into = co_await prompt.ask(s("Raum"));
}

TEST(DeepLinks, AQuestionLeftOpenEndsWithNo) {
  // Both results are declared outside the block because destroying the prompt resumes the second
  // question, which then writes into `second`. Inside the block, after the prompt, they would
  // already be gone by then.
  std::optional<bool> first;
  std::optional<bool> second;
  {
    diz::app::JoinPrompt prompt;
    diz::backend::startDetached(askInto(prompt, first));
    diz::backend::startDetached(askInto(prompt, second));
    EXPECT_EQ(first, std::optional<bool>(false)) << "a new question answers the open one with no";
    EXPECT_EQ(second, std::nullopt);
  }
  EXPECT_EQ(second, std::optional<bool>(false)) << "the prompt went: no";
}

TEST(DeepLinks, AQuestionFromOutsideTheShellGoesToTheShownPromptAndFailsWithoutOne) {
  // Clears a prompt that another test may have left, so the first expectation really meets none.
  // Having no prompt throws a StateError, which a caller can tell apart from a user who said no.
  diz::app::setAppJoinPrompt({});
  EXPECT_THROW(diz::testing::runTask(diz::app::askAppJoinPrompt(s("Verein"))), diz::StateError);
  std::optional<bool> answer;
  {
    // The app-wide setting does not keep the prompt alive. When this pointer goes at the end of
    // the block, asking fails again, with no need to clear the setting by hand.
    auto prompt = std::make_shared<diz::app::JoinPrompt>();
    diz::app::setAppJoinPrompt(prompt);
    const auto ask = [&answer]() -> QCoro::Task<void> { answer = co_await diz::app::askAppJoinPrompt(s("Verein")); };
    diz::backend::startDetached(ask());
    ASSERT_TRUE(prompt->isOpen());
    EXPECT_EQ(prompt->spaceName(), s("Verein"));
    prompt->answer(true);
    EXPECT_EQ(answer, std::optional<bool>(true));
  }
  EXPECT_THROW(diz::testing::runTask(diz::app::askAppJoinPrompt(s("Verein"))), diz::StateError) << "the shell went";
}

// While the session is not usable, links wait in a queue that holds each one once. An address that
// is not the app's is turned away on entry and never stored. A drain without a session leaves the
// queue as it is; one with a session empties it, so a further drain finds nothing to repeat.
TEST(DeepLinks, ALinkBeforeTheSessionWaitsInTheQueueOnceAndIsHandledOnce) {
  diz::testing::LogCapture capture;
  Features features;
  DeepLinkHandler handler(features.parts());
  const QString link = s("diz://user/@anna:hs");
  handler.enqueue(link);
  handler.enqueue(link);
  handler.enqueue(s("https://example.org/"));
  EXPECT_EQ(handler.pendingQueue(), QStringList{link});
  handler.drainQueue();
  EXPECT_EQ(handler.pendingQueue(), QStringList{link}) << "no session yet: the queue keeps it";

  // One that arrives through the link source waits in the same queue.
  diz::testing::runTask(handler.handleLink(link));
  EXPECT_EQ(handler.pendingQueue(), QStringList{link});
  EXPECT_TRUE(capture.lines().contains(s("[DeepLink] Sitzung noch nicht benutzbar — vorgemerkt")));

  features.usable = true;
  handler.drainQueue();
  EXPECT_TRUE(handler.pendingQueue().isEmpty());
  EXPECT_EQ(features.openedUsers, QStringList{s("@anna:hs")});
  handler.drainQueue();
  EXPECT_EQ(features.openedUsers.size(), 1);
}

TEST(DeepLinks, ALinkThatIsNotTheAppsIsNotHandled) {
  diz::testing::LogCapture capture;
  Features features;
  features.usable = true;
  DeepLinkHandler handler(features.parts());
  diz::testing::runTask(handler.handleLink(s("https://example.org/chat")));
  diz::testing::runTask(handler.handleLink(s("diz://user/nobody")));
  EXPECT_TRUE(features.openedUsers.isEmpty());
  EXPECT_TRUE(handler.pendingQueue().isEmpty());
  EXPECT_TRUE(capture.lines().contains(s("[DeepLink] not a parseable link")));
}

// Plays the operating system's side of the link source. Taking the waiting links empties the list,
// so a second call returns none, and `arrive` emits the signal directly so that the handler runs
// before it returns.
class ScriptedLinks : public diz::app::AppLinkSource {
 public:
  QStringList waiting;
  QStringList takeWaitingLinks() override { return std::exchange(waiting, {}); }
  void arrive(const QString& link) { emit linkReceived(link); }
};

// `start` first takes the links that were waiting, in their order, and then handles new ones as
// they are signalled. A second call throws instead of connecting again, which would deliver each
// new link twice.
TEST(DeepLinks, StartHandsOnTheStartLinkAndFollowsNewOnesAndCannotRunTwice) {
  Features features;
  features.usable = true;
  ScriptedLinks source;
  source.waiting = list({"diz://user/@start:hs", "diz://user/@early:hs"});
  DeepLinkHandler handler(features.parts());
  handler.start(source);
  EXPECT_EQ(features.openedUsers, list({"@start:hs", "@early:hs"}));
  source.arrive(s("diz://user/@later:hs"));
  EXPECT_EQ(features.openedUsers, list({"@start:hs", "@early:hs", "@later:hs"}));
  EXPECT_THROW(handler.start(source), diz::StateError);
}

struct LaunchCase {
  const char* address;
  bool launched;
};

class UrlLauncherGate : public ::testing::TestWithParam<LaunchCase> {};

// The launcher passed in returns true, so an answer of false can only come from the gate itself.
// The count also shows that a refused address never reached the launcher.
TEST_P(UrlLauncherGate, OnlyWebAddressesReachTheLauncher) {
  QList<QUrl> opened;
  const bool answer = diz::app::openExternalUrl(QUrl(s(GetParam().address)), [&opened](const QUrl& url) {
    opened << url;
    return true;
  });
  EXPECT_EQ(answer, GetParam().launched) << GetParam().address;
  EXPECT_EQ(opened.size(), GetParam().launched ? 1 : 0) << GetParam().address;
}

INSTANTIATE_TEST_SUITE_P(
    DeepLinks, UrlLauncherGate,
    ::testing::Values(LaunchCase{"https://example.org/a?b=c", true}, LaunchCase{"http://example.org/", true},
                      LaunchCase{"HTTPS://EXAMPLE.ORG/", true}, LaunchCase{"file:///etc/passwd", false},
                      LaunchCase{"javascript:alert(1)", false}, LaunchCase{"diz://user/@a:hs", false},
                      LaunchCase{"mailto:a@example.org", false}, LaunchCase{"smb://server/share", false},
                      LaunchCase{"ftp://example.org/f", false}, LaunchCase{"vynora:/settings", false},
                      LaunchCase{"http:///no-host", false}, LaunchCase{"", false}));

// A second instance, as main runs it: the hand-over of its link to the first over the local
// socket, before the event loop.
class LinkChannel : public ::testing::Test {
 protected:
  // Each test gets a folder of its own that is removed afterwards. The socket name is a full path
  // inside it, so a test never meets the channel of a running app or of another test.
  QTemporaryDir dir;
  QString name() const { return dir.filePath(s("links")); }
};

TEST_F(LinkChannel, ASecondInstanceHandsItsLinkToTheFirst) {
  LocalLinkChannel first(std::nullopt);
  ASSERT_TRUE(first.listen(name()));
  // More than a check: taking the waiting links is what switches the channel from storing to
  // signalling. Without this call the hand-over below would be kept and `linkReceived` would not
  // be emitted.
  EXPECT_TRUE(first.takeWaitingLinks().isEmpty());
  QSignalSpy received(&first, &LocalLinkChannel::linkReceived);

  bool handed = false;
  // A thread stands in for the second process, while the listener gets its events from the loop on
  // the test's own thread. `handed` may be read only after the join, which makes the write visible
  // here.
  std::thread second([this, &handed] { handed = LocalLinkChannel::handOver(name(), s("diz://user/@anna:hs")); });
  ASSERT_TRUE(QTest::qWaitFor([&received] { return received.size() == 1; }, 10000));
  second.join();
  EXPECT_TRUE(handed);
  EXPECT_EQ(received.at(0).at(0).toString(), s("diz://user/@anna:hs"));

  // A second start without a link also finds the first and ends; nothing is handed on.
  std::thread third([this, &handed] { handed = LocalLinkChannel::handOver(name(), QString()); });
  third.join();
  EXPECT_TRUE(handed);
  // If the empty hand-over before had been signalled, the count would already be 2 and entry 1
  // would not be this link. The check of that entry therefore also proves that nothing was passed
  // on.
  std::thread fourth([this] { LocalLinkChannel::handOver(name(), s("diz://user/@ben:hs")); });
  ASSERT_TRUE(QTest::qWaitFor([&received] { return received.size() == 2; }, 10000));
  fourth.join();
  EXPECT_EQ(received.at(1).at(0).toString(), s("diz://user/@ben:hs"));
}

TEST_F(LinkChannel, WithoutAFirstInstanceNothingIsHandedOver) {
  EXPECT_FALSE(LocalLinkChannel::handOver(name(), s("diz://user/@anna:hs")));
}

// A name that is already taken by a file would make a plain bind fail. `listen` has to clear it
// away and then leave a socket that neither the group nor others can read or write.
TEST_F(LinkChannel, TheSocketIsTheUsersOwnAndReplacesALeftoverOne) {
  {
    // What a crashed instance leaves: a socket file nobody listens on.
    QFile leftover(name());
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
  }
  LocalLinkChannel first(std::nullopt);
  ASSERT_TRUE(first.listen(name()));
  const QFileInfo socket(name());
  EXPECT_FALSE(socket.permissions() &
               (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup | QFileDevice::WriteGroup));
}

// The channel's folder: only one this user owns and no one else may enter. Without a usable
// runtime folder it lies under the app's data folder, never in the shared temporary folder.
TEST_F(LinkChannel, TheSocketLivesOnlyInAFolderOnlyTheUserCanEnter) {
  const QString data = dir.filePath(s("daten"));
  // Uses lstat, so a symbolic link is judged itself and not the folder it points to. The mask
  // keeps the permission bits, and -1 stands for a path that does not exist.
  const auto folderMode = [](const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
  };
  const QString own = dir.filePath(s("laufzeit"));
  ASSERT_TRUE(QDir().mkpath(own));
  // The modes are set explicitly because what `mkpath` gives depends on the umask of the
  // environment.
  ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0700), 0);
  const QString open = dir.filePath(s("offen"));
  ASSERT_TRUE(QDir().mkpath(open));
  ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
  const QString foreign = dir.filePath(s("fremd"));
  ASSERT_TRUE(QDir().mkpath(foreign));
  ASSERT_EQ(::chmod(QFile::encodeName(foreign).constData(), 0700), 0);
  // Another user's folder where this one may hand it over (as the machine's administrator).
  const bool foreignMade = ::chown(QFile::encodeName(foreign).constData(), 65534, 65534) == 0;
  struct Case {
    const char* name;
    QString runtime;
    QString expected;
  };
  const QString fallback = QDir(data).filePath(s("links/vynora-links"));
  std::vector<Case> cases{
      {"the user's own runtime folder", own, QDir(own).filePath(s("vynora-links"))},
      {"no runtime folder", QString(), fallback},
      {"a runtime folder that is not there", dir.filePath(s("fehlt")), fallback},
      {"a runtime folder others may enter", open, fallback},
  };
  // Giving a folder to another user needs rights that a normal test run lacks. The case is added
  // only where that worked; elsewhere the folder would still be this user's own and the
  // expectation would be wrong.
  if (foreignMade) cases.push_back({"another user's runtime folder", foreign, fallback});
  for (const Case& c : cases) {
    // `nameIn` also creates the folder it settles on. Nothing here makes "daten/links", yet it
    // must exist with mode 0700 after the call.
    const QString name = LocalLinkChannel::nameIn(c.runtime, data);
    EXPECT_EQ(name, c.expected) << c.name;
    EXPECT_EQ(folderMode(QFileInfo(name).path()), 0700) << c.name;
    EXPECT_FALSE(name.startsWith(QDir::tempPath() + s("/vynora-links"))) << c.name;
  }
  // A data folder's "links" that someone else made open is refused: no channel at all.
  ASSERT_EQ(::chmod(QFile::encodeName(QDir(data).filePath(s("links"))).constData(), 0755), 0);
  // An existing folder with the wrong mode is not repaired; the result is an empty name. Both ends
  // must accept that value and refuse it, so the app runs without a channel rather than with one
  // in an open folder.
  EXPECT_EQ(LocalLinkChannel::nameIn(QString(), data), QString());
  EXPECT_FALSE(LocalLinkChannel::handOver(QString(), s("diz://user/@anna:hs")));
  LocalLinkChannel none(std::nullopt);
  EXPECT_FALSE(none.listen(QString()));
}

// Both ends check who runs the other: a socket of another user gets no link, and another user's
// program hands this one none.
TEST_F(LinkChannel, APeerOfAnotherUserIsRefusedOnBothEnds) {
  diz::testing::LogCapture capture;
  LocalLinkChannel first(std::nullopt);
  ASSERT_TRUE(first.listen(name()));
  first.takeWaitingLinks();
  QSignalSpy received(&first, &LocalLinkChannel::linkReceived);
  // An invalid descriptor has no peer to ask about, and a check that cannot be made counts as a
  // refusal.
  EXPECT_FALSE(LocalLinkChannel::peerIsThisUser(-1));
  // The replaced check is process-wide. An ASSERT that fails returns from the test early, and this
  // destructor puts the real check back even then.
  struct RealCheckAfterwards {
    ~RealCheckAfterwards() { LocalLinkChannel::setPeerCheck({}); }
  } restore;

  // The stand-in for another uid at the other end: the hand-over runs on its own thread, the
  // listener on this one.
  const std::thread::id listening = std::this_thread::get_id();
  // Both ends run in one process and share one check, so the calling thread is what tells them
  // apart: true on the test's thread, where the listener runs, false on the hand-over's thread.
  const auto onListenerSide = [listening] { return std::this_thread::get_id() == listening; };
  // A listener of another user: the hand-over gives it nothing.
  {
    const QString elsewhere = dir.filePath(s("andere-links"));
    LocalLinkChannel other(std::nullopt);
    ASSERT_TRUE(other.listen(elsewhere));
    // The listener's side accepts and the sender's side refuses, so a failed hand-over here comes
    // from the sender's own check. `handed` starts as true so that the false must come from the
    // call.
    LocalLinkChannel::setPeerCheck([onListenerSide](qintptr) { return onListenerSide(); });
    bool handed = true;
    std::thread second(
        [&elsewhere, &handed] { handed = LocalLinkChannel::handOver(elsewhere, s("diz://user/@anna:hs")); });
    second.join();
    EXPECT_FALSE(handed) << "no link for another user's listener";
  }

  // A sender of another user: the listener drops its connection unread.
  LocalLinkChannel::setPeerCheck([onListenerSide](qintptr) { return !onListenerSide(); });
  std::thread third([this] { LocalLinkChannel::handOver(name(), s("diz://user/@ben:hs")); });
  third.join();
  // Waiting for the log line proves that the listener has dealt with the connection. Checking for
  // zero signals without it would pass simply because nothing had happened yet.
  ASSERT_TRUE(QTest::qWaitFor(
      [&capture] { return capture.lines().contains(s("[DeepLink] Verbindung eines anderen Benutzers abgewiesen")); },
      10000));
  EXPECT_EQ(received.size(), 0);
  LocalLinkChannel::setPeerCheck({});

  // The real check: this user's own hand-over goes through.
  std::thread fourth([this] { LocalLinkChannel::handOver(name(), s("diz://user/@carl:hs")); });
  ASSERT_TRUE(QTest::qWaitFor([&received] { return received.size() == 1; }, 10000));
  fourth.join();
  EXPECT_EQ(received.at(0).at(0).toString(), s("diz://user/@carl:hs"));
}

// The shell follows the channel only once the start succeeded: what arrived before waits.
TEST_F(LinkChannel, LinksBeforeTheShellFollowsWaitBehindTheStartLink) {
  // The start link is given to the constructor and is the first in line. With the one handed over
  // later, the count is 2. Nobody has taken the waiting links yet, so nothing is signalled, and
  // taking them returns both in order and leaves the store empty.
  LocalLinkChannel first(s("diz://user/@anna:hs"));
  ASSERT_TRUE(first.listen(name()));
  QSignalSpy received(&first, &LocalLinkChannel::linkReceived);
  std::thread second([this] { LocalLinkChannel::handOver(name(), s("diz://user/@ben:hs")); });
  second.join();
  ASSERT_TRUE(QTest::qWaitFor([&first] { return first.waitingCount() == 2; }, 10000));
  EXPECT_EQ(received.size(), 0);
  EXPECT_EQ(first.takeWaitingLinks(), list({"diz://user/@anna:hs", "diz://user/@ben:hs"}));
  EXPECT_TRUE(first.takeWaitingLinks().isEmpty());
}

TEST_F(LinkChannel, AnOverlongHandOverIsDropped) {
  diz::testing::LogCapture capture;
  LocalLinkChannel first(std::nullopt);
  ASSERT_TRUE(first.listen(name()));
  first.takeWaitingLinks();
  QSignalSpy received(&first, &LocalLinkChannel::linkReceived);
  // The filler alone has as many bytes as the limit allows, so the text with its prefix and ending
  // is over it. It is written twice and without a line end, so the listener cannot wait for the
  // end of the line before it gives up.
  const QString overlong = s("diz://user/@") + QString(LocalLinkChannel::kMaxLinkBytes, QLatin1Char('a')) + s(":hs");
  // Another program on the channel, past the limit and without an end of line.
  std::thread second([this, &overlong] {
    // Writes to the socket directly, because the app's own hand-over might not send such a text.
    // The socket is created on the thread that uses it, as Qt requires.
    QLocalSocket socket;
    socket.connectToServer(name());
    ASSERT_TRUE(socket.waitForConnected(5000));
    socket.write(overlong.toUtf8() + overlong.toUtf8());
    socket.waitForBytesWritten(5000);
    socket.disconnectFromServer();
  });
  second.join();
  ASSERT_TRUE(QTest::qWaitFor([&capture] { return capture.lines().contains(s("[DeepLink] zu langer Link verworfen")); },
                              10000));
  EXPECT_EQ(received.size(), 0);
}

}  // namespace

namespace {

using diz::app::AppLinkSource;

TEST_F(LinkChannel, ASecondStartHandsOverWhatItShares) {
  // The third argument is what this start itself shares, and it waits ahead of what other starts
  // hand over.
  LocalLinkChannel first(std::nullopt, nullptr, AppLinkSource::Shared{{s("beim Start")}, {}});
  ASSERT_TRUE(first.listen(name()));
  QSignalSpy shared(&first, &LocalLinkChannel::contentShared);

  // Before anyone follows the channel, shared content waits with the start's own.
  const AppLinkSource::Shared early{{s("Schau https://page.example/x")}, {s("/tmp/bild.png")}};
  bool handed = false;
  std::thread second([this, &handed, early] { handed = LocalLinkChannel::handOverShare(name(), early); });
  ASSERT_TRUE(QTest::qWaitFor([&first] { return first.waitingShareCount() == 2; }, 10000));
  second.join();
  EXPECT_TRUE(handed);
  // Taking the shares ends the storing for links as well: `takeWaitingLinks` is never called in
  // this test, yet the link sent at the end arrives as a signal.
  const QList<AppLinkSource::Shared> waiting = first.takeWaitingShares();
  ASSERT_EQ(waiting.size(), 2);
  EXPECT_EQ(waiting.at(0).texts, QStringList{s("beim Start")});
  EXPECT_EQ(waiting.at(1).texts, early.texts);
  EXPECT_EQ(waiting.at(1).files, early.files);
  EXPECT_TRUE(shared.isEmpty());

  // Once followed, each hand-over is signalled; a long text goes whole, links stay links.
  const AppLinkSource::Shared later{{QString(20000, QLatin1Char('x'))}, {}};
  // The 20000 characters must arrive as one text and in one signal. The signal carries the texts
  // first and the files second.
  std::thread third([this, later] { LocalLinkChannel::handOverShare(name(), later); });
  ASSERT_TRUE(QTest::qWaitFor([&shared] { return shared.size() == 1; }, 10000));
  third.join();
  EXPECT_EQ(shared.at(0).at(0).toStringList(), later.texts);
  EXPECT_TRUE(shared.at(0).at(1).toStringList().isEmpty());
  QSignalSpy links(&first, &LocalLinkChannel::linkReceived);
  std::thread fourth([this] { LocalLinkChannel::handOver(name(), s("diz://user/@anna:hs")); });
  ASSERT_TRUE(QTest::qWaitFor([&links] { return links.size() == 1; }, 10000));
  fourth.join();
  // The link came through `linkReceived` alone; the count of shares is still the one from before.
  EXPECT_EQ(shared.size(), 1);
}

// After "--share" an argument that names an existing file, as a path or a file URL, goes to the
// files. "--text=" marks a text and is cut off. Anything else is a text too, including the path of
// a file that does not exist. The same file given twice stays twice.
TEST(SharedArguments, WhatAStartWithShareBrings) {
  QTemporaryDir folder;
  const QString file = folder.filePath(s("bild.png"));
  QFile made(file);
  ASSERT_TRUE(made.open(QIODevice::WriteOnly));
  made.write("png");
  made.close();
  struct Case {
    const char* name;
    QStringList arguments;
    // Nullopt means that the arguments share nothing and no value may come back. That includes
    // "--share" with nothing behind it.
    std::optional<QStringList> texts;
    QStringList files;
  };
  const std::vector<Case> cases{
      {"no share", {s("vynora"), s("diz://user/@a:hs")}, std::nullopt, {}},
      {"nothing after it", {s("vynora"), s("--share")}, std::nullopt, {}},
      {"a path, a file URL and texts",
       {s("vynora"), s("--share"), file, QUrl::fromLocalFile(file).toString(), s("--text=Hallo du"), s("Welt"),
        folder.filePath(s("fehlt.png"))},
       QStringList{s("Hallo du"), s("Welt"), folder.filePath(s("fehlt.png"))},
       {file, file}},
  };
  for (const Case& c : cases) {
    const std::optional<AppLinkSource::Shared> shared = diz::app::sharedFromArguments(c.arguments);
    ASSERT_EQ(shared.has_value(), c.texts.has_value()) << c.name;
    if (!shared) continue;
    EXPECT_EQ(shared->texts, *c.texts) << c.name;
    EXPECT_EQ(shared->files, c.files) << c.name;
  }
  // What follows "--share" is no start link.
  EXPECT_FALSE(diz::app::linkFromArguments({s("vynora"), s("--share"), s("diz://user/@a:hs")}));
  EXPECT_EQ(diz::app::linkFromArguments({s("vynora"), s("diz://user/@a:hs"), s("--share"), s("x")}),
            s("diz://user/@a:hs"));
}

}  // namespace
