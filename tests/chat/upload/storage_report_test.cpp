// The storage booking of uploads against the local servers over HTTPS: the app server checks
// the token and records each body; the subject is the space the room belongs to, or the user.

#include "base/diz_error.h"
#include "chat/composer/upload_report.h"

#include "app_state.h"
#include "local_servers.h"
#include "run_task.h"

#include <QSslCertificate>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace diz::chat {
namespace {

using diz::testing::runTask;

// Sends storage reports and releases to local servers and compares what the app server recorded
// with what was asked. Each fixture test builds a StorageReportService on a target that carries a
// registered token, an invented one or none, runs its task to the end with runTask and then reads
// the recorded requests. Refusals come back as a DizError whose message carries the HTTP status.
// The last test checks only how a media id is read from an address.
class StorageReport : public ::testing::Test {
 protected:
  // The dummy auth stage completes the registration in a single request, so the answer already
  // holds the access token.
  std::string registerToken(const std::string& localpart) {
    httplib::Client client("127.0.0.1", servers.homeserver().port());
    const nlohmann::json body{{"username", localpart},
                              {"password", "geheim-123"},
                              {"auth", {{"type", "m.login.dummy"}}}};
    const httplib::Result result = client.Post("/_matrix/client/v3/register", body.dump(), "application/json");
    // The result is empty when no answer came, so it is tested before its status is read. It
    // throws because gtest's ASSERT macros need a function returning void; the exception fails the
    // calling test.
    if (!result || result->status != 200) throw std::runtime_error("registration failed");
    return nlohmann::json::parse(result->body).at("access_token").get<std::string>();
  }
  StorageReportTarget targetWith(std::optional<std::string> token) {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Replaces the default CA list, so this client accepts certificates issued under the local
    // servers' CA.
    tls.setCaCertificates(QSslCertificate::fromData(QByteArray::fromStdString(servers.caPem())));
    StorageReportTarget target;
    target.homeServer = QUrl(QString::fromStdString(servers.baseUrl()));
    // The token is captured by value because the callback outlives this call. An empty optional
    // stands for "no token", and the tests expect no request then.
    target.headers = [token]() -> std::optional<shared::HttpHeaders> {
      if (!token) return std::nullopt;
      return shared::HttpHeaders{
          {QStringLiteral("Content-Type"), QStringLiteral("application/json")},
          {QStringLiteral("Authorization"), QStringLiteral("Bearer ") + QString::fromStdString(*token)}};
    };
    target.http = std::make_shared<shared::HttpClient>(tls);
    return target;
  }
  std::vector<nlohmann::json> recordedBodies() {
    std::vector<nlohmann::json> bodies;
    for (const auto& request : servers.appServer().requests("POST", kStorageReportPath)) {
      bodies.push_back(nlohmann::json::parse(request.body));
    }
    return bodies;
  }

