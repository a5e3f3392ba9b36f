// The space settings page through the app's composition, with the real native library against
// the local servers: Anna owns a space of two channels, Bert is a member. The rail's space menu
// opens the page on the app's router; Anna sees the parts of an owner, makes the space invite
// only, copies its link and switches the encryption of its module data on, which seals the
// channel's board entry on the server; Bert, signed in on the same device, sees a member's page.

#include "app/router/route_table.h"
#include "app/router/router.h"
#include "app_state.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/vault/vault_ring_store.h"
#include "composed_app_flow.h"
#include "people/rooms/room_names.h"
#include "qml_fixture.h"
#include "run_task.h"
#include "server_calls.h"
#include "shots.h"
#include "spaces/members/space_member_rules.h"
#include "spaces/tab/space_rail_state.h"
#include "spaces/tab/spaces_page_controller.h"
#include "test_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <string_view>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace diz::app {
namespace {

using testing::runTask;

class SpaceSettingsFlow : public ComposedAppFlow, protected testing::QmlScreens, protected testing::ServerCalls {
 protected:
  SpaceSettingsFlow()
      : ComposedAppFlow(std::make_shared<backend::InMemorySecureStore>()),
        ServerCalls(homeserverAddress(), kPassword) {}

  void SetUp() override {
    ComposedAppFlow::SetUp();
    startQml();
    RouterSlots inputs;
    inputs.signedIn = [] { return true; };
    inputs.onboardingDone = [] { return true; };
    Router::instance().configure(appRouteTable(), inputs);
  }
  void TearDown() override {
    m_engine.reset();
    Router::instance().reset();
    finishQml();
    ComposedAppFlow::TearDown();
  }

