/*
 * Builds one account's invitation services from its graph and wires them together. The automatic
 * pass asks the join memory for rooms the user left himself and hands joined status rooms to the
 * notification part; the requests inbox gets equally built rules, join and m.direct steps. The
 * graph keeps the object until endAccountInvites releases it. The contact service, the rooms
 * facade and two signal connections reach back into the object, so its destructor has to detach
 * them.
 */
#include "people/invites/account_invites.h"

#include "backend/account_data/account_data_store.h"
#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/storage/preferences_store.h"
#include "people/block_service.h"
#include "people/contact_service.h"
#include "shared/user_prefs.h"

namespace diz::invites {

namespace {

const QString kDirectType = QStringLiteral("m.direct");

std::function<bool(const QString&)> contactCheckOf(std::function<bool(const QString&)> given) {
  if (given) return given;
  return [](const QString& userId) { return people::ContactService::isContact(userId); };
}

// Builds a fresh set on each call, so the two services hold their own copies; these refer to the
// graph's facade and state cache and must not outlive them.
InviteRules rulesOf(backend::AccountGraph& graph, const AccountInvites::Options& options) {
  return inviteRulesOver(graph.roomsFacade(), graph.stateCache(), contactCheckOf(options.isContact));
}

std::function<QCoro::Task<void>(QString, QString)> directRecorder(backend::AccountDataStore& store) {
  return
      [&store](QString roomId, QString partner) { return addDirectRoom(store, std::move(roomId), std::move(partner)); };
}

std::function<QCoro::Task<void>(QString)> blockerOf(std::function<QCoro::Task<void>(QString)> given) {
  if (given) return given;
  // A coroutine without captures: the id is a parameter and lives in the coroutine's frame, so the
  // task does not depend on the function object that started it.
  return [](QString userId) -> QCoro::Task<void> { co_await people::BlockService::block(std::move(userId)); };
}

std::function<QCoro::Task<void>(QString)> joiner(backend::RoomsFacade& rooms) {
  return [&rooms](QString roomId) { return rooms.join(std::move(roomId)); };
}

}  // namespace

QCoro::Task<void> addDirectRoom(backend::AccountDataStore& store, QString roomId, QString partner) {
  // m.direct is one content for all partners, so the room is merged into what is stored. If the
  // load fails, the exception leaves before the write and nothing is overwritten.
  const std::optional<Json> stored = co_await store.load(kDirectType);
  Json content = backend::directChatsWith(stored, partner, roomId);
  co_await store.write(kDirectType, std::move(content));
}

// The callbacks given to m_invites use m_joinMemory and m_statusRooms through this. Both are
// declared before it, so they are built earlier and destroyed later; keep that order in the class.
// The captured address is also why the object must stay where it was made.
AccountInvites::AccountInvites(backend::AccountGraph& graph, const Options& options)
    : m_joinMemory(
          JoinMemory::Parts{graph.secureStore(), options.preferences,
                            [&store = graph.accountDataStore()](const QString& type) { return store.read(type); },
                            [&store = graph.accountDataStore()](QString type, Json content) {
                              return store.write(std::move(type), std::move(content));
                            }}),
      m_statusRooms(
          StatusRoomNotifications::Parts{graph.roomMirror(), options.preferences,
                                         [&rooms = graph.roomsFacade()](QString roomId, backend::DizNotifyState level) {
                                           return rooms.setNotifyLevel(std::move(roomId), level);
                                         }}),
      m_invites(InviteService::Parts{
          graph.roomMirror(), graph.roomsFacade().changes(), rulesOf(graph, options), joiner(graph.roomsFacade()),
          directRecorder(graph.accountDataStore()),
          [this](backend::DizRoom room) { return m_statusRooms.handOverStatusRoom(std::move(room)); },
          [this] { return m_joinMemory.selfLeftRooms(); }, options.confirmSpaceJoin, graph.clock()}),
      m_requests(ContactRequestService::Parts{graph.roomMirror(), graph.secureStore(), rulesOf(graph, options),
                                              joiner(graph.roomsFacade()), directRecorder(graph.accountDataStore()),
                                              blockerOf(options.block), options.communitySpaceId}),
      m_rooms(graph.roomsFacade()) {}

void AccountInvites::followContacts() {
  // A new contact's waiting invitation passes at once.
  InviteService& service = m_invites;
  people::ContactService::setAfterAdd([&service] { service.process(); });
  // Lets the destructor clear the hook only if this object set it.
  m_followsContacts = true;
}

void AccountInvites::followSpaceInvitePrivacy(backend::AccountGraph& graph,
                                              const std::shared_ptr<backend::PreferencesStore>& preferences) {
  if (!preferences) return;
  const backend::MirrorService* mirror = &graph.mirrorService();
  const auto apply = [this, mirror, preferences] {
    m_requests.setOnlyContactsMayInviteToSpaces(
        shared::readUserPref(*preferences, kSpaceInvitesOnlyFromContactsKey, mirror->userId(), true));
  };
  // The signals tell of changes only, so the value already stored is read here.
  apply();
  // A repeated call replaces the earlier connections; otherwise each change would be applied once
  // per call. On the first call the handles are empty and this does nothing.
  QObject::disconnect(m_privacySwitch);
  QObject::disconnect(m_privacyUser);
  // The slot owns a reference to the preferences, which therefore live at least until the
  // connection is cut.
  m_privacySwitch = QObject::connect(preferences.get(), &backend::PreferencesStore::changed, preferences.get(),
                                     [apply](const QString& key) {
                                       // A prefix match, so keys that continue after this name
                                       // count as well.
                                       if (key.startsWith(kSpaceInvitesOnlyFromContactsKey)) apply();
                                     });
  // The value is read for the mirror's user id, so it is read again when the session handle
  // changes.
  m_privacyUser = QObject::connect(mirror, &backend::MirrorService::handleChanged, mirror, apply);
}

AccountInvites::~AccountInvites() {
  // The context objects of both connections are the preferences and the mirror, so Qt does not end
  // them along with this object, whose request service their slots write to.
  QObject::disconnect(m_privacySwitch);
  QObject::disconnect(m_privacyUser);
  m_rooms.setSelfLeftRecorder({});
  if (m_followsContacts) people::ContactService::setAfterAdd({});
}

AccountInvites& AccountInvites::of(backend::AccountGraph& graph, const Options& options) {
  if (AccountInvites* made = find(graph)) return *made;
  // Anchored like the graph's own objects: a call under way holds the account.
  const backend::LifetimeAnchor::Scope anchored(graph.weak_from_this());
  AccountInvites& made = graph.keep(std::make_shared<AccountInvites>(graph, options));
  JoinMemory& memory = made.joinMemory();
  // The recorder refers to the join memory inside the kept object. The destructor empties it in
  // its body, before the members are destroyed.
  graph.roomsFacade().setSelfLeftRecorder(
      [&memory](QString roomId) { return memory.rememberSelfLeft(std::move(roomId)); });
  return made;
}

AccountInvites* AccountInvites::find(backend::AccountGraph& graph) { return graph.kept<AccountInvites>(); }

void startAccountInvites(backend::AccountGraph& graph, const AccountInvites::Options& options) {
  AccountInvites& invites = AccountInvites::of(graph, options);
  // Comes first because the switch counts as on until read: a call of pendingRequests before that
  // would drop strangers' space invitations for good, even for a user who has it off.
  invites.followSpaceInvitePrivacy(graph, options.preferences);
  // Not waited for; requests dropped while the read runs are merged with the stored ones by
  // adoptDismissed.
  backend::startDetached(invites.requests().loadDismissed());
  invites.invites().start();
  invites.followContacts();
}

void endAccountInvites(backend::AccountGraph& graph) { graph.release<AccountInvites>(); }

}  // namespace diz::invites
