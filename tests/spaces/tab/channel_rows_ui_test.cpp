// The channel rows of the Communities tab offscreen over an account whose rail reads a real room
// mirror and state cache: a closed channel with a capped count, a muted one with the unread dot,
// one with mentions only and a "+N" chip, the all-entries sheet, and the channel actions sheet of
// a long press with its mute duration sheet and rename dialog; any QML warning fails.

#include "backend/state/fetched_state_event.h"
#include "backend/state/state_cache.h"
#include "backend/storage/preferences_store.h"
#include "home_account.h"
#include "qml_fixture.h"
#include "run_task.h"
#include "shots.h"
#include "spaces/tab/module_entry_lookup.h"
#include "spaces/tab/space_rail_state.h"
#include "ui/navigation.h"
#include "window_input.h"

#include <QQmlEngineExtensionPlugin>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>
#include "app_plugin_import.h"

using namespace diz::home::testing;
using diz::spacenav::SpaceRailState;

namespace {

// The room ids double as lookup keys: a row's object name is "channelRow_" followed by the id, and
// the space's rail tile is "railRow_space_" followed by it, so changing an id here changes what
// the tests search for.
const QString kRowsClub = QStringLiteral("!verein:example.org");
const QString kBoard = QStringLiteral("!vorstand:example.org");
const QString kQuiet = QStringLiteral("!stumm:example.org");
const QString kChat = QStringLiteral("!plaudern:example.org");

// Each test gets its own account, temporary directory and QML engine. SetUp leaves the club
// selected in the rail; a test then loads a window through host(), finds items by object name and
// drives them with pointer and keys.
class ChannelRows : public diz::testing::QmlFixture, public HomeAccount {
 protected:
  // The order counts: the account comes first because the mirror and caches hang on its graph,
  // then rooms, state and module lookup are filled, and only then does the rail start over them.
  // selectSpace runs last, since it needs the club from the mirror.
  void SetUp() override {
    QmlFixture::SetUp();
    startAccount();
    // The host QML files and the preferences file are written into this directory, so nothing
    // below works without it. A fatal failure in SetUp also keeps the test body from running.
    ASSERT_TRUE(m_dir.isValid());
    DizRoom club = roomAt(kRowsClub, 10, QStringLiteral("Verein"));
    club.isSpace = true;
    // The own level is given twice, here on the mirrored room and below as "m.room.power_levels"
    // state for @ich. The two have to agree, or the outcome would depend on which source a reader
    // asks.
    club.ownPowerLevel = 100;
    club.powerLevelKnown = true;
    DizRoom board = roomAt(kBoard, 9, QStringLiteral("Vorstand"));
    board.parentSpaceIds = {kRowsClub};
    // More than two digits on purpose: 120 has to appear as "99+" in the row.
    board.notificationCount = 120;
    board.unreadCount = 120;
    // Only this channel gets a level of its own among the three; the long press test holds its row
    // and expects the entries for editing and deleting there.
    board.ownPowerLevel = 100;
    board.powerLevelKnown = true;
    DizRoom quiet = roomAt(kQuiet, 8, QStringLiteral("Stumm"));
    quiet.parentSpaceIds = {kRowsClub};
    // Unread messages with no notificationCount set: this is the combination that gives the dot
    // instead of a number.
    quiet.unreadCount = 3;
    // The row treats this state as muted, and the first test expects the crossed-out bell for it.
    // It belongs to this channel, not to the one with the mention badge.
    quiet.notifyState = diz::backend::DizNotifyState::mentionsOnly;
    // Markup in the name shows whether a label interprets it: the tags must appear literally in
    // the row and in the sheet's heading.
    DizRoom chat = roomAt(kChat, 7, QStringLiteral("<b>Plaudern</b>"));
    chat.parentSpaceIds = {kRowsClub};
    // Highlights without a notificationCount: the "@" badge is expected alone, and the five unread
    // messages must not add a dot beside it.
    chat.highlightCount = 2;
    chat.unreadCount = 5;
    graph->roomMirror().replaceRooms({club, board, quiet, chat});
    // A channel's place in the space is stated from both sides, as parentSpaceIds on the mirrored
    // room and as "m.space.child" in the space's state. Every channel starts with the public join
    // rule.
    for (const QString& child : {kBoard, kQuiet, kChat}) {
      putState(kRowsClub, "m.space.child", child, R"({"via": ["example.org"]})");
      putState(child, "m.room.join_rules", QString(), R"({"join_rule": "public"})");
    }
    // This is the second join rule for the same room and the same empty state key. putState
    // appends, so the cache receives public followed by invite, and the lock expected in the row
    // depends on the later one counting.
    putState(kBoard, "m.room.join_rules", QString(), R"({"join_rule": "invite"})");
    putState(kRowsClub, "m.room.power_levels", QString(), R"({"users": {"@ich:example.org": 100}})");
    // Four modules in the chat channel: three icons and "+1"; the first opens its route.
    diz::spacenav::setModuleEntryLookup(
        [](const QString& spaceId, diz::spacenav::ModuleTargetKind kind, const QString& targetId) {
          QList<diz::spacenav::ModuleEntry> entries;
          // Any other channel, and any target that is not a channel, has no modules; the first
          // test relies on this when it expects no chip in the row of kBoard.
          if (kind != diz::spacenav::ModuleTargetKind::channel || targetId != kChat) return entries;
          // The blank in "k 1" checks the escaping: the built address must end in
          // "calendarId=k%201". The path parameter is the space's id, not the channel's.
          const QString calendar =
              diz::ui::Navigation::address(QStringLiteral("/calendar/:roomId"), {{QStringLiteral("roomId"), spaceId}},
                                           {{QStringLiteral("calendarId"), QStringLiteral("k 1")}});
          entries.append({QStringLiteral("Kalender"), 0xEBCC, calendar, QStringLiteral("calendar"), spaceId, targetId});
          // This entry and the next two have an empty address. They count towards the icons and
          // the chip, but the tests tap only the calendar entry.
          entries.append({QStringLiteral("Kanban"), 0xEB7F, QString(), QStringLiteral("kanban"), spaceId, targetId});
          entries.append({QStringLiteral("Schwarzes Brett"), 0xEF49, QString(), QStringLiteral("bulletin_board"),
                          spaceId, targetId});
          entries.append(
              {QStringLiteral("Galerie"), 0xE413, QString(), QStringLiteral("photo_gallery"), spaceId, targetId});
          return entries;
        });
    SpaceRailState::Options options;
    options.preferences = m_preferences;
    diz::spacenav::startAccountSpaceRail(*graph, options);
    // Run to its end before the test body starts, so a page loaded later finds the club already
    // selected and can show its channel rows.
    diz::testing::runTask(rail().selectSpace(graph->roomMirror().room(kRowsClub)));
  }
  // The engine goes first, so the QML objects that read the rail are destroyed before the account
  // ends. The module lookup is installed by a free function and not on the account, so ending the
  // account would not remove it; it is replaced by an empty one here.
  void TearDown() override {
    m_engine.reset();
    diz::spacenav::setModuleEntryLookup({});
    endAccount();
    QmlFixture::TearDown();
  }
  // Adds one event and hands the cache the whole list gathered so far for that room and type.
  // Three calls for "m.space.child" therefore pass one, two and then three events. A repeated
  // state key does not replace its predecessor in the list; both stay, in the order of the calls.
  void putState(const QString& room, const char* type, const QString& key, const char* content) {
    // The key joins room and type, so the same type in two rooms keeps separate lists.
    QList<diz::backend::FetchedStateEvent>& events = m_events[room + QLatin1Char('|') + QString::fromLatin1(type)];
    // Sender and time are the same for every event, so two events with one state key differ only
    // in content and in their position in the list.
    events.append(diz::backend::FetchedStateEvent{QString::fromLatin1(type), key, kOwn, diz::Json::parse(content),
                                                  QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC)});
    graph->stateCache().putType(room, QString::fromLatin1(type), events);
  }
  SpaceRailState& rail() { return *diz::spacenav::spaceRailStateOf(*graph); }
  // Wraps the body in a 900 by 700 window and loads it from a file of its own. The counter goes up
  // with each call, so a second host in one test is Host2.qml and does not overwrite Host1.qml.
  // The body is pasted in as it is, so it must be valid QML inside a Window.
  QQuickWindow* host(const QByteArray& body) {
    const QString path = m_dir.filePath(QStringLiteral("Host%1.qml").arg(++m_hosts));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "import QtQuick\nimport QtQuick.Window\nimport QtQuick.Controls.Material\nimport Vynora.App\n"
        "import Vynora.Shared\nimport Vynora.Spaces\n"
        "Window { id: host; width: 900; height: 700; visible: true\n"
        "Material.theme: Theme.lightTheme ? Material.Light : Material.Dark\n"
        "Material.primary: Theme.surface\nMaterial.foreground: Theme.textPrimary\n"
        "Material.background: Theme.background\nMaterial.accent: Theme.primary\n" +
        body + "\n}\n");
    // QFile buffers its writes; without closing first, the loader could read an incomplete file.
    file.close();
    return loadWindow(path);
  }
  // isVisible is the effective visibility, so an item inside a hidden parent counts as not shown.
  // Null counts as not shown too, which lets a row either hide a part or not create it at all.
  static bool shown(QQuickItem* item) { return item && item->isVisible(); }
  // The assertion inside leaves only this helper, not the calling test. Where the test must stop
  // as well, the call is wrapped in ASSERT_NO_FATAL_FAILURE.
  void tap(QQuickWindow* window, QQuickItem* item) { ASSERT_TRUE(diz::testing::clickThrough(window, item)); }
  // Rows appear some time after the window loads, so this polls for up to ten seconds. On a
  // timeout it records a failure and returns null; callers have to check the result before using
  // it.
  QQuickItem* rowOf(QQuickWindow* window, const QString& roomId) {
    QQuickItem* row = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return (row = findItem(window->contentItem(), QStringLiteral("channelRow_") + roomId)) != nullptr; },
        10000))
        << roomId.toStdString();
    return row;
  }
  // The popups (sheets, dialogs) named so that an item of the visual tree holds.
  static QList<QObject*> popupsNamed(QQuickItem* root, const QString& name) {
    QList<QObject*> found;
    if (!root) return found;
    // A popup is a QObject and not a QQuickItem, so childItems does not list it; it is found among
    // the QObject children of the item that declares it. Only direct children are asked for,
    // because the recursion below already visits each level and a deep search would return the
    // same popup once per ancestor.
    found << root->findChildren<QObject*>(name, Qt::FindDirectChildrenOnly);
    for (QQuickItem* child : root->childItems()) found << popupsNamed(child, name);
    return found;
  }
  // The open popup of that name, once one opens.
  static QObject* openedPopup(QQuickWindow* window, const char* name) {
    QObject* opened = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          // Several popups may carry the same name, so each one is asked. "opened" becomes true
          // only once the enter transition has finished, which means the popup has come to rest
          // when it is returned.
          for (QObject* popup : popupsNamed(window->contentItem(), QString::fromLatin1(name))) {
            if (popup->property("opened").toBool()) opened = popup;
          }
          return opened != nullptr;
        },
        10000))
        << name;
    return opened;
  }
  // A missing icon gives 0, which is none of the code points compared in these tests, so an
  // equality check fails cleanly and does not dereference null. weightOf does the same for labels.
  static int codePointOf(QQuickItem* icon) { return icon ? icon->property("codePoint").toInt() : 0; }
  static int weightOf(QQuickItem* label) { return label ? label->property("font").value<QFont>().weight() : 0; }

  // Has to stay above m_preferences: members are initialized in the order of declaration, and the
  // store's file path is taken from this directory.
  QTemporaryDir m_dir;
  int m_hosts = 0;
  // Everything putState has put so far, by room and type; the cache is refilled from here on each
  // call.
  QHash<QString, QList<diz::backend::FetchedStateEvent>> m_events;
  std::shared_ptr<diz::backend::PreferencesStore> m_preferences =
      std::make_shared<diz::backend::PreferencesStore>(m_dir.filePath(QStringLiteral("p.json")));
};

