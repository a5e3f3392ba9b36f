// The message list offscreen over a real chat: a ChatProvider on an account installed as the
// backend, its timeline answered by the scriptable double. The list's three states, the rows
// with their day dividers, the jump with its highlight and the paging at the top, without a
// QML warning.

#include "people_account.h"

#include "backend/base/backend_models.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/storage/preferences_store.h"
#include "bridge/records.h"
#include "chat/account_chat_services.h"
#include "chat/chat_provider.h"
#include "chat/key_give_up_registry.h"
#include "chat/undecryptable_retry.h"
#include "chat/view/messages/message_list_controller.h"
#include "fake_room_keys.h"
#include "native_test_env.h"
#include "qml_screen_scope.h"
#include "test_catalog.h"
#include "window_input.h"
#include "wire_test_util.h"

#include <QDateTime>
#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include "app_plugin_import.h"

using diz::backend::DizMembership;
using diz::backend::DizRoom;
using diz::backend::testing::callCountOf;
using diz::backend::testing::nativeError;
using diz::backend::testing::okUnit;
using diz::backend::testing::theDouble;
using diz::bridge::DizSendezustand;
using diz::bridge::EventRecord;
using diz::bridge::TimelinePage;
using diz::chat::ChatProvider;
using diz::chat::UndecryptableRetry;
using diz::chat::testing::FakeRoomKeys;
using diz::chatview::MessageListController;

