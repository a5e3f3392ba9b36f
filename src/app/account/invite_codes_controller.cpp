/*
 * Puts the invite-code screen's texts and actions on top of InviteCodesState, which does the
 * requests and holds the code, its expiry and the error. The state's changes are passed on as the
 * controller's own signal. Creating and copying run as detached coroutines, so the calls from the
 * screen return without waiting for them.
 */
#include "app/account/invite_codes_controller.h"

#include "app/account/inline_texts.h"
#include "app/i18n.h"
#include "app/text/formats.h"
#include "backend/base/detached_task.h"

#include <QDateTime>

namespace diz::app {

InviteCodesController::InviteCodesController(QObject* parent) : InviteCodesController(currentAccountTools(), parent) {}

// Tools given directly may lack hooks, so the defaults are filled in here as well; for those from
// currentAccountTools this second pass adds nothing.
InviteCodesController::InviteCodesController(AccountTools tools, QObject* parent)
    : QObject(parent), m_tools(withAppDefaults(std::move(tools))) {
  // Without a server the state gets a default-made one, and withAppDefaults has already made the
  // token hook answer none.
  m_state = std::make_unique<accounts::InviteCodesState>(
      accounts::AccountManagementApi(m_tools.server.value_or(accounts::AccountServer{})), m_tools.hooks);
  connect(m_state.get(), &accounts::InviteCodesState::changed, this, &InviteCodesController::changed);
}

QString InviteCodesController::expiryLine() const {
  const std::optional<qint64> expiresAt = m_state->inviteExpiresAt();
  if (!expiresAt) return {};
  // The day is taken in local time: an expiry at 23:30 UTC on 3 March reads as 4 March in a zone
  // one hour ahead.
  const QDate day = QDateTime::fromSecsSinceEpoch(*expiresAt).toLocalTime().date();
  return I18n::translate(QStringLiteral("Gültig bis {datum}"), {{QStringLiteral("datum"), formatDateDmy(day)}});
}

QString InviteCodesController::errorText() const {
  const QString text = m_state->errorText().value_or(QString());
  // The limit's text is the app's own; the others are the server's or already the user's.
  return text == accounts::InviteCodesState::limitReachedText() ? I18n::translate(text) : text;
}

QString InviteCodesController::createLabel() const {
  return I18n::translate(hasCode() ? QStringLiteral("Weitere Einladung erstellen")
                                   : QStringLiteral("Einladung erstellen"));
}

// Texts are looked up at each call, by their German wording as the key, except "copy", which
// brings both languages along.
QVariantMap InviteCodesController::texts() const {
  return {
      {QStringLiteral("title"), I18n::translate(QStringLiteral("Einladungen"))},
      {QStringLiteral("heading"), I18n::translate(QStringLiteral("Lade jemanden ein"))},
      {QStringLiteral("intro"),
       I18n::translate(QStringLiteral("Erstelle einen Einladungs-Code. Er ist einmalig verwendbar und 7 Tage gültig. "
                                      "Pro Mitglied können bis zu 5 offene Einladungen gleichzeitig bestehen."))},
      {QStringLiteral("copy"), inlineText(u"Kopieren", u"Copy")},
      {QStringLiteral("share"), I18n::translate(QStringLiteral("Teilen"))},
  };
}

// The placeholders are filled by name, so a translation must keep {app} and {code} spelled as
// here.
QString InviteCodesController::shareText(const QString& code) {
  return I18n::translate(
      QStringLiteral("Du bist eingeladen, {app} beizutreten.\n\nGib bei der Registrierung diesen Einladungs-Code ein:\n"
                     "{code}"),
      {{QStringLiteral("app"), QStringLiteral("Vynora")}, {QStringLiteral("code"), code}});
}

void InviteCodesController::create() { backend::startDetached(m_state->createInvite()); }

void InviteCodesController::copy() {
  if (!hasCode()) return;
  backend::startDetached(copyCode(code()));
}

// The code is taken by value because the coroutine may outlive the caller's string. The copy
// function and the hooks are copied before the await, so the lines after it read no member.
QCoro::Task<void> InviteCodesController::copyCode(QString code) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::function<QCoro::Task<void>(QString)> copySecret = m_tools.copySecret;
  const accounts::ScreenHooks hooks = m_tools.hooks;
  if (copySecret) co_await copySecret(std::move(code));
  guard.check();
  hooks.showSnackBar(I18n::translate(QStringLiteral("Code kopiert")));
}

void InviteCodesController::share() {
  if (!hasCode()) return;
  const std::function<void(QString)> share = m_tools.share;
  if (share) share(shareText(code()));
}

}  // namespace diz::app
