#pragma once

#include "people/invites/contact_request_service.h"
#include "people/invites/invite_service.h"
#include "people/invites/join_memory.h"
#include "people/invites/kicked_room_cleaner.h"
#include "people/invites/status_room_notifications.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class AccountDataStore;
class AccountGraph;
class PreferencesStore;
class RoomsFacade;
}  // namespace diz::backend

namespace diz::invites {

// The m.direct bookkeeping of an accepted direct chat: loaded, the room added under the
// partner, written back; a failure passes on.
QCoro::Task<void> addDirectRoom(backend::AccountDataStore& store, QString roomId, QString partner);

// The per-account privacy switch: space invitations only from contacts.
inline const QString kSpaceInvitesOnlyFromContactsKey = QStringLiteral("spaceEinladungenNurKontakte");

// The invitation services of one signed-in account, kept by its graph and gone with it.
class AccountInvites {
 public:
  struct Options {
    std::shared_ptr<backend::PreferencesStore> preferences;
    // Unset: ContactService::isContact.
    std::function<bool(const QString& userId)> isContact;
    // Unset: BlockService::block.
    std::function<QCoro::Task<void>(QString userId)> block;
    // The question before a space is joined (the shell's join prompt).
    std::function<QCoro::Task<bool>(QString spaceName)> confirmSpaceJoin;
    std::optional<QString> communitySpaceId;
  };

  AccountInvites(backend::AccountGraph& graph, const Options& options);
  // The facade's leaving no longer notes anything.
  ~AccountInvites();
  AccountInvites(const AccountInvites&) = delete;
  AccountInvites& operator=(const AccountInvites&) = delete;

  // The graph's, made on first use and kept by it; the facade's leaving notes the join memory
  // from then on. Later options are ignored.
  static AccountInvites& of(backend::AccountGraph& graph, const Options& options = {});
  // The graph's when made, else null.
  static AccountInvites* find(backend::AccountGraph& graph);

  JoinMemory& joinMemory() { return m_joinMemory; }
  StatusRoomNotifications& statusRooms() { return m_statusRooms; }
  InviteService& invites() { return m_invites; }
  ContactRequestService& requests() { return m_requests; }
  // From now on until this goes, adding a contact runs a pass of the invitation service.
  void followContacts();
  // The account's privacy switch "spaceEinladungenNurKontakte" (on when unset) read into the
  // request service now, whenever it changes, and once the session names the user.
  void followSpaceInvitePrivacy(backend::AccountGraph& graph,
                                const std::shared_ptr<backend::PreferencesStore>& preferences);

 private:
  JoinMemory m_joinMemory;
  StatusRoomNotifications m_statusRooms;
  InviteService m_invites;
  ContactRequestService m_requests;
  backend::RoomsFacade& m_rooms;
  // The contact list's pass after an add is this account's.
  bool m_followsContacts = false;
  QMetaObject::Connection m_privacySwitch;
  QMetaObject::Connection m_privacyUser;
};

// The account services' part of this library after sign-in: the dropped requests read once, the
// invitation service started and the rooms the user was removed from followed, on the installed
// graph.
void startAccountInvites(backend::AccountGraph& graph, const AccountInvites::Options& options = {});
// Sign-out: the account's invitation services go, with what they remember of this run (the
// removed rooms handled among it).
void endAccountInvites(backend::AccountGraph& graph);

}  // namespace diz::invites