namespace {

const QString kListRoom = QStringLiteral("!runde:hs");

// A text message `minutesAgo` before now.
EventRecord textEvent(int n, qint64 minutesAgo, const char* sender = "@bert:hs") {
  EventRecord e;
  e.eventId = QStringLiteral("$m%1").arg(n);
  e.senderId = s(sender);
  e.eventType = s("m.room.message");
  e.body = QStringLiteral("Nachricht %1").arg(n);
  e.contentJson = QStringLiteral(R"({"msgtype":"m.text","body":"Nachricht %1"})").arg(n);
  e.originServerTs = QDateTime::currentMSecsSinceEpoch() - minutesAgo * 60'000;
  e.isMessage = true;
  e.sendState = DizSendezustand::bestaetigt;
  return e;
}
EventRecord photoEvent(int n, qint64 minutesAgo) {
  EventRecord e = textEvent(n, minutesAgo);
  e.body = QStringLiteral("foto%1.jpg").arg(n);
  e.contentJson =
      QStringLiteral(
          R"({"msgtype":"m.image","body":"foto%1.jpg","url":"mxc://hs/foto%1","info":{"mimetype":"image/jpeg"}})")
          .arg(n);
  return e;
}
// Messages first..last (oldest first), one a minute, the newest a minute ago.
QList<EventRecord> textEvents(int first, int last) {
  QList<EventRecord> out;
  for (int n = first; n <= last; ++n) out.append(textEvent(n, last - n + 1));
  return out;
}
// The event as a reply to `target`: its bubble shows the target's quote, and a tap on the quote
// jumps to it.
EventRecord replyingTo(EventRecord e, const QString& target) {
  e.contentJson =
      QStringLiteral(R"({"msgtype":"m.text","body":"%1","m.relates_to":{"m.in_reply_to":{"event_id":"%2"}}})")
          .arg(e.body, target);
  return e;
}
QByteArray window(const QList<EventRecord>& oldestFirst, bool hasOlder = false) {
  return okUnit() + diz::bridge::testing::encodeAll(TimelinePage{oldestFirst, hasOlder, 0});
}

class MessageListScreen : public diz::people::testing::PeopleAccount {
 protected:
  void SetUp() override {
    PeopleAccount::SetUp();
    // The catalog as the start registers it: tool cards name their tool.
    diz::testing::handBuiltinCatalog(*m_graph);
    m_screen = std::make_unique<diz::testing::QmlScreenScope>();
    m_engine = m_screen->engine();
  }
  void TearDown() override {
    m_engine = nullptr;
    // The list goes before the chat it shows.
    m_screen.reset();
    if (provider) provider->dispose();
    provider.reset();
    const std::weak_ptr<diz::backend::AccountGraph> account = m_graph;
    PeopleAccount::TearDown();
    // The chat's calls still under way hold the account; their answers come before the next
    // test's account starts.
    EXPECT_TRUE(QTest::qWaitFor([&] { return account.expired(); }, 5000));
  }

  void putRoom(bool encrypted) {
    DizRoom room{kListRoom, s("Runde")};
    room.membership = DizMembership::join;
    room.isEncrypted = encrypted;
    setRooms({room});
  }
  void makeProvider() {
    ChatProvider::Parts parts{m_graph->roomsFacade(), retry, m_time.asClock()};
    parts.ownUserId = [] { return std::optional<QString>(diz::people::testing::kMe); };
    parts.enabledTools = [] { return QSet<QString>{s("poll")}; };
    provider = std::make_unique<ChatProvider>(kListRoom, parts);
  }
  // Opens the chat on this first window and waits until it is open.
  void openOn(const QList<EventRecord>& oldestFirst, bool hasOlder = false) {
    theDouble().script(105, okUnit());
    theDouble().script(100, window(oldestFirst, hasOlder));
    diz::testing::runTask(provider->open());
  }

  // The list for the chat in a window of 480 × 640; with a bar above it ("topBar", as the chat's
  // search bar stands there), under that bar.
  QQuickItem* show(bool withBar = false) {
    m_engine->setInitialProperties({{s("chat"), QVariant::fromValue<QObject*>(provider.get())}});
    m_engine->loadData(
        QByteArray("import QtQuick\nimport QtQuick.Controls\nimport Vynora.Chat\n"
                   "ApplicationWindow { width: 480; height: 640; visible: true\n"
                   "  property QtObject chat\n"
                   "  Item { id: bar; objectName: 'topBar'; width: parent.width; height: 59; visible: ") +
        (withBar ? "true" : "false") +
        " }\n"
        "  MessageListView { anchors.top: bar.visible ? bar.bottom : parent.top; anchors.bottom: "
        "parent.bottom; width: parent.width; provider: chat; ownUserId: \"@me:hs\" } }\n");
    if (m_engine->rootObjects().size() != 1) return nullptr;
    m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().first());
    if (!m_window || !QTest::qWaitForWindowExposed(m_window)) return nullptr;
    view = find(s("messageListView"));
    list = view ? view->property("listView").value<QQuickItem*>() : nullptr;
    controller = view ? view->property("controller").value<MessageListController*>() : nullptr;
    return view;
  }

  static QQuickItem* findIn(QQuickItem* root, const QString& name) {
    if (!root) return nullptr;
    if (root->objectName() == name && root->isVisible()) return root;
    const QList<QQuickItem*> children = root->childItems();
    for (QQuickItem* child : children) {
      if (QQuickItem* found = findIn(child, name)) return found;
    }
    return nullptr;
  }
  static void collect(QQuickItem* root, const QString& name, QList<QQuickItem*>& out) {
    if (root->objectName() == name && root->isVisible()) out.append(root);
    const QList<QQuickItem*> children = root->childItems();
    for (QQuickItem* child : children) collect(child, name, out);
  }
  QQuickItem* find(const QString& name) const { return findIn(m_window->contentItem(), name); }
  static QString textOf(QQuickItem* item) { return item ? item->property("text").toString() : QString(); }
  // The texts of the shown items of this name inside the list's viewport, top to bottom; of a
  // bubble, its display text.
  QStringList shownTexts(const QString& name) const {
    QList<QQuickItem*> items;
    collect(list, name, items);
    std::sort(items.begin(), items.end(), [](QQuickItem* a, QQuickItem* b) {
      return a->mapToScene({0, 0}).y() < b->mapToScene({0, 0}).y();
    });
    QStringList out;
    for (QQuickItem* item : items) {
      const qreal y = item->mapToItem(list, {0, 0}).y();
      if (y + item->height() <= 0 || y >= list->height()) continue;
      out.append(name == u"messageBubble" ? item->property("displayText").toString()
                                          : item->property("text").toString());
    }
    return out;
  }
  QString listState() const { return controller ? controller->listState() : QString(); }
  // The shown message row of the event, or none.
  QQuickItem* rowOf(const QString& eventId) const {
    QList<QQuickItem*> rows;
    collect(list, s("messageRow"), rows);
    for (QQuickItem* row : rows) {
      if (row->property("eventId").toString() == eventId) return row;
    }
    return nullptr;
  }
  bool inViewport(QQuickItem* item) const {
    if (!item) return false;
    const qreal y = item->mapToItem(list, {0, 0}).y();
    return y >= 0 && y + item->height() <= list->height() + 1;
  }
  void click(QQuickItem* item) { EXPECT_TRUE(diz::testing::clickThrough(m_window, item)); }

  FakeRoomKeys keys;
  UndecryptableRetry retry{keys};
  std::unique_ptr<ChatProvider> provider;
  QQuickItem* view = nullptr;
  QQuickItem* list = nullptr;
  MessageListController* controller = nullptr;
  std::unique_ptr<diz::testing::QmlScreenScope> m_screen;
  QQmlApplicationEngine* m_engine = nullptr;
  QQuickWindow* m_window = nullptr;
};

TEST_F(MessageListScreen, AFailedOpeningShowsItsErrorAndTheRetryOpensTheChat) {
  putRoom(false);
  makeProvider();
  ASSERT_NE(show(), nullptr);
  EXPECT_EQ(listState(), s("loading")) << "no timeline yet";
  ASSERT_NE(find(s("messageListLoading")), nullptr);

  theDouble().script(105, nativeError(s("Speicherfehler: belegt")));
  diz::testing::runTask(provider->open());
  ASSERT_TRUE(QTest::qWaitFor([&] { return listState() == u"error"; }, 5000));
  QQuickItem* errorText = find(s("messageListErrorText"));
  ASSERT_NE(errorText, nullptr);
  ASSERT_TRUE(provider->loadError());
  EXPECT_FALSE(provider->loadError()->isEmpty());
  EXPECT_EQ(errorText->property("text").toString(), *provider->loadError());
  EXPECT_TRUE(errorText->property("selectByMouse").toBool());
  EXPECT_EQ(errorText->property("font").value<QFont>().family(), s("monospace"));
  EXPECT_EQ(find(s("messageList")), nullptr) << "nothing else of the list shows";

  theDouble().script(105, okUnit());
  theDouble().script(100, window(textEvents(1, 3)));
  click(find(s("messageListRetry")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return listState() == u"list"; }, 5000));
  EXPECT_EQ(find(s("messageListError")), nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return shownTexts(s("messageBubble")).size() == 3; }, 5000));
}