TEST_F(ChannelRows, LockMuteMarkerBadgesAndTheChip) {
  QQuickWindow* window = host("SpacesPage { anchors.fill: parent }");
  ASSERT_NE(window, nullptr);
  QQuickItem* board = rowOf(window, kBoard);
  QQuickItem* quiet = rowOf(window, kQuiet);
  QQuickItem* chat = rowOf(window, kChat);
  ASSERT_TRUE(board && quiet && chat);

  // The closed channel: the lock, the capped count, semi-bold.
  EXPECT_EQ(codePointOf(findItem(board, QStringLiteral("channelKind"))), 0xE897);
  // 120 notifications exceed the two digits the badge shows.
  EXPECT_EQ(textOf(findItem(board, QStringLiteral("channelCountText"))), QStringLiteral("99+"));
  // The count takes the dot's place, although unreadCount is 120 as well.
  EXPECT_FALSE(shown(findItem(board, QStringLiteral("channelUnreadDot"))));
  EXPECT_EQ(weightOf(findItem(board, QStringLiteral("channelName"))), int(QFont::DemiBold));
  EXPECT_FALSE(shown(findItem(board, QStringLiteral("channelMuteMarker"))));

  // The muted one: the crossed-out bell and the dot; an open channel's sign.
  EXPECT_NE(codePointOf(findItem(quiet, QStringLiteral("channelKind"))), 0xE897);
  EXPECT_TRUE(shown(findItem(quiet, QStringLiteral("channelMuteMarker"))));
  EXPECT_EQ(codePointOf(findItem(quiet, QStringLiteral("channelMuteMarker"))), 0xE7F6);
  EXPECT_TRUE(shown(findItem(quiet, QStringLiteral("channelUnreadDot"))));
  // Three unread messages alone give no number, because the number follows the notifications.
  EXPECT_FALSE(shown(findItem(quiet, QStringLiteral("channelCount"))));

  // Mentions only: the "@" badge, no dot, no count, normal weight; the name as plain text.
  QQuickItem* chatName = findItem(chat, QStringLiteral("channelName"));
  EXPECT_EQ(textOf(chatName), QStringLiteral("<b>Plaudern</b>"));
  EXPECT_EQ(chatName->property("textFormat").toInt(), int(Qt::PlainText));
  // Unread messages and highlights do not make the name heavier here; the channel with
  // notifications above is the one in semi-bold.
  EXPECT_EQ(weightOf(chatName), int(QFont::Normal));
  EXPECT_TRUE(shown(findItem(chat, QStringLiteral("channelMention"))));
  EXPECT_FALSE(shown(findItem(chat, QStringLiteral("channelUnreadDot"))));
  EXPECT_FALSE(shown(findItem(chat, QStringLiteral("channelCount"))));
  // Four entries, three icons: the remaining 4 - 3 = 1 is what the chip counts.
  EXPECT_EQ(findItems(chat, QStringLiteral("channelModule")).size(), 3);
  QQuickItem* chip = findItem(chat, QStringLiteral("channelMoreModules"));
  ASSERT_TRUE(shown(chip));
  EXPECT_EQ(textOf(chip), QStringLiteral("+1"));
  EXPECT_FALSE(shown(findItem(board, QStringLiteral("channelMoreModules"))));
  saveShot(window, QStringLiteral("channel-rows"));

  // The first module icon opens its route, not the chat.
  QQuickItem* page = findItem(window->contentItem(), QStringLiteral("spacesPage"));
  // The navigation is reached through the page's controller, so the spy hears the requests this
  // page makes.
  diz::ui::Navigation* navigation = diz::ui::Navigation::of(page->property("controller").value<QObject*>());
  ASSERT_NE(navigation, nullptr);
  QSignalSpy pushes(navigation, &diz::ui::Navigation::pushRequested);
  tap(window, findItems(chat, QStringLiteral("channelModule")).at(0));
  ASSERT_EQ(pushes.size(), 1);
  // The room id stands in the path with "!" and ":" as they are, while the blank in the query
  // value has become %20.
  EXPECT_EQ(pushes.at(0).at(0).toString(), QStringLiteral("/calendar/!verein:example.org?calendarId=k%201"));

  // The chip opens the sheet of all four entries.
  tap(window, chip);
  QQuickItem* heading = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return shown(heading = findInWindow(window, QStringLiteral("entriesSheetHeading"))); }, 10000));
  EXPECT_EQ(textOf(heading), QStringLiteral("<b>Plaudern</b>"));
  QObject* sheet = openedPopup(window, "channelEntriesSheet");
  ASSERT_NE(sheet, nullptr);
  // The sheet lists every entry, the three with an icon in the row included, and not just the one
  // behind the chip.
  EXPECT_EQ(sheet->property("entries").toList().size(), 4);
  saveShot(window, QStringLiteral("channel-all-entries"));
  // A row of the sheet closes it and runs its entry.
  pushes.clear();
  QList<QQuickItem*> rows;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // The sheet's rows do not lie under the page, so the search begins one level above the
        // content item where there is such a parent, and at the content item itself otherwise.
        QQuickItem* top =
            window->contentItem()->parentItem() ? window->contentItem()->parentItem() : window->contentItem();
        rows = findItems(top, QStringLiteral("entriesSheetRow"));
        return rows.size() == 4;
      },
      10000))
      << rows.size();
  tap(window, rows.at(0));
  // Waiting for "visible" and not for "opened" covers the exit transition too; the push is counted
  // once the sheet is really gone.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->property("visible").toBool(); }, 10000));
  ASSERT_EQ(pushes.size(), 1);
  EXPECT_TRUE(pushes.at(0).at(0).toString().startsWith(QStringLiteral("/calendar/")));
}

