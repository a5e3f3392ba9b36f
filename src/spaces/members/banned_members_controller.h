#pragma once

// The screen "/space/:spaceId/banned": the members banned from the space, and lifting a ban in
// every visible channel and then in the space.

#include "spaces/members/space_member_rules.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace diz::spacenav {

class BannedMembersController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  // {"userId", "name", "shortId", "shortName", "avatarUrl"} per banned member, in the read's order.
  Q_PROPERTY(QVariantList members READ members NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  explicit BannedMembersController(QObject* parent = nullptr);

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  QVariantList members() const { return m_members; }
  bool busy() const { return m_busy; }
  QVariantMap texts() const;
  void setOperations(MemberOperations operations) { m_operations = std::move(operations); }

  // Reads the space's banned members again; an unknown space leaves the list empty.
  Q_INVOKABLE void reload();
  // Lifts the ban across the space (after the dialog said yes), then reads again.
  Q_INVOKABLE void unban(const QString& userId);

 signals:
  void changed();
  void unbanDone(bool ok);

 private:
  QString m_spaceId;
  QVariantList m_members;
  bool m_busy = false;
  MemberOperations m_operations;
};

}  // namespace diz::spacenav
