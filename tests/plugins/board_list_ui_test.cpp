// The board list screen offscreen over an installed account, without a QML warning: every board
// plugin's list, the flows through its dialogs as a manager clicks and types through the window
// (the place dialog with its rows, the name, confirmation, company header and folder board dialogs
// reached through a row's menu), and the place dialog of a space without channels.

#include "app/start/plugin_wiring.h"
#include "chatlist_fixture.h"
#include "language_scope.h"
#include "plugins/agenda/agenda_service.h"
#include "plugins/boards/board_list_controller.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/screens/plugin_screens.h"
#include "qml_fixture.h"
#include "run_task.h"
#include "shots.h"
#include "ui/i18n.h"
#include "ui/navigation.h"
#include "window_input.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <map>

#include <gtest/gtest.h>

namespace diz::boardlists::screens {
namespace {

using chatlist::testing::roomOf;

QString s(const char* text) { return QString::fromUtf8(text); }

const QByteArray kImports = "import QtQuick.Controls.Material\nimport Vynora.BoardLists\nimport Vynora.Shared";
const QByteArray kLook =
    "Material.theme: Theme.lightTheme ? Material.Light : Material.Dark\nMaterial.primary: Theme.surface\n"
    "Material.foreground: Theme.textPrimary\nMaterial.background: Theme.background\nMaterial.accent: Theme.primary\n"
    "property string space\nproperty string plugin";

class BoardListUi : public chatlist::testing::ChatListAccountTest, protected testing::QmlScreens {
 protected:
  void SetUp() override {
    ChatListAccountTest::SetUp();
    // The catalog as the start fills it names the lists; the account reads it.
    app::registerAppCatalog(*m_catalog);
    plugins::handCatalogTo(*graph, m_catalog);
    startQml();
  }
  void TearDown() override {
    finishQml();
    ChatListAccountTest::TearDown();
  }

  std::shared_ptr<plugins::PluginCatalog> m_catalog = std::make_shared<plugins::PluginCatalog>();
  // The space with the channels named, all without a section.
  void spaceWith(const QStringList& channels) {
    backend::DizRoom space = roomOf(kSpace);
    space.isSpace = true;
    space.name = s("Praxis");
    space.ownPowerLevel = 100;
    QList<backend::DizRoom> rooms{space};
    for (int i = 0; i < channels.size(); ++i) {
      const QString id = s("!c%1:example.org").arg(i);
      backend::DizRoom channel = roomOf(id);
      channel.name = channels[i];
      channel.parentSpaceIds = {kSpace};
      rooms.append(channel);
      putState(kSpace, s("m.space.child"), id, R"({"via":["example.org"]})");
      putState(id, s("m.space.parent"), kSpace, R"({"via":["example.org"]})");
    }
    graph->roomMirror().replaceRooms(rooms);
  }
  QQuickItem* showList(const char* pluginId) {
    nextCase();
    QQuickItem* screen = showElement(kImports,
                                     "BoardListScreen { anchors.fill: parent; spaceId: host.space; "
                                     "pluginId: host.plugin }",
                                     "boardList", kLook, {{s("space"), kSpace}, {s("plugin"), s(pluginId)}});
    if (m_window) m_window->resize(640, 720);
    return screen;
  }
  BoardListController* controller() const {
    return findInWindow(m_window, s("boardList"))->findChild<BoardListController*>(s("boardListController"));
  }
  QQuickItem* item(const char* name) const { return findInWindow(m_window, s(name)); }
  // A click at the item's place in the window, once a press there reaches it.
  void tap(QQuickItem* item) const { ASSERT_TRUE(diz::testing::clickThrough(m_window, item)); }
  // The field clicked and the text typed into it key by key.
  void type(QQuickItem* field, const QString& text) const {
    ASSERT_TRUE(diz::testing::typeThrough(m_window, field, text));
  }
  // The row's menu opened by its button and the entry named clicked in it.
  void fromMenu(QQuickItem* row, const char* entry) {
    ASSERT_NE(row, nullptr);
    ASSERT_NO_FATAL_FAILURE(tap(findItem(row, s("boardMenuButton"))));
    ASSERT_NO_FATAL_FAILURE(tap(shownDialogItem(entry)));
  }
  QList<QQuickItem*> rows() const { return findItems(item("boardRows"), s("boardRow")); }
  // A press at the item's place in the window, as a user's finger.
  void press(QQuickItem* target) const {
    ASSERT_NE(target, nullptr);
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
  }
  // The visible item in the window, popups included (the overlay is the content item's sibling),
  // that shows `text`; null if none.
  QQuickItem* shownText(const QString& text) const {
    QQuickItem* root =
        m_window->contentItem()->parentItem() ? m_window->contentItem()->parentItem() : m_window->contentItem();
    QList<QQuickItem*> pending{root};
    while (!pending.isEmpty()) {
      QQuickItem* next = pending.takeFirst();
      if (!next->isVisible()) continue;
      if (next->property("text").toString() == text) return next;
      pending += next->childItems();
    }
    return nullptr;
  }
  // The shown dialog's item by name, once it is visible.
  QQuickItem* shownDialogItem(const char* name) {
    QQuickItem* found = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] {
      found = item(name);
      return found && found->isVisible();
    })) << name;
    return found;
  }

  const QString kSpace = s("!space:example.org");
};

