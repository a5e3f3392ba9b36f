// Taking over the native session: what is sent, when the cached session is reused, and what a
// failed takeover leaves behind. Then runNative on that session.

#include "native_test_env.h"

#include "backend/base/backend_errors.h"
#include "backend/session/native_calls.h"
#include "backend/session/native_session_provider.h"
#include "bridge/native_errors.h"
#include "bridge/native_status_line.h"
#include "bridge/operations.h"
#include "failure_text.h"
#include "run_task.h"

#include <gtest/gtest.h>

using namespace diz::backend;
using namespace diz::backend::testing;
using diz::bridge::DizSession;
using diz::bridge::testing::encodeAll;
using diz::bridge::testing::hex;
using diz::testing::failureText;
using diz::testing::runTask;

namespace {

// The account a provider asks for its credentials. The provider gets functions that read these
// fields through this object, so a field changed later is seen by the next session() call, and the
// account must stay in place for as long as the provider is used.
class Account {
 public:
  std::optional<QString> userId = s("@anna:hs");
  std::optional<QString> deviceId = s("DEV");
  std::optional<QString> token = s("tok1");

  NativeSessionProvider provider() {
    NativeSessionProvider p(
        s("https://hs"), [this] { return userId; }, [this] { return deviceId; }, [this] { return token; });
    return p;
  }
};

// The account is a fixture member while the providers are locals of the test bodies, so each
// provider is gone before the account it reads from.
class NativeSession : public NativeTest {
 protected:
  Account m_account;
};

TEST_F(NativeSession, TakeoverSendsTheAccountInWireOrderAndIsCachedByKey) {
  NativeSessionProvider provider = m_account.provider();
  provider.setClientId(s("cid"));
  provider.setClientReceipt(s("rcpt"));
  provider.setRootCertificates({s("PEM1"), s("PEM2")});
  // handleReply() stores the address of the handle it hands out here, which lets the test tell
  // this very session from another one.
  quint64 address = 0;
  theDouble().script(1, theDouble().handleReply(0, &address));

  const std::optional<DizSession> first = runTask(provider.session());
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->address(), address);
  EXPECT_EQ(diz::bridge::NativeStatusLine::instance().text(), s("Sitzung übernommen"));
  ASSERT_EQ(callCountOf(1), 1);
  // Comparing the encoded bytes checks order and encoding together: swapping two texts, such as
  // user and device, would fail here even though all the values were sent.
  EXPECT_EQ(callsOf(1).first(), encodeAll(s("https://hs"), QString(), s("cid"), s("rcpt"), s("@anna:hs"), s("DEV"),
                                          s("tok1"), QList<QString>{s("PEM1"), s("PEM2")}));

  // Same user, device and token: the cached session, no second takeover, however often.
  for (int i = 0; i < 3; ++i) {
    const std::optional<DizSession> again = runTask(provider.session());
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->address(), address) << "call " << i;
  }
  EXPECT_EQ(callCountOf(1), 1);
}

TEST_F(NativeSession, AChangeOfUserDeviceOrTokenTakesOverAgain) {
  NativeSessionProvider provider = m_account.provider();
  theDouble().script(1, theDouble().handleReply(0));
  ASSERT_TRUE(runTask(provider.session()).has_value());

  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  // The changes pile up, as the account is never set back: after the last row it is @bert:hs with
  // DEV2 and tok2. Each row thus differs from the cached session in exactly one part.
  const Change changes[] = {
      {"token", [&] { m_account.token = s("tok2"); }},
      {"device", [&] { m_account.deviceId = s("DEV2"); }},
      {"user", [&] { m_account.userId = s("@bert:hs"); }},
  };
  // Starts at 1 for the takeover above, so the three rows expect 2, 3 and 4 calls of operation 1.
  int expectedCalls = 1;
  for (const Change& c : changes) {
    c.apply();
    quint64 address = 0;
    theDouble().script(1, theDouble().handleReply(0, &address));
    const std::optional<DizSession> session = runTask(provider.session());
    ++expectedCalls;
    EXPECT_EQ(callCountOf(1), expectedCalls) << c.name;
    ASSERT_TRUE(session.has_value()) << c.name;
    // A new address proves that the fresh session is returned and not the one cached for the
    // previous account.
    EXPECT_EQ(session->address(), address) << c.name;
  }
}

TEST_F(NativeSession, AMissingPartAnswersNoneWithoutCallingOrLogging) {
  struct Case {
    const char* name;
    std::function<void(Account&)> apply;
  };
  // A token can be missing in two ways, as no value or as an empty text, and both must count as
  // missing.
  const Case cases[] = {
      {"no token", [](Account& a) { a.token.reset(); }},
      {"empty token", [](Account& a) { a.token = QString(); }},
      {"no device", [](Account& a) { a.deviceId.reset(); }},
      {"no user", [](Account& a) { a.userId.reset(); }},
  };
  for (const Case& c : cases) {
    // A fresh account for each row, so that only the part named by the row is missing.
    Account account;
    c.apply(account);
    NativeSessionProvider provider = account.provider();
    EXPECT_FALSE(runTask(provider.session()).has_value()) << c.name;
  }
  // Checked once after the loop: the call count and both logs run across all rows, so a single row
  // that called or logged would show here.
  EXPECT_EQ(callCountOf(1), 0);
  EXPECT_TRUE(m_devLog.lines().isEmpty());
  EXPECT_TRUE(debugLines().isEmpty());
}

