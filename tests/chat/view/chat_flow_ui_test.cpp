// One conversation through the app's real chat page offscreen, on the real native core against
// the fake home server or the server VYNORA_TEST_HOMESERVER names: the signed-in user types and
// sends a message, the partner answers it with a reply and reacts to it, and the page shows the
// answer with its quote and the reaction under the own message, one tick until the partner read
// it and two after, and the partner's typing while he types, never the own.

#include "bridge/operations.h"
#include "flow_accounts.h"
#include "installed_account.h"
#include "native_account.h"
#include "room_pair.h"
#include "run_task.h"
#include "sync_lookup.h"

#include "app/router/route_table.h"
#include "app/router/router.h"
#include "app/start/app_lifecycle.h"
#include "app/start/chat_screen_wiring.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "chat/pickers/forward_message_controller.h"
#include "chat/preview/link_preview_fetcher.h"
#include "chat/view/chat_screen_controller.h"
#include "chat/view/chat_screen_hooks.h"
#include "chat/view/composer/composer_controller.h"
#include "fake_homeserver.h"
#include "page_server.h"
#include "qml_fixture.h"
#include "test_homeserver.h"
#include "window_input.h"

#include <QQmlEngineExtensionPlugin>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include "app_plugin_import.h"

namespace diz::testing {
namespace {

const QString kFlowThumbsUp = QStringLiteral("\U0001F44D");

class ChatFlow : public QmlFixture {
 protected:
  void SetUp() override {
    QmlFixture::SetUp();
    app::RouterSlots inputs;
    inputs.signedIn = [] { return true; };
    inputs.onboardingDone = [] { return true; };
    app::Router::instance().configure(app::appRouteTable(), inputs);
  }
  void TearDown() override {
    chat::LinkPreviewFetcher::installShared(nullptr);
    m_engine.reset();
    backend::DizBackend::uninstall();
    QmlFixture::TearDown();
    app::Router::instance().reset();
  }

  // The shown bubble with that text, if the list holds one (it reuses hidden delegates).
  // With confirmed, only one the server confirmed (its id is the server's).
  static QQuickItem* bubbleWith(QQuickItem* screen, const QString& text, bool confirmed = false) {
    for (QQuickItem* bubble : findItems(screen, QStringLiteral("messageBubble"))) {
      if (!bubble->isVisible() || bubble->property("displayText").toString() != text) continue;
      if (!confirmed || bubble->property("eventId").toString().startsWith(QLatin1Char('$'))) return bubble;
    }
    return nullptr;
  }
  // The shown bubbles, for a failure's message.
  static QString shownBubbles(QQuickItem* screen) {
    QStringList shown;
    for (QQuickItem* bubble : findItems(screen, QStringLiteral("messageBubble"))) {
      if (!bubble->isVisible()) continue;
      shown.append(bubble->property("eventId").toString() + QLatin1Char(' ') +
                   bubble->property("sendState").toString() + QLatin1Char(' ') +
                   bubble->property("displayText").toString());
    }
    return shown.join(QStringLiteral("; "));
  }
  static QString quoteOf(QQuickItem* bubble) {
    QQuickItem* quote = bubble ? findItem(bubble, QStringLiteral("replyQuote")) : nullptr;
    if (!quote || !quote->isVisible()) return {};
    return textOf(findItem(quote, QStringLiteral("replyQuoteText")));
  }
  // The texts of the chips in the bubble's shown reaction row.
  static QStringList chipsOf(QQuickItem* bubble) {
    QQuickItem* row = bubble ? findItem(bubble, QStringLiteral("reactionRow")) : nullptr;
    QStringList chips;
    if (!row || !row->isVisible()) return chips;
    for (QQuickItem* chip : row->childItems()) {
      if (chip->isVisible() && chip->property("key").isValid()) {
        chips.append(chip->property("key").toString() + QLatin1Char(' ') + chip->property("count").toString());
      }
    }
    return chips;
  }
};

// The partner joins the group room on the own invitation and reads along.
static void partnerJoinsGroup(FlowAccounts& accounts) {
  runTask(bridge::nativeInvite(accounts.me.mirror(), accounts.groupId, accounts.partner.userId()));
  runTask(bridge::nativeJoinRoom(accounts.partner.mirror(), accounts.groupId));
  accounts.partner.openTimeline(accounts.groupId);
}

TEST_F(ChatFlow, AWrittenMessageIsAnsweredWithAReplyAndAReaction) {
  FlowAccounts accounts = FlowAccounts::registerNew("schreiber", "antworter");
  NativeAccount& me = accounts.me;
  NativeAccount& partner = accounts.partner;
  const QString& groupId = accounts.groupId;
  partnerJoinsGroup(accounts);

  backend::AccountGraph& graph = installFor(me);
  syncInto(me, graph.roomMirror());
  app::Router::instance().go(QStringLiteral("/chat/") + QString::fromLatin1(QUrl::toPercentEncoding(groupId)));
  ASSERT_NO_FATAL_FAILURE(showRouterView(720, 900));
  QQuickItem* screen = shownScreen();
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->objectName(), QStringLiteral("chatScreen"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        syncInto(me, graph.roomMirror());
        QQuickItem* field = findItem(screen, QStringLiteral("composerField"));
        return field && field->isVisible();
      },
      60000))
      << "the page of the known room shows its composer; not found: "
      << findItem(screen, QStringLiteral("chatNotFound"))->isVisible()
      << ", read-only: " << findItem(screen, QStringLiteral("readOnlyNotice"))->isVisible();