  // gtest builds a new fixture object for each test, so the request counts start at zero and
  // absolute counts can be asserted.
  diz::testing::LocalServers servers;
};

TEST_F(StorageReport, BookedOnTheRoomsSpaceOrOnTheUser) {
  StorageReportService service(targetWith(registerToken("uta")));
  struct Case {
    const char* name;
    backend::DizRoom room;
    const char* subjectType;
    const char* subjectId;
  };
  backend::DizRoom channel;
  channel.roomId = QStringLiteral("!kanal:localhost");
  // Two parents, of which the first is expected as the subject: the order of this list decides
  // which space is charged.
  channel.parentSpaceIds = {QStringLiteral("!verein:localhost"), QStringLiteral("!zweiter:localhost")};
  backend::DizRoom space;
  space.roomId = QStringLiteral("!verein:localhost");
  space.isSpace = true;
  backend::DizRoom direct;
  // Neither a space nor inside one, so the user is charged and subject_id is sent as an empty
  // string, not left out.
  direct.roomId = QStringLiteral("!direkt:localhost");
  const Case cases[] = {
      {"channel", channel, "space", "!verein:localhost"},
      {"space", space, "space", "!verein:localhost"},
      {"outside spaces", direct, "user", ""},
  };
  int index = 0;
  for (const Case& c : cases) {
    // Id and size change with each case, up to Datei2 with 1002 bytes, so a body left from an
    // earlier case cannot match.
    const QString mediaId = QStringLiteral("Datei") + QString::number(index);
    runTask(reportMediaStorage(service, QUrl(QStringLiteral("mxc://localhost/") + mediaId), 1000 + index, c.room));
    const std::vector<nlohmann::json> bodies = recordedBodies();
    // Exactly one body per call; it must be an ASSERT because back() on an empty vector is
    // undefined.
    ASSERT_EQ(int(bodies.size()), index + 1) << c.name;
    // nlohmann sorts object keys by default, so the order written here does not matter. Comparing
    // the dumps also tells 1000 from 1000.0, which == would treat as equal.
    EXPECT_EQ(bodies.back().dump(), nlohmann::json({{"media_id", mediaId.toStdString()},
                                                    {"bytes", 1000 + index},
                                                    {"subject_type", c.subjectType},
                                                    {"subject_id", c.subjectId}})
                                        .dump())
        << c.name;
    ++index;
  }
  // Not an mxc address: nothing is booked.
  runTask(reportMediaStorage(service, QUrl(QStringLiteral("https://localhost/x")), 5, direct));
  EXPECT_EQ(recordedBodies().size(), 3u);
}

TEST_F(StorageReport, TheTokenDecides) {
  StorageReportService withoutToken(targetWith(std::nullopt));
  runTask(withoutToken.report(10, QStringLiteral("m1"), QStringLiteral("user")));
  EXPECT_EQ(servers.appServer().requestCount("POST", kStorageReportPath), 0);

  // The prefix checked below ends in 4, so it accepts 401 as well as 403 but no 5xx status.
  StorageReportService forged(targetWith(std::string("kein-echtes-token")));
  try {
    runTask(forged.report(10, QStringLiteral("m1"), QStringLiteral("user")));
    ADD_FAILURE() << "a refused report is a failure";
  } catch (const DizError& error) {
    EXPECT_TRUE(error.message().startsWith(QStringLiteral("storage report failed: 4")))
        << error.message().toStdString();
  }

  const std::string token = registerToken("ulf");
  StorageReportService service(targetWith(token));
  runTask(service.report(10, QStringLiteral("m2"), QStringLiteral("user")));
  const auto requests = servers.appServer().requests("POST", kStorageReportPath);
  ASSERT_FALSE(requests.empty());
  // at() throws on a missing header, so a request without one fails the test too.
  EXPECT_EQ(requests.back().headers.at("authorization"), "Bearer " + token);
  EXPECT_EQ(nlohmann::json::parse(requests.back().body).at("media_id"), "m2");
}

TEST_F(StorageReport, AReleaseNamesTheMediaIdAndARefusalFails) {
  auto service = std::make_shared<StorageReportService>(targetWith(registerToken("ute")));
  runTask(releaseStoredMedia(service, QUrl(QStringLiteral("mxc://localhost/Beleg7"))));
  const auto requests = servers.appServer().requests("POST", kStorageRemovePath);
  ASSERT_EQ(requests.size(), 1u);
  // The whole body is compared: a release carries the media id alone, without size or subject.
  EXPECT_EQ(nlohmann::json::parse(requests.back().body).dump(), R"({"media_id":"Beleg7"})");
  // No media id: nothing is asked.
  runTask(releaseStoredMedia(service, QUrl(QStringLiteral("https://localhost/Beleg7"))));
  EXPECT_EQ(servers.appServer().requestCount("POST", kStorageRemovePath), 1);

  auto forged = std::make_shared<StorageReportService>(targetWith(std::string("kein-echtes-token")));
  try {
    runTask(releaseStoredMedia(forged, QUrl(QStringLiteral("mxc://localhost/Beleg8"))));
    ADD_FAILURE() << "a refused release is a failure";
  } catch (const DizError& error) {
    EXPECT_TRUE(error.message().startsWith(QStringLiteral("storage remove failed: 4")))
        << error.message().toStdString();
  }
}

TEST_F(StorageReport, OnlyAnAnswerOf200ReleasesAndNothingIsAskedWithoutTokenOrMediaId) {
  struct Case {
    const char* name;
    bool token;
    const char* uri;
    int answer;  // 0: the server's own answer
    // True for refused answers as well: the request goes out and only its answer fails.
    bool asked;
    const char* failure;  // nullptr: completes
  };
  const Case cases[] = {
      {"200", true, "mxc://localhost/Beleg1", 0, true, nullptr},
      {"204 is no success", true, "mxc://localhost/Beleg2", 204, true, "storage remove failed: 204"},
      {"500", true, "mxc://localhost/Beleg3", 500, true, "storage remove failed: 500"},
      {"no token: no request", false, "mxc://localhost/Beleg4", 0, false, nullptr},
      {"an mxc URI without a path: no request", true, "mxc://localhost/", 0, false, nullptr},
      {"an https URI: no request", true, "https://localhost/Beleg5", 0, false, nullptr},
  };
  const std::string token = registerToken("uwe");
  for (const Case& c : cases) {
    auto service = std::make_shared<StorageReportService>(targetWith(c.token ? std::optional(token) : std::nullopt));
    // Set before the call, since it applies to the next request on that path. A 204 answer carries
    // no body, hence the empty string.
    if (c.answer != 0) servers.appServer().answerNext(kStorageRemovePath, c.answer, c.answer == 204 ? "" : "{}");
    // Requests add up over the cases of this test, so each case is measured against the count
    // before it.
    const int before = servers.appServer().requestCount("POST", kStorageRemovePath);
    QString failure;
    try {
      runTask(releaseStoredMedia(service, QUrl(QString::fromUtf8(c.uri))));
    } catch (const DizError& error) {
      failure = error.message();
    }
    // A null QString equals an empty one, so a case that completes compares equal. Here the full
    // message is compared, status included.
    EXPECT_EQ(failure, c.failure ? QString::fromUtf8(c.failure) : QString()) << c.name;
    const auto requests = servers.appServer().requests("POST", kStorageRemovePath);
    ASSERT_EQ(static_cast<int>(requests.size()), before + (c.asked ? 1 : 0)) << c.name;
    if (c.asked) {
      const std::string id = QUrl(QString::fromUtf8(c.uri)).path().mid(1).toStdString();
      // The extra parentheses keep the macro from splitting its arguments at the comma inside the
      // braces.
      EXPECT_EQ(nlohmann::json::parse(requests.back().body), (nlohmann::json{{"media_id", id}})) << c.name;
      EXPECT_EQ(requests.back().headers.at("authorization"), "Bearer " + token) << c.name;
    }
  }
}

// Uses TEST without the fixture, so no servers are started for it.
TEST(StorageReportIds, MediaIdOfMxcAddresses) {
  EXPECT_EQ(mxcMediaId(QUrl(QStringLiteral("mxc://server.example/AbCd"))), QStringLiteral("AbCd"));
  EXPECT_FALSE(mxcMediaId(QUrl(QStringLiteral("https://server.example/AbCd"))));
  // The path is just a slash, which must yield no id rather than an empty one.
  EXPECT_FALSE(mxcMediaId(QUrl(QStringLiteral("mxc://server.example/"))));
}

}  // namespace
}  // namespace diz::chat
