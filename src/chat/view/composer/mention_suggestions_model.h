#pragma once

#include "chat/composer/mentions.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QVariantList>

namespace diz::chatview {

// The rows of the composer's mention list for QML: the candidates of the members, the query and
// the own user id, with the highlighted row. `members` takes a list of maps {userId,
// displayName, avatarUrl}.
class MentionSuggestionsModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList members READ members WRITE setMembers NOTIFY inputsChanged)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY inputsChanged)
  Q_PROPERTY(QString ownUserId READ ownUserId WRITE setOwnUserId NOTIFY inputsChanged)
  Q_PROPERTY(bool roomMentionsAllowed READ roomMentionsAllowed WRITE setRoomMentionsAllowed NOTIFY inputsChanged)
  Q_PROPERTY(int highlightedIndex READ highlightedIndex WRITE setHighlightedIndex NOTIFY highlightedIndexChanged)
  Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

 public:
  enum Role { LabelRole = Qt::UserRole + 1, TargetRole, AvatarUrlRole, SubtitleRole, IconRole, IsGroupRole };

  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  QVariantList members() const { return m_members; }
  void setMembers(const QVariantList& members);
  QString query() const { return m_query; }
  void setQuery(const QString& query);
  QString ownUserId() const { return m_ownUserId; }
  void setOwnUserId(const QString& userId);
  bool roomMentionsAllowed() const { return m_roomMentionsAllowed; }
  void setRoomMentionsAllowed(bool allowed);
  int highlightedIndex() const { return m_highlighted; }
  void setHighlightedIndex(int index);

  const QList<chat::MentionCandidate>& candidates() const { return m_rows; }
  // The row as a map {label, target, avatarUrl, subtitle, icon}; {} outside the list.
  Q_INVOKABLE QVariantMap candidateAt(int row) const;
  // Moves the highlight by one row, wrapping around.
  Q_INVOKABLE void moveHighlight(int step);

 signals:
  void inputsChanged();
  void highlightedIndexChanged();
  void countChanged();

 private:
  void rebuild();

  QVariantList m_members;
  QList<backend::DizUser> m_users;
  QString m_query;
  QString m_ownUserId;
  bool m_roomMentionsAllowed = true;
  int m_highlighted = 0;
  QList<chat::MentionCandidate> m_rows;
};

}  // namespace diz::chatview
