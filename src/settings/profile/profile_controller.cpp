/*
 * Holds the state of the own-profile screen and runs its actions against the functions and
 * services in m_parts. Actions that wait are split in two: a plain method starts a detached
 * coroutine, which stores its result in the members and emits a change signal. Those coroutines
 * take a lifetime guard before their first wait, so that a late result is not written into a
 * controller that has gone. Where the user must decide, the coroutine emits a dialog request and
 * waits until the matching answer method resumes it. Saving a name or a handle ends in load(),
 * which replaces the locally set values with the fetched ones.
 */
#include "settings/profile/profile_controller.h"

#include "backend/base/detached_task.h"
#include "backend/base/user_message_error.h"
#include "backend/storage/preferences_store.h"
#include "people/contact_code_service.h"
#include "people/contact_service.h"
#include "people/contacts/screen_parts.h"
#include "settings/profile/profile_texts.h"
#include "shared/user_prefs.h"

#include <QFileInfo>
#include <QPointer>
#include <QUrl>

namespace diz::profile {

namespace {

// Everything other than exactly "image/png" gets the jpg ending, so "image/webp" gives
// "avatar.jpg"; the upload receives the MIME type separately.
QString avatarFileName(const QString& mimeType) {
  return QStringLiteral("avatar.") +
         (mimeType == QStringLiteral("image/png") ? QStringLiteral("png") : QStringLiteral("jpg"));
}

}  // namespace

ProfileController::ProfileController(QObject* parent)
    : ProfileController(contacts::PartsSource<ProfileParts>::take(), parent) {}

ProfileController::ProfileController(ProfileParts parts, QObject* parent)
    : QObject(parent), m_parts(withAppDefaults(std::move(parts), this)) {
  // The start: the picture of this device, the profile and the contacts, none awaited; then
  // every change of the contact list reads it again.
  loadLocalAvatar();
  // A QCoro task runs at once up to its first suspension, so a mirrored profile and the stored
  // handle are already set here; only the fetch can end later.
  backend::startDetached(load());
  backend::startDetached(loadContacts());
  if (m_parts.contactChanges) {
    m_contactSubscription = connect(m_parts.contactChanges, &people::ContactChanges::changed, this,
                                    [this] { backend::startDetached(loadContacts()); });
  }
}

// Cut by hand because the QObject base drops its connections only after the members are destroyed;
// a contact change in between would start a load on them.
ProfileController::~ProfileController() { disconnect(m_contactSubscription); }

void ProfileController::setPartsSource(std::function<ProfileParts()> source) {
  contacts::PartsSource<ProfileParts>::set(std::move(source));
}

QString ProfileController::localAvatarKey(const QString& userId) {
  return shared::perAccountKey(kLocalAvatarKey, userId);
}

// Picks the page: 0 loading, 1 error, 2 profile. Loading wins over an error. A retry does not set
// m_loading again, so the error page stays up until a load succeeds.
int ProfileController::view() const {
  if (m_loading) return 0;
  return m_error ? 1 : 2;
}

QString ProfileController::shortOwnName() const {
  const std::optional<QString> own = m_parts.ownUserId();
  return own ? m_parts.shortUserName(*own) : QString();
}

QString ProfileController::shownName() const { return profile::shownName(m_profile, shortOwnName()); }

QString ProfileController::handleLine() const {
  const std::optional<QString> own = m_parts.ownUserId();
  return profile::handleLine(m_handle, own ? m_parts.shortUserId(*own) : QString());
}

QString ProfileController::avatarUrl() const {
  return m_profile && m_profile->avatarUrl ? m_profile->avatarUrl->toString() : QString();
}

QString ProfileController::localAvatarUrl() const {
  return m_localAvatarPath ? QUrl::fromLocalFile(*m_localAvatarPath).toString() : QString();
}

void ProfileController::setNameDraft(const QString& text) {
  // Equal text emits nothing, so a field that writes back the value it was just given does not
  // start a loop of change signals.
  if (text == m_nameDraft) return;
  m_nameDraft = text;
  emit nameDraftChanged();
}

QString ProfileController::qrText() const {
  return contactLinkForQr(m_parts.webHost(), m_parts.ownUserId(), m_parts.contactCode(), handleLine());
}

QString ProfileController::shareText() const {
  return sharedProfileText(m_parts.webHost(), m_parts.ownUserId(), m_parts.contactCode(), shortOwnName());
}

QString ProfileController::contactsTitle() const {
  QString title = profileText(ProfileText::contacts);
  // The count is left out for an empty list; three contacts append " (3)".
  if (m_contacts.count() == 0) return title;
  return title + QStringLiteral(" (") + QString::number(m_contacts.count()) + QStringLiteral(")");
}

QVariantMap ProfileController::texts() const { return profileTexts(); }

void ProfileController::setHandleDraft(const QString& text) {
  if (text == m_handleDraft) return;
  m_handleDraft = text;
  // A verdict belongs to the text that was checked. Dropping it on every edit makes
  // runSaveHandle() refuse until the new text has been checked too. The checking flag is left
  // alone, because the running check clears it itself.
  m_handleCheck.message.reset();
  m_handleCheck.available.reset();
  emit handleCheckChanged();
}

void ProfileController::showHandleCheck(HandleCheck check) {
  m_handleCheck = std::move(check);
  emit handleCheckChanged();
}

// ---- loading

void ProfileController::loadLocalAvatar() {
  if (!m_parts.preferences) return;
  const std::optional<QString> own = m_parts.ownUserId();
  // The key is formed from the user id, so without an account there is no entry to read.
  if (!own || own->isEmpty()) return;
  const QString key = localAvatarKey(*own);
  const std::optional<QString> path = m_parts.preferences->getString(key);
  if (!path) return;
  // The preferences hold only a path, and the file may have been deleted since; the stale entry is
  // then removed so that later starts skip it.
  if (QFileInfo::exists(*path)) {
    m_localAvatarPath = path;
    emit changed();
  } else {
    m_parts.preferences->remove(key);
  }
}

// Works in two stages: the mirrored profile first, for something to show at once, then the fetched
// one over it.
QCoro::Task<void> ProfileController::load() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // The mirror fills only an empty screen. On a reload after a saved name, m_profile is already
  // set, so an older mirrored name cannot replace the new one.
  if (const std::optional<backend::DizUser> mirrored = m_parts.profileFromMirror(); mirrored && !m_profile) {
    m_profile = mirrored;
    m_loading = false;
    emit changed();
  }
  m_handle = m_parts.storedHandle();
  // Asked in a coroutine of its own so that a slow answer does not hold up the profile. The lambda
  // takes parameters instead of captures: parameters are copied into the coroutine frame, while
  // captures would die with the temporary closure at the end of this statement.
  backend::startDetached([](QPointer<ProfileController> self, std::function<QCoro::Task<bool>()> ask,
                            backend::LifetimeGuard held) -> QCoro::Task<void> {
    const bool verified = co_await ask();
    if (!held.alive() || !self) co_return;
    self->m_verified = verified;
    emit self->changed();
  }(this, m_parts.ownVerified, guard));

