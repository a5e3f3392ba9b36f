// The composer's helpers through the app's composition, offscreen on the real native core and the
// fake servers: the start's file stores and sticker service (installFileStores) fetch the served
// manifest, the chat page's sticker panel sends a sticker that the partner receives, and the
// in-app keyboard opens on focus, types by touch (an alternate, two fingers at once) and offers
// a learned word.

#include "app_state.h"
#include "bridge/operations.h"
#include "fake_app_server.h"
#include "flow_accounts.h"
#include "installed_account.h"
#include "native_account.h"
#include "room_pair.h"
#include "run_task.h"
#include "test_homeserver.h"
#include "window_input.h"

#include "app/router/route_table.h"
#include "app/router/router.h"
#include "app/run_startup.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/media_service.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/storage/preferences_store.h"
#include "chat/stickers/sticker_service.h"
#include "chat/storage/encrypted_file_store.h"
#include "chat/view/chat_screen_hooks.h"
#include "qml_fixture.h"
#include "shared/http_client.h"
#include "shared/trusted_roots.h"
#include "shots.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPointingDevice>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include "app_plugin_import.h"

namespace diz::testing {
namespace {

// Drives the chat page as a user would, with clicks and touches on the real window, and looks at
// the result in the composer's field or in the partner's timeline. Each test registers two
// accounts, installs the first one's backend and syncs it, installs the file stores and then opens
// the group's chat through the router. The stores, the sticker service, the user switches and the
// backend are installed globally, so TearDown() has to take them out again for the next test. Most
// steps poll, because rooms, panels and key layouts arrive only while the event loop runs.
class ComposerHelpersFlow : public QmlFixture {
 protected:
  void SetUp() override {
    QmlFixture::SetUp();
    app::RouterSlots inputs;
    // Both questions are answered with yes, so that openChat() can go straight to a chat's route.
    inputs.signedIn = [] { return true; };
    inputs.onboardingDone = [] { return true; };
    app::Router::instance().configure(app::appRouteTable(), inputs);
  }
  void TearDown() override {
    // The engine goes first, while the services its views may still use are in place; only then
    // are these uninstalled.
    m_engine.reset();
    chat::StickerService::install(nullptr);
    chat::EncryptedFileStore::install(nullptr);
    chatview::ChatScreenHooks::installUserSwitch({});
    backend::DizBackend::uninstall();
    QmlFixture::TearDown();
    app::Router::instance().reset();
  }
  // The start's file stores over this test's folder and preferences.
  void installStores(const QString& manifestUrl) {
    preferences = std::make_shared<backend::PreferencesStore>(dir.filePath(QStringLiteral("p.json")));
    // The address has to be in the preferences before installFileStores() runs, since that is how
    // it gets to the sticker service.
    preferences->setString(chat::StickerService::kManifestUrlKey, manifestUrl);
    app::StartupOptions options;
    // Kept in memory, so the test leaves nothing in the platform's key store.
    options.stores.secureStore = std::make_shared<backend::InMemorySecureStore>();
    options.stores.preferences = preferences;
    options.parts = &m_appParts;
    options.documentsFolder = dir.filePath(QStringLiteral("Dokumente"));
    // Taken over as it is now, so a test that needs its own client sets newHttpClient before
    // calling installStores().
    options.newHttpClient = newHttpClient;
    app::installFileStores(options);
  }
  QQuickItem* openChat(NativeAccount& me, backend::AccountGraph& graph, const QString& roomId) {
    // A room id contains characters such as ! and :, so it is percent-encoded to stay a single
    // path segment.
    app::Router::instance().go(QStringLiteral("/chat/") + QString::fromLatin1(QUrl::toPercentEncoding(roomId)));
    showRouterView(720, 900);
    QQuickItem* screen = shownScreen();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          // Each poll syncs once more, so the room can still arrive while the page waits for it.
          // The field is looked up anew each time, as it may not exist at first.
          syncInto(me, graph.roomMirror());
          QQuickItem* field = findItem(screen, QStringLiteral("composerField"));
          return field && field->isVisible();
        },
        60000));
    return screen;
  }
  // 64 by 64 pixels, the size that the manifest below states for the sticker.
  static QByteArray pngBytes() {
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
  }

  // Holds the preferences, the documents and the certificate file. As a member it outlives
  // TearDown(), so the folder is still there while the stores are uninstalled.
  QTemporaryDir dir;
  std::shared_ptr<backend::PreferencesStore> preferences;
  std::function<std::shared_ptr<shared::HttpClient>()> newHttpClient;
};

