#pragma once

// Room-state records that every member may write (the room-state polls and date polls) take a
// version only from the record's owner or from a member of level 50 or more. The owner is the
// creator the first accepted version names; a first version counts only from the creator it
// names or from such a member. The owners are kept in the account's preferences (`OwnerBook`), so
// a client started later holds a rewrite to the same owner as the one that saw the first
// version. A version from anyone else leaves the last accepted one in place (after a start: none),
// so nobody rewrites, closes or fills with forged votes another member's record. What the state no
// longer holds at all (an own write the vault or the server refused, which the reads then drop)
// is forgotten for the run, so the record rolls back to what the state holds.

#include "backend/base/json.h"
#include "backend/base/string_list_prefs.h"
#include "backend/state/state_content_map.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace diz::backend {
class AccountGraph;
}  // namespace diz::backend

namespace diz::plugins {

// Where the owners of one kind of record are kept beyond a run: a string list of the account's
// preferences, one "room id|state key|owner" line per record. Without a list (or without the
// key's account) nothing is kept.
struct OwnerBook {
  backend::StringListPrefs prefs;
  // The list's key; empty while the account is not known.
  std::function<QString()> key;
};

class AcceptedStates {
 public:
  AcceptedStates() = default;
  explicit AcceptedStates(OwnerBook book) : m_book(std::move(book)) {}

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
  // The kept owner of the record, read from the book once per run.
  std::optional<QString> bookedOwner(const QString& roomId, const QString& stateKey);
  void bookOwner(const QString& roomId, const QString& stateKey, const QString& owner);

  OwnerBook m_book;
  // The book's key when it was read, and its lines (room id|state key → owner).
  QString m_bookKey;
  QHash<QString, QString> m_booked;

  // room id → (state key → kept version)
  QHash<QString, QHash<QString, Kept>> m_kept;
  QSet<QString> m_noted;
};

// The account's book for one kind of record ("plugin_record_owners_" + kind + "_" + user id),
// over the graph's string-list preferences and the mirror's user id.
OwnerBook accountOwnerBook(backend::AccountGraph& graph, const QString& kind);

// The text under the key, "" when missing or not a text.
QString creatorNamedBy(const Json& content, const char* key);

}  // namespace diz::plugins
