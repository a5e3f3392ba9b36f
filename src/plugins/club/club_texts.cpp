/*
 * Supplies the club's rows for the translation table, each keyed by its German text and followed
 * by the same six languages in a fixed order. The block in this file covers the rows for board
 * lists, the dialogs for creating, renaming and deleting cash books and member lists, and the
 * messages about fetching invoices. The cash book screens, the member lists and the contributions
 * each bring a block of their own from their own headers. clubTexts puts the four blocks into one
 * list, so the caller needs a single call for the whole family.
 */
#include "plugins/club/club_texts.h"

#include "plugins/club/cashbook/cash_book_texts.h"
#include "plugins/club/contributions/contribution_texts.h"
#include "plugins/club/members/member_texts.h"

namespace diz::club {

namespace {

// The first text of a row is the German one; after it come English, Dutch, French, Spanish,
// Italian and Portuguese. The languages are told apart by position alone, so two swapped texts
// still compile and show up in the wrong language. Neighbouring literals without a comma are
// joined into one text: that is how the long rows are wrapped, and it is why a comma lost between
// two languages would merge them and shift the ones after. A wrapped piece must also keep its
// trailing space, or two words run together.
const ui::TranslationBlock kClubTexts = {
    {u"Liste verschieben",
     {u"Move list", u"Lijst verplaatsen", u"Déplacer la liste", u"Mover la lista", u"Sposta la lista",
      u"Mover a lista"}},
    {u"Neues Kassenbuch",
     {u"New cash book", u"Nieuw kasboek", u"Nouveau livre de caisse", u"Nuevo libro de caja", u"Nuovo libro cassa",
      u"Novo livro de caixa"}},
    {u"z. B. Vereinskasse",
     {u"e.g. Club funds", u"bijv. Verenigingskas", u"p. ex. Caisse de l’association", u"p. ej. Caja del club",
      u"ad es. Cassa dell’associazione", u"p. ex. Caixa do clube"}},
    {u"Wohin gehört das Kassenbuch?",
     {u"Where does the cash book belong?", u"Waar hoort het kasboek?", u"Où va le livre de caisse ?",
      u"¿Dónde va el libro de caja?", u"Dove va il libro cassa?", u"Onde fica o livro de caixa?"}},
    {u"Die Buchungen bleiben im Kanal erhalten, sind aber nicht mehr erreichbar. Ein abgeschlossenes Geschäftsjahr "
     u"lässt sich damit nicht mehr belegen.",
     {u"The entries stay in the channel but can no longer be reached. A closed financial year can then no longer be "
      u"documented.",
      u"De boekingen blijven in het kanaal bewaard, maar zijn niet meer bereikbaar. Een afgesloten boekjaar valt "
      u"daarmee niet meer te onderbouwen.",
      u"Les écritures restent dans le canal mais ne sont plus accessibles. Un exercice clôturé ne peut alors plus être "
      u"justifié.",
      u"Los asientos se conservan en el canal, pero dejan de estar accesibles. Un ejercicio cerrado ya no podrá "
      u"justificarse.",
      u"Le registrazioni restano nel canale, ma non sono più raggiungibili. Un esercizio chiuso non potrà più essere "
      u"documentato.",
      u"Os lançamentos ficam no canal, mas deixam de estar acessíveis. Um exercício fechado deixa de poder ser "
      u"comprovado."}},
    {u"Kassenbuch umbenennen",
     {u"Rename cash book", u"Kasboek hernoemen", u"Renommer le livre de caisse", u"Renombrar libro de caja",
      u"Rinomina libro cassa", u"Mudar o nome do livro de caixa"}},
    {u"Neue Mitgliederliste",
     {u"New member list", u"Nieuwe ledenlijst", u"Nouvelle liste des membres", u"Nueva lista de socios",
      u"Nuovo elenco soci", u"Nova lista de sócios"}},
    {u"z. B. Mitglieder 2026",
     {u"e.g. Members 2026", u"bijv. Leden 2026", u"p. ex. Membres 2026", u"p. ej. Socios 2026", u"ad es. Soci 2026",
      u"p. ex. Sócios 2026"}},
    {u"Wohin gehört die Liste?",
     {u"Where does the list belong?", u"Waar hoort de lijst?", u"Où va la liste ?", u"¿Dónde va la lista?",
      u"Dove va l’elenco?", u"Onde fica a lista?"}},
    {u"Die Einträge bleiben im Kanal liegen, sind aber nicht mehr erreichbar. Wer Daten wirklich loswerden muss, "
     u"löscht die einzelnen Mitglieder.",
     {u"The entries stay in the channel but can no longer be reached. Anyone who really has to get rid of data deletes "
      u"the individual members.",
      u"De items blijven in het kanaal staan, maar zijn niet meer bereikbaar. Wie gegevens echt kwijt moet, verwijdert "
      u"de afzonderlijke leden.",
      u"Les entrées restent dans le canal mais ne sont plus accessibles. Pour vraiment supprimer des données, supprime "
      u"les membres un par un.",
      u"Las entradas se quedan en el canal, pero dejan de estar accesibles. Quien de verdad tenga que eliminar datos "
      u"borra a cada socio.",
      u"Le voci restano nel canale, ma non sono più raggiungibili. Chi deve davvero eliminare i dati cancella i "
      u"singoli soci.",
      u"As entradas ficam no canal, mas deixam de estar acessíveis. Quem precisa mesmo de apagar dados apaga cada "
      u"sócio."}},
    {u"Für dieses Kassenbuch ist kein Rechnungskanal gesetzt.",
     {u"No invoice channel is set for this cash book.", u"Voor dit kasboek is geen factuurkanaal ingesteld.",
      u"Aucun canal de factures n’est défini pour ce livre de caisse.",
      u"Este libro de caja no tiene canal de facturas.",
      u"Per questo libro cassa non è impostato alcun canale fatture.",
      u"Este livro de caixa não tem canal de faturas definido."}},
    {u"Ohne Konto lässt sich nichts buchen.",
     {u"Nothing can be booked without an account.", u"Zonder rekening valt er niets te boeken.",
      u"Sans compte, impossible de passer une écriture.", u"Sin cuenta no se puede registrar nada.",
      u"Senza conto non si può registrare nulla.", u"Sem conta não é possível lançar nada."}},
    {u"Dafür fehlt das Recht.",
     {u"You do not have the right to do that.", u"Daarvoor ontbreekt het recht.", u"Tu n’as pas le droit de le faire.",
      u"No tienes permiso para ello.", u"Non hai il diritto di farlo.", u"Não tens permissão para isso."}},
    {u"Du bist nicht im Rechnungskanal. Tritt ihm bei — ohne Mitgliedschaft sind die Rechnungen für dieses Gerät nicht "
     u"lesbar.",
     {u"You are not in the invoice channel. Join it — without membership this device cannot read the invoices.",
      u"Je zit niet in het factuurkanaal. Word lid — zonder lidmaatschap kan dit apparaat de facturen niet lezen.",
      u"Tu n’es pas dans le canal des factures. Rejoins-le — sans adhésion, cet appareil ne peut pas lire les "
      u"factures.",
      u"No estás en el canal de facturas. Únete — sin ser miembro, este dispositivo no puede leer las facturas.",
      u"Non sei nel canale fatture. Unisciti — senza iscrizione questo dispositivo non può leggere le fatture.",
      u"Não estás no canal de faturas. Junta-te — sem ser membro, este dispositivo não consegue ler as faturas."}},
    {u"Keine neuen Rechnungen im Kanal.",
     {u"No new invoices in the channel.", u"Geen nieuwe facturen in het kanaal.",
      u"Aucune nouvelle facture dans le canal.", u"No hay facturas nuevas en el canal.",
      u"Nessuna nuova fattura nel canale.", u"Não há faturas novas no canal."}},
    {u"{zahl} Rechnungen geholt, davon {erkannt} mit erkanntem Betrag. Sie stehen als ungeprüft im Buch.",
     {u"{zahl} invoices fetched, {erkannt} of them with a recognised amount. They are in the book as unchecked.",
      u"{zahl} facturen opgehaald, waarvan {erkannt} met herkend bedrag. Ze staan als ongecontroleerd in het boek.",
      u"{zahl} factures récupérées, dont {erkannt} avec un montant reconnu. Elles figurent comme non vérifiées dans "
      u"le livre.",
      u"{zahl} facturas recogidas, {erkannt} de ellas con importe reconocido. Figuran como no revisadas en el libro.",
      u"{zahl} fatture recuperate, di cui {erkannt} con importo riconosciuto. Sono nel libro come non verificate.",
      u"{zahl} faturas obtidas, {erkannt} delas com valor reconhecido. Estão no livro como não verificadas."}},
    {u"{n} Rechnungen nicht gebucht: {grund}",
     {u"{n} invoices not booked: {grund}", u"{n} facturen niet geboekt: {grund}",
      u"{n} factures non comptabilisées : {grund}", u"{n} facturas no registradas: {grund}",
      u"{n} fatture non registrate: {grund}", u"{n} faturas não lançadas: {grund}"}},
};

}  // namespace

// Placeholders such as {zahl}, {erkannt}, {n} and {grund} keep their German names in all six
// columns, so a replacement by name works in whichever language is picked. With 5 for {zahl} and 3
// for {erkannt}, the English row reads "5 invoices fetched, 3 of them with a recognised amount." A
// translation may move a placeholder within the sentence but must not rename it, or the braces
// would stay visible on screen.
QList<ui::TranslationBlock> clubTexts() {
  // The blocks stay separate entries of the list, this file's own first. A further part of the
  // club with texts of its own has to add its block here to be handed out with the others. The
  // list is built anew on each call, and kClubTexts must be initialised by then, so a call from
  // another file's static initialiser would depend on the order in which the files are
  // initialised.
  return {kClubTexts, cashBookScreenTexts(), memberListTexts(), contributionTexts()};
}

}  // namespace diz::club
