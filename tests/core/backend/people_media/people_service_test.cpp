// PeopleService on the native session: the ignore list's bookkeeping and its failures, the user
// directory, profiles and presence.

#include "account_road.h"

#include "backend/base/backend_errors.h"
#include "backend/services/people_service.h"
#include "failure_text.h"

#include <gtest/gtest.h>

#include <optional>

using namespace diz::backend;
using namespace diz::backend::testing;
using diz::bridge::testing::encodeAll;
using diz::bridge::testing::hex;
using diz::testing::failureText;
using diz::testing::runTask;

namespace {

// Checks PeopleService through the account graph, with native replies scripted on the double and
// the sent texts read back from its record. Blocking is a read of the stored ignore list through
// the mirror (operation 48) followed by a write of the whole list on the session (operation 22),
// so it needs both. Its failures reach the caller as NoSdkPathError, whereas a native refusal of a
// profile, password or presence change is passed on as it came. Reads of users and presence turn a
// failure into an empty answer.
QByteArray storedAccountData(const std::optional<const char*>& json) {
  return hex("00") + encodeAll(json ? std::optional<QString>(s(*json)) : std::optional<QString>());
}

class People : public AccountRoad {
 protected:
  PeopleService& people() const { return m_graph->peopleService(); }
};

// One read-change-write round of the ignore list. No value in stored means the account has no such
// list yet, and written is compared as text, so the order of the members counts too.
struct IgnoreCase {
  const char* name;
  std::optional<const char*> stored;
  bool block;
  const char* userId;
  const char* written;
};

// The write replaces the whole list, so an entry lost between read and write would silently
// unblock someone. A new user goes behind the others: with @x:hs stored, blocking @b:hs writes
// @x:hs, then @b:hs. A user already listed keeps the old place, and a value such as {"seit":1}
// survives. A missing map, or one of the wrong type, counts as empty.
TEST_F(People, BlockingAndUnblockingWriteTheIgnoreListBackWithEveryOtherEntry) {
  const IgnoreCase cases[] = {
      {"first block, no list yet", std::nullopt, true, "@b:hs", R"({"ignored_users":{"@b:hs":{}}})"},
      {"a block adds after the others", R"({"ignored_users":{"@x:hs":{}}})", true, "@b:hs",
       R"({"ignored_users":{"@x:hs":{},"@b:hs":{}}})"},
      {"a user already blocked keeps the same members", R"({"ignored_users":{"@b:hs":{},"@x:hs":{}}})", true, "@b:hs",
       R"({"ignored_users":{"@b:hs":{},"@x:hs":{}}})"},
      {"unblock without a list", std::nullopt, false, "@b:hs", R"({"ignored_users":{}})"},
      {"unblock removes only that user", R"({"ignored_users":{"@b:hs":{},"@x:hs":{}}})", false, "@b:hs",
       R"({"ignored_users":{"@x:hs":{}}})"},
      {"unblock of a user not listed", R"({"ignored_users":{"@x:hs":{}}})", false, "@b:hs",
       R"({"ignored_users":{"@x:hs":{}}})"},
      {"other entries keep their values", R"({"ignored_users":{"@x:hs":{"seit":1}}})", true, "@b:hs",
       R"({"ignored_users":{"@x:hs":{"seit":1},"@b:hs":{}}})"},
      {"a list without the map", R"({"anders":true})", true, "@b:hs", R"({"ignored_users":{"@b:hs":{}}})"},
      {"a map of the wrong type", R"({"ignored_users":[1]})", true, "@b:hs", R"({"ignored_users":{"@b:hs":{}}})"},
  };
  for (const IgnoreCase& c : cases) {
    SCOPED_TRACE(c.name);
    freshAccount();
    signIn();
    openAccountMirror();
    theDouble().script(48, storedAccountData(c.stored));
    theDouble().script(22, okUnit());

    // Unblocking a user who is not listed, or without any list, still writes, so the checks below
    // expect one write in each row.
    runTask(c.block ? people().blockUser(s(c.userId)) : people().unblockUser(s(c.userId)));

    // ASSERT rather than EXPECT, because first() on an empty list in the next line would be
    // invalid.
    ASSERT_EQ(callsOf(48).size(), 1);
    EXPECT_EQ(textAfterHandle(callsOf(48).first()), s("m.ignored_user_list"));
    ASSERT_EQ(callsOf(22).size(), 1);
    EXPECT_EQ(textsAfterHandle(callsOf(22).first(), 2), (QStringList{s("m.ignored_user_list"), s(c.written)}));
    // Blocking and unblocking are counted under separate keys.
    const QString key = c.block ? s("nutzerSperren") : s("nutzerEntsperren");
    EXPECT_EQ(counter(key).nativeCalls, 1);
    EXPECT_EQ(counter(key).fallbackCalls, 0);
  }
}

// One failing step. No value in read or write means that no reply is scripted for that step. The
// detail has three states: no value expects a bare fallback line, a null pointer expects some
// detail whose wording is left open, and a text must match exactly.
struct BlockFailure {
  const char* name;
  bool mirror;
  std::optional<QByteArray> read;
  std::optional<QByteArray> write;
  // The fallback's detail, none when it has none.
  std::optional<const char*> detail;
};

TEST_F(People, EveryFailureOfBlockingReachesTheCallerAsItsGermanOperation) {
  const BlockFailure cases[] = {
      {"no mirror", false, std::nullopt, std::nullopt, std::nullopt},
      {"the read fails", true, nativeError(s("Speicherfehler: belegt")), std::nullopt, "Speicherfehler: belegt"},
      {"stored JSON is malformed", true, storedAccountData("{kaputt"), std::nullopt, nullptr},
      {"the server refuses the write", true, storedAccountData(std::nullopt),
       nativeError(s("the server returned an error: HTTP 403 M_FORBIDDEN: nein")),
       "the server returned an error: HTTP 403 M_FORBIDDEN: nein"},
  };
  // Both directions run through the same four failures and differ in the operation's name and the
  // counter key.
  for (const bool block : {true, false}) {
    for (const BlockFailure& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (block ? " (block)" : " (unblock)"));
      freshAccount();
      signIn();
      if (c.mirror) openAccountMirror();
      if (c.read) theDouble().script(48, *c.read);
      if (c.write) theDouble().script(22, *c.write);

      // The caller learns which operation failed, and the cause goes to the debug log instead: for
      // a refused write the exception speaks of "Blockieren", while the M_FORBIDDEN text is found
      // in the fallback line.
      const QString text =
          failureText<NoSdkPathError>(block ? people().blockUser(s("@b:hs")) : people().unblockUser(s("@b:hs")));

      const QString operation = block ? s("Blockieren") : s("Blockierung aufheben");
      EXPECT_EQ(text, NoSdkPathError(operation).message());
      const QString key = block ? s("nutzerSperren") : s("nutzerEntsperren");
      EXPECT_EQ(counter(key).fallbackCalls, 1);
      const QStringList fallbacks = debugLines().filter(s("fallback ") + key);
      ASSERT_EQ(fallbacks.size(), 1);
      if (!c.detail) {
        EXPECT_EQ(fallbacks.first(), s("fallback ") + key);
      } else if (*c.detail != nullptr) {
        EXPECT_EQ(fallbacks.first(), s("fallback ") + key + s(": ") + s(*c.detail));
      } else {
        // The detail here comes from the failed parsing of the stored text, so the test asks for
        // the prefix and leaves the rest open.
        EXPECT_TRUE(fallbacks.first().startsWith(s("fallback ") + key + s(": "))) << fallbacks.first().toStdString();
      }
      if (!c.write) {
        // Writing after a failed or unreadable read would replace the stored list with one that
        // lacks its entries.
        EXPECT_EQ(callCountOf(22), 0) << "nothing is written after a failed read";
      }
    }
  }
}

