// The group call screen's rules: the stage's layout by participants, share and focus; whom a
// meeting recording asks and by which key; the recording state as read from the room.
#include "chat/groupcall/group_call_rules.h"

#include "backend/base/json.h"
#include "run_task.h"

#include <gtest/gtest.h>

using diz::Json;
using diz::calls::MeetingRecordingService;
using diz::calls::MeetingRecordingState;
using diz::groupcall::consentKeyOf;
using diz::groupcall::planStage;
using diz::groupcall::StageLayout;
using diz::groupcall::StagePlan;

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

// The count includes the own user, who comes first: people(3) is @ich:hs, @p1:hs, @p2:hs. The loop
// starts at 1 for that reason, and 0 needs its own exit because the list starts with one entry.
QStringList people(int count) {
  if (count == 0) return {};
  QStringList all{s("@ich:hs")};
  for (int i = 1; i < count; ++i) all << QStringLiteral("@p%1:hs").arg(i);
  return all;
}

// A share wins over a focus, and a focus over the number of people. With neither, up to two people
// get one column, three or four get two, and from five on the speaker is shown large.
TEST(GroupCallStage, LaysOutByParticipantsShareAndFocus) {
  const struct {
    const char* what;
    int count;
    bool sharing;
    // Empty means nobody is focused. An id that is not among the participants, such as @weg:hs, is
    // ignored, and the layout falls back to the one by number.
    QString focused;
    QString speaker;
    // In order: the layout, the large participant, the others, the columns. With five people and
    // @p3:hs speaking, the others are @ich, @p1, @p2 and @p4, in their call order and without the
    // large one. A share names no large participant and lists everybody.
    StagePlan plan;
  } cases[] = {
      {"nobody", 0, false, {}, {}, {StageLayout::empty, {}, {}, 1}},
      {"one fills the stage", 1, false, {}, {}, {StageLayout::grid, {}, people(1), 1}},
      {"two are stacked", 2, false, {}, s("@p1:hs"), {StageLayout::grid, {}, people(2), 1}},
      {"three in two columns", 3, false, {}, s("@p1:hs"), {StageLayout::grid, {}, people(3), 2}},
      {"four in two columns", 4, false, {}, s("@p2:hs"), {StageLayout::grid, {}, people(4), 2}},
      {"five: the speaker large",
       5,
       false,
       {},
       s("@p3:hs"),
       {StageLayout::focus, s("@p3:hs"), {s("@ich:hs"), s("@p1:hs"), s("@p2:hs"), s("@p4:hs")}, 1}},
      {"five, no speaker known: the first remote one",
       5,
       false,
       {},
       s("@p1:hs"),
       {StageLayout::focus, s("@p1:hs"), {s("@ich:hs"), s("@p2:hs"), s("@p3:hs"), s("@p4:hs")}, 1}},
      {"focus in a small call",
       3,
       false,
       s("@ich:hs"),
       s("@p1:hs"),
       {StageLayout::focus, s("@ich:hs"), {s("@p1:hs"), s("@p2:hs")}, 1}},
      {"focus of one alone leaves no strip", 1, false, s("@ich:hs"), {}, {StageLayout::focus, s("@ich:hs"), {}, 1}},
      {"a focused one who left", 3, false, s("@weg:hs"), s("@p1:hs"), {StageLayout::grid, {}, people(3), 2}},
      {"focus over the speaker",
       6,
       false,
       s("@p5:hs"),
       s("@p1:hs"),
       {StageLayout::focus, s("@p5:hs"), {s("@ich:hs"), s("@p1:hs"), s("@p2:hs"), s("@p3:hs"), s("@p4:hs")}, 1}},
      {"a share goes before the focus", 3, true, s("@p1:hs"), s("@p1:hs"), {StageLayout::share, {}, people(3), 1}},
  };
  for (const auto& c : cases) {
    // Whole plans are compared, so a wrong column count or strip order fails the row as much as a
    // wrong layout.
    EXPECT_EQ(planStage(people(c.count), c.sharing, c.focused, c.speaker), c.plan) << c.what;
  }
}

