#pragma once

#include "app/shell/app_link.h"
#include "backend/base/lifetime_token.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace diz::app {

class AppLinkSource;

// What an app link does once a session can use it. Every part is a slot of the feature that
// owns it; an empty one does nothing.
struct DeepLinkParts {
  // A native session runs and the own user id is known.
  std::function<bool()> sessionUsable;
  std::function<QCoro::Task<void>(QString userId)> openUser;
  std::function<QCoro::Task<void>(QString code)> resolveShortLink;
  // A space the user is a member of opens; another one is joined, but only after the user said
  // yes to the question that names it.
  std::function<bool(const QString& spaceId)> isJoined;
  std::function<QString(const QString& spaceId)> spaceName;
  std::function<QCoro::Task<bool>(QString spaceName)> confirmJoin;
  std::function<QCoro::Task<void>(QString spaceId)> openSpace;
  std::function<QCoro::Task<void>(QString spaceId, std::optional<QString> token)> joinSpace;
  // After a join through a role's link ("space/<id>/join/<role>?token=..."): the space is asked
  // for that role, which its admins' devices check against its invitations. Empty: nothing is
  // asked.
  std::function<QCoro::Task<void>(QString spaceId, QString roleId, QString token)> sendRoleRequest;
};

// The app links handed to the app, and those that wait for a session.
class DeepLinkHandler : public QObject {
  Q_OBJECT

 public:
  explicit DeepLinkHandler(DeepLinkParts parts, QObject* parent = nullptr);

  // Follows the source's links and hands on those that waited (the start link first); a
  // second start fails.
  void start(AppLinkSource& source);
  // An app link met by a navigation: queued once, then handed on when a session can use it.
  void enqueue(const QString& address);
  void drainQueue();
  QCoro::Task<void> handleLink(QString address);

  QStringList pendingQueue() const { return m_queue; }

 private:
  QCoro::Task<void> handleSpace(AppLink link, QUrl address);
  void remember(const QString& address);

  DeepLinkParts m_parts;
  QPointer<AppLinkSource> m_source;
  bool m_started = false;
  QStringList m_queue;
  backend::LifetimeToken m_lifetime{"DeepLinkHandler"};
};

}  // namespace diz::app
