/*
 * Runs the screen that links and unlinks external sign-ins. A LinkedAccountsState does the work
 * and words its messages in German; the constructor wraps its confirm and snack bar hooks so that
 * its own texts come out in the current language. A removal goes from unlink(), which notes the
 * provider, to the state and through the wrapped confirm hook to the ConfirmQuestion, and the
 * answer travels back the same way. The lists for the view are rebuilt from the state on each
 * read, and the state's changed signal is passed on as the controller's.
 */
#include "accounts/screens/linked_accounts_controller.h"

#include "accounts/screens/inline_texts.h"
#include "accounts/server/account_management_api.h"
#include "backend/base/detached_task.h"
#include "ui/i18n.h"

namespace diz::accounts {

namespace {

QString withLabel(const std::array<const char16_t*, 7>& texts, const QString& label) {
  // The language is picked first and the label put in after, so each translation can place {label}
  // where its grammar wants it: with "Google", "{label} entfernen" becomes "Google entfernen" and
  // "Remove {label}" becomes "Remove Google".
  return ui::I18n::fillPlaceholders(inlineText(texts), {{QStringLiteral("label"), label}});
}

// The state's own snack bar texts in the current language; a server's message stays as it came.
QString localizedSnack(const QString& text) {
  // The match is on the exact German wording, so this literal has to change together with the
  // state's text; otherwise the message falls through to the end and is shown untranslated.
  if (text == QLatin1String("Konto verknüpft.")) {
    return inlineText({u"Konto verknüpft.", u"Account linked.", u"Account gekoppeld.", u"Compte associé.",
                       u"Cuenta vinculada.", u"Account collegato.", u"Conta associada."});
  }
  if (text == QLatin1String("Verknüpfung entfernt.")) {
    return inlineText({u"Verknüpfung entfernt.", u"Link removed.", u"Koppeling verwijderd.", u"Association supprimée.",
                       u"Vinculación eliminada.", u"Collegamento rimosso.", u"Associação removida."});
  }
  // Compared with the state's own function instead of a literal, so a new wording there still
  // matches; the translations here would need the same change.
  if (text == LinkedAccountsState::conflictText()) {
    return inlineText(
        {u"Dieses Konto ist bereits mit einem anderen Nutzer verknüpft und kann nicht hinzugefügt werden.",
         u"This account is already linked to another user and cannot be added.",
         u"Dit account is al aan een andere gebruiker gekoppeld en kan niet worden toegevoegd.",
         u"Ce compte est déjà associé à un autre utilisateur et ne peut pas être ajouté.",
         u"Esta cuenta ya está vinculada a otro usuario y no se puede añadir.",
         u"Questo account è già collegato a un altro utente e non può essere aggiunto.",
         u"Esta conta já está associada a outro utilizador e não pode ser adicionada."});
  }
  if (text == LinkedAccountsState::linkFailedText()) {
    return inlineText({u"Verknüpfung fehlgeschlagen. Bitte erneut versuchen.", u"Linking failed. Please try again.",
                       u"Koppelen mislukt. Probeer het opnieuw.", u"L’association a échoué. Réessaie.",
                       u"No se pudo vincular. Inténtalo de nuevo.", u"Collegamento non riuscito. Riprova.",
                       u"A associação falhou. Tente novamente."});
  }
  return text;
}

}  // namespace

LinkedAccountsController::LinkedAccountsController(QObject* parent)
    : LinkedAccountsController(currentAccountTools(), parent) {}

LinkedAccountsController::LinkedAccountsController(AccountTools tools, QObject* parent)
    : QObject(parent), m_question(std::make_unique<ConfirmQuestion>()) {
  // The defaults go in before anything is wrapped, so the snack bar hook wrapped below is the
  // app's if the source gave none.
  tools = withAppDefaults(std::move(tools), this);
  // Moving the hooks out leaves tools.server and tools.linking untouched for the state below.
  ScreenHooks hooks = askingThrough(std::move(tools.hooks), *m_question);
  // The state asks in German; the question is shown in the current language.
  hooks.confirm = [ask = hooks.confirm, removing = m_removing](ConfirmRequest request) {
    // The label comes from the string unlink() wrote and is read at the time of asking, not when
    // the hook is made. The capture shares that string, so the hook needs no pointer to the
    // controller.
    const QString label = providerLabel(*removing);
    // Title, text and both button labels are replaced; the emphasis and the destructive flag stay
    // as the state set them.
    request.title = withLabel({u"{label} entfernen", u"Remove {label}", u"{label} verwijderen", u"Retirer {label}",
                               u"Quitar {label}", u"Rimuovi {label}", u"Remover {label}"},
                              label);
    request.text = withLabel(
        {u"Verknüpfung mit {label} entfernen? Du meldest dich weiterhin mit deinem Passkey an und kannst {label} "
         u"später wieder verknüpfen.",
         u"Remove the link with {label}? You will still sign in with your passkey and can link {label} again later.",
         u"Koppeling met {label} verwijderen? Je meldt je nog steeds aan met je passkey en kunt {label} later "
         u"opnieuw koppelen.",
         u"Supprimer l’association avec {label} ? Tu te connectes toujours avec ta clé d’accès et tu pourras "
         u"associer {label} plus tard.",
         u"¿Quitar la vinculación con {label}? Seguirás iniciando sesión con tu llave de acceso y podrás vincular "
         u"{label} más tarde.",
         u"Rimuovere il collegamento con {label}? Continuerai ad accedere con la tua passkey e potrai collegare "
         u"{label} di nuovo più tardi.",
         u"Remover a associação com {label}? Continua a iniciar sessão com a sua chave de acesso e pode associar "
         u"{label} novamente mais tarde."},
        label);
    request.cancelLabel = ui::I18n::translate(QStringLiteral("Abbrechen"));
    request.confirmLabel = ui::I18n::translate(QStringLiteral("Entfernen"));
    // `ask` is the hook that opens the question, captured before hooks.confirm was overwritten, so
    // the new hook does not call itself. It goes into a fresh ScreenHooks because the request is
    // sent through that type's ask().
    ScreenHooks asking;
    asking.confirm = ask;
    return asking.ask(std::move(request));
  };
  // Here too the old hook is captured before the new one takes its place, and it gets the
  // translated text.
  hooks.snackBar = [show = hooks.snackBar](const QString& text) {
    if (show) show(localizedSnack(text));
  };
  // Built last, as it takes the finished hooks; without a server it gets a default AccountServer
  // and a token hook that yields no token.
  m_state = std::make_unique<LinkedAccountsState>(AccountManagementApi(tools.server.value_or(AccountServer{})),
                                                  std::move(tools.linking), std::move(hooks));
  connect(m_state.get(), &LinkedAccountsState::changed, this, &LinkedAccountsController::changed);
}

QString LinkedAccountsController::labelLinkedAccounts() {
  return inlineText({u"Verknüpfte Konten", u"Linked accounts", u"Gekoppelde accounts", u"Comptes associés",
                     u"Cuentas vinculadas", u"Account collegati", u"Contas associadas"});
}

QVariantList LinkedAccountsController::linked() const {
  QVariantList rows;
  const QStringList providers = m_state->providers();
  for (const QString& provider : providers) {
    // "provider" keeps the raw name that unlink() expects, while "label" is the form for display.
    rows.append(QVariantMap{{QStringLiteral("provider"), provider},
                            {QStringLiteral("label"), providerLabel(provider)},
                            {QStringLiteral("apple"), provider == QLatin1String("apple")}});
  }
  return rows;
}

QVariantList LinkedAccountsController::linkable() const {
  QVariantList rows;
  const QStringList providers = m_state->linkableProviders();
  for (const QString& provider : providers) {
    // Here the whole button text is built, not just the label: for a provider labelled "Google"
    // the English title is "Link with Google".
    rows.append(QVariantMap{
        {QStringLiteral("provider"), provider},
        {QStringLiteral("title"),
         withLabel({u"Mit {label} verknüpfen", u"Link with {label}", u"Koppelen met {label}", u"Associer à {label}",
                    u"Vincular con {label}", u"Collega con {label}", u"Associar a {label}"},
                   providerLabel(provider))},
        {QStringLiteral("apple"), provider == QLatin1String("apple")}});
  }
  return rows;
}

QVariantMap LinkedAccountsController::texts() const {
  return {
      {QStringLiteral("title"), labelLinkedAccounts()},
      {QStringLiteral("retry"), ui::I18n::translate(QStringLiteral("Erneut versuchen"))},
      {QStringLiteral("remove"), ui::I18n::translate(QStringLiteral("Entfernen"))},
      {QStringLiteral("passkeyNote"),
       inlineText(
           {u"Richte zuerst einen Passkey ein, um die Verknüpfung entfernen zu können – sonst hättest du keinen "
            u"Anmeldeweg mehr.",
            u"Set up a passkey first to be able to remove the link – otherwise you would have no way to sign in.",
            u"Stel eerst een passkey in om de koppeling te kunnen verwijderen – anders heb je geen manier meer om "
            u"je aan te melden.",
            u"Configure d’abord une clé d’accès pour pouvoir supprimer l’association – sinon tu n’aurais plus "
            u"aucun moyen de te connecter.",
            u"Configura primero una llave de acceso para poder quitar la vinculación; de lo contrario, no tendrías "
            u"forma de iniciar sesión.",
            u"Configura prima una passkey per poter rimuovere il collegamento, altrimenti non avresti più modo di "
            u"accedere.",
            u"Configure primeiro uma chave de acesso para poder remover a associação – caso contrário, não teria "
            u"forma de iniciar sessão."})},
      {QStringLiteral("none"), inlineText({u"Dieses Konto ist mit keinem Google- oder Apple-Konto verknüpft.",
                                           u"This account is not linked to any Google or Apple account.",
                                           u"Dit account is niet gekoppeld aan een Google- of Apple-account.",
                                           u"Ce compte n’est associé à aucun compte Google ou Apple.",
                                           u"Esta cuenta no está vinculada a ninguna cuenta de Google o Apple.",
                                           u"Questo account non è collegato ad alcun account Google o Apple.",
                                           u"Esta conta não está associada a nenhuma conta Google ou Apple."})},
      {QStringLiteral("more"),
       inlineText({u"Weiteres Konto verknüpfen", u"Link another account", u"Nog een account koppelen",
                   u"Associer un autre compte", u"Vincular otra cuenta", u"Collega un altro account",
                   u"Associar outra conta"})},
  };
}

void LinkedAccountsController::start() {
  // Only the first call loads; later loads go through retry(), which ignores the flag.
  if (m_started) return;
  m_started = true;
  backend::startDetached(m_state->load());
}

void LinkedAccountsController::retry() { backend::startDetached(m_state->load()); }

void LinkedAccountsController::link(const QString& provider) {
  // While the state is busy a request is dropped, not queued.
  if (m_state->busy()) return;
  backend::startDetached(m_state->link(provider));
}

void LinkedAccountsController::unlink(const QString& provider) {
  // The check also guards the write below: a call while the state is busy must not change the name
  // that a running removal's question reads.
  if (m_state->busy()) return;
  *m_removing = provider;
  // The name is stored before the task starts, because the confirm hook reads it once the state
  // asks.
  backend::startDetached(m_state->unlink(provider));
}

}  // namespace diz::accounts

#include "moc_linked_accounts_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
