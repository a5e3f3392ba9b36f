// The contacts screen's controller: the contacts loaded at set-up and on every change notice,
// the search 300 ms after the last keystroke on the account's clock with its two lists, adding
// and removing with their snack bars, and the controller going away while a call runs.

#include "people/contacts/contacts_controller.h"
#include "contacts_parts.h"
#include "language_scope.h"

#include "run_task.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace diz::contacts;
using namespace diz::contacts::testing;
using diz::backend::DizUser;
using diz::backend::testing::ManualClock;
using namespace std::chrono_literals;

namespace {

// Runs ContactsController on functions backed by one list, stored, so that loading, adding,
// removing and the contact check all see the same contacts. The search delay runs on a manual
// clock that tests move by hand, while loads and answers that need the event loop are awaited with
// qWaitFor. Gates hold a load, a search or an add halfway, to show what happens when a newer query
// or the end of the controller comes in between. The last test checks the row texts of
// UserListModel without a controller.
class ContactsScreenLogic : public ::testing::Test {
 protected:
  ContactsScreenParts parts() {
    ContactsScreenParts made;
    made.loadContacts = [this]() -> QCoro::Task<QList<DizUser>> {
      // Counted before the gate, so a load that is still held already counts.
      ++loads;
      if (holdLoads) co_await loadGate.wait();
      // Read after the wait: a held load returns the contacts as they are when the gate opens.
      QList<DizUser> copy = stored;
      co_return copy;
    };
    made.search = directory.searchFunction();
    made.addContact = [this](QString userId) -> QCoro::Task<void> {
      // Thrown before stored is touched, so a failed write leaves the contacts as they were.
      if (failWrites) throw std::runtime_error("Schreiben fehlgeschlagen");
      stored.append(user(userId.toUtf8().constData()));
      co_return;
    };
    made.removeContact = [this](QString userId) -> QCoro::Task<void> {
      if (failWrites) throw std::runtime_error("Schreiben fehlgeschlagen");
      stored.removeIf([&userId](const DizUser& u) { return u.userId == userId; });
      co_return;
    };
    made.isContact = [this](const QString& userId) {
      return std::any_of(stored.cbegin(), stored.cend(), [&userId](const DizUser& u) { return u.userId == userId; });
    };
    made.ownUserId = [] { return std::optional<QString>(kOwn); };
    made.snackBar = [this](const QString& text) { snackBars.append(text); };
    // The add and remove functions above never emit this notice. A reload after them therefore
    // comes from the controller itself, and only a test's own emit goes through here.
    made.changes = &changes;
    made.clock = time.asClock();
    return made;
  }
  // Returns a controller whose first load is over, so tests can count loads from a known state. It
  // cannot be used with holdLoads set, as that load would not end within the wait.
  std::unique_ptr<ContactsController> make() {
    auto controller = std::make_unique<ContactsController>(parts());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !controller->loading(); }, 5000));
    return controller;
  }
  // The field holds `text` and the 300 ms have passed.
  static void typeAndWait(ContactsController& controller, ManualClock& time, const QString& text) {
    controller.setQuery(text);
    // Moves the clock exactly to the end of the delay that setQuery started; the answer may still
    // be on its way afterwards.
    time.runFor(ContactsController::kSearchDelay);
  }

  // The user without a display name can be found only by the id.
  QList<DizUser> stored{user("@anna:hs", "Anna Berg"), user("@bert:hs", "Bert"), user("@cleo:other")};
  FakeDirectory directory;
  diz::people::ContactChanges changes;
  ManualClock time;
  QStringList snackBars;
  int loads = 0;
  bool holdLoads = false;
  diz::testing::CoroutineGate loadGate;
  bool failWrites = false;
  diz::testing::LanguageScope german{diz::ui::AppLanguage::german};
};

