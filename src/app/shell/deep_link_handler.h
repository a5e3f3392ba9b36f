#pragma once

#include "app/shell/app_link.h"
#include "backend/base/backend_clock.h"
#include "backend/base/lifetime_token.h"
#include "backend/base/one_shot.h"
#include "spaces/short_link_service.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace diz::app {

class AppLinkSource;

// Where a link came from: a link tapped in a message asks before it starts a new direct chat.
enum class LinkOrigin { elsewhere, message };

// The scanner screen as the scan handling sees it: taken once, its camera stopped, closed.
class QrScanTarget {
 public:
  virtual ~QrScanTarget() = default;
  bool handling = false;
  virtual void stopCamera() = 0;
  virtual void closeScanner() = 0;
};

// What an app link does once a session can use it. Every part is a slot of the feature that
// owns it; an empty one does nothing (a question without its part answers no).
struct DeepLinkParts {
  // A native session runs and the own user id is known.
  std::function<bool()> sessionUsable;
  std::function<std::optional<QString>()> ownUserId;
  // A short notice in the error colour.
  std::function<void(QString text, std::chrono::milliseconds shownFor)> notify;
  std::function<void(QString route)> push;
  // A note in the debug log the user can send.
  std::function<void(QString text)> debugNote;
  std::function<void(QString operation, QString error)> debugFallback;

  // User links: the directory search (at most 10 results: user id and display name) and the
  // profile fetch (true when it has a display name or a picture); both may fail.
  struct DirectoryUser {
    QString userId;
    QString displayName;
  };
  std::function<QCoro::Task<QList<DirectoryUser>>(QString term)> searchUsers;
  std::function<QCoro::Task<bool>(QString userId)> profileExists;
  std::function<std::optional<QString>(const QString& userId)> directRoomIdWith;
  // The user's membership in the room from the mirror ("join", "invite", "leave", ...), none
  // when the mirror does not know it.
  std::function<std::optional<QString>(const QString& roomId, const QString& userId)> membershipOf;
  std::function<bool(const QString& roomId)> roomInMirror;
  // Writes the contact proof (when given) into the direct chat and invites the partner again.
  std::function<QCoro::Task<void>(QString roomId, QString userId, std::optional<QString> proof)> reinvite;
  // A new direct chat (or the one the contact checks lead to); its room id.
  std::function<QCoro::Task<QString>(QString userId, std::optional<QString> contactCode)> createDirectChat;
  // Before any user link or scanned code starts a new direct chat or invites a former partner
  // back, whatever its origin: the question naming the person.
  std::function<QCoro::Task<bool>(QString userId)> confirmNewChat;

  std::function<QCoro::Task<std::optional<rooms::ShortLinkTarget>>(QString code)> resolveShortLink;

  // Spaces: the mirrored room of a reference (id or canonical alias, any membership).
  std::function<std::optional<QString>(const QString& reference)> findJoinedRoom;
  std::function<QString(const QString& roomId)> spaceName;
  std::function<QCoro::Task<bool>(QString spaceName)> confirmJoin;
  // Opens a space the user is in: the communities tab with it selected.
  std::function<QCoro::Task<void>(QString roomId)> openSpace;
  std::function<QCoro::Task<void>(QString reference, std::optional<QString> token)> joinSpace;
  // After a join through a role's link ("space/<id>/join/<role>?token=..."): the space is asked
  // for that role, which its admins' devices check against its invitations.
  std::function<QCoro::Task<void>(QString roomId, QString roleId, QString token)> sendRoleRequest;
  // The to-device request to the configured space bot to invite the own account.
  std::function<QCoro::Task<void>(QString reference, QString token, QString ownUserId)> sendInviteRequest;
  // The clock the waits for a joined space run on.
  backend::Clock clock;
};

// The app links handed to the app, and those that wait for a session.
class DeepLinkHandler : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kJoinPoll{200};
  static constexpr std::chrono::milliseconds kJoinWait{10000};
  static constexpr std::chrono::milliseconds kBotPoll{1500};
  static constexpr std::chrono::milliseconds kBotWait{25000};
  static constexpr std::chrono::milliseconds kNoticeTime{4000};
  static constexpr std::chrono::milliseconds kScanNoticeTime{3000};

  explicit DeepLinkHandler(DeepLinkParts parts, QObject* parent = nullptr);

  // Follows the source's links and hands on those that waited (the start link first); a
  // second start fails.
  void start(AppLinkSource& source);
  // An app link met by a navigation: queued once, then handed on when a session can use it.
  void enqueue(const QString& address);
  void drainQueue();
  QCoro::Task<void> handleLink(QString address, LinkOrigin origin = LinkOrigin::elsewhere);
  // A detection of the scanner screen; only its first code with a text counts, once.
  QCoro::Task<void> handleScannedCode(QPointer<QObject> scanner, QrScanTarget* target, QStringList codes);

  QStringList pendingQueue() const { return m_queue; }

  // A space reference of a link: a room id ("!") or alias ("#") stays, a plain name becomes
  // "#name:<default home server host>".
  static QString spaceRefOf(const QString& reference);
  // The link's "c" when it is a valid contact code.
  static std::optional<QString> contactCodeOf(const QUrl& link);
  // The user id a scanned text names, with the own server name for a bare handle.
  static std::optional<QString> scannedUserId(const QString& text, const QString& ownServer);

  QCoro::Task<std::optional<QString>> resolveHandleToUserId(QString handle, QString server);
  QCoro::Task<std::optional<QString>> waitForJoinedSpace(QString reference);

 private:
  QCoro::Task<void> openUserLink(QString handle, std::optional<QString> code, LinkOrigin origin);
  QCoro::Task<void> openOrCreateUserChat(QString userId, std::optional<QString> code, LinkOrigin origin);
  // Asked before any chat is made or anyone invited back (confirmNewChat); false without it.
  QCoro::Task<bool> userWantsChatWith(QString userId, LinkOrigin origin);
  QCoro::Task<void> joinSpaceByLink(QString reference, std::optional<QString> roleId, std::optional<QString> token);
  QCoro::Task<std::optional<QString>> requestInviteViaBot(QString reference, QString token);
  QCoro::Task<void> pause(std::chrono::milliseconds duration);
  void notify(const QString& text, std::chrono::milliseconds shownFor = kNoticeTime) const;
  void note(const QString& text) const;
  QString ownServer() const;
  void remember(const QString& address);

  DeepLinkParts m_parts;
  QPointer<AppLinkSource> m_source;
  bool m_started = false;
  QStringList m_queue;
  // The chat openings in progress, one per user; a second link to the user waits for it.
  QHash<QString, std::shared_ptr<backend::OneShot>> m_openings;
  backend::LifetimeToken m_lifetime{"DeepLinkHandler"};
};

}  // namespace diz::app