TEST_F(People, WithoutASessionTheWriteIsNeverMadeAndTheGermanErrorStays) {
  // The mirror is open and the read has its reply, so the session for the write is the one thing
  // missing.
  openAccountMirror();
  theDouble().script(48, storedAccountData(std::nullopt));
  EXPECT_EQ(failureText<NoSdkPathError>(people().blockUser(s("@b:hs"))), NoSdkPathError(s("Blockieren")).message());
  EXPECT_EQ(callCountOf(22), 0);
}

TEST_F(People, TheDirectoryIsAskedForTenUsersWhateverTheTerm) {
  signIn();
  // The three records cover a full entry, one without a name whose avatar text is no URI, and one
  // without an avatar.
  QList<diz::bridge::UserSearchRecord> records;
  records.append({s("@anna:hs"), s("Anna"), s("mxc://hs/anna")});
  records.append({s("@bert:hs"), std::nullopt, s("kein uri")});
  records.append({s("@cleo:hs"), s("Cleo"), std::nullopt});
  // The empty term and the single letter are sent like the long one: no shortest length is
  // enforced before the call.
  for (const char* term : {"", "a", "ein sehr langer Suchbegriff"}) {
    SCOPED_TRACE(term);
    // Forgets the calls of the previous term, so the single call expected below belongs to this
    // one. The signed-in account is kept.
    theDouble().reset();
    theDouble().script(14, hex("00") + encodeAll(records));

    const QList<DizUser> users = runTask(people().searchUsers(s(term)));

    ASSERT_EQ(callsOf(14).size(), 1);
    const auto [sent, limit] = argsAfterHandle<QString, qint32>(callsOf(14).first());
    EXPECT_EQ(sent, s(term));
    EXPECT_EQ(limit, 10);
    ASSERT_EQ(users.size(), 3);
    EXPECT_EQ(users[0].userId, s("@anna:hs"));
    EXPECT_EQ(users[0].displayName, s("Anna"));
    EXPECT_EQ(users[0].avatarUrl, QUrl(s("mxc://hs/anna")));
    EXPECT_EQ(users[1].displayName, std::nullopt);
    EXPECT_EQ(users[1].avatarUrl, std::nullopt) << "an avatar that is no URI is none";
    EXPECT_EQ(users[2].userId, s("@cleo:hs"));
    // The records set no membership, power level or deletion mark, so a found user gets these
    // fixed values: joined, level 0, not deleted.
    for (const DizUser& user : users) {
      EXPECT_EQ(user.membership, DizMembership::join);
      EXPECT_EQ(user.powerLevel, 0);
      EXPECT_FALSE(user.accountDeleted);
    }
  }
}

