// The one board list screen's controller on an installed account: each board plugin's list by
// its catalog id, the flows asked through its dialogs (name, place, confirmation, the member's
// own dialogs), and the watch that rebuilds the list on another member's change.

#include "backend/composition/diz_backend.h"
#include "backend/mirror/room_mirror.h"
#include "backend/state/room_state_access.h"
#include "base/diz_error.h"
#include "chatlist_fixture.h"
#include "plugins/agenda/agenda_family.h"
#include "plugins/agenda/agenda_service.h"
#include "plugins/boards/board_list_controller.h"
#include "plugins/club/cashbook/cash_book_service.h"
#include "plugins/club/club_family.h"
#include "plugins/club/members/member_list_service.h"
#include "plugins/education/education_family.h"
#include "plugins/fieldservice/fieldservice_family.h"
#include "plugins/fieldservice/folder_service.h"
#include "plugins/fieldservice/order_service.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/family_registry.h"
#include "plugins/framework/screens/room_state_watch.h"
#include "plugins/office/office_family.h"
#include "plugins/office/personnel_file_service.h"
#include "plugins/shifts/shifts_family.h"
#include "plugins/timetracking/timetracking_family.h"
#include "run_task.h"
#include "ui/app_language.h"
#include "ui/snack_bar.h"

#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace diz::boardlists {
namespace {

using chatlist::testing::roomOf;

QString s(const char* text) { return QString::fromUtf8(text); }

// The board families' registrations, each from its own folder, as the app's list calls them.
const std::initializer_list<plugins::FamilyRegistration> kBoardFamilies{
    agenda::registerFamily, club::registerFamily,   education::registerFamily,   fieldservice::registerFamily,
    office::registerFamily, shifts::registerFamily, timetracking::registerFamily};

class BoardLists : public chatlist::testing::ChatListAccountTest {
 protected:
  void SetUp() override {
    ChatListAccountTest::SetUp();
    ui::setCurrentLanguage(ui::AppLanguage::german);
    // The account's catalog holds what the board families registered.
    plugins::FamilyRegistry families(*m_catalog);
    plugins::registerFamilies(families, kBoardFamilies);
    plugins::handCatalogTo(*graph, m_catalog);
    backend::DizRoom space = roomOf(kSpace);
    space.isSpace = true;
    space.ownPowerLevel = 100;
    backend::DizRoom x = roomOf(kX);
    x.name = s("Team X");
    x.parentSpaceIds = {kSpace};
    backend::DizRoom y = roomOf(kY);
    y.name = s("Team Y");
    y.parentSpaceIds = {kSpace};
    graph->roomMirror().replaceRooms({space, x, y});
    for (const QString& channel : {kX, kY}) {
      putState(kSpace, s("m.space.child"), channel, R"({"via":["example.org"]})");
      putState(channel, s("m.space.parent"), kSpace, R"({"via":["example.org"]})");
    }
  }
  void TearDown() override {
    ui::setCurrentLanguage(ui::AppLanguage::english);
    ChatListAccountTest::TearDown();
  }
  std::shared_ptr<plugins::PluginCatalog> m_catalog = std::make_shared<plugins::PluginCatalog>();

  Json config(const QString& type, const QString& id) {
    return graph->roomStateAccess().readState(kSpace, type, id).value_or(Json());
  }
  // The rows the place dialog shows, as "name|secondLine|enabled".
  static QStringList placeRows(const BoardListController& page) {
    QStringList rows;
    for (const QVariant& row : page.dialogData().value(s("rows")).toList()) {
      const QVariantMap r = row.toMap();
      rows << r.value(s("name")).toString() + s("|") + r.value(s("secondLine")).toString() + s("|") +
                  (r.value(s("enabled")).toBool() ? s("on") : s("off"));
    }
    return rows;
  }
  static QString boardField(const BoardListController& page, int index, const char* key) {
    return page.boards().value(index).toMap().value(s(key)).toString();
  }

