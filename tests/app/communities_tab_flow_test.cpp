// The Communities tab of the composed app on the real native library against the local servers:
// Anna has no space yet: the tab says her account is being set up until her first room list is
// stored, then offers the community space, which she joins; she opens Bert's club, whose rules
// stand in its place until she accepts them; in the wide layout a channel's chat opens beside the
// panel, and Bert's message in the other channel makes its row unread.

#include "app/start/space_rules_wiring.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/storage/in_memory_secure_store.h"
#include "composed_app_flow.h"
#include "qml_fixture.h"
#include "run_task.h"
#include "server_calls.h"
#include "spaces/space_rules.h"
#include "spaces/tab/space_overview_model.h"
#include "spaces/tab/space_rail_state.h"
#include "spaces/tab/spaces_page_controller.h"
#include "test_text.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "app_plugin_import.h"

namespace diz::app {
namespace {

using testing::runTask;

const QString kRulesText = QStringLiteral("Bitte freundlich bleiben.");

class CommunitiesTabFlow : public ComposedAppFlow, protected testing::QmlScreens, protected testing::ServerCalls {
 protected:
  CommunitiesTabFlow()
      : ComposedAppFlow(std::make_shared<backend::InMemorySecureStore>()),
        ServerCalls(homeserverAddress(), kPassword) {}

  void SetUp() override {
    ComposedAppFlow::SetUp();
    startQml();
  }
  void TearDown() override {
    m_engine.reset();
    m_early.reset();
    finishQml();
    ComposedAppFlow::TearDown();
    qunsetenv("VYNORA_COMMUNITY_SPACE");
  }
  // From the rail's birth in the account's start on, a page controller notes what the pane shows.
  void adjustStartup(StartupOptions& startup) override {
    startup.accountStartRecorder = [this](const QString&) {
      if (m_early || !graph) return;
      spacenav::SpaceRailState* rail = spacenav::spaceRailStateOf(*graph);
      if (!rail) return;
      m_early = std::make_unique<spacenav::SpacesPageController>(rail);
      const auto note = [this] { m_seen.append({m_early->paneView(), m_early->roomListLoaded()}); };
      note();
      QObject::connect(m_early.get(), &spacenav::SpacesPageController::changed, m_early.get(), note);
    };
  }

  QString publicSpace(const std::string& token, const char* name) {
    return createRoom(token, {{"name", name}, {"preset", "public_chat"}, {"creation_content", {{"type", "m.space"}}}});
  }
  // The Communities tab as the home screen holds it, 1000 wide.
  QQuickWindow* showTab() {
    const QString path = dir.filePath(QStringLiteral("Tab.qml"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "import QtQuick\nimport QtQuick.Window\nimport QtQuick.Controls.Material\nimport Vynora.App\n"
        "import Vynora.Shared\nimport Vynora.Spaces\n"
        "Window { width: 1000; height: 640; visible: true\nSpacesPage { anchors.fill: parent }\n}\n");
    file.close();
    return loadWindow(path);
  }
  QQuickItem* find(const QString& name) const { return findInWindow(m_window, name); }
  bool shown(const QString& name) const {
    QQuickItem* item = find(name);
    return item && item->isVisible();
  }
  void tap(const QString& name) {
    QQuickItem* item = find(name);
    ASSERT_NE(item, nullptr) << name.toStdString();
    click(m_window, item);
  }
  spacenav::SpacesPageController* tabController() const {
    QQuickItem* page = find(QStringLiteral("spacesPage"));
    return page ? qobject_cast<spacenav::SpacesPageController*>(page->property("controller").value<QObject*>())
                : nullptr;
  }
  // The channel's row in the panel's model, empty while it has none.
  static QVariantMap rowOf(spacenav::SpacesPageController& page, const QString& roomId) {
    QAbstractItemModel* blocks = page.overview();
    for (int i = 0; i < blocks->rowCount(); ++i) {
      for (const QVariant& entry : blocks->index(i, 0).data(spacenav::SpaceOverviewModel::ChannelsRole).toList()) {
        if (entry.toMap().value(QStringLiteral("roomId")).toString() == roomId) return entry.toMap();
      }
    }
    return {};
  }

  std::unique_ptr<spacenav::SpacesPageController> m_early;
  QList<QPair<QString, bool>> m_seen;
};

TEST_F(CommunitiesTabFlow, AnnaJoinsTheCommunityAcceptsTheClubsRulesAndSeesBertsMessageAsUnread) {
  const nlohmann::json anna = registered("anna");
  const std::string annaToken = anna["access_token"];
  const QString annaId = q(anna["user_id"].get<std::string>());
  const nlohmann::json bert = registered("bert");
  const std::string bertToken = bert["access_token"];
  const QString community = publicSpace(bertToken, "Vynora");
  ASSERT_FALSE(community.isEmpty());
  qputenv("VYNORA_COMMUNITY_SPACE", community.toUtf8());
  const QString chat = createRoom(bertToken, {{"name", "Plaudern"}, {"preset", "public_chat"}});
  const QString news = createRoom(bertToken, {{"name", "Neuigkeiten"}, {"preset", "public_chat"}});
  const QString club = publicSpace(bertToken, "Verein");
  ASSERT_FALSE(chat.isEmpty() || news.isEmpty() || club.isEmpty());
  for (const QString& channel : {chat, news}) {
    ASSERT_TRUE(putState(bertToken, club, "m.space.child", channel, {{"via", {homeServerName()}}}));
  }
  ASSERT_TRUE(putState(
      bertToken, club, "com.diz.space_rules", QString(),
      {{"rules", kRulesText.toStdString()}, {"updated_at", "2026-01-02T03:04:05Z"}, {"updated_by", bert["user_id"]}}));

  ASSERT_TRUE(signIn("anna")) << composition->controller().errorTextOrEmpty().toStdString();
  ASSERT_NE(m_early, nullptr) << "the tab's controller was made with the account's rail";
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_early->roomListLoaded(); }, 30000));
  ASSERT_FALSE(m_seen.isEmpty());
  EXPECT_EQ(m_seen.first(), qMakePair(QStringLiteral("noCommunities"), false))
      << "the account is being set up while its rooms arrive";
  EXPECT_TRUE(m_seen.contains(qMakePair(QStringLiteral("noCommunities"), true)));
  m_early.reset();

