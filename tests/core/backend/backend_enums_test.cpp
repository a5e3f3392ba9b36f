// Text forms of the backend's enumerations and the send state taken from the native core.

#include "backend/base/backend_enums.h"

#include <gtest/gtest.h>

#include <vector>

using namespace diz::backend;

namespace {

// Pins down the text form of the backend's enumerations and the two mappings of the send state.
// The text cases pair a value already turned into text with its expected form and are compared in
// one loop. The other tests call the mapping functions directly, with known values and with
// indexes beyond them.
struct TextCase {
  QString actual;
  const char* expected;
};

TEST(BackendEnums, TextFormIsEnumerationPointValue) {
  // The text joins the type name and the value name with a dot, both exactly as spelled in the
  // code, so renaming a value changes its text. The list takes samples from each enumeration, not
  // all of its values.
  const std::vector<TextCase> cases = {
      {enumText(DizPresence::online), "DizPresence.online"},
      {enumText(DizPresence::unavailable), "DizPresence.unavailable"},
      {enumText(DizPresence::offline), "DizPresence.offline"},
      {enumText(DizSendState::sending), "DizSendState.sending"},
      {enumText(DizSendState::synced), "DizSendState.synced"},
      {enumText(DizSendState::error), "DizSendState.error"},
      {enumText(DizSendezustand::unterwegs), "DizSendezustand.unterwegs"},
      {enumText(DizSendezustand::gescheitert), "DizSendezustand.gescheitert"},
      {enumText(DizMessageKind::text), "DizMessageKind.text"},
      {enumText(DizMessageKind::location), "DizMessageKind.location"},
      {enumText(DizMessageKind::other), "DizMessageKind.other"},
      {enumText(DizTimelineChangeType::reload), "DizTimelineChangeType.reload"},
      {enumText(DizMembership::invite), "DizMembership.invite"},
      {enumText(DizMembership::leave), "DizMembership.leave"},
      {enumText(DizErrorKind::rateLimited), "DizErrorKind.rateLimited"},
      {enumText(DizErrorKind::tooLarge), "DizErrorKind.tooLarge"},
      {enumText(DizErrorKind::unknown), "DizErrorKind.unknown"},
      {enumText(DizSyncState::recovering), "DizSyncState.recovering"},
      {enumText(DizSyncState::failing), "DizSyncState.failing"},
      {enumText(SyncState::initial), "SyncState.initial"},
      {enumText(SyncState::error), "SyncState.error"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.actual.toStdString(), c.expected);
  }
}

TEST(BackendEnums, NativeSendStateMapsByIndex) {
  // Index 0 is sending and 1 is synced. From 2 on the tested indexes give error: 3 and 17 have no
  // value of their own and still end in a defined state.
  const std::vector<std::pair<std::int32_t, DizSendState>> cases = {
      {0, DizSendState::sending}, {1, DizSendState::synced}, {2, DizSendState::error},
      {3, DizSendState::error},   {17, DizSendState::error},
  };
  for (const auto& [index, expected] : cases) {
    EXPECT_EQ(sendStateFromNative(index), expected) << "native index " << index;
  }
  // The overload for the native enumeration must agree with the index form above.
  EXPECT_EQ(sendStateFromNative(DizSendezustand::unterwegs), DizSendState::sending);
  EXPECT_EQ(sendStateFromNative(DizSendezustand::bestaetigt), DizSendState::synced);
  EXPECT_EQ(sendStateFromNative(DizSendezustand::gescheitert), DizSendState::error);
}

TEST(BackendEnums, OnlySyncedCountsAsConfirmed) {
  // A failed message has the same level as one still being sent, so the level alone cannot tell
  // the two apart.
  EXPECT_EQ(confirmationLevel(DizSendState::sending), 0);
  EXPECT_EQ(confirmationLevel(DizSendState::synced), 1);
  EXPECT_EQ(confirmationLevel(DizSendState::error), 0);
}

}  // namespace
