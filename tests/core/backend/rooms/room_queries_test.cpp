// The rooms' queries answer from the mirror and the state cache at once; what is missing is
// fetched in the background, at most once at a time per room.

#include "backend/services/room_queries.h"
#include "backend/state/state_event_conversion.h"
#include "dev_log_capture.h"
#include "rooms_fixture.h"

#include <algorithm>

using namespace diz::backend;
using namespace diz::backend::testing;
using diz::Json;
namespace bridge = diz::bridge;

namespace {

using std::chrono::milliseconds;

// Several tests rely on this room being absent from the mirror until they put it there themselves.
const QString kRoom = QStringLiteral("!r:example.org");

// Starts from a summary and overrides only level and membership. Tests set further fields on the
// returned copy before it goes into the mirror, so later changes to that copy reach the mirror
// only by putting it again.
DizRoom roomWith(const QString& id, qint64 level, DizMembership membership = DizMembership::join) {
  DizRoom room = DizRoom::fromSummary(summaryOf(id));
  room.ownPowerLevel = level;
  room.membership = membership;
  return room;
}

using RoomQueriesTest = RoomsFacadeTest;

// A room that is not mirrored has no level to report, so the answer is 0 rather than an error.
TEST_F(RoomQueriesTest, PowerLevelsAndAdminsFollowTheMirror) {
  EXPECT_EQ(facade->ownPowerLevel(kRoom), 0);
  EXPECT_FALSE(facade->room(kRoom));
  EXPECT_TRUE(facade->allRooms().isEmpty());
  struct Case {
    qint64 level;
    bool admin;
  };
  // The pair 49 and 50 pins the boundary: admin starts at exactly 50. Each pass puts the same room
  // id again, so the answers must come from the latest record and not from the first one seen.
  for (const Case& c : {Case{0, false}, Case{49, false}, Case{50, true}, Case{100, true}}) {
    putRoom(roomWith(kRoom, c.level));
    EXPECT_EQ(facade->ownPowerLevel(kRoom), c.level);
    EXPECT_EQ(facade->isAdmin(kRoom), c.admin) << c.level;
  }
  // The mirror still holds a room with level 100 here, so the 0 shows that no level leaks over to
  // an unknown id.
  EXPECT_EQ(facade->ownPowerLevel(s("!unbekannt:example.org")), 0);
  mirror.clear();
  EXPECT_EQ(facade->ownPowerLevel(kRoom), 0);
  EXPECT_FALSE(facade->isMirrorLoaded());
}

TEST_F(RoomQueriesTest, SpacesAndDirectChatsAreFoundInTheMirror) {
  DizRoom space = roomWith(s("!space:example.org"), 0);
  space.isSpace = true;
  DizRoom first = roomWith(s("!eins:example.org"), 0);
  first.parentSpaceIds = {s("!space:example.org")};
  DizRoom other = roomWith(s("!zwei:example.org"), 0);
  // The space sought is the second parent, so a lookup that read only the first entry would lose
  // this room.
  other.parentSpaceIds = {s("!anders:example.org"), s("!space:example.org")};
  DizRoom direct = roomWith(s("!direkt:example.org"), 0);
  direct.isDirect = true;
  direct.directPartnerId = s("@bert:example.org");
  // A partner id is set but isDirect is not, which makes this the counterexample for the direct
  // room lookup below.
  DizRoom group = roomWith(s("!gruppe:example.org"), 0);
  group.directPartnerId = s("@carla:example.org");
  mirror.replaceRooms({space, first, other, direct, group});

  EXPECT_EQ(facade->roomsInSpace(s("!space:example.org")),
            (QStringList{s("!eins:example.org"), s("!zwei:example.org")}));
  EXPECT_EQ(facade->directRoomIdWith(s("@bert:example.org")), s("!direkt:example.org"));
  // Only a direct room counts.
  EXPECT_FALSE(facade->directRoomIdWith(s("@carla:example.org")));
  // This room is not among the five mirrored ones; the answer is an empty list.
  EXPECT_TRUE(facade->typingMembers(kRoom).isEmpty());
}

// The rooms naming a parent, the long way: every mirrored room looked at.
QStringList namingParent(const QList<DizRoom>& rooms, const QString& parent) {
  // Testing with contains adds a room once even if it names the parent twice, and the result keeps
  // the order of the given rooms. Both matter, because the lists are compared element by element
  // with those of the mirror.
  QStringList ids;
  for (const DizRoom& room : rooms) {
    if (room.parentSpaceIds.contains(parent)) ids.append(room.roomId);
  }
  return ids;
}

// One mirror runs through a chain of changes, and after each of them the quick lookups are
// compared with handwritten lists and with a plain walk over all rooms.
TEST_F(RoomQueriesTest, TheRoomsOfASpaceFollowEveryChangeOfTheMirror) {
  const QString spaceA = s("!a:example.org");
  const QString spaceB = s("!b:example.org");
  const auto child = [](const char* id, QStringList parents) {
    DizRoom room = roomWith(s(id), 0);
    room.parentSpaceIds = std::move(parents);
    return room;
  };
  // The steps capture this room by reference and put it twice, in the first list and in the list
  // without the children, so it must stay unchanged in between.
  DizRoom space = roomWith(spaceA, 0);
  space.isSpace = true;
  // inA and inB are the complete expected contents after the step, not the difference to the step
  // before.
  struct Step {
    const char* name;
    std::function<void()> apply;
    QStringList inA;
    QStringList inB;
  };
  // The steps build on each other, so their order is part of the test. Inserting or moving one
  // changes the expected lists of those after it.
  const std::vector<Step> steps = {
      {"the first list",
       [&] {
         // !z is handed in before !m but expected after it: the answer is ordered by room id, not
         // by insertion. !b is not mirrored yet, and its children are found all the same, since a
         // room's parent ids are enough.
         mirror.replaceRooms({space, child("!z:example.org", {spaceA}), child("!m:example.org", {spaceA, spaceB}),
                              child("!c:example.org", {spaceB})});
       },
       {s("!m:example.org"), s("!z:example.org")},
       {s("!c:example.org"), s("!m:example.org")}},
      {"a room moves to the other space",
       [&] { mirror.upsertRooms({child("!z:example.org", {spaceB})}); },
       {s("!m:example.org")},
       {s("!c:example.org"), s("!m:example.org"), s("!z:example.org")}},
      {"a room becomes a space, with its new name",
       [&] {
         // This puts !b into the mirror for the first time. Its children named it before that, so
         // their list must stay as it was while !b itself joins the spaces.
         DizRoom turned = child("!b:example.org", {});
         turned.isSpace = true;
         turned.name = s("Neuer Space");
         mirror.upsertRooms({turned});
       },
       {s("!m:example.org")},
       {s("!c:example.org"), s("!m:example.org"), s("!z:example.org")}},
      {"and a plain room again",
       [&] { mirror.upsertRooms({child("!b:example.org", {})}); },
       {s("!m:example.org")},
       {s("!c:example.org"), s("!m:example.org"), s("!z:example.org")}},
      {"a parent named twice counts once",
       [&] {
         // !d names the same parent twice and must appear once in the list of !a.
         mirror.upsertRooms({child("!d:example.org", {spaceA, spaceA}), child("!a0:example.org", {spaceA})});
       },
       {s("!a0:example.org"), s("!d:example.org"), s("!m:example.org")},
       {s("!c:example.org"), s("!m:example.org"), s("!z:example.org")}},
      {"the same parents again change nothing",
       [&] {
         // The room is built anew with equal parents, so it must neither appear twice nor drop out
         // of either space.
         mirror.upsertRooms({child("!m:example.org", {spaceA, spaceB})});
       },
       {s("!a0:example.org"), s("!d:example.org"), s("!m:example.org")},
       {s("!c:example.org"), s("!m:example.org"), s("!z:example.org")}},
      {"removed rooms and unknown ids",
       [&] {
         // !m has two parents and must vanish from both lists, while the id that was never
         // mirrored must do no harm.
         mirror.removeRooms({s("!m:example.org"), s("!d:example.org"), s("!gibtsnicht:example.org")});
       },
       {s("!a0:example.org")},
       {s("!c:example.org"), s("!z:example.org")}},
      {"a room losing every parent",
       [&] { mirror.upsertRooms({child("!a0:example.org", {})}); },
       {},
       {s("!c:example.org"), s("!z:example.org")}},
      {"a list without the children",
       [&] {
         // Replacing drops whatever the new list leaves out: !c and !z disappear from !b although
         // nobody removed them by name.
         mirror.replaceRooms({space, child("!neu:example.org", {spaceB})});
       },
       {},
       {s("!neu:example.org")}},
      {"cleared", [&] { mirror.clear(); }, {}, {}},
      {"filled again after clearing",
       [&] { mirror.upsertRooms({child("!z:example.org", {spaceA})}); },
       {s("!z:example.org")},
       {}},
  };
  for (const Step& step : steps) {
    step.apply();
    EXPECT_EQ(facade->roomsInSpace(spaceA), step.inA) << step.name;
    EXPECT_EQ(facade->roomsInSpace(spaceB), step.inB) << step.name;
    // Taken after the step, so the reference walk and the lookups see the same state.
    const QList<DizRoom> all = mirror.rooms();
    EXPECT_EQ(mirror.roomIdsInSpace(spaceA), namingParent(all, spaceA)) << step.name;
    EXPECT_EQ(mirror.roomIdsInSpace(spaceB), namingParent(all, spaceB)) << step.name;
    // The spaces as a walk over every room finds them, in room id order and as they are now.
    QStringList spaceIds;
    QStringList spaceNames;
    for (const DizRoom& room : mirror.spaces()) {
      spaceIds.append(room.roomId);
      // Names are compared as well as ids, because a space list holding outdated records would
      // still have the right ids. After !b is put as a space, its entry must read "Neuer Space".
      spaceNames.append(room.name);
    }
    QStringList walkedIds;
    QStringList walkedNames;
    for (const DizRoom& room : all) {
      if (!room.isSpace) continue;
      walkedIds.append(room.roomId);
      walkedNames.append(room.name);
    }
    EXPECT_EQ(spaceIds, walkedIds) << step.name;
    EXPECT_EQ(spaceNames, walkedNames) << step.name;
    EXPECT_EQ(facade->hasRoom(s("!z:example.org")), facade->room(s("!z:example.org")).has_value()) << step.name;
    // The lookups by id answer as a walk over the listed rooms, also for a room put anew.
    for (const char* id : {"!a:example.org", "!z:example.org", "!m:example.org", "!c:example.org", "!d:example.org",
                           "!a0:example.org", "!neu:example.org", "!gibtsnicht:example.org"}) {
      // The linear search is the reference for find, contains and room, which must agree on
      // whether the id is there.
      const auto listed = std::find_if(all.cbegin(), all.cend(), [&](const DizRoom& r) { return r.roomId == s(id); });
      const DizRoom* found = mirror.find(s(id));
      // This has to be an ASSERT: the checks below dereference listed, which is valid only if the
      // walk found the room whenever the mirror did.
      ASSERT_EQ(found != nullptr, listed != all.cend()) << step.name << " " << id;
      EXPECT_EQ(mirror.contains(s(id)), found != nullptr) << step.name << " " << id;
      EXPECT_EQ(mirror.room(s(id)).has_value(), found != nullptr) << step.name << " " << id;
      // For an absent id there is nothing more to compare.
      if (!found) continue;
      EXPECT_EQ(found->roomId, s(id)) << step.name;
      EXPECT_EQ(found->parentSpaceIds, listed->parentSpaceIds) << step.name << " " << id;
      EXPECT_EQ(found->isSpace, listed->isSpace) << step.name << " " << id;
    }
  }
  EXPECT_TRUE(facade->hasRoom(s("!z:example.org")));
  // The remaining room still names !a as its parent, yet being named does not make !a a mirrored
  // room.
  EXPECT_FALSE(facade->hasRoom(spaceA));
}

// The counter tells apart an answer that could not be given from one where there is nothing to
// give.
TEST_F(RoomQueriesTest, TheInviterIsTheSenderOfTheOwnMemberEvent) {
  EXPECT_FALSE(facade->inviterOf(kRoom));
  // The room is not in the mirror, so the question counts as a fallback.
  EXPECT_EQ(counter("einladenderVon").fallbackCalls, 1);

  // An invitation into a group: nothing to tell, nothing counted.
  putRoom(roomWith(kRoom, 0, DizMembership::invite));
  EXPECT_FALSE(facade->inviterOf(kRoom));
  EXPECT_EQ(counter("einladenderVon").fallbackCalls, 1);

  // For a direct invitation an inviter is expected. Without a cached member event the answer is
  // missing, and the count rises from 1 to 2.
  DizRoom direct = roomWith(kRoom, 0, DizMembership::invite);
  direct.isDirect = true;
  putRoom(direct);
  EXPECT_FALSE(facade->inviterOf(kRoom));
  EXPECT_EQ(counter("einladenderVon").fallbackCalls, 2);

  // The event's state key is the invited user and its sender is the inviter; the answer must be
  // the sender, @bert.
  cache.putType(kRoom, s("m.room.member"),
                {fetchedStateEventOf(stateEvent("m.room.member", "@ich:example.org", R"({"membership":"invite"})",
                                                "@bert:example.org"))});
  EXPECT_EQ(facade->inviterOf(kRoom), s("@bert:example.org"));
}

TEST_F(RoomQueriesTest, MayInviteNeedsJoinAndTheInviteLevel) {
  struct Case {
    const char* name;
    std::optional<const char*> content;  // none: power levels not cached
    qint64 ownLevel;
    DizMembership membership;
    bool may;
  };
  // A missing invite value and the text "50" both act as level 0, so an own level of 0 is enough.
  // Level 100 helps neither without membership nor without cached power levels.
  const std::vector<Case> cases = {
      {"no invite value", R"({"users":{}})", 0, DizMembership::join, true},
      {"level reaches it", R"({"invite":50})", 50, DizMembership::join, true},
      {"level below it", R"({"invite":50})", 49, DizMembership::join, false},
      {"invite is no integer", R"({"invite":"50"})", 0, DizMembership::join, true},
      {"not joined", R"({"invite":0})", 100, DizMembership::invite, false},
      {"power levels not cached", std::nullopt, 100, DizMembership::join, false},
  };
  for (const Case& c : cases) {
    // Each case gets its own cache and facade, so power levels cached by an earlier case cannot
    // answer for the uncached one. The mirror is shared, which is fine because the room is put
    // again each time.
    StateCache fresh{clock.asClock()};
    RoomsFacade rooms{[] { return std::optional<QString>(kOwnUser); }, [this] { return handle; }, mirror, fresh};
    putRoom(roomWith(kRoom, c.ownLevel, c.membership));
    if (c.content) {
      fresh.putType(kRoom, s("m.room.power_levels"),
                    {fetchedStateEventOf(stateEvent("m.room.power_levels", "", *c.content))});
      ASSERT_TRUE(rooms.cachedPowerLevels(kRoom)) << c.name;
    } else {
      EXPECT_FALSE(rooms.cachedPowerLevels(kRoom)) << c.name;
    }
    EXPECT_EQ(rooms.mayInvite(kRoom), c.may) << c.name;
  }
  // Of the six cases only the uncached one counts. A refusal for level or membership is a proper
  // answer, not a fallback.
  EXPECT_EQ(counter("darfEinladen").fallbackCalls, 1);
}

TEST_F(RoomQueriesTest, ReceiptsAreFetchedOnceAndFreshForTenSeconds) {
  mirrorRooms({kRoom});
  // The scripted result is empty on purpose: a room without receipts must count as fetched too.
  theDouble().script(51, okValue(QList<bridge::ReceiptRecord>{}));
  EXPECT_TRUE(facade->readReceipts(kRoom).isEmpty());
  // A second ask while the fetch runs starts no other.
  EXPECT_TRUE(facade->readReceipts(kRoom).isEmpty());
  EXPECT_EQ(callsOf(51).size(), 1);
  EXPECT_EQ(counter("readReceipts").fallbackCalls, 2);
  // The receipts are empty before and after the fetch, so only the recorded fetch time shows that
  // it has finished.
  ASSERT_TRUE(waitFor([this] { return mirror.receiptsFetchedAt(kRoom).has_value(); }));

  // One millisecond short of ten seconds the result is still fresh: both asks are answered
  // natively, and no second call goes out.
  clock.advance(milliseconds(9999));
  EXPECT_TRUE(facade->readReceipts(kRoom).isEmpty());
  EXPECT_TRUE(facade->readReceipts(kRoom).isEmpty());
  EXPECT_EQ(counter("readReceipts (keine)").nativeCalls, 2);
  EXPECT_EQ(callsOf(51).size(), 1);

  // Now exactly 10000 ms have passed, and the next ask fetches again. The new answer must be
  // scripted before that ask.
  clock.advance(milliseconds(1));
  const qint64 at = 1'700'000'000'000;
  theDouble().script(
      51, okValue(QList<bridge::ReceiptRecord>{bridge::ReceiptRecord{s("@bert:example.org"), s("$e1"), at}}));
  // This ask only starts the fetch; its result is read after the wait.
  facade->readReceipts(kRoom);
  ASSERT_TRUE(waitFor([this] { return !mirror.receiptsOf(kRoom).isEmpty(); }));
  const ReceiptMap receipts = facade->readReceipts(kRoom);
  EXPECT_EQ(receipts.value(s("@bert:example.org")), (ReadReceipt{s("$e1"), QDateTime::fromMSecsSinceEpoch(at)}));
  EXPECT_EQ(counter("readReceipts (Belege da)").nativeCalls, 1);
}

TEST_F(RoomQueriesTest, AFailedReceiptFetchIsCountedAndMayRunAgain) {
  // Must exist before the fetch starts, so that the failure line is captured.
  DevLogCapture devLog;
  mirrorRooms({kRoom});
  theDouble().script(51, errorFrame(s("Netzwerkfehler: weg")));
  facade->readReceipts(kRoom);
  // Failures of the fetch have a counter of their own, apart from the one for the question itself.
  ASSERT_TRUE(waitFor([] { return counter("readReceipts:holen").fallbackCalls == 1; }));
  EXPECT_TRUE(devLog.contains(s("[Spiegel] Lesebelege in !r:example.org nicht geholt: Netzwerkfehler: weg")));
  theDouble().script(51, okValue(QList<bridge::ReceiptRecord>{}));
  // The clock has not moved, so the second call shows that a failed fetch does not start the ten
  // seconds of freshness.
  facade->readReceipts(kRoom);
  EXPECT_EQ(callsOf(51).size(), 2);
}

TEST_F(RoomQueriesTest, TheOwnReadMarkerIsFetchedAtMostOncePerRoom) {
  mirrorRooms({kRoom, s("!z:example.org")});
  // A successful answer without a marker. It must be remembered as known, or the room would be
  // fetched over and over.
  theDouble().script(37, okValue(std::optional<QString>()));
  EXPECT_FALSE(facade->ownReadMarker(kRoom));
  EXPECT_FALSE(facade->ownReadMarker(kRoom));
  EXPECT_EQ(callsOf(37).size(), 1);
  EXPECT_EQ(counter("eigenerLesebeleg").fallbackCalls, 2);
  // The return value is empty both while the fetch runs and after it, so the wait asks repeatedly
  // until an ask counts as native. The check after it proves that this polling started no further
  // call.
  ASSERT_TRUE(waitFor([this] {
    facade->ownReadMarker(kRoom);
    return counter("eigenerLesebeleg").nativeCalls > 0;
  }));
  EXPECT_EQ(callsOf(37).size(), 1);

  theDouble().script(37, okValue(std::optional<QString>(s("$gelesen"))));
  facade->ownReadMarker(s("!z:example.org"));
  ASSERT_TRUE(waitFor([this] { return mirror.ownReadMarker(s("!z:example.org")).has_value(); }));
  EXPECT_EQ(facade->ownReadMarker(s("!z:example.org")), s("$gelesen"));

  // A failure counts and is not asked again either.
  theDouble().script(37, errorFrame(s("Speicherfehler: kaputt")));
  facade->ownReadMarker(s("!y:example.org"));
  ASSERT_TRUE(waitFor([] { return counter("eigenerLesebeleg:holen").fallbackCalls == 1; }));
  facade->ownReadMarker(s("!y:example.org"));
  // Three calls in all, one for each room, with the failed one not repeated. Receipts behave
  // differently: there a failure may be fetched again at once.
  EXPECT_EQ(callsOf(37).size(), 3);

  // Forgotten requests ask again.
  facade->clearRequests();
  theDouble().script(37, okValue(std::optional<QString>()));
  facade->ownReadMarker(kRoom);
  EXPECT_EQ(callsOf(37).size(), 4);
}

TEST_F(RoomQueriesTest, ChangesOfTheMirrorAndTheCacheAreOneNotice) {
  int notices = 0;
  QObject::connect(&facade->changes(), &RoomsChanges::changed, [&notices] { ++notices; });
  mirrorRooms({kRoom});
  EXPECT_EQ(notices, 1);
  cache.putType(kRoom, s("m.room.topic"), {fetchedStateEventOf(stateEvent("m.room.topic", "", R"({"topic":"T"})"))});
  // The notice for a cache change arrives only after the delay has run on the test clock, whereas
  // the mirror's was counted right away.
  clock.runFor(StateCache::kNotifyDelay);
  EXPECT_EQ(notices, 2);
  // Nothing after the facade went.
  facade.reset();
  // The mirror outlives the facade, so its changes must no longer reach the listener.
  mirror.clear();
  EXPECT_EQ(notices, 2);
}

// Needs no fixture, since the decision depends only on the arguments passed in.
TEST(ReadMarkerDecision, SkipsWhatNeedsNoMarker) {
  const DizMessage confirmed = messageOf("$neu", DizSendState::synced);
  const DizMessage sending = messageOf("$neu", DizSendState::sending);
  struct Case {
    const char* name;
    qint64 second;
    qint64 first;
    std::optional<QString> position;
    std::optional<DizMessage> message;
    QString text;
  };
  // An unconfirmed message is skipped even with counters at 3. With $neu confirmed and already the
  // position, both counters must be 0 to skip; a single 1 leads to sending, as does a position of
  // $alt.
  const std::vector<Case> cases = {
      {"no message", 0, 0, std::nullopt, std::nullopt, s("ReadMarkerSkip(kein Ereignis vorhanden)")},
      {"still sending", 3, 3, std::nullopt, sending, s("ReadMarkerSkip(Ereignis nicht bestätigt (sending))")},
      {"read, counters 0", 0, 0, s("$neu"), confirmed, s("ReadMarkerSkip(bereits gelesen, Zähler steht auf 0)")},
      {"read, a counter left", 1, 0, s("$neu"), confirmed, s("ReadMarkerSend($neu, public: false)")},
      {"behind", 0, 0, s("$alt"), confirmed, s("ReadMarkerSend($neu, public: false)")},
  };
  for (const Case& c : cases) {
    // The false handed in here is what reappears as "public: false" in the expected texts.
    const ReadMarkerDecision decision = readMarkerSkipReason(c.second, c.first, c.position, false, c.message);
    // Both outcomes offer toText, so one text comparison checks which outcome was chosen as well
    // as its details.
    const QString text = std::visit([](const auto& d) { return d.toText(); }, decision);
    EXPECT_EQ(text, c.text) << c.name;
  }
}

}  // namespace
