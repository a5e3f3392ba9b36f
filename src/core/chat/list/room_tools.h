#pragma once

// The core room tools a chat can switch on, as the message list names them: each with its id,
// German name, names in the other languages and icon. None of them has a screen yet, so a
// tool's card opens nothing.

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace diz::chat {

struct RoomToolDescriptor {
  QString id;
  QString germanName;
  // "en", "nl", "fr", "es", "it", "pt" in this order.
  std::array<QString, 6> otherNames;
  // The Material icon's code point.
  int icon = 0;

  // The name in the language with this code, else the German one.
  QString localizedName(const QString& languageCode) const;
};

class RoomToolRegistry {
 public:
  // The six core room tools: travel, gruppenkasse, shopping, poll, doodle, todo.
  static const RoomToolRegistry& instance();

  const QList<RoomToolDescriptor>& tools() const { return m_tools; }
  std::optional<RoomToolDescriptor> find(const QString& id) const;

 private:
  RoomToolRegistry();
  QList<RoomToolDescriptor> m_tools;
};

}  // namespace diz::chat
