// The chats tab and a chat with messages, on the real native core, in each built-in theme as the
// app root builds it and once at the largest text size: the chat's own background, the bubbles
// and the composer bar take the theme, and no screen warns. With VYNORA_SHOTS_DIR set, each
// look is also saved there as a picture (run under a display server for the real platform).
// The app's controls style drawn offscreen, read back as pixels: a raised button in the primary
// colour, a dialog on the secondary background, a switch's thumb and track. A theme's chat
// background picture served over HTTPS by the fake app server, drawn behind the chat and kept in
// the account's folder; an http address refused, the theme's colour drawn instead.

#include "app_router.h"
#include "app_state.h"
#include "bridge/operations.h"
#include "fake_app_server.h"
#include "fake_homeserver.h"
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
#include "shared/theme_image_cache.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJSValue>
#include <QQmlEngineExtensionPlugin>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cstdlib>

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

// The colour at a point of an item, from a frame drawn now.
QColor pixelAt(QQuickWindow* window, QQuickItem* item, QPointF point) {
  const QImage frame = window->grabWindow();
  const QPoint at = item->mapToScene(point).toPoint();
  return frame.pixelColor(at);
}

// `top` drawn over `below` (both as the frame holds them: 8 bits a channel).
QColor over(const QColor& top, const QColor& below) {
  const auto mix = [&](int a, int b) { return qRound(a * top.alphaF() + b * (1.0 - top.alphaF())); };
  return QColor(mix(top.red(), below.red()), mix(top.green(), below.green()), mix(top.blue(), below.blue()));
}

::testing::AssertionResult near(const QColor& drawn, const QColor& expected) {
  const bool close = std::abs(drawn.red() - expected.red()) <= 2 && std::abs(drawn.green() - expected.green()) <= 2 &&
                     std::abs(drawn.blue() - expected.blue()) <= 2;
  if (close) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "drawn " << drawn.name().toStdString() << ", expected "
                                       << expected.name().toStdString();
}

