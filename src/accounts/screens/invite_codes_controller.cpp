/*
 * Backs the invitation screen: an InviteCodesState makes the code and keeps it with its expiry and
 * error, and this controller turns them into lines for display. create() runs the state's request
 * as a detached task, and the state's changed signal is passed on to refresh the bound properties.
 * copy() and share() work on the code the state holds and do nothing without one.
 */
#include "accounts/screens/invite_codes_controller.h"

#include "accounts/screens/inline_texts.h"
#include "backend/base/detached_task.h"
#include "ui/formats.h"
#include "ui/i18n.h"

#include <QDateTime>

namespace diz::accounts {

InviteCodesController::InviteCodesController(QObject* parent) : InviteCodesController(currentAccountTools(), parent) {}

InviteCodesController::InviteCodesController(AccountTools tools, QObject* parent)
    : QObject(parent), m_tools(withAppDefaults(std::move(tools), this)) {
  // The state takes a copy of the hooks, since copyCode() still needs those in m_tools later.
  m_state =
      std::make_unique<InviteCodesState>(AccountManagementApi(m_tools.server.value_or(AccountServer{})), m_tools.hooks);
  connect(m_state.get(), &InviteCodesState::changed, this, &InviteCodesController::changed);
}

QString InviteCodesController::expiryLine() const {
  const std::optional<qint64> expiresAt = m_state->inviteExpiresAt();
  if (!expiresAt) return {};
  // The expiry is in seconds since the epoch and the day is the user's local one: 1772841600 is
  // midnight UTC on 7 March 2026, so it reads 07.03.2026 in Berlin but 06.03.2026 in New York.
  const QDate day = QDateTime::fromSecsSinceEpoch(*expiresAt).toLocalTime().date();
  return ui::I18n::translate(QStringLiteral("Gültig bis {datum}"), {{QStringLiteral("datum"), ui::formatDateDmy(day)}});
}

QString InviteCodesController::errorText() const {
  const QString text = m_state->errorText().value_or(QString());
  // The limit's text is the app's own; the others are the server's or already the user's.
  return text == InviteCodesState::limitReachedText() ? ui::I18n::translate(text) : text;
}

QString InviteCodesController::createLabel() const {
  return ui::I18n::translate(hasCode() ? QStringLiteral("Weitere Einladung erstellen")
                                       : QStringLiteral("Einladung erstellen"));
}

QVariantMap InviteCodesController::texts() const {
  return {
      {QStringLiteral("title"), ui::I18n::translate(QStringLiteral("Einladungen"))},
      {QStringLiteral("heading"), ui::I18n::translate(QStringLiteral("Lade jemanden ein"))},
      {QStringLiteral("intro"), ui::I18n::translate(QStringLiteral(
                                    "Erstelle einen Einladungs-Code. Er ist einmalig verwendbar und 7 Tage gültig. "
                                    "Pro Mitglied können bis zu 5 offene Einladungen gleichzeitig bestehen."))},
      {QStringLiteral("copy"), inlineText(u"Kopieren", u"Copy")},
      {QStringLiteral("share"), ui::I18n::translate(QStringLiteral("Teilen"))},
  };
}

QString InviteCodesController::shareText(const QString& code) {
  return ui::I18n::translate(
      QStringLiteral("Du bist eingeladen, {app} beizutreten.\n\nGib bei der Registrierung diesen Einladungs-Code ein:\n"
                     "{code}"),
      {{QStringLiteral("app"), QStringLiteral("Vynora")}, {QStringLiteral("code"), code}});
}

void InviteCodesController::create() { backend::startDetached(m_state->createInvite()); }

void InviteCodesController::copy() {
  // Without a code, code() would give an empty string, which is nothing to copy.
  if (!hasCode()) return;
  backend::startDetached(copyCode(code()));
}

QCoro::Task<void> InviteCodesController::copyCode(QString code) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // The function and the hooks are copied into the coroutine, and the code is passed by value, so
  // that none of them is read from the controller after the wait, when it may be gone.
  const std::function<QCoro::Task<void>(QString)> copySecret = m_tools.copySecret;
  const ScreenHooks hooks = m_tools.hooks;
  if (copySecret) co_await copySecret(std::move(code));
  // Has to follow the wait and precede the snack bar: if the controller was destroyed meanwhile,
  // the task ends here.
  guard.check();
  hooks.showSnackBar(ui::I18n::translate(QStringLiteral("Code kopiert")));
}

void InviteCodesController::share() {
  if (!hasCode()) return;
  const std::function<void(QString)> share = m_tools.share;
  if (share) share(shareText(code()));
}

}  // namespace diz::accounts

#include "moc_invite_codes_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
