#pragma once

// The records of a member list as its state stores them: the list ("com.diz.mitglieder.config" in
// the plugin room, state key = list id) with its columns, and its members
// ("com.diz.mitglieder.eintrag" in the list's channel, state key = entry id). Every value is the
// text a user typed or imported; a column's kind only decides how it is read and sorted. A key of
// the wrong JSON type reads as missing.

#include "backend/base/json.h"
#include "backend/state/state_content_map.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace diz::backend {
class RoomStateAccess;
}

namespace diz::club {

inline const QString kMemberListConfigType = QStringLiteral("com.diz.mitglieder.config");
inline const QString kMemberEntryType = QStringLiteral("com.diz.mitglieder.eintrag");

// The kinds of a column, by their stored names "text", "zahl", "datum", "jaNein", "auswahl".
enum class Spaltenart { text, zahl, datum, jaNein, auswahl };
// Any other or missing name gives text.
Spaltenart spaltenartFromName(const QString& name);
QString spaltenartName(Spaltenart art);

struct MemberListColumn {
  QString id;
  QString label;
  Spaltenart art = Spaltenart::text;
  int order = 0;
  // The choices of an auswahl column; written only when not empty.
  QStringList optionen;

  static MemberListColumn fromJson(const Json& json);
  // {"id", "beschriftung", "art", "reihenfolge"[, "optionen"]}.
  Json toJson() const;
  bool operator==(const MemberListColumn&) const = default;
};

struct MemberList {
  QString id;
  QString name;
  QString targetId;
  QList<MemberListColumn> columns;

  static MemberList fromState(const QString& stateKey, const Json& content);
  // {"name", "ziel_id", "spalten"}; never the id.
  Json toJson() const;
  // By "reihenfolge", ascending; equal positions keep their stored order.
  QList<MemberListColumn> sortedColumns() const;
  MemberList copyWith(std::optional<QString> newName, std::optional<QString> newTarget = std::nullopt,
                      std::optional<QList<MemberListColumn>> newColumns = std::nullopt) const;
  bool operator==(const MemberList&) const = default;
};

struct MemberValues {
  QString id;
  QString listId;
  // Column id → the value's text (any JSON value as its text form, null as "null").
  QMap<QString, QString> values;
  // The member's own account; set by no operation here, carried over unchanged.
  std::optional<QString> userId;

  static MemberValues fromState(const QString& stateKey, const Json& content);
  // {"liste_id", "werte"[, "user_id"]}; never the id.
  Json toJson() const;
  bool operator==(const MemberValues&) const = default;
};

// A record counts unless its state key or content is empty or "deleted" is the boolean true.
bool isLiveMemberRecord(const QString& stateKey, const Json& content);

// The first two sorted columns' values joined by a blank, trimmed; the entry id without columns.
QString memberDisplayName(const MemberValues& entry, const MemberList& list);

// The live lists of the config entries, by name as plain text.
QList<MemberList> readMemberLists(const backend::StateContentMap& configs);
// The live entries of the list among the channel's entries, by display name in lower case.
QList<MemberValues> readMemberEntries(const backend::StateContentMap& entries, const MemberList& list);

// The same readers over the server's state (the space backup).
QCoro::Task<QList<MemberList>> fetchMemberLists(backend::RoomStateAccess& state, QString roomId);
QCoro::Task<QList<MemberValues>> fetchMemberEntries(backend::RoomStateAccess& state, MemberList list);

}  // namespace diz::club
