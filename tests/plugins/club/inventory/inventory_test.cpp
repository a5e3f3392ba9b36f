// The inventory: the readers of inventories and items (tables of contents), the two write forms
// byte for byte, the count texts, the CSV bytes and file names, and the account's cache on an
// installed account whose state the tests fill: the binding of items, the pending items, which
// versions count, and the moves of an inventory with its items.

#include "backend/base/user_message_error.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "backend/state/state_cache.h"
#include "base/text.h"
#include "chatlist_fixture.h"
#include "plugins/club/inventory/inventory_cache.h"
#include "plugins/club/inventory/inventory_records.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/records/iso_micros.h"
#include "run_task.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <tuple>
#include <vector>

namespace diz::club::inventory_test {
namespace {

using chatlist::testing::kOwn;
using chatlist::testing::roomOf;

// Decodes the literal as UTF-8, so the umlauts in expected texts compare correctly whatever the
// platform's local encoding is.
QString s(const char* text) { return QString::fromUtf8(text); }

const QString kSpace = s("!verein:example.org");
const QString kChannel = s("!orchester:example.org");
const QString kOther = s("!jugend:example.org");
const QString kMember = s("@bea:example.org");

// Runs a task to its end and hands back the exception's text, so a test can compare the exact
// message a user would see. A task that succeeds yields "no failure", which then shows up in the
// failed comparison. Something thrown that is not a std::exception passes through.
template <typename T>
std::string failureOf(QCoro::Task<T> task) {
  try {
    testing::runTask(std::move(task));
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no failure";
}

// Content without a name as text gives no inventory, which is how the tombstone {"deleted":true}
// reads as gone. The other fields have fallbacks: a missing or unknown target_type becomes
// channel, a missing target_id is empty and a missing order is 0.
TEST(InventoryRecords, InventoriesAreReadByTheFrameworksRule) {
  struct Case {
    const char* what;
    const char* content;
    std::optional<InventoryBoard> expected;
  };
  const std::vector<Case> cases{
      {"full", R"({"name":"Instrumente","target_type":"section","target_id":"s1","order":3})",
       InventoryBoard{s("i"), s("Instrumente"), InventoryTargetType::section, s("s1"), 3}},
      {"tombstone", R"({"deleted":true})", std::nullopt},
      {"empty", R"({})", std::nullopt},
      {"no name", R"({"target_type":"section","target_id":"s1","order":1})", std::nullopt},
      {"name null", R"({"name":null,"target_id":"s1"})", std::nullopt},
      {"no order, other type", R"({"name":"N","target_type":"Bereich","target_id":"!c"})",
       InventoryBoard{s("i"), s("N"), InventoryTargetType::channel, s("!c"), 0}},
      {"no target", R"({"name":"N"})", InventoryBoard{s("i"), s("N"), InventoryTargetType::channel, {}, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InventoryBoard::fromJson(s("i"), Json::parse(c.content)), c.expected) << c.what;
  }
  // The id comes from the state key and not from the content, so an empty one is refused even
  // though the name is fine.
  EXPECT_EQ(InventoryBoard::fromJson(QString(), Json::parse(R"({"name":"N"})")), std::nullopt);
  const InventoryBoard board{s("i"), s("Noten"), InventoryTargetType::section, s("s1"), 2};
  // Compared as text, so the order of the keys is part of what is checked and not just their
  // values.
  EXPECT_EQ(board.toJson().dump(), R"({"name":"Noten","target_type":"section","target_id":"s1","order":2})");
  EXPECT_EQ(InventoryBoard::fromJson(board.id, board.toJson()), board);
}

// Separates what makes an item unreadable from what falls back. A quantity, name or category of
// the wrong type refuses the whole item, while a zusatz of the wrong type or an unreadable
// created_at is read as if it were absent.
TEST(InventoryRecords, ItemsAreReadByTheirRules) {
  const qint64 now = plugins::parseIsoMicros(s("2026-03-01T12:00:00.000Z")).value();
  struct Case {
    const char* what;
    const char* content;
    bool read;
    qint64 quantity;
    std::optional<QString> kind;
    // Null means the content has no usable time; the item must then carry the time passed in as
    // now, written as local text.
    const char* timeText;
  };
  // Computed at run time because the text depends on the time zone of the machine that runs the
  // tests.
  const QString local = plugins::localMicrosText(now);
  // The time rows show what survives reading: an offset is converted to UTC (10:15+01:00 becomes
  // 09:15Z), six decimal places stay six, and a time without zone is written without zone again.
  const std::vector<Case> cases{
      {"no quantity",
       R"({"name":"Pauke","created_at":"2025-03-01T09:15:00.250Z"})",
       true,
       1,
       {},
       "2025-03-01T09:15:00.250Z"},
      {"zusatz of blanks",
       R"({"name":"P","quantity":3,"zusatz":"   ","created_at":"2025-03-01T09:15:00.250123Z"})",
       true,
       3,
       {},
       "2025-03-01T09:15:00.250123Z"},
      {"zusatz trimmed", R"({"name":"P","zusatz":" C-Flöte ","created_at":"2025-03-01T10:15:00.250+01:00"})", true, 1,
       s("C-Flöte"), "2025-03-01T09:15:00.250Z"},
      {"without zone",
       R"({"name":"P","created_at":"2025-03-01T09:15:00.250"})",
       true,
       1,
       {},
       "2025-03-01T09:15:00.250"},
      {"unreadable time", R"({"name":"P","created_at":"gestern"})", true, 1, {}, nullptr},
      {"no time", R"({"name":"P"})", true, 1, {}, nullptr},
      {"zusatz of another type", R"({"name":"P","zusatz":7})", true, 1, {}, nullptr},
      {"quantity a text", R"({"name":"P","quantity":"2"})", false, 0, {}, nullptr},
      {"name a number", R"({"name":5})", false, 0, {}, nullptr},
      {"category a list", R"({"name":"P","category":[]})", false, 0, {}, nullptr},
  };
  for (const Case& c : cases) {
    bool wrongType = false;
    const std::optional<InventoryItem> item = InventoryItem::fromJson(s("x"), Json::parse(c.content), now, &wrongType);
    // An assertion and not an expectation: the checks below dereference the item, so the test has
    // to stop when the result differs from the row.
    ASSERT_EQ(item.has_value(), c.read) << c.what;
    // The flag must be set for exactly the rows that are not read, since each of those fails
    // through a field of the wrong type.
    EXPECT_EQ(wrongType, !c.read) << c.what;
    if (!item) continue;
    EXPECT_EQ(item->quantity, c.quantity) << c.what;
    EXPECT_EQ(item->kind, c.kind) << c.what;
    EXPECT_EQ(inventoryTimeText(item->createdAt), c.timeText ? s(c.timeText) : local) << c.what;
  }
  // An empty object is a cleared item and gives no value, although the same reader accepts content
  // that has other fields but no name, as the next check shows.
  EXPECT_EQ(InventoryItem::fromJson(s("x"), Json::object(), now), std::nullopt);
  // The holder is trimmed, an absent name becomes an empty text and a null note counts as no note.
  const InventoryItem held =
      *InventoryItem::fromJson(s("x"), Json::parse(R"({"zugeordnet_an":" @bea:example.org ","notes":null})"), now);
  EXPECT_EQ(held.holder, kMember);
  EXPECT_TRUE(held.hasMemberHolder());
  EXPECT_EQ(held.name, QString());
  EXPECT_EQ(held.notes, std::nullopt);
  // A holder may also be free text. "Herr Maier" is read as the holder but has no form of a member
  // id, so it does not count as a member.
  EXPECT_FALSE(
      InventoryItem::fromJson(s("x"), Json::parse(R"({"zugeordnet_an":"Herr Maier"})"), now)->hasMemberHolder());
}

// The form for a new item carries available and lent_to, and puts the creator and time last. The
// form for an existing item has neither of the two, places the creator and time before the number,
// and adds the holder.
TEST(InventoryRecords, TheTwoWriteFormsByteForByte) {
  InventoryItem item;
  item.name = s("Trompete");
  item.category = s("Blech");
  item.quantity = 2;
  item.number = s("B-014");
  item.kind = s("C-Trompete");
  item.createdBy = kOwn;
  // The second value says that the time was given with a zone, which decides whether it is written
  // with a Z at the end.
  item.createdAt = {plugins::parseIsoMicros(s("2025-03-01T09:15:00.250Z")).value(), true};
  // available is not set on the item: it is written as the quantity, here 2, and lent_to starts as
  // an empty list.
  EXPECT_EQ(newInventoryItemJson(s("b1"), item).dump(),
            R"({"board_id":"b1","name":"Trompete","category":"Blech","quantity":2,"available":2,"lent_to":[],)"
            R"("notes":null,"icon":null,"inventar_nummer":"B-014","zusatz":"C-Trompete",)"
            R"("created_by":"@ich:example.org","created_at":"2025-03-01T09:15:00.250Z"})");
  item.holder = kMember;
  EXPECT_EQ(inventoryItemJson(s("b1"), item).dump(),
            R"({"board_id":"b1","name":"Trompete","category":"Blech","quantity":2,"notes":null,"icon":null,)"
            R"("created_by":"@ich:example.org","created_at":"2025-03-01T09:15:00.250Z","inventar_nummer":"B-014",)"
            R"("zugeordnet_an":"@bea:example.org","zusatz":"C-Trompete"})");
  // A cleared category is null, a cleared number is left out; a local time stays without zone.
  item.category.reset();
  item.number.reset();
  item.holder.reset();
  item.icon = s("🎺");
  // Only the flag changes, the instant stays. The expected text below is therefore built with
  // localMicrosText, so that it holds in each time zone.
  item.createdAt.zoned = false;
  EXPECT_EQ(inventoryItemJson(s("b1"), item).dump(),
            (s(R"({"board_id":"b1","name":"Trompete","category":null,"quantity":2,"notes":null,"icon":"🎺",)"
               R"("created_by":"@ich:example.org","created_at":")") +
             plugins::localMicrosText(item.createdAt.micros) + s(R"(","zusatz":"C-Trompete"})"))
                .toStdString());
}

// An item with no board_id, or with null, belongs to a channel inventory, and a section inventory
// takes only items that name its id. A board_id that is a number counts as neither absent nor
// matching, so both refuse it.
TEST(InventoryRecords, TheBindingOfItems) {
  const InventoryBoard channel{s("c1"), s("C"), InventoryTargetType::channel, kChannel, 0};
  const InventoryBoard section{s("s1"), s("S"), InventoryTargetType::section, s("sec"), 1};
  struct Case {
    const char* content;
    bool inChannel;
    bool inSection;
  };
  for (const Case& c : std::vector<Case>{{R"({"name":"ohne"})", true, false},
                                         {R"({"name":"null","board_id":null})", true, false},
                                         {R"({"board_id":"c1"})", true, false},
                                         {R"({"board_id":"s1"})", false, true},
                                         {R"({"board_id":"anderes"})", false, false},
                                         {R"({"board_id":5})", false, false}}) {
    // Both inventories see the same content; only their type and id can make the answers differ.
    EXPECT_EQ(itemBelongsTo(Json::parse(c.content), channel), c.inChannel) << c.content;
    EXPECT_EQ(itemBelongsTo(Json::parse(c.content), section), c.inSection) << c.content;
  }
}

// Pieces are named only when their number differs from the number of items: 3 items with 3 pieces
// read "3 Einträge", 1 item with 5 pieces reads "5 Stück in 1 Einträgen". The held count appears
// in the line but not in the short text, and the short text is empty for zero items where the line
// still says "0 Einträge".
TEST(InventoryRecords, CountLinesAndTexts) {
  struct Case {
    qsizetype items;
    qint64 pieces;
    qsizetype held;
    const char* line;
    const char* text;
  };
  for (const Case& c :
       std::vector<Case>{{3, 3, 0, "3 Einträge", "  ·  3 Einträge"},
                         {1, 1, 1, "1 Eintrag · 1 zugeordnet", "  ·  1 Eintrag"},
                         {1, 5, 0, "5 Stück in 1 Einträgen", "  ·  5 Stück in 1 Einträgen"},
                         {2, 7, 2, "7 Stück in 2 Einträgen · 2 zugeordnet", "  ·  7 Stück in 2 Einträgen"},
                         {0, 0, 0, "0 Einträge", ""}}) {
    EXPECT_EQ(inventoryCountLine(c.items, c.pieces, c.held), s(c.line));
    EXPECT_EQ(inventoryCountText(c.items, c.pieces), s(c.text));
  }
}

TEST(InventoryRecords, TheCsvBytesAndTheFileNames) {
  // The second row holds the awkward values: no number, kind or category, a lone carriage return
  // in the holder, and cells that begin with = and @.
  const QList<InventoryExportRow> rows{
      {s("B-014"), s("Trompete"), s("C-Trompete"), s("Blech"), 2, s("Bea"), s("Mundstück fehlt;\nKoffer ok")},
      {QString(), s("=SUMME(A1)"), QString(), QString(), 1, s("Herr\rMaier"), s("@alle")},
  };
  const QByteArray bytes = inventoryCsv(s("Instrumente"), rows).toUtf8();
  // The byte order mark lets spreadsheet programs recognise the file as UTF-8; the remaining bytes
  // are compared without it.
  EXPECT_EQ(bytes.left(3), QByteArray("\xEF\xBB\xBF"));
  // Cells are flattened and not quoted: a semicolon becomes a comma and a line break a space, so
  // "fehlt;\nKoffer" turns into "fehlt, Koffer". A cell starting with = or @ gets an apostrophe in
  // front, which keeps a spreadsheet from taking it as a formula.
  EXPECT_EQ(QString::fromUtf8(bytes.mid(3)), s("Instrumente\n\nNummer;Name;Art;Kategorie;Menge;Zugeordnet an;Notizen\n"
                                               "B-014;Trompete;C-Trompete;Blech;2;Bea;Mundstück fehlt, Koffer ok\n"
                                               ";'=SUMME(A1);;;1;Herr Maier;'@alle\n"));
  // ASCII letters, digits, spaces, hyphens and underscores stay. Each other character here, such
  // as &, ä or the long dash, becomes one underscore.
  EXPECT_EQ(inventoryFileName(s("Noten & Ständer – Jugend"), s("csv")), s("Noten _ St_nder _ Jugend.csv"));
  EXPECT_EQ(inventoryFileName(s("Bälle-2026_A"), s("pdf")), s("B_lle-2026_A.pdf"));
}

// Sets up a space with two channels in which the own user may write state and kMember may not. The
// helpers write through the cache or put state directly, and read back either what the cache lists
// or the raw content of an event.
class InventoryCacheTest : public chatlist::testing::ChatListAccountTest {
 protected:
  void SetUp() override {
    // Has to come first: the lines below already use the account's graph.
    ChatListAccountTest::SetUp();
    backend::DizRoom space = roomOf(kSpace);
    space.isSpace = true;
    // The rooms must be in the mirror before levels runs, which then updates them one by one.
    graph->roomMirror().replaceRooms({space, roomOf(kChannel), roomOf(kOther)});
    for (const QString& room : {kSpace, kChannel, kOther}) {
      levels(room, 50);
      noState(room, kInventoryItemType);
    }
    noState(kSpace, kInventoryConfigType);
    // Taken once for the whole test. After the account's plugins have ended, a test has to ask
    // of() again and not use this pointer.
    cache = &InventoryCache::of(*graph);
  }
  // Sets the own level in both places that hold it, the power level event and the mirrored room,
  // so the two agree. Writing state needs 50: an own level of 50 may write, 0 may not, and kMember
  // stays at 0.
  void levels(const QString& room, int own) {
    const std::string content =
        Json{{"users", {{kOwn.toStdString(), own}, {kMember.toStdString(), 0}}}, {"state_default", 50}}.dump();
    putState(room, s("m.room.power_levels"), QString(), content.c_str());
    backend::DizRoom mirrored = roomOf(room);
    // The room is built anew by roomOf, so the space flag has to be set again here or the space
    // would be put back as an ordinary room.
    mirrored.isSpace = room == kSpace;
    mirrored.ownPowerLevel = own;
    mirrored.powerLevelKnown = true;
    graph->roomMirror().upsertRooms({mirrored});
  }
  InventoryBoard board(const char* name, InventoryTargetType type, const QString& target) {
    return testing::runTask(cache->createBoard(kSpace, s(name), target, type));
  }
  // Keeps the order loadItems returns and does not sort, so each comparison of names also checks
  // the sorting. Without a category nothing is filtered.
  QStringList names(const InventoryBoard& board, const std::optional<QString>& category = std::nullopt) {
    QStringList out;
    for (const InventoryItem& item : cache->loadItems(kSpace, board, category)) out.append(item.name);
    return out;
  }
  // Creates an item the way the app does and returns its state key. A null category leaves the
  // field unset, which differs from an empty text.
  QString add(const InventoryBoard& board, const char* name, const char* category = nullptr, qint64 quantity = 1) {
    NewInventoryItem input;
    input.name = s(name);
    if (category) input.category = s(category);
    input.quantity = quantity;
    return testing::runTask(cache->createItem(kSpace, board, input));
  }
  // Reads the event's content directly, past the cache's rules on binding, senders and pending
  // items. A deleted item therefore comes back as {}, and no value means there was never an event
  // under that key.
  std::optional<Json> stored(const QString& room, const QString& key) {
    return graph->roomStateAccess().readState(room, kInventoryItemType, key, kSpace);
  }
  InventoryCache* cache = nullptr;
};

TEST_F(InventoryCacheTest, InventoriesAreCreatedInOrderDeletedAndFoundInTheirChannel) {
  const InventoryBoard tools = board("Instrumente", InventoryTargetType::channel, kChannel);
  const InventoryBoard notes = board("Noten", InventoryTargetType::section, s("sec"));
  // The id is a part of lowercase letters and digits, an underscore and at least four hex digits;
  // it serves as state key and as the board_id of items.
  EXPECT_TRUE(QRegularExpression(s("^[0-9a-z]+_[0-9a-f]{4,}$")).match(tools.id).hasMatch()) << tools.id.toStdString();
  // The order continues from the inventories already there, so the second one gets 1 even though
  // its target is of another type.
  EXPECT_EQ(tools.order, 0);
  EXPECT_EQ(notes.order, 1);
  EXPECT_EQ(cache->loadBoards(kSpace), (QList<InventoryBoard>{tools, notes}));
  // The section inventory is left out here, although loadBoards lists it.
  EXPECT_EQ(cache->boardsInChannel(kSpace, kChannel), (QList<InventoryBoard>{tools}));
  EXPECT_EQ(cache->findBoard(kSpace, notes.id), notes);
  EXPECT_EQ(graph->roomStateAccess().readState(kSpace, kInventoryConfigType, tools.id)->dump(),
            (s(R"({"name":"Instrumente","target_type":"channel","target_id":")") + kChannel + s(R"(","order":0})"))
                .toStdString());
  // Added before the deletion, to show that deleting an inventory touches only its config event.
  const QString item = add(tools, "Trompete");
  testing::runTask(cache->deleteBoard(kSpace, tools.id));
  // The event cannot be removed from the room, so a content without a name takes its place, and
  // the reader then finds no inventory.
  EXPECT_EQ(graph->roomStateAccess().readState(kSpace, kInventoryConfigType, tools.id), Json({{"deleted", true}}));
  EXPECT_EQ(cache->findBoard(kSpace, tools.id), std::nullopt);
  EXPECT_TRUE(stored(kChannel, item)) << "the items stay where they are";
}

// Two inventories share one channel and a third lives in the space, so each item put below tests
// one rule: no board_id, the id of one inventory, cleared, unreadable, or written by a sender
// without the right.
TEST_F(InventoryCacheTest, ItemsAreBoundSortedAndCountedAndOnlyWritersVersionsCount) {
  const InventoryBoard tools = board("Instrumente", InventoryTargetType::channel, kChannel);
  const InventoryBoard other = board("Andere", InventoryTargetType::channel, kChannel);
  const InventoryBoard notes = board("Noten", InventoryTargetType::section, s("sec"));
  // It names no inventory and so appears in both inventories of this channel. Its category is in
  // lowercase on purpose, for the filter below.
  putState(kChannel, kInventoryItemType, s("alt"), R"({"name":"altes Horn","quantity":2,"category":"blech"})");
  putState(kChannel, kInventoryItemType, s("t1"),
           (s(R"({"name":"Tuba","category":"Blech","board_id":")") + tools.id + s(R"("})")).toUtf8().constData());
  putState(
      kChannel, kInventoryItemType, s("x1"),
      (s(R"({"name":"Xylophon","category":"Schlagwerk","board_id":")") + other.id + s(R"("})")).toUtf8().constData());
  putState(kChannel, kInventoryItemType, s("leer"), R"({})");
  putState(kChannel, kInventoryItemType, s("kaputt"), R"({"name":"Kaputt","quantity":"zwei"})");
  // A member who may not write the channel's items: his version does not count.
  putState(kChannel, kInventoryItemType, s("fremd"),
           (s(R"({"name":"Fremd","board_id":")") + tools.id + s(R"("})")).toUtf8().constData(), kMember);
  // Lies in the space, where only a section inventory looks, and names none, so no inventory lists
  // it.
  putState(kSpace, kInventoryItemType, s("ohne"), R"({"name":"Ohne Brett"})");
  putState(kSpace, kInventoryItemType, s("n1"),
           (s(R"({"name":"Notenständer","quantity":4,"board_id":")") + notes.id + s(R"("})")).toUtf8().constData());
  // "altes Horn" comes before "Tuba", which a comparison by character code would turn round, since
  // capitals come first there.
  EXPECT_EQ(names(tools), (QStringList{s("altes Horn"), s("Tuba")}));
  EXPECT_EQ(names(other), (QStringList{s("altes Horn"), s("Xylophon")}));
  EXPECT_EQ(names(notes), (QStringList{s("Notenständer")})) << "a section inventory never takes items without board";
  // The filter is exact: "blech" is another category than "Blech", and the list of categories
  // below keeps both.
  EXPECT_EQ(names(tools, s("Blech")), (QStringList{s("Tuba")}));
  EXPECT_EQ(cache->categoriesOf(kSpace, tools), (QStringList{s("Blech"), s("blech")}));
  EXPECT_EQ(cache->itemCount(kSpace, tools), 2);
  // 2 for the old horn plus 1 for the tuba, whose content has no quantity.
  EXPECT_EQ(cache->totalQuantity(kSpace, tools), 3);
  EXPECT_EQ(cache->totalQuantity(kSpace, notes), 4);
  EXPECT_FALSE(cache->findItem(kSpace, kChannel, s("fremd")));
  EXPECT_TRUE(cache->canManageBoards(kSpace));
  EXPECT_TRUE(cache->canWriteItems(kSpace, tools));
  // Only the channel's level drops. The items of the section inventory are written to the space
  // room, where the own level is still 50, so that one stays writable.
  levels(kChannel, 0);
  EXPECT_FALSE(cache->canWriteItems(kSpace, tools));
  EXPECT_TRUE(cache->canWriteItems(kSpace, notes));
}

// Items changed one at a time as a sync brings them, after the first read: each read shows what
// the rule counts, sorted by name, with its count.
TEST_F(InventoryCacheTest, ItemsChangedOneByOneBySyncsShowAsTheRuleCountsThem) {
  // Read from the state as another device wrote it: no write of this one is on its way.
  const InventoryBoard tools{s("instrumente"), s("Instrumente"), InventoryTargetType::channel, kChannel, 0};
  putState(kSpace, kInventoryConfigType, tools.id, tools.toJson().dump().c_str());
  const auto item = [&tools](const char* name, int quantity) {
    return Json{{"name", name},
                {"quantity", quantity},
                {"board_id", tools.id.toStdString()},
                {"created_by", kOwn.toStdString()},
                {"created_at", "2026-01-10T10:00:00.000Z"}};
  };
  putState(kChannel, kInventoryItemType, s("t1"), item("Tuba", 1).dump().c_str());
  putState(kChannel, kInventoryItemType, s("h1"), item("Horn", 2).dump().c_str());
  // This first read has to happen before the events below, because the steps test how an already
  // read list follows changes.
  ASSERT_EQ(names(tools), (QStringList{s("Horn"), s("Tuba")}));
  // What a sync brings, then the names shown and their total.
  const auto sync = [](const char* key, const Json& content, const QString& sender) {
    return backend::FetchedStateEvent{kInventoryItemType, s(key), sender, content, {}};
  };
  // The steps build on each other. The total starts at 1 + 2 = 3, becomes 1 + 5 = 6 with the new
  // quantity and 7 with the Zimbel, and falls to 6 when the Alphorn goes. A version by kMember
  // leaves the last counted one in place: the Horn stays at 5, and its 9 never enters the total.
  const std::vector<std::tuple<const char*, backend::FetchedStateEvent, QStringList, qint64>> steps = {
      {"renamed to the front", sync("t1", item("Alphorn", 1), kOwn), {s("Alphorn"), s("Horn")}, 3},
      {"another quantity", sync("h1", item("Horn", 5), kOwn), {s("Alphorn"), s("Horn")}, 6},
      {"a member who may not write renames it", sync("h1", item("Fremd", 9), kMember), {s("Alphorn"), s("Horn")}, 6},
      {"a new item", sync("z1", item("Zimbel", 1), kOwn), {s("Alphorn"), s("Horn"), s("Zimbel")}, 7},
      {"a member who may not write clears one",
       sync("z1", Json::object(), kMember),
       {s("Alphorn"), s("Horn"), s("Zimbel")},
       7},
      {"one cleared", sync("t1", Json::object(), kOwn), {s("Horn"), s("Zimbel")}, 6},
  };
  // Each event is applied alone and read at once, so a list, count or total left over from the
  // step before shows up under the name of that step.
  for (const auto& [what, event, shown, total] : steps) {
    graph->stateCache().applyStateEvents(kChannel, {event});
    EXPECT_EQ(names(tools), shown) << what;
    EXPECT_EQ(cache->itemCount(kSpace, tools), shown.size()) << what;
    EXPECT_EQ(cache->totalQuantity(kSpace, tools), total) << what;
  }
}

TEST_F(InventoryCacheTest, PendingItemsShowAtOnceAndGoWhenReadBackRefusedOrSignedOut) {
  const InventoryBoard tools = board("Instrumente", InventoryTargetType::channel, kChannel);
  // A write recorded locally: listed once, and the pending entry goes at the first read.
  const QString first = add(tools, "Trompete", "Blech", 2);
  // A random UUID of version 4: the third group starts with 4 and the fourth with 8, 9, a or b.
  EXPECT_TRUE(QRegularExpression(s("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
                  .match(first)
                  .hasMatch())
      << first.toStdString();
  EXPECT_EQ(stored(kChannel, first)->at("available"), 2);
  EXPECT_EQ(stored(kChannel, first)->at("created_by"), kOwn.toStdString());
  // This read is also what clears the pending entry, so the check for an empty list has to follow
  // it.
  EXPECT_EQ(names(tools), (QStringList{s("Trompete")}));
  EXPECT_TRUE(cache->pendingItems().isEmpty());

  // Writes the test holds back: the item shows from the pending entry.
  QStringList rings;
  bool refuse = false;
  // Replaces the write with one that stores nothing, so no event arrives and the entry stays
  // pending. refuse is captured by reference: changing it later changes what the next writes do.
  cache->setWriteItem([&](QString, QString, Json, QString ring) -> QCoro::Task<void> {
    // Recorded before the possible refusal, so the refused write is counted in the comparison of
    // rings too.
    rings.append(ring);
    if (refuse) throw backend::UserMessageError(s("Dieser geschützte Bereich ist gerade zu — bitte erst entsperren"));
    co_return;
  });
  const QString waiting = add(tools, "Pauke", "Schlagwerk");
  // The pending item is sorted in among the stored ones and not appended.
  EXPECT_EQ(names(tools), (QStringList{s("Pauke"), s("Trompete")}));
  EXPECT_EQ(names(tools, s("Blech")), (QStringList{s("Trompete")}));
  EXPECT_EQ(cache->pendingItems().size(), 1) << "a filter that leaves it out keeps it";
  EXPECT_TRUE(cache->findItem(kSpace, kChannel, waiting));
  refuse = true;
  NewInventoryItem harp;
  harp.name = s("Harfe");
  // The text of a UserMessageError reaches the caller unchanged.
  EXPECT_EQ(failureOf(cache->createItem(kSpace, tools, harp)),
            "Dieser geschützte Bereich ist gerade zu — bitte erst entsperren");
  // The one left is the Pauke, still waiting from before; the refused Harfe has left nothing
  // behind.
  EXPECT_EQ(cache->pendingItems().size(), 1) << "a refused one is dropped";
  // The items lie in the channel, but the ring handed to the write is the space, once for the
  // Pauke and once for the refused Harfe.
  EXPECT_EQ(rings, (QStringList{kSpace, kSpace}));
  // Its event arrives: the pending entry goes.
  putState(kChannel, kInventoryItemType, waiting,
           (s(R"({"name":"Pauke","board_id":")") + tools.id + s(R"("})")).toUtf8().constData());
  // Shown once although event and pending entry exist together for a moment: they share the key,
  // and the event wins.
  EXPECT_EQ(names(tools), (QStringList{s("Pauke"), s("Trompete")}));
  EXPECT_TRUE(cache->pendingItems().isEmpty());
  // The next account's cache is empty.
  refuse = false;
  (void)add(tools, "Harfe");
  // Makes sure something is pending at sign-out, as the empty list afterwards would otherwise
  // prove nothing.
  ASSERT_EQ(cache->pendingItems().size(), 1);
  plugins::endAccountPlugins(*graph);
  EXPECT_TRUE(InventoryCache::of(*graph).pendingItems().isEmpty());
}

TEST_F(InventoryCacheTest, UpdatesKeepWhatTheyDoNotChangeAndDeletesLeaveAnEmptyContent) {
  const InventoryBoard tools = board("Instrumente", InventoryTargetType::channel, kChannel);
  // Has no board_id, but does have available and lent_to, so the update shows what the second
  // write form adds and drops.
  putState(kChannel, kInventoryItemType, s("t1"),
           R"({"name":"Tuba","category":"Blech","quantity":1,"available":1,"lent_to":[],"notes":"alt",)"
           R"("icon":null,"inventar_nummer":"B-1","zusatz":"F-Tuba","created_by":"@ich:example.org",)"
           R"("created_at":"2025-01-02T03:04:05.000Z"})");
  InventoryItemChanges assign;
  // A field of the changes that is not touched keeps the item's value, one holding a text sets it,
  // and one holding an empty optional, as in the edit below, clears it.
  assign.holder = std::optional<QString>(kMember);
  testing::runTask(cache->updateItem(kSpace, tools, s("t1"), assign));
  // The whole content is written anew from the item read: board_id is filled in, available and
  // lent_to are gone, and the creator and time stay as they were.
  EXPECT_EQ(stored(kChannel, s("t1"))->dump(),
            (s(R"({"board_id":")") + tools.id +
             s(R"(","name":"Tuba","category":"Blech","quantity":1,"notes":"alt","icon":null,)"
               R"("created_by":"@ich:example.org","created_at":"2025-01-02T03:04:05.000Z","inventar_nummer":"B-1",)"
               R"("zugeordnet_an":"@bea:example.org","zusatz":"F-Tuba"})"))
                .toStdString());
  InventoryItemChanges edit;
  edit.name = s("Tuba groß");
  edit.quantity = 3;
  edit.category = std::optional<QString>();
  edit.number = std::optional<QString>();
  edit.kind = std::optional<QString>();
  testing::runTask(cache->updateItem(kSpace, tools, s("t1"), edit));
  const InventoryItem edited = *cache->findItem(kSpace, kChannel, s("t1"));
  EXPECT_EQ(edited.name, s("Tuba groß"));
  EXPECT_EQ(edited.quantity, 3);
  EXPECT_EQ(edited.category, std::nullopt);
  EXPECT_EQ(edited.number, std::nullopt);
  EXPECT_EQ(edited.kind, std::nullopt);
  EXPECT_EQ(edited.holder, kMember) << "the holder stays";
  // Cleared fields differ in the stored content: the category stays as a null, the number's key
  // disappears.
  EXPECT_EQ(stored(kChannel, s("t1"))->at("category"), nullptr);
  EXPECT_FALSE(stored(kChannel, s("t1"))->contains("inventar_nummer"));
  // An item that is gone: nothing written.
  testing::runTask(cache->updateItem(kSpace, tools, s("weg"), edit));
  EXPECT_FALSE(stored(kChannel, s("weg")));
  // A deletion writes {}, which the reader takes as no item, so the list is empty although the
  // event is still there.
  testing::runTask(cache->deleteItem(kSpace, tools, s("t1")));
  EXPECT_EQ(stored(kChannel, s("t1")), Json::object());
  EXPECT_TRUE(names(tools).isEmpty());
}

// Follows two items, one without board_id and one created for the inventory, from the channel to
// the space and on to another channel, once with a write that fails in between.
TEST_F(InventoryCacheTest, MovesCarryTheItemsThereAndBack) {
  const InventoryBoard tools = board("Instrumente", InventoryTargetType::channel, kChannel);
  putState(kChannel, kInventoryItemType, s("alt"), R"({"name":"Horn"})");
  const QString trumpet = add(tools, "Trompete");
  // The same place: nothing is written.
  EXPECT_EQ(testing::runTask(cache->moveBoard(kSpace, tools.id, InventoryTargetType::channel, kChannel)),
            plugins::MoveCounts{});
  EXPECT_EQ(failureOf(cache->moveBoard(kSpace, s("fehlt"), InventoryTargetType::section, s("sec"))),
            "Eintrag nicht gefunden");
  // Channel to section: both items land in the space room with the board id, the channel holds {}.
  EXPECT_EQ(testing::runTask(cache->moveBoard(kSpace, tools.id, InventoryTargetType::section, s("sec"))),
            (plugins::MoveCounts{2, 0, 0}));
  EXPECT_EQ(stored(kChannel, s("alt")), Json::object());
  EXPECT_EQ(stored(kChannel, trumpet), Json::object());
  // The old item gets the id on the way. Without it the section inventory would not list it,
  // because there only items naming the inventory count.
  EXPECT_EQ(stored(kSpace, s("alt"))->at("board_id"), tools.id.toStdString());
  const InventoryBoard moved = *cache->findBoard(kSpace, tools.id);
  EXPECT_EQ(moved.targetType, InventoryTargetType::section);
  EXPECT_EQ(moved.targetId, s("sec"));
  EXPECT_EQ(names(moved), (QStringList{s("Horn"), s("Trompete")}));
  // And back to another channel, with a write that fails on the way: the config stays, a rerun
  // takes the rest along.
  int writes = 0;
  // Fails the first write only and passes each later one on to the real state, so one run ends in
  // part and the next can finish.
  cache->setWriteItem([&](QString room, QString key, Json content, QString ring) -> QCoro::Task<void> {
    if (++writes == 1) throw backend::UserMessageError(s("Netz weg"));
    co_await graph->roomStateAccess().writeState(room, kInventoryItemType, key, content, ring);
  });
  // The failed write does not stop the run: of two items one fails and the other is moved, and the
  // message names both counts.
  EXPECT_EQ(failureOf(cache->moveBoard(kSpace, tools.id, InventoryTargetType::channel, kOther)),
            "Umzug unvollständig (1 verschoben, 0 schon da, 1 fehlgeschlagen) — das Brett bleibt, wo es ist. Erneut "
            "versuchen setzt fort.");
  // The config is written only once all items have arrived, so after a failure the inventory still
  // points to the section.
  EXPECT_EQ(cache->findBoard(kSpace, tools.id)->targetType, InventoryTargetType::section);
  // Only the item left behind is counted. The one moved in the first run is already cleared in the
  // space and is not met again.
  EXPECT_EQ(testing::runTask(cache->moveBoard(kSpace, tools.id, InventoryTargetType::channel, kOther)),
            (plugins::MoveCounts{1, 0, 0}));
  const InventoryBoard back = *cache->findBoard(kSpace, tools.id);
  EXPECT_EQ(back.targetId, kOther);
  // Both items are listed in the new channel, the one from the failed run included.
  EXPECT_EQ(names(back), (QStringList{s("Horn"), s("Trompete")}));
  EXPECT_EQ(stored(kSpace, s("alt")), Json::object());
}

}  // namespace
}  // namespace diz::club::inventory_test
