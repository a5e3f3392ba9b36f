// The Communities tab and the space screens offscreen over an account whose rail reads a real
// room mirror and state cache: the rail with a folder and badges beside the opened space's
// blocks, the space sheet making a folder, a block collapsing, the create-channel, new-space
// and reorder screens, the administration buttons, the role editor and the invitation links page
// with an opened card, the sections screen with its new-section sheet and deletion dialog, and the
// section access screen; any QML warning fails.

#include "backend/state/fetched_state_event.h"
#include "backend/state/state_cache.h"
#include "backend/storage/preferences_store.h"
#include "home_account.h"
#include "qml_fixture.h"
#include "run_task.h"
#include "shots.h"
#include "spaces/role_invites.h"
#include "spaces/short_link_service.h"
#include "spaces/tab/collapsed_sections_store.h"
#include "spaces/tab/space_rail_state.h"
#include "spaces/tab/storage_usage_controller.h"
#include "test_text.h"
#include "ui/navigation.h"
#include "ui/snack_bar.h"
#include "window_input.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlEngineExtensionPlugin>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include "app_plugin_import.h"

using namespace diz::home::testing;
using diz::spacenav::SpaceRailState;

namespace {

// The ids recur in item names, routes and links, sometimes escaped: the colon of
// "!verein:example.org" stands as "%3A" in the web invitation link but stays plain in the deep
// link.
const QString kClub = QStringLiteral("!verein:example.org");
const QString kTeam = QStringLiteral("!team:example.org");
const QString kChannel = QStringLiteral("!kanal:example.org");

// Both bases keep state that has to be set up and taken down by hand. QmlFixture brings the QML
// engine and window loading, HomeAccount the account and its graph, and the tests reach the
// account through graph and rail().
class SpaceScreens : public diz::testing::QmlFixture, public HomeAccount {
 protected:
  // The order counts: the account comes first because graph is used from then on, and the rail
  // starts last, over a mirror and a cache that are already filled.
  void SetUp() override {
    QmlFixture::SetUp();
    startAccount();
    ASSERT_TRUE(m_dir.isValid());
    DizRoom club = roomAt(kClub, 10, QStringLiteral("Verein"));
    club.isSpace = true;
    // Level 100 makes the club the space its user may administer. The team below gets no level at
    // all, and the role screens test relies on that contrast to see the administration row
    // disappear.
    club.ownPowerLevel = 100;
    club.powerLevelKnown = true;
    DizRoom team = roomAt(kTeam, 9, QStringLiteral("Team"));
    team.isSpace = true;
    DizRoom channel = roomAt(kChannel, 8, QStringLiteral("Plaudern"));
    // The link between space and channel is laid from both ends: the parent id here on the room,
    // and the m.space.child event in the club's state further down.
    channel.parentSpaceIds = {kClub};
    // The club has no count of its own here. The rail test expects a badge on the club's row, and
    // these three notifications of its channel are what it stands for.
    channel.notificationCount = 3;
    graph->roomMirror().replaceRooms({club, team, channel});
    putState(kClub, "m.space.child", kChannel, R"({"via": ["example.org"]})");
    putState(kClub, "m.room.power_levels", QString(), R"({"users": {"@ich:example.org": 100}})");
    // No channel is assigned to section b1, so it appears as an empty block, while the channel,
    // which names no section, lands in the built-in block "__general__".
    putState(kClub, "com.diz.section", QStringLiteral("b1"), R"({"name": "Leer", "order": 1})");
    // The two roles differ in what matters to the invitation page: "helfer" may merely invite and
    // gets a link card, "mod" may kick members and gets none. The role editor test reads the name
    // and permission of "helfer" from here as well.
    graph->stateCache().putType(
        kClub, QStringLiteral("com.diz.role"),
        {stateEvent("com.diz.role", QStringLiteral("helfer"),
                    R"({"name": "Helfer", "color": "#2ECC71", "position": 5, "permissions": {"inviteMembers": true}})"),
         stateEvent(
             "com.diz.role", QStringLiteral("mod"),
             R"({"name": "Moderation", "color": "#E74C3C", "position": 9, "permissions": {"kickMembers": true}})")});
    // No app server here: short links fall back to the long link without asking anyone.
    diz::rooms::ShortLinkService::instance().setTargetSource([] { return std::nullopt; });
    // The rail gets the same preferences object the fixture holds, so a test can read back from
    // m_preferences what a tap in the interface stored.
    SpaceRailState::Options options;
    options.preferences = m_preferences;
    diz::spacenav::startAccountSpaceRail(*graph, options);
  }
  // Runs against the order of SetUp. The engine goes first, and the QML objects with it, so that
  // none of them is still bound to the account's state when the account ends.
  void TearDown() override {
    m_engine.reset();
    endAccount();
    QmlFixture::TearDown();
  }
  // Builds an event as if it had been fetched. The time is the same for all of them, 1000 ms after
  // the epoch, so no test here can tell two events apart by age.
  static diz::backend::FetchedStateEvent stateEvent(const char* type, const QString& key, const char* content) {
    return diz::backend::FetchedStateEvent{QString::fromLatin1(type), key, kOwn, diz::Json::parse(content),
                                           QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC)};
  }
  // Hands the cache a list of exactly one event. Where a test needs several events of one type
  // side by side, it calls putType itself with the full list.
  void putState(const QString& room, const char* type, const QString& key, const char* content) {
    graph->stateCache().putType(room, QString::fromLatin1(type), {stateEvent(type, key, content)});
  }
  // Dereferences without a check, so it may be used only between the rail's start at the end of
  // SetUp and the account's end in TearDown.
  SpaceRailState& rail() { return *diz::spacenav::spaceRailStateOf(*graph); }
  // Wraps the body in a Window, writes it to a file and loads that. The body goes in as raw QML
  // text, so callers put the quotes around ids themselves. Tests compare the result with null
  // before they use it, because a load can fail.
  QQuickWindow* host(const QByteArray& body) {
    // Counting up first gives Host1.qml, Host2.qml and so on. The QML engine caches components by
    // URL, so a second screen under an old file name could come back as the first one.
    const QString path = m_dir.filePath(QStringLiteral("Host%1.qml").arg(++m_hosts));
    QFile file(path);
    // An EXPECT, because the ASSERT macros return without a value and so do not compile in a
    // function that returns a window.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "import QtQuick\nimport QtQuick.Window\nimport QtQuick.Controls.Material\nimport Vynora.App\n"
        "import Vynora.Shared\nimport Vynora.Spaces\n"
        "Window { id: host; width: 900; height: 700; visible: true\n"
        // As the app's window: the controls in the theme's colours.
        "Material.theme: Theme.lightTheme ? Material.Light : Material.Dark\n"
        "Material.primary: Theme.surface\nMaterial.foreground: Theme.textPrimary\n"
        "Material.background: Theme.background\nMaterial.accent: Theme.primary\n" +
        body + "\n}\n");
    // Closing flushes the buffered text to disk; loading before that could read an empty or
    // cut-off file.
    file.close();
    return loadWindow(path);
  }
  // Accepts null, so EXPECT_FALSE(shown(...)) passes both for an item that is hidden and for one
  // that does not exist. Where the difference matters, the tests compare the pointer with nullptr
  // instead. An item inside a hidden parent counts as not shown too.
  static bool shown(QQuickItem* item) { return item && item->isVisible(); }
  // A failed ASSERT in here leaves just this helper, not the test that called it. Callers that
  // cannot sensibly go on wrap the call in ASSERT_NO_FATAL_FAILURE; the same holds for type().
  void tap(QQuickWindow* window, QQuickItem* item) { ASSERT_TRUE(diz::testing::clickThrough(window, item)); }
  void type(QQuickWindow* window, QQuickItem* field, const QString& text) {
    ASSERT_TRUE(diz::testing::typeThrough(window, field, text));
  }

  // Must stay declared before m_preferences, whose initialiser asks it for a path: members are
  // initialised in the order of their declaration. It also takes the host files and the backups of
  // the deletion tests, and removes them when the fixture goes.
  QTemporaryDir m_dir;
  int m_hosts = 0;
  std::shared_ptr<diz::backend::PreferencesStore> m_preferences =
      std::make_shared<diz::backend::PreferencesStore>(m_dir.filePath(QStringLiteral("p.json")));
};

TEST_F(SpaceScreens, TheRailWithAFolderAndBadgesBesideTheOpenedSpace) {
  // The folder is made and filled before the page exists, so this checks what the rail draws on
  // loading; the sheet test below covers a folder that is added while the page is open.
  const diz::spacenav::SpaceFolder folder = rail().createFolder(QStringLiteral("Arbeit"));
  rail().moveToFolder(kTeam, folder.id);
  QQuickWindow* window = host("SpacesPage { anchors.fill: parent }");
  ASSERT_NE(window, nullptr);
  QQuickItem* root = window->contentItem();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return findItem(root, QStringLiteral("railRow_space_") + kClub) != nullptr; }, 10000));
  EXPECT_NE(findItem(root, QStringLiteral("railRow_folder_") + folder.id), nullptr);
  EXPECT_NE(findItem(root, QStringLiteral("railRow_space_") + kTeam), nullptr);
  QQuickItem* club = findItem(root, QStringLiteral("railRow_space_") + kClub);
  EXPECT_TRUE(shown(findItem(club, QStringLiteral("railBadge"))));
  // Nothing has been tapped yet, so the club's row carries its badge but not the indicator.
  EXPECT_FALSE(shown(findItem(club, QStringLiteral("railIndicator"))));

