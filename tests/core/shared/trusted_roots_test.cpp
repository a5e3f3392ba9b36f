// The app's TLS roots: exactly the two shipped ones (plus a CA that the setting adds, which is how
// tests and development reach loopback servers), and real HTTPS on loopback that refuses an
// unknown CA and accepts the one the setting added.

#include "shared/trusted_roots.h"
#include "backend/base/transport_error.h"
#include "base/diz_error.h"
#include "failure_text.h"
#include "https_fixture.h"
#include "run_task.h"
#include "shared/http_client.h"

#include <QFile>
#include <QSslKey>

#include <optional>

#include <gtest/gtest.h>
#include "test_text.h"

using namespace diz::shared;
using diz::backend::TransportError;
using diz::testing::HttpsFixture;
using diz::testing::runTask;

namespace {

// Reads a shipped certificate from the program's Qt resources. A name that is not there fails the
// running test and yields an empty text.
QString resource(const char* name) {
  QFile file(s(":/assets/certs/") + s(name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return QString::fromUtf8(file.readAll());
}

TEST(TrustedRoots, ExactlyTheTwoShippedRootsInTheirOrder) {
  const TrustedRoots roots;
  ASSERT_EQ(roots.certificates().size(), 2);
  EXPECT_EQ(roots.certificates()[0].subjectInfo(QSslCertificate::CommonName), QStringList{s("ISRG Root X1")});
  EXPECT_EQ(roots.certificates()[1].subjectInfo(QSslCertificate::CommonName), QStringList{s("ISRG Root X2")});
  // The two roots differ in key type, RSA first and elliptic curve second, so this also notices
  // two files swapped under each other's name.
  EXPECT_EQ(roots.certificates()[0].publicKey().algorithm(), QSsl::Rsa);
  EXPECT_EQ(roots.certificates()[1].publicKey().algorithm(), QSsl::Ec);
  EXPECT_EQ(roots.pems(), (QList<QString>{resource("isrg_root_x1.pem"), resource("isrg_root_x2.pem")}));
  EXPECT_EQ(roots.pems(), TrustedRoots::builtInPems());
  // The configuration's CA list must equal the app's own. Were the roots added to Qt's default
  // list instead, any authority the system knows would be accepted too.
  EXPECT_EQ(roots.configuration().caCertificates(), roots.certificates()) << "none of the platform's";
  EXPECT_EQ(roots.configuration().peerVerifyMode(), QSslSocket::VerifyPeer);
}

TEST(TrustedRoots, TheSettingAddsACaAfterTheShippedRoots) {
  HttpsFixture server("/ping");
  const TrustedRoots roots(server.caFile());
  ASSERT_EQ(roots.pems().size(), 3);
  EXPECT_EQ(roots.pems().mid(0, 2), TrustedRoots::builtInPems());
  // Compares the parsed certificates rather than the texts, so differences in line ends or
  // surrounding text in the CA file do not matter.
  EXPECT_EQ(QSslCertificate::fromData(roots.pems()[2].toUtf8()), QSslCertificate::fromPath(server.caFile()));
}

// A CA file that is missing and one that holds no certificate both end in a DizError whose text
// names the path. Carrying on with the shipped roots alone would show up much later, as a
// handshake failure with no hint of the setting.
TEST(TrustedRoots, ANamedCaFileThatCannotBeReadFailsLoudly) {
  HttpsFixture server("/ping");
  const QString missing = server.dir() + s("/fehlt.pem");
  // The constructor does the reading, so building the object inside the lambda is enough to bring
  // out the failure.
  EXPECT_TRUE(diz::testing::failureText<diz::DizError>([&] { TrustedRoots roots(missing); }).contains(missing));
  const QString empty = server.dir() + s("/leer.pem");
  QFile file(empty);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("kein Zertifikat");
  file.close();
  EXPECT_TRUE(diz::testing::failureText<diz::DizError>([&] { TrustedRoots roots(empty); }).contains(empty));
}

TEST(HttpClient, TheAddedCaIsAcceptedOnRealHttps) {
  HttpsFixture server("/ping");
  server.answer(200, "pong");
  HttpClient client(TrustedRoots(server.caFile()).configuration());
  const HttpResponse response = runTask(client.get(QUrl(server.url())));
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, QByteArrayLiteral("pong"));
  EXPECT_EQ(response.header("content-type"), QByteArrayLiteral("application/json"));
  // A status such as 404 comes back in the response. Exceptions are kept for requests that got no
  // usable answer, so callers must look at the status themselves.
  server.answer(404, "{}");
  EXPECT_EQ(runTask(client.get(QUrl(server.url()))).status, 404) << "any status is an answer";
}

TEST(HttpClient, APostCarriesItsBodyAndHeadersAndARedirectIsOnlyAnAnswer) {
  HttpsFixture server("/_diz/client/anmelden");
  server.answer(200, R"({"kennung": "k"})");
  HttpClient client(TrustedRoots(server.caFile()).configuration());
  const HttpResponse response =
      runTask(client.post(QUrl(server.url()), QByteArrayLiteral(R"({"plattform":"windows"})"),
                          {{s("Content-Type"), s("application/json")}, {s("X-DIZ-Client"), s("kennung")}}));
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, QByteArrayLiteral(R"({"kennung": "k"})"));
  EXPECT_EQ(server.lastBody(), R"({"plattform":"windows"})");
  EXPECT_EQ(server.lastHeader("Content-Type"), "application/json");
  EXPECT_EQ(server.lastHeader("X-DIZ-Client"), "kennung");

  // A redirect is not followed: the headers (a token among them) never go to another address.
  server.redirectTo("https://elsewhere.example/");
  // 307 tells a client to repeat the same method and body at the new address, so a client that
  // followed it would send the post and its Authorization header along.
  server.answer(307, "");
  // Remembered because the server has already counted the first post. One more request afterwards
  // means the client asked once and did not try again.
  const int before = server.requests();
  const HttpResponse moved =
      runTask(client.post(QUrl(server.url()), QByteArrayLiteral("{}"), {{s("Authorization"), s("Bearer tok")}}));
  EXPECT_EQ(moved.status, 307);
  EXPECT_EQ(moved.header("location"), QByteArrayLiteral("https://elsewhere.example/"));
  EXPECT_EQ(server.requests(), before + 1);
}

TEST(HttpClient, AServerOfAnUnknownCaIsRefused) {
  HttpsFixture server("/ping");
  // A second server with a CA of its own. Its CA is a valid extra root in the second case, which
  // shows that adding one CA opens the way only to servers under that CA.
  HttpsFixture other("/ping");
  const struct {
    const char* name;
    TrustedRoots roots;
  } cases[] = {
      {"the shipped roots alone", TrustedRoots()},
      {"the shipped roots and another CA", TrustedRoots(other.caFile())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpClient client(c.roots.configuration());
    try {
      runTask(client.get(QUrl(server.url())));
      ADD_FAILURE() << "the request got through";
    } catch (const TransportError& error) {
      EXPECT_EQ(error.kind(), TransportError::Kind::TlsHandshake) << error.message().toStdString();
    }
  }
  // The handshake fails before any HTTP is sent, so no address, header or body of the request
  // reached the server in either case.
  EXPECT_EQ(server.requests(), 0);
}

TEST(HttpClient, AClientThatGoesLeavesItsRequestToFinish) {
  HttpsFixture server("/ping");
  server.answer(200, "spaet");
  auto client = std::make_unique<HttpClient>(TrustedRoots(server.caFile()).configuration());
  // A QCoro task starts running when it is called, so the request is already under way when the
  // client is destroyed on the next line. What the coroutine needs after that point must not live
  // in the client.
  QCoro::Task<HttpResponse> pending = client->get(QUrl(server.url()));
  client.reset();
  EXPECT_EQ(runTask(std::move(pending)).body, QByteArrayLiteral("spaet"));
}

TEST(HttpClient, AServerThatDoesNotAnswerInTimeIsATimeOut) {
  HttpsFixture server("/ping");
  server.hold();
  HttpClient client(TrustedRoots(server.caFile()).configuration());
  try {
    // The third argument is the silence limit for this one request. It is short so that the held
    // server is given up after 300 ms.
    runTask(client.get(QUrl(server.url()), {}, std::chrono::milliseconds(300)));
    ADD_FAILURE() << "an answer came";
  } catch (const TransportError& error) {
    EXPECT_EQ(error.kind(), TransportError::Kind::Timeout) << error.message().toStdString();
  }
}

// A server that keeps sending, slowly or without end, is cut off by the request's own limits.
TEST(HttpClient, ADrippingOrEndlessAnswerEndsAtTheDeadlineOrTheCap) {
  // An empty failure means the whole body must arrive. The cap is inclusive: 64 * 1024 = 65536
  // bytes pass, and 65537 fail as an HttpProtocol error instead of being cut short.
  const struct {
    const char* name;
    bool drip;
    std::size_t size;
    std::optional<TransportError::Kind> failure;
  } cases[] = {
      {"within the cap", false, 4096, std::nullopt},
      {"the cap exactly", false, 64 * 1024, std::nullopt},
      {"past the cap", false, 64 * 1024 + 1, TransportError::Kind::HttpProtocol},
      {"far past the cap", false, 8 * 1024 * 1024, TransportError::Kind::HttpProtocol},
      // 10 KiB a second: within the cap and never silent until the deadline.
      {"small pieces without end", true, 0, TransportError::Kind::Timeout},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpsFixture server("/ping");
    if (c.drip) server.drip();
    server.answer(200, std::string(c.size, 'x'));
    // Loaded machines take their time for the handshake; only the endless answer meets the deadline.
    const std::chrono::milliseconds total(c.drip ? 2000 : 20000);
    // The limits belong to the client: the total time for a request, however lively the server is,
    // and the largest body in bytes. The silence limit is passed with each request instead.
    HttpClient client(TrustedRoots(server.caFile()).configuration(), {total, 64 * 1024});
    // The silence time-out alone would never end the dripping answer; for the others it is long
    // enough that a loaded machine's slow start is no silence.
    const std::chrono::milliseconds silence(c.drip ? 1000 : 10000);
    std::optional<TransportError::Kind> failure;
    // Stays 0 when the request throws, so it is compared with the size only in the cases that
    // should succeed.
    std::size_t received = 0;
    try {
      received = static_cast<std::size_t>(runTask(client.get(QUrl(server.url()), {}, silence), 30000).body.size());
    } catch (const TransportError& error) {
      failure = error.kind();
    }
    EXPECT_EQ(failure, c.failure) << "received " << received;
    if (!c.failure) {
      EXPECT_EQ(received, c.size);
    }
  }
}

// The process's shared roots come from the setting as it is at their first use.
TEST(SharedRoots, TheStartSequenceHandsOnTheRootsTheClientsTrust) {
  HttpsFixture server("/ping");
  server.answer(200, "geteilt");
  // The variable is set only around the first call. The shared roots are made once per process, so
  // if anything had used them earlier, the added CA would be missing and the count below would be
  // 2 instead of 3.
  qputenv(TrustedRoots::kExtraCaVariable, server.caFile().toUtf8());
  ensureTrustedRoots();
  qunsetenv(TrustedRoots::kExtraCaVariable);
  ensureTrustedRoots();
  const QList<QString> pems = trustedRootPems();
  ASSERT_EQ(pems.size(), 3) << "made once: the later change of the setting does not count";
  EXPECT_EQ(pems.mid(0, 2), TrustedRoots::builtInPems());
  EXPECT_EQ(trustedRootCertificates().size(), 3);
  // A client from newHttpClient gets no configuration here, so it reaches this loopback server
  // only because it trusts the shared roots with the added CA.
  EXPECT_EQ(runTask(newHttpClient()->get(QUrl(server.url()))).body, QByteArrayLiteral("geteilt"));
}

}  // namespace
