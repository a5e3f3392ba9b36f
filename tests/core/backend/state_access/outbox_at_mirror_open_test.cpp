// The app's outbox reads its stored entries when the mirror opens: the first reading happens
// once a handle exists, so an earlier start step cannot mark it loaded with nothing in it.
// Its own process, so that nothing else loaded the app-wide outbox first.

#include "native_test_env.h"

#include "backend/composition/compose_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/outbox/state_outbox.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace diz::backend;
using namespace diz::backend::testing;

namespace {

const char* kStored =
    R"([{"ziel":"!r:hs|com.diz.note|a","raum":"!r:hs","typ":"com.diz.note","schluessel":"a","inhalt":{"t":1},"erstellt":5},)"
    R"({"ziel":"!r:hs|com.diz.note|b","raum":"!r:hs","typ":"com.diz.note","schluessel":"b","inhalt":{"t":2},"erstellt":6}])";

class OutboxAtMirrorOpen : public NativeTest {};

TEST_F(OutboxAtMirrorOpen, ReadsTheStoredEntriesWhenTheHandleArrives) {
  MirrorService::instance().setHandle(std::nullopt);
  composeBackend(s("https://hs.example"));
  StateOutbox& outbox = appStateOutbox();
  EXPECT_FALSE(outbox.isLoaded());
  EXPECT_EQ(callCountOf(49), 0) << "no handle, nothing to read";

  theDouble().script(49, okText(s(kStored)));
  MirrorService::instance().setHandle(openMirror());
  EXPECT_TRUE(QTest::qWaitFor([&] { return outbox.isLoaded(); }, 5000));
  EXPECT_EQ(callCountOf(49), 1);
  ASSERT_EQ(outbox.entries().size(), 2);
  EXPECT_EQ(outbox.entries().at(0).itemKey, s("!r:hs|com.diz.note|a"));

  // A second handle (the store reopened) does not read again over what is in memory.
  MirrorService::instance().setHandle(openMirror());
  QCoreApplication::processEvents();
  EXPECT_EQ(callCountOf(49), 1);
}

}  // namespace
