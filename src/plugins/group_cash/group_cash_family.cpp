#include "plugins/group_cash/group_cash_family.h"

#include "plugins/framework/history/room_store_families.h"
#include "plugins/group_cash/group_cash_room_store.h"
#include "plugins/group_cash/group_cash_texts.h"

namespace diz::plugins::group_cash {

void registerFamily(FamilyRegistry& registry) {
  registry.beginFamily(QStringLiteral("group_cash"));
  registry.addRoomStore(kGroupCashKey, roomStoreMakerOf<GroupCashRoomStore>());
  registry.addTranslations(groupCashTexts());
}

}  // namespace diz::plugins::group_cash
