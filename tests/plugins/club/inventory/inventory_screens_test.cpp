// The inventory's screen controllers on an installed account whose state the tests fill: the
// holder text, the list's subtitles and rights, the inventory's count line and chips, the add and
// edit dialogs' writes (a refusal keeps the dialog), the holder through the person-or-name picker,
// and both exports: the CSV file in this run's folder handed to the share sheet, the PDF's text
// through pdftotext.

#include "plugins/club/inventory/inventory_screens.h"

#include "backend/base/user_message_error.h"
#include "backend/mirror/room_mirror.h"
#include "backend/state/room_state_access.h"
#include "chatlist_fixture.h"
#include "plugins/club/inventory/inventory_cache.h"
#include "run_task.h"
#include "ui/app_language.h"
#include "ui/snack_bar.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace diz::club::inventory_screens_test {
namespace {

using chatlist::testing::kOwn;
using chatlist::testing::roomOf;

// Decodes the literals as UTF-8, so umlauts, the middle dot and emoji in the expected texts
// compare equal to what the screens produce.
QString s(const char* text) { return QString::fromUtf8(text); }

const QString kSpace = s("!verein:example.org");
const QString kChannel = s("!orchester:example.org");
const QString kBea = s("@bea:example.org");

// Each test starts with one space, one channel and the board "tools" whose items live in the
// channel. The controllers take no cache argument, so the fixture installs its own through
// setInventoryCacheForTests before any screen is built.
class InventoryScreensTest : public chatlist::testing::ChatListAccountTest {
 protected:
  void SetUp() override {
    ChatListAccountTest::SetUp();
    // The expected texts below are the German ones, so the language is fixed here and not left to
    // the environment.
    ui::setCurrentLanguage(ui::AppLanguage::german);
    backend::DizRoom space = roomOf(kSpace);
    space.isSpace = true;
    graph->roomMirror().replaceRooms({space, roomOf(kChannel)});
    // Both rooms start with the own level at 50 and without items, so every count a test expects
    // comes from the items it puts itself.
    for (const QString& room : {kSpace, kChannel}) {
      level(room, 50);
      noState(room, kInventoryItemType);
    }
    noState(kSpace, kInventoryConfigType);
    // Bea carries a different name in each room, and the channel's is padded with blanks. A test
    // that expects "Bea Berger" thereby proves both that the channel's name wins over the space's
    // and that it is trimmed. Carl is only in the space, which covers the fallback.
    graph->roomMirror().setMembers(kChannel,
                                   {backend::DizUser{kBea, s(" Bea Berger ")}, backend::DizUser{kOwn, s("Ich")}});
    graph->roomMirror().setMembers(
        kSpace, {backend::DizUser{kBea, s("Bea im Verein")}, backend::DizUser{s("@carl:example.org"), s("Carl")}});
    plugins::SpaceRecordParts parts;
    parts.ownUserId = [] { return std::optional<QString>(kOwn); };
    cache = std::make_unique<InventoryCache>(graph->roomStateAccess(), graph->roomsFacade(), parts);
    setInventoryCacheForTests(cache.get());
    tools = testing::runTask(cache->createBoard(kSpace, s("Instrumente"), kChannel, InventoryTargetType::channel));
    // Records the text at each change while a snack bar is showing. The host outlives the test and
    // is also the connection's context, so destroying the fixture would not end the connection;
    // the lambda holds this and must be disconnected in TearDown.
    QObject::connect(&ui::SnackBarHost::instance(), &ui::SnackBarHost::changed, &ui::SnackBarHost::instance(), [this] {
      if (ui::SnackBarHost::instance().showing()) snacks.append(ui::SnackBarHost::instance().text());
    });
  }
  void TearDown() override {
    // The null receiver and method cut every connection to this signal, not just the fixture's
    // own. A test that adds another listener loses it here too.
    QObject::disconnect(&ui::SnackBarHost::instance(), &ui::SnackBarHost::changed, nullptr, nullptr);
    // The global pointer is cleared before the cache it points to is destroyed, and the cache goes
    // before the base class tears down the account whose state access it was built with.
    setInventoryCacheForTests(nullptr);
    cache.reset();
    ChatListAccountTest::TearDown();
  }
  // Sets the own level in two places that have to agree: the power levels state event and the
  // mirrored room. With own at 0 the level is below state_default 50, so state writes are not
  // permitted.
  void level(const QString& room, int own) {
    const std::string content = Json{{"users", {{kOwn.toStdString(), own}}}, {"state_default", 50}}.dump();
    putState(room, s("m.room.power_levels"), QString(), content.c_str());
    backend::DizRoom mirrored = roomOf(room);
    // upsertRooms gets a freshly built room, so the space flag has to be set again here; otherwise
    // changing the space's level would turn it into an ordinary room.
    mirrored.isSpace = room == kSpace;
    mirrored.ownPowerLevel = own;
    mirrored.powerLevelKnown = true;
    graph->roomMirror().upsertRooms({mirrored});
  }
  // Stores an item in the channel and ties it to the fixture's board by adding board_id, whose
  // value is only known once SetUp has created the board. Items for another board, or for none,
  // have to go through putState directly.
  void item(const char* key, const char* json) {
    Json content = Json::parse(json);
    content["board_id"] = tools.id.toStdString();
    putState(kChannel, kInventoryItemType, s(key), content.dump().c_str());
  }
  void open(InventoryController& screen) {
    screen.setSpaceId(kSpace);
    screen.setBoardId(tools.id);
    screen.setBoardName(tools.name);
  }
  // Reads one role from all rows in display order. Everything becomes text: a bool reads as "true"
  // or "false", and a role without a value reads as an empty string.
  QStringList column(InventoryController& screen, const char* role) {
    QStringList out;
    for (const QVariantMap& row : screen.items()->rows()) out.append(row.value(s(role)).toString());
    return out;
  }
  std::unique_ptr<InventoryCache> cache;
  InventoryBoard tools;
  QStringList snacks;
};

TEST_F(InventoryScreensTest, TheHolderText) {
  // A null holder leaves the field unset, which is a different state from a holder with an empty
  // text.
  const auto held = [](const char* holder) {
    InventoryItem item;
    if (holder) item.holder = s(holder);
    return item;
  };
  struct Case {
    const char* holder;
    const char* shown;
  };
  // The cases walk down the fallbacks: no holder gives an empty text, Bea is found in the channel,
  // Carl only in the space, zoe in neither and so shown by the local part of the id, and a typed
  // name is shown as it is.
  for (const Case& c : std::vector<Case>{{nullptr, ""},
                                         {"@bea:example.org", "Bea Berger"},
                                         {"@carl:example.org", "Carl"},
                                         {"@zoe:example.org", "zoe"},
                                         {"Herr Maier", "Herr Maier"}}) {
    EXPECT_EQ(inventoryHolderText(held(c.holder), tools, kSpace), s(c.shown)) << (c.holder ? c.holder : "none");
  }
}

TEST_F(InventoryScreensTest, TheListShowsPlacesCountsAndRights) {
  const InventoryBoard notes =
      testing::runTask(cache->createBoard(kSpace, s("Noten"), s("sec"), InventoryTargetType::section));
  const InventoryBoard empty =
      testing::runTask(cache->createBoard(kSpace, s("Leer"), kChannel, InventoryTargetType::channel));
  item("a", R"({"name":"A"})");
  putState(kChannel, kInventoryItemType, s("b"), R"({"name":"B ohne Brett"})");
  // This item belongs to the section board, so it is stored in the space and not in the channel.
  // The JSON is pieced together because the board's id exists only at run time.
  putState(kSpace, kInventoryItemType, s("n"),
           (s(R"({"name":"Ständer","quantity":5,"board_id":")") + notes.id + s(R"("})")).toUtf8().constData());
  struct Case {
    int level;
    bool manage;
  };
  // The level in the space decides only whether boards can be managed. The subtitles must be the
  // same at 50 and at 0.
  for (const Case& c : std::vector<Case>{{50, true}, {0, false}}) {
    level(kSpace, c.level);
    InventoryBoardListController list;
    list.setSpaceId(kSpace);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list.loading(); }, 5000));
    EXPECT_EQ(list.mayManage(), c.manage);
    QStringList subtitles;
    for (const QVariantMap& row : list.boards()->rows()) subtitles.append(row.value(s("subtitle")).toString());
    // Places the space does not show are named by their ids; the channel's items without board
    // show in every channel inventory there.
    EXPECT_EQ(subtitles, (QStringList{s("Channel: ") + kChannel + s("  ·  2 Einträge"),
                                      s("Bereich: sec  ·  5 Stück in 1 Einträgen"),
                                      s("Channel: ") + kChannel + s("  ·  1 Eintrag")}));
  }
  (void)empty;
  // The loop ended with level 0, and creating a board needs the right back.
  level(kSpace, 50);
  InventoryBoardListController list;
  list.setSpaceId(kSpace);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !list.loading(); }, 5000));
  int created = 0;
  QObject::connect(&list, &InventoryBoardListController::created, [&] { ++created; });
  EXPECT_FALSE(list.canCreate(s("   "), kChannel));
  EXPECT_FALSE(list.canCreate(s("Neu"), QString()));
  EXPECT_TRUE(testing::runTask(list.runCreate(s("Neu"), false, kChannel)));
  EXPECT_EQ(created, 1);
  // Three boards existed before, the fixture's and the two created above, so one successful create
  // makes four.
  EXPECT_EQ(list.boards()->rowCountValue(), 4);
  // Asking only raises the question with the board's name; the dismissal ends it before anything
  // is confirmed.
  list.askDelete(notes.id);
  EXPECT_EQ(list.question(), s("delete"));
  EXPECT_EQ(list.askedName(), s("Noten"));
  list.dismiss();
  // The last argument is the name the message shows for the target. An unknown board id ends in a
  // message as well, not in an exception.
  testing::runTask(list.runMove(tools.id, false, s("sec"), s("Musik")));
  EXPECT_EQ(snacks.last(), s("Verschoben nach Musik"));
  testing::runTask(list.runMove(s("fehlt"), false, s("sec"), s("Musik")));
  EXPECT_EQ(snacks.last(), s("Eintrag nicht gefunden"));
}

