#include "plugins/group_cash/group_cash_family.h"

#include "plugins/framework/history/room_store_families.h"
#include "plugins/group_cash/group_cash_room_store.h"
#include "plugins/group_cash/group_cash_texts.h"

#include <QUrl>

namespace diz::plugins::group_cash {

void registerFamily(FamilyRegistry& registry) {
  registry.beginFamily(QStringLiteral("group_cash"));
  registry.addRoomStore(kGroupCashKey, roomStoreMakerOf<GroupCashRoomStore>());
  // One screen for both openers: a space's module page hands "spaceId" (the box list), a chat's
  // tool strip "roomId" (the chat's cash).
  registry.addScreen(kGroupCashKey, QUrl(QStringLiteral("qrc:/Vynora/GroupCash/qml/GroupCashPluginScreen.qml")));
  registry.addTranslations(groupCashTexts());
}

}  // namespace diz::plugins::group_cash
