// A whole conversation between two members through the app's chat page offscreen, on the real
// native core against the local servers (home server and app server on one HTTPS origin): the
// app is signed in as one member, then as the other, each time composed as the start composes
// it. Anna writes a text with a link, whose card her page fetches, and drops a picture; Ben's
// page shows the card and zooms into the picture; Anna edits and pins the text; Ben finds it by its new words and
// reports it; Anna deletes a message for everyone and Ben's page shows it deleted; Ben forwards the picture, which goes
// up anew and is booked on the space; and a file that a second start of the app shares lands in the chat Ben picks.

#include "app_state.h"
#include "bridge/operations.h"
#include "installed_account.h"
#include "local_servers.h"
#include "matrix_http.h"
#include "native_account.h"
#include "room_pair.h"
#include "run_task.h"
#include "test_homeserver.h"

#include "app/app_parts.h"
#include "app/router/route_table.h"
#include "app/router/router.h"
#include "app/shell/app_shell.h"
#include "app/shell/local_link_channel.h"
#include "app/shell/shared_content.h"
#include "app/shell/shell_composition.h"
#include "app/start/app_lifecycle.h"
#include "app/start/picker_wiring.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "chat/composer/upload_report.h"
#include "chat/pickers/picker_services.h"
#include "chat/preview/link_preview_fetcher.h"
#include "chat/view/chat_screen_controller.h"
#include "page_server.h"
#include "qml_fixture.h"
#include "shared/trusted_roots.h"
#include "shots.h"
#include "window_input.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>

#include <nlohmann/json.hpp>

#include <iostream>
#include <thread>
#include "app_plugin_import.h"

namespace diz::testing {
namespace {

// The one origin of this test process. The test home server, the native core and the app's
// shared roots are pointed at it before any of them is first used; never destroyed, like the
// test home server, since native workers may still reach it while the process ends.
LocalServers& localServers() {
  static LocalServers* servers = [] {
    auto* made = new LocalServers();
    static QTemporaryDir folder;
    const QByteArray caFile = QByteArray::fromStdString(made->writeCaFile(folder.path().toStdString()));
    qputenv("VYNORA_TEST_HOMESERVER", QByteArray::fromStdString(made->baseUrl()));
    qputenv("VYNORA_TEST_CA_FILE", caFile);
    qputenv(shared::TrustedRoots::kExtraCaVariable, caFile);
    return made;
  }();
  return *servers;
}

QString escaped(const QString& segment) { return QString::fromLatin1(QUrl::toPercentEncoding(segment)); }

// A picture with something to zoom into: a sky, a sun and a meadow.
QByteArray pictureBytes() {
  QImage image(480, 320, QImage::Format_RGB32);
  image.fill(QColor(120, 180, 230));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(250, 210, 60));
  painter.drawEllipse(QPointF(360, 90), 50, 50);
  painter.setBrush(QColor(70, 150, 70));
  painter.drawRect(0, 220, 480, 100);
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

class ConversationFlow : public QmlFixture {
 protected:
  void SetUp() override {
    localServers();
    QmlFixture::SetUp();
    app::RouterSlots inputs;
    inputs.signedIn = [] { return true; };
    inputs.onboardingDone = [] { return true; };
    app::Router::instance().configure(app::appRouteTable(), inputs);
    // As the start installs them: the pickers send through the installed account.
    pickers::PickerServices::install(app::appPickerServices());
    ASSERT_TRUE(files.isValid());
  }
  void TearDown() override {
    m_engine.reset();
    pickers::PickerServices::uninstall();
    chat::LinkPreviewFetcher::installShared(nullptr);
    backend::DizBackend::uninstall();
    QmlFixture::TearDown();
    app::Router::instance().reset();
  }

