// The native room-key requests of the crypto service: what a request asked and recovered, the
// findings it describes, and what a missing mirror or a failure counts.

#include "native_test_env.h"

#include "backend/services/crypto_service.h"
#include "operations.h"
#include "run_task.h"
#include "wire_test_util.h"

#include <gtest/gtest.h>

using namespace diz::backend;
using namespace diz::backend::testing;
using diz::bridge::DizSpiegel;
using diz::testing::runTask;
namespace bridge = diz::bridge;

namespace {

const QString kRoom = QStringLiteral("!r:hs");

// A successful reply with a result: the bytes of an empty success, then the encoded record.
QByteArray okRecord(const bridge::KeyRequestResult& result) { return okUnit() + bridge::testing::encodeAll(result); }
QByteArray okFindings(const QList<bridge::SelfCheckFinding>& findings) {
  return okUnit() + bridge::testing::encodeAll(findings);
}
// Room, sender and reason are the same in all findings, so that two of them differ only by the
// arguments. The tests rely on this when they expect equal findings to be merged.
bridge::SelfCheckFinding finding(const char* eventId, const char* session, bool refused, bool inStore) {
  return bridge::SelfCheckFinding{kRoom, s(eventId), s(session), s("@bert:hs"), refused, inStore, s("kein Schlüssel")};
}

// Opens a fresh mirror for each test and keeps its handle in a member, where a test can take it
// away or put it back while the service exists.
class CryptoServiceTest : public NativeTest {
 protected:
  void SetUp() override {
    NativeTest::SetUp();
    handle = openMirror();
  }
  // The service asks for the handle through a function that reads the member at call time, so a
  // later reset is seen. That function holds a pointer to the fixture, and the service must not
  // outlive it.
  CryptoService service(std::function<bool()> exists = {}) {
    return CryptoService(CryptoService::Functions{std::move(exists), [this] { return handle; }, {}, {}});
  }

