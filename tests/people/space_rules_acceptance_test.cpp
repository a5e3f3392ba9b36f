// A space's rules on an installed account: the version hash, when a member counts as having
// accepted them, saving (the rules, the own acceptance, the post into the rules channel) and the
// rules editor over it.

#include "people_account.h"

#include "backend/state/room_state_access.h"
#include "spaces/space_rules.h"
#include "spaces/tab/space_rules_editor_controller.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace diz::people::testing;
using namespace diz::rooms;
using diz::Json;
using diz::backend::DizMembership;
using diz::backend::DizRoom;

namespace {

// Checks the rules of a space from the pure helpers up to the editor controller, over an installed
// account whose native calls get scripted answers. Saving goes in steps: the rules record is
// written, then the own acceptance with the hash of that text, then the text is posted into a
// channel. Tests seed rooms, state and account data first, queue the answers before the save
// starts, and then read back both the cached state and the recorded calls.
const QString kRulesSpace = QStringLiteral("!regeln:hs");
// SHA-256 of "abc".
const QString kAbcHash = QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

class SpaceRules : public PeopleAccount {
 protected:
  // Each room made here is joined and hangs under kRulesSpace, so the tests vary only the name and
  // the space flag.
  static DizRoom joinedRoom(const char* id, const char* name, bool isSpace = false) {
    DizRoom room{s(id), s(name)};
    room.membership = DizMembership::join;
    room.isSpace = isSpace;
    room.parentSpaceIds = {kRulesSpace};
    return room;
  }
  // The recorded native calls whose arguments hold both texts.
  static int callsHolding(const QString& first, const QString& second) {
    int found = 0;
    // Scans a whole range of call ids, so a post counts whichever call carries it. A call holding
    // both texts counts once, however often they occur in it.
    for (int id = 1; id < 128; ++id) {
      for (const QByteArray& args : callsOf(id)) {
        if (args.contains(first.toUtf8()) && args.contains(second.toUtf8())) ++found;
      }
    }
    return found;
  }
  std::optional<Json> rulesState() {
    return m_graph->roomStateAccess().readState(kRulesSpace, kSpaceRulesType, QString());
  }
};

TEST_F(SpaceRules, AMemberHasAcceptedWhenThereAreNoRulesOrTheStoredHashIsTheCurrentOne) {
  // Pins the hash to a known value first, since the cases below spell it out as a literal.
  EXPECT_EQ(sha256Hex(s("abc")), kAbcHash);
  const struct {
    const char* name;
    // No record and a record with an empty text are separate inputs, and both count as accepted.
    std::optional<const char*> rules;
    std::optional<const char*> accepted;
    bool result;
  } cases[] = {
      {"no rules, nothing accepted", std::nullopt, std::nullopt, true},
      {"an empty text is no rules", "", std::nullopt, true},
      {"rules, nothing accepted", "abc", std::nullopt, false},
      {"the current hash", "abc",
       R"({"spaces":{"!regeln:hs":{"version_hash":"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"}}})",
       true},
      {"the hash of an older text", "abc ",
       R"({"spaces":{"!regeln:hs":{"version_hash":"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"}}})",
       false},
      {"only another space accepted", "abc",
       R"({"spaces":{"!anders:hs":{"version_hash":"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"}}})",
       false},
      {"a hash that is no text", "abc", R"({"spaces":{"!regeln:hs":{"version_hash":1}}})", false},
      {"spaces is no object", "abc", R"({"spaces":[]})", false},
  };
  for (const auto& c : cases) {
    // Keeps nullopt apart from "", which a plain conversion to QString would blur.
    const std::optional<QString> rules = c.rules ? std::optional<QString>(s(*c.rules)) : std::nullopt;
    const std::optional<Json> accepted = c.accepted ? std::optional<Json>(Json::parse(*c.accepted)) : std::nullopt;
    EXPECT_EQ(rulesAccepted(rules, accepted, kRulesSpace), c.result) << c.name;
  }

  // Read from the installed account's cached state and account data.
  putState(kRulesSpace, kSpaceRulesType, {{QString(), Json{{"rules", "abc"}}}});
  // Starts with rules but no acceptance, so the account data put below is the only thing that can
  // turn the answer to true.
  putAccountData(kRulesAcceptedType, std::nullopt);
  EXPECT_EQ(readSpaceRules(kRulesSpace), s("abc"));
  EXPECT_FALSE(hasAcceptedSpaceRules(kRulesSpace));
  putAccountData(kRulesAcceptedType, Json{{"spaces", {{"!regeln:hs", {{"version_hash", kAbcHash.toStdString()}}}}}});
  EXPECT_TRUE(hasAcceptedSpaceRules(kRulesSpace));
}

TEST_F(SpaceRules, AnAcceptanceKeepsTheOtherSpacesOnlyAndChannelNamesAreMatchedLoosely) {
  // Of the old content only the entries under spaces survive: !a:hs stays, the top-level alt goes,
  // and !b:hs is added beside it.
  EXPECT_EQ(withAcceptance(Json::parse(R"({"spaces":{"!a:hs":{"version_hash":"h1"}},"alt":1})"), s("!b:hs"), s("h2"),
                           s("2026-01-01T00:00:00.000Z")),
            Json::parse(R"({"spaces":{"!a:hs":{"version_hash":"h1"},)"
                        R"("!b:hs":{"version_hash":"h2","accepted_at":"2026-01-01T00:00:00.000Z"}}})"));
  // A spaces value that is no object is replaced by a fresh one instead of making the call fail.
  EXPECT_EQ(withAcceptance(Json::parse(R"({"spaces":"kaputt"})"), s("!b:hs"), s("h2"), s("t")),
            Json::parse(R"({"spaces":{"!b:hs":{"version_hash":"h2","accepted_at":"t"}}})"));
  // Outer spaces and letter case do not count.
  for (const char* name : {" Serverregeln ", "SERVER RULES", "serverregels", "Règles du serveur", "reglas del servidor",
                           "Regole del server", "regras do servidor"}) {
    EXPECT_TRUE(isRulesChannelName(s(name))) << name;
  }
  // Part of a name or a hyphen in place of the space is no match.
  for (const char* name : {"Regeln", "server-rules", "allgemein", ""})
    EXPECT_FALSE(isRulesChannelName(s(name))) << name;
}

TEST_F(SpaceRules, SavingWritesTheRulesAcceptsThemAndPostsIntoTheFirstRulesChannel) {
  // The order carries the test: !a:hs does not match, !b:hs is the first that does, !c:hs matches
  // too late, and !untersp:hs fits by name but is a space.
  setRooms({space(kRulesSpace), joinedRoom("!a:hs", "Allgemein"), joinedRoom("!b:hs", " Serverregeln "),
            joinedRoom("!c:hs", "Server rules"), joinedRoom("!untersp:hs", "Serverregeln", true)});
  // Seeds a foreign acceptance and a stray key, to see that the save merges into the stored
  // content: the first must survive, the second must go.
  putAccountData(kRulesAcceptedType, Json::parse(R"({"spaces":{"!anders:hs":{"version_hash":"h"}},"alt":true})"));
  theDouble().script(21, okText(s("$e")));
  theDouble().script(22, okUnit());

  runTask(saveSpaceRules(kRulesSpace, s("abc")));

  const std::optional<Json> written = rulesState();
  ASSERT_TRUE(written);
  EXPECT_EQ(written->value("rules", ""), "abc");
  EXPECT_EQ(written->value("updated_by", ""), kMe.toStdString());
  // The account's clock stands at 1,700,000,000 s after the epoch, so this time and accepted_at
  // below are exact.
  EXPECT_EQ(written->value("updated_at", ""), "2023-11-14T22:13:20.000Z");
  const QStringList writes = accountDataWrites();
  ASSERT_EQ(writes.size(), 1);
  // A recorded write is the type, one separator and the JSON, hence the cut at size + 1. Parsed
  // values are compared, so key order does not matter.
  EXPECT_EQ(Json::parse(writes.first().mid(kRulesAcceptedType.size() + 1).toStdString()),
            Json::parse(R"({"spaces":{"!anders:hs":{"version_hash":"h"},"!regeln:hs":{"version_hash":")" +
                        kAbcHash.toStdString() + R"(","accepted_at":"2023-11-14T22:13:20.000Z"}}})"));
  EXPECT_TRUE(hasAcceptedSpaceRules(kRulesSpace));
  // Only the first channel of the seven names gets the text, never a sub-space.
  ASSERT_TRUE(QTest::qWaitFor([] { return callsHolding(s("!b:hs"), s("abc")) > 0; }, 5000));
  // The wait above proves at least one post, this line exactly one. The zero counts below would
  // prove little if read before the post had gone out.
  EXPECT_EQ(callsHolding(s("!b:hs"), s("abc")), 1);
  EXPECT_EQ(callsHolding(s("!c:hs"), s("abc")), 0);
  EXPECT_EQ(callsHolding(s("!untersp:hs"), s("abc")), 0);
}