TEST_F(ChannelRows, ALongPressOpensTheActionsByTheLevelInTheChannel) {
  QQuickWindow* window = host("SpacesPage { anchors.fill: parent }");
  ASSERT_NE(window, nullptr);
  QQuickItem* board = rowOf(window, kBoard);
  ASSERT_NE(board, nullptr);
  // holdRow writes the opened sheet here and stops as soon as it is set. It must be reset to null
  // before every further hold, or the pointer from the last hold would satisfy the condition at
  // once.
  QObject* sheet = nullptr;
  // The row held until its sheet opens; a gone popup's layer is awaited before the next hold.
  const auto holdRow = [&] {
    return diz::testing::holdThrough(window, board, [&] {
      for (QObject* popup : popupsNamed(window->contentItem(), QStringLiteral("channelActionsSheet"))) {
        if (popup->property("opened").toBool()) sheet = popup;
      }
      return sheet != nullptr;
    });
  };
  // A popup of the window closed by Esc, as a user leaves it.
  const auto escape = [&](QObject* popup) {
    diz::testing::pressKey(window, Qt::Key_Escape);
    // "opened" already turns false when the exit transition begins; "visible" stays true until it
    // ends. Only then is the popup out of the way of the next hold.
    return QTest::qWaitFor([&] { return !popup->property("visible").toBool(); }, 10000);
  };
  ASSERT_TRUE(holdRow());
  ASSERT_NE(sheet, nullptr);
  QStringList ids;
  for (const QVariant& entry : sheet->property("entries").toList())
    ids.append(entry.toMap().value(QStringLiteral("id")).toString());
  // Comparing the lists checks the order as well as the set. Edit and delete are there because the
  // own level in this channel is 100.
  EXPECT_EQ(ids, (QStringList{QStringLiteral("mute"), QStringLiteral("edit"), QStringLiteral("delete"),
                              QStringLiteral("leave"), QStringLiteral("cancel")}));
  EXPECT_EQ(sheet->property("heading").toString(), QStringLiteral("Vorstand"));
  saveShot(window, QStringLiteral("channel-actions"));

  // "Channel stumm schalten" opens the duration sheet.
  ASSERT_NO_FATAL_FAILURE(tap(window, findInPopup(sheet, QStringLiteral("sheetEntry_mute"))));
  QObject* durations = openedPopup(window, "channelMuteSheet");
  ASSERT_NE(durations, nullptr);
  EXPECT_EQ(durations->property("heading").toString(), QStringLiteral("Channel stumm schalten für:"));
  EXPECT_EQ(durations->property("entries").toList().size(), 6);
  ASSERT_TRUE(escape(durations));

  // "Channel bearbeiten" opens the rename dialog with the current name.
  sheet = nullptr;
  // Choosing an entry ended the first sheet, so the row has to be held again for each further
  // action.
  ASSERT_TRUE(holdRow());
  ASSERT_NO_FATAL_FAILURE(tap(window, findInPopup(sheet, QStringLiteral("sheetEntry_edit"))));
  QObject* rename = openedPopup(window, "channelRenameDialog");
  ASSERT_NE(rename, nullptr);
  EXPECT_EQ(rename->property("title").toString(), QStringLiteral("Channel bearbeiten"));
  QQuickItem* field = findInWindow(window, QStringLiteral("nameDialogField"));
  ASSERT_NE(field, nullptr);
  // The field must be filled with the present name, so that a rename starts from "Vorstand" and
  // not from an empty text.
  EXPECT_TRUE(QTest::qWaitFor([&] { return textOf(field) == QStringLiteral("Vorstand"); }, 10000));
  EXPECT_EQ(field->property("placeholderText").toString(), QStringLiteral("Neuer Channel-Name"));
  ASSERT_TRUE(escape(rename));

  // "Channel löschen" opens the deletion dialog with its backup for this one channel.
  sheet = nullptr;
  ASSERT_TRUE(holdRow());
  ASSERT_NO_FATAL_FAILURE(tap(window, findInPopup(sheet, QStringLiteral("sheetEntry_delete"))));
  QObject* deletion = openedPopup(window, "channelDeletionDialog");
  ASSERT_NE(deletion, nullptr);
  QObject* controller = deletion->property("controller").value<QObject*>();
  ASSERT_NE(controller, nullptr);
  // Exactly the held channel, although the space has three; the space's id is handed over
  // separately.
  EXPECT_EQ(controller->property("channelIds").toStringList(), QStringList{kBoard});
  EXPECT_EQ(controller->property("spaceId").toString(), kRowsClub);
  EXPECT_FALSE(controller->property("canConfirm").toBool()) << "not before the backup";
}