  tap(window, club);
  // Opening a space is asynchronous. The rail's own selection is awaited first and the channel row
  // after it, so a failure shows which of the two steps got stuck.
  ASSERT_TRUE(QTest::qWaitFor([&] { return rail().selectedSpaceId() == kClub; }, 10000));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return findItem(root, QStringLiteral("channelRow_") + kChannel) != nullptr; }, 10000));
  EXPECT_EQ(textOf(findItem(root, QStringLiteral("communityPanelName"))), QStringLiteral("Verein"));
  EXPECT_TRUE(shown(findItem(findItem(root, QStringLiteral("sectionBlock_b1")), QStringLiteral("sectionEmpty"))));
  // The three underscores in a row are right: the prefix "sectionBlock_" followed by the section
  // id "__general__" gives "sectionBlock___general__".
  EXPECT_TRUE(
      shown(findItem(findItem(root, QStringLiteral("sectionBlock___general__")), QStringLiteral("sectionAddChannel"))));
  EXPECT_TRUE(shown(findItem(root, QStringLiteral("overviewAdd")))) << "a manager's add menu";
  saveShot(window, QStringLiteral("rail-folder-badges-overview"));

  // Collapsing "Allgemein" hides its channel and is kept in the preferences.
  tap(window, findItem(findItem(root, QStringLiteral("sectionBlock___general__")), QStringLiteral("sectionHeader")));
  // Compared with nullptr and not through shown(): a collapsed block removes its channel rows from
  // the item tree instead of hiding them.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return findItem(root, QStringLiteral("channelRow_") + kChannel) == nullptr; }, 10000));
  EXPECT_EQ(m_preferences->getStringList(diz::spacenav::CollapsedSectionsStore::kKey),
            QStringList{QStringLiteral("__general__")});
}

