// The local servers' executable, as tools/run starts it: it names its address and CA, answers
// the Matrix versions and the app server's endpoints over HTTPS with that CA, and stops on
// SIGTERM.

#include "backend/base/json.h"
#include "run_task.h"
#include "shared/http_client.h"
#include "shared/trusted_roots.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using diz::Json;
using diz::testing::runTask;

namespace {

TEST(LocalServersExecutable, AnswersVersionsOverHttpsWithItsCa) {
  QTemporaryDir dir;
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(QString::fromUtf8(VYNORA_LOCAL_SERVERS), {dir.path()});
  ASSERT_TRUE(process.waitForStarted());
  QString homeServer;
  QString caFile;
  const bool named = QTest::qWaitFor(
      [&] {
        while (process.canReadLine()) {
          const QString line = QString::fromUtf8(process.readLine()).trimmed();
          if (line.startsWith(QString::fromUtf8("VYNORA_HOMESERVER="))) homeServer = line.section(QLatin1Char('='), 1);
          if (line.startsWith(QString::fromUtf8("VYNORA_CA_FILE="))) caFile = line.section(QLatin1Char('='), 1);
        }
        return !homeServer.isEmpty() && !caFile.isEmpty();
      },
      30000);
  ASSERT_TRUE(named) << process.readAllStandardOutput().toStdString();
  EXPECT_TRUE(homeServer.startsWith(QString::fromUtf8("https://127.0.0.1:")));
  EXPECT_TRUE(caFile.startsWith(dir.path()));

  diz::shared::HttpClient withCa(diz::shared::TrustedRoots(caFile).configuration());
  const diz::shared::HttpResponse versions =
      runTask(withCa.get(QUrl(homeServer + QString::fromUtf8("/_matrix/client/versions"))));
  EXPECT_EQ(versions.status, 200);
  const Json body = Json::parse(versions.body.toStdString());
  EXPECT_TRUE(body["versions"].is_array());
  // The app server shares the origin: a request without a token is refused by it, not unknown.
  const diz::shared::HttpResponse status =
      runTask(withCa.post(QUrl(homeServer + QString::fromUtf8("/_diz/social/status")), "{}"));
  EXPECT_EQ(status.status, 401);
  EXPECT_EQ(Json::parse(status.body.toStdString())["errcode"], "M_MISSING_TOKEN");

  // The app server's other endpoints are behind the same origin.
  const diz::shared::HttpResponse installation =
      runTask(withCa.post(QUrl(homeServer + QString::fromUtf8("/_diz/client/anmelden")), R"({"plattform":"linux"})",
                          {{QString::fromUtf8("Content-Type"), QString::fromUtf8("application/json")}}));
  EXPECT_EQ(installation.status, 200);
  EXPECT_TRUE(Json::parse(installation.body.toStdString())["kennung"].is_string());

  // Without the CA the origin is not trusted.
  diz::shared::HttpClient without(diz::shared::TrustedRoots().configuration());
  EXPECT_ANY_THROW(runTask(without.get(QUrl(homeServer + QString::fromUtf8("/_matrix/client/versions")))));

  process.terminate();
  ASSERT_TRUE(process.waitForFinished(30000));
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0);
}

}  // namespace
