// The bulletin board of two members on one device one after the other, in the app as its start
// composes it, with the real native library against the local servers and the space's vault on
// (its ring held by both). Anna (level 100) puts up "Vereinsnews" on the channel "Allgemein" with
// the urgent, pinned "Training fällt aus". Bea (level 0) finds the board's card with its unread
// badge and opens the board from the channel's module entry: the card has the unread bar and dot
// and the badge "Dringend", no add button and no swipe; her tap marks it read. After Bea signs in
// again the post still counts as read and her card shows no unread badge. Anna's list reads
// "Channel: Allgemein  ·  1"; with two more posts she swipes one away (the question first, its
// cancel keeps it), deletes the other from the actions sheet and moves the board to the section
// "Team". Bea's reopened board shows the post from the space; the server holds config and posts
// only sealed.

#include "backend/state/room_state_access.h"
#include "backend/vault/room_vault.h"
#include "backend/vault/vault_ring_store.h"
#include "club/one_device_members.h"
#include "plugins/club/bulletin/bulletin_board_service.h"
#include "plugins/club/bulletin/bulletin_screens.h"
#include "plugins/framework/switches/space_module_activation.h"
#include "plugins/modules/module_tabs.h"
#include "plugins/modules/space_module_entries.h"
#include "run_task.h"
#include "shots.h"
#include "spaces/section_service.h"
#include "spaces/space_creation.h"
#include "ui/app_language.h"
#include "ui/snack_bar.h"

#include <QQuickItem>
#include <QTest>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>

namespace diz::app::bulletin_members_flow {
namespace {

using diz::testing::runTask;

QString s(const char* text) { return QString::fromUtf8(text); }

class BulletinMembersFlow : public OneDeviceMembers {
 protected:
  // The board list of the space through its module route, once read.
  club::BulletinBoardListController* openList() {
    Router::instance().go(QStringLiteral("/space/") + space + QStringLiteral("/apps/bulletin_board"));
    QQuickItem* screen = shownAny("bulletinBoardPluginScreen");
    listScreen = screen;
    auto* list = screen ? screen->property("controller").value<club::BulletinBoardListController*>() : nullptr;
    EXPECT_TRUE(list &&
                QTest::qWaitFor([&] { return !list->loading() && list->boards()->rowCountValue() == 1; }, kWait));
    return list;
  }
  // The board through the channel's module entry (before the move) or the list's card.
  club::BulletinBoardController* openBoard(bool fromChannel) {
    if (fromChannel) {
      bool opened = false;
      EXPECT_TRUE(QTest::qWaitFor(
          [&] {
            for (const plugins::ModuleEntry& entry :
                 plugins::spaceModuleEntries(plugins::installedModuleSources(), space, channel)) {
              if (entry.pluginId == club::kBulletinPluginId && !opened)
                opened = plugins::openModule(listScreen, entry.open);
            }
            return opened;
          },
          kWait));
    } else {
      // The list may build its card anew while its counts come in: pressed once it stays.
      const QByteArray card = named("bulletinBoard_", boardId);
      EXPECT_TRUE(QTest::qWaitFor(
          [&] {
            QQuickItem* shownCard = shownAny(card.constData());
            return shownCard && diz::testing::clickThrough(m_window, shownCard, Qt::LeftButton, 2000) &&
                   !visibleTexts("bulletinBoardScreen").isEmpty();
          },
          kWait));
    }
    QQuickItem* screen = shownAny("bulletinBoardScreen");
    auto* board = screen ? screen->property("controller").value<club::BulletinBoardController*>() : nullptr;
    EXPECT_TRUE(board && QTest::qWaitFor([&] { return board->found() && board->posts()->rowCountValue() > 0; }, kWait));
    return board;
  }
  std::string serverState(const QString& room, const QString& type, const QString& key) {
    httplib::Client client = homeserverClient();
    const httplib::Result answer =
        client.Get("/_matrix/client/v3/rooms/" + escaped(room) + "/state/" + type.toStdString() + "/" + escaped(key),
                   httplib::Headers{{"Authorization", "Bearer " + annaToken()}});
    return answer && answer->status == 200 ? answer->body : std::string();
  }
  static bool sealed(const std::string& body) {
    const nlohmann::json content = nlohmann::json::parse(body, nullptr, false);
    return content.is_object() && content.contains("ct") && !content.contains("title") && !content.contains("name");
  }
  QByteArray named(const char* prefix, const QString& id) const { return (s(prefix) + id).toUtf8(); }