TEST_F(ChannelRows, TheNewSectionSheetKeepsABlankNameAndHandsTheChosenRoles) {
  // The state key is the role's id: it returns in the object name "newSectionRole_vorstand" and in
  // the ids of the answer. These roles are put after the rail has started, directly into the state
  // cache.
  putState(kRowsClub, "com.diz.role", QStringLiteral("helfer"), R"({"name": "Helfer", "position": 5})");
  putState(kRowsClub, "com.diz.role", QStringLiteral("vorstand"), R"({"name": "Vorstand", "position": 9})");
  // The dialog is hosted without its page. Its signal is collected in the property "answers", one
  // list of name, restricted and roleIds per answer, so the test can see both how often and with
  // what it answered.
  QQuickWindow* window = host(
      "Item { objectName: \"holder\"; anchors.fill: parent\n"
      "SectionsController { id: sections; spaceId: \"" +
      kRowsClub.toUtf8() +
      "\" }\n"
      "NewSectionDialog { objectName: \"sheet\"; roles: sections.roles; texts: sections.texts\n"
      "  property var answers: []\n"
      "  onAnswered: (name, restricted, roleIds) => answers = answers.concat([[name, restricted, roleIds]]) } }");
  ASSERT_NE(window, nullptr);
  // value(0) gives null for an empty list, where at(0) would be out of range, so the assertion
  // below can report a missing dialog.
  QObject* sheet = popupsNamed(window->contentItem(), QStringLiteral("sheet")).value(0);
  ASSERT_NE(sheet, nullptr);
  // The dialog alone, opened as the sections screen's "+" opens it (that button is pressed in
  // spaces_ui_test).
  QMetaObject::invokeMethod(sheet, "open");
  ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->property("opened").toBool(); }, 10000));
  EXPECT_EQ(sheet->property("title").toString(), QStringLiteral("Bereich erstellen"));
  QQuickItem* field = findInWindow(window, QStringLiteral("newSectionName"));
  QQuickItem* save = findInWindow(window, QStringLiteral("newSectionCreate"));
  ASSERT_TRUE(field && save);
  EXPECT_EQ(textOf(save), QStringLiteral("Speichern"));
  EXPECT_EQ(field->property("placeholderText").toString(), QStringLiteral("Bereichsname"));
  EXPECT_TRUE(field->hasActiveFocus());
  EXPECT_EQ(textOf(findInWindow(window, QStringLiteral("newSectionRestrictLine"))),
            QStringLiteral("Nur ausgewählte Rollen können diesen Bereich sehen"));
  EXPECT_FALSE(shown(findInWindow(window, QStringLiteral("newSectionAllowedRoles"))));

  // Blanks only: the sheet stays open and answers nothing.
  ASSERT_TRUE(diz::testing::typeThrough(window, field, QStringLiteral("   ")));
  tap(window, save);
  // Read directly after the tap: "opened" would already be false if the sheet had begun to close.
  EXPECT_TRUE(sheet->property("opened").toBool());
  EXPECT_TRUE(sheet->property("answers").toList().isEmpty());

  // Restricted to "Vorstand" (the highest role listed first), then the switch off again.
  ASSERT_TRUE(diz::testing::typeThrough(window, field, QStringLiteral(" Kasse ")));
  QQuickItem* restrict = findInWindow(window, QStringLiteral("newSectionRestrict"));
  tap(window, restrict);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return shown(findInWindow(window, QStringLiteral("newSectionAllowedRoles"))); }, 10000));
  EXPECT_EQ(codePointOf(findInWindow(window, QStringLiteral("newSectionLock"))), 0xE897);
  QQuickItem* board = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return shown(board = findInWindow(window, QStringLiteral("newSectionRole_vorstand"))); }, 10000));
  saveShot(window, QStringLiteral("new-section-sheet"));
  tap(window, board);
  tap(window, restrict);
  // The switch has to be off before saving, because the answer carries its state at that moment.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->property("restricted").toBool(); }, 10000));
  tap(window, save);
  // Closed through its exit transition, which must not outlive the window.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->property("visible").toBool(); }, 10000));
  const QVariantList answers = sheet->property("answers").toList();
  // One answer in total, so the attempt with blanks added none.
  ASSERT_EQ(answers.size(), 1);
  const QVariantList answer = answers.first().toList();
  // The blanks around the name are handed on untouched; here the dialog refuses an all-blank name
  // but does not trim.
  EXPECT_EQ(answer.at(0).toString(), QStringLiteral(" Kasse "));
  EXPECT_FALSE(answer.at(1).toBool());
  // Switching the restriction off does not clear the choice: the answer says not restricted and
  // still names "vorstand". Whoever reads it has to look at both values.
  EXPECT_EQ(answer.at(2).toStringList(), QStringList{QStringLiteral("vorstand")});
}