TEST_F(SpaceScreens, TheSpaceSheetFilesTheSpaceInANewFolder) {
  QQuickWindow* window = host("SpacesPage { anchors.fill: parent }");
  ASSERT_NE(window, nullptr);
  QQuickItem* page = findItem(window->contentItem(), QStringLiteral("spacesPage"));
  ASSERT_NE(page, nullptr);
  // A popup is a QObject but not an item, so findItem cannot return it. It is looked up with
  // findChild, and its contents are then reached through findInPopup.
  QObject* sheet = page->findChild<QObject*>(QStringLiteral("spaceSheet"));
  ASSERT_NE(sheet, nullptr);
  // The space's rail row held until its sheet opens, then the sheet's entry.
  QQuickItem* space = nullptr;
  // The lambda also stores the row it finds, so that the item is at hand once the wait succeeds.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (space = findItem(window->contentItem(), QStringLiteral("railRow_space_") + kClub)) != nullptr; },
      10000));
  // The press is held until the sheet reports itself open, instead of for a fixed time that would
  // depend on the platform's long-press interval.
  ASSERT_TRUE(diz::testing::holdThrough(window, space, [&] { return sheet->property("opened").toBool(); }));
  EXPECT_EQ(page->property("sheetSpaceId").toString(), kClub);
  ASSERT_NO_FATAL_FAILURE(tap(window, findInPopup(sheet, QStringLiteral("sheetEntry_createFolder"))));
  QObject* dialog = page->findChild<QObject*>(QStringLiteral("createFolderDialog"));
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 10000));
  // The spaces around the name are deliberate: "  Sport " has to arrive in the rail as "Sport".
  ASSERT_NO_FATAL_FAILURE(
      type(window, findInPopup(dialog, QStringLiteral("nameDialogField")), QStringLiteral("  Sport ")));
  ASSERT_NO_FATAL_FAILURE(tap(window, findInPopup(dialog, QStringLiteral("nameDialogAccept"))));
  // There is no wait here: the folder has to exist by the time the tap on the accept button
  // returns. The rail row follows later and is waited for.
  ASSERT_TRUE(rail().folderOf(kClub).has_value());
  EXPECT_EQ(rail().folderOf(kClub)->name, QStringLiteral("Sport"));
  // The folder's id is made up on creation, so the row's name can be built only from what the rail
  // now reports.
  const QString row = QStringLiteral("railRow_folder_") + rail().folderOf(kClub)->id;
  EXPECT_TRUE(QTest::qWaitFor([&] { return findItem(window->contentItem(), row) != nullptr; }, 10000));
}

TEST_F(SpaceScreens, TheCreateAndOrderScreensShowTheOpenedSpace) {
  // Opens the club in the rail before the screen is built, because the preselected section is
  // taken from the opened space. runTask returns once the asynchronous selection has finished.
  diz::testing::runTask(rail().selectSpace(graph->roomMirror().room(kClub)));
  QQuickWindow* window = host("CreateChannelScreen { anchors.fill: parent; spaceId: \"" + kClub.toUtf8() + "\" }");
  ASSERT_NE(window, nullptr);
  QQuickItem* sections = findItem(window->contentItem(), QStringLiteral("createChannelSection"));
  ASSERT_NE(sections, nullptr);
  // The first visible section is preselected.
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return sections->property("displayText").toString() == QStringLiteral("Leer"); }, 10000));
  saveShot(window, QStringLiteral("create-channel"));
  nextCase();
  ASSERT_NE(host("NewSpaceScreen { anchors.fill: parent }"), nullptr);
  nextCase();
  // The channel belongs to no section of its own, so its row is found under the id "__general__".
  QQuickWindow* order = host("SpaceOrderScreen { anchors.fill: parent; spaceId: \"" + kClub.toUtf8() +
                             "\"; sectionId: \"__general__\" }");
  ASSERT_NE(order, nullptr);
  EXPECT_NE(findItem(order->contentItem(), QStringLiteral("orderRow_") + kChannel), nullptr);
  // Every drop saves: no save button; the section is named under the title.
  EXPECT_EQ(findItem(order->contentItem(), QStringLiteral("orderSave")), nullptr);
  EXPECT_EQ(findItem(order->contentItem(), QStringLiteral("orderSectionName"))->property("text").toString(),
            QStringLiteral("ALLGEMEIN"));
  nextCase();
  // The sections save on every drop: no save button.
  QQuickWindow* sectionOrder = host("SectionOrderScreen { anchors.fill: parent; spaceId: \"" + kClub.toUtf8() + "\" }");
  ASSERT_NE(sectionOrder, nullptr);
  EXPECT_NE(findItem(sectionOrder->contentItem(), QStringLiteral("orderRow_b1")), nullptr);
  EXPECT_EQ(findItem(sectionOrder->contentItem(), QStringLiteral("orderSave")), nullptr);
  // This screen sorts the sections themselves, so the bar that names a single section has nothing
  // to show, and nothing is being saved before a first drop.
  EXPECT_FALSE(shown(findItem(sectionOrder->contentItem(), QStringLiteral("orderSectionBar"))));
  EXPECT_FALSE(shown(findItem(sectionOrder->contentItem(), QStringLiteral("orderSaving"))));
}