  std::optional<QString> failure;
  std::optional<backend::DizUser> fetched;
  QString handle;
  try {
    const std::optional<QString> own = m_parts.ownUserId();
    if (own) {
      QCoro::Task<std::optional<backend::DizUser>> fetching = m_parts.fetchProfile(*own);
      fetched = co_await std::move(fetching);
      guard.check();
    }
    // The stored handle is read again after the fetch, so a value written during the wait counts.
    handle = shownHandle(m_parts.storedHandle(), fetched, m_parts.ownUserId());
  } catch (const backend::ObjectGone&) {
    // Must come before the catch-all: a vanished controller ends the coroutine and is not an error
    // to put on the screen.
    throw;
  } catch (...) {
    failure = m_parts.errorText(std::current_exception());
  }
  guard.check();
  if (failure) {
    // A profile already shown stays as it is.
    if (m_profile) co_return;
    // Reached only when there is no profile to show, neither mirrored nor fetched earlier; view()
    // then gives 1.
    m_error = failure;
    m_loading = false;
    emit changed();
    co_return;
  }
  // Without an own user id nothing was fetched and the profile becomes empty, yet this counts as
  // loaded: view() gives 2 and the names use their fallbacks.
  m_profile = fetched;
  m_handle = handle;
  m_loading = false;
  m_error.reset();
  emit changed();
}

QCoro::Task<void> ProfileController::loadContacts() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Numbers the loads, since contact changes can start a second one while the first still waits.
  // If run 1 answers after run 2 has started, it finds 1 != 2 below and drops its list, so the
  // newest load wins whatever the order of the answers.
  const quint64 run = ++m_contactsRun;
  QList<backend::DizUser> loaded;
  try {
    QCoro::Task<QList<backend::DizUser>> loading = m_parts.loadContacts();
    loaded = co_await std::move(loading);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // A failed load is treated as an empty list, which also replaces contacts shown before; no
    // message appears.
    loaded.clear();
  }
  guard.check();
  if (run != m_contactsRun) co_return;
  m_contacts.setUsers(std::move(loaded));
  emit changed();
}

void ProfileController::retry() { backend::startDetached(load()); }

// ---- display name

void ProfileController::startEditingName() {
  // The draft starts from the name on display, which may be the short fallback name, and is filled
  // before the editor opens.
  setNameDraft(shownName());
  m_editingName = true;
  emit changed();
}