  // The rail's space menu opens the page on the app's router, which shows it.
  QQuickItem* openFromTheMenu(const QString& spaceId) {
    spacenav::SpaceRailState* rail = spacenav::spaceRailStateOf(*graph);
    EXPECT_NE(rail, nullptr);
    if (!rail) return nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] { return rail->orderedSpaceIds().contains(spaceId); }, 30000));
    EXPECT_TRUE(runTask(rail->openSpace(spaceId), 30000));
    spacenav::SpacesPageController menu(rail);
    QQmlEngine::setContextForObject(&menu, m_engine->rootContext());
    QStringList entries;
    for (const QVariant& entry : menu.spaceSheetEntries(spaceId))
      entries.append(entry.toMap().value(s("id")).toString());
    EXPECT_TRUE(entries.contains(s("edit")));
    menu.editSpace(spaceId);
    EXPECT_EQ(Router::instance().currentPath(), s("/space/") + spaceId + s("/details"));
    QQuickItem* screen = shownScreen();
    EXPECT_NE(screen, nullptr);
    if (screen) {
      EXPECT_EQ(screen->objectName(), s("spaceSettingsScreen"));
    }
    return screen;
  }
  // The app's router view in a window with the app's colours, as the app's main window gives them.
  void showThemedRouterView() {
    m_engine->loadData(
        "import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Controls.Material\nimport Vynora.App\n"
        "import Vynora.Shared\n"
        "ApplicationWindow { width: 900; height: 2100; visible: true\n"
        "Material.theme: Theme.lightTheme ? Material.Light : Material.Dark\n"
        "Material.primary: Theme.surface\nMaterial.foreground: Theme.textPrimary\n"
        "Material.background: Theme.background\nMaterial.accent: Theme.primary\n"
        "  RouterView { anchors.fill: parent } }\n");
    ASSERT_EQ(m_engine->rootObjects().size(), 1) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
    m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().first());
    ASSERT_NE(m_window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
    m_view = findItem(m_window->contentItem(), s("routerView"));
    ASSERT_NE(m_view, nullptr);
  }
  QQuickItem* find(const char* name) const { return findInWindow(m_window, QString::fromLatin1(name)); }
  bool shown(const char* name) const {
    QQuickItem* item = find(name);
    return item && item->isVisible();
  }
  // The confirming button of the dialog with that name.
  void confirm(const char* dialogName) {
    QObject* dialog = nullptr;
    for (QObject* object : m_window->findChildren<QObject*>(QString::fromLatin1(dialogName))) dialog = object;
    ASSERT_NE(dialog, nullptr) << dialogName;
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 5000)) << dialogName;
    QQuickItem* accept = nullptr;
    for (QQuickItem* item : dialog->findChildren<QQuickItem*>(s("confirmAccept"))) accept = item;
    ASSERT_NE(accept, nullptr);
    click(m_window, accept);
  }
  void leavePage() {
    Router::instance().go(s("/imprint"));
    ASSERT_NE(shownScreen(), nullptr);
  }

  // The item named `name` inside the popup (sheet or dialog) named `popupName`, or null.
  QQuickItem* inPopup(const char* popupName, const char* name) const {
    for (QObject* popup : m_window->findChildren<QObject*>(QString::fromLatin1(popupName))) {
      if (QQuickItem* found = findItem(popup->property("contentItem").value<QQuickItem*>(), QString::fromLatin1(name)))
        return found;
      if (QQuickItem* found = findItem(popup->property("footer").value<QQuickItem*>(), QString::fromLatin1(name)))
        return found;
    }
    return nullptr;
  }
  // The item once it is shown and stands still inside the window (a sheet has opened).
  bool settled(const std::function<QQuickItem*()>& which) {
    QPointF last(-1, -1);
    return QTest::qWaitFor(
        [&] {
          QQuickItem* item = which();
          if (!item || !item->isVisible()) return false;
          const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
          const bool still = box.topLeft() == last;
          last = box.topLeft();
          return still && box.bottom() <= m_window->height() && box.y() >= 0 && box.x() >= 0 &&
                 box.right() <= m_window->width();
        },
        30000);
  }
  // Scrolls every list the item stands in so that it shows, waits until it stands still and taps
  // it.
  void tap(const std::function<QQuickItem*()>& which, const char* what) {
    // The router's view takes no taps while it moves a screen in or out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_view->property("busy").toBool(); }, 30000)) << what;
    ASSERT_TRUE(QTest::qWaitFor([&] { return which() && which()->isVisible(); }, 30000)) << what;
    QQuickItem* item = which();
    for (QQuickItem* outer = item->parentItem(); outer; outer = outer->parentItem()) {
      if (!outer->inherits("QQuickFlickable")) continue;
      auto* content = outer->property("contentItem").value<QQuickItem*>();
      const qreal top = item->mapToItem(content, QPointF(0, 0)).y();
      const qreal most = std::max<qreal>(0, outer->property("contentHeight").toReal() - outer->height());
      outer->setProperty("contentY", std::clamp<qreal>(top, 0, most));
    }
    ASSERT_TRUE(settled(which)) << what;
    click(m_window, which());
  }
  // No modal sheet or dialog stands over the page (a closing one still takes the taps).
  bool popupsClosed() const {
    return QTest::qWaitFor(
        [&] {
          for (QObject* popup : m_window->findChildren<QObject*>())
            if (popup->inherits("QQuickPopup") && popup->property("modal").toBool() &&
                popup->property("visible").toBool())
              return false;
          return true;
        },
        30000);
  }
  // An item of the page, once no sheet is over it.
  void tap(const char* name) {
    ASSERT_TRUE(popupsClosed()) << name;
    tap([this, name] { return find(name); }, name);
  }
  void tapInPopup(const char* popupName, const char* name) {
    tap([this, popupName, name] { return inPopup(popupName, name); }, name);
  }
  // A member's role sheet through the row's member sheet, as a role manager reaches it.
  void openRoleSheet(const QString& userId) {
    const QByteArray row = (s("member_") + userId).toUtf8();
    ASSERT_NO_FATAL_FAILURE(tap(row.constData()));
    ASSERT_NO_FATAL_FAILURE(tapInPopup("memberSheet", "manageMemberRoles"));
  }
  bool topIs(const char* pattern) const {
    return QTest::qWaitFor(
        [&] {
          return !Router::instance().stack().isEmpty() &&
                 Router::instance().stack().constLast().pattern == QString::fromLatin1(pattern);
        },
        30000);
  }
  // Back from a pushed screen to the settings page by the screen's arrow, once the page stands
  // again.
  void backToThePage() {
    ASSERT_TRUE(popupsClosed());
    tap(
        [this]() -> QQuickItem* {
          QQuickItem* screen = shownScreen();
          return screen ? findItem(screen, s("backButton")) : nullptr;
        },
        "backButton");
    ASSERT_TRUE(QTest::qWaitFor([&] {
      QQuickItem* screen = shownScreen();
      return screen && screen->objectName() == u"spaceSettingsScreen";
    }));
  }
};