  // The app signed in as this account, its chat page open on the room: the earlier screens and
  // account go first, as at a sign-out.
  QQuickItem* openChatAs(NativeAccount& account, const QString& roomId) {
    m_engine.reset();
    backend::DizBackend::uninstall();
    freshEngine();
    backend::AccountGraph& graph = installFor(account);
    graph.mirrorService().setNativeSessionActive(true);
    // Every room the account's store holds, as the warm start fills a new mirror, then what
    // changed since the last cycle.
    syncInto(account, graph.roomMirror());
    backfillInto(account, graph.roomMirror());
    app::Router::instance().go(QStringLiteral("/chat/") + escaped(roomId));
    showRouterView(720, 900);
    QQuickItem* screen = shownScreen();
    EXPECT_NE(screen, nullptr);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          syncInto(account, graph.roomMirror());
          QQuickItem* field = findItem(screen, QStringLiteral("composerField"));
          return field && field->isVisible();
        },
        60000))
        << "the chat page shows its composer";
    return screen;
  }
  backend::AccountGraph& graph() { return backend::DizBackend::instance().graph(); }

  static QQuickItem* bubbleWhere(QQuickItem* screen, const std::function<bool(QQuickItem*)>& matches) {
    for (QQuickItem* bubble : findItems(screen, QStringLiteral("messageBubble"))) {
      if (bubble->isVisible() && bubble->property("eventId").toString().startsWith(QLatin1Char('$')) &&
          matches(bubble)) {
        return bubble;
      }
    }
    return nullptr;
  }
  static QQuickItem* bubbleWith(QQuickItem* screen, const QString& text) {
    return bubbleWhere(screen, [&](QQuickItem* bubble) { return bubble->property("displayText").toString() == text; });
  }
  static QQuickItem* bubbleOf(QQuickItem* screen, const QString& eventId) {
    return bubbleWhere(screen, [&](QQuickItem* bubble) { return bubble->property("eventId").toString() == eventId; });
  }
  static QString shownBubbles(QQuickItem* screen) {
    QStringList shown;
    for (QQuickItem* bubble : findItems(screen, QStringLiteral("messageBubble"))) {
      if (!bubble->isVisible()) continue;
      shown.append(bubble->property("eventId").toString() + QLatin1Char(' ') + bubble->property("kind").toString() +
                   QLatin1Char(' ') + bubble->property("displayText").toString());
    }
    return shown.join(QStringLiteral("; "));
  }
  // The rooms a picker lists, for a failure's message.
  static QString rowsOf(QQuickItem* page) {
    QStringList rows;
    for (QQuickItem* row : findItems(page, QStringLiteral("pickerRow"))) {
      rows.append(row->property("roomId").toString() + (row->isVisible() ? QString() : QStringLiteral(" (hidden)")));
    }
    return rows.join(QStringLiteral("; "));
  }
  QQuickItem* shownInWindow(const char* name) {
    QQuickItem* item = findInWindow(m_window, QString::fromLatin1(name));
    return item && item->isVisible() ? item : nullptr;
  }
  // A sheet entry or dialog button clicked through the window, once it shows.
  void press(const char* name) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownInWindow(name) != nullptr; }, 10000)) << name;
    ASSERT_TRUE(clickThrough(m_window, shownInWindow(name), Qt::LeftButton, 10000)) << name;
  }
  void tap(QQuickItem* item) { ASSERT_TRUE(clickThrough(m_window, item, Qt::LeftButton, 10000)); }
  // The chat menu's search entry, as a user opens the menu and picks it.
  void openSearch(QQuickItem* screen) {
    tap(findItem(screen, QStringLiteral("chatMenuButton")));
    tap(qobject_cast<QQuickItem*>(screen->findChild<QObject*>(QStringLiteral("searchItem"))));
  }
  // A non-visual object by its name (a popup), below any item of the visual tree from root.
  static QObject* objectIn(QQuickItem* root, const QString& name) {
    if (!root) return nullptr;
    if (QObject* found = root->findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return found;
    const QList<QQuickItem*> children = root->childItems();
    for (QQuickItem* child : children) {
      if (QObject* found = objectIn(child, name)) return found;
    }
    return nullptr;
  }
  // Drawn whole: no fade or zoom of it or its parents still running.
  static bool standsFully(QQuickItem* item) {
    if (!item) return false;
    for (QQuickItem* at = item; at; at = at->parentItem()) {
      if (at->opacity() < 1.0 || at->scale() != 1.0) return false;
    }
    return true;
  }
  // The opacity and scale of the item and its parents, for a message.
  static QString motionOf(QQuickItem* item) {
    QStringList chain;
    for (QQuickItem* at = item; at; at = at->parentItem()) {
      chain.append(QString::fromLatin1(at->metaObject()->className()) + QLatin1Char(' ') +
                   QString::number(at->opacity()) + QLatin1Char('/') + QString::number(at->scale()));
    }
    return chain.join(QStringLiteral(" < "));
  }
  // The action sheet of the bubble, opened by a right click on it, once it stands fully open.
  ::testing::AssertionResult openSheetOn(QQuickItem* bubble) {
    if (!bubble) return ::testing::AssertionFailure() << "no bubble";
    ::testing::AssertionResult clicked =
        clickThrough(m_window, findItem(bubble, QStringLiteral("actionGestures")), Qt::RightButton);
    if (!clicked) return clicked;
    const bool open = QTest::qWaitFor(
        [&] {
          const QObject* sheet = objectIn(m_window->contentItem(), QStringLiteral("messageActionSheet"));
          return shownInWindow("actionClose") != nullptr && sheet && sheet->property("position").toDouble() >= 1.0;
        },
        10000);
    return open ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "the sheet did not open";
  }
  void closeSheet() {
    if (shownInWindow("actionClose")) ASSERT_NO_FATAL_FAILURE(press("actionClose"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownInWindow("actionClose") == nullptr; }, 10000));
  }

  // The room's events on the server as the member reads them.
  static Json eventsOn(const NativeAccount& member, const QString& roomId) {
    return RoomPair::serverEvents(member, roomId);
  }
  static std::optional<Json> eventWhere(const NativeAccount& member, const QString& roomId,
                                        const std::function<bool(const Json&)>& matches) {
    for (const Json& event : eventsOn(member, roomId)) {
      if (matches(event)) return event;
    }
    return std::nullopt;
  }
  // The bodies the app server booked.
  static std::vector<nlohmann::json> storageReports() {
    std::vector<nlohmann::json> bodies;
    for (const auto& request : localServers().appServer().requests("POST", chat::kStorageReportPath)) {
      bodies.push_back(nlohmann::json::parse(request.body));
    }
    return bodies;
  }
  static bool bookedFor(const std::string& mediaId, const QString& spaceId) {
    for (const nlohmann::json& body : storageReports()) {
      if (body.value("media_id", std::string()) == mediaId && body.value("subject_type", std::string()) == "space" &&
          body.value("subject_id", std::string()) == s(spaceId)) {
        return true;
      }
    }
    return false;
  }
  static std::string mediaIdOf(const Json& event) {
    const std::string url = event.value("content", Json::object()).value("url", std::string());
    return url.substr(url.rfind('/') + 1);
  }

  QTemporaryDir files;
};

