// The session's key backup check after a synced report: the flags per backup state, the note,
// the device signing, the repeat after a state that could not be learned, a disposed
// controller, and the prompts cleared by a backup and by the sign-out. The crypto service runs
// through the real bridge against the scriptable double.

#include "native_test_env.h"

#include "app/start/session_controller.h"
#include "backend/services/crypto_service.h"
#include "bridge/operations.h"
#include "run_task.h"
#include "wire_test_util.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace diz::app {
namespace {

using backend::testing::callCountOf;
using backend::testing::nativeError;
using backend::testing::okText;
using backend::testing::okUnit;
using bridge::DizSicherungsStand;
using testing::runTask;

// The frame of a successful call: the unit reply supplies the leading bytes and the encoded
// payload follows directly.
QByteArray okState(DizSicherungsStand state) { return okUnit() + bridge::testing::encodeAll(state); }
QByteArray okBool(bool value) { return okUnit() + bridge::testing::encodeAll(value); }

// Services made by crypto() read `handle` through the fixture, so the fixture has to outlive them.
class KeyBackupCheck : public backend::testing::NativeTest {
 protected:
  void SetUp() override {
    NativeTest::SetUp();
    handle = backend::testing::openMirror();
  }
  backend::CryptoService crypto() {
    // The lambda captures `this` and looks the handle up on each call, so a service sees a mirror
    // reopened later. The other functions stay empty.
    return backend::CryptoService(backend::CryptoService::Functions{{}, [this] { return handle; }, {}, {}});
  }
  // Takes pairs in a vector rather than a map: order is kept and one op may appear twice, as 79
  // does before and after 88.
  void play(const std::vector<std::pair<int, QByteArray>>& scripts) {
    for (const auto& [op, frame] : scripts) backend::testing::theDouble().script(op, frame);
  }