// A chat whose timeline holds only a membership event: the empty state, with the lock and
// "Verschlüsselter Chat" only in an encrypted room.
class EmptyMessageList : public MessageListScreen, public ::testing::WithParamInterface<bool> {};

TEST_P(EmptyMessageList, SaysSoUnderItsLockInAnEncryptedChat) {
  const bool encrypted = GetParam();
  putRoom(encrypted);
  makeProvider();
  EventRecord joined = textEvent(1, 5);
  joined.eventType = s("m.room.member");
  joined.isMessage = false;
  openOn({joined});
  ASSERT_NE(show(), nullptr);
  EXPECT_EQ(listState(), s("empty"));
  ASSERT_NE(find(s("messageListEmpty")), nullptr);
  EXPECT_EQ(find(s("messageListLock")) != nullptr, encrypted);
  EXPECT_EQ(find(s("messageListEncrypted")) != nullptr, encrypted);
  EXPECT_EQ(find(s("messageList")), nullptr);
}
INSTANTIATE_TEST_SUITE_P(EncryptedOrNot, EmptyMessageList, ::testing::Bool());

TEST_F(MessageListScreen, RowsOfTheChatSitBelowTheirDaysDivider) {
  putRoom(false);
  makeProvider();
  // Two messages three days ago, three today: at noon of that day and seconds before now, so the
  // days hold also when the test runs just after midnight.
  const QDateTime noonThen(QDate::currentDate().addDays(-3), QTime(12, 0));
  QList<EventRecord> events;
  for (int n = 1; n <= 5; ++n) {
    EventRecord e = textEvent(n, 0);
    e.originServerTs = n <= 2 ? noonThen.addSecs(n * 60).toMSecsSinceEpoch()
                              : QDateTime::currentMSecsSinceEpoch() - qint64(6 - n) * 1000;
    events.append(e);
  }
  openOn(events);
  ASSERT_NE(show(), nullptr);
  ASSERT_EQ(listState(), s("list"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownTexts(s("messageBubble")).size() == 5; }, 5000));
  const QString olderDay = QLocale(s("de")).toString(QDate::currentDate().addDays(-3), s("d. MMMM yyyy"));
  EXPECT_EQ(shownTexts(s("dayDividerLabel")), (QStringList{olderDay, s("Heute")}));
  EXPECT_EQ(shownTexts(s("messageBubble")),
            (QStringList{s("Nachricht 1"), s("Nachricht 2"), s("Nachricht 3"), s("Nachricht 4"), s("Nachricht 5")}))
      << "newest at the bottom";
  QList<QQuickItem*> dividers;
  collect(list, s("dayDividerLabel"), dividers);
  const auto top = [&](const QString& text) {
    for (QQuickItem* item : dividers) {
      if (item->property("text") == text) return item->mapToScene({0, 0}).y();
    }
    return -1.0;
  };
  const qreal todayY = top(s("Heute"));
  const QQuickItem* third = rowOf(s("$m3"));
  const QQuickItem* second = rowOf(s("$m2"));
  ASSERT_NE(third, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_LT(todayY, third->mapToScene({0, 0}).y());
  EXPECT_GT(todayY, second->mapToScene({0, 0}).y());
  // The first message of each day's run of one sender starts it.
  QList<QQuickItem*> bubbles;
  collect(list, s("messageBubble"), bubbles);
  QStringList firsts;
  for (QQuickItem* bubble : bubbles) {
    if (bubble->property("isFirstOfRun").toBool()) firsts.append(bubble->property("eventId").toString());
    EXPECT_EQ(bubble->property("senderName").toString(), s("bert"));
    EXPECT_EQ(bubble->property("sendState").toString(), s("synced"));
  }
  firsts.sort();
  EXPECT_EQ(firsts, (QStringList{s("$m1"), s("$m3")}));
}

