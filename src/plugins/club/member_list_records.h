#pragma once

// The records of a member list as its state stores them: the list ("com.diz.mitglieder.config" in
// the plugin room, state key = list id) with its columns, and its members
// ("com.diz.mitglieder.eintrag" in the list's channel, state key = entry id).

#include "backend/base/json.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QString>

namespace diz::backend {
class RoomStateAccess;
}

namespace diz::club {

inline const QString kMemberEntryType = QStringLiteral("com.diz.mitglieder.eintrag");

struct MemberListColumn {
  QString id;
  QString label;
  int order = 0;
};

struct MemberList {
  QString id;
  QString name;
  QString targetId;
  QList<MemberListColumn> columns;

  static MemberList fromState(const QString& stateKey, const Json& content);
  // By "reihenfolge", ascending.
  QList<MemberListColumn> sortedColumns() const;
};

struct MemberValues {
  QString id;
  QString listId;
  // Column id → the value's text (any JSON value as its text form).
  QMap<QString, QString> values;

  static MemberValues fromState(const QString& stateKey, const Json& content);
};

// The first two sorted columns' values joined by a blank, trimmed; the entry id without columns.
QString memberDisplayName(const MemberValues& entry, const MemberList& list);

QCoro::Task<QList<MemberList>> fetchMemberLists(backend::RoomStateAccess& state, QString roomId);
// The list's members from its channel, by display name in lower case.
QCoro::Task<QList<MemberValues>> fetchMemberEntries(backend::RoomStateAccess& state, MemberList list);

}  // namespace diz::club
