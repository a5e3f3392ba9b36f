#include "people/contact_service.h"

#include "backend/account_data/account_data_store.h"
#include "backend/base/json.h"
#include "backend/composition/backend_access.h"
#include "backend/mirror/mirror_readers.h"
#include "text.h"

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
  if (afterAdd) afterAdd();
}

QCoro::Task<void> ContactService::removeContact(QString userId) {
  QStringList ids = co_await loadContactIds();
  if (!ids.contains(userId)) co_return;
  ids.removeAll(userId);
  co_await writeContactIds(ids);
}

ContactChanges& ContactService::changes() {
  static ContactChanges hub;
  return hub;
}

void ContactService::setAfterAdd(AfterAddFunction afterAdd) { afterAddSlot() = std::move(afterAdd); }

}  // namespace diz::people