TEST_F(InventoryScreensTest, CountLineChipsAndRights) {
  item("t", R"({"name":"Trompete","category":"Blech","quantity":2,"zugeordnet_an":"@bea:example.org"})");
  item("p", R"({"name":"Pauke","category":"Schlagwerk"})");
  item("h", R"({"name":"Horn","category":"Blech","zugeordnet_an":"Herr Maier","icon":"🎺","inventar_nummer":"B-7"})");
  InventoryController screen;
  open(screen);
  ASSERT_TRUE(screen.found());
  EXPECT_TRUE(screen.mayWrite());
  // An item without a quantity counts as one piece: 2 + 1 + 1 = 4 pieces in 3 entries. Trompete
  // and Horn have a holder, which gives the 2.
  EXPECT_EQ(screen.countLine(), s("4 Stück in 3 Einträgen · 2 zugeordnet"));
  // The items were stored as Trompete, Pauke, Horn; the rows come sorted by name.
  EXPECT_EQ(column(screen, "name"), (QStringList{s("Horn"), s("Pauke"), s("Trompete")}));
  EXPECT_EQ(column(screen, "holder"), (QStringList{s("Herr Maier"), QString(), s("Bea Berger")}));
  EXPECT_EQ(column(screen, "symbol"), (QStringList{s("🎺"), s("📦"), s("📦")}));
  // Only a holder given as a user id counts as a member. The typed "Herr Maier" is a holder too,
  // but not a member.
  EXPECT_EQ(column(screen, "memberHolder"), (QStringList{s("false"), s("false"), s("true")}));
  EXPECT_EQ(screen.categories(), (QVariantList{QVariantMap{{s("name"), s("Blech")}, {s("selected"), false}},
                                               QVariantMap{{s("name"), s("Schlagwerk")}, {s("selected"), false}}}));
  // Tapping a chip selects it and tapping it again clears it. The count line follows the filter:
  // Trompete 2 + Horn 1 = 3 pieces in 2 entries.
  screen.tapCategory(s("Blech"));
  EXPECT_TRUE(screen.filtered());
  EXPECT_EQ(screen.countLine(), s("3 Stück in 2 Einträgen · 2 zugeordnet"));
  // Clearing the filter inserts the one row it hid; the others are not sent again.
  screen.tapCategory(s("Blech"));
  EXPECT_FALSE(screen.filtered());
  EXPECT_EQ(screen.items()->rowCountValue(), 3);
  EXPECT_EQ(screen.items()->lastChanges(), (plugins::KeyedRowModel::Changes{1, 0, 0, 0}));
  // A release changes the one row.
  testing::runTask(screen.runWrite(s("h"), true));
  EXPECT_EQ(screen.items()->lastChanges(), (plugins::KeyedRowModel::Changes{0, 0, 0, 1}));
  // Puts the holder that was just released back into the state behind the screen, hence the
  // reload.
  item("h", R"({"name":"Horn","category":"Blech","zugeordnet_an":"Herr Maier","icon":"🎺","inventar_nummer":"B-7"})");
  screen.reload();
  screen.tapCategory(s("Schlagwerk"));
  // With one piece per entry the line names only the entries, and with nobody assigned in the
  // selection the last part is dropped.
  EXPECT_EQ(screen.countLine(), s("1 Eintrag"));
  // An empty category clears the filter whichever chip was selected.
  screen.tapCategory(QString());
  EXPECT_FALSE(screen.filtered());
  // A member below 50 in the channel reads everything but writes nothing.
  level(kChannel, 0);
  InventoryController member;
  open(member);
  EXPECT_FALSE(member.mayWrite());
  EXPECT_EQ(member.items()->rowCountValue(), 3);
}