  std::optional<bridge::DizSpiegel> handle;
};

TEST_F(KeyBackupCheck, TheFlagsFollowTheBackupStateAndTheDeviceIsSignedWhenThereIsAnIdentity) {
  // One row of scripted replies with the outcome expected from them. `attention` and `locked` are
  // separate because a missing backup needs attention without being locked.
  struct Case {
    const char* name;
    std::vector<std::pair<int, QByteArray>> scripts;
    bool attention;
    bool locked;
    const char* note;  // none: no note
    bool signs;
  };
  // The first two rows get the same state from 84, and the reply to 78 tells them apart: false
  // gives attention only, true gives attention and locked. The third row scripts no reply for 78.
  // Op 88 is expected just in the rows where 79 answers "ok".
  const Case cases[] = {
      {"no backup",
       {{84, okState(DizSicherungsStand::fehlt)}, {78, okBool(false)}, {79, okText(QStringLiteral("Signatur FEHLT"))}},
       true,
       false,
       "Sicherung: keine eingerichtet",
       false},
      {"on the server, not open here",
       {{84, okState(DizSicherungsStand::fehlt)},
        {78, okBool(true)},
        {79, okText(QStringLiteral("ok"))},
        {88, okUnit()},
        {79, okText(QStringLiteral("ok"))}},
       true,
       true,
       "Sicherung: vorhanden, aber auf diesem Gerät ZU — das Gerät bleibt unsigniert, alte Nachrichten bleiben zu",
       true},
      {"ready here",
       {{84, okState(DizSicherungsStand::eingerichtet)},
        {79, okText(QStringLiteral("ok"))},
        {88, okUnit()},
        {79, okText(QStringLiteral("ok"))}},
       false,
       false,
       nullptr,
       true},
  };
  for (const Case& c : cases) {
    // The counts of 84 and 88 below are absolute, so calls left over from an earlier row would
    // break them.
    resetEnvironment();
    handle = backend::testing::openMirror();
    play(c.scripts);
    SessionController session;
    QSignalSpy changed(&session, &SessionController::changed);
    backend::CryptoService service = crypto();
    runTask(session.checkKeyBackup(service));
    EXPECT_TRUE(session.backupChecked()) << c.name;
    EXPECT_EQ(session.backupNeedsAttention(), c.attention) << c.name;
    EXPECT_EQ(session.backupLockedOnDevice(), c.locked) << c.name;
    // One signal covers both flags: the second row raises two and still expects a count of 1. The
    // ready row expects 0 although backupChecked() turned true.
    EXPECT_EQ(changed.count(), c.attention ? 1 : 0) << c.name;
    if (c.note) {
      EXPECT_TRUE(debugLines().contains(QString::fromUtf8(c.note))) << c.name;
    }
    EXPECT_EQ(callCountOf(88), c.signs ? 1 : 0) << c.name;
    // Once per session: a second report asks nothing.
    runTask(session.checkKeyBackup(service));
    EXPECT_EQ(callCountOf(84), 1) << c.name;
  }
}

TEST_F(KeyBackupCheck, AStateThatCannotBeLearnedRaisesNothingAndIsAskedAgain) {
  // 84 answers but 78 fails, so "no backup" and "locked here" can't be told apart. backupChecked()
  // has to stay false, or the second run below would ask nothing.
  play({{84, okState(DizSicherungsStand::fehlt)}, {78, nativeError(QStringLiteral("Netz weg"))}});
  SessionController session;
  backend::CryptoService service = crypto();
  runTask(session.checkKeyBackup(service));
  EXPECT_FALSE(session.backupChecked());
  EXPECT_FALSE(session.backupNeedsAttention());
  EXPECT_FALSE(session.backupLockedOnDevice());
  play({{84, okState(DizSicherungsStand::fehlt)}, {78, okBool(true)}, {79, okText(QStringLiteral("Signatur FEHLT"))}});
  runTask(session.checkKeyBackup(service));
  EXPECT_TRUE(session.backupChecked());
  EXPECT_TRUE(session.backupLockedOnDevice());
}

// These are the replies of the "on the server, not open here" row, which raise both flags on a
// live controller.
TEST_F(KeyBackupCheck, ADisposedControllerRaisesNoFlagButTheDeviceIsStillSigned) {
  play({{84, okState(DizSicherungsStand::fehlt)},
        {78, okBool(true)},
        {79, okText(QStringLiteral("ok"))},
        {88, okUnit()},
        {79, okText(QStringLiteral("ok"))}});
  SessionController session;
  session.dispose();
  QSignalSpy changed(&session, &SessionController::changed);
  backend::CryptoService service = crypto();
  runTask(session.checkKeyBackup(service));
  EXPECT_FALSE(session.backupNeedsAttention());
  EXPECT_FALSE(session.backupLockedOnDevice());
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(callCountOf(88), 1);
}

TEST_F(KeyBackupCheck, ABackupClearsThePromptsAndASignOutLeavesTheNextAccountNone) {
  play({{84, okState(DizSicherungsStand::fehlt)}, {78, okBool(true)}, {79, okText(QStringLiteral("Signatur FEHLT"))}});
  SessionController session;
  backend::CryptoService service = crypto();
  runTask(session.checkKeyBackup(service));
  // Without raised flags the clearing below would prove nothing.
  ASSERT_TRUE(session.backupLockedOnDevice());
  // Attached after the check, so the check's own signal isn't counted.
  QSignalSpy changed(&session, &SessionController::changed);
  session.clearBackupPrompt();
  EXPECT_FALSE(session.backupNeedsAttention());
  EXPECT_FALSE(session.backupLockedOnDevice());
  // Clearing drops the prompts but keeps the check marked as done.
  EXPECT_TRUE(session.backupChecked());
  EXPECT_EQ(changed.count(), 1);
  // Nothing set: nobody is told.
  session.clearBackupPrompt();
  EXPECT_EQ(changed.count(), 1);

  play({{84, okState(DizSicherungsStand::fehlt)}, {78, okBool(true)}, {79, okText(QStringLiteral("Signatur FEHLT"))}});
  // A fresh controller is needed because the first one has already checked. It shares the service,
  // so the once-per-session rule sits in the controller.
  SessionController second;
  runTask(second.checkKeyBackup(service));
  ASSERT_TRUE(second.backupLockedOnDevice());
  // Unlike clearBackupPrompt(), the sign-out also resets backupChecked().
  runTask(second.signOut({}));
  EXPECT_FALSE(second.backupChecked());
  EXPECT_FALSE(second.backupNeedsAttention());
  EXPECT_FALSE(second.backupLockedOnDevice());
}

}  // namespace
}  // namespace diz::app