  std::optional<DizSpiegel> handle;
};

// The first number of the result is the answer's second one; the second is the difference of the
// answer's first two, held at 0. So 5 and 2 give 2 and 3, while 1 and 2 give 2 and 0 instead of
// -1. Findings are fetched only if something is still missing.
TEST_F(CryptoServiceTest, ARequestNotesTheAskedAndUnreachableSendersAndWhatWasRecovered) {
  struct Case {
    const char* name;
    bridge::KeyRequestResult answer;
    MissingKeysResult expected;
    bool describes;
  };
  const Case cases[] = {
      {"all recovered", {3, 0, 2, {}}, {0, 3}, false},
      {"some still missing", {5, 2, 3, {s("@fremd:hs")}}, {2, 3}, true},
      {"more missing than seen", {1, 2, 0, {}}, {2, 0}, true},
  };
  for (const Case& c : cases) {
    // Counters, call counts and log lines would otherwise carry over from the row before. The
    // mirror is opened again afterwards.
    resetEnvironment();
    handle = openMirror();
    theDouble().script(73, okRecord(c.answer));
    // Scripted in every row, even where no findings should be fetched; whether the call was made
    // is decided by its count below.
    theDouble().script(93, okFindings({finding("$a", "S1", false, false), finding("$b", "S1", false, false),
                                       finding("$c", "S2", true, true)}));
    CryptoService crypto = service();
    EXPECT_EQ(runTask(crypto.requestMissingKeys(kRoom)), c.expected) << c.name;
    EXPECT_EQ(counter(s("krypto:schluesselNachholen")).nativeCalls, 1) << c.name;
    const QStringList lines = debugLines();
    // The line with the number of sessions must be there exactly when the answer reports requested
    // sessions; for 0 it must be absent.
    EXPECT_EQ(lines.contains(s("Absender gefragt: ") + QString::number(c.answer.sessionsRequested) + s(" Sitzung(en)")),
              c.answer.sessionsRequested > 0)
        << c.name;
    for (const QString& sender : c.answer.unreachableSenders) {
      EXPECT_TRUE(lines.contains(s("Absender NICHT gefragt: ") + sender)) << c.name;
    }
    EXPECT_EQ(callCountOf(93), c.describes ? 1 : 0) << c.name;
    if (c.describes) {
      // The two flags of a finding choose the words: refused switches from "fehlt" to
      // "VERWEIGERT", and inStore from "nicht im Speicher" to "IM SPEICHER". $a and $b share a
      // session but still get a line each.
      EXPECT_TRUE(
          lines.contains(s("unlesbar ×1 — fehlt: @bert:hs ($a, Sitzung S1, nicht im Speicher)\n    kein Schlüssel")))
          << lines.join(s("\n")).toStdString();
      EXPECT_TRUE(
          lines.contains(s("unlesbar ×1 — fehlt: @bert:hs ($b, Sitzung S1, nicht im Speicher)\n    kein Schlüssel")));
      EXPECT_TRUE(
          lines.contains(s("unlesbar ×1 — VERWEIGERT: @bert:hs ($c, Sitzung S2, IM SPEICHER)\n    kein Schlüssel")));
    }
  }
}

// Equal findings are merged into one line with a count, which keeps a room with many repeats
// readable: three equal ones and a different one give ×3 and ×1.
TEST_F(CryptoServiceTest, EqualFindingsAreNotedOnceWithTheirCount) {
  theDouble().script(93, okFindings({finding("$a", "S1", false, false), finding("$a", "S1", false, false),
                                     finding("$a", "S1", false, false), finding("$b", "S2", true, false)}));
  CryptoService crypto = service();
  runTask(crypto.describeUndecryptable(kRoom));
  const QStringList lines = debugLines();
  EXPECT_TRUE(
      lines.contains(s("unlesbar ×3 — fehlt: @bert:hs ($a, Sitzung S1, nicht im Speicher)\n    kein Schlüssel")));
  EXPECT_TRUE(
      lines.contains(s("unlesbar ×1 — VERWEIGERT: @bert:hs ($b, Sitzung S2, nicht im Speicher)\n    kein Schlüssel")));
  // Four findings, two lines; without merging there would be four.
  EXPECT_EQ(lines.filter(s("unlesbar")).size(), 2);

  // Findings that cannot be read are only logged.
  theDouble().script(93, nativeError(s("Speicherfehler: weg")));
  // The failure must not leave the task, because describing is an extra and the caller's work goes
  // on. runTask would pass an exception on and fail the test.
  runTask(crypto.describeUndecryptable(kRoom));
  EXPECT_TRUE(m_devLog.lines().contains(s("[Spiegel] Befunde nicht lesbar: Speicherfehler: weg")))
      << m_devLog.lines().join(s("\n")).toStdString();
}

// Without a handle the service waits for one, and when the wait ends without success it answers
// zeros instead of throwing. The wait function is a stub that notes the limit and answers at once,
// so the 30 seconds do not pass in the test.
TEST_F(CryptoServiceTest, WithoutAMirrorWithinTheWaitNothingIsAskedAndAFallbackCounted) {
  handle.reset();
  std::vector<std::chrono::milliseconds> waits;
  CryptoService crypto(CryptoService::Functions{{},
                                                [this] { return handle; },
                                                {},
                                                [&waits](std::chrono::milliseconds limit) -> QCoro::Task<bool> {
                                                  waits.push_back(limit);
                                                  co_return false;
                                                }});
  EXPECT_EQ(runTask(crypto.requestMissingKeys(kRoom)), (MissingKeysResult{0, 0}));
  // One entry means one wait; the service does not try again after the limit.
  EXPECT_EQ(waits, std::vector<std::chrono::milliseconds>{std::chrono::seconds(30)});
  EXPECT_EQ(counter(s("krypto:schluesselNachholen")).fallbackCalls, 1);
  EXPECT_EQ(callCountOf(73), 0);
}

// The handle must be fetched again after a successful wait, since the one read before was empty.
// The stub puts it in place just before it answers true.
TEST_F(CryptoServiceTest, AMirrorThatComesUpWhileWaitingIsUsed) {
  // Kept aside because the member is emptied in the next line.
  const std::optional<DizSpiegel> opened = handle;
  handle.reset();
  CryptoService crypto(CryptoService::Functions{{},
                                                [this] { return handle; },
                                                {},
                                                [this, opened](std::chrono::milliseconds) -> QCoro::Task<bool> {
                                                  handle = opened;
                                                  co_return true;
                                                }});
  theDouble().script(73, okRecord({1, 0, 1, {}}));
  EXPECT_EQ(runTask(crypto.requestMissingKeys(kRoom)), (MissingKeysResult{0, 1}));
  EXPECT_EQ(callCountOf(73), 1);
}

// Unlike a missing mirror, a failed request reaches the caller as an exception. It still counts as
// a native call, as the core was asked, and leaves one line in the debug log.
TEST_F(CryptoServiceTest, AFailedRequestIsCountedNotedAndPassedOn) {
  struct Case {
    const char* name;
    const char* error;
    // How often the service asks whether the mirror still exists: not for a refusal, where the
    // server answered, but once for a transport error.
    int mirrorChecks;
  };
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
    EXPECT_EQ(counter(s("krypto:schluesselNachholen")).nativeCalls, 1) << c.name;
    EXPECT_TRUE(debugLines().filter(s("krypto:schluesselNachholen fehlgeschlagen: ")).size() == 1) << c.name;
  }
}

// Preparing is followed by describing the room's findings. A failure ends in the fallback counter
// and not in an exception, so runTask returns normally in all three runs.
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
  // The 1 is from the first run; counts are not reset within this test.
  EXPECT_EQ(callCountOf(93), 1) << "no findings after a failed preparation";

  handle.reset();
  runTask(crypto.prepareRoom(kRoom));
  // The counter adds up: one fallback from the failed call and one from the missing mirror.
  EXPECT_EQ(counter(s("krypto:raumVorbereiten")).fallbackCalls, 2);
}

}  // namespace
