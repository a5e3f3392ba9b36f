// The rail's arrangement as values: the stored layout and its malformed forms, the saved order
// with the pinned community space, the drop list operation, entries and rows with folders, and
// where a drag lands.

#include "spaces/tab/space_rail_layout.h"
#include "backend/base/json.h"
#include "test_text.h"

#include <gtest/gtest.h>

using namespace diz::spacenav;
using diz::Json;

namespace {

// Turns plain literals into the QStringList the layout functions take and keeps their order,
// because order is what these tests compare.
QStringList ids(std::initializer_list<const char*> list) {
  QStringList result;
  for (const char* id : list) result.append(s(id));
  return result;
}

// Derives the name from the id, so folderOf("f1", ...) is named "f1 name". The folder is open
// unless the last argument says otherwise.
SpaceFolder folderOf(const char* id, std::initializer_list<const char*> spaces, bool expanded = true) {
  return SpaceFolder{s(id), s(id) + s(" name"), expanded, ids(spaces)};
}

TEST(SpaceLayoutFormatTest, ReadsDefaultsAndWritesAllKeys) {
  // The input leaves out optional keys on purpose: f1 has neither "expanded" nor "spaceIds", and
  // the order holds a number among its strings.
  const SpaceLayout layout =
      readSpaceLayout(Json::parse(R"({"order": ["!a", 3, "!b"], "folders": [{"id": "f1", "name": "Arbeit"},
                   {"id": "f2", "name": "Freizeit", "expanded": false, "spaceIds": ["!c"]}]})"));
  // The 3 is dropped on its own; it does not make the whole list invalid.
  EXPECT_EQ(layout.order, ids({"!a", "!b"}));
  ASSERT_EQ(layout.folders.size(), 2);
  EXPECT_EQ(layout.folders.at(0), (SpaceFolder{s("f1"), s("Arbeit"), true, {}}));
  EXPECT_EQ(layout.folders.at(1), (SpaceFolder{s("f2"), s("Freizeit"), false, ids({"!c"})}));
  // The text is compared, not the parsed value, so this also fixes the sequence of the keys. f1
  // comes out with "expanded" and "spaceIds" although it was read without them.
  EXPECT_EQ(spaceLayoutJson(layout).dump(),
            R"({"order":["!a","!b"],"folders":[{"id":"f1","name":"Arbeit","expanded":true,"spaceIds":[]},)"
            R"({"id":"f2","name":"Freizeit","expanded":false,"spaceIds":["!c"]}]})");
}

TEST(SpaceLayoutFormatTest, MalformedPartsLeaveWhatWasReadBefore) {
  // Serves as the fallback: a part of the stored layout that cannot be read keeps its value from
  // here.
  const SpaceLayout before{ids({"!alt"}), {folderOf("alt", {"!x"})}};
  struct Case {
    const char* name;
    const char* content;
    QStringList order;
    // Number of folders after reading. The fallback has one, so 0 means that an empty list was
    // read and replaced it.
    int folders;
  };
  // Order and folders are judged separately. With "order" as a string and "folders" as [], the
  // order stays "!alt" while the folders go to 0. With a broken folder beside a good order, the
  // order becomes "!neu". An empty list is a valid value and clears what was there.
  for (const Case& c : std::vector<Case>{
           {"not an object", R"([1, 2])", ids({"!alt"}), 1},
           {"order no list", R"({"order": "!a", "folders": []})", ids({"!alt"}), 0},
           {"a folder without name keeps the old folders, the order is read",
            R"({"order": ["!neu"], "folders": [{"id": "f"}]})", ids({"!neu"}), 1},
           {"a folder with a mistyped list", R"({"folders": [{"id": "f", "name": "n", "spaceIds": "!a"}]})",
            ids({"!alt"}), 1},
           {"expanded of the wrong type", R"({"folders": [{"id": "f", "name": "n", "expanded": "ja"}]})", ids({"!alt"}),
            1},
           {"a valid empty layout", R"({"order": [], "folders": []})", {}, 0},
       }) {
    const SpaceLayout read = readSpaceLayout(Json::parse(c.content), before);
    EXPECT_EQ(read.order, c.order) << c.name;
    EXPECT_EQ(read.folders.size(), c.folders) << c.name;
  }
}

