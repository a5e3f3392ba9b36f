// Members of a club flow on one device one after the other, as the app composes each sign-in:
// the one signed in signs out, the app starts again and the next signs in with his password. The
// rings of the space (and its sections) that the first member made are handed to each new
// sign-in's device as another member's device hands them over; the device owner's check passes
// while `ownerPasses` is set and notes each time it is asked. Pages of an earlier start may still
// stand hidden below the router's top page, so the lookups take the last visible item.
#pragma once

#include "backend/state/room_state_access.h"
#include "backend/vault/vault_key_ring.h"
#include "backend/vault/vault_ring_id.h"
#include "backend/vault/vault_ring_store.h"
#include "chats/visible_channels.h"
#include "plugin_flow_fixture.h"
#include "run_task.h"
#include "spaces/protected_key_check.h"
#include "spaces/section_service.h"
#include "spaces/space_creation.h"

#include <QMap>
#include <QQuickItem>
#include <QStringList>
#include <QTest>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <memory>

namespace diz::app {

class OneDeviceMembers : public PluginScreensFlow {
 protected:
  void TearDown() override {
    rooms::setProtectedKeyCheck({});
    PluginScreensFlow::TearDown();
  }

  // The device owner's check of the signed-in account.
  void ownerCheckOfThisDevice() {
    rooms::forgetProtectedKeyAnswer();
    rooms::setProtectedKeyCheck([]() -> QCoro::Task<bool> { co_return true; });
    graph->vaultRingStore().setOwnerCheck(
        [passes = ownerPasses, asked = ownerAsked](QString reason) -> QCoro::Task<bool> {
          asked->append(reason + (*passes ? QStringLiteral(" +") : QStringLiteral(" -")));
          co_return *passes;
        });
  }
  // The rings this device holds now, kept for the devices of the next sign-ins.
  void keepRings(const QStringList& ringIds) {
    for (const QString& ringId : ringIds) {
      const std::optional<backend::VaultKeyRing> ring =
          diz::testing::runTask(graph->vaultRingStore().loadRing(ringId), kWait);
      ASSERT_TRUE(ring) << ringId.toStdString();
      rings.insert(ringId, *ring);
    }
  }
  // The next account on the same device, the kept rings handed to it.
  void signInAgainAs(const char* localpart) {
    diz::testing::runTask(composition->signOut(), 120000);
    launch();
    ASSERT_TRUE(diz::testing::runTask(
        composition->controller().signInWithPassword(q(account(localpart)), QString::fromLatin1(kPassword)), 120000));
    ASSERT_TRUE(QTest::qWaitFor([this] { return graph->roomMirror().isLoaded(); }, kWait));
    ASSERT_TRUE(QTest::qWaitFor([this] { return plugins::AccountPlugins::find(*graph) != nullptr; }, kWait));
    ownerCheckOfThisDevice();
    *ownerPasses = true;
    for (auto it = rings.cbegin(); it != rings.cend(); ++it) {
      diz::testing::runTask(graph->vaultRingStore().mergeRing(it.key(), it.value()), kWait);
    }
  }

