#include "plugins/lists/list_stores.h"

#include "plugins/framework/history/room_store_families.h"
#include "plugins/lists/shopping/shopping_room_store.h"
#include "plugins/lists/todo/todo_room_store.h"

namespace diz::plugins::lists {

void registerListStores() {
  registerRoomStoreFamily(kShoppingFamily, roomStoreMakerOf<ShoppingRoomStore>());
  registerRoomStoreFamily(kTodoFamily, roomStoreMakerOf<TodoRoomStore>());
}

}  // namespace diz::plugins::lists
