// The stored form of one outbox entry, reading it back defensively, and the canonical JSON of
// the delivery's conflict check.

#include "backend/outbox/korb_eintrag.h"
#include "backend/base/backend_errors.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>
#include "test_text.h"

using namespace diz::backend;
using diz::Json;

namespace {

// Fills every optional field, so a test can remove the ones it wants absent. created and version
// differ on purpose; with equal values a mix-up of the two would go unnoticed.
KorbEintrag fullEntry() {
  KorbEintrag e;
  e.itemKey = s("!r|com.diz.todo|a");
  e.roomId = s("!r");
  e.type = s("com.diz.todo");
  e.stateKey = s("a");
  e.content = Json::parse(R"({"z":1,"a":"ä"})");
  e.base = Json::parse(R"({"z":0})");
  e.ringId = s("!space#s1");
  e.created = 1700000000123;
  e.version = 1700000000999;
  e.foreign = Json::parse(R"({"z":2})");
  e.error = s("M_FORBIDDEN");
  return e;
}

TEST(KorbEintragStored, KeysInTheirFixedOrderAndOptionalOnesOnlyWhenPresent) {
  // Compared as text because the key order is part of the stored form. The content keeps its own
  // order too, z before a, and the umlaut stays unescaped. The version does not appear among the
  // keys at all.
  EXPECT_EQ(storedText(fullEntry()),
            R"({"ziel":"!r|com.diz.todo|a","raum":"!r","typ":"com.diz.todo","schluessel":"a","inhalt":{"z":1,"a":"ä"},)"
            R"("ausgang":{"z":0},"schluesselraum":"!space#s1","erstellt":1700000000123,"fremd":{"z":2},)"
            R"("fehler":"M_FORBIDDEN"})");
  // An empty optional leaves its key out entirely rather than writing null: ausgang,
  // schluesselraum, fremd and fehler all disappear, while erstellt stays.
  KorbEintrag plain = fullEntry();
  plain.base.reset();
  plain.ringId.reset();
  plain.foreign.reset();
  plain.error.reset();
  EXPECT_EQ(storedText(plain),
            R"({"ziel":"!r|com.diz.todo|a","raum":"!r","typ":"com.diz.todo","schluessel":"a","inhalt":{"z":1,"a":"ä"},)"
            R"("erstellt":1700000000123})");
}

TEST(KorbEintragStored, ReadsBackWhatWasStoredWithTheVersionSetToCreated) {
  const KorbEintrag written = fullEntry();
  const std::optional<KorbEintrag> read = KorbEintrag::fromJson(Json::parse(storedText(written)));
  ASSERT_TRUE(read.has_value());
  KorbEintrag expected = written;
  // The version is not stored, so reading cannot restore 1700000000999 and takes the creation time
  // 1700000000123 instead. All other fields must survive the round trip.
  expected.version = written.created;
  EXPECT_EQ(*read, expected);
}

TEST(KorbEintragStored, RequiredFieldsSkipTheEntryAndOptionalOnesAreLenient) {
  struct Case {
    const char* name;
    const char* json;
    bool accepted;
  };
  // Three degrees of strictness. The item's key, room, type, state key and content must be present
  // with the right type. schluesselraum and fehler may be missing, but a value of the wrong type
  // rejects the entry; null for schluesselraum counts as missing. For ausgang and erstellt a wrong
  // type is just ignored.
  const Case cases[] = {
      {"complete", R"({"ziel":"k","raum":"!r","typ":"t","schluessel":"","inhalt":{}})", true},
      {"no inhalt", R"({"ziel":"k","raum":"!r","typ":"t","schluessel":""})", false},
      {"inhalt a list", R"({"ziel":"k","raum":"!r","typ":"t","schluessel":"","inhalt":[]})", false},
      {"no ziel", R"({"raum":"!r","typ":"t","schluessel":"","inhalt":{}})", false},
      {"raum a number", R"({"ziel":"k","raum":1,"typ":"t","schluessel":"","inhalt":{}})", false},
      {"no typ", R"({"ziel":"k","raum":"!r","schluessel":"","inhalt":{}})", false},
      {"schluessel null", R"({"ziel":"k","raum":"!r","typ":"t","schluessel":null,"inhalt":{}})", false},
      {"schluesselraum a number",
       R"({"ziel":"k","raum":"!r","typ":"t","schluessel":"","inhalt":{},"schluesselraum":5})", false},
      {"fehler an object", R"({"ziel":"k","raum":"!r","typ":"t","schluessel":"","inhalt":{},"fehler":{}})", false},
      {"schluesselraum null", R"({"ziel":"k","raum":"!r","typ":"t","schluessel":"","inhalt":{},"schluesselraum":null})",
       true},
      {"ausgang not an object", R"({"ziel":"k","raum":"!r","typ":"t","schluessel":"","inhalt":{},"ausgang":"x"})",
       true},
      {"erstellt a text", R"({"ziel":"k","raum":"!r","typ":"t","schluessel":"","inhalt":{},"erstellt":"5"})", true},
      {"not an object", R"(["k"])", false},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so a reason left by the previous entry cannot pass for this one. An
    // accepted entry must leave it empty.
    QString why;
    const std::optional<KorbEintrag> e = KorbEintrag::fromJson(Json::parse(c.json), &why);
    EXPECT_EQ(e.has_value(), c.accepted) << c.name;
    EXPECT_EQ(why.isEmpty(), c.accepted) << c.name << ": a skipped entry says why";
  }
  const auto lenient = KorbEintrag::fromJson(Json::parse(
      R"({"ziel":"k","raum":"!r","typ":"t","schluessel":"","inhalt":{},"ausgang":"x","fremd":3,"erstellt":2.5})"));
  ASSERT_TRUE(lenient.has_value());
  EXPECT_FALSE(lenient->base.has_value());
  EXPECT_FALSE(lenient->foreign.has_value());
  // A creation time that is not an integer falls back to 0; 2.5 is not rounded to 2.
  EXPECT_EQ(lenient->created, 0);
  EXPECT_TRUE(lenient->isClean());
}

TEST(KorbEintragText, ShowsConflictAndRefusal) {
  KorbEintrag e = fullEntry();
  EXPECT_EQ(e.toText(), s("KorbEintrag(!r|com.diz.todo|a, Konflikt, abgelehnt)"));
  EXPECT_FALSE(e.isClean());
  // Either mark alone makes the entry unclean. With the conflict gone the refusal still counts,
  // and only removing that as well makes it clean.
  e.foreign.reset();
  EXPECT_FALSE(e.isClean());
  e.error.reset();
  EXPECT_TRUE(e.isClean());
}

TEST(KorbEintragCopy, KeepsTheItemAndReplacesOrClearsWhatItIsGiven) {
  const KorbEintrag original = fullEntry();
  struct Case {
    const char* name;
    // Fills in the changes for one case; the fields after it are the values expected in the copy.
    std::function<void(KorbEintrag::Changes&)> change;
    Json content;
    qint64 version;
    std::optional<QString> error;
    std::optional<Json> foreign;
  };
  const std::vector<Case> cases = {
      {"nothing given", [](KorbEintrag::Changes&) {}, original.content, original.version, original.error,
       original.foreign},
      {"a newer version",
       [](KorbEintrag::Changes& c) {
         c.content = Json::parse(R"({"neu":1})");
         c.version = 5;
         // An optional left empty in Changes means "keep", so it cannot also mean "remove".
         // Clearing therefore has flags of its own.
         c.clearError = true;
         c.clearForeign = true;
       },
       Json::parse(R"({"neu":1})"), 5, std::nullopt, std::nullopt},
      {"a refusal", [](KorbEintrag::Changes& c) { c.error = s("M_LIMIT"); }, original.content, original.version,
       s("M_LIMIT"), original.foreign},
      {"a conflict", [](KorbEintrag::Changes& c) { c.foreign = Json::parse(R"({"z":9})"); }, original.content,
       original.version, original.error, Json::parse(R"({"z":9})")},
      {"clearing wins over a given error",
       [](KorbEintrag::Changes& c) {
         c.clearError = true;
         // Both are set at once: the flag decides, and the given text is dropped. The order of
         // these two assignments plays no part, since copyWith sees only the finished struct.
         c.error = s("x");
       },
       original.content, original.version, std::nullopt, original.foreign},
  };
  for (const Case& c : cases) {
    KorbEintrag::Changes changes;
    c.change(changes);
    const KorbEintrag copy = original.copyWith(changes);
    EXPECT_EQ(copy.content, c.content) << c.name;
    EXPECT_EQ(copy.version, c.version) << c.name;
    EXPECT_EQ(copy.error, c.error) << c.name;
    EXPECT_EQ(copy.foreign, c.foreign) << c.name;
    // These four are compared with the original in every case, so a copy keeps its identity,
    // creation time, base and key ring whatever else changes.
    EXPECT_EQ(copy.itemKey, original.itemKey) << c.name;
    EXPECT_EQ(copy.created, original.created) << c.name;
    EXPECT_EQ(copy.base, original.base) << c.name;
    EXPECT_EQ(copy.ringId, original.ringId) << c.name;
  }
}

TEST(KorbEintragRefusal, TheVaultsAndTheServersRefusalsAreFinal) {
  // make_exception_ptr stores a copy by static type. The generic parameter keeps the concrete
  // class, so the check can tell a locked vault from a decryption failure.
  const auto failure = [](auto error) { return std::make_exception_ptr(error); };
  EXPECT_TRUE(
      isWriteRefusal(failure(PluginDataLockedException(s("Aktuelle Schlüssel-Epoche fehlt auf diesem Gerät")))));
  // Both this and the network failure are plain runtime_errors, so only their text can separate a
  // final refusal from a failure worth another try.
  EXPECT_TRUE(isWriteRefusal(failure(std::runtime_error("the server returned an error: HTTP 403 M_FORBIDDEN: nein"))));
  EXPECT_FALSE(isWriteRefusal(failure(std::runtime_error("Netzwerkfehler: Verbindung abgebrochen"))));
  EXPECT_FALSE(isWriteRefusal(failure(VaultDecryptException(s("Kein Vault-Envelope")))));
}

TEST(CanonicalJson, SortsKeysAtEveryDepthAndEncodesNoneAsNull) {
  struct Case {
    std::optional<Json> value;
    const char* canonical;
  };
  const Case cases[] = {
      {std::nullopt, "null"},
      {Json::object(), "{}"},
      {Json::parse(R"({"b":1,"a":{"y":[{"d":1,"c":2}],"x":null}})"), R"({"a":{"x":null,"y":[{"c":2,"d":1}]},"b":1})"},
      {Json::parse(R"([3,1,2])"), "[3,1,2]"},
      {Json::parse(R"({"n":1.5,"i":1,"t":"\"ä\n"})"), R"({"i":1,"n":1.5,"t":"\"ä\n"})"},
  };
  for (const Case& c : cases) EXPECT_EQ(canonicalJson(c.value), c.canonical);
  // Json keeps keys in the order they were written, so the sorting is what makes two contents that
  // differ only in key order compare equal in the conflict check.
  EXPECT_EQ(canonicalJson(Json::parse(R"({"a":1,"b":2})")), canonicalJson(Json::parse(R"({"b":2,"a":1})")));
  EXPECT_NE(canonicalJson(Json::object()), canonicalJson(std::nullopt)) << "an empty object is not an absent item";
}

}  // namespace
