// The gate of a protected section and the banner of entries that stay encrypted, on the account's
// own room vault and ring store (the scriptable double underneath): the gate's text per outcome
// (no ring, open, no owner check, refused with and without a matching role, the backup locked),
// the ring that closes behind a shown body, a ring found only after the gate read its room; the
// banner counting under the ring that protects its room, also a channel in a section, below the
// module page the router opens; both offscreen.

#include "state_access_fixture.h"

#include "app/router/route_table.h"
#include "app/router/router.h"
#include "backend/composition/diz_backend.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/vault/room_vault.h"
#include "backend/vault/vault_envelope.h"
#include "backend/vault/vault_ring_store.h"
#include "base/text.h"
#include "coroutine_gate.h"
#include "keys/key_backup_status.h"
#include "keys/locked_entries_state.h"
#include "keys/vault_gate_state.h"
#include "language_scope.h"
#include "qml_fixture.h"
#include "shots.h"
#include "spaces/protected_key_check.h"

#include <QQmlEngineExtensionPlugin>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>
#include "app_plugin_import.h"

namespace diz::keys {
namespace gate_test {

using backend::FetchedStateEvent;
using backend::testing::stateEvent;
using diz::testing::runTask;

const QString kSpace = QStringLiteral("!space:hs");
const QString kChannel = QStringLiteral("!kanal:hs");
const QString kSection = QStringLiteral("!space:hs#kasse");
const QString kOwn = QStringLiteral("@me:hs");
const char* const kNotes = "com.diz.notes";

QByteArray keyOf(char fill) { return QByteArray(32, fill); }

class VaultGateTest : public backend::testing::StateRoad, protected testing::QmlScreens {
 protected:
  VaultGateTest() { m_accountVault = true; }

  void SetUp() override {
    StateRoad::SetUp();
    german = std::make_unique<testing::LanguageScope>(ui::AppLanguage::german);
    m_graph->mirrorService().setSession(kOwn, QStringLiteral("DEV"), QStringLiteral("token"));
    rings().setStores(std::make_shared<backend::InMemorySecureStore>(), [] { return kOwn; });
    rings().setOwnerCheck([this](QString reason) -> QCoro::Task<bool> {
      reasons << reason;
      co_return ownerPasses;
    });
    rooms::forgetProtectedKeyAnswer();
    rooms::setProtectedKeyCheck([this]() -> QCoro::Task<bool> {
      ++checkableAsked;
      co_return deviceCheckable;
    });
    backend::DizBackend::install(std::make_unique<backend::DizBackend>(m_graph));
    KeyBackupStatus::instance().setLockedOnDevice(false);
  }
  void TearDown() override {
    KeyBackupStatus::instance().setLockedOnDevice(false);
    rooms::setProtectedKeyCheck({});
    rooms::forgetProtectedKeyAnswer();
    backend::DizBackend::uninstall();
    StateRoad::TearDown();
  }

  backend::VaultRingStore& rings() { return m_graph->vaultRingStore(); }

