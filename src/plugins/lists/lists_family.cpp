#include "plugins/lists/lists_family.h"

#include "plugins/lists/date_polls/doodle_room_store.h"
#include "plugins/lists/list_texts.h"
#include "plugins/lists/polls/poll_room_store.h"
#include "plugins/lists/shopping/shopping_room_store.h"
#include "plugins/lists/todo/todo_room_store.h"

#include <QUrl>

namespace diz::plugins::lists {

void registerFamily(FamilyRegistry& registry) {
  registry.beginFamily(QStringLiteral("lists"));
  registry.addRoomStore(kShoppingFamily, roomStoreMakerOf<ShoppingRoomStore>());
  registry.addRoomStore(kTodoFamily, roomStoreMakerOf<TodoRoomStore>());
  registry.addRoomStore(kDoodleStoreFamily, roomStoreMakerOf<DoodleRoomStore>());
  registry.addRoomStore(kPollStoreFamily, roomStoreMakerOf<PollRoomStore>());
  // The chat tool and the room plugin "doodle" share one entry: a room id opens the chat's date
  // polls, a space id the room plugin's pages.
  registry.addScreen(QStringLiteral("doodle"), QUrl(QStringLiteral("qrc:/Vynora/Lists/qml/DoodleScreen.qml")));
  registry.addScreen(QStringLiteral("todo"), QUrl(QStringLiteral("qrc:/Vynora/Lists/qml/TodoPluginScreen.qml")));
  // The chat tool "poll" (a room id) and the room plugin "polls" (a space id).
  registry.addScreen(QStringLiteral("poll"), QUrl(QStringLiteral("qrc:/Vynora/Lists/qml/PollsScreen.qml")));
  registry.addScreen(QStringLiteral("polls"), QUrl(QStringLiteral("qrc:/Vynora/Lists/qml/SpacePollsScreen.qml")));
  registry.addScreen(QStringLiteral("shopping"),
                     QUrl(QStringLiteral("qrc:/Vynora/Lists/qml/ShoppingPluginScreen.qml")));
  registry.addTranslations(listTexts());
}

}  // namespace diz::plugins::lists
