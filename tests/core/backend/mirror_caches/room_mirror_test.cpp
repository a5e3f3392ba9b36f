// The room model made from native summaries, and the room mirror's bulk operations, read
// markers, receipts and signals.

#include "backend/mirror/room_mirror.h"
#include "log/debug_log.h"
#include "manual_time.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>
#include "test_text.h"

using namespace diz::backend;
using diz::backend::testing::ManualClock;
namespace bridge = diz::bridge;

namespace {

// The smallest summary the tests build on: a joined room with full notifications and a positive
// activity time. Value initialisation leaves the other members at their defaults, so a test sets
// just what it is about.
bridge::RoomSummary summary(const char* roomId) {
  bridge::RoomSummary r{};
  r.roomId = s(roomId);
  r.displayName = s("Raum");
  r.membership = s("join");
  r.notificationMode = s("all");
  r.lastActivity = 1000;
  return r;
}

// The timestamp ends in 123 ms, so a conversion that rounds to seconds would show up in the field
// test.
bridge::LastMessageSummary lastMessage(const char* eventType, const char* msgtype) {
  bridge::LastMessageSummary m{};
  m.eventId = s("$last");
  m.timestamp = 1'700'000'000'123;
  m.senderId = s("@anna:example.org");
  m.senderName = s("Anna");
  m.msgtype = s(msgtype);
  m.isMessage = true;
  m.body = s("Hallo");
  m.eventType = s(eventType);
  return m;
}

// Builds the room through the real conversion from a summary, so the mirror tests below work with
// models of the same shape as the ones checked here.
DizRoom room(const char* roomId, qint64 lastActivityMs = 1000) {
  bridge::RoomSummary r = summary(roomId);
  r.lastActivity = lastActivityMs;
  return DizRoom::fromSummary(r);
}

// Fields of the same type get different values, such as the counts 3, 1, 7 and 12, so two swapped
// fields fail as surely as a forgotten one. A new field of the summary needs a value and an
// expectation here.
TEST(DizRoomFromSummary, CopiesEveryField) {
  bridge::RoomSummary r = summary("!r:example.org");
  r.displayName = s("Vorstand");
  r.topic = s("Sitzungen");
  r.avatarUrl = s("mxc://example.org/abc");
  r.canonicalAlias = s("#vorstand:example.org");
  r.isDirect = true;
  r.inviterId = s("@ina:example.org");
  r.isSpace = true;
  r.isEncrypted = true;
  r.directUserId = s("@bert:example.org");
  r.membership = s("invite");
  r.powerLevel = 50;
  r.powerLevelKnown = true;
  r.notificationCount = 3;
  r.highlightCount = 1;
  r.unreadCount = 7;
  r.lastActivity = 1'700'000'000'000;
  r.joinedMemberCount = 12;
  r.roomType = s("com.diz.status_room");
  r.parentSpaceIds = {s("!space:example.org")};
  r.creatorId = s("@chef:example.org");
  r.latestEventId = s("$latest");
  r.notificationMode = s("mentions");
  r.lastMessage = lastMessage("m.room.message", "m.text");

  const DizRoom d = DizRoom::fromSummary(r);
  EXPECT_EQ(d.roomId, s("!r:example.org"));
  EXPECT_EQ(d.name, s("Vorstand"));
  EXPECT_EQ(d.topic, s("Sitzungen"));
  // The avatar is optional and is dereferenced next, so a missing one has to end the test at this
  // point.
  ASSERT_TRUE(d.avatar);
  EXPECT_EQ(d.avatar->toString(), s("mxc://example.org/abc"));
  EXPECT_EQ(d.canonicalAlias, s("#vorstand:example.org"));
  EXPECT_TRUE(d.isDirect);
  EXPECT_TRUE(d.isSpace);
  EXPECT_TRUE(d.isEncrypted);
  EXPECT_EQ(d.directPartnerId, s("@bert:example.org"));
  EXPECT_EQ(d.membership, DizMembership::invite);
  EXPECT_EQ(d.ownPowerLevel, 50);
  EXPECT_TRUE(d.powerLevelKnown);
  EXPECT_EQ(d.notificationCount, 3);
  EXPECT_EQ(d.highlightCount, 1);
  EXPECT_EQ(d.unreadCount, 7);
  EXPECT_EQ(d.notifyState, DizNotifyState::mentionsOnly);
  EXPECT_EQ(d.lastActivity.toMSecsSinceEpoch(), 1'700'000'000'000);
  EXPECT_EQ(d.roomType, s("com.diz.status_room"));
  EXPECT_EQ(d.joinedMemberCount, 12);
  EXPECT_EQ(d.latestEventId, s("$latest"));
  EXPECT_EQ(d.parentSpaceIds, QStringList{s("!space:example.org")});
  EXPECT_EQ(d.creatorId, s("@chef:example.org"));
  EXPECT_EQ(d.inviterId, s("@ina:example.org"));
  ASSERT_TRUE(d.lastMessage);
  // The last message gets its room id from the summary around it, since the id is handed to the
  // message conversion separately.
  EXPECT_EQ(d.lastMessage->roomId, s("!r:example.org"));
  EXPECT_EQ(d.lastMessage->toText(), s("DizMessage($last, m.room.message, synced)"));
}

// Texts are matched exactly, with their case. An unmatched membership becomes leave, so "JOIN" and
// "knock" do not count as joined; an unmatched or empty notification mode becomes all, so "Mute"
// silences nothing. The avatar needs an address that parses: empty text and a host with a space in
// it give none.
TEST(DizRoomFromSummary, MembershipNotifyModeAndAvatarTexts) {
  struct Case {
    const char* membership;
    const char* notifyMode;
    // Without a value the summary's avatar text is not touched at all, while "" sets it to empty
    // text. Both must end as no avatar.
    std::optional<const char*> avatar;
    DizMembership expectedMembership;
    DizNotifyState expectedNotify;
    bool expectAvatar;
  };
  const std::vector<Case> cases = {
      {"join", "mute", "mxc://a/b", DizMembership::join, DizNotifyState::none, true},
      {"invite", "mentions", std::nullopt, DizMembership::invite, DizNotifyState::mentionsOnly, false},
      {"ban", "all", "", DizMembership::ban, DizNotifyState::all, false},
      {"leave", "", "http://exa mple.org/x", DizMembership::leave, DizNotifyState::all, false},
      {"knock", "Mute", "https://example.org/a.png", DizMembership::leave, DizNotifyState::all, true},
      {"JOIN", "MENTIONS", std::nullopt, DizMembership::leave, DizNotifyState::all, false},
  };
  // The three columns are independent of each other and share rows only to keep the table short.
  // Each expectation therefore names its own input when it fails.
  for (const Case& c : cases) {
    bridge::RoomSummary r = summary("!r");
    r.membership = s(c.membership);
    r.notificationMode = s(c.notifyMode);
    if (c.avatar) r.avatarUrl = s(*c.avatar);
    const DizRoom d = DizRoom::fromSummary(r);
    EXPECT_EQ(d.membership, c.expectedMembership) << c.membership;
    EXPECT_EQ(d.notifyState, c.expectedNotify) << c.notifyMode;
    EXPECT_EQ(d.avatar.has_value(), c.expectAvatar) << c.avatar.value_or("(none)");
  }
}

// A negative time is raised to 0, the value that also stands for no time, instead of becoming a
// moment before 1970. The search for rooms without a time further down relies on this.
TEST(DizRoomFromSummary, NegativeLastActivityReadsAsNoTime) {
  const DizRoom d = room("!r", -5);
  EXPECT_EQ(d.lastActivity.toMSecsSinceEpoch(), 0);
}

// The event type decides first: a sticker stays a sticker although its msgtype says text, and an
// encrypted or foreign event is other whatever its msgtype. The msgtype counts just for
// m.room.message, where an empty one reads as text and an unknown one as other.
TEST(DizMessageFromLastMessage, KindByEventTypeAndMsgtype) {
  struct Case {
    const char* eventType;
    const char* msgtype;
    DizMessageKind expected;
  };
  const std::vector<Case> cases = {
      {"m.sticker", "m.text", DizMessageKind::sticker},
      {"m.room.encrypted", "m.text", DizMessageKind::other},
      {"com.diz.poll", "", DizMessageKind::other},
      {"m.room.message", "", DizMessageKind::text},
      {"m.room.message", "m.text", DizMessageKind::text},
      {"m.room.message", "m.emote", DizMessageKind::emote},
      {"m.room.message", "m.notice", DizMessageKind::notice},
      {"m.room.message", "m.image", DizMessageKind::image},
      {"m.room.message", "m.video", DizMessageKind::video},
      {"m.room.message", "m.audio", DizMessageKind::audio},
      {"m.room.message", "m.file", DizMessageKind::file},
      {"m.room.message", "m.location", DizMessageKind::location},
      {"m.room.message", "m.key.verification.request", DizMessageKind::other},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DizMessage::fromLastMessage(lastMessage(c.eventType, c.msgtype), s("!r")).kind, c.expected)
        << c.eventType << " / " << c.msgtype;
  }
}

