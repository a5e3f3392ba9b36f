// The two picker pages on their routes, offscreen through the real router view: each opens
// without a QML warning with what it was pushed with; Tab reaches the search field, the arrow
// keys and Enter pick a chat, Escape closes (or answers the forward question with no).

#include "app/router/route_table.h"
#include "app/router/router.h"
#include "backend/base/diz_message.h"
#include "chat/pickers/forward_message_controller.h"
#include "chat/pickers/picker_services.h"
#include "chat/pickers/share_target_picker_controller.h"
#include "qml_fixture.h"

#include <QQmlEngineExtensionPlugin>
#include "app_plugin_import.h"
#include "test_text.h"

namespace diz::pickers {
namespace {

// Members are set by position, so the order of arguments must follow PickerRow's own. The URL
// stays empty, and the fifth argument is only passed for a channel that belongs to a space.
PickerRow rowOf(const char* id, const char* name, ShareSection section, const char* space = "") {
  return PickerRow{s(id), s(name), QUrl(), section, s(space)};
}

// The router and the picker services are process-wide, so each test configures them in SetUp and
// clears them in TearDown. What the pages send or announce lands in the two lists at the end of
// the class, which the tests read instead of a real chat.
class PickerPagesUi : public diz::testing::QmlFixture {
 protected:
  void SetUp() override {
    QmlFixture::SetUp();
    app::RouterSlots inputs;
    inputs.signedIn = [] { return true; };
    inputs.onboardingDone = [] { return true; };
    app::Router::instance().configure(app::appRouteTable(), inputs);
    // The hooks capture this, so they are valid only while the fixture lives; TearDown uninstalls
    // them before it goes.
    PickerServices services;
    services.hooks.snackBar = [this](const QString& text) { snackBars.append(text); };
    // Closing a page pops the real router, which is why the tests can read a close as depth()
    // falling by one.
    services.closePage = [] { app::Router::instance().back(); };
    // The coroutine takes its strings by value, so they live in its frame. It records a send as
    // room id, blank, text, for example "!g:x Hallo", and ignores the link preview.
    services.sendText = [this](QString roomId, QString text, std::optional<chat::LinkPreview>) -> QCoro::Task<void> {
      sent.append(roomId + QLatin1Char(' ') + text);
      co_return;
    };
    PickerServices::install(std::move(services));
  }
  void TearDown() override {
    // The base goes first, while the services and the router that the pages were opened with are
    // still in place. Only then are those two cleared.
    QmlFixture::TearDown();
    PickerServices::uninstall();
    app::Router::instance().reset();
  }

  // The page the push opened above a first screen, once the view settled.
  QQuickItem* open(const QString& route, const QVariant& extra) {
    // The first screen gives back() somewhere to return to; the picker is pushed on top of it.
    app::Router::instance().go(s("/imprint"));
    app::Router::instance().push(route, extra);
    showRouterView(640, 720);
    // A failed ASSERT inside showRouterView only leaves that function. The null returned here then
    // stops the test at its own ASSERT_NE.
    if (HasFatalFailure()) return nullptr;
    return shownScreen();
  }
  // A missing item and a hidden one both give false, so a negative check also holds when no item
  // has that name.
  bool visible(QQuickItem* screen, const char* name) {
    QQuickItem* item = findItem(screen, s(name));
    return item && item->isVisible();
  }
  // Hidden items are left out, so the result holds only the texts the user could see, in the order
  // findItems gives them.
  QStringList shownTexts(QQuickItem* screen, const char* name) {
    QStringList texts;
    for (QQuickItem* item : findItems(screen, s(name))) {
      if (item->isVisible()) texts.append(textOf(item));
    }
    return texts;
  }
  // The key goes to the window, not to an item, so whichever item has focus decides what it does.
  void key(Qt::Key k) { QTest::keyClick(m_window, k); }

  QStringList snackBars;
  QStringList sent;
};

TEST_F(PickerPagesUi, TheSharePickerShowsItsSectionsAndSearches) {
  const QVariantMap shared{{s("files"), QStringList{}}, {s("text"), s("Schau mal")}};
  QQuickItem* screen = open(s("/share"), shared);
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->objectName(), s("shareTargetPicker"));
  // value() gives null when the property holds another type, hence the check before the first use.
  auto* picker = screen->property("controller").value<ShareTargetPickerController*>();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->text(), s("Schau mal"));
  EXPECT_EQ(screen->property("title").toString(), s("Teilen mit"));
  EXPECT_EQ(findItem(screen, s("shareSearch"))->property("placeholderText").toString(), s("Suchen..."));
  // No account in this test: no targets.
  EXPECT_TRUE(visible(screen, "shareEmpty"));
  EXPECT_EQ(textOf(findItem(screen, s("shareEmpty"))), s("Keine Chats"));

