// The readers over the mirror: the member list through the core with the members the mirror
// keeps on an empty answer, and the small readers of contacts, approvals and personal rooms,
// which answer their empty result for anything unexpected.

#include "backend/mirror/mirror_readers.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/state_cache.h"
#include "cycle_fixture.h"
#include "dev_log_capture.h"
#include "manual_time.h"
#include "native_fixture.h"
#include "run_task.h"

#include <gtest/gtest.h>

using namespace diz::backend;
using namespace diz::backend::testing;
using diz::Json;
namespace bridge = diz::bridge;

namespace {

// Runs the member reader of a RoomsFacade against a scripted native double, then tries the small
// Json readers without any fixture. A member test scripts answers for operations 58 and 57, drives
// the coroutine to its end through load(), and compares the returned list with what the mirror
// holds and what the debug log counted under "mitglieder". The facade asks for its handle through
// a lambda, so a test can take the handle away after the facade was built. The reader tests pass
// optional Json straight in, except the last, which calls the readers that look up the installed
// backend themselves.
class LoadMembersTest : public ::testing::Test {
 protected:
  // The double and the debug log are shared beyond one test, so both are emptied first; the call
  // lists and counters checked below would otherwise include earlier work. The room list has to be
  // set as well, because loadMembers asks nothing while the mirror has no room list.
  void SetUp() override {
    theDouble().reset();
    diz::log::DebugLog::instance().clear();
    handle = openMirror();
    mirror.replaceRooms({DizRoom::fromSummary(summaryOf(room))});
  }
  // Ids count up from zero: users(3) gives @u0, @u1 and @u2 at example.org.
  static QList<DizUser> users(int count) {
    QList<DizUser> out;
    for (int i = 0; i < count; ++i) out.append(DizUser{QStringLiteral("@u%1:example.org").arg(i)});
    return out;
  }
  QList<DizUser> load() { return diz::testing::runTask(rooms.loadMembers(room)); }