  // A writes and sends through the composer.
  QQuickItem* field = findItem(screen, QStringLiteral("composerField"));
  const QString greeting = QStringLiteral("Hallo Ben");
  ASSERT_TRUE(typeThrough(m_window, field, greeting));
  ASSERT_EQ(textOf(field), greeting);
  QQuickItem* send = findItem(screen, QStringLiteral("composerSendButton"));
  ASSERT_NE(send, nullptr);
  ASSERT_TRUE(clickThrough(m_window, send));
  ASSERT_TRUE(QTest::qWaitFor([&] { return bubbleWith(screen, greeting) != nullptr; }, 60000))
      << "the own message shows at once";
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        syncInto(me, graph.roomMirror());
        return bubbleWith(screen, greeting, true) != nullptr;
      },
      90000))
      << "the server confirms the own message: " << shownBubbles(screen).toStdString();
  const QString greetingId = bubbleWith(screen, greeting, true)->property("eventId").toString();
  RoomPair::windowUntil(partner, groupId, "the partner's timeline with the greeting", [&](const auto& page) {
    return std::any_of(page.events.cbegin(), page.events.cend(),
                       [&](const bridge::EventRecord& event) { return event.eventId == greetingId; });
  });

  // The open chat marked the own message read; once the receipts read after that are in, they
  // hold the own receipt and nobody else's: one tick.
  backend::RoomsFacade& rooms = graph.roomsFacade();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        syncInto(me, graph.roomMirror());
        return rooms.ownReadMarker(groupId) == greetingId;
      },
      60000))
      << "the own marker on the greeting";
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        syncInto(me, graph.roomMirror());
        return rooms.readReceipts(groupId).value(me.userId()).eventId == greetingId;
      },
      60000))
      << "the receipts with the own one: " << rooms.readReceipts(groupId).keys().join(u' ').toStdString();
  EXPECT_FALSE(bubbleWith(screen, greeting, true)->property("isRead").toBool()) << "only the own receipt: one tick";
  // The partner reads it: two ticks.
  runTask(bridge::nativeSetReadMarker(partner.mirror(), groupId, greetingId, true));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        syncInto(me, graph.roomMirror());
        static_cast<void>(rooms.readReceipts(groupId));
        QQuickItem* own = bubbleWith(screen, greeting, true);
        return own && own->property("isRead").toBool();
      },
      60000))
      << "the partner's receipt makes the double tick";

  // B answers it and reacts to it.
  const QString answer = QStringLiteral("Hallo zurück");
  const Json reply = {{"msgtype", "m.text"},
                      {"body", s(answer)},
                      {"m.relates_to", {{"m.in_reply_to", {{"event_id", s(greetingId)}}}}}};
  runTask(bridge::nativeSendEvent(partner.mirror(), groupId, QStringLiteral("m.room.message"), q(reply.dump())));
  runTask(bridge::nativeSendReaction(partner.mirror(), groupId, greetingId, kFlowThumbsUp));

  // A's page shows the answer with its quote and the chip under the own message.
  const bool shown = QTest::qWaitFor(
      [&] {
        syncInto(me, graph.roomMirror());
        const bool quoted = quoteOf(bubbleWith(screen, answer)) == greeting;
        const QStringList chips = chipsOf(bubbleWith(screen, greeting, true));
        return quoted && chips.size() == 1 && chips.first().startsWith(kFlowThumbsUp);
      },
      90000);
  ASSERT_TRUE(shown) << "quote: " << quoteOf(bubbleWith(screen, answer)).toStdString()
                     << ", chips: " << chipsOf(bubbleWith(screen, greeting, true)).join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(bubbleWith(screen, answer)->property("senderId").toString(), partner.userId());
  EXPECT_EQ(chipsOf(bubbleWith(screen, greeting, true)), QStringList{kFlowThumbsUp + QStringLiteral(" 1")});

  // While both type, A's page names only B; when he stops, the line goes.
  QQuickItem* typing = findItem(screen, QStringLiteral("typingIndicator"));
  ASSERT_NE(typing, nullptr);
  ASSERT_TRUE(typeThrough(m_window, field, QStringLiteral("x")));
  runTask(bridge::nativeSendTyping(partner.mirror(), groupId, true));
  // Synced until the mirror holds both notices; the line then follows the mirror without
  // another sync, so no notice runs out while the page catches up.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        syncInto(me, graph.roomMirror());
        const QStringList typists = graph.roomMirror().typingIn(groupId);
        return typists.contains(me.userId()) && typists.contains(partner.userId());
      },
      60000))
      << graph.roomMirror().typingIn(groupId).join(QLatin1Char(' ')).toStdString();
  const bool typingShown = QTest::qWaitFor(
      [&] {
        return typing->isVisible() &&
               textOf(findItem(typing, QStringLiteral("typingText"))).endsWith(QStringLiteral(" schreibt..."));
      },
      30000);
  ASSERT_TRUE(typingShown) << textOf(findItem(typing, QStringLiteral("typingText"))).toStdString();
  EXPECT_FALSE(textOf(findItem(typing, QStringLiteral("typingText"))).contains(QStringLiteral("schreiber")))
      << "the own typing is not shown to oneself";
  runTask(bridge::nativeSendTyping(partner.mirror(), groupId, false));
  const bool typingGone = QTest::qWaitFor(
      [&] {
        syncInto(me, graph.roomMirror());
        return !typing->isVisible();
      },
      60000);
  EXPECT_TRUE(typingGone);
}