// Checks a conversion with everything filled in and then one without a sender name and with a
// negative time.
TEST(DizMessageFromLastMessage, Fields) {
  bridge::LastMessageSummary m = lastMessage("m.room.message", "m.text");
  m.undecryptable = true;
  const DizMessage d = DizMessage::fromLastMessage(m, s("!r"));
  EXPECT_EQ(d.eventId, s("$last"));
  EXPECT_EQ(d.roomId, s("!r"));
  EXPECT_EQ(d.senderId, s("@anna:example.org"));
  EXPECT_EQ(d.senderName, s("Anna"));
  EXPECT_EQ(d.body, s("Hallo"));
  EXPECT_EQ(d.displayText, s("Hallo"));
  // The last-message summary as built here has no raw content to pass on. The model holds an empty
  // object rather than a null value, and the relation map below does the same.
  EXPECT_EQ(d.content, diz::Json::object());
  EXPECT_FALSE(d.isEdit);
  EXPECT_EQ(d.time.toMSecsSinceEpoch(), 1'700'000'000'123);
  EXPECT_EQ(d.sendState, DizSendState::synced);
  EXPECT_TRUE(d.flag);
  EXPECT_TRUE(d.isUndecryptable);
  EXPECT_EQ(d.relationMap, diz::Json::object());
  EXPECT_FALSE(d.replacesEventId);

  // The same summary is used again with just two changes. A null sender name must become an absent
  // value, not empty text, and the time -5 becomes 0 as it does for a room's last activity.
  m.senderName = QString();
  m.timestamp = -5;
  const DizMessage anonymous = DizMessage::fromLastMessage(m, s("!r"));
  EXPECT_FALSE(anonymous.senderName);
  EXPECT_EQ(anonymous.time.toMSecsSinceEpoch(), 0);
}