TEST_F(InventoryScreensTest, AddAndEditWriteAndARefusalKeepsTheDialog) {
  InventoryController screen;
  open(screen);
  int saved = 0;
  int failed = 0;
  QObject::connect(&screen, &InventoryController::saved, [&] { ++saved; });
  QObject::connect(&screen, &InventoryController::saveFailed, [&] { ++failed; });
  // A name of blanks is refused before anything is stored. It does not raise saveFailed either:
  // the count checked further down is 1 although two saves have returned false by then.
  EXPECT_FALSE(testing::runTask(screen.runSave({}, s("B-1"), s("   "), {}, {}, 1, {})));
  EXPECT_EQ(screen.items()->rowCountValue(), 0);
  // Replaces the write with one that always fails. The co_return is never reached, but it makes
  // the lambda a coroutine, so the exception surfaces when the task is awaited and not at the call
  // itself.
  cache->setWriteItem([](QString, QString, Json, QString) -> QCoro::Task<void> {
    throw backend::UserMessageError(s("Dieser geschützte Bereich ist gerade zu — bitte erst entsperren"));
    co_return;
  });
  EXPECT_FALSE(testing::runTask(screen.runSave({}, s("B-014"), s("Trompete"), {}, {}, 2, {})));
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(saved, 0);
  EXPECT_EQ(snacks.last(), s("Dieser geschützte Bereich ist gerade zu — bitte erst entsperren"));
  EXPECT_EQ(screen.items()->rowCountValue(), 0);
  // An empty function takes the replacement away, so the next save reaches the room state again.
  cache->setWriteItem({});
  EXPECT_TRUE(testing::runTask(
      screen.runSave({}, s(" B-014 "), s(" Trompete "), s("C-Trompete"), s("Blech"), 2, s(" Koffer "))));
  EXPECT_EQ(saved, 1);
  ASSERT_EQ(screen.items()->rowCountValue(), 1);
  // The save was given no id, so the new item's id is taken from its row; the later edit passes it
  // to change the same item instead of adding a second one.
  const QString id = screen.items()->rows().first().value(s("key")).toString();
  EXPECT_EQ(screen.itemValues(id), (QVariantMap{{s("number"), s("B-014")},
                                                {s("name"), s("Trompete")},
                                                {s("kind"), s("C-Trompete")},
                                                {s("category"), s("Blech")},
                                                {s("quantity"), 2},
                                                {s("description"), s("Koffer")}}));
  EXPECT_EQ(screen.countLine(), s("2 Stück in 1 Einträgen"));
  // Emptying kind and category removes them.
  EXPECT_TRUE(testing::runTask(screen.runSave(id, s("B-014"), s("Trompete"), s(" "), QString(), 3, s("Koffer"))));
  // Looks at the stored content itself, because the two emptied fields end differently: category
  // stays as a key with the value null, while zusatz is gone altogether. A blank counts as empty
  // just like an empty string.
  const Json stored = *graph->roomStateAccess().readState(kChannel, kInventoryItemType, id, kSpace);
  EXPECT_EQ(stored.at("category"), nullptr);
  EXPECT_FALSE(stored.contains("zusatz"));
  EXPECT_FALSE(stored.contains("available"));
  EXPECT_EQ(stored.at("quantity"), 3);
}

