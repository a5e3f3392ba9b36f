/*
 * Holds one process-wide lookup function and forwards queries for attached entries to it.
 */
#include "chats/spaces/module_entry_lookup.h"

namespace diz::spacenav {

namespace {

ModuleEntryLookup& moduleLookupSlot() {
  static ModuleEntryLookup slot;
  return slot;
}

}  // namespace

void setModuleEntryLookup(ModuleEntryLookup lookup) { moduleLookupSlot() = std::move(lookup); }

QList<ModuleEntry> moduleEntriesFor(const QString& spaceId, ModuleTargetKind kind, const QString& targetId) {
  // Called through a copy, so a lookup that replaces the slot while it runs does not destroy
  // itself.
  const ModuleEntryLookup lookup = moduleLookupSlot();
  if (!lookup) return {};
  return lookup(spaceId, kind, targetId);
}

}  // namespace diz::spacenav