TEST_F(ComposerHelpersFlow, AStickerFromTheServedManifestReachesThePartner) {
  FlowAccounts accounts = FlowAccounts::registerNew("kleber", "empfaenger");
  // The invitation has to come before the join, and the partner's timeline is opened before
  // anything is sent.
  runTask(bridge::nativeInvite(accounts.me.mirror(), accounts.groupId, accounts.partner.userId()));
  runTask(bridge::nativeJoinRoom(accounts.partner.mirror(), accounts.groupId));
  accounts.partner.openTimeline(accounts.groupId);
  backend::AccountGraph& graph = installFor(accounts.me);
  syncInto(accounts.me, graph.roomMirror());

  // The pack's file lies on the home server's media repository.
  const std::optional<QUrl> mxc =
      runTask(graph.mediaService().upload(pngBytes(), QStringLiteral("katze.png"), QStringLiteral("image/png")));
  // The address given by the upload goes into the manifest and is compared again with what the
  // partner receives.
  ASSERT_TRUE(mxc);
  ASSERT_NE(TestHomeserver::instance().fake(), nullptr);
  FakeAppServer app(*TestHomeserver::instance().fake());
  {
    // The server may read its state from another thread, so the manifest is written under the
    // state's mutex. The block ends the lock before the first request needs it.
    std::lock_guard lock(app.state().mutex);
    // One pack with one sticker. Its id cat returns in the cell's name sticker_cat, its name Katze
    // in the body of the sent event and mxc_url in the event's url.
    app.state().stickerManifest =
        Json{{"packs", Json::array({Json{{"id", "cute_animals"},
                                         {"stickers", Json::array({Json{{"id", "cat"},
                                                                        {"emoji", "🐱"},
                                                                        {"name", "Katze"},
                                                                        {"mxc_url", mxc->toString().toStdString()},
                                                                        {"format", "png"},
                                                                        {"width", 64},
                                                                        {"height", 64}}})}}})}}
            .dump();
  }
  const QString caFile = dir.filePath(QStringLiteral("ca.pem"));
  {
    // The block closes the file, so the certificate is fully written before a client reads it.
    QFile file(caFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(app.caPem()));
  }
  // The server's certificate comes from its own authority, so the client is given that authority's
  // file as trusted root. The path is captured by copy, because the function is kept beyond this
  // test body.
  newHttpClient = [caFile] {
    return std::make_shared<shared::HttpClient>(shared::TrustedRoots(caFile).configuration());
  };
  installStores(QString::fromStdString(app.baseUrl()) + chat::StickerService::kManifestPath);
  chat::StickerService* stickers = chat::StickerService::installed();
  ASSERT_NE(stickers, nullptr);
  // Run to its end, so the pack count below does not depend on timing.
  runTask(stickers->refresh());
  ASSERT_EQ(stickers->packs().size(), 1) << "the start's service fetched the served manifest";

  QQuickItem* screen = openChat(accounts.me, graph, accounts.groupId);
  QQuickItem* button = findItem(screen, QStringLiteral("composerStickerButton"));
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return button->isVisible(); }, 10000)) << "shown while a pack is loaded";
  click(m_window, button);
  QQuickItem* cell = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // Looked up in every poll, since the panel creates its cells only after the click.
        cell = findItem(screen, QStringLiteral("sticker_cat"));
        if (!cell || !cell->isVisible() || cell->width() <= 0) return false;
        // Laid out: the cell lies inside the window.
        const QRectF area = cell->mapRectToScene(QRectF(0, 0, cell->width(), cell->height()));
        // A cell that is not yet inside the window would be missed by the click on its centre.
        return QRectF(0, 0, m_window->width(), m_window->height()).contains(area);
      },
      10000));
  saveShot(m_window, QStringLiteral("sticker_panel"));
  click(m_window, cell);
  // Closed means that the panel's item can no longer be found, not merely that it is hidden.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !findItem(screen, QStringLiteral("stickerPicker")); }, 10000))
      << "the panel closes";
  RoomPair::windowUntil(
      accounts.partner, accounts.groupId, "the sticker at the partner", [&](const bridge::TimelinePage& page) {
        return std::any_of(page.events.cbegin(), page.events.cend(), [&](const auto& event) {
          // The page holds other events of the room as well, so the type is checked before the
          // content is parsed.
          if (event.eventType != QLatin1String("m.sticker")) return false;
          const Json content = Json::parse(event.contentJson.toStdString());
          return content.value("url", "") == mxc->toString().toStdString() && content.value("body", "") == "Katze";
        });
      });
}

