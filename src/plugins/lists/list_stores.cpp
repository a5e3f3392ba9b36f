#include "plugins/lists/list_stores.h"

#include "plugins/framework/history/room_store_families.h"

namespace diz::plugins::lists {

void registerListStores() {}

}  // namespace diz::plugins::lists