  QString space;
  QString channel;
  QString boardId;
  QQuickItem* listScreen = nullptr;
};

TEST_F(BulletinMembersFlow, AMemberReadsOnHerOwnDeviceAndFollowsTheMovedBoard) {
  ui::setCurrentLanguage(ui::AppLanguage::german);
  Member bea;
  ASSERT_NO_FATAL_FAILURE(signInBeside("anna-aushang", "bea-aushang", bea));
  registered("space-bot");
  ownerCheckOfThisDevice();
  space = runTask(rooms::createSpace(s("Sportverein"), std::nullopt), kWait);
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph->vaultRingStore().isVaultEnabled(space); }, kWait));
  ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(space) + "/join", bea.token).is_null());
  channel = runTask(rooms::createChannel(s("Allgemein"), space), kWait);
  ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(channel) + "/join", bea.token).is_null());
  const rooms::SpaceSection team = runTask(rooms::createSection(space, s("Team")), kWait);
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph->roomsFacade().isAdmin(space); }, kWait));
  runTask(plugins::AccountPlugins::of(*graph).activation().activate(space, club::kBulletinPluginId), kWait);
  ASSERT_NO_FATAL_FAILURE(keepRings({space}));

  // 1.–2. Anna's board on "Allgemein" with the urgent, pinned announcement.
  {
    club::BulletinBoardService& annas = club::BulletinBoardService::of(*graph);
    const club::BulletinBoard made =
        runTask(annas.createBoard(space, s("Vereinsnews"), club::BulletinTargetType::channel, channel), kWait);
    boardId = made.id;
    runTask(annas.createPost(space, made, s("Training fällt aus"), s("Die Halle ist gesperrt."), true, 2), kWait);
  }
  QString postId;
  {
    club::BulletinBoardService& annas = club::BulletinBoardService::of(*graph);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return annas.loadPosts(space, *annas.findBoard(space, boardId)).size() == 1; }, kWait));
    postId = annas.loadPosts(space, *annas.findBoard(space, boardId)).first().id;
  }
  ASSERT_NO_FATAL_FAILURE(waitUntilServerHolds(space, club::kBulletinConfigType, boardId));
  ASSERT_NO_FATAL_FAILURE(waitUntilServerHolds(channel, club::kBulletinPostType, postId));

  // 3. Bea on the device: the card's unread badge, then the board from the channel's module entry.
  ASSERT_NO_FATAL_FAILURE(signInAgainAs("bea-aushang"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        club::BulletinBoardService& beas = club::BulletinBoardService::of(*graph);
        const std::optional<club::BulletinBoard> seen = beas.findBoard(space, boardId);
        return seen && beas.postCount(space, *seen) == 1 &&
               plugins::AccountPlugins::of(*graph).activation().isActive(space, club::kBulletinPluginId);
      },
      kWait))
      << club::BulletinBoardService::of(*graph).findBoard(space, boardId).has_value() << " "
      << plugins::AccountPlugins::of(*graph).activation().isActive(space, club::kBulletinPluginId) << " "
      << graph->roomStateAccess().readStates(channel, club::kBulletinPostType, space).size() << " "
      << graph->roomStateAccess().readStates(channel, club::kBulletinPostType).size() << " "
      << graph->roomStateAccess().readStates(space, club::kBulletinConfigType).size() << " "
      << serverState(channel, club::kBulletinPostType, postId);
  club::BulletinBoardListController* list = openList();
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(list->mayManage());
  ASSERT_NE(shownAny(named("bulletinUnread_", boardId).constData()), nullptr);
  EXPECT_EQ(textOf(shownAny(named("bulletinUnread_", boardId).constData())), s("1"));
  EXPECT_TRUE(noneShown(named("bulletinMove_", boardId).constData()));
  QPointF at;
  ASSERT_TRUE(diz::testing::pointToPress(m_window, shownAny(named("bulletinBoard_", boardId).constData()),
                                         Qt::LeftButton, kWait, at));
  saveShot(m_window, s("bulletin-member-list"));
  club::BulletinBoardController* board = openBoard(true);
  ASSERT_NE(board, nullptr);
  EXPECT_FALSE(board->mayPost());
  QQuickItem* card = shownAny(named("bulletinPost_", postId).constData());
  ASSERT_NE(card, nullptr);
  EXPECT_NE(shownAny(named("bulletinUnreadBar_", postId).constData()), nullptr);
  EXPECT_NE(shownAny(named("bulletinUnreadDot_", postId).constData()), nullptr);
  EXPECT_EQ(textOf(shownAny(named("bulletinBadge_", postId).constData())), s("Dringend"));
  EXPECT_TRUE(noneShown("bulletinAddPost"));
  const auto* swipe = card->property("swipe").value<QObject*>();
  ASSERT_NE(swipe, nullptr);
  EXPECT_FALSE(swipe->property("enabled").toBool());
  ASSERT_TRUE(diz::testing::pointToPress(m_window, card, Qt::LeftButton, kWait, at));
  saveShot(m_window, s("bulletin-member-board"));
  // Her tap marks it read; a member without the right gets no actions sheet.
  tap(card);
  ASSERT_TRUE(QTest::qWaitFor([&] { return club::BulletinBoardService::of(*graph).isRead(postId); }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return noneShown(named("bulletinUnreadDot_", postId).constData()); }, kWait));
  EXPECT_TRUE(board->sheetPost().isEmpty());
  EXPECT_TRUE(noneShown("bulletinSheetPin"));

  // After signing in again the post still counts as read: no unread badge on her card.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        httplib::Client client = homeserverClient();
        const httplib::Result answer = client.Get(
            "/_matrix/client/v3/user/" + escaped(bea.userId) + "/account_data/" + escaped(club::kBulletinReadType),
            httplib::Headers{{"Authorization", "Bearer " + annaToken()}});
        return answer && answer->status == 200 && answer->body.find(postId.toStdString()) != std::string::npos;
      },
      kWait));
  ASSERT_NO_FATAL_FAILURE(signInAgainAs("bea-aushang"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return club::BulletinBoardService::of(*graph).isRead(postId); }, kWait));
  list = openList();
  ASSERT_NE(list, nullptr);
  ASSERT_NE(shownAny(named("bulletinBoardSubtitle_", boardId).constData()), nullptr);
  EXPECT_TRUE(noneShown(named("bulletinUnread_", boardId).constData()));
  board = openBoard(false);
  ASSERT_NE(board, nullptr);
  EXPECT_TRUE(noneShown(named("bulletinUnreadBar_", postId).constData()));

  // 4. Anna's list counts the post; her swipe asks first, the sheet deletes, the move follows.
  // The channel's state may come after the list has read it, as from a busy server (the fake
  // answers it late here): the list shows the count once it has come.
  if (!realHomeserver()) {
    servers.homeserver().stallNext("/_matrix/client/v3/rooms/" + channel.toStdString() + "/state",
                                   std::chrono::seconds(2), 5);
  }
  ASSERT_NO_FATAL_FAILURE(signInAgainAs("anna-aushang"));
  list = openList();
  ASSERT_NE(list, nullptr);
  const QByteArray subtitle = named("bulletinBoardSubtitle_", boardId);
  ASSERT_TRUE(shows(subtitle.constData(), s("Channel: Allgemein  ·  1")))
      << visibleTexts(subtitle.constData()).join(u'|').toStdString();
  {
    club::BulletinBoardService& annas = club::BulletinBoardService::of(*graph);
    runTask(annas.createPost(space, *annas.findBoard(space, boardId), s("Platz gesperrt"), QString(), false, 0), kWait);
    runTask(annas.createPost(space, *annas.findBoard(space, boardId), s("Grillfest"), QString(), false, 0), kWait);
  }
  list->reload();
  ASSERT_TRUE(shows(subtitle.constData(), s("Channel: Allgemein  ·  3")))
      << visibleTexts(subtitle.constData()).join(u'|').toStdString();
  board = openBoard(false);
  ASSERT_NE(board, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return board->mayPost() && board->posts()->rowCountValue() == 3; }, kWait));
  QString swiped;
  QString fromSheet;
  for (const QVariantMap& row : board->posts()->rows()) {
    if (row.value(QStringLiteral("title")).toString() == s("Platz gesperrt")) swiped = row.value(s("key")).toString();
    if (row.value(QStringLiteral("title")).toString() == s("Grillfest")) fromSheet = row.value(s("key")).toString();
  }
  ASSERT_FALSE(swiped.isEmpty());
  ASSERT_FALSE(fromSheet.isEmpty());
  ASSERT_TRUE(diz::testing::swipeToStart(m_window, shownAny(named("bulletinPost_", swiped).constData())));
  ASSERT_TRUE(shows("bulletinSwipeText", s("Diese Notiz kann nicht wiederhergestellt werden.")));
  saveShot(m_window, s("bulletin-swipe-question"));
  tap(shownAny("bulletinSwipeCancel"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return noneShown("bulletinSwipeCancel"); }, kWait));
  EXPECT_EQ(board->posts()->rowCountValue(), 3);
  ASSERT_TRUE(diz::testing::swipeToStart(m_window, shownAny(named("bulletinPost_", swiped).constData())));
  tap(shownAny("bulletinSwipeConfirm"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return board->posts()->rowCountValue() == 2; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  tap(shownAny(named("bulletinPost_", fromSheet).constData()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return board->sheetPost() == fromSheet; }, kWait));
  tap(shownAny("bulletinSheetDelete"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return board->posts()->rowCountValue() == 1; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  EXPECT_EQ(board->posts()->rows().first().value(QStringLiteral("key")).toString(), postId);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return graph->roomStateAccess().readState(channel, club::kBulletinPostType, swiped, space) == Json::object() &&
               graph->roomStateAccess().readState(channel, club::kBulletinPostType, fromSheet, space) == Json::object();
      },
      kWait));

  // The move to "Team" through the place picker.
  list = openList();
  ASSERT_NE(list, nullptr);
  tap(shownAny(named("bulletinMove_", boardId).constData()));
  QQuickItem* sectionTile = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (QQuickItem* tile : findItems(m_window->contentItem(), QStringLiteral("boardPlaceTile"))) {
          if (tile->isVisible() && tile->property("row").toMap().value(QStringLiteral("id")).toString() == team.id)
            sectionTile = tile;
        }
        return sectionTile != nullptr;
      },
      kWait));
  tap(sectionTile);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return ui::SnackBarHost::instance().text() == QStringLiteral("Verschoben nach Team"); }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return sealed(serverState(space, club::kBulletinPostType, postId)) &&
               sealed(serverState(space, club::kBulletinConfigType, boardId));
      },
      kWait))
      << serverState(space, club::kBulletinPostType, postId);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return nlohmann::json::parse(serverState(channel, club::kBulletinPostType, postId), nullptr, false) ==
               nlohmann::json::object();
      },
      kWait))
      << serverState(channel, club::kBulletinPostType, postId);

  // Bea's reopened board shows the post from the space. The move wrote the board's new place after
  // its posts; Anna's sign-out lets it reach the server.
  ASSERT_NO_FATAL_FAILURE(signInAgainAs("bea-aushang"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        club::BulletinBoardService& beas = club::BulletinBoardService::of(*graph);
        const std::optional<club::BulletinBoard> seen = beas.findBoard(space, boardId);
        return seen && seen->targetType == club::BulletinTargetType::section && beas.postCount(space, *seen) == 1;
      },
      kWait))
      << [&] {
           club::BulletinBoardService& beas = club::BulletinBoardService::of(*graph);
           const std::optional<club::BulletinBoard> seen = beas.findBoard(space, boardId);
           backend::RoomStateAccess& state = graph->roomStateAccess();
           const backend::StateSenderMap posts = state.readStatesWithSender(space, club::kBulletinPostType);
           return std::to_string(seen.has_value()) + " target " +
                  std::to_string(seen ? static_cast<int>(seen->targetType) : -1) + " posts " +
                  std::to_string(seen ? beas.postCount(space, *seen) : -1) + " read " +
                  std::to_string(state.readStates(space, club::kBulletinPostType, space).size()) + " sender " +
                  posts.value(postId).sender.toStdString() + " ring " +
                  std::to_string(graph->vaultRingStore().isRingOpen(space)) + " locked " +
                  std::to_string(graph->roomVault().lockedEntryCounts().value(space)) + " config " +
                  state.readState(space, club::kBulletinConfigType, boardId).value_or(Json()).dump() + " server " +
                  serverState(space, club::kBulletinPostType, postId).substr(0, 40);
         }();
  list = openList();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(shows(subtitle.constData(), s("Bereich: Team  ·  1")));
  board = openBoard(false);
  ASSERT_NE(board, nullptr);
  ASSERT_EQ(board->posts()->rowCountValue(), 1);
  EXPECT_EQ(board->posts()->rows().first().value(QStringLiteral("title")).toString(), s("Training fällt aus"));
  ASSERT_TRUE(diz::testing::pointToPress(m_window, shownAny(named("bulletinPost_", postId).constData()), Qt::LeftButton,
                                         kWait, at));
  saveShot(m_window, s("bulletin-member-moved"));
}

}  // namespace
}  // namespace diz::app::bulletin_members_flow