TEST_F(BoardListUi, EveryBoardPluginsListShowsItsBoards) {
  spaceWith({s("Team")});
  for (const std::shared_ptr<const BoardListKind>& row : m_catalog->boardLists.all()) {
    const BoardListKind& kind = *row;
    SCOPED_TRACE(kind.pluginId.toStdString());
    putState(kSpace, kind.service(*graph).member().read.configType, s("b1"),
             R"({"name":"Erstes","ziel_id":"!c0:example.org","order":0})");
    QQuickItem* screen = showList(kind.pluginId.toUtf8().constData());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(item("boardRowName")) == s("Erstes"); }));
    // A cash book's card also names its balance, a member list's its number of members.
    const QString line = kind.pluginId == QLatin1String("kassenbuch")   ? s("Kanal: Team · Bestand 0,00 €")
                         : kind.pluginId == QLatin1String("mitglieder") ? s("Kanal: Team · 0 Mitglieder")
                                                                        : s("Kanal: Team");
    EXPECT_EQ(textOf(item("boardRowSubtitle")), line);
    EXPECT_TRUE(item("boardCreate")->isVisible());
    EXPECT_EQ(textOf(item("boardCreate")), ui::I18n::translate(kind.nameTitle));
  }
}

// In English, each board plugin's list on the catalog the app's start fills shows the texts its
// family's own registration brought to the translation table: the create button's label, and
// after a tap on it the name dialog's title and hint (the folder board asks in its own dialog).
TEST_F(BoardListUi, EveryBoardPluginsListSpeaksEnglishThroughItsFamilysRows) {
  spaceWith({s("Team")});
  const testing::LanguageScope english(ui::AppLanguage::english);
  const std::map<QString, std::pair<const char*, const char*>> expected{
      {s("agenda"), {"New agenda", "e.g. due dates of births"}},
      {s("kassenbuch"), {"New cash book", "e.g. Club funds"}},
      {s("mitglieder"), {"New member list", "e.g. Members 2026"}},
      {s("videokurs_start"), {"New library", "e.g. Trainings 2026"}},
      {s("videokurs_pro"), {"New library", "e.g. Trainings 2026"}},
      {s("kursplan"), {"New course plan", "e.g. Course offer"}},
      {s("material"), {"New order list", "e.g. Sample Road site"}},
      {s("auftrag"), {"New order book", "e.g. Installation orders"}},
      {s("mappe"), {"New board", "e.g. Client projects, rehab patients"}},
      {s("raumbuchung"), {"New booking plan", "e.g. Meeting rooms"}},
      {s("personalakte"), {"New personnel file", "e.g. HR office"}},
      {s("dienstplan"), {"New roster", "e.g. Café shift plan"}},
      {s("zeiterfassung"), {"New time tracking", "e.g. North workshop"}},
  };
  ASSERT_FALSE(m_catalog->boardLists.all().isEmpty());
  for (const std::shared_ptr<const BoardListKind>& row : m_catalog->boardLists.all()) {
    const BoardListKind& kind = *row;
    SCOPED_TRACE(kind.pluginId.toStdString());
    const auto texts = expected.find(kind.pluginId);
    ASSERT_NE(texts, expected.end()) << "a board list without its English texts in this table";
    ASSERT_NE(showList(kind.pluginId.toUtf8().constData()), nullptr);
    QQuickItem* create = item("boardCreate");
    ASSERT_NE(create, nullptr);
    // The header's last button, once the header is laid out at the window's width.
    ASSERT_TRUE(QTest::qWaitFor([&] {
      return create->isVisible() && create->width() > 0 &&
             create->mapToScene(QPointF(create->width(), 0)).x() > m_window->width() - create->width();
    }));
    EXPECT_EQ(textOf(create), s(texts->second.first));
    press(create);
    const bool folder = kind.extra == BoardExtra::FolderBoard;
    const QPointer<QQuickItem> field = shownDialogItem(folder ? "boardFolderName" : "boardNameField");
    ASSERT_NE(field, nullptr);
    const QObject* dialog = findInWindow(m_window, s("boardList"))
                                ->findChild<QObject*>(s(folder ? "boardFolderDialog" : "boardNameDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->property("title").toString(), s(texts->second.first));
    EXPECT_EQ(field->property("placeholderText").toString(), s(texts->second.second));
    QQuickItem* cancel = shownText(QStringLiteral("Cancel"));
    ASSERT_NE(cancel, nullptr) << "the dialog's way back in English";
    press(cancel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return field.isNull() || !field->isVisible(); }));
    EXPECT_TRUE(controller()->dialog().isEmpty());
    EXPECT_TRUE(controller()->boards().isEmpty());
  }
}

