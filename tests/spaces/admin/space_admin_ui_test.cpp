// The channel and section parts of a space's settings page and the administration screens
// offscreen, over an account whose rail reads a real room mirror and state cache: what an editor
// and a member see, a row's menu with its retention dialog, the access form's role boxes and the
// activity log's empty form; any QML warning fails.

#include "backend/state/fetched_state_event.h"
#include "backend/state/state_cache.h"
#include "backend/storage/preferences_store.h"
#include "home_account.h"
#include "qml_fixture.h"
#include "run_task.h"
#include "spaces/tab/order_screen_controller.h"
#include "spaces/tab/space_rail_state.h"
#include "test_text.h"

#include <QFile>
#include <QTemporaryDir>
#include "app_plugin_import.h"

using namespace diz::home::testing;

namespace admin_screens {

// kClub is the space, the other three are its channels. The ids are pasted into QML source between
// double quotes and appended to object names such as channelSettingsRow_!kasse:example.org, so
// they must hold nothing that a QML string would need escaped.
const QString kClub = QStringLiteral("!verein:example.org");
const QString kKasse = QStringLiteral("!kasse:example.org");
const QString kPlausch = QStringLiteral("!plausch:example.org");
const QString kInfo = QStringLiteral("!info:example.org");

// A test gets the account and the stored state of SetUp, loads a small QML page through host() and
// looks its items up by object name.
class SpaceAdminScreens : public diz::testing::QmlFixture, public HomeAccount {
 protected:
  // The order matters: the mirror and the state cache are filled before the rail starts, and
  // selectSpace takes its room out of the mirror, so replaceRooms has to come first.
  void SetUp() override {
    QmlFixture::SetUp();
    startAccount();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without its
    // directory.
    ASSERT_TRUE(m_dir.isValid());
    DizRoom club = roomAt(kClub, 10, QStringLiteral("Verein"));
    club.isSpace = true;
    // The power_levels event stored below gives @ich:example.org the same 100, so the mirror and
    // the state cache agree on the level.
    club.ownPowerLevel = 100;
    club.powerLevelKnown = true;
    DizRoom kasse = roomAt(kKasse, 9, QStringLiteral("Kasse"));
    kasse.parentSpaceIds = {kClub};
    // The tags in the name go through the row, the menu and the order screen as they are; the
    // tests find this channel by its id and compare no text of it.
    DizRoom plausch = roomAt(kPlausch, 8, QStringLiteral("Plaudern <b>laut</b>"));
    plausch.parentSpaceIds = {kClub};
    DizRoom info = roomAt(kInfo, 7, QStringLiteral("Info"));
    info.parentSpaceIds = {kClub};
    graph->roomMirror().replaceRooms({club, kasse, plausch, info});
    // The three children go in with one call, because putState passes a list of a single event.
    // The order values put Plausch (0001) before Info (0002), which the drag test relies on.
    graph->stateCache().putType(kClub, QStringLiteral("m.space.child"),
                                {stateEvent("m.space.child", kKasse, R"({"via": ["example.org"], "order": "0000"})"),
                                 stateEvent("m.space.child", kPlausch, R"({"via": ["example.org"], "order": "0001"})"),
                                 stateEvent("m.space.child", kInfo, R"({"via": ["example.org"], "order": "0002"})")});
    putState(kClub, "m.room.power_levels", QString(), R"({"users": {"@ich:example.org": 100}})");
    putState(kClub, "com.diz.section", QStringLiteral("vorstand"), R"({"name": "Vorstand", "order": 1})");
    // Kasse is the one channel assigned to the section. Plausch and Info have no assignment and
    // therefore stand under the general heading.
    putState(kClub, "com.diz.channel_section", kKasse, R"({"section_id": "vorstand"})");
    // This role's state key is "kasse" as well; channelAccessAllowed_kasse and
    // channelAccessWriter_kasse end in this key, not in the channel's id.
    putState(kClub, "com.diz.role", QStringLiteral("kasse"), R"({"name": "Kassenwart", "position": 4})");
    // The 30 days are what the retention dialog has to show as checked.
    putState(kPlausch, "com.diz.channel_config", QString(), R"({"retention_days": 30})");
    diz::spacenav::SpaceRailState::Options options;
    options.preferences = m_preferences;
    diz::spacenav::startAccountSpaceRail(*graph, options);
    diz::testing::runTask(rail().selectSpace(graph->roomMirror().room(kClub)));
  }
  // Takes down in the reverse order of SetUp: the engine goes first, so that no QML object
  // outlives the account it reads from.
  void TearDown() override {
    m_engine.reset();
    endAccount();
    QmlFixture::TearDown();
  }
  // The sender and the time (1000 ms after the epoch) are fixed, so the stored state is the same
  // in each run.
  static diz::backend::FetchedStateEvent stateEvent(const char* type, const QString& key, const char* content) {
    return diz::backend::FetchedStateEvent{QString::fromLatin1(type), key, kOwn, diz::Json::parse(content),
                                           QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC)};
  }
  // Hands over a list of one event. SetUp uses it once per room and type; a type with several
  // events in one room goes to putType directly, as the space's children do.
  void putState(const QString& room, const char* type, const QString& key, const char* content) {
    graph->stateCache().putType(room, QString::fromLatin1(type), {stateEvent(type, key, content)});
  }
  // Dereferences the account's rail without a check, so it may be called only after
  // startAccountSpaceRail.
  diz::spacenav::SpaceRailState& rail() { return *diz::spacenav::spaceRailStateOf(*graph); }
  // Wraps the body in a themed window, writes it to a file and loads that. The counter gives
  // Host1.qml, Host2.qml and so on, so a second window in one test is read from its own path. The
  // body must be complete QML, since it is pasted in unchanged.
  QQuickWindow* host(const QByteArray& body) {
    const QString path = m_dir.filePath(QStringLiteral("Host%1.qml").arg(++m_hosts));
    QFile file(path);
    // EXPECT instead of ASSERT, because the ASSERT macros return without a value and this method
    // returns a window.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "import QtQuick\nimport QtQuick.Window\nimport QtQuick.Controls\nimport QtQuick.Controls.Material\n"
        "import Vynora.App\nimport Vynora.Shared\nimport Vynora.Spaces\nimport Vynora.SpaceAdmin\n"
        "ApplicationWindow { id: host; width: 480; height: 720; visible: true\n"
        "Material.theme: Theme.lightTheme ? Material.Light : Material.Dark\n"
        "Material.primary: Theme.surface\nMaterial.foreground: Theme.textPrimary\n"
        "Material.background: Theme.background\nMaterial.accent: Theme.primary\n" +
        body + "\n}\n");
    // Closing flushes the buffered text, which must be on disk before the engine reads the path.
    file.close();
    return loadWindow(path);
  }
  // The editor argument is pasted as a bare QML expression, so it has to be the text true or
  // false, not a quoted string.
  QQuickWindow* showParts(const char* editor) {
    return host(QByteArray("Page { anchors.fill: parent; background: Rectangle { color: Theme.background }\n"
                           "Column { width: parent.width\n"
                           "SpaceSectionsPart { width: parent.width; spaceId: \"") +
                kClub.toUtf8() + "\"; editor: " + editor + " }\nSpaceChannelsPart { width: parent.width; spaceId: \"" +
                kClub.toUtf8() + "\"; editor: " + editor + " } } }");
  }
  // A missing item counts as not shown, so EXPECT_FALSE holds for an item that is absent as well
  // as for a hidden one. When an object name changes, the negative checks need the new name too.
  // isVisible also takes hidden parents into account.
  static bool shown(QQuickItem* item) { return item && item->isVisible(); }

  // Must stay above m_preferences: members are initialised in the order of their declaration, and
  // the store's path is taken from this directory.
  QTemporaryDir m_dir;
  int m_hosts = 0;
  std::shared_ptr<diz::backend::PreferencesStore> m_preferences =
      std::make_shared<diz::backend::PreferencesStore>(m_dir.filePath(QStringLiteral("p.json")));
};

