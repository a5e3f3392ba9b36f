// The bulletin board end to end in the app as its start composes it, with the real native library
// against the local servers: Anna (level 100) switches the board on in the space, opens it from its
// module route ("Noch keine Schwarzen Bretter"), creates "Vereinsnews" on the channel "Allgemein"
// through the create dialog, opens it from the channel's module entry and posts "Training fällt
// aus" as "Dringend", pinned; it shows at once and lies in the channel under the home room's ring
// with its board and creator. Bea (level 0), once the channel lets members write posts, writes a
// version of Anna's post with another body naming Anna as creator: Anna's board keeps the
// original. The list reads "Channel: Allgemein  ·  1"; Anna moves the board to the section "Team"
// through the place picker: "Verschoben nach Team", the post lies in the space with the board's
// id, the channel holds {} under its key and the channel's module entry is gone.

#include "backend/state/room_state_access.h"
#include "chats/visible_channels.h"
#include "plugin_flow_fixture.h"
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

#include <nlohmann/json.hpp>

namespace diz::app::bulletin_flow {
namespace {

using diz::testing::runTask;

class BulletinFlow : public PluginScreensFlow {
 protected:
  QStringList bulletinLabels(const QString& space, const QString& channel) {
    QStringList labels;
    for (const plugins::ModuleEntry& entry :
         plugins::spaceModuleEntries(plugins::installedModuleSources(), space, channel)) {
      if (entry.pluginId == club::kBulletinPluginId) labels << entry.label;
    }
    return labels;
  }
  nlohmann::json getJson(const std::string& path, const std::string& token) {
    httplib::Client client = homeserverClient();
    const httplib::Result answer = client.Get(path, httplib::Headers{{"Authorization", "Bearer " + token}});
    if (!answer || answer->status != 200) return nullptr;
    return nlohmann::json::parse(answer->body);
  }
  // The back arrow of the page on top: the one visible.
  void back() {
    QQuickItem* arrow = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          for (QQuickItem* item : findItems(m_window->contentItem(), QStringLiteral("backArrow"))) {
            if (item->isVisible()) arrow = item;
          }
          return arrow != nullptr;
        },
        kWait));
    tap(arrow);
  }
  std::optional<Json> post(const QString& room, const QString& id, const QString& space) {
    return graph->roomStateAccess().readState(room, club::kBulletinPostType, id, space);
  }
};

