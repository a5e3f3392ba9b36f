// The crypto service's restore in its three key forms, the device signing, the signing identity,
// the recovery kit merge, and the signing key renewal with the choice of the key reset's way and
// the pending renewal after a sign-in. Native calls run through the real bridge against the
// scriptable double; the key reset's ways are recorded fakes.

#include "native_test_env.h"

#include "backend/base/backend_errors.h"
#include "backend/services/crypto_service.h"
#include "backend/storage/preferences_store.h"
#include "bridge/operations.h"
#include "run_task.h"
#include "wire_test_util.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace diz::backend;
using namespace diz::backend::testing;
using diz::bridge::DizSpiegel;
using diz::testing::runTask;
namespace bridge = diz::bridge;

namespace {

// The payload is appended to okUnit(), so a scripted reply starts with the success part and the
// encoded value follows it.
QByteArray okCount(quint32 count) { return okUnit() + bridge::testing::encodeAll(count); }
QByteArray okState(bridge::DizSicherungsStand state) { return okUnit() + bridge::testing::encodeAll(state); }

class CryptoSigningTest : public NativeTest {
 protected:
  void SetUp() override {
    NativeTest::SetUp();
    handle = openMirror();
  }
  // The native getter reads the fixture's handle on every call, so a test can drop the handle
  // after the service is built and the service notices. The lambdas capture this, so a service
  // must not outlive the fixture.
  CryptoService::Functions functions() {
    CryptoService::Functions made{{}, [this] { return handle; }, {}, {}};
    // The key is taken by value because a coroutine's frame keeps its own copy of a value
    // parameter, while a reference could dangle once the task is suspended.
    made.syncVaultSecrets = [this](QString key) -> QCoro::Task<void> {
      syncedWith.push_back(key);
      co_return;
    };
    made.retriggerBackfill = [this] { ++backfills; };
    return made;
  }
  QStringList lines() const { return debugLines(); }

