// Blocking through m.ignored_user_list with the one-to-one chats left and forgotten, and the user
// directory search, on the double.

#include "people_account.h"

#include "backend/base/backend_errors.h"
#include "failure_text.h"
#include "people/block_service.h"

#include <gtest/gtest.h>

using namespace diz::people;
using namespace diz::people::testing;
using diz::Json;
using diz::backend::DizMembership;
using diz::backend::DizRoom;
using diz::backend::testing::callCountOf;
using diz::backend::testing::callsOf;
using diz::backend::testing::nativeError;
using diz::backend::testing::okUnit;
using diz::backend::testing::textAfterHandle;
using diz::backend::testing::textsAfterHandle;
using diz::backend::testing::theDouble;
using diz::testing::runTask;

namespace {

// Blocking goes by the whole id: @b:other shares the local part but sits on another server, so it
// has to count as a different person.
const QString kBert = QStringLiteral("@b:hs");
const QString kIgnored = QStringLiteral("m.ignored_user_list");

// Builds a joined one-to-one room whose name is simply its id. The joined count is a parameter
// because directness alone is not enough: a direct room with three joined members is no one-to-one
// chat to the service.
DizRoom direct(const char* id, const QString& partner, qint64 joined) {
  DizRoom room{s(id), s(id)};
  room.isDirect = true;
  room.membership = DizMembership::join;
  room.directPartnerId = partner;
  room.joinedMemberCount = joined;
  return room;
}

class Blocking : public PeopleAccount {
 protected:
  // The room id is the first text after the handle, so the list gives the rooms in the order in
  // which op was called for them.
  static QStringList roomsOf(int op) {
    QStringList out;
    for (const QByteArray& args : callsOf(op)) out.append(textAfterHandle(args));
    return out;
  }
};

TEST_F(Blocking, TheIgnoreListIsTheKeysOfItsMap) {
  struct Case {
    const char* name;
    std::optional<Json> content;
    QStringList ids;
  };
  // The two ids stand in reverse alphabetical order, so a reader that sorted them would fail.
  // Braces with a single string make a JSON array, which gives the "not a map" case; content of
  // the wrong shape reads as an empty list.
  const std::vector<Case> cases = {
      {"two in map order",
       Json{{"ignored_users", {{"@z:hs", Json::object()}, {"@b:hs", Json::object()}}}},
       {s("@z:hs"), s("@b:hs")}},
      {"not a map", Json{{"ignored_users", {"@b:hs"}}}, {}},
      {"no map", Json::object(), {}},
      {"no content", std::nullopt, {}},
  };
  for (const Case& c : cases) {
    putAccountData(kIgnored, c.content);
    EXPECT_EQ(BlockService::ignoredUsers(), c.ids) << c.name;
    EXPECT_EQ(BlockService::isBlocked(kBert), c.ids.contains(kBert)) << c.name;
  }
  EXPECT_FALSE(BlockService::isBlocked(s("@b:other")));
}

TEST_F(Blocking, BlockingLeavesAndForgetsOnlyTheOneToOneChatsWithHim) {
  putAccountData(kIgnored, Json{{"ignored_users", Json::object()}});
  // Four of the eight rooms qualify, and one joined member is enough, as !eins:hs shows. !drei:hs
  // has three, !anders:hs and !namensvetter:hs have other partners, and !gruppe:hs is not direct.
  setRooms({direct("!zwei:hs", kBert, 2), direct("!drei:hs", kBert, 3), direct("!anders:hs", s("@c:hs"), 2),
            direct("!namensvetter:hs", s("@b:other"), 2), DizRoom{s("!gruppe:hs"), s("Gruppe")},
            direct("!eins:hs", kBert, 1), direct("!fest:hs", kBert, 2), direct("!klebt:hs", kBert, 2)});
  // In mirror order.
  EXPECT_EQ(BlockService::directChatsWith(kBert),
            (QStringList{s("!eins:hs"), s("!fest:hs"), s("!klebt:hs"), s("!zwei:hs")}));
  // Op 48 answers the stored list, op 22 takes the new one, 99 leaves a room and 96 forgets it.
  // The answers of an op are used up in call order, so they must follow the order of
  // directChatsWith.
  theDouble().script(48, storedAccountData(R"({"ignored_users":{}})"));
  theDouble().script(22, okUnit());
  theDouble().script(99, okUnit());  // !eins:hs
  theDouble().script(96, okUnit());
  // A refused leave does not end the loop. There is no answer for op 96 here, because a room that
  // was not left must not be forgotten.
  theDouble().script(99, nativeError(s("the server returned an error: HTTP 403 M_FORBIDDEN: nein")));  // !fest:hs
  theDouble().script(99, okUnit());  // !klebt:hs, whose forget fails
  theDouble().script(96, nativeError(s("Speicherfehler: voll")));
  theDouble().script(99, okUnit());  // !zwei:hs
  theDouble().script(96, okUnit());

  // The result names the chats that were left. !klebt:hs is in it although forgetting it failed;
  // !fest:hs is not, since he is still joined there.
  EXPECT_EQ(runTask(BlockService::block(kBert)), (QStringList{s("!eins:hs"), s("!klebt:hs"), s("!zwei:hs")}));
  ASSERT_EQ(callsOf(22).size(), 1);
  // The new entry is his id with an empty object as its value, written under the account data
  // type.
  EXPECT_EQ(textsAfterHandle(callsOf(22).first(), 2), (QStringList{kIgnored, s(R"({"ignored_users":{"@b:hs":{}}})")}));
  EXPECT_EQ(roomsOf(99), (QStringList{s("!eins:hs"), s("!fest:hs"), s("!klebt:hs"), s("!zwei:hs")}));
  EXPECT_EQ(roomsOf(96), (QStringList{s("!eins:hs"), s("!klebt:hs"), s("!zwei:hs")}));
}

TEST_F(Blocking, OneselfAndTheAlreadyBlockedChangeNothing) {
  // Blocking oneself is an error for the caller, while blocking someone twice below is a quiet
  // success with no chats left.
  EXPECT_EQ(diz::testing::failureText<diz::DizError>(BlockService::block(kMe)), s("Cannot block yourself."));
  putAccountData(kIgnored, Json{{"ignored_users", {{"@b:hs", Json::object()}}}});
  // A chat with him is present on purpose: the empty result comes from his being blocked already,
  // not from a lack of rooms to leave.
  setRooms({direct("!zwei:hs", kBert, 2)});
  EXPECT_TRUE(runTask(BlockService::block(kBert)).isEmpty());
  // The counts cover both attempts above, so neither of them read, wrote or left anything.
  EXPECT_EQ(callCountOf(48), 0);
  EXPECT_EQ(callCountOf(22), 0);
  EXPECT_EQ(callCountOf(99), 0);
}

TEST_F(Blocking, AFailedIgnoreWriteEndsTheBlockBeforeAnyChatIsLeft) {
  putAccountData(kIgnored, Json{{"ignored_users", Json::object()}});
  setRooms({direct("!zwei:hs", kBert, 2)});
  theDouble().script(48, storedAccountData(std::nullopt));
  // The refused write reaches the caller as NoSdkPathError carrying the name of the feature. Since
  // the write comes before the leaving, a failure here leaves his chat as it was.
  theDouble().script(22, nativeError(s("the server returned an error: HTTP 403 M_FORBIDDEN: nein")));
  EXPECT_EQ(diz::testing::failureText<diz::backend::NoSdkPathError>(BlockService::block(kBert)),
            diz::backend::NoSdkPathError(s("Blockieren")).message());
  EXPECT_EQ(callCountOf(99), 0);
}

TEST_F(Blocking, UnblockingWritesOnlyForABlockedUser) {
  // The cached list names somebody else only, which is enough for unblock to stop before it reads
  // or writes.
  putAccountData(kIgnored, Json{{"ignored_users", {{"@c:hs", Json::object()}}}});
  runTask(BlockService::unblock(kBert));
  EXPECT_EQ(callCountOf(48), 0);
  EXPECT_EQ(callCountOf(22), 0);

  putAccountData(kIgnored, Json{{"ignored_users", {{"@c:hs", Json::object()}, {"@b:hs", Json::object()}}}});
  theDouble().script(48, storedAccountData(R"({"ignored_users":{"@c:hs":{},"@b:hs":{}}})"));
  theDouble().script(22, okUnit());
  runTask(BlockService::unblock(kBert));
  ASSERT_EQ(callsOf(22).size(), 1);
  // Only his key goes; the entry of @c:hs has to survive the rewrite of the whole map.
  EXPECT_EQ(textsAfterHandle(callsOf(22).first(), 2), (QStringList{kIgnored, s(R"({"ignored_users":{"@c:hs":{}}})")}));
}

class Directory : public PeopleAccount {};

TEST_F(Directory, ABlankQueryAsksNothingAndOtherQueriesGoAsTyped) {
  // Both three spaces and a null string count as blank and give an empty result without a call of
  // op 14.
  EXPECT_TRUE(runTask(searchUserDirectory(s("   "))).isEmpty());
  EXPECT_TRUE(runTask(searchUserDirectory(QString())).isEmpty());
  EXPECT_EQ(callCountOf(14), 0);

  QList<diz::bridge::UserSearchRecord> records;
  // Twelve hits against ten expected ones show that the result is cut, keeping the first: @u0:hs
  // to @u9:hs.
  for (int i = 0; i < 12; ++i) records.append({s("@u%1:hs").arg(i), std::nullopt, std::nullopt});
  theDouble().script(14, ok(records));
  const QList<diz::backend::DizUser> found = runTask(searchUserDirectory(s(" Anna")));
  ASSERT_EQ(found.size(), 10);
  EXPECT_EQ(found.first().userId, s("@u0:hs"));
  // A hit without a name keeps it unset, so the id is not put in its place.
  EXPECT_FALSE(found.first().displayName);
  EXPECT_EQ(found.first().membership, DizMembership::join);
  const QStringList sent = textsAfterHandle(callsOf(14).first(), 1);
  // The leading space is still there: trimming serves only the test for blankness, not the query
  // that is sent.
  EXPECT_EQ(sent, QStringList{s(" Anna")});

  theDouble().script(14, nativeError(s("Netzwerkfehler")));
  // A failed search looks like one without hits; the caller gets no error.
  EXPECT_TRUE(runTask(searchUserDirectory(s("Anna"))).isEmpty());
}

}  // namespace
