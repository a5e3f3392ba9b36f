#pragma once

// The rows of a space's member list: name, short id, picture, verification badge, the role chips
// in the order of the member's role ids, and whether the member waits for approval. Built in one
// pass over the loaded members, with the roles, assignments, approvals and badges read once.

#include "backend/base/backend_models.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

namespace diz::spacenav {

struct SpaceMemberRow {
  QString userId;
  QString name;
  QString shortId;
  QString avatarUrl;
  bool verified = false;
  // {"name", "color"} per role the space defines, in the member's order.
  QVariantList roles;
  bool waiting = false;

  bool operator==(const SpaceMemberRow&) const = default;
};

// What the rows are built from besides the members themselves.
struct SpaceMemberFacts {
  // Role id to {"name", "color"}.
  QHash<QString, QVariantMap> roles;
  // User id to role ids.
  QMap<QString, QStringList> assignments;
  bool approvalRequired = false;
  QSet<QString> approved;
  std::function<bool(const QString& userId)> verified;

  // The space's roles, assignments and approvals from the installed account; the badges from
  // `verified` (empty: none).
  static SpaceMemberFacts of(const QString& spaceId, std::function<bool(const QString& userId)> verified);
};

QList<SpaceMemberRow> buildMemberRows(const QList<backend::DizUser>& members, const SpaceMemberFacts& facts);

class SpaceMemberListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The member list comes from its controller.")
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  enum Role {
    UserIdRole = Qt::UserRole + 1,
    NameRole,
    ShortIdRole,
    AvatarUrlRole,
    VerifiedRole,
    RolesRole,
    WaitingRole,
  };

  explicit SpaceMemberListModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
  int count() const { return int(m_rows.size()); }

  // Replaces the rows; a list of the same users in the same order only announces what differs.
  void setRows(QList<SpaceMemberRow> rows);
  const QList<SpaceMemberRow>& rows() const { return m_rows; }
  // A badge answer arrived: only the rows whose badge changed are announced.
  void refreshBadges(const std::function<bool(const QString& userId)>& verified);

 signals:
  void countChanged();

 private:
  QList<SpaceMemberRow> m_rows;
};

}  // namespace diz::spacenav