  const QString kSpace = s("!space:example.org");
  const QString kX = s("!x:example.org");
  const QString kY = s("!y:example.org");
};

// Every board plugin's catalog id names its list; another id lists nothing.
TEST_F(BoardLists, EachCatalogIdOfABoardPluginHasItsList) {
  const struct {
    const char* pluginId;
    const char* createLabel;
    bool moves;
    bool renames;
  } cases[] = {
      {"videokurs_start", "Neue Bibliothek", true, true},
      {"videokurs_pro", "Neue Bibliothek", true, true},
      {"dienstplan", "Neuer Dienstplan", true, false},
      {"raumbuchung", "Neuer Buchungsplan", true, false},
      {"material", "Neue Bestellliste", true, false},
      {"auftrag", "Neues Auftragsbuch", true, false},
      {"mappe", "Neues Brett", true, false},
      {"kursplan", "Neuer Kursplan", true, false},
      {"agenda", "Neue Agenda", true, false},
      {"personalakte", "Neue Personalakte", true, false},
      {"zeiterfassung", "Neue Zeiterfassung", true, false},
      {"kassenbuch", "Neues Kassenbuch", false, true},
      {"mitglieder", "Neue Mitgliederliste", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pluginId);
    BoardListController page;
    page.setSpaceId(kSpace);
    page.setPluginId(s(c.pluginId));
    EXPECT_TRUE(page.known());
    EXPECT_TRUE(page.canManage());
    EXPECT_EQ(page.createLabel(), s(c.createLabel));
    EXPECT_EQ(page.canMove(), c.moves);
    EXPECT_EQ(page.canRename(), c.renames);
  }
  BoardListController other;
  other.setSpaceId(kSpace);
  other.setPluginId(s("kanban"));
  EXPECT_FALSE(other.known());
  EXPECT_TRUE(other.boards().isEmpty());
}

// Each board family brings its rows of the list with its own registration, and only those: a
// catalog that holds one family's registration knows its lists and screens, the list screen of
// another family's id stays unknown until that family registers. The rows of the translation
// table that the lists show come with the same registration: the create button's label in
// English, the delete confirmation's text from the family's own rows.
TEST_F(BoardLists, EachBoardFamilysRowsReachTheListThroughItsOwnRegistration) {
  const struct {
    plugins::FamilyRegistration family;
    const char* name;
    QStringList ids;
    QStringList englishLabels;
  } cases[] = {
      {agenda::registerFamily, "agenda", {s("agenda")}, {s("New agenda")}},
      {club::registerFamily, "club", {s("kassenbuch"), s("mitglieder")}, {s("New cash book"), s("New member list")}},
      {education::registerFamily,
       "education",
       {s("videokurs_start"), s("videokurs_pro"), s("kursplan")},
       {s("New library"), s("New library"), s("New course plan")}},
      {fieldservice::registerFamily,
       "fieldservice",
       {s("material"), s("auftrag"), s("mappe")},
       {s("New order list"), s("New order book"), s("New board")}},
      {office::registerFamily,
       "office",
       {s("raumbuchung"), s("personalakte")},
       {s("New booking plan"), s("New personnel file")}},
      {shifts::registerFamily, "shifts", {s("dienstplan")}, {s("New roster")}},
      {timetracking::registerFamily, "timetracking", {s("zeiterfassung")}, {s("New time tracking")}},
  };
  QStringList all;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto alone = std::make_shared<plugins::PluginCatalog>();
    plugins::FamilyRegistry families(*alone);
    plugins::registerFamilies(families, {c.family});
    EXPECT_EQ(families.families(), QStringList{s(c.name)});
    EXPECT_EQ(families.boardListsOf(s(c.name)), c.ids);
    EXPECT_EQ(alone->boardLists.all().size(), c.ids.size());
    plugins::handCatalogTo(*graph, alone);
    for (const QString& id : c.ids) {
      EXPECT_EQ(alone->screens.page(id).source, QUrl(s(kBoardListScreen))) << id.toStdString();
      EXPECT_EQ(alone->screens.page(id).properties.value(s("pluginId")).toString(), id);
      BoardListController page;
      page.setSpaceId(kSpace);
      page.setPluginId(id);
      EXPECT_TRUE(page.known()) << id.toStdString();
      EXPECT_FALSE(page.createLabel().isEmpty()) << id.toStdString();
      const std::shared_ptr<const BoardListKind> kind = alone->boardLists.find(id);
      ASSERT_NE(kind, nullptr) << id.toStdString();
      EXPECT_TRUE(families.translationsOf(s(c.name)).contains(kind->deleteText)) << id.toStdString();
      ui::setCurrentLanguage(ui::AppLanguage::english);
      EXPECT_EQ(page.createLabel(), c.englishLabels.value(c.ids.indexOf(id))) << id.toStdString();
      ui::setCurrentLanguage(ui::AppLanguage::german);
    }
    for (const QString& other : all) {
      BoardListController page;
      page.setSpaceId(kSpace);
      page.setPluginId(other);
      EXPECT_FALSE(page.known()) << other.toStdString() << " is another family's";
      EXPECT_TRUE(alone->screens.page(other).placeholder) << other.toStdString();
    }
    all.append(c.ids);
  }
  EXPECT_EQ(all.size(), 13) << "twelve board plugins, the video library under two ids";
  plugins::handCatalogTo(*graph, m_catalog);
  EXPECT_EQ(m_catalog->boardLists.all().size(), all.size()) << "the families together";
}

