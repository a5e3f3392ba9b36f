#include "plugins/calendar/calendar_family.h"

#include "plugins/calendar/calendar_texts.h"
#include "plugins/calendar/event_calendars/event_calendar_records.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/family_registry.h"

#include <QString>
#include <QUrl>

#include <memory>

namespace diz::plugins::calendar {

void registerFamily(FamilyRegistry& registry) {
  registry.beginFamily(QStringLiteral("calendar"));
  // The built-in row, naming the services its screens take.
  if (const std::shared_ptr<const RoomPluginDescriptor> builtin =
          registry.catalog().roomPlugins.byId(QStringLiteral("calendar"))) {
    auto named = std::make_shared<RoomPluginDescriptor>(*builtin);
    named->stateStore = QString::fromLatin1(kCalendarStateStore);
    registry.addRoomPlugin(std::move(named));
  }
  // The space's module page opens the list; the route of one calendar opens its screen.
  registry.addScreen(QStringLiteral("calendar"),
                     QUrl(QStringLiteral("qrc:/Vynora/Calendar/calendars/qml/CalendarListScreen.qml")));
  // Community events: the space's module page opens the screen with the space as its room.
  registry.addScreen(QStringLiteral("community_events"),
                     QUrl(QStringLiteral("qrc:/Vynora/Calendar/community/qml/CommunityEventsScreen.qml")));
  // The event calendars: the boards of a space as the room plugin's screen, and one board, which
  // the list and the channel's module entries open.
  registry.addScreen(kEventCalendarPluginId, QUrl(kEventCalendarListSource));
  registry.addScreen(kEventCalendarPluginId + QStringLiteral(".board"), QUrl(kEventCalendarBoardSource));
  registry.addTranslations(calendarTexts());
}

}  // namespace diz::plugins::calendar
