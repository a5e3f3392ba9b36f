// The native room-key requests of the crypto service: what a request asked and recovered, the
// findings it describes, and what a missing mirror or a failure counts.

#include "native_test_env.h"

#include "backend/base/backend_errors.h"
#include "backend/base/user_message_error.h"
#include "backend/services/crypto_service.h"
#include "bridge/operations.h"
#include "run_task.h"
#include "wire_test_util.h"

#include <gtest/gtest.h>

#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

using namespace diz::backend;
using namespace diz::backend::testing;
using diz::bridge::DizSpiegel;
using diz::testing::runTask;
namespace bridge = diz::bridge;

namespace {

const QString kRoom = QStringLiteral("!r:hs");

// A success frame is okUnit() followed by the encoded payload, in that order. All the ok helpers
// in this file build their frames this way.
QByteArray okRecord(const bridge::KeyRequestResult& result) { return okUnit() + bridge::testing::encodeAll(result); }
QByteArray okFindings(const QList<bridge::SelfCheckFinding>& findings) {
  return okUnit() + bridge::testing::encodeAll(findings);
}
// Sender and reason are fixed, so the expected log lines differ only by event, session, refusal
// and store state. The record is filled by position, so the argument order here has to follow its
// fields.
bridge::SelfCheckFinding finding(const char* eventId, const char* session, bool refused, bool inStore) {
  return bridge::SelfCheckFinding{kRoom, s(eventId), s(session), s("@bert:hs"), refused, inStore, s("kein Schlüssel")};
}

// Fixture for services whose mirror can come and go. The service asks for the handle through a
// lambda instead of keeping a copy, so a test may change `handle` after the service has been built
// and the next call sees it.
class CryptoServiceTest : public NativeTest {
 protected:
  void SetUp() override {
    NativeTest::SetUp();
    handle = openMirror();
  }
  // The slots are filled by position: the mirror check first, the handle getter second, and the
  // wait for a mirror fourth. The getter captures the fixture, so the service must not outlive the
  // test. Tests that need their own wait build the Functions themselves.
  CryptoService service(std::function<bool()> exists = {}) {
    return CryptoService(CryptoService::Functions{std::move(exists), [this] { return handle; }, {}, {}});
  }