// The agenda's list creates through the name and place dialogs, moves with its success text,
// shows the service's refusal, and deletes after the confirmation.
TEST_F(BoardLists, TheAgendaListCreatesMovesAndDeletesThroughItsDialogs) {
  BoardListController page;
  page.setSpaceId(kSpace);
  page.setPluginId(s("agenda"));
  EXPECT_TRUE(page.boards().isEmpty());

  QCoro::Task<void> create = page.runCreate();
  ASSERT_EQ(page.dialog(), s("name"));
  EXPECT_EQ(page.dialogData().value(s("title")).toString(), s("Neue Agenda"));
  EXPECT_EQ(page.dialogData().value(s("hint")).toString(), s("z. B. Geburtstermine"));
  page.answer(s("  Geburten "));
  ASSERT_EQ(page.dialog(), s("place"));
  EXPECT_EQ(page.dialogData().value(s("title")).toString(), s("Wohin gehört „Geburten\"?"));
  EXPECT_EQ(page.dialogData().value(s("subtitle")).toString(), s("Die Einträge ziehen mit um."));
  // A new board: no row hangs here; the channels without section under their header.
  EXPECT_EQ(placeRows(page), (QStringList{s("OHNE BEREICH||off"), s("Team X||on"), s("Team Y||on")}));
  page.answer(kX);
  testing::runTask(std::move(create));
  EXPECT_TRUE(page.dialog().isEmpty());
  ASSERT_EQ(page.boards().size(), 1);
  EXPECT_EQ(boardField(page, 0, "name"), s("Geburten"));
  EXPECT_EQ(boardField(page, 0, "channelId"), kX);
  EXPECT_EQ(boardField(page, 0, "subtitle"), s("Kanal: Team X"));
  const QString id = boardField(page, 0, "id");
  EXPECT_TRUE(config(agenda::kAgendaConfigType, id).is_object());

  QCoro::Task<void> move = page.runMove(id);
  ASSERT_EQ(page.dialog(), s("place"));
  EXPECT_EQ(page.dialogData().value(s("title")).toString(), s("Agenda verschieben"));
  EXPECT_EQ(placeRows(page), (QStringList{s("OHNE BEREICH||off"), s("Team X|hängt hier|off"), s("Team Y||on")}));
  // The current channel does not react: the dialog stays; cancelling moves nothing.
  page.answer(kX);
  EXPECT_EQ(page.dialog(), s("place"));
  page.dismiss();
  testing::runTask(std::move(move));
  EXPECT_TRUE(page.dialog().isEmpty());
  EXPECT_EQ(boardField(page, 0, "channelId"), kX);

  move = page.runMove(id);
  page.answer(kY);
  testing::runTask(std::move(move));
  EXPECT_EQ(boardField(page, 0, "channelId"), kY);
  EXPECT_EQ(ui::SnackBarHost::instance().text(), s("Verschoben nach Team Y"));

  // Another manager deleted it meanwhile: the service's refusal in the snack bar.
  testing::runTask(graph->roomStateAccess().writeState(kSpace, agenda::kAgendaConfigType, id, Json{{"deleted", true}}));
  QCoro::Task<void> gone = page.runMove(id);
  page.answer(kX);
  testing::runTask(std::move(gone));
  EXPECT_EQ(ui::SnackBarHost::instance().text(), s("Agenda nicht gefunden"));
  EXPECT_TRUE(page.boards().isEmpty());
}

