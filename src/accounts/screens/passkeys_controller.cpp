/*
 * Feeds a QML screen from a PasskeysState: the getters turn its list of passkeys into display rows
 * and texts, and its change signal is passed on as the controller's own. Loading, adding and
 * removing each start a coroutine of the state and return at once, so a caller gets no result back
 * and follows the properties instead. Heading and introduction depend only on whether the list is
 * empty.
 */
#include "accounts/screens/passkeys_controller.h"

#include "accounts/passkeys/passkey_service.h"
#include "accounts/screens/inline_texts.h"
#include "backend/base/detached_task.h"
#include "ui/formats.h"

namespace diz::accounts {

PasskeysController::PasskeysController(QObject* parent) : PasskeysController(currentAccountTools(), parent) {}

// The question is created in the initializer list because the hooks handed to the state below
// refer to it. It is also declared before the state, so it is destroyed after it.
PasskeysController::PasskeysController(AccountTools tools, QObject* parent)
    : QObject(parent), m_question(std::make_unique<ConfirmQuestion>()) {
  tools = withAppDefaults(std::move(tools), this);
  // Runs after the defaults, so it fills in the failure texts only where the ceremony still has
  // none.
  if (!tools.ceremony.passkeyErrorText) tools.ceremony.passkeyErrorText = passkeyErrorText;
  m_state =
      std::make_unique<PasskeysState>(AccountManagementApi(tools.server.value_or(AccountServer{})),
                                      std::move(tools.ceremony), askingThrough(std::move(tools.hooks), *m_question));
  connect(m_state.get(), &PasskeysState::changed, this, &PasskeysController::changed);
}

QVariantList PasskeysController::passkeys() const {
  QVariantList list;
  const QList<PasskeyEntry> entries = m_state->passkeys();
  for (const PasskeyEntry& entry : entries) {
    // The time is made local before its date is taken: an entry created at 23:30 UTC on 6 March
    // shows 07.03. in a zone one hour ahead.
    const QString title = inlineText(u"Passkey", u"Passkey") + QStringLiteral(" · ") +
                          ui::formatDateDmy(entry.createdAt.toLocalTime().date());
    list.append(QVariantMap{{QStringLiteral("credentialId"), entry.credentialId},
                            {QStringLiteral("title"), title},
                            {QStringLiteral("thisDevice"), entry.thisDevice}});
  }
  return list;
}

QString PasskeysController::heading() const {
  return hasPasskeys() ? inlineText(u"Passkey eingerichtet", u"Passkey set up")
                       : inlineText(u"Passwortlos anmelden (Passkey)", u"Passwordless sign-in (passkey)");
}

QString PasskeysController::intro() const {
  if (hasPasskeys()) {
    return inlineText(
        u"Du kannst dich auf diesem Gerät mit deinem Nutzernamen und Face ID / Fingerabdruck anmelden – ohne Passwort.",
        u"You can sign in on this device with your username and Face ID / fingerprint – no password needed.");
  }
  return inlineText(
      u"Richte auf diesem Gerät einen Passkey ein. Danach meldest du dich – auch wenn du dich mit "
      u"Google oder Apple registriert hast – auf jedem Gerät einfach mit deinem Nutzernamen an.",
      u"Set up a passkey on this device. Afterwards – even if you registered with Google or Apple – you "
      u"can sign in on any device with just your username.");
}

// The property is CONSTANT, so bindings are not evaluated again on changed(): nothing in this map
// may depend on the state, unlike heading() and intro().
QVariantMap PasskeysController::texts() const {
  return {
      {QStringLiteral("title"), inlineText(u"Passwortlos anmelden (Passkey)", u"Passwordless sign-in (passkey)")},
      {QStringLiteral("thisDevice"), inlineText(u"auf diesem Gerät", u"on this device")},
      {QStringLiteral("remove"), inlineText(u"Entfernen", u"Remove")},
      {QStringLiteral("add"), inlineText(u"Passkey auf diesem Gerät anlegen", u"Create passkey on this device")},
  };
}

void PasskeysController::load() { backend::startDetached(m_state->loadPasskeys()); }

void PasskeysController::add() { backend::startDetached(m_state->addPasskey()); }

void PasskeysController::remove(const QString& credentialId) {
  // A failure other than the server's refusal goes on to the app's handler of uncaught errors.
  backend::startDetached(m_state->removePasskey(credentialId));
}

}  // namespace diz::accounts

#include "moc_passkeys_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
