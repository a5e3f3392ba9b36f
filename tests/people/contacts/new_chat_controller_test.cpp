// The new chat dialog's controller: the search with its filter, adding a person after the
// contact rule, the chips, the button text, and creating a direct chat or a group.

#include "people/contacts/new_chat_controller.h"
#include "contacts_parts.h"
#include "language_scope.h"
#include "people/contacts/chat_opening.h"

#include "run_task.h"
#include "ui/snack_bar.h"

#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace diz::contacts;
using namespace diz::contacts::testing;
using diz::backend::DizUser;
using diz::backend::testing::ManualClock;
using namespace std::chrono_literals;

namespace {

// Tests the dialog's controller without any window: the fixture hands it fakes through
// NewChatParts and reads back what they recorded. Time is manual, so a search starts only when a
// test moves the clock past the search delay, and coroutines such as add and createChat are run to
// their end with runTask. Most tests go the same way, from make through findAndAdd to createChat.
// The text here is the one expected when the contact rule refuses a person.
const QString kLinkOnly = QStringLiteral(
    "Diese Person kannst du nur über einen Kontaktlink oder QR-Code erreichen — in eurem gemeinsamen Space ist das "
    "Anschreiben abgeschaltet.");

// One created chat as the fakes saw it. A direct chat has its single partner as the only invitee
// and leaves name and description empty.
struct Made {
  QString kind;  // "direct" or "group"
  QString name;
  QStringList invitees;
  std::optional<QString> description;
};

class NewChatLogic : public ::testing::Test {
 protected:
  // With `onTheHost` the snack bars are the app's.
  std::unique_ptr<NewChatController> make(bool onTheHost = false) {
    NewChatParts parts;
    parts.search = directory.searchFunction();
    parts.ownUserId = [] { return std::optional<QString>(kOwn); };
    parts.mayStartDirectChatWith = [this](QString userId) -> QCoro::Task<bool> {
      // Notes each question before answering it, so a test can see that the rule was asked even
      // for a person who is then refused or already selected.
      checked.append(userId);
      co_return !refused.contains(userId);
    };
    parts.openOrCreateDirectChat = [this](QString userId) -> QCoro::Task<QString> {
      // Thrown inside a coroutine, the exception is kept in the task and comes out where the
      // controller awaits it. Nothing is added to `made` in that case.
      if (failCreation) throw std::runtime_error("kaputt");
      made.append(Made{s("direct"), {}, {userId}, {}});
      co_return s("!direkt:hs");
    };
    parts.createGroupChat = [this](QString name, QStringList invitees,
                                   std::optional<QString> description) -> QCoro::Task<QString> {
      if (failCreation) throw std::runtime_error("kaputt");
      made.append(Made{s("group"), name, invitees, description});
      co_return s("!gruppe:hs");
    };
    parts.replace = [this](const QString& route) { routes.append(route); };
    // With the slots left empty, messages go to the app's SnackBarHost, which the last test reads.
    if (!onTheHost) {
      parts.snackBar = [this](const QString& text) { snackBars.append(text); };
      parts.errorSnackBar = [this](const QString& text) { errorSnackBars.append(text); };
    }
    // Gives the same text for any exception, so a test can tell this text from the exception's own
    // "kaputt".
    parts.errorText = [](const std::exception_ptr&) { return s("Fehlertext"); };
    parts.clock = time.asClock();
    return std::make_unique<NewChatController>(std::move(parts));
  }
  // Searches `query` and adds the found people with these ids.
  void findAndAdd(NewChatController& dialog, const QString& query, const QStringList& ids) {
    // Adds people by id alone, whether or not the directory returned them. Ids may repeat, and an
    // empty list only runs the search.
    dialog.setQuery(query);
    time.runFor(NewChatController::kSearchDelay);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.searching(); }, 5000));
    for (const QString& id : ids) diz::testing::runTask(dialog.add(user(id.toUtf8().constData())));
  }

  FakeDirectory directory;
  ManualClock time;
  QStringList checked;
  QStringList refused;
  QList<Made> made;
  QStringList routes;
  QStringList snackBars;
  QStringList errorSnackBars;
  bool failCreation = false;
  // The expected labels and messages are German, so the language is fixed for as long as the
  // fixture lives.
  diz::testing::LanguageScope german{diz::ui::AppLanguage::german};
};

