#pragma once

// The group cash family's one registration: the chat's store under the key "gruppenkasse" that
// the catalog's core tool names, and the family's rows of the translation table. The space's
// boxes are read by the account's GroupCashBoxIndex (GroupCashBoxIndex::of), which the room
// plugin "gruppenkasse" names as its state store. The app calls it once at start through its
// list of families.

#include "plugins/framework/family_registry.h"

namespace diz::plugins::group_cash {

void registerFamily(FamilyRegistry& registry);

}  // namespace diz::plugins::group_cash