// A message whose key the account gave up on says so on its row, through the account's chat
// services as the sign-in starts them; one still waiting for its key shows as encrypted.
TEST_F(MessageListScreen, AMessageWhoseKeyWasGivenUpSaysItIsNoLongerReadable) {
  // The account again, now with the device's preferences, where the given-up keys are kept.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  diz::backend::DizBackend::uninstall();
  m_graph.reset();
  resetEnvironment();
  diz::backend::AccountGraph::Options options;
  options.homeServer = s("https://hs");
  options.clock = m_time.asClock();
  options.stores.preferences = std::make_shared<diz::backend::PreferencesStore>(dir.filePath(s("p.json")));
  m_graph = diz::backend::AccountGraph::create(std::move(options));
  install();
  const qint64 longAgo = diz::chat::KeyGiveUpRegistry::todayEpochDay(m_time.now()) - 10;
  m_graph->stringListPrefs().write(diz::chat::KeyGiveUpRegistry::kPreferenceKey,
                                   {QStringLiteral("aufgegeben|3|%1|%2").arg(longAgo).arg(longAgo + 1)});
  diz::chat::startAccountChatServices(*m_graph);

  const auto locked = [](int n, const char* session) {
    EventRecord e = textEvent(n, 10 - n);
    e.eventType = s("m.room.encrypted");
    e.undecryptable = true;
    e.isMessage = false;
    e.contentJson = QStringLiteral(R"({"algorithm":"m.megolm.v1.aes-sha2","session_id":"%1"})").arg(s(session));
    return e;
  };
  putRoom(true);
  makeProvider();
  openOn({locked(1, "aufgegeben"), locked(2, "wartet")});
  ASSERT_NE(show(), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownTexts(s("undecryptableText")).size() == 2; }, 5000));
  EXPECT_EQ(
      shownTexts(s("undecryptableText")),
      (QStringList{s("Nicht mehr lesbar — der Schlüssel ist nicht mehr zu bekommen"), s("Verschlüsselte Nachricht")}));
}