  // A space with the channel in its section "kasse", whose vault is on; restricted to the
  // treasurers when asked.
  void channelInSection(bool restricted = false) {
    spaceWithChannel();
    m_cache->putType(kSpace, QStringLiteral("com.diz.channel_section"),
                     {stateEvent("com.diz.channel_section", "!kanal:hs", R"({"section_id":"kasse"})")});
    m_cache->putType(kSpace, QStringLiteral("com.diz.vault"),
                     {stateEvent("com.diz.vault", "kasse", R"({"enabled":true,"current_kid":"s1"})"),
                      stateEvent("com.diz.vault", "", R"({"enabled":true,"current_kid":"k1"})")});
    m_cache->putType(kChannel, QStringLiteral("com.diz.vault"), {});
    const char* section = restricted
                              ? R"({"name":"Kasse","order":0,"is_restricted":true,"allowed_roles":["kassenwart"]})"
                              : R"({"name":"Kasse","order":0,"is_restricted":false,"allowed_roles":[]})";
    m_cache->putType(kSpace, QStringLiteral("com.diz.section"), {stateEvent("com.diz.section", "kasse", section)});
  }
  // The mirror holds the space and its channel; no state is put.
  void spaceWithChannel() {
    backend::DizRoom space;
    space.roomId = kSpace;
    space.isSpace = true;
    backend::DizRoom channel;
    channel.roomId = kChannel;
    channel.parentSpaceIds = {kSpace};
    m_mirror->replaceRooms({space, channel});
  }
  // The section's ring kept under the owner's check, and closed.
  void keptClosed() {
    runTask(
        rings().storeRing(kSection, backend::VaultKeyRing{{{QStringLiteral("s1"), keyOf('S')}}, QStringLiteral("s1")}));
    rings().closeRing(kSection);
  }
  // The gate after its first run (the one right after the first frame).
  std::unique_ptr<VaultGateState> settledGate(const QString& roomId) {
    auto gate = std::make_unique<VaultGateState>();
    gate->setRoomId(roomId);
    if (!gate->isOpen()) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return !gate->isBusy() && asked(); }, 5000));
    }
    return gate;
  }
  bool asked() const { return checkableAsked > 0; }

  static FetchedStateEvent sealedItem(const char* stateKey, const QString& room, char fill, const char* kid) {
    FetchedStateEvent e = stateEvent(kNotes, stateKey, "{}");
    e.content = backend::encryptStateContent(Json::parse(R"({"t":1})"), QString::fromLatin1(kNotes), keyOf(fill),
                                             QString::fromLatin1(kid), room, QString::fromLatin1(stateKey));
    return e;
  }

  std::unique_ptr<testing::LanguageScope> german;
  bool ownerPasses = false;
  bool deviceCheckable = true;
  int checkableAsked = 0;
  QStringList reasons;
};

const QString kTextNoRole = QStringLiteral(
    "Der Schlüssel für diesen Bereich ist auf diesem Gerät noch nicht angekommen. Er wird von einem Mitglied des "
    "Bereichs übergeben, sobald dessen App läuft — das kann einen Moment dauern.\n\nHier ist außerdem keine passende "
    "Rolle für den Bereich zu sehen. Prüfe im Space unter Rollen, ob dein Konto eine der zugelassenen Rollen trägt.");
const QString kTextNoCheck = QStringLiteral(
    "Dieses Gerät kann geschützte Bereiche nicht öffnen: Es prüft weder Gesicht oder Fingerabdruck noch ein Passwort. "
    "Richte in den Systemeinstellungen eine Displaysperre bzw. ein Anmeldepasswort ein — danach geht es sofort.");
const QString kTextBackup = QStringLiteral(
    "Dieses Gerät hat deine Schlüsselsicherung noch nie geöffnet. Solange das so ist, gilt es als unbestätigt und "
    "bekommt den Schlüssel für diesen Bereich nur, wenn ihn jemand von Hand freigibt. Gib einmal deinen "
    "Wiederherstellungs-Code ein — danach geht es von allein.");
const QString kTextClosed = QStringLiteral(
    "Diese Daten liegen hinter einem eigenen Schlüssel, den das Gerät nur nach einer Prüfung herausgibt — Gesicht, "
    "Fingerabdruck oder Gerätepasswort.");
const QString kTextRefused = QStringLiteral(
    "Nicht entsperrt. Wenn sich Gesicht oder Finger auf diesem Gerät geändert haben, ist der Schlüssel verfallen — "
    "dann hilft die Wiederherstellung.");