TEST_F(SpaceScreens, AnEditorReachesTheRoleScreensFromTheOpenedSpace) {
  diz::testing::runTask(rail().selectSpace(graph->roomMirror().room(kClub)));
  QQuickWindow* window = host("SpacesPage { anchors.fill: parent }");
  ASSERT_NE(window, nullptr);
  QQuickItem* root = window->contentItem();
  QQuickItem* page = findItem(root, QStringLiteral("spacesPage"));
  ASSERT_NE(page, nullptr);
  // The navigation is looked up through the page's own controller, so the spy listens to the
  // object that the page's buttons really use.
  diz::ui::Navigation* navigation = diz::ui::Navigation::of(page->property("controller").value<QObject*>());
  ASSERT_NE(navigation, nullptr);
  QSignalSpy pushes(navigation, &diz::ui::Navigation::pushRequested);
  // The id is escaped as a path segment so that its special characters cannot be mistaken for
  // parts of the route.
  const QString space = QStringLiteral("/space/") + diz::ui::encodePathSegment(kClub);
  const std::vector<std::pair<const char*, QString>> buttons = {
      {"spaceAdmin_roles", space + QStringLiteral("/roles")},
      {"spaceAdmin_memberRoles", space + QStringLiteral("/member-roles")},
      {"spaceAdmin_inviteLinks", space + QStringLiteral("/role-qr")},
      {"spaceAdmin_bannedMembers", space + QStringLiteral("/banned")},
      {"spaceAdmin_auditLog", space + QStringLiteral("/audit-log")},
  };
  for (const auto& entry : buttons) {
    const char* const name = entry.first;
    const QString& route = entry.second;
    QQuickItem* button = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(button = findItem(root, QString::fromLatin1(name))); }, 10000))
        << name;
    // Emptied before each tap, so the size of 1 below belongs to this button alone and first() is
    // its route, not that of the button before.
    pushes.clear();
    tap(window, button);
    // Checked without waiting: the request has to be sent while the click is being handled.
    ASSERT_EQ(pushes.size(), 1) << name;
    EXPECT_EQ(pushes.first().first().toString(), route) << name;
  }
  // A member who may not edit the space sees none of them.
  diz::testing::runTask(rail().selectSpace(graph->roomMirror().room(kTeam)));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !shown(findItem(root, QStringLiteral("spaceAdminRow"))); }, 10000));

  nextCase();
  QQuickWindow* editor =
      host("RoleEditorScreen { anchors.fill: parent; spaceId: \"" + kClub.toUtf8() + "\"; roleId: \"helfer\" }");
  ASSERT_NE(editor, nullptr);
  QQuickItem* name = findItem(editor->contentItem(), QStringLiteral("roleEditorName"));
  ASSERT_NE(name, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return name->property("text").toString() == QStringLiteral("Helfer"); }, 10000));
  QQuickItem* invites = nullptr;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        // Looked up again on each poll, since the switch may not exist at first; the test for null
        // comes before its property is read.
        invites = findItem(editor->contentItem(), QStringLiteral("rolePermission_inviteMembers"));
        return invites && invites->property("checked").toBool();
      },
      10000))
      << "the role's permission is shown switched on";
  saveShot(editor, QStringLiteral("role-editor"));
}

TEST_F(SpaceScreens, TheInviteLinksPageOpensACardWithItsQrCodeAndRenewsIt) {
  QQuickWindow* window = host("SpaceInviteLinkScreen { anchors.fill: parent; spaceId: \"" + kClub.toUtf8() + "\" }");
  ASSERT_NE(window, nullptr);
  QQuickItem* root = window->contentItem();
  QQuickItem* card = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (card = findItem(root, QStringLiteral("roleInviteCard_helfer"))); }, 10000))
      << "a role without a rank has its card";
  EXPECT_EQ(findItem(root, QStringLiteral("roleInviteCard_mod")), nullptr) << "a moderating role has none";
  EXPECT_EQ(textOf(findItem(root, QStringLiteral("inviteLinksNote"))),
            QStringLiteral("Moderation wird nicht per Link vergeben — diese Rollen weist du in der Mitgliederliste "
                           "persönlich zu."));
  EXPECT_FALSE(shown(findItem(card, QStringLiteral("roleInvitePanel"))));

  tap(window, findItem(card, QStringLiteral("roleInviteHeader")));
  QQuickItem* panel = findItem(card, QStringLiteral("roleInvitePanel"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown(panel); }, 10000));
  QQuickItem* qr = findItem(card, QStringLiteral("roleInviteQr"));
  ASSERT_NE(qr, nullptr);
  // Reads the invitations as they stand in the space's state and keeps those of one role. This
  // view holds the hash as state key; the token itself comes from validInvite further down.
  const QList<diz::rooms::RoleInvite> first =
      diz::rooms::invitesOfRole(diz::rooms::RoleInviteService::readInvites(kClub), QStringLiteral("helfer"));
  ASSERT_EQ(first.size(), 1) << "opening wrote one invitation";
  ASSERT_TRUE(first[0].expiresAtMs.has_value()) << "valid for 7 days";
  // The state holds the token's hash; this device keeps the token.
  const std::optional<diz::rooms::RoleInvite> made =
      diz::testing::runTask(diz::rooms::RoleInviteService::validInvite(kClub, QStringLiteral("helfer")));
  ASSERT_TRUE(made.has_value());
  const QString firstToken = made->token;
  EXPECT_EQ(first[0].stateKey, diz::rooms::inviteTokenHash(firstToken));
  // SetUp answers the short link's target with nullopt, so the code falls back to the long form.
  // The room id stands in it unescaped, unlike in the web link that is copied below.
  EXPECT_EQ(qr->property("text").toString(),
            QStringLiteral("diz://space/") + kClub + QStringLiteral("/join/helfer?token=") + firstToken)
      << "without a short link the code holds the deep link";
  EXPECT_TRUE(
      textOf(findItem(card, QStringLiteral("roleInviteExpiry"))).startsWith(QStringLiteral("Ablauf: Läuft ab am ")))
      << textOf(findItem(card, QStringLiteral("roleInviteExpiry"))).toStdString();
  saveShot(window, QStringLiteral("role-invite-card"));

  // Copying puts the web link on the clipboard and says so.
  tap(window, findItem(card, QStringLiteral("roleInviteCopy")));
  EXPECT_EQ(QGuiApplication::clipboard()->text(),
            QStringLiteral("https://vynora.app/invite/space/!verein%3Aexample.org/join/helfer?token=") + firstToken);
  // Sharing opens the share panel with the same text.
  tap(window, findItem(card, QStringLiteral("roleInviteShare")));
  QObject* share = card->findChild<QObject*>(QStringLiteral("sharePanel"));
  ASSERT_NE(share, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return share->property("opened").toBool(); }, 10000));
  QQuickItem* shareText = findItem(window->contentItem(), QStringLiteral("shareText"));
  ASSERT_NE(shareText, nullptr);
  EXPECT_EQ(shareText->property("text").toString(), QGuiApplication::clipboard()->text());
  saveShot(window, QStringLiteral("role-invite-share"));
  diz::testing::pressKey(window, Qt::Key_Escape);
  // Waits for "visible" and not for "opened": a Qt popup stops being opened as soon as it begins
  // to close but stays visible until its exit transition is over, and until then it could catch
  // the next tap.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !share->property("visible").toBool(); }, 10000));

  // "Nie": the invitation gives way to one without expiry.
  tap(window, findItem(card, QStringLiteral("roleInviteChoice_never")));
  QQuickItem* expiry = findItem(card, QStringLiteral("roleInviteExpiry"));
  // The panel is part of the condition because the card has to stay open while its invitation is
  // replaced.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return textOf(expiry) == QStringLiteral("Ablauf: Kein Ablauf") && shown(panel); }, 10000));
  const QMap<QString, diz::Json> states = diz::rooms::RoleInviteService::readInvites(kClub);
  // Matrix room state cannot be deleted, just overwritten. The old invitation therefore keeps its
  // state key and gets an empty object as content, and its token no longer leads to a role.
  EXPECT_EQ(states.value(first[0].stateKey), diz::Json::object()) << "the first one was emptied";
  const std::optional<diz::rooms::RoleInvite> now =
      diz::testing::runTask(diz::rooms::RoleInviteService::validInvite(kClub, QStringLiteral("helfer")));
  ASSERT_TRUE(now.has_value());
  EXPECT_NE(now->token, firstToken);
  // The whole content is compared, so any further field, an expiry above all, would fail here.
  EXPECT_EQ(states.value(now->stateKey), (diz::Json{{"role_id", "helfer"}})) << "no expiry written";
  EXPECT_TRUE(qr->property("text").toString().endsWith(now->token));
}