TEST_F(SpaceAdminScreens, AnEditorSeesTheSectionsTheChannelsAndTheRowMenus) {
  QQuickWindow* window = showParts("true");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(textOf(findInWindow(window, s("sectionsHeading"))), s("Bereiche (1)"));
  EXPECT_TRUE(shown(findInWindow(window, s("createSectionButton"))));
  EXPECT_FALSE(shown(findInWindow(window, s("noSections"))));
  QQuickItem* block = findInWindow(window, s("sectionBlock_vorstand"));
  ASSERT_TRUE(shown(block));
  // The count comes from the single channel_section event that names this section.
  EXPECT_EQ(textOf(findItem(block, s("sectionCount"))), s("1 Channels"));
  EXPECT_TRUE(shown(findItem(block, s("channelSettingsRow_") + kKasse)));
  EXPECT_EQ(textOf(findInWindow(window, s("channelsGeneralHeading"))), s("ALLGEMEIN"));
  QQuickItem* row = findInWindow(window, s("channelSettingsRow_") + kPlausch);
  ASSERT_TRUE(shown(row));
  EXPECT_TRUE(shown(findInWindow(window, s("createChannelButton"))));

  // The row's menu, then the retention dialog with the stored value checked.
  QQuickItem* menuButton = findInWindow(window, s("channelSettingsMenu_") + kPlausch);
  ASSERT_TRUE(shown(menuButton));
  click(window, menuButton);
  QQuickItem* retention = nullptr;
  // The sheet has slid in when its entry stands inside the window.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    retention = findInWindow(window, s("sheetEntry_retention"));
    // The lower edge, in window coordinates, must lie within the 720 pixels of height. A click
    // while the sheet still slides would go to a place the entry has left.
    return shown(retention) && retention->mapToScene(QPointF(0, retention->height())).y() <= window->height();
  }));
  EXPECT_TRUE(shown(findInWindow(window, s("sheetEntry_delete"))));
  click(window, retention);
  QQuickItem* thirty = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    thirty = findInWindow(window, s("choice_3"));
    // The dialog takes the click's place gradually; full opacity marks the moment when its choices
    // can be judged.
    return shown(thirty) && thirty->opacity() == 1.0;
  }));
  EXPECT_TRUE(shown(findItem(thirty, s("choiceChecked"))));
  // The first choice is unchecked, so the mark follows the stored 30 days and does not simply
  // stand on the first entry.
  EXPECT_FALSE(shown(findItem(findInWindow(window, s("choice_0")), s("choiceChecked"))));
}

