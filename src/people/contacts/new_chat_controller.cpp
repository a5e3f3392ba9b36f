/*
 * Collects people for a new chat and turns the selection into a direct chat or a group. Typed text
 * runs through setQuery, the debounce and search into m_results; a tap there goes through add,
 * which asks the contact rule and moves the person into m_selected; createChat then decides by
 * selection and group name. The backend is reached through m_parts, whose empty members
 * withAppDefaults fills. Each coroutine takes a lifetime guard first and checks it after its wait,
 * before it touches the object again.
 */
#include "people/contacts/new_chat_controller.h"

#include "backend/base/detached_task.h"
#include "people/contacts/chat_opening.h"
#include "people/contacts/contacts_texts.h"
#include "people/contacts/screen_parts.h"
#include "people/group_chat.h"
#include "ui/navigation.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

namespace diz::contacts {

namespace {

// Fills only the empty members, so a caller can replace single parts and keep the app's for the
// rest.
NewChatParts withAppDefaults(NewChatParts parts, const QObject* screen) {
  if (!parts.search) parts.search = searchInstalledDirectory;
  if (!parts.ownUserId) parts.ownUserId = installedOwnUserId;
  if (!parts.mayStartDirectChatWith) parts.mayStartDirectChatWith = mayStartDirectChat;
  if (!parts.openOrCreateDirectChat) parts.openOrCreateDirectChat = openDirectChat;
  if (!parts.createGroupChat) {
    parts.createGroupChat = [](QString name, QStringList invitees, std::optional<QString> description) {
      return people::createGroupChat(std::move(name), std::move(invitees), std::move(description));
    };
  }
  if (!parts.replace) {
    // In the dialog's place, above the screen it was opened from, which the chat's back arrow
    // leads to.
    parts.replace = [asking = QPointer<const QObject>(screen)](const QString& route) {
      // The QPointer turns null when the dialog is destroyed, so the copy of this part that
      // createChat keeps cannot hold a dangling pointer. Where no navigation is found the route is
      // dropped.
      if (ui::Navigation* navigation = ui::Navigation::of(asking)) navigation->replace(route);
    };
  }
  // A part given only the plain snack bar reports its refusals there too.
  if (!parts.errorSnackBar)
    parts.errorSnackBar = parts.snackBar ? parts.snackBar : ui::hostSnackBar(ui::SnackBarHost::Kind::Error);
  // Has to follow the error default, which looks at whether the caller gave a plain snack bar. The
  // other way round, errors would land in the Plain host.
  if (!parts.snackBar) parts.snackBar = ui::hostSnackBar(ui::SnackBarHost::Kind::Plain);
  if (!parts.errorText) parts.errorText = [](const std::exception_ptr& error) { return ui::userErrorText(error); };
  // With this set, setQuery can dereference the clock unchecked.
  if (!parts.clock) parts.clock = installedClock();
  return parts;
}

// Works on its own copy of the list, so a model's list can be passed in and the result set on the
// same model.
QList<backend::DizUser> without(QList<backend::DizUser> users, const QString& userId) {
  users.removeIf([&userId](const backend::DizUser& user) { return user.userId == userId; });
  return users;
}

}  // namespace

NewChatController::NewChatController(QObject* parent) : NewChatController(PartsSource<NewChatParts>::take(), parent) {}

void NewChatController::setPartsSource(std::function<NewChatParts()> source) {
  PartsSource<NewChatParts>::set(std::move(source));
}

// The QObject base is complete before m_parts is filled, which the QPointer made from `this`
// needs.
NewChatController::NewChatController(NewChatParts parts, QObject* parent)
    : QObject(parent), m_parts(withAppDefaults(std::move(parts), this)) {}

// One person with the group name "  " is a direct choice; the same person with "Team" makes a
// group.
bool NewChatController::isDirectChoice() const { return m_selected.count() == 1 && m_groupName.trimmed().isEmpty(); }

QString NewChatController::actionLabel() const {
  return contactsText(isDirectChoice() ? ContactsText::startChat : ContactsText::create);
}

QVariantMap NewChatController::texts() const {
  return {
      {QStringLiteral("title"), contactsText(ContactsText::newChatTitle)},
      {QStringLiteral("groupName"), contactsText(ContactsText::groupNameField)},
      {QStringLiteral("description"), contactsText(ContactsText::descriptionField)},
      {QStringLiteral("hint"), contactsText(ContactsText::selectionHint)},
      {QStringLiteral("addUser"), contactsText(ContactsText::addUserField)},
      {QStringLiteral("scanQr"), contactsText(ContactsText::scanQrCode)},
  };
}

void NewChatController::setGroupName(const QString& name) {
  if (name == m_groupName) return;
  m_groupName = name;
  emit changed();
}

void NewChatController::setDescription(const QString& description) {
  if (description == m_description) return;
  m_description = description;
  emit changed();
}

// The delayed call reads m_query when it fires. Changes at 0, 100 and 200 ms lead to one search,
// at 500 ms, for the last text.
void NewChatController::setQuery(const QString& query) {
  if (query == m_query) return;
  m_query = query;
  emit queryChanged();
  m_debounce.restart(*m_parts.clock, kSearchDelay, this, [this] { backend::startDetached(search(m_query)); });
}

QCoro::Task<void> NewChatController::search(QString text) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Counted up before the check for empty text, so emptying the field also outdates an answer
  // still under way.
  const quint64 run = ++m_searchRun;
  if (text.trimmed().isEmpty()) {
    m_results.setUsers({});
    m_searching = false;
    emit changed();
    co_return;
  }
  m_searching = true;
  emit changed();
  QCoro::Task<QList<backend::DizUser>> find = m_parts.search(text);
  const QList<backend::DizUser> found = co_await std::move(find);
  // Comes before the comparison below, which already reads a member.
  guard.check();
  // The answer to an older query would show people the field no longer asks for.
  if (run != m_searchRun) co_return;
  const std::optional<QString> own = m_parts.ownUserId();
  QList<backend::DizUser> results;
  for (const backend::DizUser& user : found) {
    // Without a known own id nobody is left out here.
    if (own && user.userId == *own) continue;
    if (m_selected.users().contains(user)) continue;
    results.append(user);
  }
  m_results.setUsers(std::move(results));
  m_searching = false;
  emit changed();
}