  // A space named `spaceName` with the protected section `sectionName` (for moderators) and its
  // channel `channelName`; `member` joins both and gets level 50 in the channel; this device keeps
  // the space's and the section's rings for the next sign-ins. Answers the space and the channel;
  // the section's ring id stands in `sectionRing`.
  void protectedChannel(const QString& spaceName, const QString& sectionName, const QString& channelName,
                        const Member& member, QString& space, QString& channel) {
    space = diz::testing::runTask(rooms::createSpace(spaceName, std::nullopt), kWait);
    ASSERT_TRUE(QTest::qWaitFor([&] { return graph->vaultRingStore().isVaultEnabled(space); }, kWait));
    ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(space) + "/join", member.token).is_null());
    const rooms::SpaceSection section =
        diz::testing::runTask(rooms::createSection(space, sectionName, true, {QStringLiteral("moderator")}), kWait);
    channel = diz::testing::runTask(rooms::createChannel(channelName, space), kWait);
    ASSERT_TRUE(QTest::qWaitFor([&] { return graph->roomsFacade().roomsInSpace(space).contains(channel); }, kWait));
    diz::testing::runTask(rooms::assignChannelToSection(space, channel, section.id), kWait);
    ASSERT_TRUE(diz::testing::runTask(rooms::setUpSectionRing(section.id, {channel}, space), kWait));
    ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(channel) + "/invite", annaToken(),
                      {{"user_id", member.userId.toStdString()}})
                     .is_null());
    ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(channel) + "/join", member.token).is_null());
    const std::optional<Json> levels =
        graph->roomStateAccess().readState(channel, QStringLiteral("m.room.power_levels"), {});
    ASSERT_TRUE(levels);
    Json raised = *levels;
    raised["users"][member.userId.toStdString()] = 50;
    ASSERT_FALSE(
        call("PUT", "/_matrix/client/v3/rooms/" + escaped(channel) + "/state/m.room.power_levels", annaToken(), raised)
            .is_null());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          for (const backend::DizRoom& known : chatlist::visibleChannelsOfSpace(space)) {
            if (known.roomId == channel) return graph->roomsFacade().isAdmin(space);
          }
          return false;
        },
        kWait));
    sectionRing = backend::composeRingId(space, section.id);
    ASSERT_NO_FATAL_FAILURE(keepRings({space, sectionRing}));
  }

  // Whether the home server holds content under the state key (sealed or not): a write recorded
  // on this device is sent on, and the next sign-in must not come before it arrives.
  bool serverHolds(const QString& room, const QString& type, const QString& key) {
    const nlohmann::json content = serverContent(room, type, key);
    return content.is_object() && !content.empty();
  }
  // The content the home server holds under the state key, as it hands it out; null when none.
  nlohmann::json serverContent(const QString& room, const QString& type, const QString& key) {
    httplib::Client client = homeserverClient();
    const httplib::Result answer =
        client.Get("/_matrix/client/v3/rooms/" + escaped(room) + "/state/" + escaped(type) + "/" + escaped(key),
                   httplib::Headers{{"Authorization", "Bearer " + annaToken()}});
    if (!answer || answer->status != 200) return nullptr;
    return nlohmann::json::parse(answer->body, nullptr, false);
  }
  void waitUntilServerHolds(const QString& room, const QString& type, const QString& key) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return serverHolds(room, type, key); }, kWait))
        << type.toStdString() << " " << key.toStdString();
  }

  // The last visible item of the name.
  QQuickItem* shownAny(const char* name) {
    QQuickItem* found = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          found = nullptr;
          for (QQuickItem* item : findItems(m_window->contentItem(), QString::fromUtf8(name))) {
            if (item->isVisible()) found = item;
          }
          return found != nullptr;
        },
        kWait))
        << name;
    return found;
  }
  // The visible item under `under` whose text is `text` (a combo box's or a menu's entry).
  static QQuickItem* withText(QQuickItem* under, const QString& text) {
    for (QQuickItem* child : under->childItems()) {
      if (!child->isVisible()) continue;
      if (child->property("text").toString() == text && child->property("highlighted").isValid()) return child;
      if (QQuickItem* found = withText(child, text)) return found;
    }
    return nullptr;
  }
  QQuickItem* shownWithText(const QString& text) {
    QQuickItem* item = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          item = withText(m_window->contentItem(), text);
          return item != nullptr;
        },
        kWait))
        << text.toStdString();
    return item;
  }
  // No visible item of the name.
  bool noneShown(const char* name) const { return visibleTexts(name).isEmpty(); }
  bool shows(const char* name, const QString& text) {
    return QTest::qWaitFor([&] { return visibleTexts(name).contains(text); }, kWait);
  }

  std::shared_ptr<bool> ownerPasses = std::make_shared<bool>(true);
  std::shared_ptr<QStringList> ownerAsked = std::make_shared<QStringList>();
  QMap<QString, backend::VaultKeyRing> rings;
  QString sectionRing;
};

}  // namespace diz::app