// The open chat as the app composes it follows the app's lifecycle: a message that arrives while
// the window is hidden is not marked read; back in front, the resume check marks it.
TEST_F(ChatFlow, AMessageThatArrivesWhileTheWindowIsHiddenIsMarkedReadOnlyOnResume) {
  app::AppLifecycle& lifecycle = m_appParts.lifecycle;
  lifecycle.report(app::LifecycleState::resumed);
  app::installChatScreenLifecycle(lifecycle);
  // The chat screen's hooks outlive the case: as the other cases find them.
  struct Restore {
    ~Restore() { chatview::ChatScreenHooks::installLifecycle({}, {}); }
  } restore;
  FlowAccounts accounts = FlowAccounts::registerNew("wach", "rufer");
  NativeAccount& me = accounts.me;
  NativeAccount& partner = accounts.partner;
  const QString& groupId = accounts.groupId;
  partnerJoinsGroup(accounts);

  backend::AccountGraph& graph = installFor(me);
  backend::RoomsFacade& rooms = graph.roomsFacade();
  syncInto(me, graph.roomMirror());
  app::Router::instance().go(QStringLiteral("/chat/") + QString::fromLatin1(QUrl::toPercentEncoding(groupId)));
  ASSERT_NO_FATAL_FAILURE(showRouterView(720, 900));
  QQuickItem* screen = shownScreen();
  ASSERT_NE(screen, nullptr);
  const auto shownAndMarked = [&](const QString& text) {
    return QTest::qWaitFor(
        [&] {
          syncInto(me, graph.roomMirror());
          QQuickItem* bubble = bubbleWith(screen, text, true);
          return bubble && rooms.ownReadMarker(groupId) == bubble->property("eventId").toString();
        },
        90000);
  };
  const auto send = [&](const QString& text) {
    const Json content = {{"msgtype", "m.text"}, {"body", s(text)}};
    runTask(bridge::nativeSendEvent(partner.mirror(), groupId, QStringLiteral("m.room.message"), q(content.dump())));
  };
  send(QStringLiteral("Erste"));
  ASSERT_TRUE(shownAndMarked(QStringLiteral("Erste"))) << "in front, a message is marked read";

  // Minimised: the message shows, the server counts it unread and no marker goes out for it.
  lifecycle.report(app::LifecycleState::paused);
  send(QStringLiteral("Zweite"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        syncInto(me, graph.roomMirror());
        const std::optional<backend::DizRoom> room = rooms.room(groupId);
        return bubbleWith(screen, QStringLiteral("Zweite"), true) && room && room->notificationCount > 0;
      },
      90000))
      << "the second message shows and counts unread";
  QQuickItem* second = bubbleWith(screen, QStringLiteral("Zweite"), true);
  EXPECT_NE(rooms.ownReadMarker(groupId), second->property("eventId").toString());

  lifecycle.report(app::LifecycleState::resumed);
  EXPECT_TRUE(shownAndMarked(QStringLiteral("Zweite"))) << "back in front, the resume check marks it read";
}