// A manager taps "Neue Agenda", names it, picks the channel in the place dialog; the board shows.
TEST_F(BoardListUi, AManagerCreatesAnAgendaThroughTheDialogs) {
  spaceWith({s("Empfang"), s("Labor"), s("Verwaltung")});
  // Empfang and Labor lie in the section "Praxisteam", Verwaltung in none.
  putState(kSpace, s("com.diz.section"), s("sec1"), R"({"name":"Praxisteam","order":0})");
  for (const char* channel : {"!c0:example.org", "!c1:example.org"}) {
    putState(kSpace, s("com.diz.channel_section"), s(channel), R"({"section_id":"sec1"})");
  }
  putState(kSpace, agenda::kAgendaConfigType, s("a0"), R"({"name":"Urlaub","ziel_id":"!c1:example.org","order":0})");
  ASSERT_NE(showList("agenda"), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return rows().size() == 1; }));
  ASSERT_NO_FATAL_FAILURE(tap(item("boardCreate")));
  EXPECT_EQ(textOf(item("boardListTitle")), s("Agenda"));
  const QPointer<QQuickItem> field = shownDialogItem("boardNameField");
  ASSERT_NE(field, nullptr);
  ASSERT_NO_FATAL_FAILURE(type(field, s("Geburten")));
  EXPECT_EQ(textOf(field), s("Geburten"));
  ASSERT_NO_FATAL_FAILURE(tap(item("boardNameConfirm")));
  ASSERT_NE(shownDialogItem("boardPlaceCancel"), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return field.isNull() || !field->isVisible(); }));
  QList<QQuickItem*> tiles;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    tiles = findItems(item("boardPlaceList"), s("boardPlaceTile"));
    return tiles.size() == 4;
  })) << controller()->dialogData().value(s("rows")).toList().size()
      << " rows, tiles " << tiles.size();
  saveShot(m_window, s("board-list-place-picker"));
  // The section is only an outline; its channels and the one without a section react.
  EXPECT_FALSE(tiles[0]->isEnabled());
  EXPECT_EQ(textOf(findItem(tiles[0], s("boardPlaceTileLine"))), s("nur als Gliederung"));
  EXPECT_TRUE(tiles[2]->isEnabled());
  EXPECT_TRUE(tiles[3]->isEnabled());
  ASSERT_NO_FATAL_FAILURE(tap(tiles[2]));
  ASSERT_TRUE(QTest::qWaitFor([&] { return controller()->boards().size() == 2; }));
  EXPECT_TRUE(controller()->dialog().isEmpty());
  EXPECT_EQ(controller()->boards().value(1).toMap().value(s("name")).toString(), s("Geburten"));
  EXPECT_EQ(controller()->boards().value(1).toMap().value(s("channelId")).toString(), s("!c1:example.org"));

  // A board opens its family's screen: the placeholder until the family registers it.
  ui::Navigation* navigation = ui::Navigation::of(controller());
  ASSERT_NE(navigation, nullptr);
  QSignalSpy pushed(navigation, &ui::Navigation::pushPageRequested);
  ASSERT_TRUE(QTest::qWaitFor([&] { return rows().size() == 2; }));
  ASSERT_NO_FATAL_FAILURE(tap(rows()[1]));
  ASSERT_TRUE(QTest::qWaitFor([&] { return pushed.size() == 1; }));
  EXPECT_EQ(pushed[0][0].toUrl(), plugins::PluginScreens::placeholderSource());
  EXPECT_EQ(pushed[0][1].toMap().value(s("pluginId")).toString(), s("agenda.board"));

  // Moving it through its row's menu: the channel it hangs on is disabled and says so.
  ASSERT_NO_FATAL_FAILURE(fromMenu(rows()[1], "boardMove"));
  ASSERT_NE(shownDialogItem("boardPlaceCancel"), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] {
    tiles = findItems(item("boardPlaceList"), s("boardPlaceTile"));
    return tiles.size() == 4;
  }));
  EXPECT_FALSE(tiles[2]->isEnabled());
  EXPECT_EQ(textOf(findItem(tiles[2], s("boardPlaceTileLine"))), s("hängt hier"));
  ASSERT_NO_FATAL_FAILURE(tap(item("boardPlaceCancel")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return controller()->dialog().isEmpty(); }));
  EXPECT_EQ(controller()->boards().value(1).toMap().value(s("channelId")).toString(), s("!c1:example.org"));
}