TEST_F(ContactsScreenLogic, LoadsAtSetUpAndAgainOnEveryChangeNotice) {
  holdLoads = true;
  // Built directly because make() waits for the load that is held here.
  auto controller = std::make_unique<ContactsController>(parts());
  ASSERT_TRUE(loadGate.isWaiting());
  EXPECT_TRUE(controller->loading()) << "loading until the list is there";
  EXPECT_EQ(controller->contacts()->count(), 0);
  // Released first, so that the reload after the change notice is not held as well.
  holdLoads = false;
  loadGate.open();
  // No wait is needed: opening the gate resumes the load at once.
  EXPECT_FALSE(controller->loading());
  EXPECT_EQ(idsOf(*controller->contacts()), (QStringList{s("@anna:hs"), s("@bert:hs"), s("@cleo:other")}));
  EXPECT_EQ(loads, 1);

  stored.append(user("@dora:hs"));
  emit changes.changed();
  ASSERT_TRUE(QTest::qWaitFor([&] { return controller->contacts()->count() == 4; }, 5000));
  EXPECT_EQ(loads, 2);
  controller.reset();
  // Emitted after the controller is destroyed; a connection that outlived it would start a third
  // load.
  emit changes.changed();
  EXPECT_EQ(loads, 2) << "a screen that is gone no longer listens";
}

TEST_F(ContactsScreenLogic, TheSearchNarrowsTheContactsAndListsTheOtherUsers) {
  // The answers are keyed by the exact query, blanks and capitals included, so a query changed on
  // its way would find none.
  directory.answers.insert(s("BER"), {user("@me:hs"), user("@bert:hs", "Bert"), user("@bernd:hs"), user("@berta:x")});
  directory.answers.insert(s("  ber "), {user("@bernd:hs")});
  directory.answers.insert(s("other"), {user("@cleo:other"), user("@otto:other")});
  struct Case {
    const char* name;
    const char* query;
    QStringList matched;
    QStringList others;
  };
  // "BER" finds Anna through her name "Anna Berg" and Bert through name and id. Of the directory's
  // four users @me:hs and @bert:hs drop out, which leaves two. The blanks around "ber" are ignored
  // when matching contacts, yet they still reach the directory.
  const std::vector<Case> cases = {
      // Capitals match small letters of the name and the id; the own account and the matched
      // contacts are no "other users".
      {"capitals", "BER", {s("@anna:hs"), s("@bert:hs")}, {s("@bernd:hs"), s("@berta:x")}},
      {"blanks around, sent as typed", "  ber ", {s("@anna:hs"), s("@bert:hs")}, {s("@bernd:hs")}},
      {"the server part of an id", "other", {s("@cleo:other")}, {s("@otto:other")}},
      {"blanks only empty both lists", "   ", {}, {}},
      {"nothing found", "zzz", {}, {}},
  };
  auto controller = make();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The directory collects queries over all cases, so each case counts only its own.
    const qsizetype asked = directory.asked.size();
    typeAndWait(*controller, time, s(c.query));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->searching(); }, 5000));
    EXPECT_EQ(idsOf(*controller->matchedContacts()), c.matched);
    EXPECT_EQ(idsOf(*controller->otherUsers()), c.others);
    const bool blank = s(c.query).trimmed().isEmpty();
    // A query of blanks must not reach the directory at all; any other sends exactly one search.
    EXPECT_EQ(directory.asked.size() - asked, blank ? 0 : 1);
    if (!blank) {
      EXPECT_EQ(directory.asked.constLast(), s(c.query));
    }
  }
}

TEST_F(ContactsScreenLogic, FastTypingSearchesOnce300MsAfterTheLastKeystroke) {
  auto controller = make();
  // The keystrokes fall at 0, 100, 200 and 300 ms and the loop ends at 400. If a keystroke did not
  // restart the delay, "b" would have been searched at 300.
  for (const char* typed : {"b", "be", "ber", "bert"}) {
    controller->setQuery(s(typed));
    time.runFor(100ms);
  }
  EXPECT_TRUE(directory.asked.isEmpty()) << "still typing";
  EXPECT_TRUE(controller->hasQuery());
  // Now 299 ms after the last keystroke; the next millisecond completes the 300.
  time.runFor(199ms);
  EXPECT_TRUE(directory.asked.isEmpty());
  time.runFor(1ms);
  EXPECT_EQ(directory.asked, QStringList{s("bert")});
  // A further second shows that the delay fires once and does not repeat.
  time.runFor(1s);
  EXPECT_EQ(directory.asked, QStringList{s("bert")});
}