TEST_F(SpaceAdminScreens, AMemberSeesTheListsWithoutMenusOrButtons) {
  // The account keeps its level of 100 here. What differs from the editor's test is the editor
  // property, so the menus and buttons have to follow that property.
  QQuickWindow* window = showParts("false");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(shown(findInWindow(window, s("sectionBlock_vorstand"))));
  EXPECT_TRUE(shown(findInWindow(window, s("channelSettingsRow_") + kPlausch)));
  EXPECT_FALSE(shown(findInWindow(window, s("channelSettingsMenu_") + kPlausch)));
  EXPECT_FALSE(shown(findInWindow(window, s("sectionSettingsMenu_vorstand"))));
  EXPECT_FALSE(shown(findInWindow(window, s("createSectionButton"))));
  EXPECT_FALSE(shown(findInWindow(window, s("createChannelButton"))));
}

TEST_F(SpaceAdminScreens, TheAccessScreenShowsTheRoleBoxesWhileRestricted) {
  QQuickWindow* window = host("ChannelAccessScreen { anchors.fill: parent; spaceId: \"" + kClub.toUtf8() +
                              "\"; channelId: \"" + kKasse.toUtf8() + "\" }");
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(shown(findInWindow(window, s("channelAccessNotFound"))));
  EXPECT_TRUE(shown(findInWindow(window, s("channelAccessSave"))));
  // Checked against null, not with shown(): as long as the channel is unrestricted, the role boxes
  // are not there at all.
  EXPECT_EQ(findInWindow(window, s("channelAccessAllowed_kasse")), nullptr);
  QQuickItem* restrict = findInWindow(window, s("channelAccessRestrict"));
  ASSERT_NE(restrict, nullptr);
  click(window, restrict);
  // The boxes appear after the click, so the test waits for them instead of looking once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown(findInWindow(window, s("channelAccessAllowed_kasse"))); }));
  QQuickItem* roles = findInWindow(window, s("channelAccessMode_roles"));
  ASSERT_NE(roles, nullptr);
  click(window, roles);
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown(findInWindow(window, s("channelAccessWriter_kasse"))); }));
  nextCase();
  // This id is not among the four rooms of the mirror, so the screen shows its notice and offers
  // nothing to save.
  QQuickWindow* unknown = host("ChannelAccessScreen { anchors.fill: parent; spaceId: \"" + kClub.toUtf8() +
                               "\"; channelId: \"!weg:example.org\" }");
  ASSERT_NE(unknown, nullptr);
  EXPECT_EQ(textOf(findInWindow(unknown, s("channelAccessNotFound"))), s("Chat nicht gefunden"));
  EXPECT_FALSE(shown(findInWindow(unknown, s("channelAccessSave"))));
}