TEST_F(SpaceSettingsFlow, TheOwnerAndAMemberSeeTheirPartsAndTheOwnersWritesReachTheServer) {
  DIZ_REQUIRE_FAKE_HOMESERVER();
  const nlohmann::json anna = registered("anna");
  const std::string annaToken = anna["access_token"];
  const nlohmann::json bert = registered("bert");
  const std::string bertToken = bert["access_token"];
  const std::string server = homeServerName();
  const QString general = createRoom(annaToken, {{"name", "Allgemein"}, {"preset", "public_chat"}});
  const QString cash = createRoom(annaToken, {{"name", "Kasse"}, {"preset", "public_chat"}});
  const QString spaceId = createRoom(
      annaToken, {{"name", "Verein"}, {"preset", "public_chat"}, {"creation_content", {{"type", "m.space"}}}});
  ASSERT_FALSE(general.isEmpty());
  ASSERT_FALSE(cash.isEmpty());
  ASSERT_FALSE(spaceId.isEmpty());
  for (const QString& channel : {general, cash}) {
    ASSERT_TRUE(putState(annaToken, spaceId, "m.space.child", channel, {{"via", {server}}}));
    ASSERT_TRUE(putState(annaToken, channel, "m.space.parent", spaceId, {{"via", {server}}, {"canonical", true}}));
  }
  // The channel's module data, still plain.
  ASSERT_TRUE(putState(annaToken, cash, "com.diz.kanban.board", s("tafel"), {{"titel", "Belege"}}));
  for (const QString& room : {spaceId, general, cash}) ASSERT_TRUE(join(bertToken, room));
  {
    const std::lock_guard lock(servers.appServer().state().mutex);
    servers.appServer().state().spaceStorage[spaceId.toStdString()] = {{"used_bytes", 1'288'490'189},
                                                                       {"limit_bytes", 5'368'709'120}};
  }

  // Anna, the owner.
  ASSERT_TRUE(signIn("anna")) << composition->controller().errorTextOrEmpty().toStdString();
  ASSERT_NO_FATAL_FAILURE(showThemedRouterView());
  QQuickItem* screen = openFromTheMenu(spaceId);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(textOf(find("spaceSettingsTitle")), s("Space-Info"));
  EXPECT_EQ(textOf(find("spaceSettingsName")), s("Verein"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("membersHeading")) == s("Mitglieder (2)"); }, 60000))
      << textOf(find("membersHeading")).toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("spaceEncryptionCard"); }, 30000)) << "the owner may edit";
  for (const char* part :
       {"spaceSettingsNameEdit", "spaceSettingsStorage", "spaceInviteLinkRow", "spaceAdmin_roles",
        "spaceAdmin_memberRoles", "spaceAdmin_inviteLinks", "spaceAdmin_auditLog", "spaceAdmin_banned",
        "spaceVisibilityCard", "spaceEditRules", "createChannelButton", "spaceLeave", "spaceDelete"}) {
    EXPECT_TRUE(shown(part)) << part;
  }
  EXPECT_FALSE(shown("membersError"));
  // The members' part: both rows, the owner's invitation, and no second banned entry beside the
  // administration block's.
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("memberList"); }, 30000)) << "loaded again after the state";
  // The two channels stand in no section: under "ALLGEMEIN", each with its settings menu.
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("channelsGeneralHeading"); }, 30000));
  EXPECT_TRUE(shown("noSections"));
  for (const QString& channel : {general, cash}) {
    EXPECT_TRUE(shown((s("channelSettingsRow_") + channel).toUtf8().constData())) << channel.toStdString();
  }
  EXPECT_TRUE(shown("inviteMemberButton"));
  EXPECT_FALSE(shown("bannedMembersButton"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("storageCard"); }, 30000)) << "the space's storage, not the own";
  EXPECT_EQ(findItems(m_window->contentItem(), s("storageCard")).size(), 1);
  EXPECT_EQ(textOf(find("spaceVisibilityText")), s("Öffentlich (jeder mit Link)"));
  EXPECT_EQ(textOf(find("spaceEncryptionStatus")), s("Inaktiv"));
  saveShot(m_window, s("space-settings-owner"));

  // The page's own rows and switches; the screenshot lock as the security part writes it.
  for (const char* part :
       {"spaceProfileRow", "spaceContactSwitch", "spaceSecuritySwitches", "spaceMessagingSwitches"}) {
    EXPECT_TRUE(shown(part)) << part;
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("screenshotSwitch"); }, 30000));
  // Each switch stands beside its own title, not beside the next row's.
  const std::pair<const char*, const char*> switchRows[] = {{"screenshotRow", "screenshotSwitch"},
                                                            {"approvalRow", "approvalSwitch"},
                                                            {"verifiedRow", "verifiedSwitch"},
                                                            {"linkPreviewRow", "linkPreviewSwitch"},
                                                            {"memberContactRow", "memberContactSwitch"}};
  for (const auto& [rowName, switchName] : switchRows) {
    QQuickItem* row = find(rowName);
    QQuickItem* toggle = find(switchName);
    ASSERT_TRUE(row && toggle) << rowName;
    const QRectF box = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
    const QRectF handle = toggle->mapRectToScene(QRectF(0, 0, toggle->width(), toggle->height()));
    EXPECT_TRUE(handle.top() >= box.top() && handle.bottom() <= box.bottom() + 1)
        << rowName << " " << box.top() << "-" << box.bottom() << ", its switch " << handle.top() << "-"
        << handle.bottom();
  }
  click(m_window, find("screenshotSwitch"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return stateOf(annaToken, spaceId, "com.diz.space_security") == nlohmann::json{{"prevent_screenshots", true}};
      },
      30000))
      << stateOf(annaToken, spaceId, "com.diz.space_security").dump();

  // Invite only: the join rule as the card writes it.
  click(m_window, find("spaceVisibilitySwitch"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return stateOf(annaToken, spaceId, "m.room.join_rules") == nlohmann::json{{"join_rule", "invite"}};
      },
      30000))
      << stateOf(annaToken, spaceId, "m.room.join_rules").dump();
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("spaceVisibilityText")) == s("Nur per Einladung"); }, 30000));

  // The link without a default role carries no token.
  QGuiApplication::clipboard()->clear();
  click(m_window, find("spaceCopyLink"));
  const QString link = s("https://vynora.app/invite/space/") + QString::fromLatin1(QUrl::toPercentEncoding(spaceId));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::clipboard()->text() == link; }, 30000))
      << QGuiApplication::clipboard()->text().toStdString();

  // Shared through the app's share target picker, with the link as its text.
  click(m_window, find("spaceShareLink"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Router::instance().currentPath() == s("/share"); }, 30000));
  QQuickItem* picker = shownScreen();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->property("sharedText").toString(), link);
  ASSERT_TRUE(Router::instance().back());
  ASSERT_NE(shownScreen(), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("spaceEncryptionActivate"); }, 30000));

  // The encryption of the module data, after the question: the board entry is sealed on the server.
  click(m_window, find("spaceEncryptionActivate"));
  ASSERT_NO_FATAL_FAILURE(confirm("spaceEncryptionQuestion"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph->vaultRingStore().isVaultEnabled(spaceId); }, 30000));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const nlohmann::json board = stateOf(annaToken, cash, "com.diz.kanban.board", s("tafel"));
        return board.contains("ct") && board.contains("iv") && !board.contains("titel");
      },
      60000))
      << stateOf(annaToken, cash, "com.diz.kanban.board", s("tafel")).dump();
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("spaceEncryptionStatus")) == s("Aktiv"); }, 30000));
  EXPECT_FALSE(shown("spaceEncryptionActivate")) << "there is no way back";
  ASSERT_NO_FATAL_FAILURE(leavePage());
  runTask(composition->controller().signOut(), 60000);

  // Bert, a member, on the same device.
  ASSERT_TRUE(signIn("bert")) << composition->controller().errorTextOrEmpty().toStdString();
  screen = openFromTheMenu(spaceId);
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("membersHeading")) == s("Mitglieder (2)"); }, 60000))
      << textOf(find("membersHeading")).toStdString();
  EXPECT_EQ(textOf(find("spaceSettingsName")), s("Verein"));
  for (const char* part : {"spaceSettingsNameEdit", "spaceSettingsStorage", "spaceEncryptionCard", "spaceInviteLinkRow",
                           "spaceAdmin_roles", "spaceVisibilityCard", "spaceEditRules", "spaceInviteBot",
                           "createChannelButton", "spaceDelete"}) {
    EXPECT_FALSE(shown(part)) << part;
  }
  EXPECT_TRUE(shown("spaceLeave"));
  EXPECT_FALSE(shown("membersError"));
  // A member has the own name and picture and the own contact switch, none of the space's switches.
  EXPECT_TRUE(shown("spaceProfileRow"));
  EXPECT_TRUE(shown("spaceContactSwitch"));
  EXPECT_FALSE(shown("spaceSecuritySwitches"));
  EXPECT_FALSE(shown("spaceMessagingSwitches"));
  saveShot(m_window, s("space-settings-member"));
  ASSERT_NO_FATAL_FAILURE(leavePage());
  runTask(composition->controller().signOut(), 60000);
}