TEST(SpaceLayoutFormatTest, NewFolderIdIsTheTimeInMicroseconds) {
  // The time is passed in, so the id can be predicted: "folder_" followed by all sixteen digits.
  const SpaceFolder folder = SpaceFolder::create(s("Arbeit"), 1'700'000'000'123'456);
  EXPECT_EQ(folder.id, s("folder_1700000000123456"));
  EXPECT_TRUE(folder.expanded);
  EXPECT_TRUE(folder.spaceIds.isEmpty());
}

TEST(SavedSpaceOrderTest, SavedFirstThenTheRestAndThePinnedSpaceLeads) {
  struct Case {
    const char* name;
    QStringList spaces;
    QStringList saved;
    std::optional<QString> pinned;
    QStringList result;
  };
  // Saved ids that still exist come first, then the remaining spaces in their incoming sequence.
  // Saved c, weg, a over a, b, c gives c, a and then b. The pinned space is pulled to the front
  // last: b, gem, a becomes gem, b, a.
  for (const Case& c : std::vector<Case>{
           {"no saved order", ids({"!a", "!b"}), {}, std::nullopt, ids({"!a", "!b"})},
           {"saved ids first, gone ones skipped", ids({"!a", "!b", "!c"}), ids({"!c", "!weg", "!a"}), std::nullopt,
            ids({"!c", "!a", "!b"})},
           {"the community space moves first", ids({"!a", "!gem", "!b"}), ids({"!b", "!gem"}), s("!gem"),
            ids({"!gem", "!b", "!a"})},
           {"an absent community space changes nothing", ids({"!a", "!b"}), ids({"!b"}), s("!gem"), ids({"!b", "!a"})},
       }) {
    EXPECT_EQ(applySavedSpaceOrder(c.spaces, c.saved, c.pinned), c.result) << c.name;
  }
}

TEST(MoveBeforeTest, Drops) {
  struct Case {
    const char* name;
    QStringList list;
    const char* id;
    const char* pinned;
    // Without a value the drop goes to the list end. An empty result means something else: there
    // is nothing to change, so the caller has nothing to save.
    std::optional<QString> before;
    std::optional<QStringList> result;
  };
  const QStringList abc = ids({"!gem", "!a", "!b", "!c"});
  // The moved id is taken out and put in front of the target. Dropping c before the pinned gem
  // would give index 0, but gem keeps that place and c becomes second. Moving a before b yields
  // the same list again and therefore counts as no move. An empty pinned id matches nothing in the
  // list, so the top is free.
  for (const Case& c : std::vector<Case>{
           {"before another", abc, "!c", "!gem", s("!a"), ids({"!gem", "!c", "!a", "!b"})},
           {"to the list end", abc, "!a", "!gem", std::nullopt, ids({"!gem", "!b", "!c", "!a"})},
           {"before the pinned space lands second", abc, "!c", "!gem", s("!gem"), ids({"!gem", "!c", "!a", "!b"})},
           {"the pinned space never moves", abc, "!gem", "!gem", s("!c"), std::nullopt},
           {"before itself", abc, "!a", "!gem", s("!a"), std::nullopt},
           {"not in the list", abc, "!x", "!gem", s("!a"), std::nullopt},
           {"before an id not in the list", abc, "!a", "!gem", s("!x"), std::nullopt},
           {"to its own place", abc, "!a", "!gem", s("!b"), std::nullopt},
           {"the last to the end", abc, "!c", "!gem", std::nullopt, std::nullopt},
           {"in a folder without pin, to the top", ids({"!a", "!b"}), "!b", "", s("!a"), ids({"!b", "!a"})},
       }) {
    EXPECT_EQ(moveBefore(c.list, s(c.id), s(c.pinned), c.before), c.result) << c.name;
  }
}

TEST(RailEntriesTest, FolderAtItsFirstMemberEmptyFoldersLast) {
  // Four folders for four situations: f1 has two present spaces, "leer" has none, "weg" names only
  // a space that is not in the order, and "zu" is closed.
  const QList<SpaceFolder> folders{folderOf("f1", {"!c", "!a"}), folderOf("leer", {}), folderOf("weg", {"!gone"}),
                                   folderOf("zu", {"!d"}, false)};
  // Walks the space order. "!a" belongs to f1, so folder 0 is placed there; "!b" stands alone;
  // "!c" is already covered by f1; "!d" brings folder 3. Folders 1 and 2 have no present member to
  // stand at and follow in list order.
  const QList<RailEntry> entries = railEntries(ids({"!a", "!b", "!c", "!d"}), folders);
  EXPECT_EQ(
      entries,
      (QList<RailEntry>{{QString(), 0}, {s("!b"), std::nullopt}, {QString(), 3}, {QString(), 1}, {QString(), 2}}));
  QStringList keys;
  // The key prefix tells headers from spaces, so one list of strings can check both kinds of row.
  for (const RailRow& row : railRows(ids({"!a", "!b", "!c", "!d"}), folders)) keys.append(row.key());
  // An open folder lists its present spaces in its own order; a closed one only its header.
  EXPECT_EQ(keys, ids({"folder_f1", "space_!c", "space_!a", "space_!b", "folder_zu", "folder_leer", "folder_weg"}));
}

TEST(DropTargetTest, WhereADragLands) {
  const QList<SpaceFolder> folders{folderOf("f", {"!x", "!y"})};
  // space_!gem, space_!a, folder_f, space_!x, space_!y, space_!b
  const QList<RailRow> rows = railRows(ids({"!gem", "!a", "!x", "!y", "!b"}), folders);
  // The cases below address rows by index, so a different row count would make them meaningless.
  ASSERT_EQ(rows.size(), 6);
  struct Case {
    const char* name;
    int from;
    // Counts gaps between the rows as they stand before the drag: 0 is above the first row and 6,
    // the row count, is below the last one.
    int to;
    bool lands;
    std::optional<QString> before;
  };
  // A dragged row looks for the next space of its own level from the gap on. Row 4 (!y) dropped at
  // gap 2 passes the header and lands before !x. Row 3 (!x) at gap 5 meets !b, which is outside
  // the folder, so it goes to the folder's end. Row 5 at gap 2 meets a header, which is no space
  // id, and goes to the end.
  for (const Case& c : std::vector<Case>{
           {"a folder header stays", 2, 0, false, std::nullopt},
           {"to the very top goes before the first", 5, 0, true, s("!gem")},
           {"above the folder header: the end", 5, 2, true, std::nullopt},
           {"below the last row: the end", 1, 6, true, std::nullopt},
           {"between two top-level spaces", 5, 1, true, s("!a")},
           {"in the folder, passing the header", 4, 2, true, s("!x")},
           {"in the folder to its end", 3, 5, true, std::nullopt},
           {"out of range", 9, 0, false, std::nullopt},
       }) {
    const std::optional<DropTarget> target = dropTargetOf(rows, c.from, c.to);
    ASSERT_EQ(target.has_value(), c.lands) << c.name;
    if (target) {
      EXPECT_EQ(target->beforeId, c.before) << c.name;
      // The target keeps the parent of the dragged row, so a drag rearranges one list and does not
      // file a space into a folder.
      EXPECT_EQ(target->parentFolderId, rows.at(c.from).parentFolderId) << c.name;
    }
  }
}

}  // namespace