TEST_F(SpaceScreens, TheInviteLinksPageOfAnUnknownSpaceSaysSo) {
  // This id is in neither the mirror nor the cache. The notice has to stand there right after
  // loading, which is why nothing is waited for.
  QQuickWindow* window = host("SpaceInviteLinkScreen { anchors.fill: parent; spaceId: \"!fremd:example.org\" }");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(textOf(findItem(window->contentItem(), QStringLiteral("inviteLinksNotice"))),
            QStringLiteral("Chat nicht gefunden"));
  EXPECT_FALSE(shown(findItem(window->contentItem(), QStringLiteral("inviteLinksNote"))));
}

TEST_F(SpaceScreens, TheSectionsScreenAddsASectionAndAsksForTheBackupBeforeADeletion) {
  diz::testing::runTask(rail().selectSpace(graph->roomMirror().room(kClub)));
  QQuickWindow* window = host("SectionsScreen { anchors.fill: parent; spaceId: \"" + kClub.toUtf8() + "\" }");
  ASSERT_NE(window, nullptr);
  QQuickItem* root = window->contentItem();
  ASSERT_TRUE(QTest::qWaitFor([&] { return findItem(root, QStringLiteral("sectionRow_b1")) != nullptr; }, 10000));
  EXPECT_TRUE(shown(findItem(root, QStringLiteral("sectionsAdd"))));
  EXPECT_TRUE(shown(findItem(root, QStringLiteral("sectionMenu_b1"))));
  EXPECT_FALSE(shown(findItem(root, QStringLiteral("sectionsReorder")))) << "one section: nothing to sort";
  // Section b1 is listed again next to the new b2, so that the type holds both. With two sections
  // there is an order to change, and the button for it has to appear.
  graph->stateCache().putType(
      kClub, QStringLiteral("com.diz.section"),
      {diz::backend::FetchedStateEvent{QStringLiteral("com.diz.section"), QStringLiteral("b1"), kOwn,
                                       diz::Json::parse(R"({"name": "Leer", "order": 1})"),
                                       QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC)},
       diz::backend::FetchedStateEvent{QStringLiteral("com.diz.section"), QStringLiteral("b2"), kOwn,
                                       diz::Json::parse(R"({"name": "Kasse", "order": 2})"),
                                       QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC)}});
  // Selecting the space that is already open makes the rail read the changed cache again.
  diz::testing::runTask(rail().selectSpace(graph->roomMirror().room(kClub)));
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown(findItem(root, QStringLiteral("sectionsReorder"))); }, 10000));

  // The sheet's answer goes to the open space at once (on this double its creation then fails).
  QQuickItem* screen = findItem(root, QStringLiteral("sectionsScreen"));
  ASSERT_NE(screen, nullptr);
  QObject* sheet = screen->findChild<QObject*>(QStringLiteral("newSectionDialog"));
  ASSERT_NE(sheet, nullptr);
  tap(window, findItem(root, QStringLiteral("sectionsAdd")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->property("opened").toBool(); }, 10000));
  // Set up before the answer is given, so that an early signal is recorded too.
  QSignalSpy settled(&rail(), &SpaceRailState::provisionalSectionSettled);
  ASSERT_NO_FATAL_FAILURE(
      type(window, findInPopup(sheet, QStringLiteral("newSectionName")), QStringLiteral("  Vorstand ")));
  ASSERT_NO_FATAL_FAILURE(tap(window, findInPopup(sheet, QStringLiteral("newSectionCreate"))));
  // wait() returns only on a further emission. If the section was settled while the tap was still
  // being handled, waiting alone would run into its timeout, hence the look at the recorded
  // signals first.
  ASSERT_TRUE(!settled.isEmpty() || settled.wait());
  EXPECT_TRUE(SpaceRailState::isProvisionalSection(settled.first().first().toString()));
  EXPECT_EQ(diz::ui::SnackBarHost::instance().text(), QStringLiteral("Bereich erstellt"));
  // A blank name adds nothing. The dialog keeps a blank name to itself, so the page's own refusal
  // of one is reached by handing it the answer.
  QMetaObject::invokeMethod(sheet, "answered", Q_ARG(QString, QStringLiteral("   ")), Q_ARG(bool, false),
                            Q_ARG(QVariant, QVariant(QStringList{})));
  EXPECT_EQ(settled.size(), 1);

  // The deletion dialog: nothing confirms before a backup was made and the name typed.
  QObject* dialog = screen->findChild<QObject*>(QStringLiteral("sectionDeletionDialog"));
  ASSERT_NE(dialog, nullptr);
  QObject* rowSheet = screen->findChild<QObject*>(QStringLiteral("sectionRowSheet"));
  ASSERT_NE(rowSheet, nullptr);
  // The sheet must be gone completely before the row's menu is tapped, or the tap could land on
  // the closing popup.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->property("visible").toBool(); }, 10000));
  ASSERT_NO_FATAL_FAILURE(tap(window, findItem(root, QStringLiteral("sectionMenu_b1"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return rowSheet->property("opened").toBool(); }, 10000));
  ASSERT_NO_FATAL_FAILURE(tap(window, findInPopup(rowSheet, QStringLiteral("sheetEntry_delete"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 10000));
  QObject* deletion = dialog->property("controller").value<QObject*>();
  ASSERT_NE(deletion, nullptr);
  EXPECT_EQ(deletion->property("name").toString(), QStringLiteral("Leer"));
  EXPECT_FALSE(deletion->property("canConfirm").toBool());
  // The dialog's button may lie beside the page and not under it, so the search starts at the
  // content item's parent if there is one, and at the content item itself if not.
  QQuickItem* confirm = findItem(window->contentItem()->parentItem() ? window->contentItem()->parentItem() : root,
                                 QStringLiteral("deletionConfirm"));
  ASSERT_NE(confirm, nullptr);
  EXPECT_FALSE(confirm->isEnabled());
  // The controller is known here as a plain QObject, so the signal is named through the SIGNAL
  // string form instead of a member pointer.
  QSignalSpy backedUp(deletion, SIGNAL(backupFinished()));
  // The folder as the system's folder dialog hands it on: that dialog is no part of the window.
  QMetaObject::invokeMethod(deletion, "backupTo", Q_ARG(QUrl, QUrl::fromLocalFile(m_dir.path())));
  ASSERT_TRUE(!backedUp.isEmpty() || backedUp.wait());
  EXPECT_TRUE(deletion->property("backupMade").toBool());
  EXPECT_EQ(deletion->property("backupLabel").toString(), QStringLiteral("Hier gibt es nichts zu sichern."))
      << "a section without channels has nothing to back up";
  // "  LEER " has to pass for "Leer": this dialog ignores case and surrounding spaces. The space
  // deletion dialog ignores the spaces but not the case.
  ASSERT_NO_FATAL_FAILURE(
      type(window, findInPopup(dialog, QStringLiteral("deletionTyped")), QStringLiteral("  LEER ")));
  EXPECT_TRUE(deletion->property("canConfirm").toBool());
  EXPECT_TRUE(confirm->isEnabled());
  saveShot(window, QStringLiteral("section-deletion-dialog"));
}

// The member roles page asks for the right before anything loads: level 99 sees the members, 98
// without a role granting "manageRoles" reads "Keine Berechtigung" and never the progress.
TEST_F(SpaceScreens, TheMemberRolesPageNeedsALevelAbove98) {
  struct Case {
    qint64 level;
    bool allowed;
  };
  for (const Case& c : {Case{99, true}, Case{98, false}}) {
    // Works on a copy of the mirrored room and puts it back changed, so that the club keeps
    // everything but its level.
    DizRoom club = *graph->roomMirror().room(kClub);
    club.ownPowerLevel = c.level;
    graph->roomMirror().upsertRooms({club});
    // The level stands both in the mirror and in the power levels event, and the two must agree.
    // For the second case the content reads {"users": {"@ich:example.org": 98}}. The temporary
    // byte array behind constData() lives until the call has returned.
    putState(kClub, "m.room.power_levels", QString(),
             QStringLiteral(R"({"users": {"@ich:example.org": %1}})").arg(c.level).toUtf8().constData());
    QQuickWindow* window = host("MemberRolesScreen { anchors.fill: parent; spaceId: \"" + kClub.toUtf8() + "\" }");
    ASSERT_NE(window, nullptr);
    QQuickItem* root = window->contentItem();
    QQuickItem* message = findItem(root, QStringLiteral("memberRolesMessage"));
    ASSERT_NE(message, nullptr);
    // Not waited for: whether the page is refused has to be settled on loading. Only the member
    // list of the permitted case may take its time.
    EXPECT_EQ(shown(message), !c.allowed) << c.level;
    if (!c.allowed) {
      EXPECT_EQ(message->property("text").toString(), QStringLiteral("Keine Berechtigung"));
      EXPECT_FALSE(shown(findItem(root, QStringLiteral("memberRolesLoading"))));
    } else {
      EXPECT_TRUE(QTest::qWaitFor([&] { return shown(findItem(root, QStringLiteral("memberRolesList"))); }, 10000));
    }
    nextCase();
  }
}

TEST_F(SpaceScreens, TheSectionAccessScreenShowsTheRestrictionItsRolesOrThatTheSectionIsMissing) {
  putState(kClub, "com.diz.section", QStringLiteral("b2"),
           R"({"name": "Kasse", "order": 2, "is_restricted": true, "allowed_roles": ["kassenwart"]})");
  // The lower position is handed over first, so the order checked below, 9 above 5, can only come
  // from the screen's own sorting.
  graph->stateCache().putType(
      kClub, QStringLiteral("com.diz.role"),
      {diz::backend::FetchedStateEvent{QStringLiteral("com.diz.role"), QStringLiteral("kassenwart"), kOwn,
                                       diz::Json::parse(R"({"name": "Kassenwart", "position": 5})"),
                                       QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC)},
       diz::backend::FetchedStateEvent{QStringLiteral("com.diz.role"), QStringLiteral("vorstand"), kOwn,
                                       diz::Json::parse(R"({"name": "Vorstand", "position": 9})"),
                                       QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC)}});
  QQuickWindow* window =
      host("SectionAccessScreen { anchors.fill: parent; spaceId: \"" + kClub.toUtf8() + "\"; sectionId: \"b2\" }");
  ASSERT_NE(window, nullptr);
  QQuickItem* root = window->contentItem();
  EXPECT_TRUE(shown(findItem(root, QStringLiteral("sectionAccessHint"))));
  EXPECT_FALSE(shown(findItem(root, QStringLiteral("sectionAccessNotFound"))));
  QQuickItem* kassenwart = findItem(root, QStringLiteral("sectionAccessRole_kassenwart"));
  QQuickItem* vorstand = findItem(root, QStringLiteral("sectionAccessRole_vorstand"));
  ASSERT_NE(kassenwart, nullptr);
  ASSERT_NE(vorstand, nullptr);
  // The switches reflect allowed_roles of section b2, which names "kassenwart" and not "vorstand".
  EXPECT_TRUE(kassenwart->property("checked").toBool());
  EXPECT_FALSE(vorstand->property("checked").toBool());
  // Scene coordinates grow downwards, so the smaller y belongs to the upper row.
  EXPECT_LT(vorstand->mapToScene({}).y(), kassenwart->mapToScene({}).y()) << "highest position first";
  EXPECT_TRUE(findItem(root, QStringLiteral("sectionAccessOwnKey"))->isEnabled()) << "no own key yet";
  EXPECT_FALSE(shown(findItem(root, QStringLiteral("sectionAccessRenew"))));
  saveShot(window, QStringLiteral("section-access"));

  // Turning the restriction off hides the hint, the key switch and the roles.
  tap(window, findItem(root, QStringLiteral("sectionAccessRestrict")));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !shown(findItem(root, QStringLiteral("sectionAccessHint"))); }, 10000));
  // With the restriction off the role rows are taken out of the tree, so the item is gone and not
  // merely hidden.
  EXPECT_EQ(findItem(root, QStringLiteral("sectionAccessRole_kassenwart")), nullptr);

  nextCase();
  QQuickWindow* missing = host("SectionAccessScreen { anchors.fill: parent; spaceId: \"" + kClub.toUtf8() +
                               "\"; sectionId: \"gibtsnicht\" }");
  ASSERT_NE(missing, nullptr);
  EXPECT_TRUE(shown(findItem(missing->contentItem(), QStringLiteral("sectionAccessNotFound"))));
  EXPECT_EQ(textOf(findItem(missing->contentItem(), QStringLiteral("sectionAccessNotFound"))),
            QStringLiteral("Chat nicht gefunden"));
  EXPECT_FALSE(shown(findItem(missing->contentItem(), QStringLiteral("sectionAccessSave"))));
}

}  // namespace

