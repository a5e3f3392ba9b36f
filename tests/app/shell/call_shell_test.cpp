// The call state the screens show (partner name, stage, the duration) and the call overlay:
// one entry at a time, shown again on resume, the call screen opened once per call.

#include "app/shell/call_overlay.h"
#include "app/shell/call_provider.h"
#include "coroutine_gate.h"
#include "fake_call_source.h"
#include "log/debug_log.h"
#include "manual_time.h"

#include <QStringList>

#include <gtest/gtest.h>
#include "test_text.h"

using diz::app::CallOverlayState;
using diz::app::CallProvider;
using diz::app::CallRecord;
using diz::app::DizCallStage;
using diz::backend::testing::ManualClock;
using diz::testing::callRecord;
using diz::testing::FakeCallSource;
using namespace std::chrono_literals;

namespace {

struct Profiles {
  QStringList asked;
  bool holding = false;
  diz::testing::CoroutineGate gate;
  CallProvider::Profile answer;

  CallProvider::Parts parts(ManualClock& clock) {
    CallProvider::Parts parts;
    parts.roomName = [](const QString& roomId) -> std::optional<QString> {
      if (roomId == QStringLiteral("!bekannt:hs")) return QStringLiteral("Vorstand");
      return std::nullopt;
    };
    parts.loadProfile = [this](QString userId) -> QCoro::Task<CallProvider::Profile> {
      asked << userId;
      if (holding) co_await gate.wait();
      co_return answer;
    };
    parts.clock = clock.asClock();
    return parts;
  }
};

struct NameCase {
  const char* name;
  const char* roomId;
  std::optional<QString> partnerUserId;
  std::optional<QString> displayName;
  const char* shown;
  bool asksProfile;
};

class PartnerNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(PartnerNames, ComeFromTheRecordTheRoomOrTheUserId) {
  const NameCase& c = GetParam();
  ManualClock clock;
  Profiles profiles;
  profiles.holding = true;
  FakeCallSource source;
  CallProvider provider(&source, profiles.parts(clock));
  CallRecord call = callRecord("c1", DizCallStage::ringing);
  call.roomId = s(c.roomId);
  call.partnerUserId = c.partnerUserId;
  call.partnerDisplayName = c.displayName;
  source.publish(call);
  EXPECT_EQ(provider.partnerName(), s(c.shown));
  EXPECT_EQ(provider.stage(), CallProvider::Stage::ringing);
  EXPECT_EQ(profiles.asked.size(), c.asksProfile ? 1 : 0);
  if (profiles.gate.isWaiting()) profiles.gate.open();
}

INSTANTIATE_TEST_SUITE_P(
    CallProvider, PartnerNames,
    ::testing::Values(NameCase{"displayName", "!r:hs", s("@anna:hs"), s("Anna Berg"), "Anna Berg", false},
                      NameCase{"unknownRoom", "!fremd:hs", std::nullopt, std::nullopt, "", false},
                      NameCase{"knownRoom", "!bekannt:hs", std::nullopt, std::nullopt, "Vorstand", false},
                      NameCase{"emptyDisplayName", "!r:hs", s("@anna:hs"), s(""), "anna", true},
                      NameCase{"localPart", "!r:hs", s("@anna:hs"), std::nullopt, "anna", true}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

TEST(CallProvider, TheProfileReplacesTheLocalPartWhenItAnswers) {
  ManualClock clock;
  Profiles profiles;
  profiles.holding = true;
  profiles.answer = {s("Anna Berg"), s("mxc://hs/bild")};
  FakeCallSource source;
  CallProvider provider(&source, profiles.parts(clock));
  CallRecord call = callRecord("c1", DizCallStage::ringing);
  call.partnerUserId = s("@anna:hs");
  source.publish(call);
  EXPECT_EQ(provider.partnerName(), s("anna"));
  EXPECT_EQ(provider.partnerAvatar(), std::nullopt);
  profiles.gate.open();
  EXPECT_EQ(provider.partnerName(), s("Anna Berg"));
  EXPECT_EQ(provider.partnerAvatar(), std::optional<QString>(s("mxc://hs/bild")));
}

TEST(CallProvider, AProfileOfAnEarlierCallChangesNothing) {
  ManualClock clock;
  Profiles profiles;
  profiles.holding = true;
  profiles.answer = {s("Anna Berg"), std::nullopt};
  FakeCallSource source;
  CallProvider provider(&source, profiles.parts(clock));
  CallRecord call = callRecord("c1", DizCallStage::ringing);
  call.partnerUserId = s("@anna:hs");
  source.publish(call);
  CallRecord next = callRecord("c2", DizCallStage::ringing);
  next.partnerDisplayName = s("Ben");
  source.publish(next);
  profiles.gate.open();
  EXPECT_EQ(provider.partnerName(), s("Ben"));
}

TEST(CallProvider, TwoConnectedRecordsStartTheDurationOnce) {
  ManualClock clock;
  Profiles profiles;
  FakeCallSource source;
  source.speaker = true;
  CallProvider provider(&source, profiles.parts(clock));
  CallRecord call = callRecord("c1", DizCallStage::connecting);
  source.publish(call);
  EXPECT_EQ(provider.stage(), CallProvider::Stage::connecting);
  clock.runFor(5s);
  EXPECT_EQ(provider.durationSeconds(), 0) << "only a connected call counts";

  call.stage = DizCallStage::connected;
  source.publish(call);
  clock.runFor(3s);
  EXPECT_EQ(provider.durationSeconds(), 3);
  call.microphoneMuted = true;
  call.videoOn = true;
  source.publish(call);
  clock.runFor(2s);
  EXPECT_EQ(provider.durationSeconds(), 5);
  EXPECT_TRUE(provider.microphoneMuted());
  EXPECT_TRUE(provider.videoOn());
  EXPECT_TRUE(provider.speakerOn());
}

TEST(CallProvider, AnEndedOrVanishedCallResetsEverything) {
  for (const std::optional<CallRecord>& last :
       {std::optional<CallRecord>(callRecord("c1", DizCallStage::ended)), std::optional<CallRecord>()}) {
    ManualClock clock;
    Profiles profiles;
    FakeCallSource source;
    source.speaker = true;
    CallProvider provider(&source, profiles.parts(clock));
    CallRecord call = callRecord("c1", DizCallStage::connected);
    call.microphoneMuted = true;
    call.kind = diz::app::CallKind::video;
    source.publish(call);
    clock.runFor(2s);
    source.publish(last);
    EXPECT_EQ(provider.stage(), CallProvider::Stage::idle);
    EXPECT_EQ(provider.durationSeconds(), 0);
    EXPECT_FALSE(provider.microphoneMuted());
    EXPECT_FALSE(provider.speakerOn());
    EXPECT_EQ(provider.callKind(), std::nullopt);
    clock.runFor(3s);
    EXPECT_EQ(provider.durationSeconds(), 0) << "the timer stopped with the call";
  }
}

struct Overlay {
  FakeCallSource source;
  QStringList navigations;
  CallOverlayState state{&source, [this](const QString& path) { navigations << path; }};
};

TEST(CallOverlay, ASecondCallReplacesTheFirstEntry) {
  Overlay overlay;
  overlay.state.show(callRecord("c1", DizCallStage::ringing));
  emit overlay.source.showCallRequested(callRecord("c2", DizCallStage::ringing));
  EXPECT_TRUE(overlay.state.shown());
  EXPECT_EQ(overlay.state.callId(), s("c2"));
}

TEST(CallOverlay, ARingingCallThatStopsElsewhereLeavesTheOverlay) {
  struct Case {
    const char* name;
    std::optional<DizCallStage> next;
    const char* nextId;
    bool shown;
  };
  const QList<Case> cases{
      {"the call goes on ringing", DizCallStage::ringing, "c1", true},
      {"no call any more", std::nullopt, "", false},
      {"another call", DizCallStage::connecting, "c2", false},
  };
  for (const Case& c : cases) {
    Overlay overlay;
    overlay.source.publish(callRecord("c1", DizCallStage::ringing));
    emit overlay.source.showCallRequested(callRecord("c1", DizCallStage::ringing));
    ASSERT_TRUE(overlay.state.shown()) << c.name;
    overlay.source.publish(c.next ? std::optional(callRecord(c.nextId, *c.next)) : std::nullopt);
    EXPECT_EQ(overlay.state.shown(), c.shown) << c.name;
  }
}

struct RestoreCase {
  const char* name;
  std::optional<DizCallStage> stage;
  bool shown;
};

class OverlayRestore : public ::testing::TestWithParam<RestoreCase> {};

// On return to the app only a call that still rings is shown again; a running one is not.
TEST_P(OverlayRestore, ShowsOnlyACallThatGoesOn) {
  Overlay overlay;
  if (GetParam().stage) overlay.source.current = callRecord("c1", *GetParam().stage);
  overlay.state.restore();
  EXPECT_EQ(overlay.state.shown(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(CallOverlay, OverlayRestore,
                         ::testing::Values(RestoreCase{"none", std::nullopt, false},
                                           RestoreCase{"ended", DizCallStage::ended, false},
                                           RestoreCase{"ringing", DizCallStage::ringing, true},
                                           RestoreCase{"connecting", DizCallStage::connecting, false},
                                           RestoreCase{"connected", DizCallStage::connected, false}),
                         [](const ::testing::TestParamInfo<RestoreCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(CallOverlay, AcceptAndDeclineRemoveTheEntryAndAnswerTheCall) {
  Overlay overlay;
  overlay.state.show(callRecord("c1", DizCallStage::ringing));
  overlay.state.accept();
  EXPECT_FALSE(overlay.state.shown());
  overlay.state.show(callRecord("c2", DizCallStage::ringing));
  overlay.state.decline();
  EXPECT_FALSE(overlay.state.shown());
  EXPECT_EQ(overlay.source.accepted, QStringList{s("c1")});
  EXPECT_EQ(overlay.source.declined, QStringList{s("c2")});
  overlay.state.accept();
  EXPECT_EQ(overlay.source.accepted.size(), 1) << "nothing shown, nothing to accept";
}

TEST(CallOverlay, TheCallScreenOpensOncePerCallWhenItConnects) {
  diz::log::DebugLog::instance().clear();
  Overlay overlay;
  CallRecord call = callRecord("c1", DizCallStage::ringing);
  overlay.state.show(call);
  overlay.source.publish(call);
  EXPECT_TRUE(overlay.navigations.isEmpty());
  call.stage = DizCallStage::connecting;
  overlay.source.publish(call);
  EXPECT_EQ(overlay.navigations, QStringList{s("/call")});
  EXPECT_FALSE(overlay.state.shown()) << "the screen takes over from the overlay";
  call.stage = DizCallStage::connected;
  overlay.source.publish(call);
  EXPECT_EQ(overlay.navigations.size(), 1);

  overlay.source.publish(callRecord("c2", DizCallStage::connected));
  EXPECT_EQ(overlay.navigations.size(), 2);
  // Ended forgets the call: the same id connecting again opens the screen again.
  overlay.source.publish(callRecord("c2", DizCallStage::ended));
  overlay.source.publish(callRecord("c2", DizCallStage::connecting));
  EXPECT_EQ(overlay.navigations.size(), 3);

  QStringList notes;
  for (const auto& entry : diz::log::DebugLog::instance().entriesSnapshot()) notes << entry.text;
  EXPECT_TRUE(notes.contains(s("Anruf: Bildschirm geöffnet (connecting)"))) << notes.join(s("\n")).toStdString();
  EXPECT_TRUE(notes.contains(s("Anruf: Bildschirm geöffnet (connected)")));
}

}  // namespace