void ProfileController::cancelEditingName() {
  m_editingName = false;
  emit changed();
}

void ProfileController::saveDisplayName() { backend::startDetached(runSaveDisplayName()); }

QCoro::Task<void> ProfileController::runSaveDisplayName() {
  const QString name = m_nameDraft.trimmed();
  // A name of blanks only is ignored without a message and the editor stays open; "  Ana " is
  // saved as "Ana".
  if (name.isEmpty()) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  std::optional<QString> failure;
  try {
    co_await m_parts.setDisplayName(name);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = m_parts.errorText(std::current_exception());
  }
  guard.check();
  // The editor and its draft stay as they are after a failure, so the user can try again.
  if (failure) {
    m_parts.errorSnackBar(*failure);
    co_return;
  }
  // Shows the new name without waiting for the reload. The picture address is carried over by
  // hand, as the record is built anew and would otherwise lose it. Should the reload fail, load()
  // keeps this record.
  backend::DizUser updated{m_profile ? m_profile->userId : m_parts.ownUserId().value_or(QString())};
  updated.displayName = name;
  if (m_profile) updated.avatarUrl = m_profile->avatarUrl;
  m_profile = updated;
  m_editingName = false;
  emit changed();
  co_await load();
}

// ---- handle

void ProfileController::editHandle() {
  m_handleDraft = m_handle.value_or(QString());
  // The verdict is cleared along with the new draft, so even an unchanged handle has to be checked
  // before it can be saved.
  m_handleCheck = {};
  emit handleCheckChanged();
  emit handleDialogRequested();
}

void ProfileController::checkHandle() { backend::startDetached(runCheckHandle()); }
void ProfileController::saveHandle() { backend::startDetached(runSaveHandle()); }

// Takes the handle by value: the coroutine frame then owns it across the wait, whatever happens to
// the caller's string.
QCoro::Task<bool> ProfileController::isHandleAvailable(QString handle) {
  QList<backend::DizUser> found;
  try {
    QCoro::Task<QList<backend::DizUser>> searching = m_parts.searchUsers(handle);
    found = co_await std::move(searching);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // A failed search finds nobody.
    found.clear();
  }
  co_return !handleTaken(found, m_parts.ownUserId().value_or(QString()), handle);
}

QCoro::Task<void> ProfileController::runCheckHandle() {
  const QString handle = normalisedHandle(m_handleDraft);
  // The rules are tested first, so a handle that breaks them is refused without a search.
  if (std::optional<HandleCheck> refusal = handleRuleRefusal(handle)) {
    showHandleCheck(*refusal);
    co_return;
  }
  const backend::LifetimeGuard guard = m_lifetime.guard();
  showHandleCheck(handleCheckRunning());
  std::optional<bool> available;
  try {
    available = co_await isHandleAvailable(handle);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    available.reset();
  }
  guard.check();
  // The field changed meanwhile: its new text has not been checked.
  if (normalisedHandle(m_handleDraft) != handle) {
    m_handleCheck.checking = false;
    emit handleCheckChanged();
    co_return;
  }
  showHandleCheck(handleCheckAnswered(available));
}

QCoro::Task<void> ProfileController::runSaveHandle() {
  const QString handle = normalisedHandle(m_handleDraft);
  // An optional compared with true: both an empty value (not checked) and false (taken) stop the
  // save.
  if (m_handleCheck.available != true) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  std::optional<QString> failure;
  try {
    co_await m_parts.saveHandle(handle);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = m_parts.errorText(std::current_exception());
  }
  guard.check();
  if (failure) {
    m_parts.errorSnackBar(*failure);
    co_return;
  }
  emit handleDialogClosed();
  m_handle = handle;
  emit changed();
  // A failed fetch inside load() does not throw, so the handle is still reported as saved; it was
  // stored before this reload.
  co_await load();
  guard.check();
  m_parts.snackBar(profileText(ProfileText::handleSaved));
}

// ---- picture

void ProfileController::changeAvatar(const QByteArray& bytes, const QString& mimeType, const QString& path) {
  backend::startDetached(runChangeAvatar(bytes, mimeType, path));
}

// The arguments are taken by value because they are used after changeAvatar() and its references
// may be gone.
QCoro::Task<void> ProfileController::runChangeAvatar(QByteArray bytes, QString mimeType, QString path) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // The picture from this device is shown and its path remembered before the upload starts. A
  // failed upload leaves both in place and only shows a message.
  m_localAvatarPath = path;
  emit changed();
  const std::optional<QString> own = m_parts.ownUserId();
  if (m_parts.preferences && own && !own->isEmpty()) m_parts.preferences->setString(localAvatarKey(*own), path);
  std::optional<QString> failure;
  try {
    QCoro::Task<std::optional<QUrl>> uploading = m_parts.upload(std::move(bytes), avatarFileName(mimeType), mimeType);
    const std::optional<QUrl> uri = co_await std::move(uploading);
    guard.check();
    // Thrown so that an upload without an address takes the same way as other failures and gets
    // the same "upload failed" prefix below.
    if (!uri) throw backend::UserMessageError(profileText(ProfileText::serverRefusedPicture));
    co_await m_parts.setAvatar(*uri);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = m_parts.errorText(std::current_exception());
  }
  guard.check();
  if (failure) m_parts.errorSnackBar(profileText(ProfileText::uploadFailed) + QStringLiteral(": ") + *failure);
}