// The key is the start time if there is one, else the job, else the fixed word "active". In the
// "by its start" row both start and job are present and the start wins, so the order of these
// checks matters.
TEST(GroupCallConsent, AsksEveryoneButTheStarterOncePerRecording) {
  const QDateTime start = QDateTime::fromString(s("2026-03-01T10:00:00.000Z"), Qt::ISODateWithMs);
  const std::optional<QString> own = s("@ich:hs");
  const struct {
    const char* what;
    std::optional<MeetingRecordingState> state;
    // No value means the user is not asked; a value identifies the recording the question belongs
    // to.
    std::optional<QString> key;
  } cases[] = {
      {"no recording", std::nullopt, std::nullopt},
      {"not running", MeetingRecordingState{false, s("job"), s("@anna:hs"), start}, std::nullopt},
      {"the starter is not asked", MeetingRecordingState{true, s("job"), s("@ich:hs"), start}, std::nullopt},
      {"by its start", MeetingRecordingState{true, s("job"), s("@anna:hs"), start}, start.toString(Qt::ISODateWithMs)},
      {"by its job without a start", MeetingRecordingState{true, s("job"), s("@anna:hs"), std::nullopt}, s("job")},
      {"neither: active", MeetingRecordingState{true, std::nullopt, s("@anna:hs"), std::nullopt}, s("active")},
      {"without starter everyone is asked", MeetingRecordingState{true, s("job"), std::nullopt, std::nullopt},
       s("job")},
  };
  for (const auto& c : cases) EXPECT_EQ(consentKeyOf(c.state, own), c.key) << c.what;
}

// Values of the wrong JSON type are not converted: the text "true" does not count as running, and
// a job of 7 is dropped. One bad field leaves the others in place.
TEST(GroupCallConsent, ReadsTheRecordingStateAsTheRecorderWritesIt) {
  const struct {
    const char* what;
    std::optional<Json> content;
    // No value is kept for missing content or content that is no object. An empty object is
    // different: it gives a state that is present but not running.
    std::optional<MeetingRecordingState> state;
  } cases[] = {
      {"none", std::nullopt, std::nullopt},
      {"no object", Json::array(), std::nullopt},
      {"running",
       Json{{"active", true}, {"jobId", "j1"}, {"startedBy", "@a:hs"}, {"startedAt", "2026-03-01T10:00:00Z"}},
       MeetingRecordingState{true, s("j1"), s("@a:hs"),
                             QDateTime::fromString(s("2026-03-01T10:00:00Z"), Qt::ISODateWithMs)}},
      {"\"true\" as text does not run", Json{{"active", "true"}, {"jobId", "j1"}},
       MeetingRecordingState{false, s("j1"), std::nullopt, std::nullopt}},
      {"fields that are no text are absent",
       Json{{"active", true}, {"jobId", 7}, {"startedBy", false}, {"startedAt", 12}},
       MeetingRecordingState{true, std::nullopt, std::nullopt, std::nullopt}},
      {"an unparsable start is absent", Json{{"active", true}, {"startedAt", "gestern"}},
       MeetingRecordingState{true, std::nullopt, std::nullopt, std::nullopt}},
      {"ended", Json::object(), MeetingRecordingState{false, std::nullopt, std::nullopt, std::nullopt}},
  };
  for (const auto& c : cases) EXPECT_EQ(MeetingRecordingService::parse(c.content), c.state) << c.what;
}

}  // namespace

namespace {

// The session is checked first, then whether a recording runs, then its job. Each row breaks one
// condition and keeps the ones checked before it intact, so the text shows which check stopped the
// call.
TEST(GroupCallConsent, AStopWithoutSessionRecordingOrJobFailsWithItsText) {
  const struct {
    const char* what;
    // An empty token is treated like a missing one, with the same error text.
    std::optional<QString> token;
    std::optional<Json> recording;
    const char* error;
  } cases[] = {
      {"no session", std::nullopt, Json{{"active", true}, {"jobId", "j1"}}, "not logged in"},
      {"an empty token", s(""), Json{{"active", true}, {"jobId", "j1"}}, "not logged in"},
      {"no recording state", s("tok"), std::nullopt, "no active recording"},
      {"not running", s("tok"), Json{{"active", false}, {"jobId", "j1"}}, "no active recording"},
      {"no job", s("tok"), Json{{"active", true}}, "state-event has no jobId"},
  };
  for (const auto& c : cases) {
    // Both lambdas refer to the row c, which lives in the table and so outlasts the service built
    // in this pass of the loop.
    MeetingRecordingService service(
        MeetingRecordingService::Parts{{}, [&c] { return c.token; }, [&c](const QString&) { return c.recording; }});
    try {
      diz::testing::runTask(service.stopRecording(s("!r:hs")));
      ADD_FAILURE() << c.what << ": no failure";
    } catch (const diz::calls::MeetingRecordingError& error) {
      EXPECT_EQ(error.message(), s(c.error)) << c.what;
    }
  }
}

}  // namespace