  // Empty stands for having no native side.
  std::optional<DizSpiegel> handle;
  std::vector<QString> syncedWith;
  int backfills = 0;
};

// The forms are the trimmed text, the canonical one (upper case, neither blanks nor dashes) and
// the blank-free one, which keeps dashes and case. Order matters, because a restore stops at the
// first form that fits.
TEST(RestoreCandidates, EachFormOnceInItsOrderAndNoEmptyOne) {
  struct Case {
    const char* typed;
    QStringList expected;
  };
  // In the first row the trimmed text keeps its dash and inner blank, the canonical form loses
  // both and is raised to upper case, and the last loses just the blank. "ABCDEFGH" comes out the
  // same in all three forms and so is listed once.
  const Case cases[] = {
      {" abcd-efgh ijkl ", {s("abcd-efgh ijkl"), s("ABCDEFGHIJKL"), s("abcd-efghijkl")}},
      {"ABCDEFGH", {s("ABCDEFGH")}},
      {"EsTb 8xQz 4mNp", {s("EsTb 8xQz 4mNp"), s("ESTB8XQZ4MNP"), s("EsTb8xQz4mNp")}},
      // Only dashes: the canonical form is empty, the blank-free one equals the raw one.
      {"---", {s("---")}},
      {" \t ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(restoreCandidateTexts(s(c.typed)), c.expected) << c.typed;
}

TEST_F(CryptoSigningTest, ARestoreTriesTheFormsUntilOneFitsThenSignsAndFetchesRingsAndOlderMessages) {
  // Replies to one operation are used up in the order they were scripted: the error answers the
  // raw form, the count of 5 the canonical one. The third form, "abcdefgh", must not be tried
  // after that.
  theDouble().script(83, nativeError(s("Schlüssel passt nicht")));
  theDouble().script(83, okCount(5));
  theDouble().script(88, okUnit());
  theDouble().script(79, okText(s("Sicherung: eingerichtet")));
  CryptoService crypto(functions());
  runTask(crypto.restoreBackup(s(" abcd efgh ")));
  const QList<QByteArray> tried = callsOf(83);
  // An ASSERT, since at(1) below must not run on a shorter list.
  ASSERT_EQ(tried.size(), 2);
  EXPECT_EQ(textAfterHandle(tried.at(0)), s("abcd efgh"));
  EXPECT_EQ(textAfterHandle(tried.at(1)), s("ABCDEFGH"));
  const QStringList noted = lines();
  // The length is that of the trimmed form: 11 characters were typed, 9 remain without the outer
  // blanks.
  EXPECT_TRUE(noted.contains(s("Sicherung: roh abgelehnt (9 Zeichen)"))) << noted.join(s("\n")).toStdString();
  EXPECT_TRUE(noted.contains(s("Sicherung: kanonisch angenommen (8 Zeichen)")));
  EXPECT_TRUE(noted.contains(s("Sicherung: Sitzungen für 5 Räume geholt")));
  EXPECT_TRUE(noted.contains(s("Sicherung danach: Sicherung: eingerichtet")));
  // Two requests reached the core, yet the counter goes up by one: it counts the restore, not its
  // attempts.
  EXPECT_EQ(counter(s("krypto:sicherungWiederherstellen")).nativeCalls, 1);
  EXPECT_EQ(callCountOf(88), 1);
  // The rings come with the key as typed.
  EXPECT_EQ(syncedWith, std::vector<QString>{s(" abcd efgh ")});
  EXPECT_EQ(backfills, 1);
}

TEST_F(CryptoSigningTest, ARestoreNoFormOpensFailsWithTheCoresWordsAndFetchesNothing) {
  // "abcd efgh" gives three different forms ("abcd efgh", "ABCDEFGH", "abcdefgh"), so three
  // refusals are needed to exhaust them.
  for (int i = 0; i < 3; ++i) theDouble().script(83, nativeError(s("Schlüssel passt nicht")));
  CryptoService crypto(functions());
  try {
    runTask(crypto.restoreBackup(s("abcd efgh")));
    // Reached if the restore returns normally; without it a missing exception would pass
    // unnoticed.
    ADD_FAILURE() << "no failure";
  } catch (const std::exception& error) {
    EXPECT_TRUE(QString::fromUtf8(error.what()).contains(s("Schlüssel passt nicht"))) << error.what();
  }
  EXPECT_EQ(callCountOf(83), 3);
  EXPECT_EQ(callCountOf(88), 0);
  EXPECT_TRUE(syncedWith.empty());
  EXPECT_EQ(backfills, 0);

  // Without a native side nothing is tried.
  handle.reset();
  CryptoService without(functions());
  EXPECT_THROW(runTask(without.restoreBackup(s("abcd"))), NoSdkPathError);
  // The counter covers both restores of this test, so the one refused by the core and the one
  // without a handle add up to a single fallback.
  EXPECT_EQ(counter(s("krypto:sicherungWiederherstellen")).fallbackCalls, 1);
}

// A status that can't be read counts as present, so a passing error does not report the identity
// as missing. A missing handle gives false.
TEST_F(CryptoSigningTest, TheSigningIdentityIsMissingOnlyWhenTheStatusSaysSo) {
  struct Case {
    const char* name;
    std::optional<QByteArray> reply;  // none: no handle
    bool expected;
  };
  const Case cases[] = {
      {"present", okText(s("Signatur vorhanden")), true},
      {"missing", okText(s("Signatur FEHLT")), false},
      {"unreadable", nativeError(s("kaputt")), true},
      {"no handle", std::nullopt, false},
  };
  for (const Case& c : cases) {
    resetEnvironment();
    // Opened again after every reset, as the "no handle" case empties it and the environment
    // before is gone.
    handle = openMirror();
    if (c.reply) {
      theDouble().script(79, *c.reply);
    } else {
      handle.reset();
    }
    CryptoService crypto(functions());
    EXPECT_EQ(runTask(crypto.hasSigningIdentity()), c.expected) << c.name;
  }
}

// The backup state (84) is asked anew by each merge, which is why it is scripted twice. An old
// secret of blanks alone counts as none.
TEST_F(CryptoSigningTest, AKitMergeMovesAnExistingBackupOnlyWithTheOldSecret) {
  CryptoService crypto(functions());
  // A backup exists: without the old secret nothing is sent.
  theDouble().script(84, okState(bridge::DizSicherungsStand::eingerichtet));
  try {
    runTask(crypto.mergeRecoveryKit(s("abcd-efgh"), false, s("  ")));
    ADD_FAILURE() << "no failure";
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(), "Altes Backup vorhanden — altes Geheimnis erforderlich");
  }
  EXPECT_EQ(callCountOf(77), 0);
  // With it, operation 77 gets the old secret and the normalised new code.
  theDouble().script(84, okState(bridge::DizSicherungsStand::eingerichtet));
  theDouble().script(77, okUnit());
  theDouble().script(79, okText(s("ok")));
  runTask(crypto.mergeRecoveryKit(s("abcd-efgh"), false, s(" altes ")));
  ASSERT_EQ(callCountOf(77), 1);
  // The old secret goes first and is trimmed, " altes " to "altes"; the new code follows without
  // its dash and in upper case. Swapping the two would still send two valid texts, so the order is
  // checked here.
  EXPECT_EQ(textsAfterHandle(callsOf(77).front(), 2), (QStringList{s("altes"), s("ABCDEFGH")}));
  EXPECT_TRUE(lines().contains(s("Recovery-Kit: danach ok")));
  EXPECT_EQ(callCountOf(80), 0);
}

// What the fake ways of the key reset saw.
struct ResetProbe {
  // Every way adds its name and arguments here, so comparing this one list checks the choice, the
  // order and what was passed.
  QStringList used;
  bool passkeyFails = false;
  bool beginFails = false;
  std::optional<QString> token = s("tok");
  Json options;
};

// The lambdas hold a reference to the probe, so it must live longer than the service that gets
// them. The tests declare the probe before the service, which is therefore destroyed first.
CryptoService::KeyResetWays waysOf(ResetProbe& probe) {
  CryptoService::KeyResetWays ways;
  ways.accessToken = [&probe] { return probe.token; };
  ways.begin = [&probe]() -> QCoro::Task<CryptoService::KeyResetStart> {
    // Noted before the failure is thrown, so a reset start that fails still shows up in the list.
    probe.used << s("begin");
    if (probe.beginFails) throw diz::DizError(s("Server weg"));
    co_return CryptoService::KeyResetStart{probe.options, s("sess")};
  };
  ways.passkey = [&probe](QString session, Json options) -> QCoro::Task<void> {
    probe.used << s("passkey ") + session + s(" ") + QString::fromStdString(options.dump());
    if (probe.passkeyFails) throw diz::DizError(s("abgebrochen"));
    co_return;
  };
  ways.social = [&probe](QString provider) -> QCoro::Task<void> {
    probe.used << s("social ") + provider;
    co_return;
  };
  return ways;
}

// A passkey that fails is not the end: the providers come next, Google before Apple whatever else
// is offered. When no usable way remains, the renewal throws instead of reaching the core.
TEST_F(CryptoSigningTest, TheKeyResetTakesThePasskeyThenTheProviderElseAsksForThePassword) {
  struct Case {
    const char* name;
    Json options;
    bool passkeyFails;
    QStringList used;
    bool needsPassword;
  };
  const Json passkeyOptions{{"challenge", "c"}};
  // Where the options carry "passkey_options", the passkey way gets that inner object alone, as in
  // the first row. The second row has none, so the whole options object is passed on. The expected
  // texts must match the dumped JSON exactly.
  const Case cases[] = {
      {"passkey",
       {{"modes", {"passkey"}}, {"passkey_options", passkeyOptions}},
       false,
       {s("begin"), s(R"(passkey sess {"challenge":"c"})")},
       false},
      {"passkey cancelled, then Google",
       {{"modes", {"passkey", "social"}}, {"providers", {"google"}}},
       true,
       {s("begin"), s(R"(passkey sess {"modes":["passkey","social"],"providers":["google"]})"), s("social google")},
       false},
      {"only Apple", {{"modes", {"social"}}, {"providers", {"apple"}}}, false, {s("begin"), s("social apple")}, false},
      {"Google before Apple",
       {{"modes", {"social"}}, {"providers", {"google", "apple"}}},
       false,
       {s("begin"), s("social google")},
       false},
      {"no provider", {{"modes", {"social"}}, {"providers", Json::array()}}, false, {s("begin")}, true},
      {"no way", {{"modes", {"totp"}}}, false, {s("begin")}, true},
  };
  for (const Case& c : cases) {
    resetEnvironment();
    handle = openMirror();
    ResetProbe probe;
    probe.options = c.options;
    probe.passkeyFails = c.passkeyFails;
    CryptoService crypto(functions());
    crypto.setKeyResetWays(waysOf(probe));
    // Scripted for the password cases too, so a call count of 0 there shows that the core was not
    // asked, rather than that it had no answer ready.
    theDouble().script(85, okText(s("neu")));
    if (c.needsPassword) {
      EXPECT_THROW(runTask(crypto.renewSigningKey()), KeyResetNeedsPasswordError) << c.name;
      EXPECT_EQ(callCountOf(85), 0) << c.name;
    } else {
      EXPECT_EQ(runTask(crypto.renewSigningKey()), s("neu")) << c.name;
      EXPECT_EQ(callCountOf(85), 1) << c.name;
      EXPECT_TRUE(lines().contains(s("Signaturschlüssel: alte Identität entfernt"))) << c.name;
    }
    EXPECT_EQ(probe.used, c.used) << c.name;
    // A failed passkey counts as one fallback even though the renewal then succeeds by another
    // way.
    EXPECT_EQ(counter(s("krypto:signaturPasskey")).fallbackCalls, c.passkeyFails ? 1 : 0) << c.name;
  }
}

// With a password the renewal uses operation 86 and skips the reset ways; without one it uses 85.
TEST_F(CryptoSigningTest, APasswordGoesStraightToTheCoreAndAFailedResetStartDoesNotStopTheRenewal) {
  ResetProbe probe;
  CryptoService crypto(functions());
  crypto.setKeyResetWays(waysOf(probe));
  theDouble().script(86, okText(s("mit Passwort")));
  EXPECT_EQ(runTask(crypto.renewSigningKey(s("geheim"))), s("mit Passwort"));
  EXPECT_EQ(textAfterHandle(callsOf(86).front()), s("geheim"));
  EXPECT_TRUE(probe.used.isEmpty());
  // An empty password is none.
  probe.beginFails = true;
  // A start that fails differs from a start that offers no usable way: the latter asks for the
  // password, the former is noted as a fallback and the renewal goes on to 85.
  theDouble().script(85, okText(s("ohne Reset")));
  EXPECT_EQ(runTask(crypto.renewSigningKey(s(""))), s("ohne Reset"));
  // Nothing after "begin": without a session neither the passkey nor a provider is tried.
  EXPECT_EQ(probe.used, QStringList{s("begin")});
  EXPECT_TRUE(lines().contains(s("fallback krypto:signaturZuruecksetzen: Server weg")))
      << lines().join(s("\n")).toStdString();
  // Without a token no reset is tried.
  probe.used.clear();
  probe.token.reset();
  theDouble().script(85, okText(s("ohne Token")));
  EXPECT_EQ(runTask(crypto.renewSigningKey()), s("ohne Token"));
  EXPECT_TRUE(probe.used.isEmpty());
  // Without a native side: the state error for the user.
  handle.reset();
  // The same service worked with a handle just before; it fails now because the handle is fetched
  // again for this call.
  EXPECT_THROW(runTask(crypto.renewSigningKey()), diz::StateError);
}

TEST_F(CryptoSigningTest, APendingRenewalRunsAfterASignInAndItsMarkGoesOnlyOnSuccess) {
  QTemporaryDir folder;
  auto preferences = std::make_shared<PreferencesStore>(folder.filePath(s("prefs.json")));
  // No reset ways are set here, so the renewal goes to operation 85 directly.
  CryptoService crypto(functions());
  crypto.setPreferences(preferences);
  // Nothing marked: nothing runs.
  runTask(crypto.runPendingSigningKeyRenewal());
  EXPECT_EQ(callCountOf(85), 0);

  preferences->setBool(CryptoService::kPendingRenewalKey, true);
  theDouble().script(85, nativeError(s("M_FORBIDDEN")));
  // The core's refusal does not leave this task as an exception. It shows in the fallback counter,
  // and the mark stays so that a later sign-in can try again.
  runTask(crypto.runPendingSigningKeyRenewal());
  EXPECT_EQ(preferences->getBool(CryptoService::kPendingRenewalKey), true);
  EXPECT_EQ(counter(s("krypto:signaturNachholen")).fallbackCalls, 1);

  theDouble().script(85, okText(s("erneuert")));
  runTask(crypto.runPendingSigningKeyRenewal());
  // Success removes the key instead of storing false, hence contains() and not getBool().
  EXPECT_FALSE(preferences->contains(CryptoService::kPendingRenewalKey));
  EXPECT_TRUE(lines().contains(s("Signaturschlüssel danach: erneuert")));
}

}  // namespace
