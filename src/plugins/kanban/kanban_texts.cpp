/*
 * Supplies the translated wording of the refusals the kanban writes fail with, as one constant
 * block that kanbanTexts() hands out in a list.
 */
#include "plugins/kanban/kanban_texts.h"

namespace diz::kanban {

namespace {

const ui::TranslationBlock kKanbanTexts = {
    {u"Nur die Moderation oder wer die Karte angelegt hat, darf sie löschen.",
     {u"Only moderators or whoever created the card may delete it.",
      u"Alleen de moderatie of wie de kaart heeft aangemaakt, mag hem verwijderen.",
      u"Seuls la modération ou la personne qui a créé la carte peuvent la supprimer.",
      u"Solo la moderación o quien creó la tarjeta puede eliminarla.",
      u"Solo la moderazione o chi ha creato la scheda può eliminarla.",
      u"Só a moderação ou quem criou o cartão o pode eliminar."}},
    {u"Karte nicht gefunden.",
     {u"Card not found.", u"Kaart niet gevonden.", u"Carte introuvable.", u"Tarjeta no encontrada.",
      u"Scheda non trovata.", u"Cartão não encontrado."}},
    {u"Upload fehlgeschlagen",
     {u"Upload failed", u"Uploaden mislukt", u"Échec du téléversement", u"Error al subir", u"Caricamento non riuscito",
      u"Falha no carregamento"}},
    {u"Keine Berechtigung",
     {u"No permission", u"Geen toestemming", u"Aucune autorisation", u"Sin permiso", u"Nessuna autorizzazione",
      u"Sem permissão"}},
};

}  // namespace

QList<ui::TranslationBlock> kanbanTexts() { return {kKanbanTexts}; }

}  // namespace diz::kanban