// Runs the mirror on a manual clock and counts its general change signal. The debug log is shared
// by the whole process, so it is emptied before each test; otherwise the last note or the number
// of notes could stem from an earlier one.
class RoomMirrorTest : public ::testing::Test {
 protected:
  void SetUp() override { diz::log::DebugLog::instance().clear(); }

  // Gives the texts in the order of the log's snapshot, so the newest note is the last element.
  QStringList notes() const {
    QStringList out;
    for (const auto& entry : diz::log::DebugLog::instance().entriesSnapshot()) out.append(entry.text);
    return out;
  }

  // Members are built in the order they are declared: the mirror takes its clock from this one,
  // and the spy needs a finished mirror to connect to.
  ManualClock clock;
  RoomMirror mirror{clock.asClock()};
  QSignalSpy changes{&mirror, &RoomMirror::changed};
};

// The steps run on one mirror, each starting from what the step before it left, so moving or
// removing one changes the expectations after it. A bulk operation signals at most once however
// many rooms it touches, and an upsert or removal that changes nothing stays silent.
TEST_F(RoomMirrorTest, BulkOperationsSignalOnceAndSetLoaded) {
  struct Step {
    const char* name;
    std::function<void()> run;
    // Signals of this step alone, because the spy is emptied before each step.
    int signalCount;
    bool loaded;
    QStringList rooms;
  };
  // Being loaded is separate from having rooms. An empty upsert on a fresh mirror leaves it
  // unloaded, and clear makes it unloaded again, but an empty replace states that there are no
  // rooms and so marks it loaded and signals. In the mixed removal one known id among two is
  // enough for the signal.
  const std::vector<Step> steps = {
      {"empty upsert on a fresh mirror", [&] { mirror.upsertRooms({}); }, 0, false, {}},
      {"upsert of three rooms",
       [&] {
         mirror.upsertRooms({room("!a"), room("!b"), room("!c")});
       },
       1,
       true,
       {s("!a"), s("!b"), s("!c")}},
      {"remove of rooms that are not mirrored",
       [&] {
         mirror.removeRooms({s("!x"), s("!y")});
       },
       0,
       true,
       {s("!a"), s("!b"), s("!c")}},
      {"remove of one mirrored and one unknown",
       [&] {
         mirror.removeRooms({s("!b"), s("!x")});
       },
       1,
       true,
       {s("!a"), s("!c")}},
      {"empty upsert keeps everything", [&] { mirror.upsertRooms({}); }, 0, true, {s("!a"), s("!c")}},
      {"clear", [&] { mirror.clear(); }, 1, false, {}},
      {"empty replace marks loaded", [&] { mirror.replaceRooms({}); }, 1, true, {}},
      {"replace with two",
       [&] {
         mirror.replaceRooms({room("!d"), room("!e")});
       },
       1,
       true,
       {s("!d"), s("!e")}},
      {"replace drops rooms not listed", [&] { mirror.replaceRooms({room("!e")}); }, 1, true, {s("!e")}},
  };
  for (const Step& step : steps) {
    // Without this the counts would add up over the steps, and a silent step could not be told
    // from a signalling one.
    changes.clear();
    step.run();
    EXPECT_EQ(changes.count(), step.signalCount) << step.name;
    EXPECT_EQ(mirror.isLoaded(), step.loaded) << step.name;
    QStringList ids;
    for (const DizRoom& r : mirror.rooms()) ids.append(r.roomId);
    // Compares lists, so the order of the rooms matters as well as their ids.
    EXPECT_EQ(ids, step.rooms) << step.name;
  }
}

