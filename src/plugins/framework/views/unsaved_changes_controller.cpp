/*
 * Lists the outbox's unsent changes for QML and runs the resend and discard choices on them. Each
 * outbox change leads to rebuild(), which turns the entries into rows and emits changed() when
 * they differ. An action builds a fresh OutboxEntryCard from m_parts and moves it into a detached
 * coroutine, which can outlast the screen. For a discard, the card's confirm step publishes
 * m_question and waits on m_answer until answer() clears the question and passes the user's choice
 * on.
 */
#include "plugins/framework/views/unsaved_changes_controller.h"

#include "backend/base/detached_task.h"
#include "backend/base/lifetime_token.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/outbox/state_outbox.h"
#include "backend/services/rooms_facade.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"

namespace diz::plugins {

namespace {

// Anything other than refused or conflict ends as "waiting", so QML gets one of three words in
// every case.
QString stateName(chat::OutboxEntryState state) {
  switch (state) {
    case chat::OutboxEntryState::refused: return QStringLiteral("refused");
    case chat::OutboxEntryState::conflict: return QStringLiteral("conflict");
    case chat::OutboxEntryState::waiting: break;
  }
  return QStringLiteral("waiting");
}

}  // namespace

UnsavedChangesController::Parts UnsavedChangesController::installedParts() {
  Parts parts;
  // Without an installed backend the outbox stays null: the list is then empty, and resend() and
  // discard() return at once.
  if (!backend::DizBackend::isInstalled()) return parts;
  backend::AccountGraph& graph = backend::DizBackend::instance().graph();
  parts.outbox = &graph.outbox();
  const std::weak_ptr<backend::AccountGraph> weakGraph = graph.weak_from_this();
  // The function holds the graph weakly and gives null once it is gone. The returned pointer
  // points at the sender but shares ownership of the graph, so whoever holds it keeps both alive
  // for as long as the send takes.
  parts.sender = [weakGraph]() -> std::shared_ptr<backend::StateOutboxSender> {
    const std::shared_ptr<backend::AccountGraph> held = weakGraph.lock();
    if (!held) return nullptr;
    // The sender lives as long as the graph that owns it.
    return std::shared_ptr<backend::StateOutboxSender>(held, &held->outboxSender());
  };
  // Asked anew for each row at each rebuild, so the check for an installed backend is repeated
  // here rather than taken from the time the parts were made.
  parts.roomName = [](const QString& roomId) {
    if (!backend::DizBackend::isInstalled()) return QString();
    const std::optional<backend::DizRoom> room = backend::DizBackend::instance().roomsFacade().room(roomId);
    return room ? room->name : QString();
  };
  return parts;
}

UnsavedChangesController::UnsavedChangesController(QObject* parent)
    : UnsavedChangesController(installedParts(), parent) {}

UnsavedChangesController::UnsavedChangesController(Parts parts, QObject* parent)
    : QObject(parent), m_parts(std::move(parts)) {
  if (m_parts.outbox) {
    m_outboxChanges = connect(m_parts.outbox, &backend::StateOutbox::changes, this, &UnsavedChangesController::rebuild);
  }
  rebuild();
}

UnsavedChangesController::~UnsavedChangesController() {
  // The outbox is cut off first, so that nothing the ending coroutine sets off there can lead back
  // into rebuild().
  disconnect(m_outboxChanges);
  // A question still open is answered no, and its coroutine ends without the screen.
  m_answer.reset();
}

// The opening bracket belongs to each translation and the closing one is added after the number: a
// count of 3 gives "Not saved (3)" in English.
QString UnsavedChangesController::labelNotSavedCount(int count) {
  return ui::I18n::pickLocalized(
             ui::I18n::languageMap({u"Nicht gespeichert (", u"Not saved (", u"Niet opgeslagen (", u"Non enregistré (",
                                    u"Sin guardar (", u"Non salvato (", u"Não salvo ("})) +
         QString::number(count) + QLatin1Char(')');
}

QString UnsavedChangesController::emptyText() {
  return ui::I18n::pickLocalized(
      ui::I18n::languageMap({u"Alles gespeichert.", u"Everything saved.", u"Alles opgeslagen.", u"Tout est enregistré.",
                             u"Todo guardado.", u"Tutto salvato.", u"Tudo guardado."}));
}

QString UnsavedChangesController::explanation() {
  return ui::I18n::pickLocalized(ui::I18n::languageMap(
      {u"Diese Änderungen konnten nicht gesendet werden. Sobald wieder Verbindung besteht, gehen sie von selbst "
       u"hinaus.",
       u"These changes could not be sent. As soon as there is a connection again, they will go out by themselves.",
       u"Deze wijzigingen konden niet worden verzonden. Zodra er weer verbinding is, gaan ze vanzelf weg.",
       u"Ces modifications n'ont pas pu être envoyées. Dès que la connexion sera rétablie, elles partiront "
       u"d'elles-mêmes.",
       u"Estos cambios no se pudieron enviar. En cuanto vuelva a haber conexión, se enviarán solos.",
       u"Queste modifiche non sono state inviate. Appena torna la connessione, partiranno da sole.",
       u"Estas alterações não puderam ser enviadas. Assim que houver ligação, serão enviadas automaticamente."}));
}

void UnsavedChangesController::rebuild() {
  QVariantList rows;
  if (m_parts.outbox) {
    for (const backend::KorbEintrag& entry : m_parts.outbox->entries()) {
      const chat::OutboxEntryState state = chat::OutboxEntryCard::stateOf(entry);
      const QString room = m_parts.roomName ? m_parts.roomName(entry.roomId) : QString();
      rows.append(QVariantMap{
          {QStringLiteral("itemKey"), entry.itemKey},
          {QStringLiteral("title"), chat::OutboxEntryCard::titleOf(entry)},
          {QStringLiteral("state"), stateName(state)},
          {QStringLiteral("status"),
           chat::OutboxEntryCard::statusLine(ui::I18n::pickLocalized(chat::outboxStatusTexts(state)), room)},
          {QStringLiteral("choices"), chat::OutboxEntryCard::offersChoices(entry)},
          {QStringLiteral("resendLabel"), ui::I18n::pickLocalized(chat::outboxResendTexts(entry))},
          {QStringLiteral("discardLabel"), ui::I18n::pickLocalized(chat::outboxDiscardTexts())}});
    }
  }
  // The title counts m_entries and shares the changed() signal, so the rows have to be stored
  // before it is emitted. Equal rows leave the cards as they are.
  if (rows == m_entries) return;
  m_entries = rows;
  emit changed();
}

// Needs an outbox, which it dereferences without a check; resend() and discard() test for it
// before they call this. The functions given to the card reach the controller through a QPointer,
// because the card can outlive it.
chat::OutboxEntryCard UnsavedChangesController::card() {
  chat::OutboxEntryActions::Parts parts{*m_parts.outbox};
  parts.sender = m_parts.sender;
  parts.pick = [](const QVariantMap& byCode) { return ui::I18n::pickLocalized(byCode); };
  const QPointer<UnsavedChangesController> self(this);
  parts.confirm = [self](chat::DiscardQuestion question) -> QCoro::Task<bool> {
    if (!self) co_return false;
    self->m_question = {{QStringLiteral("title"), question.title},
                        {QStringLiteral("content"), question.content},
                        {QStringLiteral("cancelLabel"), question.cancelLabel},
                        {QStringLiteral("confirmLabel"), question.confirmLabel}};
    emit self->questionChanged();
    // Suspends until answer() is called or the destructor drops m_answer. The controller may be
    // gone afterwards, so nothing of it is used past this line; clearing m_question is left to
    // answer().
    const bool yes = co_await self->m_answer->wait();
    co_return yes;
  };
  parts.snack = [self](const QString& text, std::chrono::milliseconds duration) {
    // Only while the screen is still shown.
    if (self) ui::SnackBarHost::instance().show(text, ui::SnackBarHost::Kind::Plain, duration);
  };
  return chat::OutboxEntryCard(std::move(parts));
}

void UnsavedChangesController::resend(const QString& itemKey) {
  if (!m_parts.outbox) return;
  // The card moves into the coroutine's frame and so lives through the wait. Only the closing
  // signal needs the screen, hence the check after it.
  backend::startDetached(
      [](chat::OutboxEntryCard card, QString key, QPointer<UnsavedChangesController> self) -> QCoro::Task<void> {
        co_await card.resend(std::move(key));
        if (self) emit self->actionFinished();
      }(card(), itemKey, QPointer<UnsavedChangesController>(this)));
}

void UnsavedChangesController::discard(const QString& itemKey) {
  // m_question and m_answer serve one question at a time, so a further discard is ignored while a
  // dialog is open. Resending stays possible meanwhile.
  if (!m_parts.outbox || !m_question.isEmpty()) return;
  backend::startDetached(
      [](chat::OutboxEntryCard card, QString key, QPointer<UnsavedChangesController> self) -> QCoro::Task<void> {
        co_await card.confirmDiscard(std::move(key));
        if (self) emit self->actionFinished();
      }(card(), itemKey, QPointer<UnsavedChangesController>(this)));
}

void UnsavedChangesController::answer(bool yes) {
  // Only the first answer counts. If a tap on the confirm button sends true and the closing dialog
  // then sends false, the second call finds no question and stops here.
  if (m_question.isEmpty()) return;
  // The question is cleared before the waiting coroutine is answered, so code that runs on from
  // there already finds the dialog closed and can ask again.
  m_question.clear();
  emit questionChanged();
  m_answer->answer(yes);
}

}  // namespace diz::plugins

#include "moc_unsaved_changes_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
