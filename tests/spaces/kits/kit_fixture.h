// A space as the setup kits see it, kept in memory: every call of a run's ports and steps is
// recorded (roles, sections, channels with their rules, rings, rules), faults are injected by
// name, and the pauses wait on a clock the test moves.
#pragma once

#include "base/diz_error.h"
#include "manual_time.h"
#include "spaces/kits/kit_run_ports.h"
#include "spaces/kits/kit_run_state.h"

#include <QCoreApplication>
#include <QHash>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

namespace diz::kits::testing {

struct MadeChannel {
  QString name;
  QString room;
  std::optional<rooms::ChannelAccess> access;
  bool encrypted = false;
  QString section;
  std::optional<QString> ring;
};

class FakeKitSpace {
 public:
  static constexpr const char* kSpace = "!verein:example.org";

  QList<rooms::SpaceRole> roles;
  QList<rooms::SpaceSection> sections;
  QList<MadeChannel> channels;
  // Sections and channel names the space had before the run.
  QList<rooms::SpaceSection> existingSections;
  QStringList existingChannels;
  std::optional<QString> rules;
  QStringList savedRules;
  int ringCalls = 0;
  int reloads = 0;
  bool ringPossible = true;
  // Faults: the error text of the n-th attempt (1, 2, ...) to make the named channel's room;
  // none: it is made.
  std::function<std::optional<QString>(const QString& name, int attempt)> channelRefusal;
  std::optional<QString> refusedRole;
  std::optional<QString> refusedSection;
  std::optional<QString> rulesRefusal;
  QHash<QString, int> attempts;
  backend::testing::ManualClock clock;

  KitRunPorts ports() {
    KitRunPorts made;
    made.spaceKnown = [](const QString& spaceId) { return spaceId == QLatin1String(kSpace); };
    made.createSection = [this](QString, QString name, bool restricted,
                                QStringList allowed) -> QCoro::Task<rooms::SpaceSection> {
      if (refusedSection == name) throw StateError(QStringLiteral("Bereich abgelehnt"));
      rooms::SpaceSection section;
      section.id = QStringLiteral("bereich_") + QString::number(sections.size() + 1);
      section.name = name;
      section.order = sections.size() + 1;
      section.isRestricted = restricted;
      section.allowedRoles = allowed;
      sections.append(section);
      co_return section;
    };
    made.createSectionKeyRing = [this](QString, QStringList, QString) -> QCoro::Task<bool> {
      ++ringCalls;
      co_return ringPossible;
    };
    made.cachedSections = [this](const QString&) { return existingSections; };
    made.visibleChannelNames = [this](const QString&) { return existingChannels; };
    made.readSpaceRules = [this](const QString&) { return rules; };
    made.saveSpaceRules = [this](QString, QString text) -> QCoro::Task<void> {
      if (rulesRefusal) throw StateError(*rulesRefusal);
      savedRules.append(text);
      co_return;
    };
    made.reloadSections = [this]() -> QCoro::Task<void> {
      ++reloads;
      co_return;
    };
    made.steps.saveRole = [this](QString, rooms::SpaceRole role) -> QCoro::Task<void> {
      if (refusedRole == role.name) throw StateError(QStringLiteral("Rolle abgelehnt"));
      roles.append(role);
      co_return;
    };
    made.steps.makeChannelRoom = [this](QString name, QString, std::optional<rooms::ChannelAccess> access, bool,
                                        bool encrypted) -> QCoro::Task<QString> {
      const int attempt = ++attempts[name];
      if (channelRefusal) {
        if (const std::optional<QString> refusal = channelRefusal(name, attempt)) throw StateError(*refusal);
      }
      MadeChannel channel;
      channel.name = name;
      channel.room = QStringLiteral("!kanal") + QString::number(channels.size() + 1) + QStringLiteral(":example.org");
      channel.access = access;
      channel.encrypted = encrypted;
      channels.append(channel);
      co_return std::as_const(channel.room);
    };
    made.steps.linkChannel = [](QString, QString, std::optional<rooms::ChannelAccess>) -> QCoro::Task<void> {
      co_return;
    };
    made.steps.assignChannelToSection = [this](QString, QString room, QString section) -> QCoro::Task<void> {
      channelOf(room).section = section;
      co_return;
    };
    made.steps.linkChannelToRing = [this](QString room, QString ring) -> QCoro::Task<void> {
      channelOf(room).ring = ring;
      co_return;
    };
    made.clock = clock.asClock();
    return made;
  }

  // Moves the clock on until the run is over (or `until` holds), running the pauses due.
  void drive(const KitRunState& state, const std::function<bool()>& until = {}) {
    for (int round = 0; round < 2000 && state.running(); ++round) {
      if (until && until()) return;
      QCoreApplication::processEvents();
      clock.runFor(std::chrono::milliseconds(100));
    }
  }

  // The pauses the run waited, in seconds.
  QList<double> pauses() const {
    QList<double> seconds;
    for (const std::chrono::milliseconds delay : clock.scheduled()) seconds.append(double(delay.count()) / 1000);
    return seconds;
  }

  MadeChannel& channelOf(const QString& room) {
    for (MadeChannel& channel : channels) {
      if (channel.room == room) return channel;
    }
    throw StateError(QStringLiteral("unbekannter Kanal ") + room);
  }
};

}  // namespace diz::kits::testing