TEST_F(BoardLists, CancellingADialogWritesNothingAndDeletingAsksFirst) {
  BoardListController page;
  page.setSpaceId(kSpace);
  page.setPluginId(s("agenda"));
  for (int dismissAt = 0; dismissAt < 2; ++dismissAt) {
    QCoro::Task<void> create = page.runCreate();
    if (dismissAt == 1) page.answer(s("Notizen"));
    page.dismiss();
    testing::runTask(std::move(create));
    EXPECT_TRUE(page.dialog().isEmpty());
    EXPECT_TRUE(page.boards().isEmpty());
  }
  // An empty name stops before the place question.
  QCoro::Task<void> blank = page.runCreate();
  page.answer(s("   "));
  testing::runTask(std::move(blank));
  EXPECT_TRUE(page.dialog().isEmpty());

  const plugins::PluginBoard board =
      testing::runTask(agenda::AgendaService::of(*graph).createBoard(kSpace, true, s("Plan"), kX));
  page.reload();
  QCoro::Task<void> keep = page.runDelete(board.id);
  ASSERT_EQ(page.dialog(), s("confirm"));
  EXPECT_EQ(page.dialogData().value(s("title")).toString(), s("„Plan\" löschen?"));
  EXPECT_EQ(page.dialogData().value(s("text")).toString(),
            s("Einträge und Notizen dieser Agenda sind danach nicht mehr erreichbar."));
  page.dismiss();
  testing::runTask(std::move(keep));
  EXPECT_EQ(page.boards().size(), 1);
  QCoro::Task<void> drop = page.runDelete(board.id);
  page.answer(true);
  testing::runTask(std::move(drop));
  EXPECT_TRUE(page.boards().isEmpty());
  EXPECT_EQ(config(agenda::kAgendaConfigType, board.id).dump(), R"({"deleted":true})");
}

// A personnel file goes into an unprotected channel only after the question, when created and
// when moved.
TEST_F(BoardLists, APersonnelFileAsksBeforeAnUnprotectedChannel) {
  BoardListController page;
  page.setSpaceId(kSpace);
  page.setPluginId(s("personalakte"));
  QCoro::Task<void> declined = page.runCreate();
  page.answer(s("HR"));
  EXPECT_EQ(page.dialogData().value(s("title")).toString(), s("In welchen Kanal gehört „HR\"?"));
  page.answer(kX);
  ASSERT_EQ(page.dialog(), s("confirm"));
  EXPECT_EQ(page.dialogData().value(s("title")).toString(), s("„Team X\" ist kein geschützter Bereich"));
  EXPECT_EQ(page.dialogData().value(s("confirmLabel")).toString(), s("Trotzdem anlegen"));
  page.dismiss();
  testing::runTask(std::move(declined));
  EXPECT_TRUE(page.boards().isEmpty());

  QCoro::Task<void> accepted = page.runCreate();
  page.answer(s("HR"));
  page.answer(kX);
  page.answer(true);
  testing::runTask(std::move(accepted));
  ASSERT_EQ(page.boards().size(), 1);
  const QString id = boardField(page, 0, "id");

  QCoro::Task<void> kept = page.runMove(id);
  page.answer(kY);
  ASSERT_EQ(page.dialog(), s("confirm"));
  EXPECT_EQ(page.dialogData().value(s("title")).toString(), s("„Team Y\" ist kein geschützter Bereich"));
  page.dismiss();
  testing::runTask(std::move(kept));
  EXPECT_EQ(boardField(page, 0, "channelId"), kX);
}