TEST_F(ContactsScreenLogic, AnOlderAnswerDoesNotOverwriteANewerQuery) {
  directory.answers.insert(s("old"), {user("@alt:hs")});
  directory.answers.insert(s("new"), {user("@neu:hs")});
  auto controller = make();
  directory.held = true;
  typeAndWait(*controller, time, s("old"));
  // The older search has to be under way before the newer query is typed, or there would be no
  // late answer to ignore.
  ASSERT_TRUE(directory.gate->isWaiting());
  EXPECT_TRUE(controller->searching());
  // The older search still waits at the gate; the newer one answers at once.
  auto olderGate = std::exchange(directory.gate, std::make_shared<diz::testing::CoroutineGate>());
  // From here on searches answer directly, while the older one stays at the gate kept in
  // olderGate.
  directory.held = false;
  typeAndWait(*controller, time, s("new"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->searching(); }, 5000));
  // Opened only once the newer answer is shown. If the older one were taken, the list would hold
  // @alt:hs.
  olderGate->open();
  EXPECT_EQ(idsOf(*controller->otherUsers()), QStringList{s("@neu:hs")});
}

TEST_F(ContactsScreenLogic, ClearingEmptiesTheFieldAndBothListsAtOnce) {
  directory.answers.insert(s("b"), {user("@bernd:hs")});
  auto controller = make();
  typeAndWait(*controller, time, s("b"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return controller->otherUsers()->count() == 1; }, 5000));
  controller->clearQuery();
  EXPECT_FALSE(controller->hasQuery());
  // Checked without moving the clock, so clearing does not wait for the delay. The list was not
  // empty before: "b" matches Anna Berg and Bert.
  EXPECT_EQ(controller->matchedContacts()->count(), 0);
  EXPECT_EQ(controller->otherUsers()->count(), 0);
  time.runFor(1s);
  EXPECT_EQ(directory.asked, QStringList{s("b")}) << "an empty field asks nobody";
}

TEST_F(ContactsScreenLogic, AddingAndRemovingShowTheirNoticeAndReload) {
  auto controller = make();
  struct Case {
    const char* name;
    const char* userId;
    bool remove;
    const char* notice;
    int count;
  };
  const std::vector<Case> cases = {
      {"add", "@dora:hs", false, "Kontakt hinzugefügt", 4},
      {"remove", "@anna:hs", true, "Kontakt entfernt", 3},
  };
  // Both cases run on the same controller and build on each other: three contacts, four after the
  // add, three again after the removal.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    snackBars.clear();
    const int loadsBefore = loads;
    diz::testing::runTask(controller->changeContact(s(c.userId), c.remove));
    EXPECT_EQ(snackBars, QStringList{s(c.notice)});
    // Exactly one reload, made by the controller, since no change notice is emitted here.
    EXPECT_EQ(loads, loadsBefore + 1);
    EXPECT_EQ(controller->contacts()->count(), c.count);
  }
}

TEST_F(ContactsScreenLogic, AFailedWriteShowsNoNoticeAndSkipsTheReload) {
  auto controller = make();
  // Set after the first load, so only the write fails.
  failWrites = true;
  const int loadsBefore = loads;
  // changeContact passes the failure on to its caller, and neither the notice nor the reload may
  // come before it.
  EXPECT_THROW(diz::testing::runTask(controller->changeContact(s("@dora:hs"), false)), std::runtime_error);
  EXPECT_TRUE(snackBars.isEmpty());
  EXPECT_EQ(loads, loadsBefore);
}