TEST_F(People, AFailedSearchIsAnEmptyList) {
  signIn();
  theDouble().script(14, nativeError(s("Netzwerkfehler: weg")));
  EXPECT_TRUE(runTask(people().searchUsers(s("anna"))).isEmpty());
  // The failed search still counts as a native call, and the caller cannot tell it from a search
  // without hits.
  EXPECT_EQ(counter(s("searchUsers")).nativeCalls, 1);
}

TEST_F(People, AProfileCarriesNameAndAvatarAndAnUnknownUserIsNone) {
  signIn();
  theDouble().script(9, hex("00") + encodeAll(diz::bridge::ProfileRecord{s("Bert"), s("mxc://hs/bert")}));
  const std::optional<DizUser> bert = runTask(people().profile(s("@bert:hs")));
  ASSERT_TRUE(bert.has_value());
  EXPECT_EQ(bert->userId, s("@bert:hs"));
  EXPECT_EQ(bert->displayName, s("Bert"));
  EXPECT_EQ(bert->avatarUrl, QUrl(s("mxc://hs/bert")));
  EXPECT_EQ(textAfterHandle(callsOf(9).first()), s("@bert:hs"));

  // An unknown user is an ordinary answer for the caller: the 404 becomes none, and its text is
  // kept in the debug log. Both lookups count as native.
  theDouble().script(9, nativeError(s("the server returned an error: HTTP 404 M_NOT_FOUND: Profile was not found")));
  EXPECT_EQ(runTask(people().profile(s("@niemand:hs"))), std::nullopt);
  EXPECT_EQ(counter(s("profile")).nativeCalls, 2);
  EXPECT_TRUE(debugLines().contains(
      s("profile fehlgeschlagen: the server returned an error: HTTP 404 M_NOT_FOUND: Profile was not found")));
}

TEST_F(People, WithoutASessionReadsAnswerNothingAndWritesFail) {
  EXPECT_EQ(runTask(people().profile(s("@bert:hs"))), std::nullopt);
  EXPECT_TRUE(runTask(people().searchUsers(s("b"))).isEmpty());
  EXPECT_EQ(runTask(people().presence(s("@bert:hs"))), std::nullopt);
  // A write must not fail silently, so it throws where the reads above answer nothing. The error
  // carries the method's own name here, not a German one as for blocking.
  EXPECT_EQ(failureText<NoSdkPathError>(people().setDisplayName(s("Neu"))),
            NoSdkPathError(s("setDisplayName")).message());
  // The missing session is noticed before anything reaches the native side.
  EXPECT_EQ(theDouble().callCount(), 0);
}

// A change to the own account, the operation it must reach and the texts it must send, in wire
// order. The number of texts also decides how many are decoded from the recorded call.
struct SessionWrite {
  const char* name;
  int operation;
  std::function<QCoro::Task<void>(PeopleService&)> call;
  QStringList texts;
};