TEST_F(NewChatLogic, TheSearchLeavesOutTheOwnAccountAndTheSelectedPeople) {
  directory.answers.insert(s("an"), {user("@me:hs"), user("@anna:hs", "Anna"), user("@jan:hs")});
  auto dialog = make();
  // The second keystroke comes 100 ms after the first and restarts the delay. Only the 200 ms
  // after the loop let it run out, so "an" is asked and "a" is not.
  for (const char* typed : {"a", "an"}) {
    dialog->setQuery(s(typed));
    time.runFor(100ms);
  }
  time.runFor(200ms);
  EXPECT_EQ(directory.asked, QStringList{s("an")}) << "one search after the last keystroke";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->searching(); }, 5000));
  EXPECT_EQ(idsOf(*dialog->results()), (QStringList{s("@anna:hs"), s("@jan:hs")}));

  diz::testing::runTask(dialog->add(user("@anna:hs", "Anna")));
  EXPECT_EQ(idsOf(*dialog->selected()), QStringList{s("@anna:hs")});
  EXPECT_EQ(idsOf(*dialog->results()), QStringList{s("@jan:hs")}) << "the other results stay";
  EXPECT_TRUE(dialog->query().isEmpty());
  // One second is longer than the search delay, so a search started by the emptied field would
  // show up in the count.
  time.runFor(1s);
  EXPECT_EQ(directory.asked.size(), 1) << "emptying the field after adding starts no search";

  dialog->setQuery(s("an"));
  time.runFor(NewChatController::kSearchDelay);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->searching(); }, 5000));
  EXPECT_EQ(idsOf(*dialog->results()), QStringList{s("@jan:hs")}) << "a selected person is not offered again";

  // A query of blanks counts as empty: the old results go and the number of questions stays at
  // two.
  dialog->setQuery(s("   "));
  time.runFor(NewChatController::kSearchDelay);
  EXPECT_EQ(dialog->results()->count(), 0);
  EXPECT_EQ(directory.asked.size(), 2) << "blanks ask nobody";
}

TEST_F(NewChatLogic, APersonJoinsOnceAndOnlyWhenTheContactRuleAllows) {
  directory.answers.insert(s("b"), {user("@bert:hs"), user("@berta:hs")});
  refused.append(s("@berta:hs"));
  auto dialog = make();
  // Bert is added twice and Berta is refused. The three entries in `checked` show that the rule is
  // asked before a duplicate is dropped.
  findAndAdd(*dialog, s("b"), {s("@bert:hs"), s("@bert:hs"), s("@berta:hs")});
  EXPECT_EQ(idsOf(*dialog->selected()), QStringList{s("@bert:hs")}) << "the same person twice is one chip";
  EXPECT_EQ(checked, (QStringList{s("@bert:hs"), s("@bert:hs"), s("@berta:hs")}));
  // The refusal is a plain snack bar; createChat's refusals go to the error list instead.
  EXPECT_EQ(snackBars, QStringList{kLinkOnly});
  EXPECT_EQ(idsOf(*dialog->results()), QStringList{s("@berta:hs")}) << "a refused person stays a result";

  dialog->removePerson(s("@bert:hs"));
  EXPECT_EQ(dialog->selected()->count(), 0);
}

