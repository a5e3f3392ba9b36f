/*
 * Connects callers with two replaceable lookups held in process-wide slots; until a setter has
 * filled its slot, the matching query returns an empty result.
 */
#include "spaces/tab/module_entry_lookup.h"

namespace diz::spacenav {

namespace {

// Created on first use, so a setter may run even during static initialisation elsewhere.
ModuleEntryLookup& moduleLookupSlot() {
  static ModuleEntryLookup slot;
  return slot;
}

ChannelBoardLookup& channelBoardSlot() {
  static ChannelBoardLookup slot;
  return slot;
}

}  // namespace

void setChannelBoardLookup(ChannelBoardLookup lookup) { channelBoardSlot() = std::move(lookup); }

ChannelBoards channelBoardsFor(const QString& spaceId, const QString& channelId, const QString& pluginId) {
  // Called through a copy, so replacing the slot during the call leaves the running lookup intact.
  const ChannelBoardLookup lookup = channelBoardSlot();
  if (!lookup) return {};
  return lookup(spaceId, channelId, pluginId);
}

void setModuleEntryLookup(ModuleEntryLookup lookup) { moduleLookupSlot() = std::move(lookup); }

QList<ModuleEntry> moduleEntriesFor(const QString& spaceId, ModuleTargetKind kind, const QString& targetId) {
  const ModuleEntryLookup lookup = moduleLookupSlot();
  if (!lookup) return {};
  return lookup(spaceId, kind, targetId);
}

}  // namespace diz::spacenav