// The unnamed namespace is closed by now, but its names stay visible to the end of the file, so
// these tests still use the same fixture.
TEST_F(SpaceScreens, TheSpaceDeletionDialogWaitsForTheExactName) {
  diz::testing::runTask(rail().selectSpace(graph->roomMirror().room(kClub)));
  QQuickWindow* window =
      host("DeleteSpaceDialog { id: dialog; spaceId: \"" + kClub.toUtf8() + "\"; Component.onCompleted: open() }");
  ASSERT_NE(window, nullptr);
  QObject* dialog = window->findChild<QObject*>(QStringLiteral("deleteSpaceDialog"), Qt::FindChildrenRecursively);
  // If the object name leads nowhere, the dialog is recognised by its traits: an object with a
  // controller whose spaceId is the club.
  if (!dialog) {
    for (QObject* child : window->findChildren<QObject*>()) {
      if (child->property("controller").value<QObject*>() && child->property("spaceId").toString() == kClub)
        dialog = child;
    }
  }
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 10000));
  QObject* deletion = dialog->property("controller").value<QObject*>();
  ASSERT_NE(deletion, nullptr);
  // Follows from the club's own level of 100; no test here covers a user with less.
  EXPECT_TRUE(deletion->property("mayDelete").toBool());
  QQuickItem* overlay =
      window->contentItem()->parentItem() ? window->contentItem()->parentItem() : window->contentItem();
  QQuickItem* confirm = findItem(overlay, QStringLiteral("deleteSpaceConfirm"));
  ASSERT_NE(confirm, nullptr);
  EXPECT_FALSE(confirm->isEnabled());
  QQuickItem* name = findItem(overlay, QStringLiteral("deleteSpaceName"));
  ASSERT_NO_FATAL_FAILURE(type(window, name, QStringLiteral("verein")));
  // The controller keeps the text as it was typed; the comparison with the space's name is a
  // separate step.
  EXPECT_EQ(deletion->property("typedName").toString(), QStringLiteral("verein"));
  EXPECT_FALSE(confirm->isEnabled()) << "the case matters";
  ASSERT_NO_FATAL_FAILURE(
      type(window, findItem(overlay, QStringLiteral("deleteSpaceFarewell")), QStringLiteral("Danke für alles!")));
  // The spaces around the name are dropped and "Verein" matches exactly. For that, this input has
  // to replace the earlier "verein" and not add to it. The farewell typed in between does not
  // count towards the confirmation.
  ASSERT_NO_FATAL_FAILURE(type(window, name, QStringLiteral(" Verein ")));
  EXPECT_TRUE(confirm->isEnabled());
  saveShot(window, QStringLiteral("space-deletion-dialog"));
}

