#include "plugins/travel/travel_family.h"

#include "plugins/framework/history/room_store_families.h"
#include "plugins/travel/travel_room_store.h"
#include "plugins/travel/travel_texts.h"

#include <QUrl>

namespace diz::plugins::travel {

void registerFamily(FamilyRegistry& registry) {
  registry.beginFamily(QStringLiteral("travel"));
  registry.addRoomStore(kTravelKey, roomStoreMakerOf<TravelRoomStore>());
  // The chat's tool strip (with "roomId") and the channels of a space carrying the tool.
  registry.addScreen(kTravelKey, QUrl(QStringLiteral("qrc:/Vynora/Travel/qml/TravelPlannerScreen.qml")));
  // The tools hub and the favourites rail.
  registry.addScreen(QStringLiteral("travel_planner"), QUrl(QStringLiteral("qrc:/Vynora/Travel/qml/TripScreen.qml")));
  registry.addTranslations(travelTexts());
}

}  // namespace diz::plugins::travel
