/*
 * Holds the state of the dialog that confirms a space's deletion and runs the deletion as a
 * detached task. The setters store the input and emit changed() on a real change; deleteSpace()
 * goes ahead only when canConfirm() agrees and a rail state exists. The task works on copies of
 * the space id and farewell and may outlive the dialog, so it checks the lifetime guard before it
 * touches the controller again. On success it clears the rail's selection and navigates home;
 * either way finished() is the last signal.
 */
#include "spaces/tab/space_deletion_controller.h"

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/services/rooms_facade.h"
#include "spaces/tab/space_deletion.h"
#include "spaces/tab/space_rail_state.h"
#include "spaces/tab/space_texts.h"
#include "ui/navigation.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

namespace diz::spacenav {

SpaceDeletionController::SpaceDeletionController(QObject* parent) : QObject(parent) {}

// Notes that a state was handed over, so state() answers with that one even when it is null.
SpaceDeletionController::SpaceDeletionController(SpaceRailState* state, QObject* parent)
    : QObject(parent), m_state(state), m_givenState(true) {}

SpaceRailState* SpaceDeletionController::state() const {
  // A given state that has gone yields null rather than falling back to the installed one, so
  // callers have to check the result.
  return m_givenState ? m_state.data() : installedSpaceRailState();
}

void SpaceDeletionController::setSpaceId(const QString& spaceId) {
  // Setting the same id again keeps what was typed. Another id clears it, so a name or farewell
  // entered for one space cannot carry over to the next.
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  m_typed.clear();
  m_farewell.clear();
  emit changed();
}

QString SpaceDeletionController::spaceName() const {
  SpaceRailState* rail = state();
  if (!rail) return {};
  const std::optional<backend::DizRoom> space = rail->graph().roomsFacade().room(m_spaceId);
  // Empty without a rail state or when the room is unknown; typedNameMatches() refuses an empty
  // name.
  return space ? space->name : QString();
}

void SpaceDeletionController::setFarewell(const QString& text) {
  // An unchanged text emits nothing, which keeps a two-way bound input field from triggering
  // itself.
  if (text == m_farewell) return;
  m_farewell = text;
  emit changed();
}

void SpaceDeletionController::setTypedName(const QString& text) {
  if (text == m_typed) return;
  m_typed = text;
  emit changed();
}

// Asks for the same things spacenav::deleteSpace checks again before it starts: a known space that
// is not the community space, and an own level of at least 100. This answer only covers the moment
// of the call, as levels can change before the deletion runs.
bool SpaceDeletionController::mayDelete() const {
  SpaceRailState* rail = state();
  if (!rail || m_spaceId.isEmpty() || m_spaceId == rail->communitySpaceId()) return false;
  backend::RoomsFacade& rooms = rail->graph().roomsFacade();
  return rooms.room(m_spaceId).has_value() && rooms.ownPowerLevel(m_spaceId) >= 100;
}

bool SpaceDeletionController::typedNameMatches(const QString& name, const QString& typed) {
  // Spaces around the typed text are forgiven, case is not: for "Garden", " Garden " matches and
  // "garden" does not. A blank name matches nothing, so an empty input field cannot confirm a
  // space whose name is unknown.
  return !name.trimmed().isEmpty() && typed.trimmed() == name;
}

// The number is the count of report lines, not of rooms: a channel with two failed kicks and a
// failed leave gives 3, in English "Space deleted — 3 steps failed." The placeholder {n} is filled
// in after the language was picked, so each wording has to contain it.
QString SpaceDeletionController::doneText(int failures) {
  if (failures == 0) {
    return spaceText({u"Space gelöscht.", u"Space deleted.", u"Space verwijderd.", u"Espace supprimé.",
                      u"Espacio eliminado.", u"Spazio eliminato.", u"Espaço eliminado."});
  }
  return spaceText({u"Space gelöscht — {n} Schritte sind fehlgeschlagen.", u"Space deleted — {n} steps failed.",
                    u"Space verwijderd — {n} stappen zijn mislukt.", u"Espace supprimé — {n} étapes ont échoué.",
                    u"Espacio eliminado — fallaron {n} pasos.", u"Spazio eliminato — {n} passaggi non riusciti.",
                    u"Espaço eliminado — {n} passos falharam."})
      .replace(QStringLiteral("{n}"), QString::number(failures));
}

// The wordings in each list stand in the same order as in doneText(): German, English, Dutch,
// French, Spanish, Italian, Portuguese. A new text has to keep it, since nothing but the position
// ties a wording to its language. The keys are plain strings, so a renamed one is not caught when
// compiling.
QVariantMap SpaceDeletionController::texts() const {
  return {
      {QStringLiteral("title"),
       spaceText({u"Space endgültig löschen?", u"Delete space permanently?", u"Space definitief verwijderen?",
                  u"Supprimer définitivement l’espace ?", u"¿Eliminar el espacio definitivamente?",
                  u"Eliminare definitivamente lo spazio?", u"Eliminar o espaço definitivamente?"})},
      {QStringLiteral("warning"),
       spaceText({u"Diese Aktion ist nicht umkehrbar. Alle Channels und Bereiche werden gelöscht, alle Mitglieder "
                  u"entfernt. Tippe den Namen des Spaces zur Bestätigung ein.",
                  u"This action cannot be undone. All channels and sections will be deleted and all members "
                  u"removed. Type the name of the space to confirm.",
                  u"Deze actie kan niet ongedaan worden gemaakt. Alle channels en secties worden verwijderd en alle "
                  u"leden verwijderd. Typ de naam van de space ter bevestiging.",
                  u"Cette action est irréversible. Tous les canaux et sections seront supprimés et tous les membres "
                  u"retirés. Saisis le nom de l’espace pour confirmer.",
                  u"Esta acción no se puede deshacer. Se eliminarán todos los canales y secciones y se quitará a "
                  u"todos los miembros. Escribe el nombre del espacio para confirmar.",
                  u"Questa azione non può essere annullata. Tutti i canali e le sezioni verranno eliminati e tutti "
                  u"i membri rimossi. Digita il nome dello spazio per confermare.",
                  u"Esta ação não pode ser desfeita. Todos os canais e secções serão eliminados e todos os membros "
                  u"removidos. Escreve o nome do espaço para confirmar."})},
      {QStringLiteral("farewellHint"), spaceText({u"Optionale Abschiedsnachricht (wird in alle Channels gesendet)",
                                                  u"Optional farewell message (sent to all channels)",
                                                  u"Optioneel afscheidsbericht (wordt naar alle channels gestuurd)",
                                                  u"Message d’adieu facultatif (envoyé dans tous les canaux)",
                                                  u"Mensaje de despedida opcional (se envía a todos los canales)",
                                                  u"Messaggio di commiato facoltativo (inviato a tutti i canali)",
                                                  u"Mensagem de despedida opcional (enviada para todos os canais)"})},
      {QStringLiteral("nameLabel"), spaceText({u"Name des Spaces zur Bestätigung", u"Name of the space to confirm",
                                               u"Naam van de space ter bevestiging", u"Nom de l’espace pour confirmer",
                                               u"Nombre del espacio para confirmar",
                                               u"Nome dello spazio per confermare", u"Nome do espaço para confirmar"})},
      {QStringLiteral("cancel"),
       spaceText({u"Abbrechen", u"Cancel", u"Annuleren", u"Annuler", u"Cancelar", u"Annulla", u"Cancelar"})},
      {QStringLiteral("delete"),
       spaceText({u"Space löschen", u"Delete space", u"Space verwijderen", u"Supprimer l’espace", u"Eliminar espacio",
                  u"Elimina spazio", u"Eliminar espaço"})},
      {QStringLiteral("deleting"),
       spaceText({u"Space wird gelöscht…", u"Deleting space…", u"Space wordt verwijderd…", u"Suppression de l’espace…",
                  u"Eliminando el espacio…", u"Eliminazione dello spazio…", u"A eliminar o espaço…"})},
  };
}

void SpaceDeletionController::deleteSpace() {
  SpaceRailState* rail = state();
  if (!canConfirm() || !rail) return;
  // Raised and announced before the task starts. Set afterwards, it could overwrite the false of a
  // task that had already finished.
  m_busy = true;
  emit changed();
  const QString trimmed = m_farewell.trimmed();
  // A farewell of blanks only becomes none, so no message is sent; " Bye " goes out as "Bye".
  const std::optional<QString> farewell = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
  // The lambda captures nothing on purpose: captures would live in the temporary closure, which is
  // gone after this statement, while parameters are moved or copied into the coroutine's frame.
  // The copied space id also keeps a later setSpaceId() from changing which space is being
  // deleted.
  backend::startDetached([](SpaceDeletionController* self, backend::LifetimeGuard guard, QPointer<SpaceRailState> rail,
                            QString spaceId, std::optional<QString> farewell) -> QCoro::Task<void> {
    backend::AccountGraph& graph = rail->graph();
    // Keeps the graph alive to the end of the task, even if the rail state goes away meanwhile.
    const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
    std::optional<SpaceDeletionReport> report;
    std::exception_ptr failure;
    try {
      // The qualified name is needed: inside this class a bare deleteSpace would find the member
      // function.
      report = co_await spacenav::deleteSpace(graph, spaceId, farewell, rail->communitySpaceId());
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      // Kept as a pointer because both the outcome text and the snack bar need the error after the
      // handler has ended.
      failure = std::current_exception();
    }
    // The deletion ran to its end; what follows only while the dialog is still there.
    if (!guard.alive()) co_return;
    self->m_busy = false;
    if (failure) {
      self->m_outcome = ui::userErrorText(failure);
      emit self->changed();
      ui::showErrorSnack(QPointer<QObject>(self), failure);
      // A failure leaves the selection and the page as they are, so the dialog can show the
      // outcome.
      emit self->finished(false);
      co_return;
    }
    // With no failure stored, the report is set. Steps that failed on the way still count as
    // success and only change the text.
    self->m_outcome = doneText(int(report->failures.size()));
    emit self->changed();
    ui::showSnack(QPointer<QObject>(self), self->m_outcome);
    if (rail) {
      // The deleted space must not stay selected. This suspends, so the rail pointer is tested
      // again before its next use.
      co_await rail->selectSpace(std::nullopt);
      if (rail) rail->dropStaleSelection();
    }
    if (!guard.alive()) co_return;
    // The guard was asked again just above because `self` is a raw pointer and the dialog may have
    // closed during selectSpace(). Without a navigation, finished(true) is still emitted.
    if (ui::Navigation* navigation = ui::Navigation::of(self)) navigation->go(QStringLiteral("/"));
    emit self->finished(true);
  }(this, m_lifetime.guard(), QPointer<SpaceRailState>(rail), m_spaceId, farewell));
}

}  // namespace diz::spacenav

#include "moc_space_deletion_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