TEST_F(SpaceScreens, TheChannelDeletionDialogBeforeAndAfterItsBackup) {
  diz::testing::runTask(rail().selectSpace(graph->roomMirror().room(kClub)));
  // The controller is given its space, name and channels before open() runs, so the dialog never
  // shows itself without its target.
  QQuickWindow* window = host(
      "IrrevocableDeletionDialog { id: wipe; Component.onCompleted: { "
      "wipe.controller.spaceId = \"" +
      kClub.toUtf8() + "\"; wipe.controller.name = \"Plaudern\"; wipe.controller.channelIds = [\"" + kChannel.toUtf8() +
      "\"]; open() } }");
  ASSERT_NE(window, nullptr);
  QObject* dialog = nullptr;
  for (QObject* child : window->findChildren<QObject*>()) {
    // QQuickDialog is a private Qt class, so it is matched by its class name, which also covers
    // types derived from it. The controller tells this dialog from others that have none.
    if (child->property("controller").value<QObject*>() && child->inherits("QQuickDialog")) dialog = child;
  }
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 10000));
  QObject* deletion = dialog->property("controller").value<QObject*>();
  // With a channel in the list there is something to back up, so the label names the first step,
  // unlike for the empty section in the sections test.
  EXPECT_EQ(deletion->property("backupLabel").toString(), QStringLiteral("1. Sicherung erstellen"));
  saveShot(window, QStringLiteral("channel-deletion-before-backup"));
  QSignalSpy backedUp(deletion, SIGNAL(backupFinished()));
  // The folder as the system's folder dialog hands it on: that dialog is no part of the window.
  QMetaObject::invokeMethod(deletion, "backupTo", Q_ARG(QUrl, QUrl::fromLocalFile(m_dir.path())));
  ASSERT_TRUE(!backedUp.isEmpty() || backedUp.wait());
  EXPECT_TRUE(deletion->property("backupMade").toBool());
  ASSERT_NO_FATAL_FAILURE(
      type(window, findInPopup(dialog, QStringLiteral("deletionTyped")), QStringLiteral("plaudern")));
  EXPECT_TRUE(deletion->property("canConfirm").toBool());
  saveShot(window, QStringLiteral("channel-deletion-after-backup"));
}

