// Role invitations on their own: which invitation of a role is the valid one, the links, the
// expiry line, the tokens, which requests give a role; and the short links asked of the app server
// over HTTPS on loopback (the local servers: the fake home server checks the token).

#include "spaces/role_invites.h"
#include "accounts/server/account_server.h"
#include "app_state.h"
#include "backend/base/json.h"
#include "local_servers.h"
#include "log_capture.h"
#include "run_task.h"
#include "shared/http_client.h"
#include "shared/trusted_roots.h"
#include "spaces/role_request_grant.h"
#include "spaces/short_link_service.h"
#include "test_text.h"
#include "ui/app_language.h"

#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace diz::rooms {
namespace {

using testing::runTask;

// The captured lines are joined before the search, so a text may be just the start of a line, such
// as "[ShortLink] create error: " without the detail behind it.
bool wrote(const testing::LogCapture& log, const QString& text) {
  return log.lines().join(QLatin1Char('\n')).contains(text);
}

// A fixed instant, so the expiry cases do not depend on the clock of the machine. Both values are
// in milliseconds: an hour is 60 * 60 * 1000.
const QDateTime kNow = QDateTime::fromMSecsSinceEpoch(1'750'000'000'000);
constexpr qint64 kHour = 3'600'000;

// Without an expiry the key "expires_at" is left out altogether. The expiry is taken as Json and
// not as a number so that a test can also pass a text or a fraction.
Json invite(const char* role, std::optional<Json> expires = std::nullopt) {
  Json content{{"role_id", role}};
  if (expires) content["expires_at"] = *expires;
  return content;
}

// The keys of states are the state keys of the events. QMap iterates in key order, so "a" is read
// before "b"; the cases about ties rest on that.
struct ValidCase {
  const char* name;
  QMap<QString, Json> states;
  const char* role;
  std::optional<QString> expected;
};

// Covers the choice among several invitations: one without expiry wins over any date, otherwise
// the later date wins, and a tie goes to the one read first. An expiry that is no whole number
// counts as no expiry, so in the fraction case "a" with 1.5 beats "b", which ends in an hour.
TEST(RoleInvites, TheValidInvitationOfARole) {
  const qint64 now = kNow.toMSecsSinceEpoch();
  const std::vector<ValidCase> cases = {
      {"none at all", {}, "r", std::nullopt},
      {"one valid", {{s("a"), invite("r", now + kHour)}}, "r", s("a")},
      {"expired only", {{s("a"), invite("r", now - 1)}}, "r", std::nullopt},
      {"expiring exactly now is still valid", {{s("a"), invite("r", now)}}, "r", s("a")},
      {"another role's", {{s("a"), invite("x", now + kHour)}}, "r", std::nullopt},
      {"revoked (empty content)", {{s("a"), Json::object()}}, "r", std::nullopt},
      {"empty state key", {{QString(), invite("r")}}, "r", std::nullopt},
      {"no expiry beats any expiry", {{s("a"), invite("r", now + 100 * kHour)}, {s("b"), invite("r")}}, "r", s("b")},
      {"the later expiry wins",
       {{s("a"), invite("r", now + kHour)}, {s("b"), invite("r", now + 2 * kHour)}},
       "r",
       s("b")},
      {"two without expiry: the first in read order", {{s("a"), invite("r")}, {s("b"), invite("r")}}, "r", s("a")},
      {"equal expiry: the first found",
       {{s("a"), invite("r", now + kHour)}, {s("b"), invite("r", now + kHour)}},
       "r",
       s("a")},
      {"a text expiry never expires", {{s("a"), invite("r", Json("1"))}}, "r", s("a")},
      {"a fraction never expires", {{s("a"), invite("r", Json(1.5))}, {s("b"), invite("r", now + kHour)}}, "r", s("a")},
      {"a role id of another type", {{s("a"), Json{{"role_id", 5}}}}, "r", std::nullopt},
  };
  for (const ValidCase& c : cases) {
    // Two steps: invitesOfRole reads the invitations of one role out of the state, then
    // pickValidInvite chooses among them for the given time.
    const std::optional<RoleInvite> found = pickValidInvite(invitesOfRole(c.states, s(c.role)), kNow);
    // The token of the result is compared with the state key it was stored under; nullopt stands
    // for no valid invitation.
    EXPECT_EQ(found ? std::optional<QString>(found->token) : std::nullopt, c.expected) << c.name;
  }
}

// invitesOfRole keeps an invitation whose expiry it cannot use and drops just the expiry. The
// second one ends exactly at kNow: still valid in that millisecond and expired one later.
TEST(RoleInvites, AnExpiryOfAnotherKindCountsAsNone) {
  const QList<RoleInvite> invites =
      invitesOfRole({{s("a"), invite("r", Json("soon"))}, {s("b"), invite("r", kNow.toMSecsSinceEpoch())}}, s("r"));
  ASSERT_EQ(invites.size(), 2);
  EXPECT_EQ(invites[0].expiresAtMs, std::nullopt);
  EXPECT_FALSE(invites[0].expiresAt().has_value());
  EXPECT_EQ(invites[1].expiresAtMs, kNow.toMSecsSinceEpoch());
  EXPECT_FALSE(invites[1].isExpired(kNow)) << "compared in whole milliseconds";
  EXPECT_TRUE(invites[1].isExpired(kNow.addMSecs(1)));
}

// The two links treat their parts differently. The web link percent-encodes space id, role and
// token, so "!a:b" becomes "!a%3Ab"; the deep link leaves space and role as they are and encodes
// the token, so "a+b/c" becomes "a%2Bb%2Fc". An alias replaces the space id in the web link when
// it has both "#" and ":"; otherwise the encoded id is used.
TEST(RoleInvites, TheLinks) {
  struct Case {
    const char* name;
    const char* space;
    const char* role;
    std::optional<QString> alias;
    std::optional<QString> token;
    std::optional<QString> web;
    std::optional<QString> deep;
  };
  // An empty token and an absent one are different cases: with QString() both links exist, the web
  // link without a query and the deep link ending in "?token=", while nullopt gives no link at
  // all.
  const std::vector<Case> cases = {
      {"alias name", "!abc:example.org", "r1", s("#verein:example.org"), s("tok"),
       s("https://vynora.app/invite/space/verein/join/r1?token=tok"),
       s("diz://space/!abc:example.org/join/r1?token=tok")},
      {"no alias: the encoded space id", "!abc:example.org", "r1", std::nullopt, s("tok"),
       s("https://vynora.app/invite/space/!abc%3Aexample.org/join/r1?token=tok"),
       s("diz://space/!abc:example.org/join/r1?token=tok")},
      {"alias without #", "!abc:example.org", "r1", s("verein:example.org"), s("tok"),
       s("https://vynora.app/invite/space/!abc%3Aexample.org/join/r1?token=tok"),
       s("diz://space/!abc:example.org/join/r1?token=tok")},
      {"alias without :", "!abc:example.org", "r1", s("#verein"), s("tok"),
       s("https://vynora.app/invite/space/!abc%3Aexample.org/join/r1?token=tok"),
       s("diz://space/!abc:example.org/join/r1?token=tok")},
      {"a role id and token encoded as components", "!a:b", "r 1/ä", std::nullopt, s("a+b/c"),
       s("https://vynora.app/invite/space/!a%3Ab/join/r%201%2F%C3%A4?token=a%2Bb%2Fc"),
       s("diz://space/!a:b/join/r 1/ä?token=a%2Bb%2Fc")},
      {"base64url tokens stay as they are", "!a:b", "r", std::nullopt, s("Ab-_09"),
       s("https://vynora.app/invite/space/!a%3Ab/join/r?token=Ab-_09"), s("diz://space/!a:b/join/r?token=Ab-_09")},
      {"an empty token: no query", "!a:b", "r", std::nullopt, QString(),
       s("https://vynora.app/invite/space/!a%3Ab/join/r"), s("diz://space/!a:b/join/r?token=")},
      {"no token: no links", "!a:b", "r", s("#x:y"), std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(roleInviteWebLink(s(c.space), s(c.role), c.alias, c.token), c.web) << c.name;
    EXPECT_EQ(roleInviteDeepLink(s(c.space), s(c.role), c.token), c.deep) << c.name;
  }
  // The short link is preferred; an absent or an empty one falls back to the web link.
  EXPECT_EQ(roleInviteShareLink(s("https://vynora.app/i/x"), s("https://web")), s("https://vynora.app/i/x"));
  EXPECT_EQ(roleInviteShareLink(std::nullopt, s("https://web")), s("https://web"));
  EXPECT_EQ(roleInviteShareLink(QString(), s("https://web")), s("https://web"));
  // The name ends at the first colon, so "#a:b:c" gives "a".
  EXPECT_EQ(aliasLocalpart(s("#a:b:c")), s("a"));
  EXPECT_EQ(aliasLocalpart(QString()), std::nullopt);
}

TEST(RoleInvites, TheExpiryLineInEachLanguage) {
  // This constructor takes local time, and the expected text repeats the same day and hour, so the
  // test holds in whichever time zone it runs.
  const QDateTime end(QDate(2026, 3, 4), QTime(5, 7));
  const RoleInvite timed{s("t"), s("t"), end.toMSecsSinceEpoch()};
  const RoleInvite endless{s("t"), s("t"), std::nullopt};
  struct Case {
    ui::AppLanguage language;
    const char* none;
    const char* expired;
    const char* prefix;
  };
  const std::vector<Case> cases = {
      {ui::AppLanguage::german, "Kein Ablauf", "Abgelaufen", "Läuft ab am "},
      {ui::AppLanguage::english, "No expiry", "Expired", "Expires on "},
      {ui::AppLanguage::dutch, "Geen vervaldatum", "Verlopen", "Verloopt op "},
      {ui::AppLanguage::french, "Pas d'expiration", "Expiré", "Expire le "},
      {ui::AppLanguage::spanish, "Sin caducidad", "Caducado", "Caduca el "},
      {ui::AppLanguage::italian, "Nessuna scadenza", "Scaduto", "Scade il "},
      {ui::AppLanguage::portuguese, "Sem expiração", "Expirado", "Expira em "},
  };
  // The language is shared by the whole process, so it is put back after the loop. The loop uses
  // EXPECT and not ASSERT, which would leave the function before the old language is restored.
  const ui::AppLanguage before = ui::currentLanguage();
  for (const Case& c : cases) {
    ui::setCurrentLanguage(c.language);
    // No invitation and an invitation without end give the same line, and neither counts as
    // expired.
    EXPECT_EQ(inviteExpiryStatus(std::nullopt, end), (InviteExpiryStatus{s(c.none), false}));
    EXPECT_EQ(inviteExpiryStatus(endless, end), (InviteExpiryStatus{s(c.none), false}));
    // One minute before the end the date is shown; one millisecond after it the line switches to
    // expired and the flag turns true.
    EXPECT_EQ(inviteExpiryStatus(timed, end.addSecs(-60)),
              (InviteExpiryStatus{s(c.prefix) + s("04.03.2026 05:07"), false}));
    EXPECT_EQ(inviteExpiryStatus(timed, end.addMSecs(1)), (InviteExpiryStatus{s(c.expired), true}));
  }
  ui::setCurrentLanguage(before);
}

// 22 characters of six bits each hold 132 bits, the length of 16 bytes in base64url without
// padding.
TEST(RoleInvites, TokensAreTwentyTwoBase64UrlCharactersAndDiffer) {
  static const QRegularExpression shape(s("^[A-Za-z0-9_-]{22}$"));
  QSet<QString> seen;
  for (int i = 0; i < 64; ++i) {
    const QString token = newInviteToken();
    EXPECT_TRUE(shape.match(token).hasMatch()) << token.toStdString();
    seen.insert(token);
  }
  // A set drops duplicates, so its size reaches 64 only if no two tokens were equal.
  EXPECT_EQ(seen.size(), 64);
}

// Inviting members and managing notes do not stop a role from being given by a link; managing
// plugins or roles does, each on its own.
TEST(RoleInvites, RolesGivenByLinkImplyNoRank) {
  struct Case {
    const char* name;
    RolePermissions permissions;
    bool byLink;
  };
  RolePermissions inviteAndNotes;
  inviteAndNotes.inviteMembers = true;
  inviteAndNotes.manageNotes = true;
  RolePermissions plugins;
  plugins.managePlugins = true;
  RolePermissions roles;
  roles.manageRoles = true;
  const std::vector<Case> cases = {{"nothing", {}, true},
                                   {"invite and notes", inviteAndNotes, true},
                                   {"plugins", plugins, false},
                                   {"roles", roles, false}};
  for (const Case& c : cases) {
    SpaceRole role;
    role.id = s("r");
    role.permissions = c.permissions;
    EXPECT_EQ(roleGrantedByLink(role), c.byLink) << c.name;
  }
}

TEST(RoleInvites, WhichRequestsGiveARole) {
  // The two roles differ in their permissions: helper has none set, while admin manages the space
  // and must therefore be refused even with an invitation made for it.
  SpaceRole helper;
  helper.id = s("helfer");
  SpaceRole admin;
  admin.id = s("admin");
  admin.permissions.manageSpace = true;
  const QMap<QString, SpaceRole> roles{{helper.id, helper}, {admin.id, admin}};
  const qint64 now = kNow.toMSecsSinceEpoch();
  // The older form keeps the token as state key ("good", "old", "boss", "open"); the new one
  // its hash.
  const QMap<QString, Json> invites{{s("good"), invite("helfer", now + kHour)},
                                    {s("old"), invite("helfer", now - 1)},
                                    {s("boss"), invite("admin")},
                                    {s("gone"), Json::object()},
                                    {s("open"), invite("helfer")},
                                    {inviteTokenHash(s("link-token")), invite("helfer")},
                                    {inviteTokenHash(s("spent")), Json::object()}};
  // The request names the member it is for. That target has to be the sender, "@b:x" in the facts
  // below, so a request for "@c:x" is refused.
  const auto request = [](const char* role, const char* token, const char* target) {
    return Json{{"role_id", role}, {"token", token}, {"target_user_id", target}};
  };
  struct Case {
    const char* name;
    Json content;
    bool joined;
    std::optional<QString> role;
  };
  // Besides the plain refusals, three cases tell the two forms of invitation apart. "link-token"
  // matches the entry stored under its hash and gives the role without an expiry. Sending the hash
  // itself, which can be read from the state, gives nothing. "open", stored under the plain token,
  // is refused because it has no expiry, while "good" in the same form has one and passes.
  const std::vector<Case> cases = {
      {"a valid request", request("helfer", "good", "@b:x"), true, s("helfer")},
      {"not a member", request("helfer", "good", "@b:x"), false, std::nullopt},
      {"for someone else", request("helfer", "good", "@c:x"), true, std::nullopt},
      {"expired invitation", request("helfer", "old", "@b:x"), true, std::nullopt},
      {"revoked invitation", request("helfer", "gone", "@b:x"), true, std::nullopt},
      {"a token of another role", request("helfer", "boss", "@b:x"), true, std::nullopt},
      {"an unknown token", request("helfer", "guess", "@b:x"), true, std::nullopt},
      {"a role with a rank, even with its own invitation", request("admin", "boss", "@b:x"), true, std::nullopt},
      {"an unknown role", request("gast", "good", "@b:x"), true, std::nullopt},
      {"no token", Json{{"role_id", "helfer"}, {"target_user_id", "@b:x"}}, true, std::nullopt},
      {"not an object", Json::array(), true, std::nullopt},
      {"the link's token of a hashed invitation", request("helfer", "link-token", "@b:x"), true, s("helfer")},
      {"the hash itself, read from the state",
       request("helfer", inviteTokenHash(s("link-token")).toUtf8().constData(), "@b:x"), true, std::nullopt},
      {"a hashed invitation revoked", request("helfer", "spent", "@b:x"), true, std::nullopt},
      {"an older invitation without expiry, open to every member", request("helfer", "open", "@b:x"), true,
       std::nullopt},
  };
  for (const Case& c : cases) {
    QString reason;
    const std::optional<QString> role =
        grantableRole(RoleRequestFacts{s("@b:x"), c.content, c.joined, roles, invites, kNow}, &reason);
    EXPECT_EQ(role, c.role) << c.name;
    // The reason has to stay empty when the role is given and has to be filled when it is refused.
    EXPECT_EQ(reason.isEmpty(), c.role.has_value()) << c.name << ": a refusal says why";
  }
}

// The short links of the local servers' app server, asked as the account asks them.
class ShortLinks : public ::testing::Test {
 protected:
  // Prepares what a signed-in account would have: an HTTP client that accepts the certificate of
  // the local servers, and an access token from a real registration. The registration is needed
  // because the app server's answers depend on a token the home server knows.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The certificate file goes into the temporary directory, so the directory has to be checked
    // before this line.
    http = std::make_shared<shared::HttpClient>(
        shared::TrustedRoots(q(servers.writeCaFile(dir.path().toStdString()))).configuration());
    // Registration uses plain HTTP on the home server's port, apart from the HTTPS client under
    // test.
    httplib::Client client("127.0.0.1", servers.homeserver().port());
    const nlohmann::json body{{"username", "ines"}, {"password", "geheim 123"}, {"auth", {{"type", "m.login.dummy"}}}};
    const httplib::Result result = client.Post("/_matrix/client/v3/register", body.dump(), "application/json");
    // The result is empty when the connection failed, so it is tested before its status is read.
    ASSERT_TRUE(result && result->status == 200);
    token = q(nlohmann::json::parse(result->body)["access_token"].get<std::string>());
  }
  // The service gets a callback and not a fixed target. Passing nullopt makes the callback return
  // no target, as for an account without an access token.
  ShortLinkService serviceWith(std::optional<QString> accessToken) {
    const accounts::AccountServer server{QUrl(q(servers.baseUrl())), {}, http};
    return ShortLinkService([server, accessToken]() -> std::optional<ShortLinkService::Target> {
      if (!accessToken) return std::nullopt;
      return ShortLinkService::Target{server, *accessToken};
    });
  }
  int createRequests() { return servers.appServer().requestCount("POST", "/_diz/s/create"); }

  // Members are destroyed in reverse order, so the client goes before the servers it talks to, and
  // the directory with the certificate file goes last.
  QTemporaryDir dir;
  testing::LocalServers servers;
  std::shared_ptr<shared::HttpClient> http;
  QString token;
};

// The first call must reach the server and the second, with equal arguments, must not. A call with
// other arguments asks again, which shows that the kept link belongs to its arguments and not to
// the service as a whole.
TEST_F(ShortLinks, AnAnswerWithAUrlIsTheShortLinkAndIsKeptForTheRun) {
  ShortLinkService service = serviceWith(token);
  const QDateTime expiry = QDateTime::fromSecsSinceEpoch(1'900'000'000);
  const QString link = runTask(service.create(expiry, s("https://long"), s("Verein"), s("!s:x"), s("tok"), s("r1")));
  EXPECT_TRUE(link.startsWith(s("https://vynora.app/i/"))) << link.toStdString();
  const auto sent = servers.appServer().requests("POST", "/_diz/s/create");
  ASSERT_EQ(sent.size(), 1U);
  // The body is compared as text, so the order of the keys is part of the check. The long link is
  // not sent; it serves as the fallback result.
  EXPECT_EQ(sent[0].body, R"({"space_id":"!s:x","role_id":"r1","token":"tok","slug":"Verein","expires_at":1900000000})")
      << "keys in order, the expiry in seconds";
  EXPECT_EQ(sent[0].headers.at("authorization"), "Bearer " + token.toStdString());
  EXPECT_EQ(sent[0].headers.at("content-type"), "application/json");
  {
    // The server's state is shared with the thread that answers requests, so it is read under its
    // mutex. The block releases the lock before the next call, which may need the server again.
    const std::lock_guard lock(servers.appServer().state().mutex);
    // The code is what follows the last slash of the link.
    const std::string code = link.mid(link.lastIndexOf(QLatin1Char('/')) + 1).toStdString();
    ASSERT_EQ(servers.appServer().state().shortLinks.count(code), 1U);
  }
  EXPECT_EQ(runTask(service.create(expiry, s("https://long"), s("Verein"), s("!s:x"), s("tok"), s("r1"))), link);
  EXPECT_EQ(createRequests(), 1) << "the second answer came from the cache";

  const QString other =
      runTask(service.create(std::nullopt, s("https://long2"), std::nullopt, s("!s:x"), s("tok2"), std::nullopt));
  EXPECT_NE(other, link);
  const auto all = servers.appServer().requests("POST", "/_diz/s/create");
  ASSERT_EQ(all.size(), 2U);
  EXPECT_EQ(all[1].body, R"({"space_id":"!s:x","token":"tok2"})") << "no role, slug or expiry when none is given";
}

// Whatever goes wrong, create returns the long link it was given, so the caller has a usable link
// in every case. The error statuses must also be logged with their number; for an unusable answer
// with status 200 the case makes no demand on the log.
TEST_F(ShortLinks, EveryOtherAnswerLeavesTheLongLink) {
  struct Case {
    const char* name;
    int status;
    const char* body;
    const char* logged;
  };
  const std::vector<Case> cases = {
      {"a refusal", 403, R"({"errcode":"M_FORBIDDEN","error":"no"})", "[ShortLink] create failed: 403"},
      {"a server error", 500, R"({"errcode":"M_UNKNOWN","error":"x"})", "[ShortLink] create failed: 500"},
      {"200 without url", 200, R"({"other":"x"})", nullptr},
      {"200 with an empty url", 200, R"({"url":""})", nullptr},
      {"200 with a url of another kind", 200, R"({"url":5})", nullptr},
      {"200 that is no JSON", 200, "kaputt", nullptr},
  };
  ShortLinkService service = serviceWith(token);
  int round = 0;
  for (const Case& c : cases) {
    // The prepared answer holds for one request; after that the server answers normally again,
    // which the last check of this test needs.
    servers.appServer().answerNext("/_diz/s/create", c.status, c.body);
    // A new token per round, "t1", "t2" and so on, gives each request its own arguments. This name
    // hides the fixture's access token, which the service already received above.
    const QString token = s("t") + QString::number(++round);
    // A fresh capture per round, so a line logged by an earlier case cannot satisfy this one.
    testing::LogCapture log;
    EXPECT_EQ(runTask(service.create(std::nullopt, s("https://long"), std::nullopt, s("!s:x"), token, s("r"))),
              s("https://long"))
        << c.name;
    if (c.logged) {
      EXPECT_TRUE(wrote(log, s(c.logged))) << c.name;
    }
  }
  // Nothing of those was kept: the same key asks again and gets its link now.
  const QString link =
      runTask(service.create(std::nullopt, s("https://long"), std::nullopt, s("!s:x"), s("t1"), s("r")));
  EXPECT_TRUE(link.startsWith(s("https://vynora.app/i/")));
}

// Two different ways to the long link: without a target the service returns before any request is
// sent, so the server counts 0; with an unknown token the request goes out and comes back as 401.
TEST_F(ShortLinks, WithoutATokenNothingIsAskedAndWithAWrongOneTheServerRefuses) {
  ShortLinkService none = serviceWith(std::nullopt);
  EXPECT_EQ(runTask(none.create(std::nullopt, s("https://long"), std::nullopt, s("!s:x"), s("t"), s("r"))),
            s("https://long"));
  EXPECT_EQ(createRequests(), 0);
  ShortLinkService wrong = serviceWith(s("not-a-token"));
  testing::LogCapture log;
  EXPECT_EQ(runTask(wrong.create(std::nullopt, s("https://long"), std::nullopt, s("!s:x"), s("t"), s("r"))),
            s("https://long"));
  EXPECT_TRUE(wrote(log, s("[ShortLink] create failed: 401")));
}

TEST_F(ShortLinks, AServerThatCannotBeReachedLeavesTheLongLink) {
  // Port 1 on loopback stands for a server that does not answer. No HTTP status exists here, so
  // the log says "create error" and not "create failed" with a number.
  const accounts::AccountServer closed{QUrl(s("https://127.0.0.1:1")), {}, http};
  ShortLinkService service([closed] { return std::optional<ShortLinkService::Target>({closed, s("tok")}); });
  testing::LogCapture log;
  EXPECT_EQ(runTask(service.create(std::nullopt, s("https://long"), std::nullopt, s("!s:x"), s("t"), s("r"))),
            s("https://long"));
  EXPECT_TRUE(wrote(log, s("[ShortLink] create error: ")));
}

TEST_F(ShortLinks, ACodeResolvesToWhatItWasMadeForAndNoOtherAnswerIsATarget) {
  ShortLinkService service = serviceWith(token);
  const QString withRole =
      runTask(service.create(std::nullopt, s("https://long"), std::nullopt, s("!s:x"), s("tok"), s("r1")));
  // Made with an empty token and no role. Resolving it must give both as absent, not as an empty
  // text.
  const QString plain =
      runTask(service.create(std::nullopt, s("https://long2"), std::nullopt, s("!p:x"), QString(), std::nullopt));
  const auto codeOf = [](const QString& link) { return link.mid(link.lastIndexOf(QLatin1Char('/')) + 1); };
  testing::LogCapture log;
  EXPECT_EQ(runTask(service.resolve(codeOf(withRole))),
            std::optional<ShortLinkTarget>(ShortLinkTarget{s("!s:x"), s("r1"), s("tok")}));
  EXPECT_EQ(runTask(service.resolve(codeOf(plain))),
            std::optional<ShortLinkTarget>(ShortLinkTarget{s("!p:x"), std::nullopt, std::nullopt}));
  const auto asked = servers.appServer().requests("GET", "/_diz/s/resolve/");
  // The count covers the requests whose path starts with this prefix, one for each of the two
  // codes resolved so far.
  ASSERT_EQ(asked.size(), 2U);
  EXPECT_EQ(asked[0].headers.count("authorization"), 0U) << "a code is resolved without the access token";
  EXPECT_EQ(asked[0].headers.at("content-type"), "application/json");

  // A code with a slash stays one path segment: it names no other path of the server.
  EXPECT_EQ(runTask(service.resolve(s("nope"))), std::nullopt);
  // Taken literally, "../create" would lead from the resolve path to the create path. The total of
  // 4 below, after "nope" and this code, shows that both requests stayed under the resolve path.
  EXPECT_EQ(runTask(service.resolve(s("../create"))), std::nullopt);
  const auto encoded = servers.appServer().requests("GET", "/_diz/s/resolve/");
  ASSERT_EQ(encoded.size(), 4U);
  EXPECT_TRUE(wrote(log, s("[ShortLink] resolve failed: 404")));

  struct Case {
    const char* name;
    int status;
    const char* body;
  };
  // An answer is used as a whole or not at all: the fourth case has a good space id, yet a role
  // that is no text makes the result nullopt.
  const std::vector<Case> cases = {
      {"no space", 200, R"({"role_id":"r"})"},
      {"an empty space", 200, R"({"space_id":""})"},
      {"a space of another kind", 200, R"({"space_id":5})"},
      {"a role of another kind", 200, R"({"space_id":"!s:x","role_id":7})"},
      {"no JSON", 200, "kaputt"},
      {"a server error", 500, R"({"errcode":"M_UNKNOWN","error":"x"})"},
  };
  for (const Case& c : cases) {
    servers.appServer().answerNext("/_diz/s/resolve/", c.status, c.body);
    EXPECT_EQ(runTask(service.resolve(codeOf(withRole))), std::nullopt) << c.name;
  }
  // The same code was answered wrongly six times just before, so a remembered failure would show
  // here.
  EXPECT_EQ(runTask(service.resolve(codeOf(withRole)))->spaceId, s("!s:x")) << "nothing of those was kept";
  // The capture has been running since before the first resolve, so this looks at the lines of the
  // successful and the failed lookups together. A code is enough to get the invitation's token,
  // which is why it must stay out of the log.
  for (const QString& line : log.lines()) {
    EXPECT_FALSE(line.contains(codeOf(withRole))) << "no log line carries a code: " << line.toStdString();
  }
}

}  // namespace
}  // namespace diz::rooms
