#pragma once

#include "backend/base/lifetime_token.h"
#include "people/invites/invite_rules.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace diz::backend {
class RoomMirror;
class SecureStore;
}  // namespace diz::backend

namespace diz::invites {

// One invitation that waits in the requests inbox.
struct ContactRequest {
  QString roomId;
  QString inviter;
  bool isSpace = false;
  bool isDirect = false;
  QString roomName;

  bool operator==(const ContactRequest&) const = default;
};

// How an acceptance from the inbox ended: joined; the request is gone (withdrawn, and dropped
// for good); failed, the request stays.
enum class AnnahmeAusgang { angenommen, verfallen, fehlgeschlagen };

// The server refused the join as forbidden or not found, or knows no server of the room.
bool isJoinGoneError(const QString& errorText);

// Which invitations wait for the user's answer, the ones he dropped (kept across restarts),
// and what an answer does.
class ContactRequestService {
 public:
  static inline const QString kDismissedKey = QStringLiteral("anfragen_verworfen");

  struct Parts {
    backend::RoomMirror& mirror;
    backend::SecureStore& secureStore;
    InviteRules rules;
    // RoomsFacade::join.
    std::function<QCoro::Task<void>(QString roomId)> join;
    // m.direct loaded, the room added under the partner, written back.
    std::function<QCoro::Task<void>(QString roomId, QString partner)> recordDirectChat;
    // Blocks the user (the blocking feature's block); unset: only the drop happens.
    std::function<QCoro::Task<void>(QString userId)> block;
    // The configured community space, never dropped for its inviter.
    std::optional<QString> communitySpaceId;
  };

  explicit ContactRequestService(Parts parts);

  // The account's privacy switch "spaceEinladungenNurKontakte"; on until the settings say.
  bool onlyContactsMayInviteToSpaces() const { return m_onlyContactsMayInviteToSpaces; }
  void setOnlyContactsMayInviteToSpaces(bool only) { m_onlyContactsMayInviteToSpaces = only; }

  // Reads the dropped set once per run; an unreadable value is logged and leaves it empty.
  QCoro::Task<void> loadDismissed();
  // The stored dropped set as loadDismissed reads it; unreadable: logged, none.
  static QCoro::Task<std::optional<QStringList>> readDismissed(backend::SecureStore& store);
  // A set read at the start taken in place of a read of its own; nothing once loaded.
  void adoptDismissed(const QStringList& ids);
  bool isDismissedLoaded() const { return m_dismissedLoaded; }
  const QStringList& dismissed() const { return m_dismissed; }
  const QSet<QString>& acceptedInThisRun() const { return m_accepted; }

  // In the mirror's order. Space invitations from strangers are dropped here when the privacy
  // switch asks for it (and saved without waiting).
  QList<ContactRequest> pendingRequests();
  QCoro::Task<void> dismiss(ContactRequest request);
  QCoro::Task<void> dismissAndBlock(ContactRequest request);
  // Never fails.
  QCoro::Task<AnnahmeAusgang> accept(ContactRequest request);
  QCoro::Task<void> saveDismissed();

 private:
  void addDismissed(const QString& roomId);

  Parts m_parts;
  QStringList m_dismissed;
  bool m_dismissedLoaded = false;
  bool m_onlyContactsMayInviteToSpaces = true;
  QSet<QString> m_accepted;
  backend::LifetimeToken m_lifetime{"ContactRequestService"};
};

}  // namespace diz::invites
