#pragma once

#include <QHash>
#include <QString>

#include <optional>
#include <utility>

namespace diz::shared {

// The items one room's plugin store holds, by their id.
template <typename Item>
class PluginRoomStore {
 public:
  explicit PluginRoomStore(QString roomId) : m_roomId(std::move(roomId)) {}

  const QString& roomId() const { return m_roomId; }
  QHash<QString, Item>& byId() { return m_byId; }
  const QHash<QString, Item>& byId() const { return m_byId; }

  // The item of that id, none when the store has none.
  static std::optional<Item> lookup(const PluginRoomStore& store, const QString& id) {
    const auto found = store.m_byId.constFind(id);
    if (found == store.m_byId.constEnd()) return std::nullopt;
    return *found;
  }

 private:
  QString m_roomId;
  QHash<QString, Item> m_byId;
};

}  // namespace diz::shared