TEST_F(SpaceScreens, TheStorageCardsWarnWhenAlmostFullAndOfferARetryOnAFailure) {
  QQuickWindow* window =
      host("SpaceStorageUsageView { width: 420; x: 20; y: 20; spaceId: \"" + kClub.toUtf8() + "\"; showOwn: true }");
  ASSERT_NE(window, nullptr);
  // Looked up by its type. The controller need not hang below the content item, so the window is
  // searched next if the first search finds nothing.
  auto* usage =
      window->contentItem()->findChild<diz::spacenav::StorageUsageController*>(QString(), Qt::FindChildrenRecursively);
  if (!usage) usage = window->findChild<diz::spacenav::StorageUsageController*>(QString(), Qt::FindChildrenRecursively);
  ASSERT_NE(usage, nullptr);
  bool fail = true;
  // Takes the place of the request. The flag is captured by reference, so that switching it
  // further down makes the next fetch succeed without setting a new function.
  usage->setFetch([&fail](std::optional<QString> space) -> QCoro::Task<diz::rooms::StorageUsageReport> {
    if (fail) throw std::runtime_error("storage usage failed: 503");
    diz::rooms::StorageUsageReport report;
    // Used bytes first, then the limit: 950 shifted by 20 bits is 950 MB, 1 shifted by 30 is 1 GB
    // or 1024 MB, so about 93 % is taken. The qint64 matters for the 5 GB in the next line, which
    // would overflow a 32-bit int.
    report.user = {qint64(950) << 20, qint64(1) << 30};
    if (space) report.space = diz::rooms::StorageUsage{qint64(300) << 20, qint64(5) << 30};
    co_return report;
  });
  usage->reload();
  ASSERT_TRUE(QTest::qWaitFor([&] { return usage->unavailable(); }, 10000));
  EXPECT_TRUE(shown(findItem(window->contentItem(), QStringLiteral("storageRetry"))));
  fail = false;
  // The tap has to start a fetch by itself; the test does not call reload() a second time.
  tap(window, findItem(window->contentItem(), QStringLiteral("storageRetry")));
  // Two cards, because showOwn asks for the user's own and the spaceId for the space's. The own
  // one comes first.
  ASSERT_TRUE(QTest::qWaitFor([&] { return usage->cards().size() == 2; }, 10000));
  const QVariantMap own = usage->cards().at(0).toMap();
  EXPECT_EQ(own.value(QStringLiteral("sizes")).toString(), QStringLiteral("950 MB / 1,0 GB"));
  EXPECT_TRUE(own.value(QStringLiteral("almostFull")).toBool());
  EXPECT_EQ(own.value(QStringLiteral("footer")).toString(),
            QStringLiteral("Fast voll – ältere Medien laufen bald ab."));
  // 300 MB of 5120 MB are 5.86 %, which is rounded to 6.
  EXPECT_EQ(usage->cards().at(1).toMap().value(QStringLiteral("footer")).toString(), QStringLiteral("6 % belegt"));
  saveShot(window, QStringLiteral("storage-card-almost-full"));
}
