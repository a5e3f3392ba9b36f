// The login token for the old account against the home server over HTTPS: throttling waited out
// on an injected clock (with the waits it asked for, clamped), the refusals that end it, and an
// old login whose server may not carry its token.
#include "umzug/run/login_token_fetch.h"

#include "backend/storage/in_memory_secure_store.h"
#include "fake_homeserver.h"
#include "legacy_fixture.h"
#include "log/debug_log.h"
#include "matrix_http.h"
#include "run_task.h"
#include "shared/http_client.h"
#include "test_homeserver.h"
#include "test_text.h"

#include <gtest/gtest.h>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTimer>

#include <random>

namespace diz::umzug {
namespace {

using testing::runTask;
using testing::TestHomeserver;

// The fake server counts requests and queues failures by path, so requestCount and failNext have
// to name the same one.
const std::string kPath = "/_matrix/client/v1/login/get_token";

// The fake server is shared through TestHomeserver::instance(), so the tests compare request
// counts as differences and set the token offer themselves.
class LoginTokenFetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DIZ_REQUIRE_FAKE_HOMESERVER();
    server = TestHomeserver::instance().fake();
    // The random suffix keeps a registration from meeting a name already taken on the shared
    // server.
    const std::string name = "ada" + std::to_string(std::random_device{}());
    user = testing::MatrixHttp(TestHomeserver::instance()).registerAndLogin(name, "pw-" + name);
    password = "pw-" + name;
    log::DebugLog::instance().clear();
  }
  void TearDown() override {
    // server is still null if SetUp ends before assigning it, and gtest calls TearDown even then.
    // The false takes back the demand for authentication that the refusal test switches on.
    if (server) server->offerLoginTokens(false);
  }

  // An old login at homeServer with the user's token.
  std::shared_ptr<LoginTokenFetch> fetcherFor(const std::string& homeServer) {
    // The reader is given only the folder, so the file must bear the name it looks for there.
    const std::string file = dir.filePath(s("diz_messenger_db.db")).toStdString();
    // Tests call this once per case on the same folder; the old file has to go so that each login
    // starts from a new database.
    QFile::remove(QString::fromStdString(file));
    {
      testing::LegacyDatabaseFixture db(file, "alt");
      db.setClient({{"token", user.accessToken}, {"user_id", user.userId}, {"homeserver_url", homeServer}});
    }
    // Must be the key the fixture used above, or the store could not open the file.
    runTask(secure->write(LegacyStore::kKeyEntry, s("alt")));
    auto store = std::make_shared<LegacyStore>(secure, LegacyDatabaseReader({dir.path(), {}}));
    // Records the delay asked for and runs the action at the next turn of the event loop, so a
    // wait of 60 seconds costs no time but still resumes asynchronously. If context is destroyed
    // first, Qt drops the call.
    backend::Clock clock({}, [this](std::chrono::milliseconds delay, QObject* context, std::function<void()> action) {
      waits.push_back(delay);
      QTimer::singleShot(0, context, std::move(action));
    });
    LoginTokenFetch::Parts parts{store,
                                 [] {
                                   return QMap<QString, QString>{{s("X-DIZ-Client"), s("k")}};
                                 },
                                 clock,
                                 [] {
                                   QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
                                   // Replaces the list of authorities, so this client accepts only
                                   // certificates that lead to the fake server's CA.
                                   tls.setCaCertificates(QSslCertificate::fromData(
                                       QByteArray::fromStdString(TestHomeserver::instance().fake()->caPem())));
                                   return std::make_unique<shared::HttpClient>(tls);
                                 }};
    return std::make_shared<LoginTokenFetch>(parts);
  }
  // The entries not marked native, as "text: detail"; notes() gives the native ones. Between them
  // they split the log without overlap.
  QStringList fallbacks() const {
    QStringList out;
    for (const log::DebugLogEntry& e : log::DebugLog::instance().entriesSnapshot())
      if (!e.native) out << e.text + s(": ") + e.detail.value_or(QString());
    return out;
  }
  QStringList notes() const {
    QStringList out;
    for (const log::DebugLogEntry& e : log::DebugLog::instance().entriesSnapshot())
      if (e.native) out << e.text;
    return out;
  }

  testing::FakeHomeserver* server = nullptr;
  testing::Credentials user;
  std::string password;
  QTemporaryDir dir;
  std::shared_ptr<backend::InMemorySecureStore> secure = std::make_shared<backend::InMemorySecureStore>();
  // Filled by the clock's lambda through this, so a fetcher must not wait on that clock after the
  // test object is gone.
  std::vector<std::chrono::milliseconds> waits;
};

