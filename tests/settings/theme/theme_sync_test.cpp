// The theme choice between two sign-ins of one user, each with its own account graph on the
// real native core: a choice made on one device reaches the other through sync, an older
// choice is answered by writing the newer one back, and a manifest that never answers does not
// keep a device from following the account.

#include "native_account.h"
#include "run_task.h"
#include "test_homeserver.h"
#include "test_text.h"

#include "backend/account_data/account_data_store.h"
#include "backend/base/json.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/sync_cycle_apply.h"
#include "backend/session/native_session_provider.h"
#include "bridge/operations.h"
#include "settings/theme/builtin_themes.h"
#include "settings/theme/theme_store.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace diz::testing {
namespace {

using settings::ThemeStore;

struct Told {
  std::optional<QString> id;
  qint64 stamp = 0;
  bool operator==(const Told&) const = default;
};

// One device: its sign-in, its account graph fed by its own sync cycles, and its theme store.
class ThemeDevice {
 public:
  explicit ThemeDevice(NativeAccount signedIn) : account(std::move(signedIn)) {
    account.openMirror();
    TestHomeserver& server = TestHomeserver::instance();
    backend::AccountGraph::Options options;
    options.homeServer = q(server.baseUrl());
    graph = backend::AccountGraph::create(std::move(options));
    QList<QString> roots;
    for (const std::string& pem : server.rootCertificates()) roots.append(q(pem));
    graph->sessions().setRootCertificates(roots);
    graph->mirrorService().setSession(q(account.credentials().userId), q(account.credentials().deviceId),
                                      q(account.credentials().accessToken));
    graph->mirrorService().setHandle(account.mirror());
    for (const settings::AppTheme& theme : settings::builtinThemes()) store.registerTheme(theme);
    store.setAccountDataAccess([weak = std::weak_ptr<backend::AccountGraph>(graph)] {
      const std::shared_ptr<backend::AccountGraph> held = weak.lock();
      return std::shared_ptr<backend::AccountDataStore>(held, &held->accountDataStore());
    });
    store.setChangeHandler([this](std::optional<QString> id, qint64 stamp) -> QCoro::Task<void> {
      told.append(Told{std::move(id), stamp});
      co_return;
    });
  }

  // Polls with a timeout of 1 s, as NativeAccount::syncUntil does: a real server keeps the empty
  // answer of a timeout=0 poll for a while, so the same since would not see what came since.
  void sync() { graph->syncCycleApply().apply(account.sync(1)); }
  void syncUntil(const char* what, const std::function<bool()>& holds) {
    const bool reached = QTest::qWaitFor(
        [&] {
          sync();
          return holds();
        },
        30000);
    ASSERT_TRUE(reached) << what;
  }
  // What the server holds for this user, as this device's core reads it.
  std::optional<Json> storedChoice() {
    const std::optional<QString> text =
        runTask(bridge::nativeGetAccountData(account.mirror(), ThemeStore::kAccountDataType));
    if (!text) return std::nullopt;
    return Json::parse(text->toStdString());
  }

  NativeAccount account;
  std::shared_ptr<backend::AccountGraph> graph;
  ThemeStore store;
  QList<Told> told;
};

class ThemeSync : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureNativeBridge();
    first = std::make_unique<ThemeDevice>(NativeAccount::registerNew("theme"));
    second = std::make_unique<ThemeDevice>(first->account.signInAgain());
    first->sync();
    second->sync();
  }

  std::unique_ptr<ThemeDevice> first;
  std::unique_ptr<ThemeDevice> second;
};

TEST_F(ThemeSync, AChoiceOnOneDeviceReachesTheOtherThroughSync) {
  runTask(first->store.start());
  runTask(second->store.start());
  runTask(first->store.select(s("bundled_warm_sunset")));
  const qint64 stamp = first->store.chosenStamp();
  first->syncUntil("the choice on the account", [&] { return first->storedChoice().has_value(); });
  const std::optional<Json> stored = first->storedChoice();
  EXPECT_EQ(stored->dump(), (Json{{"theme_id", "bundled_warm_sunset"}, {"ts", stamp}}.dump()));

  second->syncUntil("the other device's choice", [&] { return !second->told.isEmpty(); });
  EXPECT_EQ(second->told, (QList<Told>{Told{s("bundled_warm_sunset"), stamp}}));
  EXPECT_EQ(second->store.chosenId(), s("bundled_warm_sunset"));

  // "Kein Design" travels as a stamp without an id.
  runTask(second->store.select(std::nullopt));
  second->syncUntil("no theme on the account", [&] {
    const std::optional<Json> none = second->storedChoice();
    return none && !none->contains("theme_id");
  });
  first->syncUntil("no theme", [&] { return !first->store.chosenId().has_value(); });
  // Its own choice first, then the other device's.
  ASSERT_EQ(first->told.size(), 2);
  EXPECT_EQ(first->told.first(), (Told{s("bundled_warm_sunset"), stamp}));
  EXPECT_EQ(first->told.last().id, std::nullopt);
}

TEST_F(ThemeSync, AnOlderChoiceIsAnsweredByWritingTheNewerOneBack) {
  // This device chose later than the other will.
  const qint64 later = QDateTime::currentMSecsSinceEpoch() + 3600 * 1000;
  second->store.setActive(s("bundled_high_contrast_black"), later);
  runTask(second->store.start());
  runTask(first->store.start());
  runTask(first->store.select(s("bundled_midnight_blue")));

  second->syncUntil("the newer choice written back", [&] {
    const std::optional<Json> stored = second->storedChoice();
    return stored && stored->value("theme_id", "") == "bundled_high_contrast_black";
  });
  EXPECT_TRUE(second->told.isEmpty());
  EXPECT_EQ(second->store.chosenId(), s("bundled_high_contrast_black"));
  first->syncUntil("the newer choice", [&] { return first->store.chosenId() == s("bundled_high_contrast_black"); });
  EXPECT_EQ(first->store.chosenStamp(), later);
  EXPECT_EQ(first->told.last(), (Told{s("bundled_high_contrast_black"), later}));
}

TEST_F(ThemeSync, AChoiceStoredOnTheAccountIsReadAtStart) {
  runTask(first->store.select(s("bundled_glossy_white")));
  second->syncUntil("the choice on the account", [&] { return second->storedChoice().has_value(); });
  runTask(second->store.start());
  EXPECT_EQ(second->store.chosenId(), s("bundled_glossy_white"));
  ASSERT_EQ(second->told.size(), 1);
}

TEST_F(ThemeSync, AManifestThatNeverAnswersDoesNotKeepTheDeviceFromFollowingTheAccount) {
  // Takes the connection and says nothing, not even the TLS handshake.
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  ThemeStore::ManifestSource source;
  source.base = QUrl(QStringLiteral("https://127.0.0.1:%1").arg(silent.serverPort()));
  source.deadline = std::chrono::milliseconds(300);
  second->store.setManifestSource(source);
  runTask(first->store.select(s("bundled_warm_sunset")));
  second->syncUntil("the choice on the account", [&] { return second->storedChoice().has_value(); });

  QElapsedTimer timer;
  timer.start();
  runTask(second->store.start());
  EXPECT_LT(timer.elapsed(), 10000);
  EXPECT_FALSE(second->store.manifestLoaded());
  EXPECT_EQ(second->store.chosenId(), s("bundled_warm_sunset"));
  // And it follows later changes too.
  runTask(first->store.select(s("bundled_midnight_blue")));
  second->syncUntil("the next choice", [&] { return second->store.chosenId() == s("bundled_midnight_blue"); });
}

}  // namespace
}  // namespace diz::testing
