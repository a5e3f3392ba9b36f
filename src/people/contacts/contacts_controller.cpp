/*
 * Drives the contacts screen with three user lists: the own contacts, those matching the query,
 * and other people the directory found. Typing goes through the debounce into search, while the
 * constructor, a change notice and a finished edit lead to reload. Both are coroutines that may
 * overlap, so each takes a run number before waiting and drops its result when a newer run has
 * begun. After a wait the lifetime guard is checked before members are used, since the screen may
 * be gone by then.
 */
#include "people/contacts/contacts_controller.h"

#include "backend/base/detached_task.h"
#include "backend/composition/diz_backend.h"
#include "people/contact_service.h"
#include "people/contacts/contacts_texts.h"
#include "people/contacts/screen_parts.h"
#include "ui/snack_bar.h"

#include <QSet>

namespace diz::contacts {

namespace {

ContactsScreenParts withAppDefaults(ContactsScreenParts parts, const QObject* screen) {
  if (!parts.loadContacts) {
    parts.loadContacts = []() -> QCoro::Task<QList<backend::DizUser>> {
      if (!backend::DizBackend::isInstalled()) co_return QList<backend::DizUser>{};
      QList<backend::DizUser> contacts = co_await people::ContactService::loadContacts();
      co_return contacts;
    };
  }
  if (!parts.search) parts.search = searchInstalledDirectory;
  if (!parts.addContact)
    parts.addContact = [](QString userId) { return people::ContactService::addContact(std::move(userId)); };
  if (!parts.removeContact) {
    parts.removeContact = [](QString userId) { return people::ContactService::removeContact(std::move(userId)); };
  }
  if (!parts.isContact)
    parts.isContact = [](const QString& userId) { return people::ContactService::isContact(userId); };
  if (!parts.ownUserId) parts.ownUserId = installedOwnUserId;
  if (!parts.snackBar) parts.snackBar = ui::hostSnackBar(ui::SnackBarHost::Kind::Plain);
  if (!parts.changes) parts.changes = &people::ContactService::changes();
  if (!parts.clock) parts.clock = installedClock();
  // The chat parts get their own defaults: a snackBar given for this screen is not passed on to
  // them.
  parts.chat = contacts::withAppDefaults(std::move(parts.chat), screen);
  return parts;
}

// lowered must already be in lower case. Part of the name or id is enough: "ann" finds "Joanna"; a
// user without a display name is found by id alone.
bool matches(const backend::DizUser& user, const QString& lowered) {
  return user.displayName.value_or(QString()).toLower().contains(lowered) || user.userId.toLower().contains(lowered);
}

}  // namespace

ContactsController::ContactsController(QObject* parent)
    : ContactsController(PartsSource<ContactsScreenParts>::take(), parent) {}

void ContactsController::setPartsSource(std::function<ContactsScreenParts()> source) {
  PartsSource<ContactsScreenParts>::set(std::move(source));
}

ContactsController::ContactsController(ContactsScreenParts parts, QObject* parent)
    : QObject(parent), m_parts(withAppDefaults(std::move(parts), this)) {
  for (UserListModel* model : {&m_contacts, &m_matched, &m_others}) model->setContactCheck(m_parts.isContact);
  // Every write of the list, also a failed one, reads it again.
  m_subscription =
      connect(m_parts.changes, &people::ContactChanges::changed, this, &ContactsController::reloadContacts);
  reloadContacts();
}

// Cut before the members go, so a notice cannot start a reload on a half-destroyed controller.
ContactsController::~ContactsController() { disconnect(m_subscription); }

QVariantMap ContactsController::texts() const {
  return {
      {QStringLiteral("title"), contactsText(ContactsText::contactsTitle)},
      {QStringLiteral("searchHint"), contactsText(ContactsText::searchHint)},
      {QStringLiteral("noContactsTitle"), contactsText(ContactsText::noContactsTitle)},
      {QStringLiteral("noContactsHint"), contactsText(ContactsText::noContactsHint)},
      {QStringLiteral("myContacts"), kMyContactsHead},
      {QStringLiteral("otherUsers"), kOtherUsersHead},
      {QStringLiteral("removeContact"), contactsText(ContactsText::removeContact)},
      {QStringLiteral("addContact"), contactsText(ContactsText::addContact)},
      {QStringLiteral("searching"), contactsText(ContactsText::searchingUsers)},
      {QStringLiteral("noResults"), contactsText(ContactsText::noUsersFound)},
      {QStringLiteral("accountDeleted"), contactsText(ContactsText::accountDeleted)},
  };
}

void ContactsController::setQuery(const QString& query) {
  if (query == m_query) return;
  m_query = query;
  emit queryChanged();
  // The lambda reads m_query when the delay ends, not when it was set. Changes at 0, 200 and 400
  // ms lead to a single search at 700 ms, for the last text.
  m_debounce.restart(*m_parts.clock, kSearchDelay, this, [this] { backend::startDetached(search(m_query)); });
}

void ContactsController::clearQuery() {
  // A search still waiting is dropped here; one already running is outdated by the new run number
  // taken in search.
  m_debounce.cancel();
  if (!m_query.isEmpty()) {
    m_query.clear();
    emit queryChanged();
  }
  backend::startDetached(search(QString()));
}

void ContactsController::reloadContacts() { backend::startDetached(reload()); }

QCoro::Task<void> ContactsController::reload() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // With reloads 1 and 2 overlapping, run 1 finds m_reloadRun at 2 and returns, leaving m_loading
  // true until run 2 has its list.
  const quint64 run = ++m_reloadRun;
  if (!m_loading) {
    m_loading = true;
    emit changed();
  }
  QList<backend::DizUser> loaded;
  try {
    QCoro::Task<QList<backend::DizUser>> load = m_parts.loadContacts();
    loaded = co_await std::move(load);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // The account went away meanwhile: the list shows empty.
    loaded.clear();
  }
  guard.check();
  // A later reload shows the newer list.
  if (run != m_reloadRun) co_return;
  m_contacts.setUsers(std::move(loaded));
  // The result lists keep their users: a reload does not search again, it only has them refresh
  // their contact state.
  for (UserListModel* model : {&m_matched, &m_others}) model->refreshContacts();
  m_loading = false;
  emit changed();
}

