/*
 * Loads the rules text of one space into an editable field, writes it back on request and reports
 * the outcome to the page. Setting the space id fills the text, edits replace it, and a save runs
 * as a detached task that ends in closed(true) or in an error text. Saves are also announced
 * through one shared notice object that outlives the editor. The space id must be set before
 * saving, since it decides where the text goes.
 */
#include "spaces/tab/space_rules_editor_controller.h"

#include "backend/base/detached_task.h"
#include "backend/composition/diz_backend.h"
#include "spaces/space_rules.h"
#include "spaces/tab/space_texts.h"
#include "ui/user_error_text.h"

#include <QPointer>

namespace diz::spacenav {

SpaceRulesEditorController::SpaceRulesEditorController(QObject* parent) : QObject(parent) {}

// Setting the same id again returns early, so an edit in progress is not overwritten by a reload.
// A different id replaces whatever is in the field.
void SpaceRulesEditorController::setSpaceId(const QString& spaceId) {
  if (m_spaceId == spaceId) return;
  m_spaceId = spaceId;
  // A space without rules and a backend that is not installed both end as an empty field; neither
  // sets an error.
  m_text = backend::DizBackend::isInstalled() ? rooms::readSpaceRules(spaceId).value_or(QString()) : QString();
  emit changed();
}

// The early return on equal text stops a two-way binding from bouncing changed() back and forth.
void SpaceRulesEditorController::setText(const QString& text) {
  if (m_text == text) return;
  m_text = text;
  emit changed();
}

QVariantMap SpaceRulesEditorController::texts() const {
  return {
      {QStringLiteral("labelEditRules"),
       spaceText({u"Regeln bearbeiten", u"Edit Rules", u"Regels bewerken", u"Modifier les règles", u"Editar reglas",
                  u"Modifica regole", u"Editar regras"})},
      {QStringLiteral("labelRulesHint"),
       spaceText({u"Schreibe hier die Regeln für deine Community...", u"Write the rules for your community here...",
                  u"Schrijf hier de regels voor je community...", u"Écris ici les règles de ta communauté...",
                  u"Escribe aquí las reglas de tu comunidad...", u"Scrivi qui le regole della tua community...",
                  u"Escreve aqui as regras da tua comunidade..."})},
      {QStringLiteral("labelRulesDescription"),
       spaceText({u"Diese Regeln werden allen Mitgliedern dieser Community angezeigt und müssen vor dem ersten "
                  u"Beitritt akzeptiert werden. Änderungen erfordern eine erneute Zustimmung aller Mitglieder.",
                  u"These rules will be shown to every member of this community and must be accepted before "
                  u"joining for the first time. Changes require every member to agree again.",
                  u"Deze regels worden aan alle leden van deze community getoond en moeten vóór de eerste "
                  u"deelname worden geaccepteerd. Wijzigingen vereisen opnieuw de instemming van alle leden.",
                  u"Ces règles sont affichées à tous les membres de cette communauté et doivent être acceptées "
                  u"avant la première adhésion. Toute modification exige un nouvel accord de tous les membres.",
                  u"Estas reglas se muestran a todos los miembros de esta comunidad y deben aceptarse antes de "
                  u"unirse por primera vez. Los cambios requieren que todos los miembros vuelvan a aceptarlas.",
                  u"Queste regole vengono mostrate a tutti i membri di questa community e devono essere accettate "
                  u"prima del primo ingresso. Le modifiche richiedono un nuovo consenso di tutti i membri.",
                  u"Estas regras são mostradas a todos os membros desta comunidade e têm de ser aceites antes da "
                  u"primeira adesão. As alterações exigem um novo acordo de todos os membros."})},
      {QStringLiteral("labelSave"),
       spaceText({u"Speichern", u"Save", u"Opslaan", u"Enregistrer", u"Guardar", u"Salva", u"Guardar"})},
  };
}

// The function-local static is built on the first call and shared from then on, so a listener
// connected before the editor opens hears the same object that save() emits on.
RulesSavedNotice& RulesSavedNotice::instance() {
  static RulesSavedNotice notice;
  return notice;
}

// Takes a trimmed copy of the text and starts the write; "  Be kind \n" is stored as "Be kind"
// while the field keeps its spaces. Edits made while the task runs are not part of that save.
void SpaceRulesEditorController::save() {
  // A second press during a running save is dropped. The flag is cleared again only on failure;
  // after a success closed(true) ends the page.
  if (m_saving) return;
  m_saving = true;
  m_errorText.clear();
  emit changed();
  backend::startDetached(
      [](QPointer<SpaceRulesEditorController> self, QString spaceId, QString text) -> QCoro::Task<void> {
        try {
          co_await rooms::saveSpaceRules(spaceId, std::move(text));
          // Emitted before the check on self, so the save is announced even when the editor was
          // destroyed while the write was running.
          emit RulesSavedNotice::instance().saved(spaceId);
          if (!self) co_return;
          emit self->closed(true);
        } catch (...) {
          // The editor may be gone after the wait, and its members must not be touched then. The
          // error has nowhere to be shown in that case and is dropped.
          if (!self) co_return;
          self->m_saving = false;
          self->m_errorText = ui::userErrorText(std::current_exception());
          emit self->changed();
        }
      }(QPointer<SpaceRulesEditorController>(this), m_spaceId, m_text.trimmed()));
}

}  // namespace diz::spacenav

#include "moc_space_rules_editor_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