// An id no longer among the results is ignored. The person is handed to add as a copy, since the
// results may change while the rule is asked.
void NewChatController::addPerson(const QString& userId) {
  for (const backend::DizUser& user : m_results.users()) {
    if (user.userId == userId) {
      backend::startDetached(add(user));
      return;
    }
  }
}

QCoro::Task<void> NewChatController::add(backend::DizUser person) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  QCoro::Task<bool> check = m_parts.mayStartDirectChatWith(person.userId);
  const bool allowed = co_await std::move(check);
  guard.check();
  if (!allowed) {
    m_parts.snackBar(contactLinkOnlyText());
    co_return;
  }
  // Asked only after the wait: two quick taps on one row can both pass the rule, and the second
  // then finds the person already selected.
  if (m_selected.users().contains(person)) co_return;
  QList<backend::DizUser> selected = m_selected.users();
  selected.append(person);
  m_selected.setUsers(std::move(selected));
  m_results.setUsers(without(m_results.users(), person.userId));
  // The field empties without a new search: the other results stay until the next one.
  m_debounce.cancel();
  // Cleared directly, because setQuery would start the debounce again and the search for empty
  // text would clear the remaining results.
  if (!m_query.isEmpty()) {
    m_query.clear();
    emit queryChanged();
  }
  emit changed();
}

// The person does not return to the results until a search finds them again.
void NewChatController::removePerson(const QString& userId) {
  m_selected.setUsers(without(m_selected.users(), userId));
  emit changed();
}

// createChat sets m_creating before it first waits, so a second tap meanwhile ends here.
void NewChatController::create() {
  if (m_creating) return;
  backend::startDetached(createChat());
}

QCoro::Task<void> NewChatController::createChat() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (m_selected.count() == 0) {
    m_parts.errorSnackBar(contactsText(ContactsText::nobodySelected));
    co_return;
  }
  // Name and kind of chat are fixed before the wait, so later typing does not change them.
  const QString name = m_groupName.trimmed();
  const bool direct = isDirectChoice();
  if (!direct && name.isEmpty()) {
    m_parts.errorSnackBar(contactsText(ContactsText::groupNameMissing));
    co_return;
  }
  m_creating = true;
  emit changed();
  QStringList invitees;
  for (const backend::DizUser& user : m_selected.users()) invitees.append(user.userId);
  const QString description = m_description.trimmed();
  // Copies: the dialog may go while the chat is being made.
  const NewChatParts parts = m_parts;
  try {
    QCoro::Task<QString> make =
        direct ? parts.openOrCreateDirectChat(invitees.first())
               : parts.createGroupChat(name, invitees,
                                       description.isEmpty() ? std::nullopt : std::optional<QString>(description));
    const QString roomId = co_await std::move(make);
    guard.check();
    // The chat replaces the dialog; creating stays on, the page goes.
    parts.replace(chatRoute(roomId));
  } catch (const backend::ObjectGone&) {
    // Stands before the general handler, which would otherwise take a vanished object for a
    // failure to report.
    throw;
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    guard.check();
    parts.errorSnackBar(parts.errorText(error));
    // Lets the user try again with selection and texts unchanged.
    m_creating = false;
    emit changed();
  }
}

}  // namespace diz::contacts

#include "moc_new_chat_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
