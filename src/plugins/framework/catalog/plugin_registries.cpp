/*
 * Keeps the catalog's lookup lists and answers, from room state, which tools a chat carries. Room
 * plugins and room tools sit in an OrderedRegistry, personal tools in a plain list. The room
 * functions fetch the state access from the backend singleton on each call and keep no result
 * between calls. Attaching, detaching and the checks meet in one convention: an entry counts while
 * it has content, so writing an empty object switches it off.
 */
#include "plugins/framework/catalog/plugin_registries.h"

#include "backend/base/json.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_readers.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"

#include <QDateTime>

namespace diz::plugins {

namespace {

// Absent, null and {} all read as no content. {"dedicated": false} has content, so a tool attached
// without the flag still counts as switched on.
bool hasContent(const std::optional<Json>& content) {
  return content && !content->is_null() && !(content->is_object() && content->empty());
}

backend::RoomStateAccess& stateAccess() { return backend::DizBackend::instance().roomStateAccess(); }

}  // namespace

void RoomPluginRegistry::registerPlugin(std::shared_ptr<const RoomPluginDescriptor> descriptor) {
  // Copied before the call: the order in which arguments are evaluated is not fixed, so the move
  // could empty the pointer before its id is read.
  const QString id = descriptor->id;
  m_plugins.put(id, std::move(descriptor));
}

std::shared_ptr<const RoomPluginDescriptor> RoomPluginRegistry::byId(const QString& id) const {
  // The registry holds the base descriptor type, so the cast narrows what was found; an unknown id
  // stays null through it.
  return std::dynamic_pointer_cast<const RoomPluginDescriptor>(m_plugins.find(id));
}

QList<std::shared_ptr<const RoomPluginDescriptor>> RoomPluginRegistry::all() const {
  QList<std::shared_ptr<const RoomPluginDescriptor>> out;
  for (const std::shared_ptr<const PluginDescriptor>& value : m_plugins.values()) {
    if (auto plugin = std::dynamic_pointer_cast<const RoomPluginDescriptor>(value)) out.append(std::move(plugin));
  }
  return out;
}

std::shared_ptr<const RoomToolDescriptor> RoomToolRegistry::registerTool(
    std::shared_ptr<const RoomToolDescriptor> tool) {
  m_tools.put(tool->id, tool);
  return tool;
}

std::shared_ptr<const RoomToolDescriptor> RoomToolRegistry::byId(const QString& id) const { return m_tools.find(id); }

QList<std::shared_ptr<const RoomToolDescriptor>> RoomToolRegistry::all() const { return m_tools.values(); }

QStringList enabledRoomPlugins(const QString& roomId) {
  QStringList ids;
  const backend::StateContentMap entries = stateAccess().readStates(roomId, kRoomPluginType);
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    if (it.key().isEmpty() || !hasContent(it.value()) || ids.contains(it.key())) continue;
    ids.append(it.key());
  }
  const QString travel = QStringLiteral("travel");
  // The marker alone is enough for travel. Entries "polls" with content and "notes" with {} in a
  // room with the marker give [polls, travel]; an existing travel entry keeps its own place.
  if (!ids.contains(travel) && isTravelRoom(roomId)) ids.append(travel);
  return ids;
}

QList<std::shared_ptr<const RoomToolDescriptor>> RoomToolRegistry::enabledRoomTools(const QString& roomId) const {
  QList<std::shared_ptr<const RoomToolDescriptor>> tools;
  for (const QString& id : enabledRoomPlugins(roomId)) {
    if (auto tool = byId(id)) tools.append(std::move(tool));
  }
  return tools;
}

// The marker lives under the empty state key. Once detachPluginFromRoom has emptied it, the room
// no longer counts as a trip room.
bool isTravelRoom(const QString& roomId) {
  // Most rooms hold none of these types: the cache tells so without a read.
  if (stateAccess().holdsNothingOf(roomId, kTravelRoomType)) return false;
  return hasContent(stateAccess().readState(roomId, kTravelRoomType, QString()));
}

bool isDedicatedPluginRoom(const QString& roomId) {
  if (!backend::DizBackend::instance().roomsFacade().hasRoom(roomId)) return false;
  if (isTravelRoom(roomId)) return true;
  // Tool entries are looked at only when the trip marker has not settled the answer, and are read
  // in full only when the cache cannot rule them out.
  if (stateAccess().holdsNothingOf(roomId, kRoomPluginType)) return false;
  const backend::StateContentMap entries = stateAccess().readStates(roomId, kRoomPluginType);
  for (const Json& content : entries) {
    if (backend::isTrueOf(content, "dedicated")) return true;
  }
  return false;
}

bool isClosedTicketRoom(const QString& roomId) {
  if (stateAccess().holdsNothingOf(roomId, kTicketType)) return false;
  const std::optional<Json> ticket = stateAccess().readState(roomId, kTicketType, QString());
  // The comparison is case-sensitive: a status of "Closed" does not count as closed.
  return backend::nonEmptyTextOf(ticket, "status") == QStringLiteral("closed");
}

bool isHiddenToolRoom(const QString& roomId) {
  const std::optional<QString> notes = backend::personalNotesRoomId();
  if (notes && *notes == roomId) return true;
  const std::optional<QString> expenses = backend::expenseRoomId();
  if (expenses && *expenses == roomId) return true;
  return isDedicatedPluginRoom(roomId);
}

// A caller going through many rooms can read the two ids once. The tests must stay the same as in
// the overload above, or the two would disagree about a room.
bool isHiddenToolRoom(const QString& roomId, const std::optional<QString>& notesRoomId,
                      const std::optional<QString>& expenseRoomId) {
  if (notesRoomId && *notesRoomId == roomId) return true;
  if (expenseRoomId && *expenseRoomId == roomId) return true;
  return isDedicatedPluginRoom(roomId);
}

bool canManageRoomPlugins(const QString& roomId) { return stateAccess().canWriteState(roomId, kRoomPluginType); }

QCoro::Task<void> attachPluginToRoom(QString roomId, QString toolId, bool dedicated) {
  // There is one entry per tool id, so attaching again overwrites the flag and the time, which is
  // in milliseconds since the epoch.
  const Json content{{"dedicated", dedicated}, {"attached_at", QDateTime::currentMSecsSinceEpoch()}};
  co_await stateAccess().writeState(roomId, kRoomPluginType, toolId, content);
}

QCoro::Task<void> detachPluginFromRoom(QString roomId, QString toolId) {
  co_await stateAccess().writeState(roomId, kRoomPluginType, toolId, Json::object());
  if (toolId != QStringLiteral("travel")) co_return;
  // Travel has two switches, the tool entry and the room marker. With the marker left in place,
  // enabledRoomPlugins would add travel straight back.
  const bool tripRoom = isTravelRoom(roomId);
  if (tripRoom) co_await stateAccess().writeState(roomId, kTravelRoomType, QString(), Json::object());
}

void PersonalPluginRegistry::add(std::shared_ptr<const PersonalPluginDescriptor> descriptor) {
  m_tools.append(std::move(descriptor));
}

std::shared_ptr<const PersonalPluginDescriptor> PersonalPluginRegistry::byId(const QString& id) const {
  // The first match wins, so a later descriptor with the same id is listed but not found here.
  for (const auto& tool : m_tools) {
    if (tool->id == id) return tool;
  }
  return nullptr;
}

}  // namespace diz::plugins
