#pragma once

// Room-state records that every member may write (the room-state polls and date polls, and
// their old aggregate votes) take a version only from the record's creator or from a member of
// level 50 or more. The creator is the one the first version this client accepted names; a first
// version counts only from the creator it names or from such a member. A version from anyone
// else leaves the last accepted one in place, so nobody rewrites, closes, deletes or fills with
// forged votes another member's record. What the state no longer holds at all (an own write the
// vault or the server refused, which the reads then drop) is forgotten, so the record rolls back
// to what the state holds.

#include "backend/base/json.h"
#include "backend/state/state_content_map.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace diz::plugins {

class AcceptedStates {
 public:
  // A member's power level in the room.
  using LevelOf = std::function<qint64(const QString& userId)>;
  // The creator a first version names (its content's creator key, or the creator of the record a
  // vote entry belongs to).
  using NamedCreator = std::function<QString(const QString& stateKey, const Json& content)>;

  static constexpr qint64 kEditorLevel = 50;

  // The accepted contents of one room's entries (state key → non-empty object); entries with an
  // empty state key are left out.
  QMap<QString, Json> follow(const QString& roomId, const backend::StateSenderMap& entries,
                             const NamedCreator& namedCreator, const LevelOf& levelOf);
  // The creator of the record under the key, as the first accepted version named it.
  std::optional<QString> creatorOf(const QString& roomId, const QString& stateKey) const;

 private:
  struct Kept {
    QString creator;
    Json content;
  };
  // Logged once per room, key and sender.
  void noteRefused(const QString& roomId, const QString& stateKey, const QString& sender);

  // room id → (state key → kept version)
  QHash<QString, QHash<QString, Kept>> m_kept;
  QSet<QString> m_noted;
};

// The text under the key, "" when missing or not a text.
QString creatorNamedBy(const Json& content, const char* key);

}  // namespace diz::plugins