TEST_F(VaultGateTest, TheLockedViewSaysWhyForEachOutcome) {
  struct Case {
    const char* name;
    bool restricted;
    bool checkable;
    bool passes;
    bool backupLocked;
    bool open;
    QString text;
  };
  const std::vector<Case> cases = {
      {"the owner opens it", false, true, true, false, true, kTextClosed},
      {"no owner check on this device", false, false, true, false, false, kTextNoCheck},
      {"refused, the role matches", false, true, false, false, false, kTextRefused},
      {"refused, the backup locked: the outcome wins", false, true, false, true, false, kTextRefused},
      {"refused, no matching role", true, true, false, false, false, kTextNoRole},
      {"no owner check, no role asked", true, false, false, true, false, kTextNoCheck},
  };
  channelInSection();
  keptClosed();
  for (const Case& c : cases) {
    channelInSection(c.restricted);
    rings().closeRing(kSection);
    rooms::forgetProtectedKeyAnswer();
    checkableAsked = 0;
    reasons.clear();
    deviceCheckable = c.checkable;
    ownerPasses = c.passes;
    KeyBackupStatus::instance().setLockedOnDevice(c.backupLocked);
    const std::unique_ptr<VaultGateState> gate = settledGate(kChannel);
    EXPECT_EQ(gate->ringId(), kSection) << c.name;
    EXPECT_EQ(gate->isOpen(), c.open) << c.name;
    EXPECT_EQ(rings().isRingOpen(kSection), c.open) << c.name;
    if (!c.open) {
      EXPECT_EQ(gate->explanation(), c.text) << c.name;
    }
    EXPECT_EQ(gate->backupLocked(), c.backupLocked) << c.name;
    // The owner is asked only where the device can check, with the gate's own title.
    EXPECT_EQ(reasons, c.checkable ? QStringList{QStringLiteral("Geschützter Bereich")} : QStringList()) << c.name;
  }
}

TEST_F(VaultGateTest, ARoomWithoutRingShowsItsBodyAndAClosingRingTakesItAway) {
  channelInSection();
  {
    // The space itself lies in no section: no ring, no owner check, touches do nothing.
    const std::unique_ptr<VaultGateState> open = settledGate(kSpace);
    EXPECT_TRUE(open->isOpen());
    EXPECT_FALSE(open->ringId().has_value());
    open->touch();
    QCoreApplication::processEvents();
    EXPECT_EQ(checkableAsked, 0);
    EXPECT_TRUE(reasons.isEmpty());
  }
  // A ring open already: the body at once, no owner check.
  runTask(
      rings().storeRing(kSection, backend::VaultKeyRing{{{QStringLiteral("s1"), keyOf('S')}}, QStringLiteral("s1")}));
  const std::unique_ptr<VaultGateState> gate = settledGate(kChannel);
  EXPECT_TRUE(gate->isOpen());
  EXPECT_TRUE(reasons.isEmpty());
  // The ring closes (its timer, the background): the locked view with the plain text, and with the
  // backup locked here the text that leads to the recovery code.
  QSignalSpy redrawn(gate.get(), &VaultGateState::changed);
  rings().closeRing(kSection);
  EXPECT_FALSE(gate->isOpen());
  EXPECT_FALSE(gate->hasFailed());
  EXPECT_GE(redrawn.count(), 1);
  EXPECT_EQ(gate->explanation(), kTextClosed);
  KeyBackupStatus::instance().setLockedOnDevice(true);
  EXPECT_EQ(gate->explanation(), kTextBackup);
  // A ring opened elsewhere waits for the next "Entsperren", which finds it open.
  ownerPasses = true;
  runTask(gate->runUnlock());
  EXPECT_TRUE(gate->isOpen());
}