TEST_F(MessageListScreen, PhotosOfOneSenderShowAsOneGroupAndToolActivityAsACard) {
  putRoom(false);
  makeProvider();
  QList<EventRecord> events;
  for (int n = 1; n <= 7; ++n) events.append(photoEvent(n, 20 - n));
  EventRecord vote = textEvent(8, 5, "@anna:hs");
  vote.eventType = s("com.diz.poll.vote");
  vote.contentJson = s(R"({"option":1})");
  vote.isMessage = false;
  events.append(vote);
  openOn(events);
  ASSERT_NE(show(), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return find(s("imageGroup")) != nullptr; }, 5000));
  QList<QQuickItem*> groups;
  collect(list, s("imageGroup"), groups);
  ASSERT_EQ(groups.size(), 1) << "seven photos of one sender in one group";
  QList<QQuickItem*> thumbs;
  collect(groups.front(), s("imageGroupThumb"), thumbs);
  EXPECT_EQ(thumbs.size(), 6);
  EXPECT_EQ(textOf(findIn(groups.front(), s("imageGroupMore"))), s("+1"));
  EXPECT_TRUE(textOf(findIn(groups.front(), s("imageGroupCaption"))).startsWith(s("7 Fotos · ")));
  EXPECT_EQ(textOf(findIn(groups.front(), s("imageGroupSender"))), s("bert"));
  EXPECT_EQ(shownTexts(s("pluginActivityText")), QStringList{s("anna hat Umfrage bearbeitet")});
  EXPECT_EQ(shownTexts(s("messageBubble")), QStringList{}) << "no photo of the group as a bubble of its own";
}

// A call's start is a line of its own in the timeline, never a membership change; the rest of
// its signalling stays out.
TEST_F(MessageListScreen, ACallsStartShowsAsALineAndItsSignallingStaysOut) {
  putRoom(false);
  makeProvider();
  const auto callEvent = [](int n, const char* type, const char* sender, const char* content) {
    EventRecord e = textEvent(n, 20 - n, sender);
    e.eventType = s(type);
    e.body = QString();
    e.contentJson = s(content);
    e.isMessage = false;
    return e;
  };
  openOn({textEvent(1, 19), callEvent(2, "m.call.invite", "@anna:hs", R"({"call_id":"c1","diz_kind":"video"})"),
          callEvent(3, "m.call.candidates", "@anna:hs", R"({"call_id":"c1"})"),
          callEvent(4, "m.call.hangup", "@anna:hs", R"({"call_id":"c1"})"),
          callEvent(5, "com.diz.call.started", "@bert:hs",
                    R"({"diz_kind":"voice","body":"bert hat einen Sprachanruf gestartet","started_by":"@bert:hs"})"),
          textEvent(6, 1)});
  ASSERT_NE(show(), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownTexts(s("stateLine")).size() == 2; }, 5000))
      << shownTexts(s("stateLine")).join(s(" | ")).toStdString();
  EXPECT_EQ(shownTexts(s("stateLine")),
            (QStringList{s("anna hat einen Videoanruf gestartet"), s("bert hat einen Sprachanruf gestartet")}));
  EXPECT_EQ(shownTexts(s("messageBubble")), (QStringList{s("Nachricht 1"), s("anna hat einen Videoanruf gestartet"),
                                                         s("bert hat einen Sprachanruf gestartet"), s("Nachricht 6")}))
      << "the candidates and the hang-up stay out";
  EXPECT_TRUE(shownTexts(s("pluginActivityText")).isEmpty()) << "a call's start is no tool's card";
}

