/*
 * Holds the German wordings of the tally family with their translations, in one block for the
 * space's sheets and one for the personal tally. Each row starts with the German text, followed by
 * English, Dutch, French, Spanish, Italian and Portuguese in that order. Both blocks are local to
 * this file and leave it through tallyTexts(). Tokens such as {name}, {n} and {datum} are spelled
 * the same in every language, {datum} in the English row too, since a translated token would no
 * longer match the one to be filled in.
 */
#include "plugins/tally/tally_texts.h"

namespace diz::plugins::tally {

namespace {

// The space's sheets: the list, the create page, the sheet and its dialogs.
const ui::TranslationBlock kTallySpaceTexts = {
    {u"Bierdeckel verwalten",
     {u"Manage Bierdeckel", u"Bierdeckel beheren", u"Gérer les Bierdeckel", u"Gestionar Bierdeckel",
      u"Gestisci Bierdeckel", u"Gerir Bierdeckel"}},
    {u"Noch kein Bierdeckel angelegt",
     {u"No Bierdeckel configured yet", u"Nog geen Bierdeckel aangemaakt", u"Aucun Bierdeckel configuré",
      u"Aún no hay ningún Bierdeckel", u"Nessun Bierdeckel ancora configurato", u"Ainda sem Bierdeckel configurado"}},
    {u"Bierdeckel löschen",
     {u"Delete Bierdeckel", u"Bierdeckel verwijderen", u"Supprimer le Bierdeckel", u"Eliminar Bierdeckel",
      u"Elimina Bierdeckel", u"Eliminar Bierdeckel"}},
    {u"Bierdeckel und alle Einträge löschen?",
     {u"Delete Bierdeckel and all items?", u"Bierdeckel en alle items verwijderen?",
      u"Supprimer le Bierdeckel et tous les articles ?", u"¿Eliminar el Bierdeckel y todos los artículos?",
      u"Eliminare il Bierdeckel e tutti gli articoli?", u"Eliminar o Bierdeckel e todos os itens?"}},
    {u"Bierdeckel erstellen",
     {u"Create Bierdeckel", u"Bierdeckel maken", u"Créer un Bierdeckel", u"Crear Bierdeckel", u"Crea Bierdeckel",
      u"Criar Bierdeckel"}},
    {u"z.B. Stammtisch",
     {u"e.g. regulars' table", u"bijv. stamtafel", u"p. ex. table des habitués", u"p. ej. tertulia",
      u"ad es. tavolo fisso", u"p. ex. mesa dos habituais"}},
    {u"Alle zurücksetzen",
     {u"Reset all", u"Alles resetten", u"Tout réinitialiser", u"Restablecer todo", u"Azzera tutto", u"Repor tudo"}},
    {u"Alle Zählstände auf 0 zurücksetzen?",
     {u"Reset all counts to 0?", u"Alle tellingen op 0 zetten?", u"Remettre tous les compteurs à 0 ?",
      u"¿Poner todos los contadores a 0?", u"Azzerare tutti i conteggi?", u"Repor todas as contagens a 0?"}},
    {u"Striche setzen kann hier nur die Moderation des Space.",
     {u"Only the space's moderators can add strokes here.",
      u"Alleen de moderatie van de space kan hier streepjes zetten.",
      u"Seule la modération du space peut ajouter des traits ici.",
      u"Aquí solo la moderación del space puede marcar rayas.",
      u"Qui solo la moderazione dello space può segnare tacche.", u"Aqui só a moderação do space pode marcar traços."}},
    {u"Artikelname",
     {u"Item name", u"Artikelnaam", u"Nom de l’article", u"Nombre del artículo", u"Nome dell’articolo",
      u"Nome do item"}},
    {u"Preis", {u"Price", u"Prijs", u"Prix", u"Precio", u"Prezzo", u"Preço"}},
    {u"Ohne Komma zählt die Eingabe in Cent: 350 = 3,50 €",
     {u"Without a comma the entry counts in cents: 350 = 3,50 €", u"Zonder komma telt de invoer in cent: 350 = 3,50 €",
      u"Sans virgule, la saisie compte en centimes : 350 = 3,50 €",
      u"Sin coma, la entrada cuenta en céntimos: 350 = 3,50 €", u"Senza virgola l’importo è in centesimi: 350 = 3,50 €",
      u"Sem vírgula, a entrada conta em cêntimos: 350 = 3,50 €"}},
};

// The personal tally.
const ui::TranslationBlock kTallySoloTexts = {
    {u"Noch kein Bierdeckel",
     {u"No Bierdeckel yet", u"Nog geen Bierdeckel", u"Pas encore de Bierdeckel", u"Aún no hay Bierdeckel",
      u"Ancora nessun Bierdeckel", u"Ainda sem Bierdeckel"}},
    {u"Tippe auf + um einen anzulegen",
     {u"Tap + to create one", u"Tik op + om er een te maken", u"Appuie sur + pour en créer un",
      u"Toca + para crear uno", u"Tocca + per crearne uno", u"Toque em + para criar um"}},
    {u"Neuer Bierdeckel",
     {u"New Bierdeckel", u"Nieuwe Bierdeckel", u"Nouveau Bierdeckel", u"Nuevo Bierdeckel", u"Nuovo Bierdeckel",
      u"Novo Bierdeckel"}},
    {u"Bezeichnung", {u"Title", u"Naam", u"Intitulé", u"Denominación", u"Denominazione", u"Designação"}},
    {u"„{name}\" löschen?",
     {u"Delete “{name}”?", u"„{name}\" verwijderen?", u"Supprimer « {name} » ?", u"¿Eliminar «{name}»?",
      u"Eliminare «{name}»?", u"Eliminar «{name}»?"}},
    {u"{n} Artikel · {datum}",
     {u"{n} items · {datum}", u"{n} artikelen · {datum}", u"{n} articles · {datum}", u"{n} artículos · {datum}",
      u"{n} articoli · {datum}", u"{n} itens · {datum}"}},
};

}  // namespace

// Returns both blocks, the space's first, in a new list on each call; a further block reaches the
// table only when it is added here too. No German text occurs in both blocks: "Noch kein
// Bierdeckel angelegt" belongs to the space, the shorter "Noch kein Bierdeckel" to the personal
// tally. A new row needs its six translations in the same order as the others, because a string's
// position alone tells its language.
QList<ui::TranslationBlock> tallyTexts() { return {kTallySpaceTexts, kTallySoloTexts}; }

// Returned as it stands, without a look at the translation table. The rows above spell the word
// out themselves, so a new label here changes none of the sheets' titles, buttons or questions;
// those would have to be edited row by row, the German text included.
QString labelTally() { return QStringLiteral("Bierdeckel"); }

}  // namespace diz::plugins::tally