  const QString room = s("!r:example.org");
  ManualClock clock;
  std::optional<bridge::DizSpiegel> handle;
  RoomMirror mirror;
  StateCache cache{clock.asClock()};
  // Members are built in the order they are declared, so handle, mirror and cache have to stand
  // above the facade that uses them. The second lambda reads handle at the time of the call, which
  // is why handle.reset() in a test reaches this facade.
  RoomsFacade rooms{[] { return std::optional<QString>(s("@ich:example.org")); }, [this] { return handle; }, mirror,
                    cache};
};

TEST_F(LoadMembersTest, TheAnswerBecomesTheMirroredMemberList) {
  theDouble().script(58, okValue(quint32(2)));
  theDouble().script(57, okValue(QList<bridge::MemberRecord>{
                             bridge::MemberRecord{s("@a:example.org"), std::nullopt, std::nullopt, s("join"), 0},
                             bridge::MemberRecord{s("@b:example.org"), s("Bert"), std::nullopt, s("join"), 50}}));
  const QList<DizUser> members = load();
  // The expected users are built from the id alone, in the order of the records, although the
  // second record also carries a name and the number 50.
  EXPECT_EQ(members, (QList<DizUser>{DizUser{s("@a:example.org")}, DizUser{s("@b:example.org")}}));
  EXPECT_EQ(mirror.membersOf(room), members);
  EXPECT_EQ(counter("mitglieder").nativeCalls, 1);
  // The count is asked first, then the members.
  ASSERT_EQ(callsOf(58).size(), 1);
  ASSERT_EQ(callsOf(57).size(), 1);
  // callsOf gives positions in one shared call list, so a smaller position means an earlier call.
  // The two size checks before it must be ASSERTs, since first() needs a list that is not empty.
  EXPECT_LT(callsOf(58).first(), callsOf(57).first());
}

TEST_F(LoadMembersTest, AnEmptyAnswerKeepsTheMirroredMembers) {
  mirror.setMembers(room, users(12));
  theDouble().script(58, okValue(quint32(0)));
  theDouble().script(57, okValue(QList<bridge::MemberRecord>{}));
  EXPECT_EQ(load().size(), 12);
  EXPECT_EQ(mirror.membersOf(room).size(), 12);
  EXPECT_TRUE(debugTexts().contains(s("Mitglieder: leere Antwort für !r:example.org — behalte 12")));
  // An answer that was set aside in favour of the mirrored members does not count as a native
  // call.
  EXPECT_EQ(counter("mitglieder").nativeCalls, 0);

  RoomMirror bare;
  bare.replaceRooms({DizRoom::fromSummary(summaryOf(room))});
  // This mirror knows the room but has no members to keep, so the same empty answer is taken as
  // the result and counted: nativeCalls goes from 0 to 1. The missing own user id does not hinder
  // the load.
  RoomsFacade onBare{[] { return std::optional<QString>(); }, [this] { return handle; }, bare, cache};
  theDouble().script(58, okValue(quint32(0)));
  theDouble().script(57, okValue(QList<bridge::MemberRecord>{}));
  EXPECT_TRUE(diz::testing::runTask(onBare.loadMembers(room)).isEmpty());
  EXPECT_EQ(counter("mitglieder").nativeCalls, 1);
}

TEST_F(LoadMembersTest, WithoutHandleOrRoomListNothingIsAskedOrCounted) {
  // A mirror that never got replaceRooms is not loaded. That stops the first load although a
  // handle is there; the second load has a room list but no handle.
  RoomMirror unloaded;
  RoomsFacade beforeRooms{[] { return std::optional<QString>(); }, [this] { return handle; }, unloaded, cache};
  EXPECT_TRUE(diz::testing::runTask(beforeRooms.loadMembers(room)).isEmpty());
  handle.reset();
  EXPECT_TRUE(load().isEmpty());
  // Operation 58 comes first in a load, so its absence shows that neither load got as far as the
  // native side.
  EXPECT_TRUE(callsOf(58).isEmpty());
  EXPECT_TRUE(diz::log::DebugLog::instance().counters().isEmpty());
}

TEST_F(LoadMembersTest, AFailureIsLoggedCountedAndAnswersNoMembers) {
  DevLogCapture devLog;
  // The three mirrored members are there to show the difference from an empty answer: after a
  // failure the caller gets an empty list, not the kept members.
  mirror.setMembers(room, users(3));
  // The failure hits the count, the first of the two calls, so no answer for 57 is needed.
  theDouble().script(58, errorFrame(s("Netzwerkfehler")));
  EXPECT_TRUE(load().isEmpty());
  EXPECT_EQ(counter("mitglieder").fallbackCalls, 1);
  EXPECT_EQ(devLog.lines().filter(s("[Spiegel] Mitglieder nativ nicht geladen")).size(), 1);
}

TEST(MirrorReaders, ListsGiveTheTextFormsOfTheirElements) {
  struct Case {
    const char* name;
    std::optional<Json> content;
    QStringList texts;
  };
  // Elements need not be text: the number 1 comes out as "1". A single text is not treated as a
  // list of one, and content that is itself a list has no field to look up.
  const std::vector<Case> cases = {
      {"a number and a user id", Json{{"approved", Json::array({1, "@a:example.org"})}}, {s("1"), s("@a:example.org")}},
      {"a text instead of a list", Json{{"approved", "@a:example.org"}}, {}},
      {"field missing", Json::object(), {}},
      {"no content", std::nullopt, {}},
      {"content that is a list", Json::array({"@a:example.org"}), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(listTextsOf(c.content, "approved"), c.texts) << c.name;
}

TEST(MirrorReaders, OnlyTheValueTrueSwitchesInviteApprovalOn) {
  struct Case {
    std::optional<Json> content;
    bool on;
  };
  // There is no conversion to bool: the text "true" and the number 1 both leave approval off, as
  // does absent content.
  const std::vector<Case> cases = {
      {Json{{"require_invite_approval", true}}, true},
      {Json{{"require_invite_approval", "true"}}, false},
      {Json{{"require_invite_approval", 1}}, false},
      {Json{{"require_invite_approval", false}}, false},
      {std::nullopt, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isTrueOf(c.content, "require_invite_approval"), c.on) << (c.content ? c.content->dump() : "none");
  }
}

TEST(MirrorReaders, ARoomIdMustBeANonEmptyText) {
  // Empty text, a number and absent content all end in nullopt, so a caller has one case to check
  // before using the id.
  EXPECT_EQ(nonEmptyTextOf(Json{{"room_id", "!k:example.org"}}, "room_id"), s("!k:example.org"));
  EXPECT_EQ(nonEmptyTextOf(Json{{"room_id", ""}}, "room_id"), std::nullopt);
  EXPECT_EQ(nonEmptyTextOf(Json{{"room_id", 5}}, "room_id"), std::nullopt);
  EXPECT_EQ(nonEmptyTextOf(std::nullopt, "room_id"), std::nullopt);
}

TEST(MirrorReaders, WithoutAnInstalledBackendEveryReaderAnswersEmpty) {
  // The backend is installed for the whole process, so it is removed here in case another test
  // left one behind. The readers below must then cope without it.
  DizBackend::uninstall();
  EXPECT_TRUE(contactIds().isEmpty());
  EXPECT_TRUE(approvedMembers(s("!space:example.org")).isEmpty());
  EXPECT_FALSE(requiresInviteApproval(s("!space:example.org")));
  EXPECT_EQ(expenseRoomId(), std::nullopt);
  EXPECT_EQ(personalNotesRoomId(), std::nullopt);
}

}  // namespace