TEST_F(SpaceAdminScreens, AnActivityLogThatCannotBeReadShowsTheEmptyForm) {
  QQuickWindow* window = host("AuditLogScreen { anchors.fill: parent; spaceId: \"" + kClub.toUtf8() + "\" }");
  ASSERT_NE(window, nullptr);
  // SetUp stores no log entries. The screen may still be loading when the window opens, hence the
  // wait; the loading item must be gone once the empty form stands.
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown(findInWindow(window, s("auditLogEmpty"))); }));
  EXPECT_EQ(textOf(findInWindow(window, s("auditLogEmpty"))),
            s("Alle Änderungen an Rollen, Einstellungen und Mitgliedern"));
  EXPECT_FALSE(shown(findInWindow(window, s("auditLogLoading"))));
}

TEST_F(SpaceAdminScreens, AChannelDraggedByItsHandleLandsWhereItIsLetGo) {
  // The section id __general__ stands for the channels without a section, which is why Kasse is
  // missing from the expected ids.
  QQuickWindow* window = host("SpaceOrderScreen { anchors.fill: parent; spaceId: \"" + kClub.toUtf8() +
                              "\"; sectionId: \"__general__\" }");
  ASSERT_NE(window, nullptr);
  QQuickItem* screen = findInWindow(window, s("spaceOrderScreen"));
  ASSERT_NE(screen, nullptr);
  // The cast gives null when the property is missing or holds another type, so it is checked
  // before use.
  auto* order = qvariant_cast<diz::spacenav::OrderScreenController*>(screen->property("controller"));
  ASSERT_NE(order, nullptr);
  ASSERT_EQ(order->itemIds(), (QStringList{kPlausch, kInfo}));
  EXPECT_EQ(textOf(findInWindow(window, s("orderSectionName"))), s("ALLGEMEIN"));
  QQuickItem* row = findInWindow(window, s("orderRow_") + kPlausch);
  ASSERT_NE(row, nullptr);
  // Searched inside its row, because the handle's name carries no channel id.
  QQuickItem* handle = findItem(row, s("orderHandle"));
  ASSERT_TRUE(shown(handle));
  const QPoint start = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
  QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
  const int rowHeight = qRound(row->height());
  // Multiplying before dividing makes the last step land exactly one row down: a height of 50
  // gives 12, 25, 37 and 50. Several moves are sent because a drag begins only after the pointer
  // has travelled some distance.
  for (int step = 1; step <= 4; ++step) QTest::mouseMove(window, start + QPoint(0, step * rowHeight / 4));
  QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, start + QPoint(0, rowHeight));
  EXPECT_TRUE(QTest::qWaitFor([&] {
    return order->itemIds() == QStringList{kInfo, kPlausch};
  })) << order->itemIds().join(QLatin1Char(' ')).toStdString();
  // The new order can be visible before the controller has finished its work, and TearDown must
  // not take the account away while it is busy.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !order->busy(); }));
}

}  // namespace admin_screens
