#pragma once

#include "backend/base/backend_models.h"
#include "backend/base/lifetime_token.h"
#include "ui/pending_answer.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class AccountDataWatch;
}

namespace diz::settings {

// The users the account ignores ("/settings/blocked-users"), in the list's key order, each
// with the name of his profile once it came and the way to lift the block. The list follows
// the account's ignore list while the screen shows, so a lifted block leaves it once the
// server's list arrives.
class BlockedUsersController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // Per user: "userId", "title" (the profile's name, else the short name), "subtitle" (the
  // short id), "avatarUrl" (empty while none), "initialsName".
  Q_PROPERTY(QVariantList users READ users NOTIFY changed)
  // "title", "empty", "unblock", "questionText", "cancel".
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)
  // The question before a block is lifted: "name" (the short name); empty while none is asked.
  Q_PROPERTY(QVariantMap question READ question NOTIFY questionChanged)

 public:
  struct Parts {
    std::function<QStringList()> ignoredUsers;
    std::function<QCoro::Task<void>(QString userId)> unblock;
    // None when there is no profile (the people service gives none on any failure).
    std::function<QCoro::Task<std::optional<backend::DizUser>>(QString userId)> profile;
    std::function<QString(const QString& userId)> shortName;
    std::function<QString(const QString& userId)> shortId;
    // The ignore list's change stream; null: the list is read only at the start and after a
    // lifted block.
    backend::AccountDataWatch* watch = nullptr;
  };

  explicit BlockedUsersController(QObject* parent = nullptr);
  BlockedUsersController(Parts parts, QObject* parent = nullptr);
  ~BlockedUsersController() override;

  // Over the installed account: BlockService, its people service, the room names' short forms.
  static Parts installedParts();

  QVariantList users() const;
  static QVariantMap texts();
  QVariantMap question() const { return m_question; }
  QStringList userIds() const { return m_userIds; }

  // Reads the ignore list again; each user not yet asked has his profile asked.
  Q_INVOKABLE void reload();
  // Asks first; on yes lifts the block, reloads and tells "Block aufgehoben.", else shows the
  // failure's text.
  Q_INVOKABLE void unblock(const QString& userId);
  // The question closed: true for "Block aufheben", false for any other close.
  Q_INVOKABLE void answer(bool yes);

 signals:
  void changed();
  void questionChanged();
  // An unblock ran to its end (lifted, refused or not confirmed).
  void unblockFinished();

 private:
  QCoro::Task<void> askProfile(QString userId);
  QCoro::Task<void> runUnblock(QString userId);
  QString shortName(const QString& userId) const;

  Parts m_parts;
  QStringList m_userIds;
  QHash<QString, std::optional<backend::DizUser>> m_profiles;
  QVariantMap m_question;
  std::unique_ptr<ui::PendingAnswer> m_answer = std::make_unique<ui::PendingAnswer>();
  QMetaObject::Connection m_watchChanged;
  QMetaObject::Connection m_watchRemoved;
  backend::LifetimeToken m_lifetime{"BlockedUsersController"};
};

}  // namespace diz::settings
