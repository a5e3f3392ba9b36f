#pragma once

// Making what a space consists of: a channel in a space with its levels, join rule, links and
// access rule; the key ring of a protected section; the steps of a setup kit; and a new space
// with its power levels, default roles, the space bot and its vault switched on.

#include "backend/base/backend_clock.h"
#include "spaces/space_structure.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

namespace diz::rooms {

// The levels every new channel starts with; the own user at 100 when known.
Json newChannelPowerLevels(const QString& ownUserId);
// The power levels of a new space: the own user and the space bot at 100.
Json spaceDefaultPowerLevels(const QString& ownUserId, const QString& spaceBotUserId);
// "admin", "moderator" and "member" in this order.
QList<SpaceRole> defaultSpaceRoles();

QCoro::Task<QString> createChannel(QString name, QString spaceId, std::optional<ChannelAccess> access = std::nullopt,
                                   bool isPrivate = false, bool encrypted = false);
// The channel's "com.diz.vault" pointer to the ring.
QCoro::Task<void> writeVaultRing(QString channelId, QString ringId);
// Switches the ring's vault on and waits (every 250 ms, at most 10 s) until it reads as on.
QCoro::Task<bool> enableVaultAndWait(QString ringId);
// The section's own ring, and every channel pointed at it; false with a log line otherwise.
QCoro::Task<bool> setUpSectionRing(QString sectionId, QStringList channelIds, QString spaceId);

// What a setup-kit step does on the server; installed(): the operations of this model over the
// installed backend. A test hands its own to see each call.
struct KitOperations {
  std::function<QCoro::Task<void>(QString spaceId, SpaceRole role)> saveRole;
  // The channel's room with its levels and first state, mirrored; then its links into the space
  // and, for a restricted rule, the rule (createChannel does both).
  std::function<QCoro::Task<QString>(QString name, QString spaceId, std::optional<ChannelAccess> access, bool isPrivate,
                                     bool encrypted)>
      makeChannelRoom;
  std::function<QCoro::Task<void>(QString roomId, QString spaceId, std::optional<ChannelAccess> access)> linkChannel;
  std::function<QCoro::Task<void>(QString spaceId, QString channelId, QString sectionId)> assignChannelToSection;
  std::function<QCoro::Task<void>(QString channelId, QString ringId)> linkChannelToRing;

  static KitOperations installed();
};

// The counters and the progress log of one setup-kit run, shared by its steps.
struct SetupKitRun {
  QString spaceId;
  qint64 nextRolePosition = 1;
  int channelsCreated = 0;
  int failedSteps = 0;
  QStringList log;
  KitOperations operations = KitOperations::installed();
  // The clock its pauses wait on; none: the account's.
  std::optional<backend::Clock> clock;
  // Redraws the kit screen after a line; empty: nothing to redraw.
  std::function<void()> changed;
  // Set when the kit screen is closed: the next progress line ends the run (ObjectGone).
  bool ended = false;

  void appendLogLine(const QString& line);
  QCoro::Task<void> pause(std::chrono::milliseconds delay) const;
};
// A name as the kits' log lines quote it: between two straight double quotes.
inline QString kitQuoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }
// "Erstelle Rolle …", the role at the run's next position, then 0.5 s.
QCoro::Task<QString> createKitRole(SetupKitRun& run, QString name, QString color, RolePermissions permissions);
// A channel in a section, restricted to the allowed roles and written only by the write roles
// when there are any; only the named roles get in. A rate-limited attempt is retried up to
// three times (after 2, 4 and 6 s), reusing a channel the failed attempt already created.
QCoro::Task<bool> createKitChannel(SetupKitRun& run, QString name, QString sectionId, QStringList allowedRoles,
                                   std::optional<QStringList> writeRoles = std::nullopt, bool encrypted = false,
                                   std::optional<QString> ringId = std::nullopt);
// An open channel in a section, with the same retries.
QCoro::Task<bool> createOpenKitChannel(SetupKitRun& run, QString name, QString sectionId);

// The configured space bot (a full user id); empty: none is invited.
void setSpaceBotUserId(const QString& userId);
QString spaceBotUserId();

QCoro::Task<void> createDefaultRoles(QString spaceId, QString ownUserId);
// The new space's id; fails with the step's text ("nicht angemeldet", "createRoom failed: ",
// "setAvatar failed: ", "createDefaultRoles failed: ").
QCoro::Task<QString> createSpace(QString name, std::optional<QString> topic = std::nullopt,
                                 std::optional<QString> avatarUrl = std::nullopt);

}  // namespace diz::rooms
