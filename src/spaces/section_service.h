#pragma once

// Writing a space's sections and channel sections, and the slot through which a section change
// reaches the enforcement on its channels. Writes go through the room-state door: they show at
// once and are sent without waiting; only a vault refusal reaches the caller.

#include "spaces/space_structure.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace diz::rooms {

// (space id, channel ids, the channels' section or none): re-applies a section to channels.
using SectionChangeHook =
    std::function<QCoro::Task<void>(QString spaceId, QStringList channelIds, std::optional<SpaceSection> section)>;
// Filled once by the start; empty: a section change reaches no channel.
void setSectionChangeHook(SectionChangeHook hook);
// Awaits the hook when it is filled and the list is not empty.
QCoro::Task<void> sectionChangeHook(QString spaceId, QStringList channelIds, std::optional<SpaceSection> section);

// The sections fetched from the server, ascending by order; malformed entries are skipped.
QCoro::Task<QList<SpaceSection>> loadSections(QString spaceId);
// A new section after the last one (order 1 in a space without sections).
QCoro::Task<SpaceSection> createSection(QString spaceId, QString name, bool isRestricted = false,
                                        QStringList allowedRoles = {});
QCoro::Task<void> saveRole(QString spaceId, SpaceRole role);
// The section's content, then its rule applied to its channels through the hook.
QCoro::Task<void> saveSection(QString spaceId, SpaceSection section);
QCoro::Task<void> assignChannelToSection(QString spaceId, QString channelId, QString sectionId);

// Channel id → section id from the space's own channel-section entries only.
QList<QPair<QString, QString>> spaceChannelSectionMap(const QString& spaceId);
// The section record emptied, its channels detached and their own rules applied again.
QCoro::Task<void> deleteSection(QString spaceId, QString sectionId);
// Each listed section gets its position as order, when that differs.
QCoro::Task<void> saveSectionOrder(QString spaceId, QStringList orderedIds);

// The space's whole state loaded again, then its state log read (its result and any failure
// ignored): what the space screens run before they read roles, sections or levels. Nothing
// while the space is not mirrored.
QCoro::Task<void> reloadSpaceState(QString spaceId);

// One state entry of a channel's full state.
struct StateEntry {
  QString type;
  QString stateKey;
  Json content;
};
// (type, state key) of the entries with content whose type begins with "com.diz.", in order.
QList<QPair<QString, QString>> wipeableStateEntries(const QList<StateEntry>& entries);

}  // namespace diz::rooms