TEST_F(ConversationFlow, ALinkAPictureAnEditAPinAReportADeletionAForwardAndAShareBetweenTwoMembers) {
  chat::pages::PageServer pages;
  chat::LinkPreviewFetcher::Parts fetching;
  fetching.tls = pages.tls();
  fetching.network = pages.network();
  chat::LinkPreviewFetcher::installShared(std::make_shared<chat::LinkPreviewFetcher>(fetching));

  NativeAccount anna = NativeAccount::registerNew("anna");
  anna.openMirror();
  anna.takeOverSession();
  NativeAccount ben = NativeAccount::registerNew("ben");
  ben.openMirror();
  ben.takeOverSession();
  // Anna's space, which one joins on invitation only, with two chats in it; Ben is a member of
  // all three. In such a space the members' cards show to each other.
  NewRoom space;
  space.name = QStringLiteral("Verein");
  space.isSpace = true;
  space.invitees = {ben.userId()};
  const QString spaceId = anna.createRoom(space);
  runTask(bridge::nativeJoinRoom(ben.mirror(), spaceId));
  const MatrixHttp http(TestHomeserver::instance());
  const std::string serverName = s(anna.userId()).substr(s(anna.userId()).find(':') + 1);
  const auto inSpace = [&](const char* name) {
    NewRoom room;
    room.name = QString::fromLatin1(name);
    room.invitees = {ben.userId()};
    room.initialState = Json::array(
        {Json{{"type", "m.space.parent"}, {"state_key", s(spaceId)}, {"content", {{"via", {serverName}}}}}});
    QString id = anna.createRoom(room);
    http.callOk("PUT",
                "/_matrix/client/v3/rooms/" + MatrixHttp::escape(s(spaceId)) + "/state/m.space.child/" +
                    MatrixHttp::escape(s(id)),
                Json{{"via", {serverName}}}, anna.token());
    runTask(bridge::nativeJoinRoom(ben.mirror(), id));
    return id;
  };
  const QString chatId = inSpace("Stammtisch");
  const QString shelfId = inSpace("Ablage");

  // Anna writes the link; her composer shows the card after the pause and sends it along.
  QQuickItem* screen = openChatAs(anna, chatId);
  ASSERT_NE(screen, nullptr);
  QQuickItem* field = findItem(screen, QStringLiteral("composerField"));
  const QString linkText = QStringLiteral("Fest am Samstag https://page.example/page");
  ASSERT_TRUE(typeThrough(m_window, field, linkText));
  QQuickItem* composerCard = findItem(screen, QStringLiteral("composerLinkPreview"));
  ASSERT_NE(composerCard, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return composerCard->isVisible(); }, 30000)) << "the composer's card";
  saveShot(m_window, QStringLiteral("composer-link-card"));
  tap(findItem(screen, QStringLiteral("composerSendButton")));
  std::optional<Json> linkEvent;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        linkEvent = eventWhere(anna, chatId, [&](const Json& event) {
          const Json content = event.value("content", Json::object());
          return content.value("body", std::string()) == s(linkText) && content.contains("com.diz.link_vorschau");
        });
        return linkEvent.has_value();
      },
      60000))
      << "the text goes out with its card";
  const QString linkId = q(linkEvent->value("event_id", std::string()));

  // She drops a picture on the page: it goes up and is booked on the space.
  const QString picturePath = files.filePath(QStringLiteral("bild.png"));
  {
    QFile picture(picturePath);
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write(pictureBytes());
  }
  auto* annasChat = screen->property("controller").value<chatview::ChatScreenController*>();
  ASSERT_NE(annasChat, nullptr);
  // The drop as the page's drop area hands it on: the offscreen window takes no drag from outside
  // the app.
  annasChat->sendDroppedFile(picturePath);
  const auto pictureIn = [&](const NativeAccount& member, const QString& roomId, const std::string& except) {
    return eventWhere(member, roomId, [&](const Json& event) {
      const Json content = event.value("content", Json::object());
      return content.value("msgtype", std::string()) == "m.image" && mediaIdOf(event) != except;
    });
  };
  std::optional<Json> pictureEvent;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        pictureEvent = pictureIn(anna, chatId, {});
        return pictureEvent.has_value();
      },
      60000))
      << "the dropped picture is sent";
  const QString pictureId = q(pictureEvent->value("event_id", std::string()));
  const std::string pictureMedia = mediaIdOf(*pictureEvent);
  ASSERT_TRUE(QTest::qWaitFor([&] { return bookedFor(pictureMedia, spaceId); }, 30000))
      << "the upload is booked on the space";
  // And a last line she will take back.
  const QString mistake = QStringLiteral("Falscher Chat");
  const QString mistakeId = RoomPair::sendConfirmed(anna, chatId, mistake);

  // Ben's page shows the text with the card it carries, the picture and the line.
  screen = openChatAs(ben, chatId);
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        syncInto(ben, graph().roomMirror());
        QQuickItem* card = bubbleOf(screen, linkId)
                               ? findItem(bubbleOf(screen, linkId), QStringLiteral("bubbleLinkPreview"))
                               : nullptr;
        return card && card->isVisible() && bubbleOf(screen, pictureId) && bubbleOf(screen, mistakeId);
      },
      90000))
      << shownBubbles(screen).toStdString();
  QQuickItem* card = findItem(bubbleOf(screen, linkId), QStringLiteral("bubbleLinkPreview"));
  EXPECT_EQ(textOf(findItem(card, QStringLiteral("linkPreviewTitle"))), QStringLiteral("Seite & Titel"));
  EXPECT_EQ(textOf(findItem(card, QStringLiteral("linkPreviewHost"))), QStringLiteral("page.example"));
  EXPECT_EQ(bubbleOf(screen, pictureId)->property("kind").toString(), QStringLiteral("image"));
  saveShot(m_window, QStringLiteral("bubble-link-card"));

  // He opens the picture and zooms into it with the wheel.
  QQuickItem* tile = findItem(bubbleOf(screen, pictureId), QStringLiteral("messageImage"));
  ASSERT_NE(tile, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return tile->property("status").toString() == QStringLiteral("ready"); }, 30000))
      << tile->property("status").toString().toStdString();
  tap(tile);
  QQuickItem* viewerImage = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        viewerImage = shownInWindow("viewerImage");
        return viewerImage && viewerImage->property("status").toString() == QStringLiteral("ready");
      },
      30000))
      << "the viewer shows the fetched picture";
  // The viewer the picture stands in.
  QObject* viewer = objectIn(bubbleOf(screen, pictureId), QStringLiteral("imageViewer"));
  ASSERT_NE(viewer, nullptr);
  const QPoint sun =
      viewerImage->mapToScene(QPointF(viewerImage->width() * 0.7, viewerImage->height() * 0.35)).toPoint();
  for (int notch = 0; notch < 4; ++notch) {
    QWheelEvent wheel(sun, m_window->mapToGlobal(sun), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QGuiApplication::sendEvent(m_window, &wheel);
  }
  EXPECT_TRUE(viewer->property("zoomed").toBool());
  ASSERT_TRUE(QTest::qWaitFor([&] { return viewer->property("opened").toBool(); }, 10000));
  saveShot(m_window, QStringLiteral("viewer-zoomed"));
  tap(shownInWindow("viewerClose"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownInWindow("viewerImage") == nullptr; }, 10000));

  // Anna edits the text and pins it through her sheet.
  screen = openChatAs(anna, chatId);
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        syncInto(anna, graph().roomMirror());
        return bubbleOf(screen, linkId) != nullptr;
      },
      90000));
  ASSERT_TRUE(openSheetOn(bubbleOf(screen, linkId)));
  saveShot(m_window, QStringLiteral("action-sheet"));
  press("actionEdit");
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownInWindow("messageEditField") != nullptr; }, 10000));
  const QString edited = QStringLiteral("Fest am Sonntag https://page.example/page");
  ASSERT_TRUE(typeThrough(m_window, shownInWindow("messageEditField"), edited));
  press("messageEditSave");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        syncInto(anna, graph().roomMirror());
        return bubbleWith(screen, edited) != nullptr;
      },
      90000))
      << shownBubbles(screen).toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownInWindow("messageEditField") == nullptr; }, 10000));
  ASSERT_TRUE(openSheetOn(bubbleWith(screen, edited)));
  ASSERT_NE(shownInWindow("actionPin"), nullptr) << "the room's creator may pin";
  press("actionPin");
  const std::string pinnedPath =
      "/_matrix/client/v3/rooms/" + MatrixHttp::escape(s(chatId)) + "/state/m.room.pinned_events";
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const HttpAnswer answer = http.call("GET", pinnedPath, nullptr, anna.token());
        return answer.status == 200 && answer.json().value("pinned", Json::array()) == Json::array({s(linkId)});
      },
      60000))
      << "the text is pinned on the server";

  // Ben's page: the pinned strip names the edited text, the search finds it by its new words
  // only, and he reports it from his sheet.
  screen = openChatAs(ben, chatId);
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        syncInto(ben, graph().roomMirror());
        QQuickItem* preview = findItem(screen, QStringLiteral("pinnedPreview"));
        return bubbleWith(screen, edited) && preview && preview->isVisible() && textOf(preview) == edited;
      },
      90000))
      << shownBubbles(screen).toStdString()
      << " pinned: " << textOf(findItem(screen, QStringLiteral("pinnedPreview"))).toStdString();
  auto* bensChat = screen->property("controller").value<chatview::ChatScreenController*>();
  ASSERT_NE(bensChat, nullptr);
  ASSERT_NO_FATAL_FAILURE(openSearch(screen));
  QQuickItem* search = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        search = findItem(screen, QStringLiteral("chatSearchField"));
        return search && search->isVisible();
      },
      10000));
  ASSERT_TRUE(typeThrough(m_window, search, QStringLiteral("samstag")));
  EXPECT_EQ(bensChat->searchHitCount(), 0) << "the old words are gone";
  ASSERT_TRUE(typeThrough(m_window, search, QStringLiteral("sonntag")));
  EXPECT_EQ(bensChat->searchHitCount(), 1);
  EXPECT_EQ(bensChat->search().currentHit(), linkId);
  saveShot(m_window, QStringLiteral("search-bar-hits"));
  tap(findItem(screen, QStringLiteral("chatSearchClose")));

  ASSERT_TRUE(openSheetOn(bubbleWith(screen, edited)));
  EXPECT_EQ(shownInWindow("actionEdit"), nullptr) << "another member's text is not Ben's to edit";
  press("actionReport");
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownInWindow("reportSubmit") != nullptr; }, 10000));
  // For the picture only: the dialog once its opening has run.
  if (!QTest::qWaitFor([&] { return standsFully(shownInWindow("reportSubmit")); }, 20000)) {
    std::cerr << "the report dialog still moves: " << motionOf(shownInWindow("reportSubmit")).toStdString() << '\n';
  }
  saveShot(m_window, QStringLiteral("report-dialog"));
  press("reportSubmit");
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownInWindow("reportSubmit") == nullptr; }, 30000))
      << "the dialog closes once the report went out";
  const Json reports = localServers().homeserver().reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].value("event_id", std::string()), s(linkId));
  EXPECT_EQ(reports[0].value("room_id", std::string()), s(chatId));

  // Anna takes her last line back for everyone; Ben's page shows it deleted.
  http.callOk("PUT",
              "/_matrix/client/v3/rooms/" + MatrixHttp::escape(s(chatId)) + "/redact/" +
                  MatrixHttp::escape(s(mistakeId)) + "/zurueck1",
              Json::object(), anna.token());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        syncInto(ben, graph().roomMirror());
        QQuickItem* bubble = bubbleOf(screen, mistakeId);
        QQuickItem* line = bubble ? findItem(bubble, QStringLiteral("redactedLine")) : nullptr;
        return line && line->isVisible() && textOf(line) == QStringLiteral("Nachricht gelöscht");
      },
      90000))
      << shownBubbles(screen).toStdString();

  // Ben forwards the picture into the other chat from his sheet: it goes up anew and is booked.
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownInWindow("actionClose") == nullptr; }, 10000));
  ASSERT_TRUE(openSheetOn(bubbleOf(screen, pictureId)));
  press("actionForward");
  QQuickItem* forwardPage = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        forwardPage = shownScreen();
        return forwardPage && forwardPage->objectName() == QStringLiteral("forwardMessageDialog");
      },
      10000));
  QQuickItem* shelfRow = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (QQuickItem* row : findItems(forwardPage, QStringLiteral("pickerRow"))) {
          if (row->isVisible() && row->property("roomId").toString() == shelfId) shelfRow = row;
        }
        return shelfRow != nullptr;
      },
      10000))
      << rowsOf(forwardPage).toStdString();
  tap(shelfRow);
  press("forwardConfirm");
  std::optional<Json> forwarded;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        forwarded = pictureIn(ben, shelfId, pictureMedia);
        return forwarded.has_value();
      },
      60000))
      << "the forwarded picture arrives with a file of its own";
  EXPECT_EQ(forwarded->value("sender", std::string()), s(ben.userId()));
  {
    const Json sentInfo = pictureEvent->value("content", Json::object()).value("info", Json::object());
    const Json forwardedInfo = forwarded->value("content", Json::object()).value("info", Json::object());
    ASSERT_GT(sentInfo.value("w", 0), 0) << sentInfo.dump();
    EXPECT_EQ(forwardedInfo.value("w", 0), sentInfo.value("w", 0)) << "the picture keeps its width";
    EXPECT_EQ(forwardedInfo.value("h", 0), sentInfo.value("h", 0)) << "and its height";
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return bookedFor(mediaIdOf(*forwarded), spaceId); }, 30000))
      << "the new upload is booked on the space";
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return shownScreen() && shownScreen()->objectName() == QStringLiteral("chatScreen"); }, 30000))
      << "the forward page closes";

  // A second start shares a file; the running app's shell takes it over the local channel and
  // opens the share picker, and the file lands in the chat Ben picks.
  const QString channelName = files.filePath(QStringLiteral("links"));
  app::LocalLinkChannel channel(std::nullopt);
  ASSERT_TRUE(channel.listen(channelName));
  app::AppLifecycle lifecycle;
  app::ShellHooks hooks;
  hooks.linkSource = &channel;
  const std::unique_ptr<app::AppShell> shell = app::makeAppShell(lifecycle, hooks, {});
  const QString notesPath = files.filePath(QStringLiteral("protokoll.txt"));
  {
    QFile notes(notesPath);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("Tagesordnung: Fest");
  }
  const std::optional<app::AppLinkSource::Shared> shared =
      app::sharedFromArguments({QStringLiteral("vynora"), QStringLiteral("--share"), notesPath});
  ASSERT_TRUE(shared.has_value());
  bool handed = false;
  std::thread secondStart([&] { handed = app::LocalLinkChannel::handOverShare(channelName, *shared); });
  QQuickItem* picker = nullptr;
  const bool pickerShown = QTest::qWaitFor(
      [&] {
        picker = shownScreen();
        return picker && picker->objectName() == QStringLiteral("shareTargetPicker");
      },
      30000);
  secondStart.join();
  ASSERT_TRUE(handed);
  ASSERT_TRUE(pickerShown);
  QQuickItem* targetRow = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (QQuickItem* row : findItems(picker, QStringLiteral("pickerRow"))) {
          if (row->isVisible() && row->property("roomId").toString() == chatId) targetRow = row;
        }
        return targetRow != nullptr;
      },
      10000));
  tap(targetRow);
  std::optional<Json> sharedFile;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        sharedFile = eventWhere(ben, chatId, [](const Json& event) {
          return event.value("content", Json::object()).value("body", std::string()) == "protokoll.txt";
        });
        return sharedFile.has_value();
      },
      60000))
      << "the shared file lands in the picked chat";
  EXPECT_EQ(sharedFile->value("sender", std::string()), s(ben.userId()));
  EXPECT_EQ(sharedFile->value("content", Json::object()).value("msgtype", std::string()), "m.file");
  EXPECT_TRUE(QTest::qWaitFor([&] { return bookedFor(mediaIdOf(*sharedFile), spaceId); }, 30000))
      << "the shared upload is booked too";
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return shownScreen() && shownScreen()->objectName() == QStringLiteral("chatScreen"); }, 30000))
      << "the picker closes after the send";
}

}  // namespace
}  // namespace diz::testing
