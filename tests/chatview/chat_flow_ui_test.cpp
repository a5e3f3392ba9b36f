// One conversation through the app's real chat page offscreen, on the real native core against
// the fake home server or the server VYNORA_TEST_HOMESERVER names: the signed-in user types and
// sends a message, the partner answers it with a reply and reacts to it, and the page shows the
// answer with its quote and the reaction under the own message, and the partner's typing while he types.

#include "flow_accounts.h"
#include "installed_account.h"
#include "native_account.h"
#include "operations.h"
#include "room_pair.h"
#include "run_task.h"
#include "sync_lookup.h"

#include "backend/composition/diz_backend.h"
#include "backend/mirror/room_mirror.h"
#include "qml_fixture.h"
#include "router/route_table.h"
#include "router/router.h"

#include <QQmlEngineExtensionPlugin>
#include <QTest>
#include <QUrl>

#include <algorithm>

Q_IMPORT_QML_PLUGIN(Vynora_AppPlugin)

namespace diz::testing {
namespace {

const QString kThumbsUp = QStringLiteral("\U0001F44D");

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

TEST_F(ChatFlow, AWrittenMessageIsAnsweredWithAReplyAndAReaction) {
  FlowAccounts accounts = FlowAccounts::registerNew("schreiber", "antworter");
  NativeAccount& me = accounts.me;
  NativeAccount& partner = accounts.partner;
  const QString& groupId = accounts.groupId;
  runTask(bridge::nativeInvite(me.mirror(), groupId, partner.userId()));
  runTask(bridge::nativeJoinRoom(partner.mirror(), groupId));
  partner.openTimeline(groupId);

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
  field->forceActiveFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasActiveFocus(); }, 10000));
  const QString greeting = QStringLiteral("Hallo Ben");
  for (const QChar c : greeting) QTest::keyClick(m_window, c.toLatin1());
  ASSERT_EQ(textOf(field), greeting);
  QQuickItem* send = findItem(screen, QStringLiteral("composerSendButton"));
  ASSERT_NE(send, nullptr);
  click(m_window, send);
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

  // B answers it and reacts to it.
  const QString answer = QStringLiteral("Hallo zurück");
  const Json reply = {{"msgtype", "m.text"},
                      {"body", s(answer)},
                      {"m.relates_to", {{"m.in_reply_to", {{"event_id", s(greetingId)}}}}}};
  runTask(bridge::nativeSendEvent(partner.mirror(), groupId, QStringLiteral("m.room.message"), q(reply.dump())));
  runTask(bridge::nativeSendReaction(partner.mirror(), groupId, greetingId, kThumbsUp));

  // A's page shows the answer with its quote and the chip under the own message.
  const bool shown = QTest::qWaitFor(
      [&] {
        syncInto(me, graph.roomMirror());
        const bool quoted = quoteOf(bubbleWith(screen, answer)) == greeting;
        const QStringList chips = chipsOf(bubbleWith(screen, greeting, true));
        return quoted && chips.size() == 1 && chips.first().startsWith(kThumbsUp);
      },
      90000);
  ASSERT_TRUE(shown) << "quote: " << quoteOf(bubbleWith(screen, answer)).toStdString()
                     << ", chips: " << chipsOf(bubbleWith(screen, greeting, true)).join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(bubbleWith(screen, answer)->property("senderId").toString(), partner.userId());
  EXPECT_EQ(chipsOf(bubbleWith(screen, greeting, true)), QStringList{kThumbsUp + QStringLiteral(" 1")});

  // While B types, A's page says so; when he stops, the line goes.
  QQuickItem* typing = findItem(screen, QStringLiteral("typingIndicator"));
  ASSERT_NE(typing, nullptr);
  runTask(bridge::nativeSendTyping(partner.mirror(), groupId, true));
  const bool typingShown = QTest::qWaitFor(
      [&] {
        syncInto(me, graph.roomMirror());
        return typing->isVisible() &&
               textOf(findItem(typing, QStringLiteral("typingText"))).endsWith(QStringLiteral(" schreibt..."));
      },
      60000);
  ASSERT_TRUE(typingShown) << textOf(findItem(typing, QStringLiteral("typingText"))).toStdString();
  runTask(bridge::nativeSendTyping(partner.mirror(), groupId, false));
  const bool typingGone = QTest::qWaitFor(
      [&] {
        syncInto(me, graph.roomMirror());
        return !typing->isVisible();
      },
      60000);
  EXPECT_TRUE(typingGone);
}

}  // namespace
}  // namespace diz::testing
