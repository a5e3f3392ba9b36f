// From sign-in to a new direct chat on the real native core, against the fake home server or
// the server VYNORA_TEST_HOMESERVER names: the account's chat list lists the rooms the server
// holds; on the contacts screen's controller the user finds another account and opens a chat
// with him, and once the sync shows the new direct room it stands first in the chat list.

#include "flow_accounts.h"
#include "installed_account.h"
#include "native_account.h"
#include "room_pair.h"
#include "run_task.h"
#include "test_homeserver.h"

#include "backend/composition/account_graph.h"
#include "backend/composition/compose_backend.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/session/native_session_provider.h"
#include "bridge/operations.h"
#include "chats/account_chat_list.h"
#include "chats/chat_list_model.h"
#include "people/contacts/chat_opening.h"
#include "people/contacts/contacts_controller.h"

#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace diz::testing {
namespace {

TEST(ContactsFlow, SignedInTheUserFindsSomeoneAndTheNewDirectChatStandsFirst) {
  FlowAccounts accounts = FlowAccounts::registerNew("kontakt", "partner");
  NativeAccount& me = accounts.me;
  NativeAccount& partner = accounts.partner;
  const QString& groupId = accounts.groupId;

  backend::AccountGraph& graph = installFor(me);
  chatlist::startAccountChatList(graph);
  ASSERT_NE(chatlist::chatListModelOf(graph), nullptr);
  chatlist::ChatListModel& model = *chatlist::chatListModelOf(graph);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        syncInto(me, graph.roomMirror());
        return model.rowOf(groupId) >= 0;
      },
      60000))
      << "the chat list lists the room the server holds";

  QStringList routes;
  QStringList snackBars;
  contacts::ContactsScreenParts parts;
  parts.snackBar = [&snackBars](const QString& text) { snackBars.append(text); };
  parts.chat.push = [&routes](const QString& route) { routes.append(route); };
  parts.chat.snackBar = parts.snackBar;
  contacts::ContactsController screen(parts);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !screen.loading(); }, 30000));

  screen.setQuery(localpartOf(partner.userId()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen.otherUsers()->count() > 0 && !screen.searching(); }, 30000));
  ASSERT_EQ(screen.otherUsers()->userIdAt(0), partner.userId());
  EXPECT_EQ(screen.matchedContacts()->count(), 0);

  // The chat is made while the account's sync runs on.
  screen.openChat(partner.userId());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        syncInto(me, graph.roomMirror());
        return !routes.isEmpty() || !snackBars.isEmpty();
      },
      90000));
  ASSERT_TRUE(snackBars.isEmpty()) << snackBars.join(QLatin1Char('\n')).toStdString();
  ASSERT_EQ(routes.size(), 1);
  ASSERT_TRUE(routes.first().startsWith(QStringLiteral("/chat/")));

  // The user writes the first message in the new chat; once the sync shows it (with the summaries
  // the loop's backfill reads again for rooms without a time), the chat is the newest of the list.
  const QString createdId = QUrl::fromPercentEncoding(routes.first().mid(int(qstrlen("/chat/"))).toUtf8());
  RoomPair::sendConfirmed(me, createdId, QStringLiteral("Hallo"));
  const bool first = QTest::qWaitFor(
      [&] {
        syncInto(me, graph.roomMirror());
        backfillInto(me, graph.roomMirror());
        const std::optional<QString> direct = graph.roomsFacade().directRoomIdWith(partner.userId());
        return direct && model.rowCount() > 1 && model.rowOf(*direct) == 0;
      },
      60000);
  const std::optional<QString> shownDirect = graph.roomsFacade().directRoomIdWith(partner.userId());
  ASSERT_TRUE(first) << "direct chat " << (shownDirect ? shownDirect->toStdString() : std::string("none")) << " at row "
                     << (shownDirect ? model.rowOf(*shownDirect) : -1) << " of " << model.rowCount() << ", route "
                     << routes.first().toStdString();
  const QString directId = *graph.roomsFacade().directRoomIdWith(partner.userId());
  EXPECT_EQ(directId, createdId);
  EXPECT_EQ(routes.first(), contacts::chatRoute(directId));
  EXPECT_GE(model.rowOf(groupId), 1);
  chatlist::endAccountChatList(graph);
  backend::DizBackend::uninstall();
}

}  // namespace
}  // namespace diz::testing