TEST_F(MessageListScreen, AJumpScrollsAFarMessageIntoViewAndHighlightsItForAWhile) {
  putRoom(false);
  makeProvider();
  QList<EventRecord> events = textEvents(1, 80);
  events.last() = replyingTo(events.last(), s("$m3"));
  openOn(events);
  ASSERT_NE(show(), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return findIn(rowOf(s("$m80")), s("replyQuote")) != nullptr; }, 5000));
  EXPECT_EQ(rowOf(s("$m3")), nullptr) << "far above, not built";
  QQuickItem* quote = findIn(rowOf(s("$m80")), s("replyQuote"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return quote->isVisible() && quote->height() > 0; }, 5000));

  click(quote);
  ASSERT_TRUE(QTest::qWaitFor([&] { return controller->highlightedEventId() == s("$m3"); }, 5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return inViewport(rowOf(s("$m3"))); }, 5000));
  QQuickItem* highlight = findIn(rowOf(s("$m3")), s("messageRowHighlight"));
  ASSERT_NE(highlight, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return highlight->opacity() > 0.17; }, 5000)) << "primary at 18 %";
  ASSERT_TRUE(QTest::qWaitFor([&] { return controller->highlightedEventId().isEmpty(); }, 5000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return highlight->opacity() == 0; }, 5000));

  // A message that is not loaded: nothing happens. No press reaches this: a quote shows only for a
  // loaded message, so the guard is called as the view's own function.
  const qreal y = list->property("contentY").toReal();
  QMetaObject::invokeMethod(view, "jumpToMessage", Q_ARG(QVariant, QVariant(s("$nichtGeladen"))));
  EXPECT_TRUE(controller->highlightedEventId().isEmpty());
  EXPECT_EQ(list->property("contentY").toReal(), y);
}

// A jump still under way when the view grows (the search bar above it closed) leaves the newest
// message at the view's lower edge, not where the jump reckoned for the shorter view.
TEST_F(MessageListScreen, AJumpCutShortByATallerViewLeavesTheNewestMessageAtItsEdge) {
  putRoom(false);
  makeProvider();
  QList<EventRecord> events = textEvents(1, 3);
  events.last() = replyingTo(events.last(), s("$m1"));
  openOn(events);
  ASSERT_NE(show(true), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return findIn(rowOf(s("$m3")), s("replyQuote")) != nullptr; }, 5000));
  const auto gapUnderNewest = [&] {
    const QQuickItem* newest = rowOf(s("$m3"));
    return list->mapToScene(QPointF(0, list->height())).y() - newest->mapToScene(QPointF(0, newest->height())).y();
  };
  ASSERT_NEAR(gapUnderNewest(), 0, 1);

  click(findIn(rowOf(s("$m3")), s("replyQuote")));
  ASSERT_EQ(controller->highlightedEventId(), s("$m1"));
  find(s("topBar"))->setVisible(false);
  // Long after the jump would have ended: its highlight is gone.
  ASSERT_TRUE(QTest::qWaitFor([&] { return controller->highlightedEventId().isEmpty(); }, 5000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(gapUnderNewest()) < 1; }, 5000))
      << "a gap of " << gapUnderNewest() << " under the newest message";
}

TEST_F(MessageListScreen, ScrollingToTheTopPagesOlderMessagesIn) {
  putRoom(false);
  makeProvider();
  openOn(textEvents(31, 130), true);
  ASSERT_NE(show(), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return rowOf(s("$m130")) != nullptr; }, 5000));
  EXPECT_EQ(callCountOf(101), 0) << "the bottom is far from the top";

  theDouble().script(101, window(textEvents(1, 130), false));
  list->setProperty("contentY", list->property("originY").toReal());
  ASSERT_TRUE(QTest::qWaitFor([&] { return controller->rowOfEvent(s("$m1")) >= 0; }, 5000));
  EXPECT_EQ(callCountOf(101), 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !controller->loadingOlder(); }, 5000));
  // Without older messages the top asks for nothing more.
  list->setProperty("contentY", list->property("originY").toReal());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !controller->loadingOlder(); }, 5000));
  EXPECT_EQ(callCountOf(101), 1);
}

}  // namespace
