#include "plugins/notes/notes_family.h"

#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/family_registry.h"
#include "plugins/notes/notes_texts.h"

#include <QString>
#include <QUrl>

#include <memory>

namespace diz::notes {

void registerFamily(plugins::FamilyRegistry& registry) {
  registry.beginFamily(QStringLiteral("notes"));
  // The built-in row, naming the store its screens take.
  if (const std::shared_ptr<const plugins::RoomPluginDescriptor> builtin =
          registry.catalog().roomPlugins.byId(QStringLiteral("meeting_notes"))) {
    auto named = std::make_shared<plugins::RoomPluginDescriptor>(*builtin);
    named->stateStore = QString::fromLatin1(kMeetingNotesStateStore);
    registry.addRoomPlugin(std::move(named));
  }
  // The space's channel overview and one room's note list, which a channel's module entry opens.
  registry.addScreen(QStringLiteral("meeting_notes"),
                     QUrl(QStringLiteral("qrc:/Vynora/Notes/screens/qml/MeetingNotesChannelOverview.qml")));
  registry.addScreen(QStringLiteral("meeting_notes.board"),
                     QUrl(QStringLiteral("qrc:/Vynora/Notes/screens/qml/MeetingNotesScreen.qml")));
  // The personal tool "Notizen": the tools hub and the favourites rail open the list by its id.
  registry.addScreen(QStringLiteral("personal_notes"),
                     QUrl(QStringLiteral("qrc:/Vynora/Notes/screens/qml/PersonalNotesScreen.qml")));
  registry.addTranslations(notesTexts());
}

}  // namespace diz::notes