TEST_F(NativeSession, AFailedTakeoverIsLoggedDropsTheCacheAndTheNextCallTriesAgain) {
  NativeSessionProvider provider = m_account.provider();
  theDouble().script(1, theDouble().handleReply(0));
  ASSERT_TRUE(runTask(provider.session()).has_value());

  // The new token no longer matches the cached session. Without this change the cache would answer
  // and the scripted error would never be used.
  m_account.token = s("tok2");
  theDouble().script(1, nativeError(s("unreachable")));
  EXPECT_FALSE(runTask(provider.session()).has_value());
  EXPECT_FALSE(provider.hasCachedSession());
  EXPECT_EQ(m_devLog.lines(), QStringList{s("[NativeSession] Übernahme fehlgeschlagen, nutze SDK: unreachable")});
  EXPECT_EQ(diz::bridge::NativeStatusLine::instance().text(), s("Übernahme fehlgeschlagen — SDK: unreachable"));

  // No retry timer: the next call tries again, and the old token's session is gone.
  m_account.token = s("tok1");
  theDouble().script(1, theDouble().handleReply(0));
  EXPECT_TRUE(runTask(provider.session()).has_value());
  // The calls are the first takeover, the failed one and this one. Going back to tok1 would have
  // matched the first session had it been kept, and the count would have stayed at 2.
  EXPECT_EQ(callCountOf(1), 3);
}

TEST_F(NativeSession, RunNativeWithoutSessionCountsOneFallbackAndFailsWithNoSdkPath) {
  m_account.token.reset();
  NativeSessionProvider provider = m_account.provider();
  // Set only inside the operation, so it shows whether runNative() started the operation although
  // there was no session to give it.
  bool ran = false;
  const QString text =
      failureText<NoSdkPathError>(runNative<QString>(provider, s("fetchAll"), [&](DizSession) -> QCoro::Task<QString> {
        ran = true;
        co_return QString();
      }));
  EXPECT_EQ(text, NoSdkPathError(s("fetchAll")).message());
  EXPECT_FALSE(ran);
  // Booked as a fallback although nothing else answers here: the caller gets the error, and the
  // counter still records that the native path was not taken.
  EXPECT_EQ(counter(s("fetchAll")).fallbackCalls, 1);
  EXPECT_EQ(counter(s("fetchAll")).nativeCalls, 0);
  EXPECT_EQ(debugLines(), QStringList{s("fallback fetchAll: keine Native-Sitzung")});
}

TEST_F(NativeSession, RunNativeCountsSuccessWithoutDurationAndFailureAsNativeWithANote) {
  NativeSessionProvider provider = m_account.provider();
  theDouble().script(1, theDouble().handleReply(0));
  theDouble().script(21, okText(s("$ev")));
  // Builds a new task on each use, because a task runs only once. Operation 1 is scripted a single
  // time above, as the second write finds the session in the cache.
  const auto write = [&] {
    return runNative<QString>(provider, s("write"), [](DizSession session) {
      return diz::bridge::nativeWriteState(std::move(session), s("!r"), s("com.diz.todo"), s("a"), s("{}"));
    });
  };
  EXPECT_EQ(runTask(write()), s("$ev"));
  EXPECT_EQ(diz::bridge::NativeStatusLine::instance().text(), s("zuletzt über Native: write"));
  EXPECT_EQ(counter(s("write")).nativeCalls, 1);
  // runNative() records no duration, unlike a success through callNativeOrFallback(), which raises
  // timedCalls to 1.
  EXPECT_EQ(counter(s("write")).timedCalls, 0);

  theDouble().script(21, nativeError(s("M_FORBIDDEN: nope")));
  // The native error itself, unchanged.
  EXPECT_EQ(failureText<diz::bridge::NativeError>(write()), s("M_FORBIDDEN: nope"));
  // The failed write counts as native too: one success and one failure make 2, and no fallback is
  // booked.
  EXPECT_EQ(counter(s("write")).nativeCalls, 2);
  EXPECT_EQ(counter(s("write")).fallbackCalls, 0);
  // Looks for the note among the lines instead of comparing the whole list, so lines left by the
  // successful first write do not matter.
  EXPECT_TRUE(debugLines().contains(s("write fehlgeschlagen: M_FORBIDDEN: nope")));
  EXPECT_EQ(diz::bridge::NativeStatusLine::instance().text(), s("write fehlgeschlagen: M_FORBIDDEN: nope"));
  EXPECT_EQ(m_devLog.linesWithTag(s("NativeSession")),
            QStringList{s("[NativeSession] write fehlgeschlagen: M_FORBIDDEN: nope")});
}

TEST_F(NativeSession, RunNativeHasAVoidForm) {
  NativeSessionProvider provider = m_account.provider();
  theDouble().script(1, theDouble().handleReply(0));
  theDouble().script(3, okUnit());
  runTask(runNative<void>(provider, s("anwesenheitSetzen"), [](DizSession session) {
    return diz::bridge::nativeSetPresence(std::move(session), s("online"));
  }));
  EXPECT_EQ(counter(s("anwesenheitSetzen")).nativeCalls, 1);
  // The recorded arguments begin with the session handle, so the presence text is read from behind
  // it.
  EXPECT_EQ(textAfterHandle(callsOf(3).first()), s("online"));
}

}  // namespace
