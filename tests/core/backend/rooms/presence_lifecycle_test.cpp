// The own presence the lifecycle sets: online in the foreground unless the online status is
// hidden, unavailable when the app leaves it; nothing without a session; failures are ignored.

#include "backend/presence/presence_lifecycle.h"
#include "run_task.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace diz::backend;
using diz::testing::runTask;

namespace {

// The tests run updatePresenceForLifecycle on parts with fixed answers and then read which
// presences reached the setPresence part. A Recorder builds those parts and collects what arrives,
// so the arguments of parts() and the foreground flag together describe a case. Each parts object
// points back to its Recorder, which must therefore outlive the task.
struct Recorder {
  QList<DizPresence> set;
  bool fails = false;

  PresenceLifecycleParts parts(const std::optional<QString>& user, bool sessionActive, std::optional<bool> shows) {
    PresenceLifecycleParts p;
    p.ownUserId = [user] { return user; };
    p.nativeSessionActive = [sessionActive] { return sessionActive; };
    // With no value the part stays unset, which differs from a part answering false: in the
    // foreground unset expects online, false expects unavailable.
    if (shows) p.showsOnlineStatus = [shows] { return *shows; };
    p.setPresence = [this](DizPresence presence) -> QCoro::Task<void> {
      // Recorded before the throw, so a failing call still leaves its presence in the list.
      set.append(presence);
      if (fails) throw std::runtime_error("Netzwerkfehler: weg");
      co_return;
    };
    return p;
  }
};

TEST(PresenceLifecycle, TheForegroundShowsOnlineOnlyWithTheStatusShown) {
  struct Case {
    const char* name;
    bool foreground;
    std::optional<bool> shows;  // none: not set
    DizPresence expected;
  };
  const std::vector<Case> cases = {
      {"foreground, shown", true, true, DizPresence::online},
      {"foreground, not set", true, std::nullopt, DizPresence::online},
      {"foreground, hidden", true, false, DizPresence::unavailable},
      {"leaving, shown", false, true, DizPresence::unavailable},
      {"leaving, hidden", false, false, DizPresence::unavailable},
  };
  for (const Case& c : cases) {
    Recorder recorder;
    runTask(
        updatePresenceForLifecycle(recorder.parts(QStringLiteral("@ich:example.org"), true, c.shows), c.foreground));
    // Comparing the whole list also proves that the presence was set exactly once.
    EXPECT_EQ(recorder.set, QList<DizPresence>{c.expected}) << c.name;
  }
}

TEST(PresenceLifecycle, NothingWithoutUserOrSessionAndFailuresAreIgnored) {
  Recorder recorder;
  // Each of the three calls lacks one thing only: the user, a non-empty user id, the active
  // session.
  runTask(updatePresenceForLifecycle(recorder.parts(std::nullopt, true, true), true));
  runTask(updatePresenceForLifecycle(recorder.parts(QString(), true, true), true));
  runTask(updatePresenceForLifecycle(recorder.parts(QStringLiteral("@ich:example.org"), false, true), true));
  EXPECT_TRUE(recorder.set.isEmpty());

  recorder.fails = true;
  EXPECT_NO_THROW(
      runTask(updatePresenceForLifecycle(recorder.parts(QStringLiteral("@ich:example.org"), true, true), false)));
  EXPECT_EQ(recorder.set, QList<DizPresence>{DizPresence::unavailable});
}

}  // namespace
