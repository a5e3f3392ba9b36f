// The blocked users' list on its own: the rows' names and ids from the profiles with their
// fallbacks, the question before a block is lifted (no: nothing happens; yes: lifted, read again
// and told), a refused lift that keeps the list and shows the error, the list following the
// ignore list's change stream, and a screen that goes while its question is open.

#include "settings/account/blocked_users_controller.h"
#include "backend/account_data/account_data_watch.h"
#include "backend/base/json.h"
#include "backend/base/user_message_error.h"
#include "language_scope.h"
#include "run_task.h"
#include "ui/snack_bar.h"

#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace diz::settings {
namespace {

// The state behind the controller's parts. They keep its address, so each test declares the
// account before the controller and it is destroyed last.
struct Account {
  QStringList ignored;
  std::map<QString, std::optional<backend::DizUser>> profiles;
  QStringList unblocked;
  bool refuse = false;
};

// Records a lift and takes the id off the list, or fails like a refusing server; the refusal comes
// first, so a refused lift leaves both lists as they were. The body never suspends and QCoro tasks
// start at once, so the work is done when the call returns. That lets the tests check right after
// answer(true) without an event loop.
QCoro::Task<void> unblockIn(Account* account, QString userId) {
  if (account->refuse) throw backend::UserMessageError(QStringLiteral("Der Server lehnt ab."));
  account->unblocked.append(userId);
  account->ignored.removeAll(userId);
  co_return;
}

QCoro::Task<std::optional<backend::DizUser>> profileIn(Account* account, QString userId) {
  const auto found = account->profiles.find(userId);
  co_return found == account->profiles.end() ? std::nullopt : found->second;
}

// The lambdas over the account read it when they are called, so a test may change it after the
// controller is made. The watch is optional, and only the test of the change stream passes one.
BlockedUsersController::Parts partsOf(Account& account, backend::AccountDataWatch* watch = nullptr) {
  BlockedUsersController::Parts parts;
  parts.ignoredUsers = [&account] { return account.ignored; };
  parts.unblock = [&account](QString userId) { return unblockIn(&account, std::move(userId)); };
  parts.profile = [&account](QString userId) { return profileIn(&account, std::move(userId)); };
  // For "@anna:hs" the colon is at index 5, so mid(1, 4) gives "anna" here and left(5) in shortId
  // gives "@anna".
  parts.shortName = [](const QString& id) { return id.mid(1, id.indexOf(u':') - 1); };
  parts.shortId = [](const QString& id) { return id.left(id.indexOf(u':')); };
  parts.watch = watch;
  return parts;
}

backend::DizUser user(const char* id, std::optional<QString> name, const char* avatar = nullptr) {
  backend::DizUser made;
  made.userId = QString::fromLatin1(id);
  made.displayName = std::move(name);
  if (avatar) made.avatarUrl = QUrl(QString::fromLatin1(avatar));
  return made;
}

// An absent key reads as an empty string. The row index must be in range, hence the size check
// before the loop over the rows.
QString field(const QVariantList& rows, int row, const char* key) {
  return rows.at(row).toMap().value(QString::fromLatin1(key)).toString();
}

// The four users take the four ways to a title: a name with blanks around it is trimmed to "Anna
// Berg", while a profile without a name, a name of blanks only and a missing profile each fall
// back to the short name. The rows keep the order of the ignore list.
TEST(BlockedUsers, EachRowTakesTheProfilesNameElseTheShortNameAndTheShortId) {
  Account account;
  account.ignored = {QStringLiteral("@anna:hs"), QStringLiteral("@bert:hs"), QStringLiteral("@cem:hs"),
                     QStringLiteral("@dora:hs")};
  account.profiles[QStringLiteral("@anna:hs")] = user("@anna:hs", QStringLiteral(" Anna Berg "), "mxc://hs/anna");
  account.profiles[QStringLiteral("@bert:hs")] = user("@bert:hs", std::nullopt);
  account.profiles[QStringLiteral("@cem:hs")] = user("@cem:hs", QStringLiteral("   "));
  // @dora has no profile at all.
  BlockedUsersController blocked(partsOf(account));
  const QVariantList rows = blocked.users();
  ASSERT_EQ(rows.size(), 4);
  const struct {
    const char* title;
    const char* subtitle;
    const char* avatar;
  } expected[] = {{"Anna Berg", "@anna", "mxc://hs/anna"},
                  {"bert", "@bert", ""},
                  {"cem", "@cem", ""},
                  {"dora", "@dora", ""}};
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(field(rows, row, "title"), QString::fromLatin1(expected[row].title)) << row;
    EXPECT_EQ(field(rows, row, "subtitle"), QString::fromLatin1(expected[row].subtitle)) << row;
    EXPECT_EQ(field(rows, row, "avatarUrl"), QString::fromLatin1(expected[row].avatar)) << row;
  }
}