  // The two direct chats are given with a channel between them, so the headers below also prove
  // the grouping: DMs (2), then Space-Channels (1).
  picker->setTargetRows({rowOf("!a:x", "Anna", ShareSection::directChats),
                         rowOf("!k:x", "Kanal", ShareSection::spaceChannels, "Verein"),
                         rowOf("!b:x", "Berta", ShareSection::directChats)});
  ASSERT_TRUE(QTest::qWaitFor([&] { return visible(screen, "shareList"); }));
  EXPECT_FALSE(visible(screen, "shareEmpty"));
  // Waiting for all three names lets the rows be built before headers and space names are read.
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownTexts(screen, "pickerRowName").size() == 3; }));
  EXPECT_EQ(shownTexts(screen, "shareSectionHeader"), (QStringList{s("DMs (2)"), s("Space-Channels (1)")}));
  // Only Kanal was given a space, so a single name is shown; the direct chats add no blank entry.
  EXPECT_EQ(shownTexts(screen, "pickerRowSpace"), QStringList{s("Verein")});

  // Tab brings the keyboard to the search field.
  key(Qt::Key_Tab);
  ASSERT_TRUE(QTest::qWaitFor([&] { return findItem(screen, s("shareSearch"))->hasActiveFocus(); }));
  // No name and no space contains an x, but every id ends in ":x". The list going empty therefore
  // shows that the search does not look at ids.
  key(Qt::Key_X);
  EXPECT_EQ(picker->query(), s("x"));
  EXPECT_FALSE(visible(screen, "shareList"));
  EXPECT_TRUE(visible(screen, "shareEmpty"));
  key(Qt::Key_Backspace);
  ASSERT_TRUE(QTest::qWaitFor([&] { return visible(screen, "shareList"); }));
}

TEST_F(PickerPagesUi, ArrowsAndEnterShareToAChatAndClose) {
  QQuickItem* screen = open(s("/share"), QVariantMap{{s("text"), s("Hallo")}});
  ASSERT_NE(screen, nullptr);
  auto* picker = screen->property("controller").value<ShareTargetPickerController*>();
  ASSERT_NE(picker, nullptr);
  picker->setTargetRows(
      {rowOf("!a:x", "Anna", ShareSection::directChats), rowOf("!g:x", "Gruppe", ShareSection::channels)});
  ASSERT_TRUE(QTest::qWaitFor([&] { return visible(screen, "shareList"); }));
  // Taken with the picker open and before any key, so the last check compares against the stack
  // that includes the picker.
  const int depth = app::Router::instance().depth();
  key(Qt::Key_Tab);
  ASSERT_TRUE(QTest::qWaitFor([&] { return findItem(screen, s("shareSearch"))->hasActiveFocus(); }));
  // The first Down only moves the focus from the search field into the list, onto Anna. The second
  // one reaches Gruppe, which Enter then picks.
  key(Qt::Key_Down);
  ASSERT_TRUE(findItem(screen, s("shareList"))->hasActiveFocus());
  key(Qt::Key_Down);
  key(Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sent.isEmpty(); }));
  // Comparing the whole list also proves that a single Enter sends once and to no other chat.
  EXPECT_EQ(sent, QStringList{s("!g:x Hallo")});
  EXPECT_EQ(snackBars, QStringList{s("Nachricht gesendet")});
  EXPECT_EQ(app::Router::instance().depth(), depth - 1);
}

TEST_F(PickerPagesUi, EscapeClosesTheSharePicker) {
  QQuickItem* screen = open(s("/share"), {});
  ASSERT_NE(screen, nullptr);
  const int depth = app::Router::instance().depth();
  // No Tab comes first: Escape has to work with the focus as it is when the page opens.
  key(Qt::Key_Escape);
  EXPECT_EQ(app::Router::instance().depth(), depth - 1);
  EXPECT_TRUE(sent.isEmpty());
}

TEST_F(PickerPagesUi, TheForwardDialogAsksAndEscapeAnswersNo) {
  backend::DizMessage message;
  message.eventId = s("$m");
  message.kind = backend::DizMessageKind::text;
  message.body = s("Weiter damit");
  // The message travels through the router as its own type inside the variant; the canConvert
  // check further down relies on that.
  QQuickItem* screen = open(s("/forward"), QVariant::fromValue(message));
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->objectName(), s("forwardMessageDialog"));
  EXPECT_EQ(screen->property("title").toString(), s("Nachricht weiterleiten"));
  EXPECT_EQ(findItem(screen, s("forwardSearch"))->property("placeholderText").toString(), s("Nachrichten suchen"));
  EXPECT_TRUE(visible(screen, "forwardEmpty"));
  EXPECT_EQ(textOf(findItem(screen, s("forwardEmpty"))), s("Keine Ergebnisse"));
  EXPECT_FALSE(visible(screen, "forwardSending"));

  auto* forward = screen->property("controller").value<ForwardMessageController*>();
  ASSERT_NE(forward, nullptr);
  ASSERT_TRUE(forward->message().canConvert<backend::DizMessage>());
  forward->rows()->setRows({rowOf("!g:x", "Gruppe", ShareSection::channels)});
  ASSERT_TRUE(QTest::qWaitFor([&] { return visible(screen, "forwardList"); }));
  key(Qt::Key_Tab);
  ASSERT_TRUE(QTest::qWaitFor([&] { return findItem(screen, s("forwardSearch"))->hasActiveFocus(); }));
  // One Down is enough here, since it enters the list on its first and only row. Enter does not
  // send yet, it only raises the question.
  key(Qt::Key_Down);
  key(Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return forward->asking(); }));
  // Looked up from the window rather than from the page's item, so it is found even if it is not a
  // child of the page.
  QQuickItem* question = findInWindow(m_window, s("forwardQuestionText"));
  ASSERT_NE(question, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return question->isVisible(); }));
  // Not mirrored: the question names the id.
  EXPECT_EQ(textOf(question), s("Weiterleiten → !g:x?"));
  // Taken while the question is open. The first Escape must leave this depth as it is and the
  // second must lower it by one.
  const int depth = app::Router::instance().depth();
  key(Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !forward->asking(); }));
  EXPECT_TRUE(sent.isEmpty());
  EXPECT_EQ(app::Router::instance().depth(), depth) << "Escape only closed the question";
  key(Qt::Key_Escape);
  EXPECT_EQ(app::Router::instance().depth(), depth - 1);
}

}  // namespace
}  // namespace diz::pickers
