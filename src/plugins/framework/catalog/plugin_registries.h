#pragma once

// The three registries of the catalog, held by the app's PluginCatalog (plugin_catalog.h) and
// filled once by registerBuiltins and the families' registrations. Map registries keep the order
// of first registration; a second registration of an id replaces the value in place. Nothing is
// ever removed or persisted.
// ("register" is a keyword here, hence registerPlugin and registerTool.)

#include "plugins/framework/catalog/plugin_descriptors.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace diz::plugins {

template <typename Value>
class OrderedRegistry {
 public:
  void put(const QString& id, std::shared_ptr<const Value> value) {
    const auto found = m_index.constFind(id);
    if (found != m_index.cend()) {
      m_values[*found] = std::move(value);
      return;
    }
    m_index.insert(id, static_cast<int>(m_values.size()));
    m_values.append(std::move(value));
  }
  std::shared_ptr<const Value> find(const QString& id) const {
    const auto found = m_index.constFind(id);
    return found == m_index.cend() ? nullptr : m_values.at(*found);
  }
  const QList<std::shared_ptr<const Value>>& values() const { return m_values; }

 private:
  QList<std::shared_ptr<const Value>> m_values;
  QHash<QString, int> m_index;
};

class RoomPluginRegistry {
 public:
  void registerPlugin(std::shared_ptr<const RoomPluginDescriptor> descriptor);
  std::shared_ptr<const RoomPluginDescriptor> byId(const QString& id) const;
  // A new list of the room plugins in registration order.
  QList<std::shared_ptr<const RoomPluginDescriptor>> all() const;

 private:
  OrderedRegistry<PluginDescriptor> m_plugins;
};

// The core room tools of the catalog.
class RoomToolRegistry {
 public:
  std::shared_ptr<const RoomToolDescriptor> registerTool(std::shared_ptr<const RoomToolDescriptor> tool);
  std::shared_ptr<const RoomToolDescriptor> byId(const QString& id) const;
  QList<std::shared_ptr<const RoomToolDescriptor>> all() const;

  // Those of the tools switched on in the room (enabledRoomPlugins) the catalog knows, same order.
  QList<std::shared_ptr<const RoomToolDescriptor>> enabledRoomTools(const QString& roomId) const;

 private:
  OrderedRegistry<RoomToolDescriptor> m_tools;
};

// The operations on the tools' instances in single chats: which tools a room has switched on
// ("com.diz.room_plugin", one entry per tool id), the room markers that make a chat a tool room,
// and attaching and detaching a tool. Every operation needs the installed backend and fails with
// its state error without one; nothing is cached, every read goes through the room state access,
// which already shows this device's pending writes.

// The tool ids switched on in the room, in the order of its state, "travel" added once for a
// trip room; an entry without state key or without content is left out.
QStringList enabledRoomPlugins(const QString& roomId);
bool isTravelRoom(const QString& roomId);
// A mirrored room that is a trip room or carries a tool entry marked "dedicated".
bool isDedicatedPluginRoom(const QString& roomId);
bool isClosedTicketRoom(const QString& roomId);
// The personal notes room, the expense report room, or a dedicated tool room.
bool isHiddenToolRoom(const QString& roomId);
// The same with the notes and expense room ids read by the caller (none: the account has none).
bool isHiddenToolRoom(const QString& roomId, const std::optional<QString>& notesRoomId,
                      const std::optional<QString>& expenseRoomId);
bool canManageRoomPlugins(const QString& roomId);
QCoro::Task<void> attachPluginToRoom(QString roomId, QString toolId, bool dedicated = false);
QCoro::Task<void> detachPluginFromRoom(QString roomId, QString toolId);

class PersonalPluginRegistry {
 public:
  // Appends without any check.
  void add(std::shared_ptr<const PersonalPluginDescriptor> descriptor);
  QList<std::shared_ptr<const PersonalPluginDescriptor>> tools() const { return m_tools; }
  std::shared_ptr<const PersonalPluginDescriptor> byId(const QString& id) const;

 private:
  QList<std::shared_ptr<const PersonalPluginDescriptor>> m_tools;
};

inline const QString kRoomPluginType = QStringLiteral("com.diz.room_plugin");
inline const QString kTravelRoomType = QStringLiteral("com.diz.travel.room");
inline const QString kTicketType = QStringLiteral("com.diz.ticket");

}  // namespace diz::plugins