// An upsert with a known id puts the new model in place of the old one: the mirror still holds one
// room, now with the new name. Asking for an unknown id gives no value.
TEST_F(RoomMirrorTest, UpsertReplacesARoomWithTheSameId) {
  mirror.upsertRooms({room("!a")});
  bridge::RoomSummary renamed = summary("!a");
  renamed.displayName = s("Neu");
  mirror.upsertRooms({DizRoom::fromSummary(renamed)});
  ASSERT_EQ(mirror.rooms().size(), 1);
  EXPECT_EQ(mirror.room(s("!a"))->name, s("Neu"));
  EXPECT_FALSE(mirror.room(s("!b")));
}

// The border lies between 0 and 1 ms: "!zero" has no time, "!one" has one. "!old" was given -5,
// which the conversion had already raised to 0.
TEST_F(RoomMirrorTest, RoomsWithoutTime) {
  mirror.replaceRooms({room("!old", -5), room("!zero", 0), room("!one", 1), room("!recent", 1'700'000'000'000)});
  EXPECT_EQ(mirror.roomIdsWithoutTime(), (QSet<QString>{s("!old"), s("!zero")}));
}

// The mirror keeps two facts apart: whether a room's marker is known, and which event it points
// to. An empty event id from the store means known but not set, so a caller must not take a
// missing marker for one that has yet to be loaded.
TEST_F(RoomMirrorTest, ReadMarkersFromTheStore) {
  // Two markers loaded in one call give one signal.
  mirror.loadReadMarkers({{s("!a"), QString()}, {s("!b"), s("$e1")}});
  EXPECT_EQ(changes.count(), 1);
  EXPECT_TRUE(mirror.isReadMarkerKnown(s("!a")));
  EXPECT_TRUE(mirror.isReadMarkerKnown(s("!b")));
  EXPECT_FALSE(mirror.ownReadMarker(s("!a")));
  EXPECT_EQ(mirror.ownReadMarker(s("!b")), s("$e1"));

  // An empty event id later removes a marker that was set.
  mirror.loadReadMarkers({{s("!b"), QString()}});
  EXPECT_FALSE(mirror.ownReadMarker(s("!b")));
  EXPECT_TRUE(mirror.isReadMarkerKnown(s("!b")));

  // Empties the spy so that the next count belongs to the empty load alone, which must not signal.
  changes.clear();
  mirror.loadReadMarkers({});
  EXPECT_EQ(changes.count(), 0);
}