// The channel's place in its section comes after the gate read the room, as a state fill that
// lands late brings it: the body shown for a room without a ring goes, the owner is asked once,
// and a later notice of the same ring changes nothing.
TEST_F(VaultGateTest, ARingFoundAfterTheGateReadTheRoomLocksTheBodyAndAsksOnce) {
  spaceWithChannel();
  keptClosed();
  auto gate = std::make_unique<VaultGateState>();
  gate->setRoomId(kChannel);
  EXPECT_TRUE(gate->isOpen()) << "no state of the room yet: no ring";
  EXPECT_FALSE(gate->ringId().has_value());

  QSignalSpy redrawn(gate.get(), &VaultGateState::changed);
  m_cache->putType(kChannel, QStringLiteral("com.diz.vault"),
                   {stateEvent("com.diz.vault", "", R"({"ring":"!space:hs#kasse"})")});
  emit m_mirror->roomChanged(backend::RoomChange{kChannel, {QStringLiteral("com.diz.vault")}});
  EXPECT_FALSE(gate->isOpen());
  EXPECT_EQ(gate->ringId(), kSection);
  EXPECT_GE(redrawn.count(), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !gate->isBusy() && reasons.size() == 1; }, 5000));
  EXPECT_FALSE(gate->isOpen()) << "declined";

  // The space's sections arrive as well: the same ring, nothing asked again.
  channelInSection();
  emit m_mirror->roomChanged(backend::RoomChange{kSpace, {QStringLiteral("com.diz.channel_section")}});
  QCoreApplication::processEvents();
  EXPECT_FALSE(gate->isBusy());
  EXPECT_EQ(reasons.size(), 1);
  EXPECT_EQ(gate->ringId(), kSection);
}

TEST_F(VaultGateTest, AGateRemovedWhileTheOwnerIsAskedLeavesTheRunQuietly) {
  channelInSection();
  keptClosed();
  testing::CoroutineGate answer;
  rings().setOwnerCheck([&answer](QString) -> QCoro::Task<bool> {
    co_await answer.wait();
    co_return true;
  });
  auto gate = std::make_unique<VaultGateState>();
  gate->setRoomId(kChannel);
  ASSERT_TRUE(QTest::qWaitFor([&] { return answer.isWaiting(); }, 5000));
  EXPECT_TRUE(gate->isBusy());
  gate.reset();
  answer.open();
  QCoreApplication::processEvents();
  // The ring opened for whoever asks next; nothing was left to draw.
  EXPECT_TRUE(rings().isRingOpen(kSection));
}

TEST_F(VaultGateTest, TheGateOffscreenShowsTheBodyOrTheLockedViewWithItsButtons) {
  startQml();
  channelInSection();
  keptClosed();
  KeyBackupStatus::instance().setLockedOnDevice(true);
  deviceCheckable = false;
  QQuickItem* gate = showElement(
      "import QtQuick.Controls.Material\nimport Vynora.Keys\nimport Vynora.Shared",
      "VaultGate { anchors.fill: parent; roomId: \"!kanal:hs\"; body: Component { Rectangle "
      "{ objectName: \"protectedBody\"; color: \"green\" } } }",
      "vaultGate",
      "Material.theme: Theme.lightTheme ? Material.Light : Material.Dark\nMaterial.primary: Theme.surface\n"
      "Material.foreground: Theme.textPrimary\nMaterial.background: Theme.background\nMaterial.accent: Theme.primary");
  ASSERT_NE(gate, nullptr);
  m_window->resize(480, 640);
  QQuickItem* text = findInWindow(m_window, QStringLiteral("vaultGateText"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(text) == kTextNoCheck; }, 5000)) << textOf(text).toStdString();
  EXPECT_EQ(textOf(findInWindow(m_window, QStringLiteral("vaultGateTitle"))), QStringLiteral("Geschützter Bereich"));
  EXPECT_TRUE(findInWindow(m_window, QStringLiteral("vaultGateOpenBackup"))->isVisible());
  EXPECT_EQ(textOf(findInWindow(m_window, QStringLiteral("vaultGateUnlock"))), QStringLiteral("Entsperren"));
  EXPECT_EQ(findInWindow(m_window, QStringLiteral("protectedBody")), nullptr) << "the body is not made while locked";
  saveShot(m_window, QStringLiteral("vault-gate-locked"));

  // The device can check now and the owner passes: "Entsperren" opens the ring and the body shows.
  rooms::forgetProtectedKeyAnswer();
  deviceCheckable = true;
  ownerPasses = true;
  click(m_window, findInWindow(m_window, QStringLiteral("vaultGateUnlock")));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return findInWindow(m_window, QStringLiteral("protectedBody")) != nullptr; }, 5000));
  EXPECT_FALSE(findInWindow(m_window, QStringLiteral("vaultGateLocked"))->isVisible());
  finishQml();
}

