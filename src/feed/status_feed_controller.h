#pragma once

#include "backend/base/lifetime_token.h"
#include "feed/feed_parts.h"
#include "feed/status_feed_service.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QCoroTask>
#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace diz::feed {

// The short user id without its "@".
QString shortName(const FeedParts& parts, const QString& userId);

// The feed's posts as rows: one per post, its comments and reactions as lists of maps.
class FeedEntryModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The feed screen's rows")

 public:
  enum Role {
    EventIdRole = Qt::UserRole + 1,
    SenderIdRole,
    SenderNameRole,
    SenderAvatarRole,
    TimeLabelRole,
    IsOwnRole,
    CanEditRole,
    BodyRole,
    TextRole,
    HasMediaRole,
    IsVideoRole,
    ReactionsRole,
    CommentsRole,
  };

  using Row = QHash<int, QVariant>;

  explicit FeedEntryModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  void setRows(QList<Row> rows);
  Q_INVOKABLE QVariantMap rowValues(int row) const;

 private:
  QList<Row> m_rows;
};

// The state of the feed screen: the posts of every joined status room, reloaded on every change
// of the rooms one load at a time (a request during a load is dropped), and the actions of the
// cards, their reaction bars and comments.
class StatusFeedController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(bool empty READ empty NOTIFY changed)
  Q_PROPERTY(diz::feed::FeedEntryModel* entries READ entries CONSTANT)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  explicit StatusFeedController(QObject* parent = nullptr);
  explicit StatusFeedController(FeedParts parts, QObject* parent = nullptr);
  ~StatusFeedController() override;

  bool loading() const { return m_loading; }
  bool busy() const { return m_busy; }
  bool empty() const { return m_entries.isEmpty(); }
  FeedEntryModel* entries() { return &m_model; }
  QVariantMap texts() const;
  const QList<FeedEntry>& feedEntries() const { return m_entries; }
  const FeedParts& parts() const { return m_parts; }
  // How many loads started (a dropped request starts none).
  int loadsStarted() const { return m_loadsStarted; }

  QCoro::Task<void> reloadFeed();
  // The composer closed; a post was made when `posted`.
  Q_INVOKABLE void composerClosed(bool posted);
  // A chip's tap: the own reaction of the key taken back, else one added.
  Q_INVOKABLE void toggleReaction(const QString& eventId, const QString& key);
  Q_INVOKABLE void addReaction(const QString& eventId, const QString& key);
  // A confirmed deletion of a post or a comment.
  Q_INVOKABLE void deleteMessage(const QString& eventId);
  // The edit dialog's text; a blank one sends nothing.
  Q_INVOKABLE void editPost(const QString& eventId, const QString& text);
  // Every reaction group of the message with its reactors, for the reactors sheet.
  Q_INVOKABLE QVariantList reactorsOf(const QString& eventId) const;

  QCoro::Task<void> toggle(QString eventId, QString key);
  QCoro::Task<void> react(QString eventId, QString key);
  QCoro::Task<void> deleteOne(QString eventId);
  QCoro::Task<void> edit(QString eventId, QString text);
  // The message of a post or comment shown now.
  std::optional<backend::DizMessage> messageOf(const QString& eventId) const;
  QCoro::Task<std::optional<QByteArray>> download(QString eventId);

 public slots:
  // One load at a time: asked while one runs, nothing happens.
  void reload();

 signals:
  void changed();

 private:
  void showEntries(QList<FeedEntry> entries);
  const QList<ReactionGroup>* groupsOf(const QString& eventId) const;

  FeedParts m_parts;
  QList<FeedEntry> m_entries;
  FeedEntryModel m_model;
  bool m_loading = true;
  bool m_busy = false;
  int m_loadsStarted = 0;
  QMetaObject::Connection m_subscription;
  backend::LifetimeToken m_lifetime{"StatusFeedController"};
};

// The reply sheet of one post: sends the trimmed text once at a time.
class ReplySheetState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(diz::feed::StatusFeedController* feed READ feed WRITE setFeed NOTIFY changed)
  Q_PROPERTY(QString postEventId READ postEventId WRITE setPostEventId NOTIFY changed)
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
  Q_PROPERTY(bool sending READ sending NOTIFY changed)

 public:
  explicit ReplySheetState(QObject* parent = nullptr) : QObject(parent) {}

  StatusFeedController* feed() const { return m_feed; }
  void setFeed(StatusFeedController* feed);
  QString postEventId() const { return m_postEventId; }
  void setPostEventId(const QString& eventId);
  QString text() const { return m_text; }
  void setText(const QString& text);
  bool sending() const { return m_sending; }

  Q_INVOKABLE void send();
  QCoro::Task<void> sendReply();

 signals:
  void changed();
  // The reply went out: the sheet closes with true.
  void sent();

 private:
  StatusFeedController* m_feed = nullptr;
  QString m_postEventId;
  QString m_text;
  bool m_sending = false;
  backend::LifetimeToken m_lifetime{"ReplySheetState"};
};

}  // namespace diz::feed