// ---- contact link

void ProfileController::renewContactLink() { backend::startDetached(runRenewal()); }
void ProfileController::answerRenewal(bool renew) { m_renewal.answer(renew); }

QCoro::Task<void> ProfileController::runRenewal() {
  if (!m_parts.contactCodes) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  people::ContactLinkRenewalScreen screen;
  // Suspends until answerRenewal() delivers the choice. The closure holds the captured pointer, so
  // the screen object must outlive this wait.
  screen.confirm = [this]() -> QCoro::Task<bool> {
    emit renewalDialogRequested();
    const bool renew = co_await m_renewal.wait();
    co_return renew;
  };
  // Captures a copy of the guard instead of the controller, so it can still be asked once the
  // controller has gone.
  screen.isShown = [guard] { return guard.alive(); };
  screen.redraw = [this] { emit changed(); };
  screen.showNotice = [this](const QString& text, bool danger) {
    (danger ? m_parts.errorSnackBar : m_parts.snackBar)(text);
  };
  co_await people::renewContactLink(*m_parts.contactCodes, std::move(screen));
}

// ---- password

void ProfileController::changePassword() { backend::startDetached(runPasswordChange()); }

// Returns the refusal to show inside the dialog, which then stays open with the coroutine still
// waiting; an empty string means accepted. Only the new password and its confirmation are compared
// here, the current one is passed on as typed.
QString ProfileController::submitPasswords(const QString& current, const QString& next, const QString& confirmation) {
  if (const std::optional<QString> refusal = people::passwordChangeRefusal(next, confirmation)) return *refusal;
  emit passwordDialogClosed();
  m_passwords.answer(people::PasswordChoice{current, next});
  return {};
}

void ProfileController::cancelPasswords() {
  emit passwordDialogClosed();
  // An empty choice, unlike a PasswordChoice, tells the waiting coroutine that the user gave up.
  m_passwords.answer(std::nullopt);
}

QCoro::Task<void> ProfileController::runPasswordChange() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  people::PasswordChangeScreen screen;
  screen.askPasswords = [this]() -> QCoro::Task<std::optional<people::PasswordChoice>> {
    emit passwordDialogRequested();
    std::optional<people::PasswordChoice> choice = co_await m_passwords.wait();
    co_return choice;
  };
  screen.isShown = [guard] { return guard.alive(); };
  screen.showNotice = [this](const QString& text, bool danger) {
    (danger ? m_parts.errorSnackBar : m_parts.snackBar)(text);
  };
  screen.changePassword = m_parts.changePassword;
  co_await people::changeOwnPassword(std::move(screen));
}

// ---- contacts and sign-out

void ProfileController::openContact(const QString& userId) {
  backend::startDetached(contacts::openChatWithUser(QPointer<QObject>(this), userId, m_parts.chat));
}

void ProfileController::manageContacts() {
  if (m_parts.push) m_parts.push(QStringLiteral("/contacts"));
}

void ProfileController::confirmSignOut() { backend::startDetached(runSignOut()); }
void ProfileController::answerSignOut(bool signOut) { m_signOut.answer(signOut); }

QCoro::Task<void> ProfileController::runSignOut() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  emit signOutDialogRequested();
  const bool confirmed = co_await m_signOut.wait();
  // The order matters: m_parts is a member, so it may be looked at only after the guard has shown
  // the controller to be alive.
  if (!confirmed || !guard.alive() || !m_parts.signOut) co_return;
  // Once started, the sign-out runs to its end also when the screen goes meanwhile.
  const std::function<QCoro::Task<void>()> signOut = m_parts.signOut;
  m_signingOut = true;
  emit changed();
  std::exception_ptr failure;
  try {
    // Called through the local copy, since m_parts can be destroyed while the sign-out runs and
    // the function object has to outlive its coroutine.
    co_await signOut();
  } catch (...) {
    failure = std::current_exception();
  }
  // Asks alive() instead of check(), which would leave by exception and lose the stored failure.
  // The flag is reset first and the failure passed on afterwards.
  if (guard.alive()) {
    m_signingOut = false;
    emit changed();
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace diz::profile

#include "moc_profile_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