TEST_F(BoardListUi, ASpaceWithoutChannelsOffersNoPlace) {
  spaceWith({});
  ASSERT_NE(showList("dienstplan"), nullptr);
  ASSERT_NO_FATAL_FAILURE(tap(item("boardCreate")));
  ASSERT_NO_FATAL_FAILURE(type(shownDialogItem("boardNameField"), s("Café")));
  ASSERT_NO_FATAL_FAILURE(tap(item("boardNameConfirm")));
  QQuickItem* empty = shownDialogItem("boardPlaceEmpty");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(textOf(empty), s("In diesem Space gibt es weder Kanäle noch Bereiche, an die sich etwas hängen liesse."));
  ASSERT_NO_FATAL_FAILURE(tap(item("boardPlaceCancel")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return controller()->dialog().isEmpty(); }));
  EXPECT_TRUE(controller()->boards().isEmpty());
}

// The member's own dialogs, each reached through the row's menu, show without a warning and
// close on their "Abbrechen" with nothing changed: the delete confirmation, the company header,
// the folder board's name and kind, the new name.
TEST_F(BoardListUi, TheMembersOwnDialogsShowAndCloseOnCancel) {
  spaceWith({s("Team")});
  const struct {
    const char* pluginId;
    const char* configType;
    const char* entry;
    const char* dialog;
    const char* cancel;
  } cases[] = {
      {"agenda", "com.diz.agenda.config", "boardDelete", "boardConfirmYes", "boardConfirmCancel"},
      {"auftrag", "com.diz.auftrag.config", "boardCompanyHeader", "boardCompanyName", "boardCompanyCancel"},
      {"mappe", "com.diz.mappe.config", "boardFolderEdit", "boardFolderName", "boardFolderCancel"},
      {"kassenbuch", "com.diz.kasse.config", "boardRename", "boardNameField", "boardNameCancel"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pluginId);
    putState(kSpace, s(c.configType), s("b1"), R"({"name":"Erstes","ziel_id":"!c0:example.org","order":0})");
    ASSERT_NE(showList(c.pluginId), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows().size() == 1; }));
    ASSERT_NO_FATAL_FAILURE(fromMenu(rows()[0], c.entry));
    const QPointer<QQuickItem> shown = shownDialogItem(c.dialog);
    ASSERT_NE(shown, nullptr);
    ASSERT_NO_FATAL_FAILURE(tap(item(c.cancel)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.isNull() || !shown->isVisible(); }));
    EXPECT_TRUE(controller()->dialog().isEmpty());
    ASSERT_EQ(controller()->boards().size(), 1);
    EXPECT_EQ(controller()->boards().value(0).toMap().value(s("name")).toString(), s("Erstes"));
  }
}

}  // namespace
}  // namespace diz::boardlists::screens
