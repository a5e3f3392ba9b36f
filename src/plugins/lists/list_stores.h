#pragma once

// The lists family's stores by the family keys their catalog entries name. registerListStores
// runs once at start (the app's plugin registration); from then on every account's
// AccountTimelineStores::listStore(key, room) hands out the room's store of the family.

#include "plugins/framework/history/account_timeline_stores.h"

#include <QString>

namespace diz::plugins::lists {

// Registers the makers of the family's stores (idempotent).
void registerListStores();

}  // namespace diz::plugins::lists
