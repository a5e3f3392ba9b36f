#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace diz::backend {
class RoomStateAccess;
}

namespace diz::chat {

// A core room tool as a chat offers it: its plugin id, German and English names, icon name
// and the Material code point the header draws.
struct RoomToolDescriptor {
  QString id;
  QString name;
  QString englishName;
  QString iconName;
  int codePoint = 0;

  // The name in the language with that code ("de", "en", ...); German where none is kept.
  QString localizedName(const QString& languageCode) const;
};

// The six core room tools of the app. Their screens are not part of the app yet.
class RoomToolRegistry {
 public:
  static const QList<RoomToolDescriptor>& coreTools();
  static std::optional<RoomToolDescriptor> find(const QString& id);
  // The tools switched on in the room, in the order of its enabled plugin ids; ids without a
  // core tool are skipped.
  static QList<RoomToolDescriptor> spaceModules(const QStringList& enabledPluginIds);
  static QList<RoomToolDescriptor> spaceModules(backend::RoomStateAccess& state, const QString& roomId);
};

}  // namespace diz::chat
