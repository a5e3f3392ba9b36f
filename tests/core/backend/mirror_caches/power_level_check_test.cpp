// Who may send which event by the room's power levels, and the notes of refusals.

#include "room_state_fill_fixture.h"

using namespace diz::backend;
using namespace diz::backend::testing;
using diz::Json;

namespace {

const QString kTodo = s("com.diz.todo");
const QString kPowerLevels = s("m.room.power_levels");

// Adds a direct way into the cache, so the verdicts below come from power levels already loaded
// and need no native answer. The own level and the membership come from the mirrored room model
// instead.
class CanWriteTest : public RoomStateFillTest {
 protected:
  // Without content the type is still put, with an empty list, and so counts as loaded but absent.
  // That differs from content that is an empty object: for a state event the first needs level 0,
  // the second 50.
  void putPowerLevels(const std::optional<Json>& content) {
    QList<FetchedStateEvent> items;
    if (content) items.append(FetchedStateEvent{kPowerLevels, QString(), s("@chef:x"), *content, clock.now()});
    cache.putType(room, kPowerLevels, items);
  }
};

// The needed level is looked up first under the event's own type, then under the default for its
// kind, and last as a fixed 50 for state or 0 for messages. Being joined is a condition of its
// own: an invited user with level 100 may not even send a message that needs 0.
TEST_F(CanWriteTest, RequiredLevelsAndMembership) {
  struct Case {
    const char* name;
    std::optional<Json> powerLevels;
    DizMembership membership;
    qint64 ownLevel;
    bool levelKnown;
    bool isStateEvent;
    bool expected;
  };
  // The 100 in this users map belongs to somebody else. The level that counts is the one in the
  // room model, so 49 is refused although the map names a 100.
  const Json noDefaults = {{"users", {{"@chef:x", 100}}}};
  const Json withEvents = {{"state_default", 100}, {"events_default", 10}, {"events", {{"com.diz.todo", 25}}}};
  // Read as a number, the text "25" would let the 30 held in its case pass. The entry is ignored
  // and state_default 100 applies, so the answer is no.
  const Json textEntry = {{"state_default", 100}, {"events", {{"com.diz.todo", "25"}}}};
  const std::vector<Case> cases = {
      {"state event, no state_default: 50 needed, 50 held", noDefaults, DizMembership::join, 50, true, true, true},
      {"state event, no state_default: 50 needed, 49 held", noDefaults, DizMembership::join, 49, true, true, false},
      {"message event, no events_default: 0 needed", noDefaults, DizMembership::join, 0, true, false, true},
      {"message event, events_default 10, 9 held", Json{{"events_default", 10}}, DizMembership::join, 9, true, false,
       false},
      {"message event, fractional events_default counts as absent", Json{{"events_default", 10.5}}, DizMembership::join,
       0, true, false, true},
      {"the type's own entry wins for state", withEvents, DizMembership::join, 25, true, true, true},
      {"the type's own entry wins for messages", withEvents, DizMembership::join, 24, true, false, false},
      {"a text entry is no level", textEntry, DizMembership::join, 30, true, true, false},
      {"state_default 0", Json{{"state_default", 0}}, DizMembership::join, 0, true, true, true},
      {"power levels loaded but absent: state needs 0", std::nullopt, DizMembership::join, 0, true, true, true},
      {"power levels loaded but absent: message needs 0", std::nullopt, DizMembership::join, 0, true, false, true},
      {"empty power-levels content: state needs 50", Json::object(), DizMembership::join, 0, true, true, false},
      {"not a member", noDefaults, DizMembership::invite, 100, true, false, false},
      {"unknown own level counts as 0", Json{{"state_default", 1}}, DizMembership::join, 100, false, true, false},
  };
  for (const Case& c : cases) {
    mirror.replaceRooms({roomModel("!r:example.org", c.membership, c.ownLevel, c.levelKnown)});
    putPowerLevels(c.powerLevels);
    EXPECT_EQ(powerLevels.canWrite(room, kTodo, c.isStateEvent), c.expected) << c.name;
  }
  // A refusal decided from loaded power levels counts as a native call just like a permission. The
  // 8 state cases and 6 message cases use separate counters, which together give 14.
  EXPECT_EQ(counter("zustand:canWriteState").nativeCalls + counter("zustand:canWrite").nativeCalls,
            qint64(cases.size()));
}

TEST_F(CanWriteTest, UnknownRoomsAndUnloadedPowerLevelsAnswerFalseAndAskForThem) {
  // Holds the answer back, so the power levels stay unloaded for the whole test.
  theDouble().setHold(1);
  // For a room that is not mirrored the fallback is counted, but no fetch goes out.
  EXPECT_FALSE(powerLevels.canWrite(s("!fremd:x"), kTodo, true));
  EXPECT_EQ(counter("zustand:canWriteState").fallbackCalls, 1);
  EXPECT_TRUE(callsOf(111).isEmpty());

  EXPECT_FALSE(powerLevels.canWrite(room, kTodo, false));
  EXPECT_EQ(counter("zustand:canWrite").fallbackCalls, 1);
  ASSERT_EQ(callsOf(111).size(), 1);
  // The fetch asks for the power levels, not for the type the caller wanted to write.
  EXPECT_EQ(textArgsAfterHandle(callsOf(111).first()), (QStringList{room, kPowerLevels}));
}

TEST_F(CanWriteTest, TheRefusalNoteIsWrittenOncePerRoomTypeAndKind) {
  const QString longRoom = s("!abcdefghijklmnop:example.org");
  mirror.replaceRooms({roomModel("!abcdefghijklmnop:example.org", DizMembership::leave, 80, false)});
  cache.putType(longRoom, kPowerLevels,
                {FetchedStateEvent{kPowerLevels, QString(), s("@chef:x"), Json::object(), clock.now()}});
  // Six refusals in all, three of each kind, must leave one note per kind. The model's level 80 is
  // marked as unknown, so both notes show 0.
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(powerLevels.canWrite(longRoom, kTodo, true));
    EXPECT_FALSE(powerLevels.canWrite(longRoom, kTodo, false));
  }
  const QStringList texts = debugTexts();
  EXPECT_EQ(texts.count(s("Nicht erlaubt: com.diz.todo in !abcdefghijk… — eigener Rang 0 (UNBEKANNT, gilt als 0), "
                          "noetig 50, nicht Mitglied")),
            1)
      << texts.join(u'\n').toStdString();
  // Rank 0 would meet the needed 0 here, so the missing membership alone causes this refusal. The
  // room id is cut to its first 12 characters plus an ellipsis.
  EXPECT_EQ(texts.count(s("Nicht erlaubt: com.diz.todo in !abcdefghijk… — eigener Rang 0 (UNBEKANNT, gilt als 0), "
                          "noetig 0, nicht Mitglied")),
            1);

  // A short id stays whole; a member with a known level gets no suffixes.
  mirror.replaceRooms({roomModel("!kurz:x", DizMembership::join, 10, true)});
  cache.putType(s("!kurz:x"), kPowerLevels,
                {FetchedStateEvent{kPowerLevels, QString(), s("@chef:x"), Json{{"state_default", 20}}, clock.now()}});
  EXPECT_FALSE(powerLevels.canWrite(s("!kurz:x"), kTodo, true));
  EXPECT_TRUE(debugTexts().contains(s("Nicht erlaubt: com.diz.todo in !kurz:x — eigener Rang 10, noetig 20")));
}

}  // namespace
