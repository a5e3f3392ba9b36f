// The contact list in the account data com.diz.contacts: what the cache answers, adding and
// removing with their writes and change notices, and which invitations are contact requests.

#include "people_account.h"

#include "failure_text.h"
#include "people/contact_request.h"
#include "people/contact_service.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace diz::people;
using namespace diz::people::testing;
using diz::Json;
using diz::backend::DizMembership;
using diz::backend::DizRoom;
using diz::backend::testing::callsOf;
using diz::backend::testing::nativeError;
using diz::backend::testing::okUnit;
using diz::backend::testing::theDouble;
using diz::testing::runTask;

namespace {

// Drives ContactService and isContactRequest on an account whose backend is a scripted double, and
// checks their answers together with the side effects: account data writes, change notices and the
// after-add hook. A test first puts the stored list in place, then makes the call, then compares
// what was written and announced. The hook and the bot list are static state shared between tests,
// so a test that sets one clears it again. Table cases carry a name that appears in the failure
// message.
class Contacts : public PeopleAccount {};

TEST_F(Contacts, TheCacheAnswersTheIdsAndAnythingElseIsAnEmptyList) {
  struct Case {
    const char* name;
    // nullopt is an account without this account data at all, which differs from an object that
    // lacks "ids"; both have to read as an empty list.
    std::optional<Json> content;
    QStringList ids;
  };
  const std::vector<Case> cases = {
      {"two contacts in their order", Json{{"ids", {"@b:hs", "@a:other"}}}, {s("@b:hs"), s("@a:other")}},
      {"ids is no list", Json{{"ids", "@b:hs"}}, {}},
      {"no ids", Json::object(), {}},
      {"no content", std::nullopt, {}},
  };
  for (const Case& c : cases) {
    putAccountData(ContactService::kType, c.content);
    EXPECT_EQ(ContactService::contactIds(), c.ids) << c.name;
    // Compared with the expected ids, not with the service's own list. In the second case the bare
    // string equals the id asked for, yet it is no list, so isContact has to say false.
    EXPECT_EQ(ContactService::isContact(s("@b:hs")), c.ids.contains(s("@b:hs"))) << c.name;
  }
  // The same local part on another server is someone else.
  putAccountData(ContactService::kType, Json{{"ids", {"@b:hs"}}});
  EXPECT_FALSE(ContactService::isContact(s("@b:other")));
  // Without a backend the list reads as empty and nothing is thrown, unlike isContactRequest in
  // the last test.
  diz::backend::DizBackend::uninstall();
  EXPECT_TRUE(ContactService::contactIds().isEmpty());
}

TEST_F(Contacts, AddingAppendsWritesOnceAndAnnouncesIt) {
  struct Case {
    const char* name;
    std::optional<const char*> stored;
    std::optional<const char*> written;  // none: nothing is written
  };
  // A new id goes behind the existing ones. In the malformed case "ids" is an object, so its key
  // @a:hs is not carried over and the written list holds only the new id.
  const std::vector<Case> cases = {
      {"appended at the end", R"({"ids":["@a:hs"]})", R"({"ids":["@a:hs","@neu:hs"]})"},
      {"no list yet", std::nullopt, R"({"ids":["@neu:hs"]})"},
      {"a malformed list starts anew", R"({"ids":{"@a:hs":1}})", R"({"ids":["@neu:hs"]})"},
      {"already a contact", R"({"ids":["@neu:hs"]})", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The last case expects no recorded write after three cases that wrote, so each case has to
    // start on a fresh account.
    freshInstalledAccount();
    theDouble().script(48, storedAccountData(c.stored));
    theDouble().script(22, okUnit());
    int afterAdd = 0;
    ContactService::setAfterAdd([&afterAdd] { ++afterAdd; });
    QSignalSpy notices(&ContactService::changes(), &ContactChanges::changed);

    runTask(ContactService::addContact(s("@neu:hs")));
    // The hook holds a reference to the local afterAdd. Left in place it would outlive that
    // variable, and the next successful add would count into it.
    ContactService::setAfterAdd({});

    if (c.written) {
      // Comparing the whole list of writes proves there was exactly one, of the right type and
      // with the ids in this order.
      EXPECT_EQ(accountDataWrites(), QStringList{s("com.diz.contacts ") + s(*c.written)});
      EXPECT_EQ(notices.size(), 1);
      EXPECT_EQ(afterAdd, 1);
      // The test puts no new list in place after the write, so the addition has to be visible as
      // soon as the task ends.
      EXPECT_TRUE(ContactService::isContact(s("@neu:hs")));
    } else {
      // Adding someone who is already a contact is silent: no write, no notice, no hook.
      EXPECT_TRUE(callsOf(22).isEmpty());
      EXPECT_EQ(notices.size(), 0);
      EXPECT_EQ(afterAdd, 0);
    }
  }
}

TEST_F(Contacts, RemovingDropsEveryEqualEntryAndNothingWhenAbsent) {
  struct Case {
    const char* name;
    const char* stored;
    std::optional<const char*> written;
  };
  // Entries go by the whole id, server part included. From b, a, b both b entries go and a stays;
  // removing the last contact writes an empty list, not an object without "ids".
  const std::vector<Case> cases = {
      {"twice by another client", R"({"ids":["@b:hs","@a:hs","@b:hs"]})", R"({"ids":["@a:hs"]})"},
      {"the last one", R"({"ids":["@b:hs"]})", R"({"ids":[]})"},
      {"not a contact", R"({"ids":["@a:hs"]})", std::nullopt},
      {"only the same local part elsewhere", R"({"ids":["@b:other"]})", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshInstalledAccount();
    theDouble().script(48, storedAccountData(c.stored));
    theDouble().script(22, okUnit());
    QSignalSpy notices(&ContactService::changes(), &ContactChanges::changed);
    runTask(ContactService::removeContact(s("@b:hs")));
    if (c.written) {
      EXPECT_EQ(accountDataWrites(), QStringList{s("com.diz.contacts ") + s(*c.written)});
      EXPECT_EQ(notices.size(), 1);
    } else {
      EXPECT_TRUE(callsOf(22).isEmpty());
      EXPECT_EQ(notices.size(), 0);
    }
  }
}

TEST_F(Contacts, AFailedWriteIsAnnouncedTooAndReachesTheCaller) {
  // One contact is stored beforehand so that a list put back after the failure can be told from
  // one that was emptied.
  putAccountData(ContactService::kType, Json{{"ids", {"@a:hs"}}});
  theDouble().script(22, nativeError(s("Speicherfehler: voll")));
  int afterAdd = 0;
  ContactService::setAfterAdd([&afterAdd] { ++afterAdd; });
  QSignalSpy notices(&ContactService::changes(), &ContactChanges::changed);
  const QString text = diz::testing::failureText<diz::DizError>(ContactService::addContact(s("@neu:hs")));
  ContactService::setAfterAdd({});
  EXPECT_TRUE(text.contains(s("Speicherfehler: voll"))) << text.toStdString();
  // A notice comes even though nothing was saved, so a listener has to read the list again and
  // must not take the notice for a success.
  EXPECT_EQ(notices.size(), 1);
  // The hook runs only after a write that succeeded.
  EXPECT_EQ(afterAdd, 0);
  // The cache went back to what it held.
  EXPECT_EQ(ContactService::contactIds(), QStringList{s("@a:hs")});
}

class ContactRequests : public PeopleAccount {
 protected:
  // Builds an invitation as the rules see it. An absent inviter and an empty one are separate
  // inputs, hence the optional.
  static DizRoom invited(const char* id, std::optional<QString> inviter, bool isSpace = false) {
    DizRoom room{s(id), s(id)};
    room.membership = DizMembership::invite;
    room.inviterId = std::move(inviter);
    room.isSpace = isSpace;
    return room;
  }
};

TEST_F(ContactRequests, TheInviterTheRoomKindAndTheContactListDecide) {
  const QString spaceId = s("!space:hs");
  setRooms({space(spaceId), space(s("!fremd:hs"), DizMembership::invite)});
  // !kanal:hs has a "via" and so counts as a child; !alt:hs has empty content, which is how a
  // space drops a child in Matrix.
  putState(spaceId, s("m.space.child"), {{s("!kanal:hs"), Json{{"via", {"hs"}}}}, {s("!alt:hs"), Json::object()}});
  // This child entry is as complete as that of !kanal:hs, so only the membership in the space
  // makes the difference.
  putState(s("!fremd:hs"), s("m.space.child"), {{s("!nebenan:hs"), Json{{"via", {"hs"}}}}});
  putAccountData(ContactService::kType, Json{{"ids", {"@freund:hs"}}});
  // Handing in both predicates keeps this table independent of the configured bots and of the room
  // type.
  const ContactRequestRules rules{
      [](const QString& userId) { return userId == s("@support-bot:hs"); },
      [](const DizRoom& room) { return room.roomId == s("!status:hs"); },
  };
  struct Case {
    const char* name;
    DizRoom room;
    bool request;
  };
  // A request needs an inviter who is neither a bot nor a contact, and a room that no joined space
  // lists. @freund:hs is a contact but @freund:other is not, so the namesake's invitation is a
  // request.
  const std::vector<Case> cases = {
      {"no inviter", invited("!r:hs", std::nullopt), false},
      {"an empty inviter", invited("!r:hs", s("")), false},
      {"a bot", invited("!r:hs", s("@support-bot:hs")), false},
      {"a stranger's room", invited("!r:hs", s("@fremd:hs")), true},
      {"a contact's room", invited("!r:hs", s("@freund:hs")), false},
      {"a contact's namesake elsewhere", invited("!r:hs", s("@freund:other")), true},
      {"a channel a joined space lists", invited("!kanal:hs", s("@fremd:hs")), false},
      {"a child the space no longer lists", invited("!alt:hs", s("@fremd:hs")), true},
      {"a child of a space only invited to", invited("!nebenan:hs", s("@fremd:hs")), true},
      {"a space from a stranger", invited("!s2:hs", s("@fremd:hs"), true), true},
      {"a status room from a contact", invited("!status:hs", s("@freund:hs")), false},
      {"a status room from a stranger", invited("!status:hs", s("@fremd:hs")), true},
  };
  for (const Case& c : cases) EXPECT_EQ(isContactRequest(c.room, rules), c.request) << c.name;
}

TEST_F(ContactRequests, TheAppsOwnRulesKnowTheConfiguredBotsAndTheStatusRoomType) {
  diz::rooms::BotAccounts::configure({s("@support-bot:hs")});
  DizRoom status = invited("!status:hs", s("@freund:hs"));
  // The app's own rules know a status room by its type, not by its id as the predicate in the test
  // above does.
  status.roomType = DizRoom::kStatusRoomType;
  putAccountData(ContactService::kType, Json{{"ids", {"@freund:hs"}}});
  struct Case {
    const char* name;
    DizRoom room;
    bool request;
  };
  const std::vector<Case> cases = {
      {"the configured bot", invited("!r:hs", s("@support-bot:hs")), false},
      {"the bot's local part elsewhere", invited("!r:hs", s("@support-bot:other")), true},
      {"a status room from a contact", status, false},
  };
  for (const Case& c : cases) EXPECT_EQ(isContactRequest(c.room), c.request) << c.name;
  // Only the inviter changes here, so the status type alone does not keep a stranger's invitation
  // from being a request.
  status.inviterId = s("@fremd:hs");
  EXPECT_TRUE(isContactRequest(status));
  // The bot list is static; left configured it would reach later tests.
  diz::rooms::BotAccounts::configure({});
}

TEST_F(ContactRequests, WithoutABackendTheStateErrorReachesTheCaller) {
  diz::backend::DizBackend::uninstall();
  // With a backend, an invitation without an inviter is simply no request. The throw shows that
  // the missing backend is not hidden behind that early answer.
  EXPECT_THROW(isContactRequest(invited("!r:hs", std::nullopt)), diz::StateError);
}

}  // namespace