TEST(BlockedUsers, TheTextsInTheCurrentLanguage) {
  const struct {
    ui::AppLanguage language;
    const char16_t* title;
    const char16_t* empty;
    const char16_t* lifted;
  } cases[] = {
      {ui::AppLanguage::german, u"Blockierte User", u"Du hast keine User blockiert.", u"Block aufgehoben."},
      {ui::AppLanguage::english, u"Blocked users", u"You haven't blocked anyone.", u"User unblocked."},
  };
  // The language scope comes first in each round, since the texts and the notice are read under
  // it. The account is new each round because the lift empties its ignore list.
  for (const auto& c : cases) {
    const diz::testing::LanguageScope language(c.language);
    const QVariantMap texts = BlockedUsersController::texts();
    EXPECT_EQ(texts.value(QStringLiteral("title")).toString(), QString::fromUtf16(c.title));
    EXPECT_EQ(texts.value(QStringLiteral("empty")).toString(), QString::fromUtf16(c.empty));
    Account account;
    account.ignored = {QStringLiteral("@anna:hs")};
    BlockedUsersController blocked(partsOf(account));
    blocked.unblock(QStringLiteral("@anna:hs"));
    blocked.answer(true);
    EXPECT_EQ(ui::SnackBarHost::instance().text(), QString::fromUtf16(c.lifted));
  }
}

TEST(BlockedUsers, LiftingABlockAsksFirstAndOnlyYesLiftsIt) {
  const diz::testing::LanguageScope german(ui::AppLanguage::german);
  Account account;
  account.ignored = {QStringLiteral("@anna:hs"), QStringLiteral("@bert:hs")};
  BlockedUsersController blocked(partsOf(account));
  QSignalSpy finished(&blocked, &BlockedUsersController::unblockFinished);
  // The snack bar host is one instance for the whole process. Overwriting its text keeps a notice
  // left by an earlier test from satisfying the check at the end.
  ui::SnackBarHost::instance().show(QString());

  blocked.unblock(QStringLiteral("@anna:hs"));
  EXPECT_EQ(blocked.question().value(QStringLiteral("name")).toString(), QStringLiteral("anna"));
  blocked.answer(false);
  EXPECT_TRUE(blocked.question().isEmpty());
  // A no also ends the question with unblockFinished, so the count is 1 here and 2 after the yes.
  EXPECT_EQ(finished.count(), 1);
  EXPECT_TRUE(account.unblocked.isEmpty());
  EXPECT_EQ(blocked.userIds().size(), 2);

  blocked.unblock(QStringLiteral("@anna:hs"));
  blocked.answer(true);
  EXPECT_EQ(finished.count(), 2);
  EXPECT_EQ(account.unblocked, QStringList{QStringLiteral("@anna:hs")});
  EXPECT_EQ(blocked.userIds(), QStringList{QStringLiteral("@bert:hs")}) << "read again after the lift";
  EXPECT_EQ(ui::SnackBarHost::instance().text(), QStringLiteral("Block aufgehoben."));
}

TEST(BlockedUsers, ARefusedLiftKeepsTheListAndShowsTheError) {
  Account account;
  account.ignored = {QStringLiteral("@anna:hs")};
  account.refuse = true;
  BlockedUsersController blocked(partsOf(account));
  blocked.unblock(QStringLiteral("@anna:hs"));
  blocked.answer(true);
  // unblockIn threw before it touched the account, so the id is still ignored, and the text of the
  // UserMessageError reaches the snack bar unchanged.
  EXPECT_EQ(blocked.userIds(), QStringList{QStringLiteral("@anna:hs")});
  EXPECT_EQ(ui::SnackBarHost::instance().text(), QStringLiteral("Der Server lehnt ab."));
  EXPECT_EQ(ui::SnackBarHost::instance().kind(), ui::SnackBarHost::Kind::Error);
}

TEST(BlockedUsers, TheListFollowsTheIgnoreListWhileShown) {
  Account account;
  backend::AccountDataWatch watch;
  BlockedUsersController blocked(partsOf(account, &watch));
  EXPECT_TRUE(blocked.users().isEmpty()) << "no ignore list known yet";
  // The account changes before the signal, so a list read during the signal finds the new state.
  // The checks follow each emit directly, so the controller has to update within it.
  account.ignored = {QStringLiteral("@anna:hs")};
  emit watch.contentChanged(Json{{"ignored_users", {{"@anna:hs", Json::object()}}}});
  EXPECT_EQ(blocked.userIds(), QStringList{QStringLiteral("@anna:hs")});
  account.ignored.clear();
  emit watch.contentRemoved();
  EXPECT_TRUE(blocked.userIds().isEmpty());
}

TEST(BlockedUsers, AScreenThatGoesWhileItAsksLiftsNothing) {
  Account account;
  account.ignored = {QStringLiteral("@anna:hs")};
  // Held by pointer so the controller can be destroyed in the middle of its question. The account
  // outlives it and would show a lift made on the way out.
  auto blocked = std::make_unique<BlockedUsersController>(partsOf(account));
  blocked->unblock(QStringLiteral("@anna:hs"));
  ASSERT_FALSE(blocked->question().isEmpty());
  blocked.reset();
  EXPECT_TRUE(account.unblocked.isEmpty());
}

}  // namespace
}  // namespace diz::settings
