/*
 * Holds the fixed table of core room tools and picks from it the ones a room has enabled. The
 * enabled ids come from the room state, are looked up in the table one by one and leave as copies,
 * so callers may keep or change the result freely.
 */
#include "chat/screen/room_tools.h"

#include "chat/screen/chat_screen_rules.h"

namespace diz::chat {

QString RoomToolDescriptor::localizedName(const QString& languageCode) const {
  // Only the exact code "en" selects English; a code such as "en-US" gets the German name.
  return languageCode == QStringLiteral("en") ? englishName : name;
}

const QList<RoomToolDescriptor>& RoomToolRegistry::coreTools() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const QList<RoomToolDescriptor> tools{
      {QStringLiteral("travel"), QStringLiteral("Reiseplaner"), QStringLiteral("Travel planner"),
       QStringLiteral("flight"), 0xE539},
      {QStringLiteral("gruppenkasse"), QStringLiteral("Gruppenkasse"), QStringLiteral("Group cash"),
       QStringLiteral("account_balance_wallet"), 0xE850},
      {QStringLiteral("shopping"), QStringLiteral("Einkaufsliste"), QStringLiteral("Shopping list"),
       QStringLiteral("shopping_cart"), 0xE8CC},
      {QStringLiteral("poll"), QStringLiteral("Umfrage"), QStringLiteral("Poll"), QStringLiteral("poll"), 0xE801},
      {QStringLiteral("doodle"), QStringLiteral("Terminfindung"), QStringLiteral("Date finding"),
       QStringLiteral("event_available"), 0xE614},
      {QStringLiteral("todo"), QStringLiteral("Aufgaben"), QStringLiteral("Tasks"), QStringLiteral("check_box"),
       0xE834},
  };
  return tools;
}

std::optional<RoomToolDescriptor> RoomToolRegistry::find(const QString& id) {
  for (const RoomToolDescriptor& tool : coreTools()) {
    if (tool.id == id) return tool;
  }
  return std::nullopt;
}

QList<RoomToolDescriptor> RoomToolRegistry::spaceModules(const QStringList& enabledPluginIds) {
  QList<RoomToolDescriptor> modules;
  for (const QString& id : enabledPluginIds) {
    // The order and any repeated ids of the input carry over to the result.
    if (std::optional<RoomToolDescriptor> tool = find(id)) modules.append(*tool);
  }
  return modules;
}

QList<RoomToolDescriptor> RoomToolRegistry::spaceModules(backend::RoomStateAccess& state, const QString& roomId) {
  return spaceModules(enabledRoomPlugins(state, roomId));
}

}  // namespace diz::chat
