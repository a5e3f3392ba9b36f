// The chats tab and a chat with messages, on the real native core, in each built-in theme as the
// app root builds it and once at the largest text size: the chat's own background, the bubbles
// and the composer bar take the theme, and no screen warns. With VYNORA_SHOTS_DIR set, each
// look is also saved there as a picture (run under a display server for the real platform).

#include "bridge/operations.h"
#include "flow_accounts.h"
#include "installed_account.h"
#include "native_account.h"
#include "room_pair.h"
#include "run_task.h"
#include "shots.h"

#include "app/router/route_table.h"
#include "app/router/router.h"
#include "app/start/chat_screen_wiring.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/room_mirror.h"
#include "chats/account_chat_list.h"
#include "qml_fixture.h"
#include "settings/theme/builtin_themes.h"
#include "settings/theme/colour_text.h"
#include "settings/theme/visual_theme.h"

#include <QDir>
#include <QImage>
#include <QJSValue>
#include <QQmlEngineExtensionPlugin>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include "app_plugin_import.h"

namespace diz::testing {
namespace {

class ThemeLook : public QmlFixture {
 protected:
  void SetUp() override {
    QmlFixture::SetUp();
    app::RouterSlots inputs;
    inputs.signedIn = [] { return true; };
    inputs.onboardingDone = [] { return true; };
    app::Router::instance().configure(app::appRouteTable(), inputs);
  }
  void TearDown() override {
    m_engine.reset();
    backend::DizBackend::uninstall();
    QmlFixture::TearDown();
    app::Router::instance().reset();
  }

  void useTheme(const settings::AppTheme& theme, qreal textScale) {
    settings::VisualThemeInput input;
    input.accent = QColor(0x33, 0x80, 0xB2);
    input.theme = &theme;
    input.dark = theme.isDark;
    input.bubbleRadius = theme.radiusOverrides ? theme.radiusOverrides->bubble : std::nullopt;
    m_appParts.theme.setValues(settings::buildThemeData(input));
    m_appParts.theme.setTextScale(textScale);
  }
  // Saved when a folder for pictures is named.
  void shoot(const QString& name) { saveShot(m_window, name); }
  static QQuickItem* visibleNamed(QQuickItem* root, const QString& name) {
    for (QQuickItem* item : findItems(root, name)) {
      if (item->isVisible()) return item;
    }
    return nullptr;
  }
};

TEST_F(ThemeLook, TheChatsTabAndAChatTakeEachBuiltInTheme) {
  FlowAccounts accounts = FlowAccounts::registerNew("ich", "partnerin");
  runTask(bridge::nativeInvite(accounts.me.mirror(), accounts.groupId, accounts.partner.userId()));
  runTask(bridge::nativeJoinRoom(accounts.partner.mirror(), accounts.groupId));
  RoomPair::sendConfirmed(accounts.me, accounts.groupId, QStringLiteral("Treffen wir uns um zehn?"));
  RoomPair::sendConfirmed(accounts.partner, accounts.groupId, QStringLiteral("Ja, am Vereinsheim."));
  RoomPair::sendConfirmed(accounts.me, accounts.groupId, QStringLiteral("Ich bringe den Schlüssel mit."));
  for (int n = 1; n <= 3; ++n) {
    NewRoom room;
    room.name = QStringLiteral("Gruppe %1").arg(n);
    accounts.me.createRoom(room);
  }

  backend::AccountGraph& graph = installFor(accounts.me);
  chatlist::startAccountChatList(graph);
  syncInto(accounts.me, graph.roomMirror());

  const QList<settings::AppTheme> themes = settings::builtinThemes();
  struct Look {
    qsizetype theme;
    qreal scale;
    QString name;
  };
  QList<Look> looks;
  for (qsizetype i = 0; i < themes.size(); ++i) looks.append({i, 1.0, themes.at(i).id});
  looks.append({1, 1.5, themes.at(1).id + QStringLiteral("_150")});

  for (const Look& look : looks) {
    SCOPED_TRACE(look.name.toStdString());
    const settings::AppTheme& theme = themes.at(look.theme);
    nextCase();
    useTheme(theme, look.scale);
    app::Router::instance().go(QStringLiteral("/"));
    ASSERT_NO_FATAL_FAILURE(showRouterView(900, 640));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          syncInto(accounts.me, graph.roomMirror());
          QQuickItem* list = findItem(shownScreen(), QStringLiteral("chatList"));
          return list && list->property("count").toInt() >= 4;
        },
        30000));
    shoot(QStringLiteral("chats_") + look.name);

    nextCase();
    useTheme(theme, look.scale);
    app::Router::instance().go(QStringLiteral("/chat/") +
                               QString::fromLatin1(QUrl::toPercentEncoding(accounts.groupId)));
    ASSERT_NO_FATAL_FAILURE(showRouterView(720, 900));
    QQuickItem* screen = shownScreen();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          syncInto(accounts.me, graph.roomMirror());
          int shown = 0;
          for (QQuickItem* bubble : findItems(screen, QStringLiteral("messageBubble"))) shown += bubble->isVisible();
          return shown >= 3;
        },
        60000));
    // The chat's own background: the theme's colour or the top of its gradient.
    QQuickItem* background = findItem(screen, QStringLiteral("chatBackgroundColour"));
    ASSERT_NE(background, nullptr);
    const settings::ChatBackgroundStyle style = theme.chatBackground.value_or(settings::ChatBackgroundStyle{});
    if (style.type == settings::ChatBackgroundType::gradient) {
      const QJSValue gradient = background->property("gradient").value<QJSValue>();
      EXPECT_TRUE(gradient.isQObject()) << "the gradient is drawn";
      EXPECT_EQ(m_appParts.theme.chatGradientTop(), settings::parseHexColor(style.gradientColors->first()));
    } else if (style.type == settings::ChatBackgroundType::solidColor) {
      EXPECT_FALSE(background->property("gradient").value<QJSValue>().isQObject());
      EXPECT_EQ(background->property("color").value<QColor>(), settings::parseHexColor(*style.color));
    } else {
      EXPECT_EQ(background->property("color").value<QColor>(), m_appParts.theme.background());
    }
    // The own bubbles in the theme's colour, with its corners.
    QQuickItem* frame = visibleNamed(screen, QStringLiteral("bubbleFrame"));
    ASSERT_NE(frame, nullptr);
    const QColor fill = frame->property("fill").value<QColor>();
    EXPECT_TRUE(fill == m_appParts.theme.ownMessage() || fill == m_appParts.theme.otherMessage());
    // The composer bar.
    QQuickItem* bar = findItem(screen, QStringLiteral("composerBar"));
    ASSERT_NE(bar, nullptr);
    const QColor expectedBar = theme.inputBarStyle && theme.inputBarStyle->bgColor
                                   ? settings::parseHexColor(*theme.inputBarStyle->bgColor)
                                   : m_appParts.theme.surface();
    EXPECT_EQ(bar->property("color").value<QColor>(), expectedBar);
    shoot(QStringLiteral("chat_") + look.name);
  }
}

}  // namespace
}  // namespace diz::testing