// The order book's header opens right after creating; a refused save keeps the dialog with its
// input, a saved one closes it.
TEST_F(BoardLists, TheOrderBookEditsItsCompanyHeaderAfterCreating) {
  BoardListController page;
  page.setSpaceId(kSpace);
  page.setPluginId(s("auftrag"));
  QCoro::Task<void> create = page.runCreate();
  page.answer(s("Montage"));
  page.answer(kX);
  ASSERT_TRUE(QTest::qWaitFor([&] { return page.dialog() == s("company"); }));
  EXPECT_EQ(page.dialogData().value(s("vat")).toString(), s("19"));
  // Without the moderation right the save is refused and the dialog stays.
  backend::DizRoom space = *graph->roomMirror().room(kSpace);
  space.ownPowerLevel = 0;
  graph->roomMirror().upsertRooms({space});
  const QVariantMap fields{{s("name"), s(" Muster GmbH ")},
                           {s("address"), s("Weg 1")},
                           {s("addition"), s("")},
                           {s("vat"), s("7,5")},
                           {s("terms"), s("Zahlbar sofort")}};
  page.answer(fields);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return ui::SnackBarHost::instance().text() == s("Dafür fehlt das Moderationsrecht."); }));
  EXPECT_EQ(page.dialog(), s("company"));
  space.ownPowerLevel = 100;
  graph->roomMirror().upsertRooms({space});
  page.answer(fields);
  testing::runTask(std::move(create));
  EXPECT_TRUE(page.dialog().isEmpty());
  const Json firma = config(fieldservice::kOrderConfigType, boardField(page, 0, "id"))["firma"];
  EXPECT_EQ(firma.dump(),
            R"({"name":"Muster GmbH","adresse":"Weg 1","zusatz":"","bedingungen":"Zahlbar sofort","mwst_prozent":19})");
}

TEST_F(BoardLists, TheFolderBoardAsksNameAndKindInOneDialog) {
  BoardListController page;
  page.setSpaceId(kSpace);
  page.setPluginId(s("mappe"));
  QCoro::Task<void> create = page.runCreate();
  ASSERT_EQ(page.dialog(), s("folder"));
  EXPECT_EQ(page.dialogData().value(s("title")).toString(), s("Neues Brett"));
  page.answer(QVariantMap{{s("name"), s("Reha")}, {s("kind"), s("patient")}});
  page.answer(kY);
  testing::runTask(std::move(create));
  ASSERT_EQ(page.boards().size(), 1);
  const QString id = boardField(page, 0, "id");
  EXPECT_EQ(config(fieldservice::kFolderConfigType, id)["art"], "patient");

  QCoro::Task<void> edit = page.runFolderEdit(id);
  EXPECT_EQ(page.dialogData().value(s("title")).toString(), s("Brett bearbeiten"));
  EXPECT_EQ(page.dialogData().value(s("kind")).toString(), s("patient"));
  page.answer(QVariantMap{{s("name"), s("Kunden")}, {s("kind"), s("kunde")}});
  testing::runTask(std::move(edit));
  EXPECT_EQ(boardField(page, 0, "name"), s("Kunden"));
  EXPECT_EQ(config(fieldservice::kFolderConfigType, id)["art"], "kunde");
}

