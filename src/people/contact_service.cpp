/*
 * Keeps the own contacts as a list of user ids in the account data and turns them into users with
 * profiles for display. Synchronous questions are answered from the cache, while adding and
 * removing load the list, change the copy and write it back whole. A write ends in the shared
 * change notice, which tells listeners to read again. The notice object and the after-add callback
 * are process-wide state.
 */
#include "people/contact_service.h"

#include "backend/account_data/account_data_store.h"
#include "backend/base/json.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/backend_access.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_readers.h"
#include "backend/services/people_service.h"
#include "backend/services/rooms_facade.h"
#include "base/text.h"
#include "people/account_status.h"

#include <utility>

namespace diz::people {

namespace {

ContactService::AfterAddFunction& afterAddSlot() {
  static ContactService::AfterAddFunction slot;
  return slot;
}

}  // namespace

QStringList ContactService::contactIds() { return backend::contactIds(); }

bool ContactService::isContact(const QString& userId) { return contactIds().contains(userId); }

QCoro::Task<QStringList> ContactService::loadContactIds() {
  backend::AccountDataStore& store = backend::backendAccountData();
  const std::optional<Json> content = co_await store.load(kType);
  co_return backend::listTextsOf(content, "ids");
}

// The content is built anew with "ids" alone, so a caller passes the full list, never just the
// change. Starting from Json::array() keeps an empty list an array instead of null.
QCoro::Task<void> ContactService::writeContactIds(QStringList ids) {
  backend::AccountDataStore& store = backend::backendAccountData();
  Json list = Json::array();
  for (const QString& id : ids) list.push_back(toStdString(id));
  Json content = Json::object();
  content["ids"] = std::move(list);
  try {
    co_await store.write(kType, std::move(content));
  } catch (...) {
    emit changes().changed();
    throw;
  }
  emit changes().changed();
}

QCoro::Task<void> ContactService::addContact(QString userId) {
  QStringList ids = co_await loadContactIds();
  if (ids.contains(userId)) co_return;
  ids.append(userId);
  co_await writeContactIds(ids);
  // A copy: the filter may stop (and empty the slot) while its pass runs.
  const AfterAddFunction afterAdd = afterAddSlot();
  // Reached only after a successful write: a failed one leaves by exception, and an id already
  // listed returned earlier.
  if (afterAdd) afterAdd();
}

QCoro::Task<void> ContactService::removeContact(QString userId) {
  QStringList ids = co_await loadContactIds();
  if (!ids.contains(userId)) co_return;
  ids.removeAll(userId);
  co_await writeContactIds(ids);
}

namespace {

// Gives nothing as soon as one step finds nothing: no direct chat, no such room, or a missing or
// empty picture address.
std::optional<QUrl> directChatAvatar(const backend::RoomsFacade& rooms, const QString& userId) {
  const std::optional<QString> roomId = rooms.directRoomIdWith(userId);
  if (!roomId) return std::nullopt;
  const std::optional<backend::DizRoom> room = rooms.room(*roomId);
  if (!room || !room->avatar || room->avatar->isEmpty()) return std::nullopt;
  return room->avatar;
}

}  // namespace

QCoro::Task<QList<backend::DizUser>> ContactService::loadContacts() {
  // The account the call started on stays while it runs.
  const std::shared_ptr<backend::AccountGraph> graph = backend::DizBackend::instance().graph().shared_from_this();
  const QStringList ids = contactIds();
  QCoro::Task<QSet<QString>> fetch = AccountStatusLookup::of(*graph).fetchDeletedAccounts(ids);
  const QSet<QString> deleted = co_await std::move(fetch);
  QList<backend::DizUser> contacts;
  for (const QString& id : ids) {
    const std::optional<backend::DizUser> profile = co_await graph->peopleService().profile(id);
    backend::DizUser user;
    if (profile) {
      user = *profile;
      // The id from the list wins over the profile's, so the row can be compared with the stored
      // contacts.
      user.userId = id;
    } else {
      // Without a profile the contact still gets a row, with the id and neutral values.
      user.userId = id;
      user.membership = backend::DizMembership::join;
      user.powerLevel = 0;
    }
    // This only sets the flag; one already set in the profile stays.
    if (deleted.contains(id)) user.accountDeleted = true;
    if (!user.avatarUrl || user.avatarUrl->isEmpty()) user.avatarUrl = directChatAvatar(graph->roomsFacade(), id);
    contacts.append(std::move(user));
  }
  co_return contacts;
}

ContactChanges& ContactService::changes() {
  static ContactChanges hub;
  return hub;
}

void ContactService::setAfterAdd(AfterAddFunction afterAdd) { afterAddSlot() = std::move(afterAdd); }

}  // namespace diz::people

#include "moc_contact_service.cpp"  // NOLINT(bugprone-suspicious-include): moc output