  // Empty means that there is no mirror. SetUp opens one, so a test of the missing mirror has to
  // reset this first.
  std::optional<DizSpiegel> handle;
};

TEST_F(CryptoServiceTest, ARequestNotesTheAskedAndUnreachableSendersAndWhatWasRecovered) {
  struct Case {
    const char* name;
    bridge::KeyRequestResult answer;
    MissingKeysResult expected;
    // Whether the findings are fetched afterwards: only where the answer still has missing
    // sessions.
    bool describes;
  };
  // The expected result puts the answer's second number first, then the first minus the second,
  // then the third unchanged. Thus 5 seen with 2 missing gives {2, 3, 3}, and 1 seen with 2
  // missing gives 0 in the middle, not -1.
  const Case cases[] = {
      {"all recovered", {3, 0, 2, {}}, {0, 3, 2}, false},
      {"some still missing", {5, 2, 3, {s("@fremd:hs")}}, {2, 3, 3}, true},
      {"more missing than seen", {1, 2, 0, {}}, {2, 0, 0}, true},
  };
  for (const Case& c : cases) {
    // The checks below expect exact counts for a single request, so each case starts from a fresh
    // environment. The mirror is opened again after the reset and before anything is scripted.
    resetEnvironment();
    handle = openMirror();
    theDouble().script(73, okRecord(c.answer));
    // Findings are scripted even for the case that must not fetch them, so the count of zero
    // further down comes from the service's choice and not from a lacking reply.
    theDouble().script(93, okFindings({finding("$a", "S1", false, false), finding("$b", "S1", false, false),
                                       finding("$c", "S2", true, true)}));
    CryptoService crypto = service();
    EXPECT_EQ(runTask(crypto.requestMissingKeys(kRoom)), c.expected) << c.name;
    EXPECT_EQ(counter(s("krypto:schluesselNachholen")).nativeCalls, 1) << c.name;
    const QStringList lines = debugLines();
    // Comparing the two truth values checks both directions: the note has to be there when
    // sessions were requested, and a note about 0 sessions must not appear.
    EXPECT_EQ(lines.contains(s("Absender gefragt: ") + QString::number(c.answer.sessionsRequested) + s(" Sitzung(en)")),
              c.answer.sessionsRequested > 0)
        << c.name;
    for (const QString& sender : c.answer.unreachableSenders) {
      EXPECT_TRUE(lines.contains(s("Absender NICHT gefragt: ") + sender)) << c.name;
    }
    EXPECT_EQ(callCountOf(93), c.describes ? 1 : 0) << c.name;
    if (c.describes) {
      // $a and $b share session S1 but keep a line of their own, so the session alone does not
      // merge findings. The reason belongs to the same log entry after a line break, and
      // contains() compares whole entries.
      EXPECT_TRUE(
          lines.contains(s("unlesbar ×1 — fehlt: @bert:hs ($a, Sitzung S1, nicht im Speicher)\n    kein Schlüssel")))
          << lines.join(s("\n")).toStdString();
      EXPECT_TRUE(
          lines.contains(s("unlesbar ×1 — fehlt: @bert:hs ($b, Sitzung S1, nicht im Speicher)\n    kein Schlüssel")));
      // The refused flag changes "fehlt" to "VERWEIGERT", and the store flag changes "nicht im
      // Speicher" to "IM SPEICHER".
      EXPECT_TRUE(
          lines.contains(s("unlesbar ×1 — VERWEIGERT: @bert:hs ($c, Sitzung S2, IM SPEICHER)\n    kein Schlüssel")));
    }
  }
}

TEST_F(CryptoServiceTest, EqualFindingsAreNotedOnceWithTheirCount) {
  // Three identical findings and one that differs in event, session and refusal: the first group
  // becomes one line with ×3, the last a line with ×1.
  theDouble().script(93, okFindings({finding("$a", "S1", false, false), finding("$a", "S1", false, false),
                                     finding("$a", "S1", false, false), finding("$b", "S2", true, false)}));
  CryptoService crypto = service();
  runTask(crypto.describeUndecryptable(kRoom));
  const QStringList lines = debugLines();
  EXPECT_TRUE(
      lines.contains(s("unlesbar ×3 — fehlt: @bert:hs ($a, Sitzung S1, nicht im Speicher)\n    kein Schlüssel")));
  EXPECT_TRUE(
      lines.contains(s("unlesbar ×1 — VERWEIGERT: @bert:hs ($b, Sitzung S2, nicht im Speicher)\n    kein Schlüssel")));
  // The two checks above would still pass if the repeats were logged as well. Only the total of
  // two lines rules that out.
  EXPECT_EQ(lines.filter(s("unlesbar")).size(), 2);

  // Findings that cannot be read are only logged.
  theDouble().script(93, nativeError(s("Speicherfehler: weg")));
  // The call stands outside any throw check, so an exception leaving describeUndecryptable would
  // fail the test.
  runTask(crypto.describeUndecryptable(kRoom));
  EXPECT_TRUE(m_devLog.lines().contains(s("[Spiegel] Befunde nicht lesbar: Speicherfehler: weg")))
      << m_devLog.lines().join(s("\n")).toStdString();
}

TEST_F(CryptoServiceTest, WithoutAMirrorWithinTheWaitNothingIsAskedAndAFallbackCounted) {
  handle.reset();
  std::vector<std::chrono::milliseconds> waits;
  // The captures of a coroutine lambda live in the closure, not in the coroutine frame. The
  // service that holds these functions therefore has to exist until the task is done, which
  // running the task to its end with runTask ensures.
  CryptoService crypto(CryptoService::Functions{{},
                                                [this] { return handle; },
                                                {},
                                                [&waits](std::chrono::milliseconds limit) -> QCoro::Task<bool> {
                                                  // Recording the limit shows both how long the
                                                  // service is willing to wait and how often it waits.
                                                  // Answering false means that no mirror came up.
                                                  waits.push_back(limit);
                                                  co_return false;
                                                }});
  // The third number is left out and so takes its default. A missing mirror gives an empty result
  // here, not an exception, unlike discardRoomSession.
  EXPECT_EQ(runTask(crypto.requestMissingKeys(kRoom)), (MissingKeysResult{0, 0}));
  // Exactly one wait of 30 seconds; a second attempt would add an element and fail the comparison.
  EXPECT_EQ(waits, std::vector<std::chrono::milliseconds>{std::chrono::seconds(30)});
  EXPECT_EQ(counter(s("krypto:schluesselNachholen")).fallbackCalls, 1);
  EXPECT_EQ(callCountOf(73), 0);
}

TEST_F(CryptoServiceTest, AMirrorThatComesUpWhileWaitingIsUsed) {
  // Keeps the opened mirror aside so that the wait function can put it back. The service then has
  // to ask the getter again after the wait, because the handle was empty when the request began.
  const std::optional<DizSpiegel> opened = handle;
  handle.reset();
  CryptoService crypto(CryptoService::Functions{{},
                                                [this] { return handle; },
                                                {},
                                                [this, opened](std::chrono::milliseconds) -> QCoro::Task<bool> {
                                                  handle = opened;
                                                  co_return true;
                                                }});
  // One session seen and none missing: the expected result is 0 missing, 1 - 0 = 1, and 1 from the
  // third number.
  theDouble().script(73, okRecord({1, 0, 1, {}}));
  EXPECT_EQ(runTask(crypto.requestMissingKeys(kRoom)), (MissingKeysResult{0, 1, 1}));
  EXPECT_EQ(callCountOf(73), 1);
}

TEST_F(CryptoServiceTest, AFailedRequestIsCountedNotedAndPassedOn) {
  struct Case {
    const char* name;
    const char* error;
    // How often the service calls the `exists` function after the failure.
    int mirrorChecks;
  };
  // A refusal that carries an HTTP status leads to no mirror check, while a network failure leads
  // to exactly one. Both are passed on to the caller.
  const Case cases[] = {
      {"refusal", "the server returned an error: HTTP 403 M_FORBIDDEN: nein [DIZ_ERRCODE=M_FORBIDDEN]", 0},
      {"transport", "Netzwerkfehler: Verbindung abgelehnt", 1},
  };
  for (const Case& c : cases) {
    resetEnvironment();
    handle = openMirror();
    int checks = 0;
    CryptoService crypto = service([&checks] {
      ++checks;
      return true;
    });
    theDouble().script(73, nativeError(s(c.error)));
    EXPECT_THROW(runTask(crypto.requestMissingKeys(kRoom)), std::exception) << c.name;
    EXPECT_EQ(checks, c.mirrorChecks) << c.name;
    // The failed request still counts as a native call. A failed discard or room preparation is
    // counted as a fallback instead.
    EXPECT_EQ(counter(s("krypto:schluesselNachholen")).nativeCalls, 1) << c.name;
    EXPECT_TRUE(debugLines().filter(s("krypto:schluesselNachholen fehlgeschlagen: ")).size() == 1) << c.name;
  }
}

TEST_F(CryptoServiceTest, DiscardingTheRoomSessionAnswersTheCoresVerdictOrFailsAsNoSdkPath) {
  struct Case {
    const char* name;
    QByteArray reply;
    // Empty means that the call has to throw NoSdkPathError. A false answer is a regular result
    // and must not be mixed up with that.
    std::optional<bool> answer;
    int native;
    int fallback;
  };
  // "Nothing to discard" counts as a native call just like a real discard, since the core did
  // answer. Only the failure moves the count from native to fallback.
  const Case cases[] = {
      {"discarded", okUnit() + bridge::testing::encodeAll(true), true, 1, 0},
      {"nothing to discard", okUnit() + bridge::testing::encodeAll(false), false, 1, 0},
      {"the core fails", nativeError(s("Speicherfehler: weg")), std::nullopt, 0, 1},
  };
  for (const Case& c : cases) {
    resetEnvironment();
    handle = openMirror();
    theDouble().script(91, c.reply);
    CryptoService crypto = service();
    if (c.answer) {
      EXPECT_EQ(runTask(crypto.discardRoomSession(kRoom)), *c.answer) << c.name;
    } else {
      // A try block instead of EXPECT_THROW, because the operation name inside the error is
      // checked too. ADD_FAILURE does not throw, so it reports a call that wrongly succeeded
      // without entering the handler.
      try {
        runTask(crypto.discardRoomSession(kRoom));
        ADD_FAILURE() << c.name << ": the call succeeded";
      } catch (const NoSdkPathError& error) {
        EXPECT_EQ(error.operationName(), s("Sitzung erneuern")) << c.name;
      }
    }
    // ASSERT and not EXPECT: the next line calls front(), which must not run on an empty list. The
    // call is expected even where the core fails.
    ASSERT_EQ(callsOf(91).size(), 1) << c.name;
    EXPECT_EQ(textAfterHandle(callsOf(91).front()), kRoom) << c.name;
    EXPECT_EQ(counter(s("krypto:sitzungVerwerfen")).nativeCalls, c.native) << c.name;
    EXPECT_EQ(counter(s("krypto:sitzungVerwerfen")).fallbackCalls, c.fallback) << c.name;
  }

  // Without a mirror after the wait nothing is asked.
  resetEnvironment();
  // Has to come after the reset and before the call. The getter then returns an empty handle, and
  // the call fails before operation 91 is reached.
  handle.reset();
  CryptoService crypto = service();
  EXPECT_THROW(runTask(crypto.discardRoomSession(kRoom)), NoSdkPathError);
  EXPECT_EQ(callCountOf(91), 0);
  EXPECT_EQ(counter(s("krypto:sitzungVerwerfen")).fallbackCalls, 1);
}

// prepareRoom throws in none of its three situations: success, native failure and missing mirror.
// The counters tell them apart, and they add up because the environment is not reset in between.
TEST_F(CryptoServiceTest, PreparingARoomDescribesItsFindingsAndCountsAFailureAsFallback) {
  theDouble().script(68, okUnit());
  theDouble().script(93, okFindings({finding("$a", "S1", false, true)}));
  CryptoService crypto = service();
  runTask(crypto.prepareRoom(kRoom));
  EXPECT_EQ(counter(s("krypto:raumVorbereiten")).nativeCalls, 1);
  EXPECT_TRUE(
      debugLines().contains(s("unlesbar ×1 — fehlt: @bert:hs ($a, Sitzung S1, IM SPEICHER)\n    kein Schlüssel")));

  theDouble().script(68, nativeError(s("Netzwerkfehler: weg")));
  runTask(crypto.prepareRoom(kRoom));
  EXPECT_EQ(counter(s("krypto:raumVorbereiten")).fallbackCalls, 1);
  // The 1 is the fetch from the successful run above; the failed preparation must not add a second
  // one.
  EXPECT_EQ(callCountOf(93), 1) << "no findings after a failed preparation";

  // The same service is used again without its mirror, which raises the fallback count from 1 to
  // 2.
  handle.reset();
  runTask(crypto.prepareRoom(kRoom));
  EXPECT_EQ(counter(s("krypto:raumVorbereiten")).fallbackCalls, 2);
}

}  // namespace