TEST_F(NewChatLogic, TheButtonAndWhatItCreates) {
  directory.answers.insert(s("x"), {user("@a:hs"), user("@b:hs")});
  struct Case {
    const char* name;
    QStringList people;
    const char* groupName;
    const char* description;
    const char* label;
    std::optional<const char*> refusal;  // the error snack bar instead of a chat
    QString kind;
    QString route;
  };
  // The cases cover the choice by trimmed name and number of people. One person with "   " is
  // still a direct chat, one person with " Wandern " becomes a group, and two people without a
  // real name are turned down.
  const std::vector<Case> cases = {
      {"nobody", {}, "", "", "Erstellen", "Bitte mindestens einen Benutzer hinzufügen", {}, {}},
      {"one person, no name",
       {s("@a:hs")},
       "",
       "",
       "Chat starten",
       std::nullopt,
       s("direct"),
       chatRoute(s("!direkt:hs"))},
      {"one person, blank name",
       {s("@a:hs")},
       "   ",
       "",
       "Chat starten",
       std::nullopt,
       s("direct"),
       chatRoute(s("!direkt:hs"))},
      {"one person with a name makes a group",
       {s("@a:hs")},
       " Wandern ",
       " Sonntags ",
       "Erstellen",
       std::nullopt,
       s("group"),
       chatRoute(s("!gruppe:hs"))},
      {"two people without a name",
       {s("@a:hs"), s("@b:hs")},
       " ",
       "",
       "Erstellen",
       "Bitte Gruppenname eingeben",
       {},
       {}},
      {"two people with a name",
       {s("@a:hs"), s("@b:hs")},
       "Team",
       "  ",
       "Erstellen",
       std::nullopt,
       s("group"),
       chatRoute(s("!gruppe:hs"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The records belong to the fixture and outlive each dialog, so they are emptied before the
    // next case.
    made.clear();
    routes.clear();
    errorSnackBars.clear();
    auto dialog = make();
    findAndAdd(*dialog, s("x"), c.people);
    dialog->setGroupName(s(c.groupName));
    dialog->setDescription(s(c.description));
    EXPECT_EQ(dialog->actionLabel(), s(c.label));
    diz::testing::runTask(dialog->createChat());
    if (c.refusal) {
      EXPECT_EQ(errorSnackBars, QStringList{s(*c.refusal)});
      EXPECT_TRUE(made.isEmpty());
      // After a refusal the controller is not in its creating state, so the user can correct the
      // entries and try again.
      EXPECT_FALSE(dialog->creating());
      continue;
    }
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made.first().kind, c.kind);
    EXPECT_EQ(made.first().invitees, c.people) << "in selection order";
    if (c.kind == s("group")) {
      EXPECT_EQ(made.first().name, s(c.groupName).trimmed());
      const QString description = s(c.description).trimmed();
      // Blank descriptions arrive as no value and not as an empty string: "  " becomes nullopt, "
      // Sonntags " becomes "Sonntags".
      EXPECT_EQ(made.first().description, description.isEmpty() ? std::nullopt : std::optional<QString>(description));
    }
    EXPECT_EQ(routes, QStringList{c.route});
    // The state is kept after success, unlike after a refusal or a failure.
    EXPECT_TRUE(dialog->creating()) << "the chat replaces the dialog";
  }
}

TEST_F(NewChatLogic, AFailedCreationIsShownAndTheDialogStaysUsable) {
  directory.answers.insert(s("x"), {user("@a:hs")});
  failCreation = true;
  auto dialog = make();
  findAndAdd(*dialog, s("x"), {s("@a:hs")});
  diz::testing::runTask(dialog->createChat());
  EXPECT_EQ(errorSnackBars, QStringList{s("Fehlertext")});
  EXPECT_FALSE(dialog->creating());
  EXPECT_TRUE(routes.isEmpty());
  EXPECT_EQ(dialog->selected()->count(), 1) << "the entries stay";
}

TEST_F(NewChatLogic, ADialogThatWentWhileCreatingNavigatesNowhere) {
  directory.answers.insert(s("x"), {user("@a:hs")});
  auto gate = std::make_shared<diz::testing::CoroutineGate>();
  NewChatParts parts;
  parts.search = directory.searchFunction();
  parts.ownUserId = [] { return std::optional<QString>(kOwn); };
  parts.mayStartDirectChatWith = [](QString) -> QCoro::Task<bool> { co_return true; };
  // The lambda holds the gate by shared pointer. After the wait it uses no capture, because the
  // controller and its parts may be gone by then.
  parts.openOrCreateDirectChat = [gate](QString) -> QCoro::Task<QString> {
    co_await gate->wait();
    co_return s("!spaet:hs");
  };
  parts.replace = [this](const QString& route) { routes.append(route); };
  parts.clock = time.asClock();
  auto dialog = std::make_unique<NewChatController>(std::move(parts));
  findAndAdd(*dialog, s("x"), {s("@a:hs")});
  // Started with create and not with runTask, since the creation cannot finish before the gate
  // opens.
  dialog->create();
  ASSERT_TRUE(gate->isWaiting());
  // The controller is destroyed while the creation still waits. Opening the gate afterwards lets
  // the coroutine go on, and it must not call `replace` any more.
  dialog.reset();
  gate->open();
  EXPECT_TRUE(routes.isEmpty());
}

TEST_F(NewChatLogic, TheAppsSnackBarShowsTheRefusalsAndTheFailureInTheErrorColour) {
  using Kind = diz::ui::SnackBarHost::Kind;
  struct Case {
    const char* name;
    QStringList people;
    bool fails;
    QString text;
  };
  const Case cases[] = {
      {"nobody added", {}, false, s("Bitte mindestens einen Benutzer hinzufügen")},
      {"a group without a name", {s("@a:hs"), s("@b:hs")}, false, s("Bitte Gruppenname eingeben")},
      {"the creation fails", {s("@a:hs")}, true, s("Fehlertext")},
  };
  diz::ui::SnackBarHost& host = diz::ui::SnackBarHost::instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts a known plain message on the shared host first. Without it, the error left by the case
    // before could pass as this case's result.
    host.show(s("vorher"), Kind::Plain);
    failCreation = c.fails;
    auto dialog = make(true);
    // No answer is set for "x" here; findAndAdd works all the same because it adds by id.
    if (!c.people.isEmpty()) findAndAdd(*dialog, s("x"), c.people);
    diz::testing::runTask(dialog->createChat());
    EXPECT_EQ(host.text(), c.text);
    EXPECT_EQ(host.kind(), Kind::Error);
    EXPECT_TRUE(made.isEmpty());
  }
}

}  // namespace
