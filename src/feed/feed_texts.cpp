/*
 * Builds the map of screen texts that QML reads by key. A static table holds seven translations
 * for each key; a call walks the table, picks one translation per key for the current language and
 * returns the result as a new map. Nothing is cached here, so a map fetched earlier keeps its old
 * language until its holder asks again.
 */
#include "feed/feed_texts.h"

#include "ui/i18n.h"

#include <array>

namespace diz::feed {

namespace {

using Texts = std::array<const char16_t*, 7>;

// One key with its translations. A translation carries no language tag: its place in the array
// alone decides, so every row must keep the order given above the table. In the "save" row place 0
// holds "Speichern" and place 1 "Save"; swapping them would still compile and mix up the two
// languages. A row with fewer than seven texts also compiles and leaves null pointers at its end,
// while an eighth text is refused by the compiler.
struct Entry {
  const char* key;
  Texts texts;
};

// German, English, Dutch, French, Spanish, Italian, Portuguese.
const Entry kEntries[] = {
    {"emptyTitle",
     {u"Noch keine Beiträge", u"No posts yet", u"Nog geen berichten", u"Pas encore de publications",
      u"Aún no hay publicaciones", u"Ancora nessun post", u"Ainda não há publicações"}},
    {"emptyHint",
     {u"Teile deinen ersten Status mit deinen Kontakten.", u"Share your first status with your contacts.",
      u"Deel je eerste status met je contacten.", u"Partage ton premier statut avec tes contacts.",
      u"Comparte tu primer estado con tus contactos.", u"Condividi il tuo primo stato con i tuoi contatti.",
      u"Compartilhe seu primeiro status com seus contatos."}},
    {"edit", {u"Bearbeiten", u"Edit", u"Bewerken", u"Modifier", u"Editar", u"Modifica", u"Editar"}},
    {"delete", {u"Löschen", u"Delete", u"Verwijderen", u"Supprimer", u"Eliminar", u"Elimina", u"Excluir"}},
    {"cancel", {u"Abbrechen", u"Cancel", u"Annuleren", u"Annuler", u"Cancelar", u"Annulla", u"Cancelar"}},
    {"save", {u"Speichern", u"Save", u"Opslaan", u"Enregistrer", u"Guardar", u"Salva", u"Salvar"}},
    {"confirmDelete",
     {u"Diesen Beitrag wirklich löschen?", u"Really delete this post?", u"Dit bericht echt verwijderen?",
      u"Vraiment supprimer cette publication ?", u"¿Eliminar realmente esta publicación?",
      u"Eliminare davvero questo post?", u"Excluir mesmo esta publicação?"}},
    {"newStatus",
     {u"Neuer Status", u"New status", u"Nieuwe status", u"Nouveau statut", u"Nuevo estado", u"Nuovo stato",
      u"Novo status"}},
    {"composerHint",
     {u"Was gibt’s Neues?", u"What’s new?", u"Wat is er nieuw?", u"Quoi de neuf ?", u"¿Qué hay de nuevo?", u"Novità?",
      u"O que há de novo?"}},
    {"visibleFor",
     {u"Sichtbar für", u"Visible for", u"Zichtbaar voor", u"Visible pendant", u"Visible durante", u"Visibile per",
      u"Visível por"}},
    {"photo", {u"Foto", u"Photo", u"Foto", u"Photo", u"Foto", u"Foto", u"Foto"}},
    {"post", {u"Posten", u"Post", u"Plaatsen", u"Publier", u"Publicar", u"Pubblica", u"Publicar"}},
    {"settingsTitle",
     {u"Feed-Einstellungen", u"Feed settings", u"Feedinstellingen", u"Paramètres du fil", u"Ajustes del feed",
      u"Impostazioni del feed", u"Configurações do feed"}},
    {"defaultPeriod",
     {u"Standard-Sichtbarkeitsdauer", u"Default visibility period", u"Standaard zichtbaarheidsduur",
      u"Durée de visibilité par défaut", u"Duración de visibilidad predeterminada", u"Durata di visibilità predefinita",
      u"Duração de visibilidade padrão"}},
    {"whoMaySee",
     {u"Wer darf meinen Status sehen?", u"Who may see my status?", u"Wie mag mijn status zien?",
      u"Qui peut voir mon statut ?", u"¿Quién puede ver mi estado?", u"Chi può vedere il mio stato?",
      u"Quem pode ver meu status?"}},
    {"whoMaySeeHint",
     {u"Ausgeschaltete Kontakte sehen deine Status-Beiträge nicht.",
      u"Contacts switched off do not see your status posts.", u"Uitgeschakelde contacten zien je statusberichten niet.",
      u"Les contacts désactivés ne voient pas tes publications de statut.",
      u"Los contactos desactivados no ven tus publicaciones de estado.",
      u"I contatti disattivati non vedono i tuoi post di stato.",
      u"Contatos desativados não veem suas publicações de status."}},
    {"noContacts",
     {u"Noch keine Kontakte", u"No contacts yet", u"Nog geen contacten", u"Pas encore de contacts",
      u"Aún no hay contactos", u"Ancora nessun contatto", u"Ainda não há contatos"}},
    {"reactions", {u"Reaktionen", u"Reactions", u"Reacties", u"Réactions", u"Reacciones", u"Reazioni", u"Reações"}},
    {"reply", {u"Antworten", u"Reply", u"Beantwoorden", u"Répondre", u"Responder", u"Rispondi", u"Responder"}},
    {"replyHint",
     {u"Antwort schreiben…", u"Write a reply…", u"Schrijf een antwoord…", u"Écrire une réponse…",
      u"Escribe una respuesta…", u"Scrivi una risposta…", u"Escreva uma resposta…"}},
};

}  // namespace

// The keys are a contract with QML: a renamed key compiles, but a lookup under the old name then
// yields undefined. A key entered twice would keep the later row, since insert() replaces the
// earlier value.
QVariantMap feedTexts() {
  QVariantMap texts;
  // Keys are read as Latin-1, so they must stay plain ASCII; the texts are UTF-16 literals and may
  // hold any character.
  for (const Entry& entry : kEntries)
    texts.insert(QString::fromLatin1(entry.key), ui::I18n::pickLocalized(ui::I18n::languageMap(entry.texts)));
  return texts;
}

}  // namespace diz::feed