// The messages on A's page: A reports the partner's from the action sheet, edits an own one, finds
// it by its new words in the search and deletes another own one for everyone.
TEST_F(ChatFlow, AMessageIsReportedEditedFoundAndDeletedThroughThePage) {
  FlowAccounts accounts = FlowAccounts::registerNew("melder", "werber");
  NativeAccount& me = accounts.me;
  NativeAccount& partner = accounts.partner;
  const QString& groupId = accounts.groupId;
  partnerJoinsGroup(accounts);
  const QString advert = QStringLiteral("Billige Uhren");
  const Json content = {{"msgtype", "m.text"}, {"body", s(advert)}};
  runTask(bridge::nativeSendEvent(partner.mirror(), groupId, QStringLiteral("m.room.message"), q(content.dump())));
  const QString ownText = QStringLiteral("Treffen am Montag");
  me.openTimeline(groupId);
  const Json own = {{"msgtype", "m.text"}, {"body", s(ownText)}};
  runTask(bridge::nativeSendEvent(me.mirror(), groupId, QStringLiteral("m.room.message"), q(own.dump())));
  const QString farewell = QStringLiteral("Bis bald");
  const Json last = {{"msgtype", "m.text"}, {"body", s(farewell)}};
  runTask(bridge::nativeSendEvent(me.mirror(), groupId, QStringLiteral("m.room.message"), q(last.dump())));

  backend::AccountGraph& graph = installFor(me);
  syncInto(me, graph.roomMirror());
  app::Router::instance().go(QStringLiteral("/chat/") + QString::fromLatin1(QUrl::toPercentEncoding(groupId)));
  ASSERT_NO_FATAL_FAILURE(showRouterView(720, 900));
  QQuickItem* screen = shownScreen();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        syncInto(me, graph.roomMirror());
        return bubbleWith(screen, advert, true) && bubbleWith(screen, ownText, true) &&
               bubbleWith(screen, farewell, true);
      },
      90000))
      << shownBubbles(screen).toStdString();
  const QString advertId = bubbleWith(screen, advert, true)->property("eventId").toString();
  const QString ownId = bubbleWith(screen, ownText, true)->property("eventId").toString();
  const QString farewellId = bubbleWith(screen, farewell, true)->property("eventId").toString();
  const auto shownInWindow = [&](const char* name) {
    QQuickItem* item = findInWindow(m_window, QString::fromLatin1(name));
    return item && item->isVisible() ? item : nullptr;
  };
  // The sheet's entries and the dialogs' buttons clicked through the window, once they show.
  const auto press = [&](const char* name) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownInWindow(name) != nullptr; }, 10000)) << name;
    ASSERT_TRUE(clickThrough(m_window, shownInWindow(name), Qt::LeftButton, 10000)) << name;
  };
  // The sheet opened by a right click on the bubble.
  const auto openSheetOn = [&](const QString& text) {
    QQuickItem* bubble = bubbleWith(screen, text, true);
    if (!bubble) return ::testing::AssertionFailure() << "no bubble with " << text.toStdString();
    ::testing::AssertionResult clicked =
        clickThrough(m_window, findItem(bubble, QStringLiteral("actionGestures")), Qt::RightButton);
    if (!clicked) return clicked;
    if (!QTest::qWaitFor([&] { return shownInWindow("actionReport") != nullptr; }, 10000)) {
      return ::testing::AssertionFailure()
             << "a right click on the bubble with " << text.toStdString() << " opened nothing";
    }
    return ::testing::AssertionSuccess();
  };

  // Reported from the sheet with the first reason: the server records "Spam".
  ASSERT_TRUE(openSheetOn(advert));
  EXPECT_EQ(shownInWindow("actionEdit"), nullptr) << "another member's message is not edited";
  press("actionReport");
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownInWindow("reportSubmit") != nullptr; }, 10000));
  press("reportSubmit");
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownInWindow("reportSubmit") == nullptr; }, 30000))
      << "the dialog closes once the report went out";
  if (const FakeHomeserver* fake = TestHomeserver::instance().fake()) {
    const Json reports = fake->reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].value("event_id", std::string()), s(advertId));
    EXPECT_EQ(reports[0].value("reason", std::string()), "Spam");
  }

  // The own message edited through its dialog; the page shows the new text.
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownInWindow("actionReport") == nullptr; }, 10000));
  ASSERT_TRUE(openSheetOn(ownText));
  press("actionEdit");
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownInWindow("messageEditField") != nullptr; }, 10000));
  EXPECT_EQ(textOf(shownInWindow("messageEditField")), ownText);
  const QString edited = QStringLiteral("Treffen am Freitag");
  ASSERT_TRUE(typeThrough(m_window, shownInWindow("messageEditField"), edited));
  press("messageEditSave");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        syncInto(me, graph.roomMirror());
        return bubbleWith(screen, edited) != nullptr;
      },
      90000))
      << shownBubbles(screen).toStdString();

  // The search finds it by its new words only.
  auto* chat = screen->property("controller").value<chatview::ChatScreenController*>();
  ASSERT_NE(chat, nullptr);
  // The chat menu, then its search entry.
  ASSERT_TRUE(clickThrough(m_window, findItem(screen, QStringLiteral("chatMenuButton"))));
  ASSERT_TRUE(
      clickThrough(m_window, qobject_cast<QQuickItem*>(screen->findChild<QObject*>(QStringLiteral("searchItem")))));
  QQuickItem* field = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        field = findItem(screen, QStringLiteral("chatSearchField"));
        return field && field->isVisible();
      },
      10000));
  ASSERT_TRUE(typeThrough(m_window, field, QStringLiteral("montag")));
  EXPECT_EQ(chat->searchHitCount(), 0);
  ASSERT_TRUE(typeThrough(m_window, field, QStringLiteral("freitag")));
  EXPECT_EQ(chat->searchHitCount(), 1);
  EXPECT_EQ(chat->search().currentHit(), ownId);
  ASSERT_TRUE(clickThrough(m_window, findItem(screen, QStringLiteral("chatSearchClose"))));

  // Deleted for everyone after the question: the page shows the deleted line in its place.
  ASSERT_TRUE(openSheetOn(farewell));
  press("actionDeleteForEveryone");
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownInWindow("messageDeleteConfirm") != nullptr; }, 10000));
  EXPECT_EQ(textOf(shownInWindow("messageDeleteQuestion")), QStringLiteral("Nachricht wirklich löschen?"));
  press("messageDeleteConfirm");
  const auto redactedOnServer = [&] {
    for (const Json& event : RoomPair::serverEvents(me, groupId)) {
      if (event.value("type", std::string()) == "m.room.redaction" &&
          (event.value("redacts", std::string()) == s(farewellId) ||
           event.value("content", Json::object()).value("redacts", std::string()) == s(farewellId))) {
        return true;
      }
    }
    return false;
  };
  ASSERT_TRUE(QTest::qWaitFor(redactedOnServer, 60000)) << "the server removes the message";
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        syncInto(me, graph.roomMirror());
        for (QQuickItem* bubble : findItems(screen, QStringLiteral("messageBubble"))) {
          if (bubble->isVisible() && bubble->property("eventId").toString() == farewellId) {
            return bubble->property("isRedacted").toBool();
          }
        }
        return false;
      },
      90000))
      << shownBubbles(screen).toStdString();

  // The edited message deleted too: its line shows deleted, not the edit's text.
  ASSERT_TRUE(openSheetOn(edited));
  press("actionDeleteForEveryone");
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownInWindow("messageDeleteConfirm") != nullptr; }, 10000));
  press("messageDeleteConfirm");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        syncInto(me, graph.roomMirror());
        for (QQuickItem* bubble : findItems(screen, QStringLiteral("messageBubble"))) {
          if (bubble->isVisible() && bubble->property("eventId").toString() == ownId) {
            return bubble->property("isRedacted").toBool() && bubble->property("displayText").toString() != edited;
          }
        }
        return false;
      },
      90000))
      << shownBubbles(screen).toStdString();
}