TEST_F(VaultGateTest, TheEntriesBannerCountsUnderTheRingThatProtectsItsRoom) {
  channelInSection();
  keptClosed();
  m_cache->putType(kChannel, QString::fromLatin1(kNotes),
                   {sealedItem("a", kChannel, 'S', "s1"), sealedItem("b", kChannel, 'S', "s1")});
  LockedEntriesState byChannel;
  byChannel.setRoomId(kChannel);
  LockedEntriesState bySpace;
  bySpace.setRoomId(kSpace);
  EXPECT_TRUE(m_access->readStates(kChannel, QString::fromLatin1(kNotes)).isEmpty());
  ASSERT_EQ(m_graph->roomVault().lockedEntryCounts().value(kSection), 2);
  EXPECT_EQ(byChannel.count(), 2) << "the channel's entries count under its section's ring";
  EXPECT_EQ(bySpace.count(), 0) << "the space's own ring holds none of them";
  // The ring opens and the entries read: the count drops to nothing without a new banner.
  runTask(
      rings().storeRing(kSection, backend::VaultKeyRing{{{QStringLiteral("s1"), keyOf('S')}}, QStringLiteral("s1")}));
  EXPECT_EQ(m_access->readStates(kChannel, QString::fromLatin1(kNotes)).size(), 2);
  EXPECT_EQ(byChannel.count(), 0);
}

TEST_F(VaultGateTest, TheModulePageShowsTheBannerBelowItWhileEntriesStayLocked) {
  startQml();
  app::RouterSlots inputs;
  inputs.signedIn = [] { return true; };
  inputs.onboardingDone = [] { return true; };
  app::Router::instance().configure(app::appRouteTable(), inputs);
  channelInSection();
  // The space's own entries under its ring, which this device does not hold.
  m_cache->putType(kSpace, QString::fromLatin1(kNotes), {sealedItem("a", kSpace, 'A', "k1")});
  app::Router::instance().go(
      QStringLiteral("/space/%1/apps/poll").arg(QString::fromLatin1(QUrl::toPercentEncoding(kSpace))));
  ASSERT_NO_FATAL_FAILURE(showRouterView(640, 480));
  QQuickItem* screen = shownScreen();
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->objectName(), QStringLiteral("pluginHost"));
  QQuickItem* banner = findItem(screen, QStringLiteral("lockedEntriesBanner"));
  ASSERT_NE(banner, nullptr);
  EXPECT_FALSE(banner->isVisible());
  m_access->readStates(kSpace, QString::fromLatin1(kNotes));
  ASSERT_TRUE(QTest::qWaitFor([&] { return banner->isVisible(); }, 5000));
  EXPECT_EQ(textOf(findItem(banner, QStringLiteral("lockedEntriesText"))),
            QStringLiteral("Warte auf Datenfreigabe – einige Einträge sind auf diesem Gerät noch verschlüsselt."));
  EXPECT_FALSE(findItem(banner, QStringLiteral("lockedEntriesEnter"))->isVisible());
  KeyBackupStatus::instance().setLockedOnDevice(true);
  EXPECT_EQ(textOf(findItem(banner, QStringLiteral("lockedEntriesText"))),
            QStringLiteral("Diese Einträge bleiben zu, bis du deinen Wiederherstellungs-Code eingibst."));
  QQuickItem* enter = findItem(banner, QStringLiteral("lockedEntriesEnter"));
  ASSERT_TRUE(enter->isVisible());
  // "Eingeben" opens the key backup screen on top.
  click(m_window, enter);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return app::Router::instance().stack().constLast().pattern == QStringLiteral("/security/key-backup"); },
      5000));
  m_engine.reset();
  finishQml();
  app::Router::instance().reset();
}

}  // namespace gate_test
}  // namespace diz::keys