// No mirror is opened, so the presence row covers the way straight to the session. For the
// password the old one travels before the new one.
TEST_F(People, TheOwnProfileAndPasswordGoToTheSessionAndFailuresArePassedOn) {
  const SessionWrite cases[] = {
      {"presence", 3, [](PeopleService& p) { return p.setPresence(DizPresence::unavailable); }, {s("unavailable")}},
      {"display name", 17, [](PeopleService& p) { return p.setDisplayName(s("Anna B.")); }, {s("Anna B.")}},
      {"password", 8, [](PeopleService& p) { return p.changePassword(s("alt"), s("neu")); }, {s("alt"), s("neu")}},
      {"avatar", 16, [](PeopleService& p) { return p.setAvatar(QUrl(s("mxc://hs/bild"))); }, {s("mxc://hs/bild")}},
  };
  for (const SessionWrite& c : cases) {
    SCOPED_TRACE(c.name);
    freshAccount();
    signIn();
    theDouble().script(c.operation, okUnit());
    runTask(c.call(people()));
    ASSERT_EQ(callsOf(c.operation).size(), 1);
    EXPECT_EQ(textsAfterHandle(callsOf(c.operation).first(), int(c.texts.size())), c.texts);

    // The same change is made again with a refusal scripted: the native text arrives unchanged and
    // is not wrapped in a NoSdkPathError.
    theDouble().script(c.operation, nativeError(s("the server returned an error: HTTP 403 M_FORBIDDEN: nein")));
    EXPECT_EQ(failureText<diz::bridge::NativeError>(c.call(people())),
              s("the server returned an error: HTTP 403 M_FORBIDDEN: nein"));
  }
}

// With the mirror open, the presence goes to its syncs before the server is told: a poll after
// the change never says "online" for a hidden status. A refusal there is passed on and nothing
// else is sent.
TEST_F(People, TheOwnPresenceGoesToTheMirrorsSyncsFirst) {
  struct Case {
    const char* name;
    DizPresence presence;
    const char* text;
    std::optional<const char*> mirrorFailure;
  };
  const Case cases[] = {
      {"hidden", DizPresence::unavailable, "unavailable", std::nullopt},
      {"shown", DizPresence::online, "online", std::nullopt},
      {"mirror refuses", DizPresence::unavailable, "unavailable", "Abgleich abgelöst"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshAccount();
    signIn();
    openAccountMirror();
    // Calls are numbered from 0, so the count so far is also the index of the next call. If
    // signing in and opening the mirror made five calls, the presence change begins at index 5.
    const int before = theDouble().callCount();
    theDouble().script(127, c.mirrorFailure ? nativeError(s(*c.mirrorFailure)) : okUnit());
    // Scripted for the refusing row as well, so that operation 3 staying unused there is the
    // service's decision and not the lack of a reply.
    theDouble().script(3, okUnit());
    if (c.mirrorFailure) {
      EXPECT_EQ(failureText<diz::bridge::NativeError>(people().setPresence(c.presence)), s(*c.mirrorFailure));
      EXPECT_EQ(callCountOf(3), 0);
    } else {
      runTask(people().setPresence(c.presence));
      ASSERT_EQ(callsOf(3).size(), 1);
      EXPECT_EQ(textsAfterHandle(callsOf(3).first(), 1), QStringList{s(c.text)});
    }
    ASSERT_EQ(callsOf(127).size(), 1);
    EXPECT_EQ(textsAfterHandle(callsOf(127).first(), 1), QStringList{s(c.text)});
    // Proves the order and not just the presence of both calls: the first call after the setup is
    // the one to the mirror.
    EXPECT_EQ(theDouble().callFunction(before), 127);
  }
}

TEST_F(People, PresenceIsReadAndAFailureIsNoneWithTheReasonCounted) {
  signIn();
  // The last activity travels as milliseconds since the epoch and is expected back as a UTC time.
  theDouble().script(
      2, hex("00") + encodeAll(diz::bridge::PresenceRecord{s("@b:hs"), s("online"), qint64(1'700'000'000'000), {}}));
  const std::optional<PresenceEntry> seen = runTask(people().presence(s("@b:hs")));
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->presence, DizPresence::online);
  EXPECT_EQ(seen->lastActive, QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC));

  theDouble().script(2, nativeError(s("Netzwerkfehler: weg")));
  EXPECT_EQ(runTask(people().presence(s("@b:hs"))), std::nullopt);
  // The failed read counts twice, once as a native call and once as a fallback: two reads with one
  // failure give 2 and 1.
  EXPECT_EQ(counter(s("anwesenheit")).nativeCalls, 2);
  EXPECT_EQ(counter(s("anwesenheit")).fallbackCalls, 1);
  EXPECT_TRUE(debugLines().contains(s("fallback anwesenheit: Netzwerkfehler: weg")));
}

}  // namespace