// A link goes out with the card its sender's page fetched (the composer shows it first); the
// forwarded message keeps that very card and fetches nothing again.
TEST_F(ChatFlow, ALinkGoesOutWithItsCardAndAForwardKeepsIt) {
  chat::pages::PageServer pages;
  chat::LinkPreviewFetcher::Parts fetching;
  fetching.tls = pages.tls();
  fetching.network = pages.network();
  chat::LinkPreviewFetcher::installShared(std::make_shared<chat::LinkPreviewFetcher>(fetching));
  FlowAccounts accounts = FlowAccounts::registerNew("verlinker", "leser");
  NativeAccount& me = accounts.me;
  const QString& groupId = accounts.groupId;
  partnerJoinsGroup(accounts);
  NewRoom other;
  other.name = QStringLiteral("Zweiter Raum");
  const QString otherId = me.createRoom(other);

  backend::AccountGraph& graph = installFor(me);
  syncInto(me, graph.roomMirror());
  app::Router::instance().go(QStringLiteral("/chat/") + QString::fromLatin1(QUrl::toPercentEncoding(groupId)));
  ASSERT_NO_FATAL_FAILURE(showRouterView(720, 900));
  QQuickItem* screen = shownScreen();
  ASSERT_NE(screen, nullptr);
  QQuickItem* field = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        syncInto(me, graph.roomMirror());
        field = findItem(screen, QStringLiteral("composerField"));
        return field && field->isVisible();
      },
      60000));

  // Typed into the field: the card shows above it after the pause.
  const QString text = QStringLiteral("Schau https://page.example/page");
  ASSERT_TRUE(typeThrough(m_window, field, text));
  QQuickItem* card = findItem(screen, QStringLiteral("composerLinkPreview"));
  ASSERT_NE(card, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return card->isVisible(); }, 30000)) << "the composer's card";
  EXPECT_EQ(textOf(findItem(card, QStringLiteral("linkPreviewTitle"))), QStringLiteral("Seite & Titel"));
  EXPECT_EQ(textOf(findItem(card, QStringLiteral("linkPreviewHost"))), QStringLiteral("page.example"));
  ASSERT_TRUE(clickThrough(m_window, findItem(screen, QStringLiteral("composerSendButton"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !card->isVisible(); }, 10000)) << "the send takes the card along";

  // The message on the server carries the card with its picture.
  const auto previewIn = [&](const QString& roomId) -> Json {
    for (const Json& event : RoomPair::serverEvents(me, roomId)) {
      const Json content = event.value("content", Json::object());
      if (content.value("body", std::string()) == s(text) && content.contains("com.diz.link_vorschau")) {
        return content.at("com.diz.link_vorschau");
      }
    }
    return Json();
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return !previewIn(groupId).is_null(); }, 60000));
  const Json sent = previewIn(groupId);
  EXPECT_EQ(sent.value("url", std::string()), "https://page.example/page");
  EXPECT_EQ(sent.value("titel", std::string()), "Seite & Titel");
  EXPECT_EQ(sent.value("beschreibung", std::string()), "Eine Beschreibung");
  ASSERT_TRUE(sent.contains("bild"));
  const int pagesFetched = pages.requestCount.load();

  // Forwarded to the other room through the forward page's controller: the same card, no fetch.
  std::optional<backend::DizMessage> message;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        syncInto(me, graph.roomMirror());
        QQuickItem* bubble = bubbleWith(screen, text, true);
        if (!bubble) return false;
        message = runTask(graph.roomsFacade().fetchEvent(groupId, bubble->property("eventId").toString()));
        return message.has_value();
      },
      90000));
  pickers::ForwardMessageController forward;
  forward.setMessage(QVariant::fromValue(*message));
  StartedTask<void> forwarding(forward.forwardMessage(otherId));
  ASSERT_TRUE(QTest::qWaitFor([&] { return forward.asking(); }, 10000));
  forward.answer(true);
  ASSERT_TRUE(forwarding.finish(60000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !previewIn(otherId).is_null(); }, 60000));
  EXPECT_EQ(previewIn(otherId).dump(), sent.dump());
  EXPECT_EQ(pages.requestCount.load(), pagesFetched) << "the forward fetched nothing";
}

}  // namespace
}  // namespace diz::testing