TEST_F(InventoryScreensTest, AssignThroughThePickerReleaseAndDelete) {
  item("t", R"({"name":"Trompete"})");
  InventoryController screen;
  open(screen);
  const auto holder = [&] { return screen.items()->rows().first().value(s("holder")).toString(); };
  struct Case {
    const char* what;
    std::function<void(plugins::PersonOrNamePicker&)> answer;
    const char* shown;
  };
  // The cases run in this order on the same item and build on each other: "dismissed" expects the
  // name the case before it assigned, which shows that a dismissal leaves the holder untouched.
  const std::vector<Case> cases{
      {"a member of the channel", [](plugins::PersonOrNamePicker& p) { p.chooseMember(kBea); }, "Bea Berger"},
      {"a typed name",
       [](plugins::PersonOrNamePicker& p) {
         p.askName();
         p.chooseName(s("  Herr Maier "));
       },
       "Herr Maier"},
      {"dismissed", [](plugins::PersonOrNamePicker& p) { p.dismiss(); }, "Herr Maier"},
      {"nobody", [](plugins::PersonOrNamePicker& p) { p.chooseNobody(); }, ""},
  };
  for (const Case& c : cases) {
    // The task runs up to the open picker and waits there. The answer has to come before runTask;
    // waiting for the task first would never end.
    QCoro::Task<void> running = screen.runAssign(s("t"));
    ASSERT_TRUE(screen.picker()->shown()) << c.what;
    EXPECT_EQ(screen.picker()->title(), s("Zuordnen"));
    c.answer(*screen.picker());
    testing::runTask(std::move(running));
    EXPECT_EQ(holder(), s(c.shown)) << c.what;
  }
  // The channel's members first (the own one marked), then the space's.
  QStringList offered;
  for (const QVariant& row : screen.picker()->members()) offered.append(row.toMap().value(s("label")).toString());
  // Bea is in both rooms but is offered once, under her channel name.
  EXPECT_EQ(offered, (QStringList{s("Bea Berger"), s("Ich (du)"), s("Carl")}));
  // The last case left the item without a holder, so one is assigned again to give the release
  // below something to remove.
  QCoro::Task<void> again = screen.runAssign(s("t"));
  screen.picker()->chooseMember(kBea);
  testing::runTask(std::move(again));
  EXPECT_EQ(screen.countLine(), s("1 Eintrag · 1 zugeordnet"));
  // The flag chooses between the two writes: true removes the holder and keeps the row, false
  // deletes the item. A deleted item remains in the room state as an empty object.
  testing::runTask(screen.runWrite(s("t"), true));
  EXPECT_EQ(holder(), QString());
  testing::runTask(screen.runWrite(s("t"), false));
  EXPECT_EQ(screen.items()->rowCountValue(), 0);
  EXPECT_EQ(graph->roomStateAccess().readState(kChannel, kInventoryItemType, s("t"), kSpace), Json::object());
}