TEST_F(BulletinFlow, ABoardIsCreatedPostedToGuardedAgainstForgeryAndMoved) {
  ui::setCurrentLanguage(ui::AppLanguage::german);
  Member bea;
  ASSERT_NO_FATAL_FAILURE(signInBeside("anna-brett", "bea-brett", bea));
  registered("space-bot");
  const QString space = runTask(rooms::createSpace(QStringLiteral("Sportverein"), std::nullopt), kWait);
  ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(space) + "/join", bea.token).is_null());
  const QString channel = runTask(rooms::createChannel(QStringLiteral("Allgemein"), space), kWait);
  ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(channel) + "/join", bea.token).is_null());
  const rooms::SpaceSection team = runTask(rooms::createSection(space, QStringLiteral("Team")), kWait);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const backend::DizRoom& known : chatlist::visibleChannelsOfSpace(space)) {
          if (known.roomId == channel) return true;
        }
        return false;
      },
      kWait));
  runTask(plugins::AccountPlugins::of(*graph).activation().activate(space, club::kBulletinPluginId), kWait);

  // 1. The module route: the empty list with its create button.
  Router::instance().go(QStringLiteral("/space/") + space + QStringLiteral("/apps/bulletin_board"));
  QQuickItem* listScreen = shown("bulletinBoardPluginScreen");
  ASSERT_NE(listScreen, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  auto* list = listScreen->property("controller").value<club::BulletinBoardListController*>();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !list->loading() && list->mayManage(); }, kWait));
  QQuickItem* empty = shown("bulletinListEmpty");
  ASSERT_NE(empty, nullptr);
  QStringList emptyTexts;
  for (QQuickItem* child : empty->childItems()) {
    if (child->isVisible()) emptyTexts << textOf(child);
  }
  EXPECT_TRUE(emptyTexts.contains(QStringLiteral("Noch keine Schwarzen Bretter")))
      << emptyTexts.join(u',').toStdString();
  saveShot(m_window, QStringLiteral("bulletin-empty-list"));

  // The create dialog: "Erstellen" waits for a name and a channel.
  tap(shown("bulletinEmptyCreate"));
  QQuickItem* confirm = shown("bulletinCreateConfirm");
  ASSERT_NE(confirm, nullptr);
  ASSERT_NO_FATAL_FAILURE(type(shown("bulletinBoardName"), QStringLiteral("Vereinsnews")));
  EXPECT_FALSE(confirm->isEnabled());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !list->channels().isEmpty(); }, kWait));
  tap(shown("bulletinTarget"));
  const QByteArray choice = (QStringLiteral("bulletinTargetChoice_") + channel).toUtf8();
  tap(shown(choice.constData()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return confirm->isEnabled(); }, kWait));
  saveShot(m_window, QStringLiteral("bulletin-create-dialog"));
  tap(confirm);
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->boards()->rowCountValue() == 1; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  const QString boardId = list->boards()->rows().first().value(QStringLiteral("key")).toString();
  // The dialog closed on success.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QQuickItem* field = find("bulletinBoardName");
        return !field || !field->isVisible();
      },
      kWait));

  // 2. The channel's module entry opens the board; Anna posts an urgent, pinned announcement.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return bulletinLabels(space, channel) == QStringList{QStringLiteral("Schwarzes Brett")}; }, kWait));
  for (const plugins::ModuleEntry& entry :
       plugins::spaceModuleEntries(plugins::installedModuleSources(), space, channel)) {
    if (entry.pluginId == club::kBulletinPluginId) {
      ASSERT_TRUE(plugins::openModule(listScreen, entry.open));
    }
  }
  QQuickItem* boardScreen = shown("bulletinBoardScreen");
  ASSERT_NE(boardScreen, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  auto* board = boardScreen->property("controller").value<club::BulletinBoardController*>();
  ASSERT_NE(board, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return board->found() && board->mayPost(); }, kWait));
  EXPECT_TRUE(shown("bulletinNoPosts"));
  tap(shown("bulletinAddPost"));
  ASSERT_NO_FATAL_FAILURE(type(shown("bulletinPostTitle"), QStringLiteral("Training fällt aus")));
  tap(shown("bulletinPostPriority"));
  tap(shown("bulletinPriority_2"));
  EXPECT_TRUE(shown("bulletinPostPinned")->property("checked").toBool());
  saveShot(m_window, QStringLiteral("bulletin-new-post"));
  tap(shown("bulletinPostSave"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return board->posts()->rowCountValue() == 1; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  const QVariantMap row = board->posts()->rows().first();
  const QString postId = row.value(QStringLiteral("key")).toString();
  EXPECT_EQ(row.value(QStringLiteral("title")).toString(), QStringLiteral("Training fällt aus"));
  EXPECT_EQ(row.value(QStringLiteral("badge")).toString(), QStringLiteral("Dringend"));
  EXPECT_TRUE(row.value(QStringLiteral("pinned")).toBool());
  const QByteArray badge = (QStringLiteral("bulletinBadge_") + postId).toUtf8();
  EXPECT_EQ(textOf(shown(badge.constData())), QStringLiteral("Dringend"));
  const QString anna = graph->mirrorService().userId().value_or(QString());
  const std::optional<Json> written = post(channel, postId, space);
  ASSERT_TRUE(written);
  EXPECT_EQ(written->at("board_id"), boardId.toStdString());
  EXPECT_EQ(written->at("created_by"), anna.toStdString());
  saveShot(m_window, QStringLiteral("bulletin-board"));

  // The actions sheet of a poster's tap.
  tap(shown((QStringLiteral("bulletinPost_") + postId).toUtf8().constData()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return board->sheetPost() == postId; }, kWait));
  EXPECT_EQ(textOf(shown("bulletinSheetPin")), QStringLiteral("Lösen"));
  saveShot(m_window, QStringLiteral("bulletin-actions-sheet"));
  board->closeSheet();

  // 5. Members may write posts in the channel now; Bea's version naming Anna does not count.
  nlohmann::json levels =
      getJson("/_matrix/client/v3/rooms/" + escaped(channel) + "/state/m.room.power_levels", annaToken());
  ASSERT_FALSE(levels.is_null());
  levels["events"][club::kBulletinPostType.toStdString()] = 0;
  ASSERT_FALSE(
      call("PUT", "/_matrix/client/v3/rooms/" + escaped(channel) + "/state/m.room.power_levels", annaToken(), levels)
          .is_null());
  const nlohmann::json forged{{"title", "Training fällt aus"},
                              {"body", "Doch Training!"},
                              {"pinned", true},
                              {"priority", 2},
                              {"board_id", boardId.toStdString()},
                              {"created_by", anna.toStdString()},
                              {"created_at", written->at("created_at")},
                              {"updated_at", written->at("created_at")}};
  ASSERT_FALSE(call("PUT",
                    "/_matrix/client/v3/rooms/" + escaped(channel) + "/state/com.diz.bulletin_board.post/" +
                        postId.toStdString(),
                    bea.token, forged)
                   .is_null());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const backend::StateSenderMap senders =
            graph->roomStateAccess().readStatesWithSender(channel, club::kBulletinPostType);
        return senders.contains(postId) && senders.value(postId).sender == bea.userId;
      },
      kWait));
  board->reload();
  ASSERT_EQ(board->posts()->rowCountValue(), 1);
  EXPECT_EQ(board->posts()->rows().first().value(QStringLiteral("body")).toString(), QString());

  // 3. The list counts the post on its channel.
  back();
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("bulletinBoardPluginScreen") != nullptr; }, kWait));
  list->reload();
  const QByteArray subtitle = (QStringLiteral("bulletinBoardSubtitle_") + boardId).toUtf8();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return textOf(find(subtitle.constData())) == QStringLiteral("Channel: Allgemein  ·  1"); }, kWait))
      << textOf(find(subtitle.constData())).toStdString();
  saveShot(m_window, QStringLiteral("bulletin-list"));

  // 4. The move to the section "Team" through the place picker.
  tap(shown((QStringLiteral("bulletinMove_") + boardId).toUtf8().constData()));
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
  saveShot(m_window, QStringLiteral("bulletin-move-dialog"));
  tap(sectionTile);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return ui::SnackBarHost::instance().text() == QStringLiteral("Verschoben nach Team"); }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  const std::optional<Json> moved = post(space, postId, space);
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->at("board_id"), boardId.toStdString());
  EXPECT_EQ(moved->at("body"), "");
  EXPECT_EQ(post(channel, postId, space), Json::object());
  EXPECT_TRUE(bulletinLabels(space, channel).isEmpty());
  EXPECT_EQ(textOf(find(subtitle.constData())), QStringLiteral("Bereich: Team  ·  1"));
}

}  // namespace
}  // namespace diz::app::bulletin_flow