QCoro::Task<void> ContactsController::search(QString text) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const quint64 run = ++m_searchRun;
  const QString trimmed = text.trimmed();
  // Blank text counts as no query. The run number was raised above, so an answer still on its way
  // is dropped instead of filling the cleared lists.
  if (trimmed.isEmpty()) {
    m_matched.setUsers({});
    m_others.setUsers({});
    m_searching = false;
    emit changed();
    co_return;
  }
  const QString lowered = trimmed.toLower();
  QList<backend::DizUser> matched;
  for (const backend::DizUser& contact : m_contacts.users()) {
    if (matches(contact, lowered)) matched.append(contact);
  }
  // The local matches show at once, before the directory is asked; m_others keeps its earlier
  // content until the answer is in.
  m_matched.setUsers(matched);
  m_searching = true;
  emit changed();

  QCoro::Task<QList<backend::DizUser>> find = m_parts.search(text);
  const QList<backend::DizUser> results = co_await std::move(find);
  guard.check();
  // The answer to an older query would show people the field no longer asks for.
  if (run != m_searchRun) co_return;
  // The sections must not repeat a person: with a and b matched and the own id c, results a, c, d
  // leave only d. Without an own id only the matched ones are left out.
  QSet<QString> shown;
  for (const backend::DizUser& contact : matched) shown.insert(contact.userId);
  const std::optional<QString> own = m_parts.ownUserId();
  QList<backend::DizUser> others;
  for (const backend::DizUser& user : results) {
    if ((own && user.userId == *own) || shown.contains(user.userId)) continue;
    others.append(user);
  }
  m_others.setUsers(std::move(others));
  m_searching = false;
  emit changed();
}

void ContactsController::openChat(const QString& userId) {
  if (userId.isEmpty()) return;
  // The parts are copied into the coroutine, so it can go on without the controller; the QPointer
  // tells it when the screen is gone.
  backend::startDetached(openChatWithUser(QPointer<QObject>(this), userId, m_parts.chat));
}

void ContactsController::addContact(const QString& userId) { backend::startDetached(changeContact(userId, false)); }

void ContactsController::removeContact(const QString& userId) { backend::startDetached(changeContact(userId, true)); }

QCoro::Task<void> ContactsController::changeContact(QString userId, bool remove) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // A failure is not caught here: the list reloads on the change notice, which a failed write
  // sends too.
  QCoro::Task<void> change = remove ? m_parts.removeContact(userId) : m_parts.addContact(userId);
  co_await std::move(change);
  guard.check();
  m_parts.snackBar(contactsText(remove ? ContactsText::contactRemoved : ContactsText::contactAdded));
  // With the app's own parts, adding an id already listed writes nothing and sends no notice, so
  // this is the only reload then; after a real write it supersedes the one the notice began.
  QCoro::Task<void> again = reload();
  co_await std::move(again);
}

}  // namespace diz::contacts

#include "moc_contacts_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
