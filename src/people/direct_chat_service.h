#pragma once

#include "backend/base/backend_enums.h"
#include "backend/base/user_message_error.h"
#include "base/diz_error.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

namespace diz::people {

// The new direct chat was discarded: the partner never appeared in its member list.
class DirectChatInviteRejected : public DizError {
 public:
  DirectChatInviteRejected() : DizError(QStringLiteral("Einladung nicht zugestellt")) {}
};

// The partner's account no longer exists and there is no chat with him to return.
class DeletedAccountError : public backend::UserMessageError {
 public:
  DeletedAccountError() : UserMessageError(QStringLiteral("Dieses Konto wurde gelöscht.")) {}
};

// Every way of writing to one person: the existing direct chat while the partner is still in it,
// else a new encrypted direct room with him as the only invitee (noted in m.direct), and the two
// contact checks that run before. Holds nothing; works on the installed backend's account, whose
// clock its waits run on. Each fails with the backend's state error when none is installed.
class DirectChatService {
 public:
  static constexpr std::chrono::milliseconds kReleaseWait{5000};
  static constexpr std::chrono::milliseconds kReleasePoll{250};
  static constexpr std::chrono::milliseconds kInvitationWatch{5000};
  static constexpr std::chrono::milliseconds kInvitationPoll{1000};

  // The room id. Fails with the failed step's error, DirectChatInviteRejected or
  // DeletedAccountError.
  static QCoro::Task<QString> openOrCreateDirectChat(QString userId, std::optional<QString> contactCode = {});
  // May the own user write to this member of this room (the rule of the room's space, with the
  // member's opt-out read from the server when the cache does not hold it yet).
  static QCoro::Task<bool> mayContactMember(QString roomId, QString userId);
  // May the own user start a direct chat with someone found outside a room.
  static QCoro::Task<bool> mayStartDirectChatWith(QString userId);

  // The partner's membership in the room's freshly loaded member list; none when he is not in
  // it. A failed load is logged and passed on.
  static QCoro::Task<std::optional<backend::DizMembership>> partnerMembership(QString roomId, QString userId);
};

}  // namespace diz::people
