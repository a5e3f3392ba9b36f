// The storage usage request against the fake app server over HTTPS on loopback: the numbers of
// the reply as the server holds them, the "space" parameter only for a non-empty space id, and
// the failures: no token (nothing sent), another status, a reply without "user".

#include "run_task.h"

#include "app_state.h"
#include "backend/base/json.h"
#include "backend/base/user_message_error.h"
#include "fake_app_server.h"
#include "fake_homeserver.h"
#include "shared/http_client.h"
#include "shared/trusted_roots.h"
#include "spaces/storage_usage.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "test_text.h"

namespace diz::rooms {
namespace {

using diz::testing::FakeAppServer;
using diz::testing::FakeHomeserver;

// Runs fetchStorageUsage against two in-process servers. The constructor writes the app server's
// certificate to a temporary file and builds an HTTP client that trusts it, hold plants numbers in
// the app server's state, and fetch or failureOf then sends the request as the seeded user. The
// tests compare the report or the error text, and look at what the app server recorded.
class StorageRequest : public ::testing::Test {
 protected:
  StorageRequest() : me(homeserver.seedUserWithRooms("me", 0, 0)) {
    const QString caFile = dir.filePath(QStringLiteral("app_ca.pem"));
    QFile file(caFile);
    // EXPECT rather than ASSERT, because a fatal assertion cannot return from a constructor.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(app.caPem()));
    // QFile buffers its writes, so the certificate has to be closed before TrustedRoots is given
    // the path.
    file.close();
    server =
        accounts::AccountServer{QUrl(q(app.baseUrl())),
                                {},
                                std::make_shared<shared::HttpClient>(shared::TrustedRoots(caFile).configuration())};
  }
  void hold(const std::string& key, std::map<std::string, Json>& where, Json usage) {
    // The maps belong to the app server's state, so they are written under its mutex. A second
    // call with the same key replaces the first value.
    std::lock_guard lock(app.state().mutex);
    where[key] = std::move(usage);
  }
  StorageUsageReport fetch(std::optional<QString> spaceId) {
    return diz::testing::runTask(fetchStorageUsage(server, q(me.accessToken), std::move(spaceId)));
  }
  // Returns the text of a UserMessageError, or an empty string when the request succeeds; any
  // other exception leaves the helper and fails the test.
  QString failureOf(std::optional<QString> token) {
    try {
      diz::testing::runTask(fetchStorageUsage(server, std::move(token), std::nullopt));
    } catch (const backend::UserMessageError& error) {
      return error.message();
    }
    return {};
  }

  // The order of these members matters: app is built from homeserver and me is seeded in it, so
  // homeserver comes first. Destruction runs the other way round, so the client in server goes
  // before the servers it talks to.
  FakeHomeserver homeserver;
  FakeAppServer app{homeserver};
  diz::testing::SeededUser me;
  QTemporaryDir dir;
  accounts::AccountServer server;
};

TEST_F(StorageRequest, TheReplysNumbersAsTheServerHoldsThem) {
  hold(me.userId, app.state().userStorage, Json{{"used_bytes", 1536.7}, {"limit_bytes", 1048576}});
  hold("!club:hs", app.state().spaceStorage, Json{{"used_bytes", 900}, {"limit_bytes", 1000}});
  // Were an empty "space" sent, the server would answer with this one.
  hold("", app.state().spaceStorage, Json{{"used_bytes", 1}, {"limit_bytes", 2}});
  // QString() here is a set optional holding an empty id, which differs from nullopt but must lead
  // to the same result. The unknown space has no entry in the server's map, and the request still
  // succeeds with the user's own numbers.
  const struct {
    const char* name;
    std::optional<QString> spaceId;
    std::optional<StorageUsage> space;
  } cases[] = {
      {"own only", std::nullopt, std::nullopt},
      {"empty space id", QString(), std::nullopt},
      {"known space", QStringLiteral("!club:hs"), StorageUsage{900, 1000}},
      {"unknown space", QStringLiteral("!fremd:hs"), std::nullopt},
  };
  for (const auto& c : cases) {
    const StorageUsageReport report = fetch(c.spaceId);
    EXPECT_EQ(report.user, (StorageUsage{1536, 1048576})) << c.name << ": a fraction is cut";
    EXPECT_EQ(report.space, c.space) << c.name;
    const std::vector<diz::testing::appserver::RecordedRequest> asked = app.requests("GET", "/_diz/storage/usage");
    // Stops the test before back() is called on an empty list; back() is the request this round
    // has just sent.
    ASSERT_FALSE(asked.empty());
    const auto& headers = asked.back().headers;
    EXPECT_EQ(headers.at("authorization"), "Bearer " + me.accessToken) << c.name;
    EXPECT_EQ(headers.at("content-type"), "application/json") << c.name;
  }
}

TEST_F(StorageRequest, FailuresCarryTheirTexts) {
  // An empty failure text means the request must succeed. The "space null" row also leaves out
  // limit_bytes, so neither gap may turn a 200 reply into an error.
  const struct {
    const char* name;
    int status;
    const char* body;
    const char* failure;
    std::optional<StorageUsage> space;
  } cases[] = {
      {"refused", 403, R"({"errcode": "M_FORBIDDEN"})", "storage usage failed: 403", std::nullopt},
      {"server error", 500, "{}", "storage usage failed: 500", std::nullopt},
      {"no user", 200, R"({"space": {"used_bytes": 1}})", "storage usage failed: no user", std::nullopt},
      {"space null", 200, R"({"user": {"used_bytes": 5}, "space": null})", "", std::nullopt},
  };
  for (const auto& c : cases) {
    app.answerNext("/_diz/storage/usage", c.status, c.body);
    const QString failure = failureOf(q(me.accessToken));
    if (*c.failure) {
      // Only the start of the message is compared, so text after the status does not break the
      // test.
      EXPECT_TRUE(failure.startsWith(QString::fromUtf8(c.failure))) << c.name << ": " << failure.toStdString();
    } else {
      EXPECT_TRUE(failure.isEmpty()) << c.name << ": " << failure.toStdString();
    }
  }
  // Signed out: nothing is sent.
  const int before = app.requestCount("GET", "/_diz/storage/usage");
  EXPECT_EQ(failureOf(std::nullopt), QStringLiteral("not logged in"));
  EXPECT_EQ(failureOf(QString()), QStringLiteral("not logged in"));
  // Compared with the count taken earlier and not with zero, because the loop above has already
  // sent its requests.
  EXPECT_EQ(app.requestCount("GET", "/_diz/storage/usage"), before);
  // A token the home server does not know is refused by the app server.
  EXPECT_EQ(failureOf(QStringLiteral("falsch")), QStringLiteral("storage usage failed: 401"));
}

}  // namespace
}  // namespace diz::rooms
