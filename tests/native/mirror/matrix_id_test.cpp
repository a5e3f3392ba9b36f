/*
 * Runs the identifier predicates over a table of literal strings, then the throwing variants over
 * a handful more. Each row passes through all four predicates, so a string accepted as one kind is
 * also shown to be refused as the other three. The second test relies on exceptions: a good id
 * passes silently, a bad one throws NativeError.
 */
#include "event/matrix_id.h"
#include "runtime/native_error.h"

#include <gtest/gtest.h>

#include <string>

namespace diz::native {
namespace {

// One string and the answer expected of each predicate. At most one flag is true in a row; a
// malformed id has four false ones.
struct IdCase {
  std::string id;
  bool room;
  bool alias;
  bool user;
  bool event;
};

TEST(MatrixIdTest, TellsWellFormedIdentifiersFromMalformedOnes) {
  // With "@" in front and ":example.org" behind, the id has 1 + 250 + 12 = 263 bytes.
  const std::string longLocal(250, 'a');
  const IdCase cases[] = {
      {"!abc:example.org", true, false, false, false},
      {"!abcdefHASH", true, false, false, false},  // newer room versions: no server part
      {"!abc:localhost:8448", true, false, false, false},
      {"!abc:[::1]:8008", true, false, false, false},
      {"!abc:127.0.0.1", true, false, false, false},
      {"#raum:example.org", false, true, false, false},
      {"@anna:example.org", false, false, true, false},
      {"@anna.b=_-/+:localhost:8008", false, false, true, false},
      {"$ev1", false, false, false, true},
      {"$ev1:example.org", false, false, false, true},
      {"", false, false, false, false},
      {"!", false, false, false, false},
      {"abc:example.org", false, false, false, false},
      {"!abc def:example.org", false, false, false, false},
      {"!abc:exa/mple.org", false, false, false, false},
      {"!abc:example.org:99999", false, false, false, false},
      {"!abc:", false, false, false, false},
      {"#raum", false, false, false, false},
      {"@anna", false, false, false, false},
      {"@:example.org", false, false, false, false},
      {"@anna:../../etc", false, false, false, false},
      {"@anna:exa?mple.org", false, false, false, false},
      {"@" + longLocal + ":example.org", false, false, false, false},  // longer than 255 bytes
      {"$ev\n1", false, false, false, false},
      {"$ev\xc3\xa4", false, false, false, false},
      {"!abc:[::1", false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(isRoomId(c.id), c.room);
    EXPECT_EQ(isRoomAlias(c.id), c.alias);
    EXPECT_EQ(isUserId(c.id), c.user);
    EXPECT_EQ(isEventId(c.id), c.event);
  }
}

TEST(MatrixIdTest, RequireThrowsAPlainTextForMalformedIds) {
  EXPECT_NO_THROW(requireRoomIdOrAlias("#raum:example.org"));
  EXPECT_NO_THROW(requireRoomIdOrAlias("!abc:example.org"));
  try {
    requireUserId("anna");
    // Without this line the test would pass if requireUserId returned normally, since the catch
    // block would then not run.
    FAIL() << "no error";
  } catch (const NativeError& e) {
    // The whole text is compared, so the refused input cannot be part of it.
    EXPECT_STREQ(e.what(), "Ungültige Benutzer-ID");
  }
  // A well-formed id of the wrong kind is refused too: requireRoomIdOrAlias accepts this same
  // alias above.
  EXPECT_THROW(requireRoomId("#raum:example.org"), NativeError);
  EXPECT_THROW(requireEventId("!abc"), NativeError);
  EXPECT_THROW(requireRoomIdOrAlias("raum"), NativeError);
}

}  // namespace
}  // namespace diz::native