TEST_F(InventoryScreensTest, TheCsvGoesToThisRunsFolderAndTheShareSheet) {
  // In the raw string the \n is still two characters; parsing the JSON turns it into the line
  // break that the export has to deal with.
  item("t", R"({"name":"Trompete","category":"Blech","quantity":2,"zugeordnet_an":"@bea:example.org",)"
            R"("inventar_nummer":"B-014","zusatz":"C-Trompete","notes":"Koffer;\nMundstück"})");
  item("p", R"({"name":"Pauke","category":"Schlagwerk"})");
  InventoryController screen;
  open(screen);
  screen.setBoardName(s("Blech & Bläser"));
  // The export follows the filter, so Pauke must not appear in the file.
  screen.tapCategory(s("Blech"));
  testing::runTask(screen.runExportCsv());
  plugins::FileShareSheet& sheet = *screen.shareSheet();
  ASSERT_TRUE(sheet.shown());
  EXPECT_EQ(sheet.mimeType(), s("text/csv"));
  EXPECT_EQ(sheet.subject(), s("Blech & Bläser — Inventar"));
  // The ampersand and the umlaut each become an underscore in the file name, while blanks stay.
  // The subject and the file's first line keep the real name.
  EXPECT_EQ(QFileInfo(sheet.path()).fileName(), s("Blech _ Bl_ser.csv"));
  EXPECT_FALSE(sheet.path().startsWith(QDir::tempPath() + s("/Blech"))) << "not in the shared temporary folder";
  QFile file(sheet.path());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The file starts with the UTF-8 byte order mark, then the board's name, an empty line, the
  // header and the rows. Semicolons separate the columns, so the one in the notes becomes a comma
  // and the line break a blank: "Koffer;\nMundstück" is written as "Koffer, Mundstück". The holder
  // appears by name, not by id.
  EXPECT_EQ(file.readAll(),
            QByteArray("\xEF\xBB\xBF") + (s("Blech & Bläser\n\nNummer;Name;Art;Kategorie;Menge;Zugeordnet an;Notizen\n"
                                            "B-014;Trompete;C-Trompete;Blech;2;Bea Berger;Koffer, Mundstück\n"))
                                             .toUtf8());
}

