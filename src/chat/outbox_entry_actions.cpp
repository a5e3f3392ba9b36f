/*
 * Puts an outbox entry into words for its card and carries out the user's decision on it. The free
 * functions derive title, state and button texts from the entry, and OutboxEntryActions acts on
 * the outbox through the callbacks in its Parts. Both coroutines copy what they need later out of
 * m_parts before their first co_await, as the card may be gone when they resume, and check the
 * outbox's guard after a wait.
 */
#include "chat/outbox_entry_actions.h"

#include "backend/base/detached_task.h"
#include "backend/base/json.h"
#include "backend/outbox/state_outbox.h"
#include "backend/outbox/state_outbox_sender.h"
#include "base/text.h"
#include "ui/i18n.h"

#include <QStringList>

#include <array>

namespace diz::chat {

namespace {

constexpr int kTitleLength = 60;

// Only its place ties a text to its language, so each list must keep the order German, English,
// Dutch, French, Spanish, Italian, Portuguese. A shorter list would still compile and end in null
// pointers.
QVariantMap texts(const std::array<const char16_t*, 7>& byLanguage) { return ui::I18n::languageMap(byLanguage); }

QString titleFromType(const QString& type) {
  const QStringList parts = type.split(QLatin1Char('.'), Qt::SkipEmptyParts);
  // A type that is empty or made of dots only has no parts and is returned as it is. Otherwise
  // "com.diz.shopping_list" becomes "Shopping list".
  if (parts.isEmpty()) return type;
  QString words = parts.last();
  words.replace(QLatin1Char('_'), QLatin1Char(' '));
  if (!words.isEmpty()) words[0] = words.at(0).toUpper();
  return words;
}

}  // namespace

QString outboxEntryTitle(const backend::KorbEintrag& entry) {
  if (entry.content.is_object()) {
    // The order is the precedence: an entry with both a name and a body is titled by its name.
    // Fields that are no strings or hold only blanks are passed over.
    for (const char* key : {"titel", "title", "name", "bezeichnung", "description", "beschreibung", "text", "body"}) {
      const auto it = entry.content.find(key);
      if (it == entry.content.end() || !it->is_string()) continue;
      const QString text = toQString(it->get<std::string>()).simplified();
      if (text.isEmpty()) continue;
      // A text of 60 UTF-16 units stays whole; one of 61 becomes its first 60 and the ellipsis.
      return text.size() > kTitleLength ? text.left(kTitleLength) + QStringLiteral("…") : text;
    }
  }
  return titleFromType(entry.type);
}

OutboxEntryState outboxEntryState(const backend::KorbEintrag& entry) {
  // The error is tested first, so an entry with both an error and a foreign copy counts as
  // refused.
  if (entry.error) return OutboxEntryState::refused;
  if (entry.foreign) return OutboxEntryState::conflict;
  return OutboxEntryState::waiting;
}

QVariantMap outboxStatusTexts(OutboxEntryState state) {
  switch (state) {
    case OutboxEntryState::refused:
      return texts({u"Konnte nicht gespeichert werden", u"Could not be saved", u"Kon niet worden opgeslagen",
                    u"N'a pas pu être enregistré", u"No se pudo guardar", u"Non è stato possibile salvare",
                    u"Não foi possível guardar"});
    case OutboxEntryState::conflict:
      return texts({u"Jemand anderes hat das inzwischen geändert", u"Someone else has changed this in the meantime",
                    u"Iemand anders heeft dit inmiddels gewijzigd", u"Quelqu'un d'autre l'a modifié entre-temps",
                    u"Otra persona lo ha cambiado mientras tanto", u"Nel frattempo qualcun altro l'ha modificato",
                    u"Entretanto, outra pessoa alterou isto"});
    // Leaves the switch for the return below, which also serves a value outside the enum.
    case OutboxEntryState::waiting: break;
  }
  return texts({u"Wartet auf Verbindung", u"Waiting for connection", u"Wacht op verbinding", u"En attente de connexion",
                u"Esperando conexión", u"In attesa di connessione", u"A aguardar ligação"});
}

QVariantMap outboxResendTexts(const backend::KorbEintrag& entry) {
  // Tests the foreign copy alone, just as resend does, so the label fits the action. An entry with
  // both an error and a foreign copy reads as refused but offers to keep the own version.
  if (entry.foreign) {
    return texts({u"Meine Fassung übernehmen", u"Keep my version", u"Mijn versie behouden", u"Garder ma version",
                  u"Conservar mi versión", u"Mantieni la mia versione", u"Manter a minha versão"});
  }
  return texts({u"Erneut versuchen", u"Try again", u"Opnieuw proberen", u"Réessayer", u"Intentar de nuevo", u"Riprova",
                u"Tentar novamente"});
}

QVariantMap outboxDiscardTexts() {
  return texts({u"Änderung verwerfen", u"Discard change", u"Wijziging verwerpen", u"Abandonner la modification",
                u"Descartar el cambio", u"Scarta la modifica", u"Descartar a alteração"});
}

QVariantMap outboxDiscardedTexts() {
  return texts({u"Verworfen", u"Discarded", u"Verworpen", u"Abandonné", u"Descartado", u"Scartato", u"Descartado"});
}

QVariantMap outboxCancelTexts() {
  return texts({u"Abbrechen", u"Cancel", u"Annuleren", u"Annuler", u"Cancelar", u"Annulla", u"Cancelar"});
}

QVariantMap outboxDeleteTexts() {
  return texts({u"Löschen", u"Delete", u"Verwijderen", u"Supprimer", u"Eliminar", u"Elimina", u"Excluir"});
}

QString OutboxEntryCard::statusLine(const QString& status, const QString& roomLabel) {
  return roomLabel.isEmpty() ? status : status + QStringLiteral(" · ") + roomLabel;
}

QString OutboxEntryActions::pick(const QVariantMap& byCode) const {
  // Without a callback the German text is taken; a map that lacks it gives an empty string.
  return m_parts.pick ? m_parts.pick(byCode) : byCode.value(QStringLiteral("de")).toString();
}

QCoro::Task<void> OutboxEntryActions::resend(QString itemKey) {
  backend::StateOutbox& outbox = m_parts.outbox;
  const SenderSource senderOf = m_parts.sender;
  const backend::LifetimeGuard guard = outbox.lifetimeGuard();
  const backend::KorbEintrag* entry = outbox.entry(itemKey);
  // The entry is looked up at the time of the click, not when the card was drawn. An unknown key
  // goes to retry, which leaves the answer to the outbox.
  if (entry && entry->foreign) {
    co_await outbox.keepOwnVersion(itemKey);
  } else {
    co_await outbox.retry(itemKey);
  }
  guard.check();
  // Asked for only after the wait, so the delivery installed by now is used.
  const std::shared_ptr<backend::StateOutboxSender> sender = senderOf ? senderOf() : nullptr;
  // A delivery under way answers at once without delivering twice.
  if (sender && !sender->isRunning()) {
    // The sender is passed as a parameter because parameters live in the coroutine's frame and
    // hold it until run ends; a capture would go with the temporary lambda. resend itself does not
    // wait for the delivery.
    backend::startDetached(
        [](std::shared_ptr<backend::StateOutboxSender> held) -> QCoro::Task<void> { co_await held->run(); }(sender));
  }
}

QCoro::Task<bool> OutboxEntryActions::confirmDiscard(QString itemKey) {
  backend::StateOutbox& outbox = m_parts.outbox;
  const Confirm confirm = m_parts.confirm;
  const Snack snack = m_parts.snack;
  const backend::KorbEintrag* entry = outbox.entry(itemKey);
  // Without a way to ask, nothing is discarded.
  if (!entry || !confirm) co_return false;
  // The question and the later notice are worded before the wait, while m_parts and the entry
  // pointer can still be read.
  DiscardQuestion question{pick(outboxDiscardTexts()), outboxEntryTitle(*entry), pick(outboxCancelTexts()),
                           pick(outboxDeleteTexts())};
  const QString discarded = pick(outboxDiscardedTexts());
  const backend::LifetimeGuard guard = outbox.lifetimeGuard();
  const bool yes = co_await confirm(std::move(question));
  guard.check();
  if (!yes) co_return false;
  co_await outbox.remove(itemKey);
  guard.check();
  if (snack) snack(discarded, kSnackDuration);
  co_return true;
}

}  // namespace diz::chat