TEST_F(ThemeLook, TheControlsStyleDrawsThePalette) {
  // A look whose colours tell the roles apart.
  settings::VisualThemeInput input;
  input.accent = QColor(0xC2, 0x18, 0x5B);
  input.dark = true;
  m_appParts.theme.setValues(settings::buildThemeData(input));
  const shared::Theme& look = m_appParts.theme;

  QQuickItem* raised = showElement("import Vynora.Shared", R"(
      Column {
        x: 20; y: 20; spacing: 20
        Button { objectName: "raised"; text: "Speichern"; onClicked: dialog.open() }
        Button { objectName: "danger"; flat: true; text: "Löschen"; palette.buttonText: Theme.error }
        Switch { objectName: "toggle" }
      }
      Dialog { id: dialog; objectName: "dialog"; x: 200; y: 40; width: 220; height: 160; modal: true })",
                                   "raised", "color: Theme.background");
  ASSERT_NE(raised, nullptr);
  QQuickItem* toggle = findInWindow(m_window, QStringLiteral("toggle"));
  ASSERT_NE(toggle, nullptr);

  // The raised button: its background in the primary colour, 50 high, rounded 12.
  auto* buttonBackground = raised->property("background").value<QQuickItem*>();
  ASSERT_NE(buttonBackground, nullptr);
  EXPECT_EQ(buttonBackground->height(), look.buttonMinHeight());
  EXPECT_EQ(buttonBackground->property("radius").toReal(), look.buttonRadius());
  EXPECT_TRUE(near(pixelAt(m_window, buttonBackground, {6, buttonBackground->height() / 2}), look.primary()));

  // A text button marked as dangerous draws its label in the error colour.
  QQuickItem* danger = findInWindow(m_window, QStringLiteral("danger"));
  ASSERT_NE(danger, nullptr);
  auto* dangerLabel = danger->property("contentItem").value<QQuickItem*>();
  ASSERT_NE(dangerLabel, nullptr);
  EXPECT_EQ(dangerLabel->property("color").value<QColor>(), look.error());

  // The switch off: the thumb in the secondary text colour, the track in the divider colour.
  QQuickItem* thumb = findItem(toggle, QStringLiteral("switchThumb"));
  QQuickItem* track = findItem(toggle, QStringLiteral("switchTrack"));
  ASSERT_NE(thumb, nullptr);
  ASSERT_NE(track, nullptr);
  EXPECT_TRUE(near(pixelAt(m_window, thumb, {thumb->width() / 2, thumb->height() / 2}), look.textSecondary()));
  EXPECT_TRUE(near(pixelAt(m_window, track, {track->width() - 3, track->height() / 2}),
                   over(look.divider(), look.background())));

  // A click turns it on: the thumb moves over in the primary colour, the track is the primary
  // colour at 40 % over the window.
  click(m_window, toggle);
  ASSERT_TRUE(toggle->property("checked").toBool());
  ASSERT_TRUE(QTest::qWaitFor([&] { return thumb->x() + thumb->width() >= track->x() + track->width() - 0.5; }));
  EXPECT_TRUE(near(pixelAt(m_window, thumb, {thumb->width() / 2, thumb->height() / 2}), look.primary()));
  EXPECT_TRUE(near(pixelAt(m_window, track, {3, track->height() / 2}), over(look.switchTrackOn(), look.background())));

  // The button opens the dialog: its background the secondary background, rounded 16.
  click(m_window, raised);
  QQuickItem* dialogBackground = findInWindow(m_window, QStringLiteral("dialogBackground"));
  ASSERT_NE(dialogBackground, nullptr);
  QQuickItem* dialogFrame = dialogBackground->parentItem();
  ASSERT_NE(dialogFrame, nullptr);
  // Read once it has grown in whole: the dialog says so when its opening ends, whose last step
  // may leave the scale a hair below 1 (0.9999999999998 seen under load): full size and opaque to
  // well under a pixel.
  QObject* dialog = m_window->findChild<QObject*>(QStringLiteral("dialog"));
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }));
  EXPECT_TRUE(dialogBackground->isVisible());
  EXPECT_NEAR(dialogFrame->opacity(), 1.0, 1e-3);
  EXPECT_NEAR(dialogFrame->scale(), 1.0, 1e-3);
  EXPECT_EQ(dialogBackground->property("radius").toReal(), look.dialogRadius());
  EXPECT_TRUE(near(pixelAt(m_window, dialogBackground, {dialogBackground->width() / 2, dialogBackground->height() - 8}),
                   look.surface()));
  EXPECT_EQ(look.dialogBackground(), look.surface());
}

