// A tap on a person of a contact list: the existing direct chat at once, else the new-account
// rule, the contact rule and a new direct chat, each refusal and failure as its snack bar.

#include "people/contacts/chat_opening.h"
#include "contacts_parts.h"
#include "language_scope.h"

#include "run_task.h"
#include "ui/snack_bar.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace diz::contacts;
using namespace diz::contacts::testing;

namespace {

// Runs openChatWithUser with functions that record what they were asked, so each way out can be
// told by its route, its snack bar and the steps taken. Control goes from the lookup of an
// existing chat to the new-account rule, then to the contact rule, the creation and the push of
// the route; each stage can end the call. The later tests check the app's default snack bars, a
// screen destroyed during the creation and the encoding of the route.
TEST(ChatOpening, TheFourStepsAndTheirTexts) {
  const diz::testing::LanguageScope german(diz::ui::AppLanguage::german);
  struct Case {
    const char* name;
    bool hasChat;
    bool newAccountMay;
    bool ruleAllows;
    bool creationFails;
    QStringList routes;
    QStringList snacks;
    QStringList errorSnacks;
    // Records only the contact rule and the creation, the two asynchronous parts. An empty list
    // proves that the call ended before either was asked.
    QStringList steps;
  };
  const QString linkOnly = QStringLiteral(
      "Diese Person kannst du nur über einen Kontaktlink oder QR-Code erreichen — in eurem gemeinsamen Space ist das "
      "Anschreiben abgeschaltet.");
  // In the first case every permission is false and the chat still opens, so an existing chat
  // comes before all rules. The new-account refusal is an error snack bar, the contact rule's
  // refusal a plain one.
  const std::vector<Case> cases = {
      {"an existing direct chat, also for a new account",
       true,
       false,
       false,
       false,
       {chatRoute(s("!alt:hs"))},
       {},
       {},
       {}},
      {"a new account and a stranger",
       false,
       false,
       true,
       false,
       {},
       {},
       {s("Neue Konten können erst nach 24 Stunden Nachrichten an unbekannte Benutzer senden")},
       {}},
      {"the contact rule refuses", false, true, false, false, {}, {linkOnly}, {}, {s("rule")}},
      {"a new direct chat", false, true, true, false, {chatRoute(s("!neu:hs"))}, {}, {}, {s("rule"), s("create")}},
      {"the creation fails",
       false,
       true,
       true,
       true,
       {},
       {},
       {s("Fehler beim Erstellen des Chats: Fehlertext")},
       {s("rule"), s("create")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList routes;
    QStringList snacks;
    QStringList errorSnacks;
    QStringList steps;
    ChatOpeningParts parts;
    parts.directRoomIdWith = [&c](const QString&) {
      return c.hasChat ? std::optional<QString>(s("!alt:hs")) : std::nullopt;
    };
    parts.mayMessage = [&c](const QString&) { return c.newAccountMay; };
    // Captures live in the closure, not in the coroutine, so the closure has to stay alive until
    // the task ends. runTask finishes within the iteration, while parts and the lists still exist.
    parts.mayStartDirectChatWith = [&c, &steps](QString) -> QCoro::Task<bool> {
      steps.append(s("rule"));
      co_return c.ruleAllows;
    };
    parts.openOrCreateDirectChat = [&c, &steps](QString userId) -> QCoro::Task<QString> {
      // Noted before the throw, so the failing case lists "create" as well.
      steps.append(s("create"));
      if (c.creationFails) throw std::runtime_error("kaputt");
      // EXPECT and not ASSERT: ASSERT contains a plain return, which a coroutine may not have.
      EXPECT_EQ(userId, s("@b:hs"));
      co_return s("!neu:hs");
    };
    parts.push = [&routes](const QString& route) { routes.append(route); };
    parts.snackBar = [&snacks](const QString& text) { snacks.append(text); };
    parts.errorSnackBar = [&errorSnacks](const QString& text) { errorSnacks.append(text); };
    // A fixed text, so the expected message is the prefix plus "Fehlertext"; the exception's own
    // "kaputt" must not show.
    parts.errorText = [](const std::exception_ptr&) { return s("Fehlertext"); };
    QObject screen;
    diz::testing::runTask(openChatWithUser(QPointer<QObject>(&screen), s("@b:hs"), parts));
    // All four lists are compared in each case, so a refusal that also opened a chat or showed a
    // second message would fail.
    EXPECT_EQ(routes, c.routes);
    EXPECT_EQ(snacks, c.snacks);
    EXPECT_EQ(errorSnacks, c.errorSnacks);
    EXPECT_EQ(steps, c.steps);
  }
}

TEST(ChatOpening, TheAppsSnackBarShowsTheRefusalsOfTheRulesAndTheFailureInTheirKind) {
  const diz::testing::LanguageScope german(diz::ui::AppLanguage::german);
  using Kind = diz::ui::SnackBarHost::Kind;
  struct Case {
    const char* name;
    bool newAccountMay;
    bool ruleAllows;
    QString text;
    Kind kind;
  };
  const Case cases[] = {
      {"a new account and a stranger", false, true,
       s("Neue Konten können erst nach 24 Stunden Nachrichten an unbekannte Benutzer senden"), Kind::Error},
      {"the contact rule refuses", true, false,
       s("Diese Person kannst du nur über einen Kontaktlink oder QR-Code erreichen — in eurem gemeinsamen Space ist "
         "das Anschreiben abgeschaltet."),
       Kind::Plain},
      {"the creation fails", true, true, s("Fehler beim Erstellen des Chats: Fehlertext"), Kind::Error},
  };
  // The host is one shared instance and keeps its text and kind from case to case.
  diz::ui::SnackBarHost& host = diz::ui::SnackBarHost::instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A text of the other kind before, so that the case has to set its own.
    host.show(s("vorher"), c.kind == Kind::Plain ? Kind::Error : Kind::Plain);
    ChatOpeningParts parts;
    parts.directRoomIdWith = [](const QString&) { return std::optional<QString>(); };
    parts.mayMessage = [&c](const QString&) { return c.newAccountMay; };
    parts.mayStartDirectChatWith = [&c](QString) -> QCoro::Task<bool> { co_return c.ruleAllows; };
    // The co_return after the throw makes this lambda a coroutine. Without it the exception would
    // leave the call itself instead of arriving through the awaited task.
    parts.openOrCreateDirectChat = [](QString) -> QCoro::Task<QString> {
      throw std::runtime_error("kaputt");
      co_return QString();
    };
    parts.push = [](const QString&) { ADD_FAILURE() << "no chat opens"; };
    parts.errorText = [](const std::exception_ptr&) { return s("Fehlertext"); };
    QObject screen;
    // Both snack bar functions are left unset so that withAppDefaults supplies them; the functions
    // set above have to be kept, or the expected texts would not come out.
    diz::testing::runTask(openChatWithUser(QPointer<QObject>(&screen), s("@b:hs"), withAppDefaults(parts)));
    EXPECT_EQ(host.text(), c.text);
    EXPECT_EQ(host.kind(), c.kind);
  }
}

TEST(ChatOpening, AScreenThatWentMeanwhileSeesNothing) {
  auto gate = std::make_shared<diz::testing::CoroutineGate>();
  QStringList routes;
  ChatOpeningParts parts;
  parts.directRoomIdWith = [](const QString&) { return std::optional<QString>(); };
  parts.mayMessage = [](const QString&) { return true; };
  parts.mayStartDirectChatWith = [](QString) -> QCoro::Task<bool> { co_return true; };
  // The gate is captured by value, so the closure shares ownership of it.
  parts.openOrCreateDirectChat = [gate](QString) -> QCoro::Task<QString> {
    co_await gate->wait();
    co_return s("!neu:hs");
  };
  parts.push = [&routes](const QString& route) { routes.append(route); };
  auto screen = std::make_unique<QObject>();
  diz::testing::StartedTask<void> opening(openChatWithUser(QPointer<QObject>(screen.get()), s("@b:hs"), parts));
  // Makes sure the call has passed the rules and is suspended in the creation; otherwise
  // destroying the screen would test an earlier stage.
  ASSERT_TRUE(gate->isWaiting());
  // The screen has to go before the gate opens. The creation then succeeds with !neu:hs, and only
  // the cleared QPointer can keep the route from being pushed.
  screen.reset();
  gate->open();
  ASSERT_TRUE(opening.finish());
  EXPECT_TRUE(routes.isEmpty());
}

TEST(ChatOpening, TheRouteEncodesTheRoomId) {
  // Six is the length of "/chat/", so the check below starts at the encoded id.
  EXPECT_EQ(chatRoute(s("!abc:hs")).left(6), s("/chat/"));
  // A slash left as it is in the id would split the route into one segment too many.
  EXPECT_FALSE(chatRoute(s("!a/b:hs")).mid(6).contains(QLatin1Char('/')));
}

}  // namespace