TEST_F(ComposerHelpersFlow, TheKeyboardTypesByTouchAndSuggestsALearnedWord) {
  FlowAccounts accounts = FlowAccounts::registerNew("tipper", "leser");
  backend::AccountGraph& graph = installFor(accounts.me);
  syncInto(accounts.me, graph.roomMirror());
  // This test runs no server at that address; it needs the stores but no stickers.
  installStores(QStringLiteral("https://127.0.0.1:1/_stickers/manifest.json"));
  // Turns on the in-app keyboard and its suggestions; every other switch answers no. It is
  // installed before the chat opens, so the composer finds it from the start.
  chatview::ChatScreenHooks::installUserSwitch([](const QString& key) {
    return key == QLatin1String("useInAppKeyboard") || key == QLatin1String("keyboardSuggestions");
  });
  QQuickItem* screen = openChat(accounts.me, graph, accounts.groupId);
  QQuickItem* field = findItem(screen, QStringLiteral("composerField"));
  EXPECT_TRUE(diz::testing::clickThrough(m_window, field));
  QQuickItem* keyboard = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        keyboard = findItem(screen, QStringLiteral("inAppKeyboard"));
        if (!keyboard || !keyboard->isVisible() || keyboard->height() <= 0) return false;
        // Laid out: neighbouring keys stand side by side.
        QQuickItem* g = findItem(keyboard, QStringLiteral("key_g"));
        QQuickItem* h = findItem(keyboard, QStringLiteral("key_h"));
        // Before the layout is done, keys can lie on top of each other and a tap could hit the
        // wrong one. Here h must start no further left than the right edge of g.
        return g && h && h->width() > 0 && h->mapToScene(QPointF()).x() >= g->mapToScene(QPointF()).x() + g->width();
      },
      10000))
      << "focus opens the keyboard";
  saveShot(m_window, QStringLiteral("keyboard_letters"));
  QPointingDevice* touch = QTest::createTouchDevice();
  // Reads the key's place at the moment of the call, since the layout can change. A missing key is
  // reported as a failure and gives the point (0, 0).
  const auto centre = [&](const char* name) {
    QQuickItem* key = findItem(keyboard, QString::fromUtf8(name));
    EXPECT_NE(key, nullptr) << name;
    return key ? key->mapToScene(QPointF(key->width() / 2, key->height() / 2)).toPoint() : QPoint();
  };
  // Each touchEvent() line sends its event when its temporary object is destroyed, so the press is
  // delivered before the release.
  const auto tap = [&](const char* name) {
    const QPoint at = centre(name);
    QTest::touchEvent(m_window, touch).press(0, at);
    QTest::touchEvent(m_window, touch).release(0, at);
  };
  for (const char* word : {"hallo", "hallo"}) {
    // Builds the key's name from the letter, so the h of hallo becomes key_h.
    for (const char* letter = word; *letter; ++letter) tap((std::string("key_") + *letter).c_str());
    tap("keySpace");
  }
  // Both words are typed in the same way; the capital letter at the start of the text comes from
  // the keyboard.
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(field) == QStringLiteral("Hallo hallo "); }, 10000))
      << textOf(field).toStdString();
  // Types ha without a space, so the word stays unfinished and hallo is a possible completion.
  tap("key_h");
  tap("key_a");
  QQuickItem* first = findItem(keyboard, QStringLiteral("keyboardSuggestion0"));
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return first->property("word").toString() == QStringLiteral("Hallo"); }, 10000))
      << "the learned word first: " << first->property("word").toString().toStdString();
  saveShot(m_window, QStringLiteral("keyboard_suggestions"));

  // Two fingers at once, each on its key.
  const QPoint s = centre("key_s");
  const QPoint e = centre("key_e");
  // Both presses are in one event and both releases in the next, so the two fingers are down
  // together. The s and e complete the ha from before to hase.
  QTest::touchEvent(m_window, touch).press(1, s).press(2, e);
  QTest::touchEvent(m_window, touch).release(1, s).release(2, e);
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(field).endsWith(QStringLiteral("hase")); }, 10000))
      << textOf(field).toStdString();
  // An alternate: hold a, slide to the fifth cell, let go.
  // One sequence for the whole gesture, so that the move continues the press.
  const QPoint a = centre("key_a");
  // The false stops the sequence from sending by itself when it is destroyed; each step goes out
  // with its own commit().
  QTest::QTouchEventSequence hold = QTest::touchEvent(m_window, touch, false);
  hold.press(3, a).commit();
  QQuickItem* fifth = nullptr;
  // Waiting runs the event loop while finger 3 stays down, which lets the long press come due.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        fifth = findItem(keyboard, QStringLiteral("alternate4"));
        // Laid out: the fifth cell stands right of the first four.
        return fifth && fifth->isVisible() && fifth->width() > 0 && fifth->x() >= 4 * fifth->width();
      },
      10000))
      << "the alternates open after the long press";
  saveShot(m_window, QStringLiteral("keyboard_alternates"));
  const QPoint to = fifth->mapToScene(QPointF(fifth->width() / 2, fifth->height() / 2)).toPoint();
  // The finger first moves onto the cell and then lets go at the same point. The text gains only
  // the ä, so the held key adds no plain a of its own.
  hold.move(3, to).commit();
  hold.release(3, to).commit();
  EXPECT_TRUE(QTest::qWaitFor([&] { return textOf(field).endsWith(QStringLiteral("haseä")); }, 10000))
      << textOf(field).toStdString();

  // The page key shows the digits and symbols.
  tap("keyPage");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // The digit key belongs to the other page, so it is looked up again until it is there,
        // visible and has a width.
        QQuickItem* one = findItem(keyboard, QStringLiteral("key_1"));
        return one && one->isVisible() && one->width() > 0;
      },
      10000))
      << "the symbols page";
  saveShot(m_window, QStringLiteral("keyboard_symbols"));
}

}  // namespace
}  // namespace diz::testing