  // The tab itself, with the rules panel as the app composes it.
  accounts::ServerRulesPanelState::Parts rules;
  fillSpaceRulesPanelParts(rules);
  composition->publishScreens(m_appParts.signInScreens, {}, rules);
  m_window = showTab();
  ASSERT_NE(m_window, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  ASSERT_TRUE(shown(QStringLiteral("noCommunitiesView")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown(QStringLiteral("joinDefaultSpace")); }, 30000));
  tap(QStringLiteral("joinDefaultSpace"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown(QStringLiteral("selectCommunityHint")); }, 60000))
      << "joined: a community to select";
  EXPECT_FALSE(shown(QStringLiteral("joinDefaultSpace")));

  // Anna in Bert's club: its rules first.
  runTask(graph->roomsFacade().join(club), 30000);
  const QString clubTile = QStringLiteral("railRow_space_") + club;
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown(clubTile); }, 30000));
  tap(clubTile);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown(QStringLiteral("serverRulesPanel")); }, 30000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find(QStringLiteral("rulesText"))) == kRulesText; }, 30000));
  EXPECT_FALSE(shown(QStringLiteral("communityPanel")));
  tap(QStringLiteral("rulesAcceptButton"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown(QStringLiteral("communityPanel")); }, 30000));
  EXPECT_FALSE(shown(QStringLiteral("serverRulesPanel")));
  // The gate opens with the local write; the server's copy follows.
  std::string accepted;
  const auto stored = [&] {
    accepted =
        call("GET", annaToken,
             "/_matrix/client/v3/user/" + encoded(annaId) + "/account_data/" + rooms::kRulesAcceptedType.toStdString());
    return !accepted.empty();
  };
  EXPECT_TRUE(QTest::qWaitFor(stored, 30000));
  ASSERT_FALSE(accepted.empty()) << "the acceptance reached the server";
  EXPECT_EQ(nlohmann::json::parse(accepted)["spaces"][club.toStdString()]["version_hash"],
            rooms::sha256Hex(kRulesText).toStdString());

  // Wide: a channel's chat beside the panel.
  spacenav::SpacesPageController* page = tabController();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->wideLayout());
  const QString chatRow = QStringLiteral("channelRow_") + chat;
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown(chatRow) && !rowOf(*page, news).isEmpty(); }, 60000))
      << "opening the club joined its channels";
  tap(chatRow);
  ASSERT_TRUE(QTest::qWaitFor([&] { return find(QStringLiteral("spaceChat")) != nullptr; }, 30000));
  EXPECT_EQ(find(QStringLiteral("spaceChat"))->property("roomId").toString(), chat);
  EXPECT_FALSE(rowOf(*page, news).value(QStringLiteral("unread")).toBool());

  // Bert writes into the other channel: its row turns unread.
  ASSERT_FALSE(call("PUT", bertToken, "/_matrix/client/v3/rooms/" + encoded(news) + "/send/m.room.message/neu1",
                    {{"msgtype", "m.text"}, {"body", "Treffen am Freitag"}})
                   .empty());
  EXPECT_TRUE(QTest::qWaitFor([&] { return rowOf(*page, news).value(QStringLiteral("unread")).toBool(); }, 60000));
}

}  // namespace
}  // namespace diz::app