// Setting the same event again is silent, so a listener that sets the marker in answer to the
// signal does not go round in circles. The counts are running totals: 1 after two equal calls, 2
// once the marker moves to $e2.
TEST_F(RoomMirrorTest, OwnReadMarkerSignalsOnlyWhenItMoves) {
  mirror.setOwnReadMarker(s("!a"), s("$e1"));
  mirror.setOwnReadMarker(s("!a"), s("$e1"));
  EXPECT_EQ(changes.count(), 1);
  mirror.setOwnReadMarker(s("!a"), s("$e2"));
  EXPECT_EQ(changes.count(), 2);
  EXPECT_EQ(mirror.ownReadMarker(s("!a")), s("$e2"));
}

// One call emits both signals: roomUpdated with the room's id for listeners to a single room, and
// the general change signal. An unknown room gives an empty member list and an unknown member
// gives no value.
TEST_F(RoomMirrorTest, MembersAreAnnouncedPerRoom) {
  QSignalSpy updates(&mirror, &RoomMirror::roomUpdated);
  mirror.setMembers(s("!a"), {DizUser{s("@anna:x")}, DizUser{s("@bert:x")}});
  ASSERT_EQ(updates.count(), 1);
  EXPECT_EQ(updates.at(0).at(0).toString(), s("!a"));
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(mirror.membersOf(s("!a")).size(), 2);
  EXPECT_TRUE(mirror.membersOf(s("!b")).isEmpty());
  EXPECT_EQ(mirror.member(s("!a"), s("@bert:x"))->userId, s("@bert:x"));
  EXPECT_FALSE(mirror.member(s("!a"), s("@cleo:x")));
}

// Noting and signalling follow different rules. A note is written when the event ids differ from
// the ones held, while the signal comes with each call, because times may have moved as well.
TEST_F(RoomMirrorTest, ReceiptsNoteOnlyRealChangesAndAlwaysSignal) {
  // The note prints local wall-clock time. Building the time as local keeps the expected 09:05:07
  // right in any time zone, and the single digits check the leading zeros.
  const QDateTime at = QDateTime(QDate(2024, 5, 1), QTime(9, 5, 7), Qt::LocalTime);
  const ReceiptMap first = {{s("@anna:example.org"), {s("$e1"), at}}};
  mirror.setReceipts(s("!a"), first);
  // The time of the fetch comes from the manual clock and has nothing to do with the times inside
  // the receipts.
  EXPECT_EQ(mirror.receiptsFetchedAt(s("!a")), clock.now());
  EXPECT_EQ(notes().last(), s("Lesebelege !a: @anna:example.org→$e1@09:05:07"));

  // Same event ids, other times: the same receipts, no further note.
  const int linesBefore = int(notes().size());
  mirror.setReceipts(s("!a"), {{s("@anna:example.org"), {s("$e1"), at.addSecs(60)}}});
  EXPECT_EQ(notes().size(), linesBefore);
  EXPECT_EQ(changes.count(), 2);

  // An empty map replaces the receipts held before. That is a real change, so it gets its own note
  // with the word for none.
  mirror.setReceipts(s("!a"), {});
  EXPECT_EQ(notes().last(), s("Lesebelege !a: KEINE"));

  // The note keeps the first 24 characters of a long room id, from "!" to "w", and then an
  // ellipsis. The receipts themselves are stored under the full id, as the lookup below shows.
  const QString longRoom = s("!abcdefghijklmnopqrstuvwxyz:example.org");
  mirror.setReceipts(longRoom, {{s("@a:x"), {s("$e1"), at}}, {s("@b:x"), {s("$e2"), at}}});
  EXPECT_EQ(notes().last(), s("Lesebelege !abcdefghijklmnopqrstuvw…: @a:x→$e1@09:05:07, @b:x→$e2@09:05:07"));
  EXPECT_EQ(mirror.receiptsOf(longRoom).size(), 2);
}

