// The invitation services of an account graph: made once and kept by the graph, the facade's
// leaving noting the join memory while they live, started with the dropped requests read, and
// gone at sign-out.

#include "run_task.h"

#include "backend/base/backend_errors.h"
#include "backend/composition/account_graph.h"
#include "backend/services/rooms_facade.h"
#include "backend/storage/in_memory_secure_store.h"
#include "people/invites/account_invites.h"

#include <gtest/gtest.h>

#include <memory>

namespace diz::invites::testing {
namespace {

using diz::testing::runTask;

// Builds an account graph without a native core over an in-memory secure store that the test holds
// too, so what the invitation services save can be read back. Leaving a room fails in such a
// graph, yet the join memory notes it while AccountInvites exists. The services are made on first
// demand or by startAccountInvites and removed by endAccountInvites; the stored notes outlive
// them.
struct Account {
  Account() {
    backend::AccountGraph::Options options;
    options.stores.secureStore = store;
    graph = backend::AccountGraph::create(std::move(options));
  }
  void leave(const QString& roomId) {
    EXPECT_THROW(runTask(graph->roomsFacade().leaveRoom(roomId)), backend::NoSdkPathError) << "no native core";
  }

  // Initialised before the constructor's body runs, which hands the same store to the graph.
  std::shared_ptr<backend::InMemorySecureStore> store = std::make_shared<backend::InMemorySecureStore>();
  std::shared_ptr<backend::AccountGraph> graph;
};

TEST(AccountInvitesOfAGraph, MadeOnceTheyNoteLeavingUntilTheAccountEnds) {
  Account account;
  EXPECT_EQ(AccountInvites::find(*account.graph), nullptr);
  account.leave(QStringLiteral("!before:x"));
  EXPECT_FALSE(account.store->entries().contains(JoinMemory::kSelfLeftKey)) << "nothing notes it yet";

  AccountInvites& invites = AccountInvites::of(*account.graph);
  EXPECT_EQ(&AccountInvites::of(*account.graph), &invites);
  EXPECT_EQ(AccountInvites::find(*account.graph), &invites);
  account.leave(QStringLiteral("!a:x"));
  EXPECT_EQ(account.store->entries().value(JoinMemory::kSelfLeftKey), QStringLiteral(R"(["!a:x"])"));

  // Ends the noting but erases nothing: the list keeps !a:x and does not gain !after:x.
  endAccountInvites(*account.graph);
  EXPECT_EQ(AccountInvites::find(*account.graph), nullptr);
  account.leave(QStringLiteral("!after:x"));
  EXPECT_EQ(account.store->entries().value(JoinMemory::kSelfLeftKey), QStringLiteral(R"(["!a:x"])"));
}

TEST(AccountInvitesOfAGraph, TheStartReadsTheDroppedRequestsAndFollowsTheRooms) {
  Account account;
  // Has to be stored before the start, which reads this key and then reports the set as loaded.
  runTask(account.store->write(ContactRequestService::kDismissedKey, QStringLiteral(R"(["!weg:x"])")));
  startAccountInvites(*account.graph);
  AccountInvites* invites = AccountInvites::find(*account.graph);
  ASSERT_NE(invites, nullptr);
  EXPECT_TRUE(invites->invites().isStarted());
  EXPECT_TRUE(invites->requests().isDismissedLoaded());
  EXPECT_EQ(invites->requests().dismissed(), QStringList{QStringLiteral("!weg:x")});
}

}  // namespace
}  // namespace diz::invites::testing
