// The room-state operations that run on the native session: redaction, the state log and all
// items of a type.

#include "room_state_fill_fixture.h"
#include "run_task.h"

using namespace diz::backend;
using namespace diz::backend::testing;
using diz::Json;
namespace bridge = diz::bridge;
using diz::testing::runTask;

namespace {

const QString kTodo = s("com.diz.todo");

// Adds nothing to the fixture; the separate class gives these tests a suite name of their own.
class RoomStateApiTest : public RoomStateFillTest {};

// Three operations run one after another, with the session scripted once before the first. Each
// has its own operation id on the double and its own counter.
TEST_F(RoomStateApiTest, RedactAndStateLogRunOnTheSession) {
  scriptSession();
  theDouble().script(11, okValue(s("$redaktion")));
  EXPECT_EQ(runTask(api.redact(room, s("$alt"), s("com.diz.plugin.cleanup"))), s("$redaktion"));
  ASSERT_EQ(callsOf(11).size(), 1);
  EXPECT_EQ(counter("redact").nativeCalls, 1);

  theDouble().script(
      6, okValue(QList<bridge::StateLogEntry>{{s("com.diz.todo"), s("a"), s("@anna:x"), s(R"({"v":1})"), 5'000},
                                              {s("com.diz.todo"), s("b"), s("@anna:x"), s("7"), 6'000}}));
  const QList<FetchedStateEvent> log = runTask(api.fetchStateLog(room));
  ASSERT_EQ(log.size(), 2);
  EXPECT_EQ(log[0], (FetchedStateEvent{kTodo, s("a"), s("@anna:x"), Json{{"v", 1}},
                                       QDateTime::fromMSecsSinceEpoch(5'000, Qt::UTC)}));
  // The content "7" is valid JSON but no object, so the entry stays in the log with an empty
  // object as its content.
  EXPECT_EQ(log[1].content, Json::object());
  EXPECT_EQ(counter("fetchStateLog").nativeCalls, 1);

  // The second content cannot be parsed at all. Its item is still returned, with an empty object,
  // so one bad item neither fails the call nor disappears from the result.
  theDouble().script(5, okValue(QList<bridge::StateKeyContent>{{s("a"), s(R"({"v":1})")}, {s("b"), s("kaputt")}}));
  const StateContentMap all = runTask(api.fetchAll(room, kTodo));
  EXPECT_EQ(all.value(s("a")), (Json{{"v", 1}}));
  EXPECT_EQ(all.value(s("b")), Json::object());
  EXPECT_EQ(counter("fetchAll").nativeCalls, 1);
}

}  // namespace