// The cash book's invoice channel: a channel the user is not in asks to join; declining leaves
// the config unchanged.
TEST_F(BoardLists, TheCashBookAsksToJoinAnInvoiceChannelItIsNotIn) {
  backend::DizRoom y = *graph->roomMirror().room(kY);
  y.membership = backend::DizMembership::invite;
  graph->roomMirror().upsertRooms({y});
  BoardListController page;
  page.setSpaceId(kSpace);
  page.setPluginId(s("kassenbuch"));
  QCoro::Task<void> create = page.runCreate();
  EXPECT_EQ(page.dialogData().value(s("hint")).toString(), s("z. B. Vereinskasse"));
  page.answer(s("Vereinskasse"));
  EXPECT_EQ(page.dialogData().value(s("title")).toString(), s("Wohin gehört das Kassenbuch?"));
  page.answer(kX);
  testing::runTask(std::move(create));
  ASSERT_EQ(page.boards().size(), 1);
  const QString id = boardField(page, 0, "id");
  EXPECT_FALSE(config(club::kCashBookConfigType, id).contains("order"));

  QCoro::Task<void> declined = page.runInvoiceSource(id);
  EXPECT_EQ(page.dialogData().value(s("title")).toString(), s("Woher kommen die Rechnungen?"));
  page.answer(kY);
  ASSERT_EQ(page.dialog(), s("confirm"));
  EXPECT_EQ(page.dialogData().value(s("title")).toString(), s("Diesem Kanal beitreten?"));
  page.dismiss();
  testing::runTask(std::move(declined));
  EXPECT_FALSE(config(club::kCashBookConfigType, id).contains("beleg_kanal"));

  // A joined channel is taken at once.
  QCoro::Task<void> joined = page.runInvoiceSource(id);
  page.answer(kX);
  testing::runTask(std::move(joined));
  EXPECT_EQ(config(club::kCashBookConfigType, id)["beleg_kanal"], kX.toStdString());
  // The list saves the book as the book writes itself: the invoice channel before the currency.
  const Json saved = config(club::kCashBookConfigType, id);
  QStringList keys;
  for (const auto& entry : saved.items()) keys.append(QString::fromStdString(entry.key()));
  EXPECT_EQ(keys, (QStringList{s("name"), s("ziel_id"), s("konten"), s("kategorien"), s("jahr_tag"), s("jahr_monat"),
                               s("ust"), s("lastschrift"), s("anteilig"), s("beleg_kanal"), s("waehrung")}));

  QCoro::Task<void> rename = page.runRename(id);
  EXPECT_EQ(page.dialogData().value(s("title")).toString(), s("Kassenbuch umbenennen"));
  EXPECT_EQ(page.dialogData().value(s("text")).toString(), s("Vereinskasse"));
  page.answer(s("Barkasse"));
  testing::runTask(std::move(rename));
  EXPECT_EQ(boardField(page, 0, "name"), s("Barkasse"));
  EXPECT_EQ(config(club::kCashBookConfigType, id)["beleg_kanal"], kX.toStdString());
}

// Moving a member list writes its whole config with its columns and shows no snack.
TEST_F(BoardLists, AMemberListMovesWithoutSnack) {
  BoardListController page;
  page.setSpaceId(kSpace);
  page.setPluginId(s("mitglieder"));
  QCoro::Task<void> create = page.runCreate();
  page.answer(s("Mitglieder 2026"));
  EXPECT_EQ(page.dialogData().value(s("title")).toString(), s("Wohin gehört die Liste?"));
  page.answer(kX);
  testing::runTask(std::move(create));
  const QString id = boardField(page, 0, "id");
  ui::SnackBarHost::instance().show(s("vorher"));
  QCoro::Task<void> move = page.runMove(id);
  EXPECT_EQ(page.dialogData().value(s("title")).toString(), s("Liste verschieben"));
  page.answer(kY);
  testing::runTask(std::move(move));
  EXPECT_EQ(ui::SnackBarHost::instance().text(), s("vorher"));
  const Json moved = config(club::kMemberListConfigType, id);
  EXPECT_EQ(moved["ziel_id"], kY.toStdString());
  EXPECT_EQ(moved["spalten"].size(), 7U);
}