TEST_F(SpaceSettingsFlow, TheOwnerModeratesAMemberFromThePageAndItsLockReachesTheMembersClient) {
  const nlohmann::json anna = registered("anna");
  const std::string annaToken = anna["access_token"];
  const QString annaId = q(anna["user_id"].get<std::string>());
  const nlohmann::json bert = registered("bert");
  const std::string bertToken = bert["access_token"];
  const QString bertId = q(bert["user_id"].get<std::string>());
  const std::string server = homeServerName();
  const QString general = createRoom(annaToken, {{"name", "Allgemein"}, {"preset", "public_chat"}});
  const QString cash = createRoom(annaToken, {{"name", "Kasse"}, {"preset", "public_chat"}});
  const QString spaceId = createRoom(
      annaToken, {{"name", "Verein"}, {"preset", "public_chat"}, {"creation_content", {{"type", "m.space"}}}});
  ASSERT_FALSE(general.isEmpty() || cash.isEmpty() || spaceId.isEmpty());
  for (const QString& channel : {general, cash}) {
    ASSERT_TRUE(putState(annaToken, spaceId, "m.space.child", channel, {{"via", {server}}}));
    ASSERT_TRUE(putState(annaToken, channel, "m.space.parent", spaceId, {{"via", {server}}, {"canonical", true}}));
  }
  for (const QString& room : {spaceId, general, cash}) ASSERT_TRUE(join(bertToken, room));

  // Anna opens the page from the rail's space menu; Bert's row is there.
  ASSERT_TRUE(signIn("anna")) << composition->controller().errorTextOrEmpty().toStdString();
  ASSERT_NO_FATAL_FAILURE(showThemedRouterView());
  ASSERT_NE(openFromTheMenu(spaceId), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("membersHeading")) == s("Mitglieder (2)"); }, 60000))
      << textOf(find("membersHeading")).toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("spaceAdmin_banned"); }, 30000)) << "the owner may edit";

  // His row opens his sheet; as a role manager she goes on to his roles and sets his rank there.
  const QByteArray bertRow = (s("member_") + bertId).toUtf8();
  ASSERT_NO_FATAL_FAILURE(tap(bertRow.constData()));
  ASSERT_TRUE(settled([&] { return inPopup("memberSheet", "manageMemberRoles"); }));
  EXPECT_EQ(textOf(inPopup("memberSheet", "memberSheetTitle")), s("bert")) << "the name he is shown under";
  EXPECT_TRUE(inPopup("memberSheet", "messageMember")->isVisible());
  saveShot(m_window, s("space-member-sheet"));
  ASSERT_NO_FATAL_FAILURE(tapInPopup("memberSheet", "manageMemberRoles"));
  ASSERT_NO_FATAL_FAILURE(tapInPopup("roleSheet", "moderate_power"));
  // An owner at 100 may give 0 and 50, not 100.
  ASSERT_TRUE(settled([&] { return inPopup("powerLevelSheet", "sheetEntry_50"); }));
  EXPECT_NE(inPopup("powerLevelSheet", "sheetEntry_0"), nullptr);
  EXPECT_EQ(inPopup("powerLevelSheet", "sheetEntry_100"), nullptr);
  ASSERT_NO_FATAL_FAILURE(tapInPopup("powerLevelSheet", "sheetEntry_50"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return levelOf(annaToken, spaceId, bertId) == 50; }, 60000))
      << levelOf(annaToken, spaceId, bertId);
  for (const QString& channel : {general, cash}) {
    EXPECT_EQ(levelOf(annaToken, channel, bertId), 0) << "the channels keep their levels";
  }

  // The ban, through his sheets and the question with its reason field: both channels and the
  // space.
  ASSERT_NO_FATAL_FAILURE(openRoleSheet(bertId));
  ASSERT_NO_FATAL_FAILURE(tapInPopup("roleSheet", "moderate_ban"));
  ASSERT_NO_FATAL_FAILURE(tapInPopup("memberActionDialog", "reasonField"));
  for (const char letter : std::string_view("Beleidigungen")) QTest::keyClick(m_window, letter);
  EXPECT_EQ(textOf(inPopup("memberActionDialog", "reasonField")), s("Beleidigungen"));
  ASSERT_NO_FATAL_FAILURE(tapInPopup("memberActionDialog", "actionConfirm"));
  for (const QString& room : {general, cash, spaceId}) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return membershipOf(annaToken, room, bertId) == "ban"; }, 60000))
        << room.toStdString() << ": " << membershipOf(annaToken, room, bertId);
  }

  // The activity log from the page's administration block names the ban.
  ASSERT_NO_FATAL_FAILURE(tap("spaceAdmin_auditLog"));
  ASSERT_TRUE(topIs("/space/:spaceId/audit-log"));
  const QString banLine = rooms::shortUserName(annaId) + s(" hat ") + rooms::shortUserName(bertId) + s(" gesperrt");
  const auto logLines = [&] {
    QStringList lines;
    for (QQuickItem* entry : findItems(m_window->contentItem(), s("auditEntryText"))) lines << textOf(entry);
    return lines;
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return logLines().contains(banLine); }, 30000))
      << logLines().join(s(" | ")).toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] {
    QQuickItem* screen = shownScreen();
    return screen && screen->objectName() == u"auditLogScreen";
  }));
  saveShot(m_window, s("space-audit-log"));
  ASSERT_NO_FATAL_FAILURE(backToThePage());

  // The banned list from the page's block, once the ban is in the account's state of the space.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QList<backend::DizUser> banned = spacenav::bannedMembersOf(graph->roomStateAccess(), spaceId);
        return std::any_of(banned.begin(), banned.end(),
                           [&](const backend::DizUser& user) { return user.userId == bertId; });
      },
      60000));
  ASSERT_NO_FATAL_FAILURE(tap("spaceAdmin_banned"));
  ASSERT_TRUE(topIs("/space/:spaceId/banned"));
  const QByteArray unban = (s("unban_") + bertId).toUtf8();
  ASSERT_NO_FATAL_FAILURE(tap(unban.constData()));
  ASSERT_NO_FATAL_FAILURE(confirm("unbanDialog"));
  for (const QString& room : {general, cash, spaceId}) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return membershipOf(annaToken, room, bertId) == "leave"; }, 60000))
        << room.toStdString() << ": " << membershipOf(annaToken, room, bertId);
  }
  ASSERT_NO_FATAL_FAILURE(backToThePage());

  // The screenshot lock with the page's switch.
  ASSERT_NO_FATAL_FAILURE(tap("screenshotSwitch"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return stateOf(annaToken, spaceId, "com.diz.space_security") == nlohmann::json{{"prevent_screenshots", true}};
      },
      30000))
      << stateOf(annaToken, spaceId, "com.diz.space_security").dump();
  EXPECT_TRUE(find("screenshotSwitch")->property("checked").toBool());
  EXPECT_TRUE(QTest::qWaitFor([&] { return parts.screenProtection.required(); }, 60000))
      << "her own client follows the lock of the space she has open";
  ASSERT_NO_FATAL_FAILURE(leavePage());
  runTask(composition->controller().signOut(), 60000);
  EXPECT_FALSE(parts.screenProtection.required()) << "the rule ends with the account that had the space open";

  // Bert, back in the space, signs in on the same device; opening the space from the rail
  // requires the screen protection.
  ASSERT_TRUE(join(bertToken, spaceId));
  ASSERT_TRUE(signIn("bert")) << composition->controller().errorTextOrEmpty().toStdString();
  spacenav::SpaceRailState* rail = spacenav::spaceRailStateOf(*graph);
  ASSERT_NE(rail, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return rail->orderedSpaceIds().contains(spaceId); }, 60000));
  EXPECT_FALSE(parts.screenProtection.required()) << "no space open yet";
  spacenav::SpacesPageController spaces(rail);
  spaces.openSpace(spaceId);
  EXPECT_TRUE(QTest::qWaitFor([&] { return parts.screenProtection.required(); }, 60000))
      << "the space's lock, read by the member's client";
  runTask(composition->controller().signOut(), 60000);
}

}  // namespace
}  // namespace diz::app
