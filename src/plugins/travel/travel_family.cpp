#include "plugins/travel/travel_family.h"

#include "plugins/framework/history/room_store_families.h"
#include "plugins/travel/travel_room_store.h"
#include "plugins/travel/travel_texts.h"

namespace diz::plugins::travel {

void registerFamily(FamilyRegistry& registry) {
  registry.beginFamily(QStringLiteral("travel"));
  registry.addRoomStore(kTravelKey, roomStoreMakerOf<TravelRoomStore>());
  registry.addTranslations(travelTexts());
}

}  // namespace diz::plugins::travel
