// The rules of writes on their way: when the server content confirms one, when it expires, and
// the item key and deletion forms every caller uses.

#include "backend/state/pending_writes.h"
#include "backend/state/state_write_key.h"

#include <gtest/gtest.h>
#include "test_text.h"

using namespace diz::backend;
using diz::Json;

namespace {

// Drives PendingWrites with hand-written item keys and an explicit time argument, so no test has
// to wait for real time to pass. Writes go in through put under a room|type|key string; overlay
// and overlayOne then answer what still lies over a given server content. Both reads also remove
// the writes they find confirmed or expired, which is why the tests check size() after reading.
// The last test pins the form of those key strings and the contents that count as a deletion.
Json j(const char* text) { return Json::parse(text); }

TEST(PendingWrites, ConfirmationComparesEveryTopLevelValueNestedOnesByValue) {
  struct Case {
    const char* server;
    const char* pending;
    bool confirms;
  };
  // Neither side may hold a key the other lacks, and an absent key is not the same as null. Key
  // order is ignored at every depth tried here, while list order counts.
  const Case cases[] = {
      {R"({"a":1,"b":"x"})", R"({"b":"x","a":1})", true},
      {R"({})", R"({})", true},
      {R"({"deleted":true})", R"({"deleted":true})", true},
      {R"({"a":null})", R"({"a":null})", true},
      {R"({"a":1})", R"({"a":2})", false},
      {R"({"a":true})", R"({"a":"true"})", false},
      {R"({"a":1,"b":2})", R"({"a":1})", false},
      {R"({"a":1})", R"({"a":1,"b":2})", false},
      {R"({"a":1,"b":2})", R"({"a":1,"c":2})", false},
      {R"({"a":{"x":1,"y":[2]}})", R"({"a":{"y":[2],"x":1}})", true},
      {R"({"a":[1]})", R"({"a":[1]})", true},
      {R"({"a":[]})", R"({"a":[]})", true},
      {R"({"a":{"x":1}})", R"({"a":{"x":2}})", false},
      {R"({"a":[1,2]})", R"({"a":[2,1]})", false},
      {R"({"a":{"x":1}})", R"({"a":{"x":1,"y":null}})", false},
      {R"([1])", R"({"a":1})", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PendingWrites::confirms(j(c.server), j(c.pending)), c.confirms) << c.server << " vs " << c.pending;
  }
}

TEST(PendingWrites, AWriteLivesSixtySecondsAndNotOneMillisecondMore) {
  struct Case {
    qint64 ageMs;
    bool shown;
  };
  // Both read paths get a fresh object, because the read itself removes an expired write. Put at
  // 1000, the write still shows when asked at 61000 and is gone at 61001.
  for (const Case c : {Case{0, true}, Case{59'999, true}, Case{60'000, true}, Case{60'001, false}}) {
    for (const bool single : {false, true}) {
      PendingWrites writes;
      writes.put(s("!r|t|k"), j(R"({"v":1})"), 1000);
      const bool shown = single ? writes.overlayOne(s("!r"), s("t"), s("k"), std::nullopt, 1000 + c.ageMs).has_value()
                                : writes.overlay(s("!r"), s("t"), {}, 1000 + c.ageMs).contains(s("k"));
      EXPECT_EQ(shown, c.shown) << "age " << c.ageMs << (single ? " one item" : " all items");
      EXPECT_EQ(writes.size(), c.shown ? 1 : 0) << "an expired write is dropped";
    }
  }
}

TEST(PendingWrites, TheOverlayTakesOnlyItsRoomAndTypeAndDropsWhatTheServerConfirmed) {
  PendingWrites writes;
  writes.put(s("!r|t|a"), j(R"({"v":1})"), 0);
  writes.put(s("!r|t|b"), j(R"({"v":2})"), 0);
  writes.put(s("!r|t|c"), j(R"({"v":[3]})"), 0);
  // Type tt begins like t and room !r2 like !r, so a prefix match without the closing separator
  // would let these two into the overlay.
  writes.put(s("!r|tt|a"), j(R"({"v":9})"), 0);
  writes.put(s("!r2|t|a"), j(R"({"v":9})"), 0);
  const StateContentMap server{{s("a"), j(R"({"v":1})")}, {s("b"), j(R"({"v":0})")}, {s("c"), j(R"({"v":[3]})")}};

  const StateContentMap overlay = writes.overlay(s("!r"), s("t"), server, 10);
  EXPECT_EQ(overlay.keys(), (QList<QString>{s("b")})) << "a and c (with its list) are confirmed, b differs";
  EXPECT_EQ(overlay.value(s("b")), j(R"({"v":2})"));
  EXPECT_EQ(writes.size(), 3) << "only the confirmed writes left";
}

TEST(PendingWrites, OneItemIsConfirmedByItsOwnServerContent) {
  PendingWrites writes;
  writes.put(s("!r|t|a"), j(R"({"v":1})"), 0);
  writes.put(s("!r|t|b"), j(R"({"v":2})"), 0);
  EXPECT_EQ(writes.overlayOne(s("!r"), s("t"), s("b"), j(R"({"v":1})"), 5), j(R"({"v":2})"));
  // This has to come before the next read: without server content the write of a stays pending,
  // and only then can matching content confirm and remove it.
  EXPECT_EQ(writes.overlayOne(s("!r"), s("t"), s("a"), std::nullopt, 5), j(R"({"v":1})")) << "absent: not confirmed";
  EXPECT_EQ(writes.overlayOne(s("!r"), s("t"), s("a"), j(R"({"v":1})"), 5), std::nullopt);
  EXPECT_EQ(writes.size(), 1);
}

TEST(PendingWrites, AFailedSendRemovesOnlyItsOwnWrite) {
  PendingWrites writes;
  // put hands back a number for this one write. After the second put the key stands for the later
  // write, so the first number must no longer remove anything.
  const quint64 first = writes.put(s("!r|t|a"), j(R"({"v":1})"), 0);
  const quint64 second = writes.put(s("!r|t|a"), j(R"({"v":2})"), 1);
  writes.removeWrite(s("!r|t|a"), first);
  EXPECT_EQ(writes.overlayOne(s("!r"), s("t"), s("a"), std::nullopt, 2), j(R"({"v":2})"))
      << "the later write's send is still on its way";
  writes.removeWrite(s("!r|t|a"), second);
  EXPECT_EQ(writes.size(), 0);
}

TEST(RoomStateConventions, ItemKeyAndDeletionForms) {
  EXPECT_EQ(stateWriteKey(s("!r:hs"), s("com.diz.todo"), s("item1")), s("!r:hs|com.diz.todo|item1"));
  // An empty state key keeps its separator, so the key still has three parts.
  EXPECT_EQ(stateWriteKey(s("!r:hs"), s("m.room.name"), QString()), s("!r:hs|m.room.name|"));

  struct Case {
    const char* content;
    bool deletion;
  };
  // Only a boolean true standing alone under deleted counts, or the empty object; an empty list or
  // null is not an empty object.
  const Case cases[] = {
      {R"({})", true},
      {R"({"deleted":true})", true},
      {R"({"deleted":false})", false},
      {R"({"deleted":"true"})", false},
      {R"({"deleted":1})", false},
      {R"({"deleted":true,"x":1})", false},
      {R"({"x":1})", false},
      {R"([])", false},
      {R"(null)", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isDeletionContent(j(c.content)), c.deletion) << c.content;
}

}  // namespace
