/*
 * Ties the four family keys of the lists to the store types that serve them.
 */
#include "plugins/lists/list_stores.h"

#include "plugins/framework/history/room_store_families.h"
#include "plugins/lists/date_polls/doodle_room_store.h"
#include "plugins/lists/polls/poll_room_store.h"
#include "plugins/lists/shopping/shopping_room_store.h"
#include "plugins/lists/todo/todo_room_store.h"

namespace diz::plugins::lists {

// The same pairs of key and store type stand in registerFamily, so a change of a key or type here
// concerns that function as well.
void registerListStores() {
  registerRoomStoreFamily(kShoppingFamily, roomStoreMakerOf<ShoppingRoomStore>());
  registerRoomStoreFamily(kTodoFamily, roomStoreMakerOf<TodoRoomStore>());
  registerRoomStoreFamily(kDoodleStoreFamily, roomStoreMakerOf<DoodleRoomStore>());
  registerRoomStoreFamily(kPollStoreFamily, roomStoreMakerOf<PollRoomStore>());
}

}  // namespace diz::plugins::lists