TEST_F(ChannelRows, RailTilesFollowThePointerThroughTheirFlags) {
  // Created before the page loads; its generated id is needed below to find the tile.
  const diz::spacenav::SpaceFolder folder = rail().createFolder(QStringLiteral("Arbeit"));
  QQuickWindow* window = host("SpacesPage { anchors.fill: parent }");
  ASSERT_NE(window, nullptr);
  QQuickItem* root = window->contentItem();
  QQuickItem* space = nullptr;
  QQuickItem* folderTile = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        space = findItem(root, QStringLiteral("railRow_space_") + kRowsClub);
        folderTile = findItem(root, QStringLiteral("railRow_folder_") + folder.id);
        return space && folderTile;
      },
      10000));
  // With the pointer away from the rail no tile is hovered or pressed; the folder shows no bar.
  QTest::mouseMove(window, QPoint(window->width() - 2, window->height() - 2));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !space->property("hovered").toBool() && !folderTile->property("hovered").toBool(); }, 10000));
  EXPECT_FALSE(space->property("pressed").toBool());
  EXPECT_FALSE(folderTile->property("pressed").toBool());
  EXPECT_FALSE(shown(findItem(folderTile, QStringLiteral("railIndicator"))));
  // Mouse events are sent in window coordinates, so the centre is mapped from the item to the
  // scene.
  const auto centre = [](QQuickItem* item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
  };
  QTest::mouseMove(window, centre(folderTile));
  ASSERT_TRUE(QTest::qWaitFor([&] { return folderTile->property("hovered").toBool(); }, 10000));
  EXPECT_TRUE(shown(findItem(folderTile, QStringLiteral("railIndicator")))) << "the short bar while hovered";
  QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, centre(folderTile));
  // Checked between press and release, the only time at which a pressed state could show.
  EXPECT_FALSE(folderTile->property("pressed").toBool()) << "a folder has no pressed state";
  QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, centre(folderTile));

  // The pointer goes straight from one tile to the other, so this also covers the folder's hover
  // being cleared on leaving.
  QTest::mouseMove(window, centre(space));
  ASSERT_TRUE(QTest::qWaitFor([&] { return space->property("hovered").toBool(); }, 10000));
  EXPECT_FALSE(folderTile->property("hovered").toBool()) << "left, so cleared";
  QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, centre(space));
  EXPECT_TRUE(space->property("pressed").toBool());
  QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, centre(space));
  EXPECT_FALSE(space->property("pressed").toBool());
}