// Dropping the time of a room that was never fetched changes nothing and so stays silent.
TEST_F(RoomMirrorTest, DroppingTheReceiptTimeSignalsOnlyWhenThereWasOne) {
  mirror.dropReceiptsFetchTime(s("!a"));
  EXPECT_EQ(changes.count(), 0);
  // Even an empty set of receipts records when it was fetched, which gives the drop below
  // something to remove.
  mirror.setReceipts(s("!a"), {});
  changes.clear();
  mirror.dropReceiptsFetchTime(s("!a"));
  EXPECT_EQ(changes.count(), 1);
  EXPECT_FALSE(mirror.receiptsFetchedAt(s("!a")));
}

// Each map gets an entry for the room first, so that clear has something to remove from every one
// of them. A map added to the mirror later needs an entry and an expectation here, or old data
// could outlive a clear unnoticed.
TEST_F(RoomMirrorTest, ClearEmptiesEveryPerRoomMap) {
  mirror.replaceRooms({room("!a")});
  mirror.setMembers(s("!a"), {DizUser{s("@anna:x")}});
  mirror.setReceipts(s("!a"), {{s("@anna:x"), {s("$e1"), clock.now()}}});
  mirror.loadReadMarkers({{s("!a"), s("$e1")}});
  changes.clear();
  mirror.clear();
  // One signal for the whole clearing, not one for each map.
  EXPECT_EQ(changes.count(), 1);
  EXPECT_FALSE(mirror.isLoaded());
  EXPECT_TRUE(mirror.rooms().isEmpty());
  EXPECT_TRUE(mirror.membersOf(s("!a")).isEmpty());
  EXPECT_TRUE(mirror.receiptsOf(s("!a")).isEmpty());
  EXPECT_FALSE(mirror.receiptsFetchedAt(s("!a")));
  EXPECT_FALSE(mirror.ownReadMarker(s("!a")));
  EXPECT_FALSE(mirror.isReadMarkerKnown(s("!a")));
}

TEST(RoomChangeTest, AffectsAny) {
  const RoomChange change{s("!a"), {s("com.diz.todo"), s("m.room.name")}};
  struct Case {
    QStringList own;
    bool expected;
  };
  const std::vector<Case> cases = {
      {{s("com.diz.todo")}, true},    {{s("com.diz.kanban"), s("m.room.name")}, true},
      {{s("com.diz.kanban")}, false}, {{}, false},
      {{s("com.diz.Todo")}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(change.affectsAny(c.own), c.expected) << c.own.join(u',').toStdString();
    // The overload for sets must give the same answer as the one for lists.
    EXPECT_EQ(change.affectsAny(QSet<QString>(c.own.cbegin(), c.own.cend())), c.expected);
  }
  EXPECT_FALSE((RoomChange{s("!a"), {}}).affectsAny(QStringList{s("m.room.name")}));
}

// The spy stores signal arguments as QVariant. Reading the change back out of one works just when
// its type is known to Qt's meta-type system, and a type list lost on the way would show here.
TEST(RoomChangeTest, TravelsThroughTheMirrorSignal) {
  RoomMirror mirror;
  QSignalSpy spy(&mirror, &RoomMirror::roomChanged);
  emit mirror.roomChanged(RoomChange{s("!a"), {s("m.room.topic")}});
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).value<RoomChange>().types, QSet<QString>{s("m.room.topic")});
}

}  // namespace