TEST_F(LoginTokenFetchTest, ThrottlingIsWaitedOutAsTheServerAsks) {
  struct Case {
    std::vector<std::string> throttled;  // bodies of the 429 answers before the token
    std::vector<std::chrono::milliseconds> waits;
    bool token;
  };
  using ms = std::chrono::milliseconds;
  // A wait is held between 1000 and 60000 ms: 200 becomes 1000, 120000 becomes 60000, 2500 stays.
  // A body that is not JSON, or a value that is no whole number such as 1.5, gives 5000. The last
  // case is throttled three times but waits only twice, as no wait follows the final attempt.
  const std::vector<Case> cases = {
      {{}, {}, true},
      {{R"({"errcode":"M_LIMIT_EXCEEDED","retry_after_ms":200})"}, {ms(1000)}, true},
      {{R"({"errcode":"M_LIMIT_EXCEEDED","retry_after_ms":120000})"}, {ms(60000)}, true},
      {{R"({"errcode":"M_LIMIT_EXCEEDED","retry_after_ms":2500})", "Zu viele Anfragen"}, {ms(2500), ms(5000)}, true},
      {{R"({"retry_after_ms":1.5})", R"({"retry_after_ms":1})", R"({})"}, {ms(5000), ms(1000)}, false},
  };
  server->offerLoginTokens(false);
  for (const Case& c : cases) {
    waits.clear();
    log::DebugLog::instance().clear();
    const int before = server->requestCount("POST", kPath);
    // Each queued body answers one request, in this order; after them the server answers normally.
    for (const std::string& body : c.throttled) server->failNext(kPath, 429, body);
    const std::optional<QString> token = runTask(fetcherFor(server->baseUrl())->fetch());
    EXPECT_EQ(token.has_value(), c.token) << c.throttled.size();
    EXPECT_EQ(waits, c.waits);
    const int sent = server->requestCount("POST", kPath) - before;
    // One request per throttled answer plus the one that succeeds, at most three: 0, 1, 2 and 3
    // bodies give 1, 2, 3 and 3 requests.
    EXPECT_EQ(sent, std::min<int>(3, static_cast<int>(c.throttled.size()) + 1));
    if (!c.token) {
      // Only the last answer is reported, here the body {}, and not one entry per attempt.
      ASSERT_EQ(fallbacks().size(), 1);
      EXPECT_EQ(fallbacks()[0], s("umzug:token: HTTP 429: {}"));
    } else if (!c.waits.empty()) {
      // The seconds in the note are cut, not rounded: a wait of 2500 ms is announced as 2s.
      EXPECT_EQ(notes()[0], QString::fromUtf8("Umzug: Server drosselt, warte ") +
                                QString::number(c.waits[0].count() / 1000) + s("s (Versuch 1 von 3)"));
    }
  }
}

TEST_F(LoginTokenFetchTest, TheTokenLogsANewDeviceIn) {
  server->offerLoginTokens(false);
  const std::optional<QString> token = runTask(fetcherFor(server->baseUrl())->fetch());
  ASSERT_TRUE(token);
  // Spends the token on a real login, which shows that it is valid and, by the user id below,
  // whose it is.
  const testing::HttpAnswer login =
      testing::MatrixHttp(TestHomeserver::instance())
          .call("POST", "/_matrix/client/v3/login", {{"type", "m.login.token"}, {"token", token->toStdString()}});
  ASSERT_EQ(login.status, 200);
  EXPECT_EQ(login.json()["user_id"], user.userId);
}

TEST_F(LoginTokenFetchTest, ARefusalEndsAtOnceWithItsAnswer) {
  struct Case {
    bool offered;
    bool needAuth;
    int status;
  };
  // The 401 comes from the server's own demand for authentication, the 404 from a queued answer.
  // Neither is throttling, so one request is sent and no wait is asked for.
  for (const Case& c : std::vector<Case>{{true, true, 401}, {false, false, 404}}) {
    if (c.offered) {
      server->offerLoginTokens(c.needAuth);
    } else {
      server->offerLoginTokens(false);
      server->failNext(kPath, 404, R"({"errcode":"M_UNRECOGNIZED","error":"Unrecognized request"})");
    }
    log::DebugLog::instance().clear();
    waits.clear();
    const int before = server->requestCount("POST", kPath);
    EXPECT_FALSE(runTask(fetcherFor(server->baseUrl())->fetch()));
    EXPECT_EQ(server->requestCount("POST", kPath) - before, 1);
    EXPECT_TRUE(waits.empty());
    ASSERT_EQ(fallbacks().size(), 1);
    // Compares only the start, up to the opening brace: the status is fixed, while the rest of the
    // JSON body is the server's own wording.
    EXPECT_TRUE(fallbacks()[0].startsWith(s("umzug:token: HTTP ") + QString::number(c.status) + s(": {")))
        << fallbacks()[0].toStdString();
  }
}

TEST_F(LoginTokenFetchTest, TheOldTokenGoesOnlyToItsOwnSecureServer) {
  server->offerLoginTokens(false);
  // Three reasons to refuse: plain HTTP, a scheme that is not HTTP at all, and an HTTPS address
  // carrying a user name.
  for (const std::string& address :
       {std::string("http://alt.example.org"), std::string("ftp://127.0.0.1"), std::string("https://user@127.0.0.1")}) {
    const int before = server->requestCount("POST", kPath);
    log::DebugLog::instance().clear();
    EXPECT_FALSE(runTask(fetcherFor(address)->fetch())) << address;
    EXPECT_EQ(server->requestCount("POST", kPath), before);
    // The whole list is compared, so the log must be cleared for each address. The fixed sentence
    // instead of an HTTP status shows that the address was turned down, not answered.
    EXPECT_EQ(fallbacks(),
              QStringList{QString::fromUtf8("umzug:token: Heimserver der alten Sitzung nicht sicher erreichbar")});
  }
}

}  // namespace
}  // namespace diz::umzug