TEST_F(InventoryScreensTest, ThePdfHoldsTheShownItemsAndItsNameIsReported) {
  item("t", R"({"name":"Trompete","category":"Blech","quantity":2,"zugeordnet_an":"@bea:example.org",)"
            R"("inventar_nummer":"B-014","zusatz":"C-Trompete","notes":"nicht im PDF"})");
  InventoryController screen;
  open(screen);
  QTemporaryDir folder;
  const QString path = folder.filePath(s("Instrumente.pdf"));
  // The task stops at the save question, so the title and the suggested name can be checked before
  // answerSave lets it go on.
  QCoro::Task<void> running = screen.runExportPdf();
  ASSERT_TRUE(screen.saveAsked());
  EXPECT_EQ(screen.saveTitle(), s("Instrumente — Inventar"));
  EXPECT_EQ(screen.saveName(), s("Instrumente.pdf"));
  screen.answerSave(QUrl::fromLocalFile(path));
  testing::runTask(std::move(running));
  EXPECT_EQ(snacks.last(), s("Gespeichert: Instrumente.pdf"));
  QProcess text;
  // Needs pdftotext on the search path; without it the wait below fails. The -layout option keeps
  // a table row on one line, and the final "-" sends the text to standard output.
  text.start(s("pdftotext"), {s("-layout"), path, s("-")});
  ASSERT_TRUE(text.waitForFinished(20000));
  const QString content = QString::fromUtf8(text.readAllStandardOutput());
  EXPECT_TRUE(content.contains(s("Instrumente"))) << content.toStdString();
  // The columns are padded with a varying number of blanks, so the patterns accept one or more
  // between the cells.
  EXPECT_TRUE(content.contains(QRegularExpression(s("Nummer +Name +Art +Kategorie +Menge +Zugeordnet an"))))
      << content.toStdString();
  EXPECT_TRUE(content.contains(QRegularExpression(s("B-014 +Trompete +C-Trompete +Blech +2 +Bea Berger"))))
      << content.toStdString();
  // Notes are part of the CSV but not of the PDF.
  EXPECT_FALSE(content.contains(s("nicht im PDF")));
  // A cancelled dialog says nothing.
  const qsizetype before = snacks.size();
  QCoro::Task<void> cancelled = screen.runExportPdf();
  screen.answerSave(QUrl());
  testing::runTask(std::move(cancelled));
  EXPECT_EQ(snacks.size(), before);
}

}  // namespace
}  // namespace diz::club::inventory_screens_test