TEST_F(ThemeLook, AThemesChatBackgroundPictureIsDrawnFromHttpsAndAnHttpOneIsRefused) {
  // The pictures of this run in a data folder of its own.
  QTemporaryDir data;
  ASSERT_TRUE(data.isValid());
  const QByteArray previousData = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", data.path().toUtf8());

  // The picture, one colour, served over HTTPS by the fake app server.
  const QColor pictureColour(0xC0, 0x40, 0x80);
  QImage picture(64, 64, QImage::Format_RGB32);
  picture.fill(pictureColour);
  QByteArray png;
  {
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
  }
  FakeHomeserver pictureHome;
  FakeAppServerOptions options;
  options.extraAreas.push_back([png](appserver::AppRouter& router) {
    router.add("GET", "/bilder/hintergrund.png", appserver::AppAccess::Anyone,
               [png](appserver::AppCall&, appserver::AppState&) {
                 appserver::AppReply reply;
                 reply.rawBody = png.toStdString();
                 reply.headers["Content-Length"] = std::to_string(png.size());
                 reply.contentType = "image/png";
                 return reply;
               });
  });
  FakeAppServer pictures(pictureHome, options);
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setCaCertificates(QSslCertificate::fromData(QByteArray::fromStdString(pictures.caPem())));
  const auto http = std::make_shared<shared::HttpClient>(tls);
  // The app's cache in the signed-in account's folder, over a client that trusts the test CA.
  m_appParts.themeImages = app::makeThemeImageCache([http] { return http; });

  FlowAccounts accounts = FlowAccounts::registerNew("ich", "partnerin");
  RoomPair::sendConfirmed(accounts.me, accounts.groupId, QStringLiteral("Wie gefällt dir das Bild?"));
  backend::AccountGraph& graph = installFor(accounts.me);
  chatlist::startAccountChatList(graph);
  syncInto(accounts.me, graph.roomMirror());

  const QColor themeColour(0x20, 0x40, 0x60);
  const auto themeWith = [&](const QString& address) {
    settings::AppTheme theme = settings::builtinThemes().first();
    settings::ChatBackgroundStyle style;
    style.type = settings::ChatBackgroundType::image;
    style.color = settings::colorToHexText(themeColour);
    style.imageUrl = address;
    theme.chatBackground = style;
    return theme;
  };
  const auto openChat = [&](const settings::AppTheme& theme) -> QQuickItem* {
    nextCase();
    useTheme(theme, 1.0);
    app::Router::instance().go(QStringLiteral("/chat/") +
                               QString::fromLatin1(QUrl::toPercentEncoding(accounts.groupId)));
    showRouterView(720, 900);
    return shownScreen();
  };
  const auto pictureRequests = [&] { return pictures.requests("GET", "/bilder/").size(); };

  // The shown chat's parts, looked up anew: the page may be built again while it opens.
  const auto shownPart = [&](const char* name) { return findItem(shownScreen(), QString::fromLatin1(name)); };
  const auto pictureShown = [&] {
    QQuickItem* image = shownPart("chatThemeBackgroundImage");
    return image && image->isVisible();
  };

  // https: fetched once, drawn behind the messages, kept in the account's folder.
  const QString https = QString::fromStdString(pictures.baseUrl()) + QStringLiteral("/bilder/hintergrund.png");
  ASSERT_NE(openChat(themeWith(https)), nullptr);
  ASSERT_TRUE(QTest::qWaitFor(pictureShown, 20000))
      << m_capture->linesStartingWith(QStringLiteral("[Design]")).join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(pictureRequests(), 1u);
  QQuickItem* area = shownPart("messageArea");
  ASSERT_NE(area, nullptr);
  EXPECT_TRUE(near(pixelAt(m_window, area, {area->width() / 2, 12}), pictureColour));
  const QString file = shownPart("chatThemeBackgroundImage")->property("source").toUrl().toLocalFile();
  const QString folder = shared::themeImageFolderFor(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                                                     accounts.me.userId());
  EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(folder).absoluteFilePath());
  EXPECT_TRUE(QFileInfo(file).isFile());

  // Opened again: drawn from the folder, not fetched again.
  ASSERT_NE(openChat(themeWith(https)), nullptr);
  ASSERT_TRUE(QTest::qWaitFor(pictureShown, 20000));
  EXPECT_EQ(pictureRequests(), 1u);

  // http: refused with one developer-log line, nothing asked, the theme's colour drawn.
  m_capture->clear();
  const QString plain =
      QString::fromStdString(pictures.baseUrl()).replace(QStringLiteral("https://"), QStringLiteral("http://")) +
      QStringLiteral("/bilder/hintergrund.png");
  const QString refusal = QStringLiteral("[Design] Chat-Hintergrund nicht geladen: nur https-Adressen (http)");
  ASSERT_NE(openChat(themeWith(plain)), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !m_capture->linesStartingWith(refusal).isEmpty(); }));
  EXPECT_EQ(m_capture->linesStartingWith(QStringLiteral("[Design] Chat-Hintergrund nicht geladen: ")).size(), 1);
  EXPECT_FALSE(pictureShown());
  EXPECT_EQ(pictureRequests(), 1u);
  area = shownPart("messageArea");
  ASSERT_NE(area, nullptr);
  EXPECT_TRUE(near(pixelAt(m_window, area, {area->width() / 2, 12}), themeColour));

  if (previousData.isEmpty()) {
    qunsetenv("XDG_DATA_HOME");
  } else {
    qputenv("XDG_DATA_HOME", previousData);
  }
}

}  // namespace
}  // namespace diz::testing