namespace backup_tests {

using bridge::DizSicherungsStand;
using bridge::testing::decodeOne;
using bridge::testing::encodeAll;

const QString kCode = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX");
const QString kRecoveryKey = QStringLiteral("EsTb 8xQz 4mNp 2LkJ hGfD sA9w vBcX yZ3r tU6e");

QByteArray okState(DizSicherungsStand state) { return okUnit() + encodeAll(state); }
QByteArray okBool(bool value) { return okUnit() + encodeAll(value); }
// `replaced` is the optional second part of the set-up answer. Filled or not, the tests expect the
// same recovery key back from the service.
QByteArray okSetup(std::optional<QString> replaced = std::nullopt) {
  return okUnit() + encodeAll(bridge::BackupSetupResult{kRecoveryKey, std::move(replaced)});
}

using Scripts = std::vector<std::pair<int, QByteArray>>;
using ErrorCheck = bool (*)(const std::exception&);

// Turns a type into a plain function pointer that fits in a case table. The cast works on a
// pointer, so a mismatch gives null instead of throwing, and derived error types match as well.
template <class E>
bool isA(const std::exception& error) {
  return dynamic_cast<const E*>(&error) != nullptr;
}

// The outcome of a call: its text answer, or the failure's text and whether it had the expected
// type.
struct Outcome {
  // Also empty when a call succeeds without a text, so a test has to look at `failure` too before
  // it takes the call as failed.
  std::optional<QString> answer;
  QString failure;
  // Stays false when nothing was thrown or when no check was given.
  bool expectedType = false;
};

// Runs the task and turns a thrown exception into data, so one loop can handle successes and
// failures alike. Results that cannot become a text, such as a bool or a state, are dropped; the
// compile-time branch keeps the assignment from being built for them.
template <class T>
Outcome outcomeOf(QCoro::Task<T>&& task, ErrorCheck check) {
  Outcome out;
  try {
    if constexpr (std::is_constructible_v<std::optional<QString>, T>) {
      out.answer = runTask(std::move(task));
    } else {
      runTask(std::move(task));
    }
  } catch (const std::exception& error) {
    // what() is read as UTF-8 so that the umlauts in the messages compare correctly. Only
    // exceptions derived from std::exception are caught; others leave the function.
    out.failure = QString::fromUtf8(error.what());
    out.expectedType = check && check(error);
  }
  return out;
}

class KeyBackupServiceTest : public CryptoServiceTest {
 protected:
  // Replies to the same operation are given out in the order they are scripted, so the order
  // within a case matters where an operation appears twice.
  void play(const Scripts& scripts) {
    for (const auto& [op, frame] : scripts) theDouble().script(op, frame);
  }
};

TEST_F(KeyBackupServiceTest, TheStateIsReadFromTheCoreAndTheServerAndAFailedQueryNeverReadsAsNone) {
  struct Case {
    const char* name;
    Scripts scripts;
    std::optional<DizBackupState> expected;  // none: BackupStateUnknownError
    // Queries made by one call of the service, not by the whole case.
    int serverQueries;
  };
  // The core's own answer decides when the backup is set up or incomplete, and the server is not
  // asked. Only "fehlt" and "unbekannt" lead to operation 78: a backup found there reads as
  // locked, none there as none.
  const Case cases[] = {
      {"set up here", {{84, okState(DizSicherungsStand::eingerichtet)}}, DizBackupState::ready, 0},
      {"incomplete here", {{84, okState(DizSicherungsStand::unvollstaendig)}}, DizBackupState::locked, 0},
      {"missing, on the server",
       {{84, okState(DizSicherungsStand::fehlt)}, {78, okBool(true)}},
       DizBackupState::locked,
       1},
      {"missing, nowhere", {{84, okState(DizSicherungsStand::fehlt)}, {78, okBool(false)}}, DizBackupState::none, 1},
      {"unknown, nowhere",
       {{84, okState(DizSicherungsStand::unbekannt)}, {78, okBool(false)}},
       DizBackupState::none,
       1},
      {"server query fails",
       {{84, okState(DizSicherungsStand::fehlt)}, {78, nativeError(s("Netzwerkfehler: weg"))}},
       std::nullopt,
       1},
  };
  for (const Case& c : cases) {
    resetEnvironment();
    handle = openMirror();
    play(c.scripts);
    CryptoService crypto = service();
    if (c.expected) {
      EXPECT_EQ(runTask(crypto.backupState()), *c.expected) << c.name;
      // The first call has used up the replies, and isBackupReady determines the state anew, so
      // the same replies are scripted again.
      play(c.scripts);
      EXPECT_EQ(runTask(crypto.isBackupReady()), *c.expected == DizBackupState::ready) << c.name;
    } else {
      const Outcome out = outcomeOf(crypto.backupState(), &isA<BackupStateUnknownError>);
      EXPECT_TRUE(out.expectedType) << c.name << ": " << out.failure.toStdString();
      EXPECT_TRUE(out.failure.startsWith(s("Zustand der Sicherung nicht feststellbar: "))) << out.failure.toStdString();
      const QStringList notes = debugLines().filter(s("Sicherung: Zustand nicht feststellbar ("));
      // Counted before the second call, which runs through the same failure. ASSERT protects the
      // front() that follows.
      ASSERT_EQ(notes.size(), 1) << c.name;
      EXPECT_TRUE(notes.front().endsWith(s(") — es wird NICHT von „keine\" ausgegangen")))
          << notes.front().toStdString();
      // Readiness passes the unknown state on rather than answering false.
      play(c.scripts);
      EXPECT_TRUE(outcomeOf(crypto.isBackupReady(), &isA<BackupStateUnknownError>).expectedType) << c.name;
    }
    // backupState and isBackupReady each ask once where the server is needed, so a case with 1
    // query ends at 2.
    EXPECT_EQ(callCountOf(78), 2 * c.serverQueries) << c.name;
    // The state counts as answered natively even where the server query failed and the call threw.
    EXPECT_EQ(counter(s("krypto:sicherungsStand")).nativeCalls, 2) << c.name;
    EXPECT_EQ(counter(s("krypto:sicherungsStand")).fallbackCalls, 0) << c.name;
  }
}

// No handle reads as "none", whereas a failed server query throws. Each of the two calls adds one
// fallback, and the core is not asked.
TEST_F(KeyBackupServiceTest, WithoutAHandleTheStateIsNoneAndCountedAsFallback) {
  handle.reset();
  CryptoService crypto = service();
  EXPECT_EQ(runTask(crypto.backupState()), DizBackupState::none);
  EXPECT_FALSE(runTask(crypto.isBackupReady()));
  EXPECT_EQ(counter(s("krypto:sicherungsStand")).fallbackCalls, 2);
  EXPECT_EQ(callCountOf(84), 0);
}

// createKitBackup first determines the state, which may already ask the server, and asks the
// server once more before it sets anything up. Hence "fehlt" leads to two queries of operation 78
// and "unvollstaendig" to one, while a backup that is ready ends the call with none.
TEST_F(KeyBackupServiceTest, TheKitBackupIsMadeOnlyWhereNoBackupExistsAndIsSecuredByTheCode) {
  struct Case {
    const char* name;
    bool withHandle;
    Scripts scripts;
    // Empty both for a thrown error and for a backup that already runs, where no new key is made.
    // `error` tells the two apart.
    std::optional<QString> answer;
    ErrorCheck error;
    // An empty text means that the message is not compared, only the type of the error.
    const char* failure;
    const char* line;
    int serverQueries;
  };
  // In "server check fails" the first reply to 78 belongs to the state and says false; the second
  // belongs to the check before the set-up and fails. Swapped, the error would already strike
  // while the state is determined.
  const Case cases[] = {
      {"ready here",
       true,
       {{84, okState(DizSicherungsStand::eingerichtet)}},
       std::nullopt,
       nullptr,
       "",
       "Kit: Sicherung läuft bereits",
       0},
      {"on the server, not open here",
       true,
       {{84, okState(DizSicherungsStand::fehlt)}, {78, okBool(true)}, {78, okBool(true)}},
       std::nullopt,
       &isA<BackupAlreadyOnServerError>,
       "Es liegt bereits eine Schlüsselsicherung auf dem Server",
       "Kit: Sicherung liegt auf dem Server — nicht ersetzt",
       2},
      {"incomplete here, on the server",
       true,
       {{84, okState(DizSicherungsStand::unvollstaendig)}, {78, okBool(true)}},
       std::nullopt,
       &isA<BackupAlreadyOnServerError>,
       "Es liegt bereits eine Schlüsselsicherung auf dem Server",
       "Kit: Sicherung liegt auf dem Server — nicht ersetzt",
       1},
      {"server check fails",
       true,
       {{84, okState(DizSicherungsStand::fehlt)}, {78, okBool(false)}, {78, nativeError(s("Netzwerkfehler: weg"))}},
       std::nullopt,
       &isA<SicherungNichtGeprueft>,
       "SicherungNichtGeprueft: Netzwerkfehler: weg",
       "fallback krypto:kitSicherung: Netzwerkfehler: weg",
       2},
      {"none anywhere",
       true,
       {{84, okState(DizSicherungsStand::fehlt)}, {78, okBool(false)}, {78, okBool(false)}, {80, okSetup()}},
       kRecoveryKey,
       nullptr,
       "",
       "krypto:sicherungEinrichten",
       2},
      {"no handle", false, {}, std::nullopt, &isA<NoSdkPathError>, "", "fallback krypto:kitSicherung", 0},
  };
  for (const Case& c : cases) {
    resetEnvironment();
    handle = c.withHandle ? std::optional<DizSpiegel>(openMirror()) : std::nullopt;
    play(c.scripts);
    CryptoService crypto = service();
    const Outcome out = outcomeOf(crypto.createKitBackup(kCode), c.error);
    EXPECT_EQ(out.answer, c.answer) << c.name << ": " << out.failure.toStdString();
    if (c.error) {
      EXPECT_TRUE(out.expectedType) << c.name << ": " << out.failure.toStdString();
      if (*c.failure != '\0') {
        EXPECT_EQ(out.failure, s(c.failure)) << c.name;
      }
    } else {
      EXPECT_TRUE(out.failure.isEmpty()) << c.name << ": " << out.failure.toStdString();
    }
    EXPECT_TRUE(debugLines().contains(s(c.line))) << c.name << "\n" << debugLines().join(s("\n")).toStdString();
    EXPECT_EQ(callCountOf(78), c.serverQueries) << c.name;
    const QList<QByteArray> setups = callsOf(80);
    // Guards the main rule: operation 80 runs only in the case that answers a key. After an error
    // or with a backup already there, no set-up may have been sent.
    EXPECT_EQ(setups.size(), c.answer ? 1 : 0) << c.name << ": nothing set up unless answered";
    if (c.answer && !setups.isEmpty()) {
      // mid(8) skips the eight bytes ahead of the encoded passphrase. What remains must decode to
      // the code that was handed in.
      EXPECT_EQ(decodeOne<std::optional<QString>>(setups.front().mid(8)), std::optional<QString>(kCode)) << c.name;
      EXPECT_EQ(counter(s("krypto:kitSicherung")).nativeCalls, 1) << c.name;
    }
  }
}

TEST_F(KeyBackupServiceTest, ARenewalAnswersTheKeyOrSaysWhyNot) {
  struct Case {
    const char* name;
    bool withHandle;
    std::optional<QString> passphrase;
    Scripts scripts;
    std::optional<QString> answer;
    const char* failure;
    const char* line;
  };
  // Only replies to operation 80 are scripted. The first case also reports a replaced backup,
  // "v1", which leaves the answered key unchanged.
  const Case cases[] = {
      {"no passphrase", true, std::nullopt, {{80, okSetup(s("v1"))}}, kRecoveryKey, "", "krypto:sicherungEinrichten"},
      {"with a passphrase", true, kCode, {{80, okSetup()}}, kRecoveryKey, "", "krypto:sicherungEinrichten"},
      {"native failure",
       true,
       std::nullopt,
       {{80, nativeError(s("Netzwerkfehler: weg"))}},
       std::nullopt,
       "Die Sicherung ließ sich nicht erneuern: Netzwerkfehler: weg",
       "fallback krypto:sicherungEinrichten: Netzwerkfehler: weg"},
      {"no handle",
       false,
       std::nullopt,
       {},
       std::nullopt,
       "",
       "fallback krypto:sicherungEinrichten: Spiegel trägt nicht — SDK-Weg ohne Abgleich"},
  };
  for (const Case& c : cases) {
    resetEnvironment();
    handle = c.withHandle ? std::optional<DizSpiegel>(openMirror()) : std::nullopt;
    play(c.scripts);
    CryptoService crypto = service();
    // The expected type depends on the handle: a failure of the core reaches the user as a
    // UserMessageError, a missing mirror as NoSdkPathError.
    const Outcome out = outcomeOf(crypto.renewBackup(c.passphrase),
                                  c.withHandle ? &isA<diz::backend::UserMessageError> : &isA<NoSdkPathError>);
    EXPECT_EQ(out.answer, c.answer) << c.name << ": " << out.failure.toStdString();
    if (c.answer) {
      EXPECT_TRUE(out.failure.isEmpty()) << c.name;
      EXPECT_EQ(counter(s("krypto:sicherungEinrichten")).nativeCalls, 1) << c.name;
    } else {
      EXPECT_TRUE(out.expectedType) << c.name << ": " << out.failure.toStdString();
      if (*c.failure != '\0') {
        EXPECT_EQ(out.failure, s(c.failure)) << c.name;
      }
    }
    const QStringList lines = debugLines();
    // The start is noted in all cases, even without a handle, so it does not show that a set-up
    // was sent.
    EXPECT_TRUE(lines.contains(s("Sicherung erneuern: angefangen"))) << c.name;
    EXPECT_TRUE(lines.contains(s(c.line))) << c.name << "\n" << lines.join(s("\n")).toStdString();
    const QList<QByteArray> setups = callsOf(80);
    // With a handle the set-up is sent once even if it then fails. ASSERT again protects front()
    // below.
    ASSERT_EQ(setups.size(), c.withHandle ? 1 : 0) << c.name;
    if (c.withHandle) {
      // A renewal without a passphrase has to arrive as an absent value, not as an empty text.
      EXPECT_EQ(decodeOne<std::optional<QString>>(setups.front().mid(8)), c.passphrase) << c.name;
    }
  }
}

TEST_F(KeyBackupServiceTest, ASetupThatOutlivesItsLimitIsReportedAsNotAnswering) {
  // The limit passes as soon as it is set; the held set-up is still running then.
  std::vector<std::chrono::milliseconds> limits;
  // Stands in for the timer: it records the delay and queues the action on the context's event
  // loop. Because it is queued, the action does not run inside the call that sets the limit but
  // once the loop turns.
  const Clock clock({}, [&limits](std::chrono::milliseconds delay, QObject* context, std::function<void()> action) {
    limits.push_back(delay);
    QMetaObject::invokeMethod(context, std::move(action), Qt::QueuedConnection);
  });
  // The clock is the fifth slot. The wait slot stays empty, as the mirror is open from the start.
  CryptoService crypto(CryptoService::Functions{{}, [this] { return handle; }, {}, {}, clock});
  theDouble().script(80, okSetup());
  theDouble().setHold(1);
  const Outcome out = outcomeOf(crypto.renewBackup(kCode), &isA<diz::backend::UserMessageError>);
  EXPECT_FALSE(out.answer);
  EXPECT_TRUE(out.expectedType) << out.failure.toStdString();
  EXPECT_EQ(out.failure, s("Die Sicherung antwortet nicht. Bitte später erneut versuchen."));
  // One limit of 60 seconds is set for the whole set-up; the log line below names the same 60 s.
  EXPECT_EQ(limits, std::vector<std::chrono::milliseconds>{std::chrono::seconds(60)});
  EXPECT_TRUE(debugLines().contains(s("fallback krypto:sicherungEinrichten: Zeitgrenze: keine Antwort nach 60 s")))
      << debugLines().join(s("\n")).toStdString();
  EXPECT_EQ(counter(s("krypto:sicherungEinrichten")).nativeCalls, 0);
  // The late answer changes nothing any more.
  ASSERT_TRUE(holdAt(80));
  // Lets the held reply through after the caller has already received its error. The count has to
  // stay at 0, so a late success is not booked as a native call.
  releaseAndCountCallsMeanwhile(*handle);
  EXPECT_EQ(counter(s("krypto:sicherungEinrichten")).nativeCalls, 0);
}

}  // namespace backup_tests
