/*
 * Drives the account deletion screen by wrapping an AccountDeletionState and forwarding its
 * changed signal, so that QML binds to one object. The constructor completes the tools, routes the
 * state's confirmation through the controller's own question and then builds the state. After that
 * start() loads the linked sign-ins once, and either delete call runs as a detached task whose
 * progress shows through the state's properties.
 */
#include "accounts/screens/delete_account_controller.h"

#include "accounts/screens/inline_texts.h"
#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "people/rooms/room_names.h"

namespace diz::accounts {

namespace {

QString ownTagOfInstalledAccount() {
  // Without an installed backend there is no account to name, so the tag is empty.
  if (!backend::DizBackend::isInstalled()) return {};
  return rooms::shortUserId(backend::DizBackend::instance().graph().mirrorService().userId().value_or(QString()));
}

// The linked sign-ins are a convenience: without them the password way stays.
QCoro::Task<void> loadProvidersQuietly(AccountDeletionState* state) {
  try {
    co_await state->loadLinkedProviders();
  } catch (const backend::ObjectGone&) {
    // Passed on rather than swallowed: it tells that an awaited object is gone, which is not a
    // failed load, and the catch-all below would otherwise hide it.
    throw;
  } catch (...) {
    // Nothing of the state is touched here.
  }
}

}  // namespace

DeleteAccountController::DeleteAccountController(QObject* parent)
    : DeleteAccountController(currentAccountTools(), parent) {}

DeleteAccountController::DeleteAccountController(AccountTools tools, QObject* parent)
    : QObject(parent), m_question(std::make_unique<ConfirmQuestion>()) {
  // The defaults go in before the hooks are moved out below; `this` is the object whose navigation
  // the route hook looks up.
  tools = withAppDefaults(std::move(tools), this);
  if (!tools.deletion.ownUserTag) tools.deletion.ownUserTag = ownTagOfInstalledAccount;
  // Without a server a default AccountServer stands in, and the token hook then yields no token.
  // The state is built last because its confirm hook points at the question.
  m_state = std::make_unique<AccountDeletionState>(AccountManagementApi(tools.server.value_or(AccountServer{})),
                                                   std::move(tools.deletion),
                                                   askingThrough(std::move(tools.hooks), *m_question));
  connect(m_state.get(), &AccountDeletionState::changed, this, &DeleteAccountController::changed);
}

void DeleteAccountController::setPasswordHidden(bool hidden) {
  if (hidden == m_passwordHidden) return;
  m_passwordHidden = hidden;
  emit changed();
}

QString DeleteAccountController::providerButtonLabel(const QString& provider) {
  // The name is matched exactly and in lower case: "apple" gives "Confirm with Apple and delete"
  // in English, while "google" takes the other branch. The blanks around the name belong to the
  // text pieces.
  const QString name = provider == QLatin1String("apple") ? QStringLiteral("Apple") : QStringLiteral("Google");
  return inlineText(u"Mit ", u"Confirm with ") + name + inlineText(u" bestätigen und löschen", u" and delete");
}

QVariantList DeleteAccountController::providerButtons() const {
  QVariantList buttons;
  const QStringList providers = m_state->linkedProviders();
  for (const QString& provider : providers) {
    buttons.append(QVariantMap{{QStringLiteral("provider"), provider},
                               {QStringLiteral("label"), providerButtonLabel(provider)},
                               {QStringLiteral("apple"), provider == QLatin1String("apple")}});
  }
  return buttons;
}

QVariantMap DeleteAccountController::texts() const {
  // Read through a CONSTANT property, so nothing here may depend on the state.
  return {
      {QStringLiteral("title"), inlineText(u"Account löschen", u"Delete account")},
      {QStringLiteral("warning"),
       inlineText(u"Alle Daten werden unwiderruflich gelöscht. Diese Aktion kann nicht rückgängig gemacht werden.",
                  u"All data will be permanently deleted. This action cannot be undone.")},
      {QStringLiteral("passwordLabel"), inlineText(u"Passwort zur Bestätigung eingeben", u"Enter password to confirm")},
      {QStringLiteral("password"), inlineText(u"Passwort", u"Password")},
      {QStringLiteral("understand"), inlineText(u"Ich verstehe, dass diese Aktion nicht rückgängig gemacht werden kann",
                                                u"I understand that this action cannot be undone")},
      {QStringLiteral("deleteButton"), inlineText(u"Account endgültig löschen", u"Permanently delete account")},
      {QStringLiteral("or"), inlineText(u"oder", u"or")},
      {QStringLiteral("providerHint"),
       inlineText(u"Du hast dich mit Google oder Apple registriert und daher kein Passwort. Bestätige die Löschung, "
                  u"indem du dich noch einmal bei deinem Anbieter anmeldest.",
                  u"You registered with Google or Apple and therefore have no password. Confirm the deletion by "
                  u"signing in with your provider once more.")},
  };
}

void DeleteAccountController::start() {
  // A second call loads nothing, even if the first load failed.
  if (m_started) return;
  m_started = true;
  backend::startDetached(loadProvidersQuietly(m_state.get()));
}

// No question is asked here; the state does that through the confirm hook it got in the
// constructor.
void DeleteAccountController::deleteWithPassword() { backend::startDetached(m_state->deleteWithPassword()); }

void DeleteAccountController::deleteWithProvider(const QString& provider) {
  backend::startDetached(m_state->deleteWithProvider(provider));
}

}  // namespace diz::accounts

#include "moc_delete_account_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
