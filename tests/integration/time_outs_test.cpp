// Time-outs through the real bridge and a build of the core library whose sync waits only 300 ms
// beyond its long poll for a held answer (the product's waits 30 s; short_waits_library.cpp).
#include "bridge/native_errors.h"
#include "bridge/operations.h"
#include "failure_text.h"
#include "fake_homeserver.h"
#include "native_account.h"
#include "run_task.h"
#include "sync_lookup.h"
#include "test_homeserver.h"

#include <gtest/gtest.h>

namespace diz::testing {
namespace {

using bridge::NativeError;
using namespace std::chrono_literals;

QCoro::Task<void> catchUp(NativeAccount& account) {
  co_await bridge::nativeCatchUp(account.mirror(), account.since(), 0);
}

TEST(Failures, ASyncThatTimesOutGivesANativeError) {
  DIZ_REQUIRE_FAKE_HOMESERVER();
  useNativeLibrary(QStringLiteral(DIZ_SHORT_WAITS_LIB_PATH));
  NativeAccount anna = NativeAccount::registerNew("anna");
  anna.openMirror();
  anna.sync();
  // Longer than the core's own time-out of a poll without waiting (the poll plus 300 ms here).
  TestHomeserver::instance().fake()->stallNext("/_matrix/client/v3/sync", 45s, 1);
  const QString text = failureText<NativeError>([&] { runTask(catchUp(anna), 90000); });
  EXPECT_TRUE(text.contains(QStringLiteral("Zeitüberschreitung"))) << s(text);
  EXPECT_FALSE(text.contains(q(anna.token())));
}

}  // namespace
}  // namespace diz::testing