TEST_F(SpaceRules, AnEmptyTextClearsTheRulesAndRecordsNothingElse) {
  setRooms({space(kRulesSpace), joinedRoom("!b:hs", "Serverregeln")});
  theDouble().script(21, okText(s("$e")));
  runTask(saveSpaceRules(kRulesSpace, QString()));
  ASSERT_TRUE(rulesState());
  // The default "-" tells a missing key from a text that was written empty.
  EXPECT_EQ(rulesState()->value("rules", "-"), "");
  EXPECT_FALSE(readSpaceRules(kRulesSpace));
  // Without rules there is nothing to accept, so the member counts as having accepted below
  // although nothing was recorded.
  EXPECT_TRUE(accountDataWrites().isEmpty());
  EXPECT_TRUE(hasAcceptedSpaceRules(kRulesSpace));
}

TEST_F(SpaceRules, TheEditorShowsTheRulesSavesThemTrimmedAndStaysWithTheError) {
  setRooms({space(kRulesSpace)});
  // Must be in place before setSpaceId, as the editor is expected to hold the text right after
  // that call.
  putState(kRulesSpace, kSpaceRulesType, {{QString(), Json{{"rules", "Sei nett."}}}});
  diz::spacenav::SpaceRulesEditorController editor;
  QSignalSpy closed(&editor, &diz::spacenav::SpaceRulesEditorController::closed);
  editor.setSpaceId(kRulesSpace);
  EXPECT_EQ(editor.text(), s("Sei nett."));
  for (const char* key : {"labelEditRules", "labelRulesHint", "labelRulesDescription", "labelSave"}) {
    EXPECT_FALSE(editor.texts().value(s(key)).toString().isEmpty()) << key;
  }

  // The acceptance write fails: the rules are written, the error shows, the page stays.
  theDouble().script(21, okText(s("$e")));
  theDouble().script(48, storedAccountData(std::nullopt));
  theDouble().script(22, nativeError(s("Speicher voll")));
  editor.setText(s("  abc \n"));
  editor.save();
  // The flag is up as soon as save returns; otherwise the wait below could end before the save had
  // begun.
  EXPECT_TRUE(editor.saving());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.saving(); }, 5000));
  EXPECT_FALSE(editor.errorText().isEmpty());
  EXPECT_TRUE(closed.isEmpty());
  EXPECT_EQ(rulesState()->value("rules", ""), "abc") << "the trimmed text";

  // The second try runs the whole save again, including the rules already written, so both answers
  // are queued anew.
  theDouble().script(21, okText(s("$e")));
  theDouble().script(22, okUnit());
  editor.save();
  ASSERT_TRUE(closed.wait(5000));
  EXPECT_EQ(closed.first().first().toBool(), true);
  EXPECT_TRUE(editor.errorText().isEmpty());
  EXPECT_TRUE(hasAcceptedSpaceRules(kRulesSpace));
}

}  // namespace