TEST_F(ContactsScreenLogic, TheOtherUsersButtonFollowsTheContactList) {
  directory.answers.insert(s("x"), {user("@xaver:hs")});
  auto controller = make();
  typeAndWait(*controller, time, s("x"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return controller->otherUsers()->count() == 1; }, 5000));
  // The same index is read before and after the add, so the row has to stay in place while its
  // contact state changes.
  const QModelIndex row = controller->otherUsers()->index(0);
  EXPECT_FALSE(row.data(UserListModel::IsContactRole).toBool());
  QSignalSpy rowChanged(controller->otherUsers(), &UserListModel::dataChanged);
  diz::testing::runTask(controller->changeContact(s("@xaver:hs"), false));
  // Without dataChanged a view would go on showing the old button. How many signals come is left
  // open.
  EXPECT_GE(rowChanged.size(), 1);
  EXPECT_TRUE(row.data(UserListModel::IsContactRole).toBool());
}

TEST_F(ContactsScreenLogic, AnAddWhoseScreenWentShowsNothing) {
  auto gate = std::make_shared<diz::testing::CoroutineGate>();
  ContactsScreenParts held = parts();
  // Replaces the add from parts() with one that stays suspended until the test opens the gate.
  held.addContact = [gate](QString) -> QCoro::Task<void> { co_await gate->wait(); };
  auto controller = std::make_unique<ContactsController>(std::move(held));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->loading(); }, 5000));
  const int loadsBefore = loads;
  controller->addContact(s("@dora:hs"));
  // Proves that the add is suspended inside the controller's call before the controller is
  // destroyed.
  ASSERT_TRUE(gate->isWaiting());
  controller.reset();
  // Resumes into a controller that is gone: the guard ends the call before its snack bar.
  gate->open();
  EXPECT_TRUE(snackBars.isEmpty());
  EXPECT_EQ(loads, loadsBefore);
}

TEST(UserRows, ShowTheNameOrTheShortIdAndMarkDeletedAccounts) {
  const diz::testing::LanguageScope german(diz::ui::AppLanguage::german);
  UserListModel model;
  DizUser deleted = user("@weg:hs", "Weg");
  deleted.accountDeleted = true;
  deleted.avatarUrl = QUrl(s("mxc://hs/a"));
  model.setUsers({user("@anna:hs", "Anna"), user("@bert:hs"), deleted});
  // Set after the users, so the check also has to apply to rows that are already there.
  model.setContactCheck([](const QString& id) { return id == s("@anna:hs"); });
  // Without a display name the name is the local part, "bert" from @bert:hs. A deleted account
  // keeps its name and avatar, and the deletion note takes the place of the short id.
  const struct {
    int row;
    const char* name;
    const char* subtitle;
    bool deleted;
    bool contact;
    const char* avatar;
  } rows[] = {
      {0, "Anna", "@anna", false, true, ""},
      {1, "bert", "@bert", false, false, ""},
      {2, "Weg", "Konto gelöscht", true, false, "mxc://hs/a"},
  };
  for (const auto& r : rows) {
    const QModelIndex index = model.index(r.row);
    EXPECT_EQ(index.data(UserListModel::NameRole).toString(), s(r.name)) << r.row;
    EXPECT_EQ(index.data(UserListModel::SubtitleRole).toString(), s(r.subtitle)) << r.row;
    EXPECT_EQ(index.data(UserListModel::DeletedRole).toBool(), r.deleted) << r.row;
    EXPECT_EQ(index.data(UserListModel::IsContactRole).toBool(), r.contact) << r.row;
    EXPECT_EQ(index.data(UserListModel::AvatarUrlRole).toString(), s(r.avatar)) << r.row;
  }
  EXPECT_EQ(model.userIdAt(1), s("@bert:hs"));
  // Rows run from 0 to 2, so 3 is just past the end and gives an empty id.
  EXPECT_TRUE(model.userIdAt(3).isEmpty());
}

}  // namespace