// The list's watch: a notice naming a watched type rebuilds once per pass of the event loop; a
// notice of other types, or of a room the list does not show, changes nothing; after the close
// nothing reaches the list.
TEST_F(BoardLists, TheWatchRebuildsOnTheWatchedTypesOfTheShownRooms) {
  auto page = std::make_unique<BoardListController>();
  page->setSpaceId(kSpace);
  page->setPluginId(s("agenda"));
  ASSERT_NE(page->watch(), nullptr);
  EXPECT_TRUE(page->watch()->subscribed());
  EXPECT_EQ(page->watch()->watchedTypes(), QStringList{s("com.diz.agenda.config")});

  const int before = page->builds();
  emit graph->roomMirror().roomChanged({kSpace, {s("com.diz.kanban.config")}});
  emit graph->roomMirror().roomChanged({s("!fremd:example.org"), {s("com.diz.agenda.config")}});
  QCoreApplication::processEvents();
  EXPECT_EQ(page->builds(), before);

  // Another member's agenda: two notices before the loop comes round give one rebuild.
  putState(kSpace, agenda::kAgendaConfigType, s("a1"), R"({"name":"Fremd","ziel_id":"!y:example.org","order":0})",
           s("@other:example.org"));
  emit graph->roomMirror().roomChanged({kSpace, {s("com.diz.agenda.config")}});
  emit graph->roomMirror().roomChanged({kSpace, {s("com.diz.agenda.config"), s("m.room.name")}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return page->builds() > before; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(page->builds(), before + 1);
  EXPECT_EQ(boardField(*page, 0, "name"), s("Fremd"));

  // The cash book's list follows its own flows and does not watch.
  BoardListController books;
  books.setSpaceId(kSpace);
  books.setPluginId(s("kassenbuch"));
  EXPECT_EQ(books.watch(), nullptr);

  // A notice that comes while the list is being closed, and every later one, reaches nothing.
  emit graph->roomMirror().roomChanged({kSpace, {s("com.diz.agenda.config")}});
  page.reset();
  QCoreApplication::processEvents();
  emit graph->roomMirror().roomChanged({kSpace, {s("com.diz.agenda.config")}});
  QCoreApplication::processEvents();
}

// The watch on its own: one subscription however often it subscribes, a rebuild only while the
// screen stands and the subscription holds, none after the screen went with a rebuild queued.
TEST_F(BoardLists, AWatchHoldsOneSubscriptionAndRebuildsOnlyAShownScreen) {
  auto screen = std::make_unique<QObject>();
  int rebuilt = 0;
  plugins::RoomStateWatch watch(screen.get(), {s("com.diz.agenda.config"), s("com.diz.agenda.eintrag")},
                                [&rebuilt] { ++rebuilt; });
  EXPECT_FALSE(watch.subscribed());
  watch.watchChanges(graph->roomMirror());
  watch.watchChanges(graph->roomMirror());
  EXPECT_TRUE(watch.subscribed());
  emit graph->roomMirror().roomChanged({kX, {s("com.diz.agenda.eintrag")}});
  QCoreApplication::processEvents();
  EXPECT_EQ(rebuilt, 1);
  emit graph->roomMirror().roomChanged({kX, {s("com.diz.agenda.eintrag")}});
  QCoreApplication::processEvents();
  emit graph->roomMirror().roomChanged({kY, {s("com.diz.agenda.config")}});
  QCoreApplication::processEvents();
  EXPECT_EQ(rebuilt, 3);

  // Naming the screen's rooms drops the notices of the others.
  watch.setRooms({kX});
  emit graph->roomMirror().roomChanged({kY, {s("com.diz.agenda.config")}});
  QCoreApplication::processEvents();
  EXPECT_EQ(rebuilt, 3);

  // A notice queued while the screen goes reaches nothing.
  emit graph->roomMirror().roomChanged({kX, {s("com.diz.agenda.config")}});
  screen.reset();
  QCoreApplication::processEvents();
  EXPECT_EQ(rebuilt, 3);

  // Cancelled at the close: later notices reach nothing.
  auto second = std::make_unique<QObject>();
  plugins::RoomStateWatch closing(second.get(), {s("com.diz.agenda.config")}, [&rebuilt] { ++rebuilt; });
  closing.watchChanges(graph->roomMirror());
  closing.cancel();
  EXPECT_FALSE(closing.subscribed());
  emit graph->roomMirror().roomChanged({kX, {s("com.diz.agenda.config")}});
  QCoreApplication::processEvents();
  EXPECT_EQ(rebuilt, 3);
  EXPECT_EQ(closing.rebuildsAsked(), 0);
}

// Without an installed backend the watch fails with the backend's state error and holds none.
TEST_F(BoardLists, AWatchWithoutABackendFailsBeforeItSubscribes) {
  QObject screen;
  plugins::RoomStateWatch watch(&screen, {s("com.diz.agenda.config")}, [] {});
  backend::DizBackend::uninstall();
  try {
    watch.watchChanges();
    ADD_FAILURE() << "subscribed without a backend";
  } catch (const StateError& error) {
    EXPECT_EQ(error.message(), backend::DizBackend::notInstalledText());
  }
  EXPECT_FALSE(watch.subscribed());
}

}  // namespace
}  // namespace diz::boardlists