TEST_F(ChannelRows, TheCreateButtonGrowsWhileHoveredShrinksWhilePressedAndOpensTheCreateScreen) {
  QQuickWindow* window = host("SpacesPage { anchors.fill: parent }");
  ASSERT_NE(window, nullptr);
  QQuickItem* button = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return shown(button = findItem(window->contentItem(), QStringLiteral("createSpaceButton"))); }, 10000));
  // Taken while the button is at rest and reused throughout, so the pointer stays on one spot
  // while the button changes its scale.
  const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
  const QPoint away(window->width() - 2, window->height() - 2);
  // The tooltip is drawn in the window's overlay, outside the button.
  const auto tooltipShown = [&] {
    // A std::function, because the search calls itself for the children. The button is left out of
    // the match since its own text may be the same as the tooltip's; its children are still
    // searched.
    std::function<bool(QQuickItem*)> holds = [&](QQuickItem* item) {
      if (item->isVisible() && item->property("text").toString() == QStringLiteral("Space erstellen") && item != button)
        return true;
      for (QQuickItem* child : item->childItems())
        if (holds(child)) return true;
      return false;
    };
    return holds(window->contentItem()->parentItem() ? window->contentItem()->parentItem() : window->contentItem());
  };
  QTest::mouseMove(window, away);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !button->property("hovered").toBool(); }, 10000));
  EXPECT_FALSE(button->property("pressed").toBool());
  EXPECT_DOUBLE_EQ(button->scale(), 1);
  EXPECT_DOUBLE_EQ(button->opacity(), 1);

  QTest::mouseMove(window, centre);
  ASSERT_TRUE(QTest::qWaitFor([&] { return button->property("hovered").toBool(); }, 10000));
  // Compared without a further wait, so the scale has to follow the hover flag at once and not
  // through an animation.
  EXPECT_DOUBLE_EQ(button->scale(), 1.08);
  EXPECT_DOUBLE_EQ(button->opacity(), 1);
  EXPECT_TRUE(QTest::qWaitFor(tooltipShown, 10000)) << "the tooltip while hovered";

  QQuickItem* page = findItem(window->contentItem(), QStringLiteral("spacesPage"));
  diz::ui::Navigation* navigation = diz::ui::Navigation::of(page->property("controller").value<QObject*>());
  ASSERT_NE(navigation, nullptr);
  QSignalSpy pushes(navigation, &diz::ui::Navigation::pushRequested);
  QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, centre);
  ASSERT_TRUE(QTest::qWaitFor([&] { return button->property("pressed").toBool(); }, 10000));
  // The pointer is still over the button, so the pressed scale of 0.9 must win over the hovered
  // 1.08.
  EXPECT_DOUBLE_EQ(button->scale(), 0.9);
  EXPECT_DOUBLE_EQ(button->opacity(), 0.7);
  QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, centre);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !button->property("pressed").toBool(); }, 10000));
  // Press and release at the same point make one click, and so one request.
  ASSERT_EQ(pushes.size(), 1);
  EXPECT_EQ(pushes.at(0).at(0).toString(), QStringLiteral("/create-space"));

  QTest::mouseMove(window, away);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !button->property("hovered").toBool(); }, 10000));
  EXPECT_DOUBLE_EQ(button->scale(), 1);
}

}  // namespace
