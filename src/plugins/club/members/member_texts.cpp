/*
 * Builds the words the shared board list shows for member lists, and holds the table with their
 * translations. The German text serves as the key: memberListCardLine and memberListEmptyTexts
 * hand it to ui::I18n::translate, and kMemberTexts carries the same text with its six
 * translations. The table sits in an unnamed namespace, so other source files reach it through
 * memberListTexts. The two text functions keep no state: the card line asks MemberListService for
 * the channel name and the entries at each call, so its text is as old as that call.
 */
#include "plugins/club/members/member_texts.h"

#include "plugins/club/members/member_list_service.h"
#include "ui/i18n.h"

namespace diz::club {

namespace {

// Each row is the German text followed by six translations in a fixed order: English, Dutch,
// French, Spanish, Italian, Portuguese. Only the position tells the language, so a translation
// left out or swapped shifts the ones after it. Names in braces are the same in all seven texts
// because the caller fills them by name: "{n} von {gesamt}" with 3 and 40 reads "3 von 40" in
// German and "3 of 40" in English. A changed German text has to change in the calling code in the
// same step. Pieces of a long literal are joined without a gap, hence the space at their ends.
const ui::TranslationBlock kMemberTexts = {
    {u"Kanal: {kanal} · {n} Mitglieder",
     {u"Channel: {kanal} · {n} members", u"Kanaal: {kanal} · {n} leden", u"Canal : {kanal} · {n} membres",
      u"Canal: {kanal} · {n} socios", u"Canale: {kanal} · {n} soci", u"Canal: {kanal} · {n} sócios"}},
    {u"Noch keine Mitgliederliste",
     {u"No member list yet", u"Nog geen ledenlijst", u"Pas encore de liste des membres",
      u"Todavía no hay lista de socios", u"Ancora nessun elenco soci", u"Ainda não há lista de sócios"}},
    {u"Eine Liste gehört zu einem Kanal — dort sehen sie genau die, die im Kanal sind. Es sind Kontaktdaten; der "
     u"Vorstandsbereich ist der richtige Ort.",
     {u"A list belongs to a channel — exactly the people in that channel see it. It holds contact details; the "
      u"board's section is the right place.",
      u"Een lijst hoort bij een kanaal — precies wie in het kanaal zit, ziet hem. Het zijn contactgegevens; het "
      u"bestuursgedeelte is de juiste plek.",
      u"Une liste appartient à un canal — exactement les personnes du canal la voient. Ce sont des coordonnées ; la "
      u"section du bureau est le bon endroit.",
      u"Una lista pertenece a un canal — la ven exactamente quienes están en el canal. Son datos de contacto; la "
      u"sección de la junta es el lugar adecuado.",
      u"Un elenco appartiene a un canale — lo vede esattamente chi è nel canale. Sono dati di contatto; la sezione "
      u"del direttivo è il posto giusto.",
      u"Uma lista pertence a um canal — veem-na exatamente as pessoas do canal. São dados de contacto; a secção da "
      u"direção é o sítio certo."}},
    {u"In diesem Space gibt es noch keine Mitgliederliste.",
     {u"There is no member list in this space yet.", u"In deze space is nog geen ledenlijst.",
      u"Cet espace n’a pas encore de liste des membres.", u"En este espacio todavía no hay lista de socios.",
      u"In questo spazio non c’è ancora un elenco soci.", u"Neste espaço ainda não há lista de sócios."}},
    {u"An anderen Kanal …",
     {u"To another channel …", u"Naar ander kanaal …", u"Vers un autre canal …", u"A otro canal …",
      u"A un altro canale …", u"Para outro canal …"}},
    {u"Diese Liste gibt es nicht mehr.",
     {u"This list no longer exists.", u"Deze lijst bestaat niet meer.", u"Cette liste n’existe plus.",
      u"Esta lista ya no existe.", u"Questa lista non esiste più.", u"Esta lista já não existe."}},
    {u"Suchen", {u"Search", u"Zoeken", u"Rechercher", u"Buscar", u"Cerca", u"Pesquisar"}},
    {u"{n} von {gesamt}",
     {u"{n} of {gesamt}", u"{n} van {gesamt}", u"{n} sur {gesamt}", u"{n} de {gesamt}", u"{n} di {gesamt}",
      u"{n} de {gesamt}"}},
    {u"{n} Mitglieder", {u"{n} members", u"{n} leden", u"{n} membres", u"{n} socios", u"{n} soci", u"{n} sócios"}},
    {u"Niemand passt zur Suche.",
     {u"Nobody matches the search.", u"Niemand past bij de zoekopdracht.", u"Personne ne correspond à la recherche.",
      u"Nadie coincide con la búsqueda.", u"Nessuno corrisponde alla ricerca.", u"Ninguém corresponde à pesquisa."}},
    {u"Noch niemand eingetragen. Einzeln anlegen — oder eine vorhandene Liste einlesen.",
     {u"Nobody entered yet. Add members one by one — or import an existing list.",
      u"Nog niemand ingevoerd. Voeg leden een voor een toe — of lees een bestaande lijst in.",
      u"Personne n’est encore inscrit. Ajoute les membres un par un — ou importe une liste existante.",
      u"Aún no hay nadie. Añade socios uno a uno — o importa una lista existente.",
      u"Ancora nessuno inserito. Aggiungi i soci uno alla volta — o importa un elenco esistente.",
      u"Ainda ninguém registado. Adiciona sócios um a um — ou importa uma lista existente."}},
    {u"{zahl} Jahre", {u"{zahl} years", u"{zahl} jaar", u"{zahl} ans", u"{zahl} años", u"{zahl} anni", u"{zahl} anos"}},
    {u"Sortieren", {u"Sort", u"Sorteren", u"Trier", u"Ordenar", u"Ordina", u"Ordenar"}},
    {u"Sortieren nach", {u"Sort by", u"Sorteren op", u"Trier par", u"Ordenar por", u"Ordina per", u"Ordenar por"}},
    {u"Name (Vorgabe)",
     {u"Name (default)", u"Naam (standaard)", u"Nom (par défaut)", u"Nombre (predeterminado)", u"Nome (predefinito)",
      u"Nome (predefinição)"}},
    {u"{spalte}: älteste zuerst",
     {u"{spalte}: oldest first", u"{spalte}: oudste eerst", u"{spalte} : plus ancien d’abord",
      u"{spalte}: más antiguo primero", u"{spalte}: dal più vecchio", u"{spalte}: mais antigo primeiro"}},
    {u"{spalte}: neueste zuerst",
     {u"{spalte}: newest first", u"{spalte}: nieuwste eerst", u"{spalte} : plus récent d’abord",
      u"{spalte}: más reciente primero", u"{spalte}: dal più recente", u"{spalte}: mais recente primeiro"}},
    {u"{spalte}: aufsteigend",
     {u"{spalte}: ascending", u"{spalte}: oplopend", u"{spalte} : croissant", u"{spalte}: ascendente",
      u"{spalte}: crescente", u"{spalte}: ascendente"}},
    {u"{spalte}: absteigend",
     {u"{spalte}: descending", u"{spalte}: aflopend", u"{spalte} : décroissant", u"{spalte}: descendente",
      u"{spalte}: decrescente", u"{spalte}: descendente"}},
    {u"Aus CSV einlesen …",
     {u"Import from CSV …", u"Inlezen uit CSV …", u"Importer depuis un CSV …", u"Importar desde CSV …",
      u"Importa da CSV …", u"Importar de CSV …"}},
    {u"Als CSV ausgeben",
     {u"Export as CSV", u"Als CSV uitvoeren", u"Exporter en CSV", u"Exportar como CSV", u"Esporta come CSV",
      u"Exportar como CSV"}},
    {u"Schliessen", {u"Close", u"Sluiten", u"Fermer", u"Cerrar", u"Chiudi", u"Fechar"}},
    {u"Mitglied", {u"Member", u"Lid", u"Membre", u"Socio", u"Socio", u"Sócio"}},
    {u"Neues Mitglied",
     {u"New member", u"Nieuw lid", u"Nouveau membre", u"Nuevo socio", u"Nuovo socio", u"Novo sócio"}},
    {u"Ohne Angaben lässt sich niemand eintragen.",
     {u"Nobody can be entered without any details.", u"Zonder gegevens kan niemand worden ingevoerd.",
      u"Impossible d’inscrire quelqu’un sans aucune donnée.", u"No se puede registrar a nadie sin datos.",
      u"Senza dati non si può inserire nessuno.", u"Sem dados não é possível registar ninguém."}},
    {u"Mitglied löschen?",
     {u"Delete member?", u"Lid verwijderen?", u"Supprimer le membre ?", u"¿Eliminar socio?", u"Eliminare il socio?",
      u"Eliminar sócio?"}},
    {u"Der Eintrag wird entfernt.",
     {u"The entry will be removed.", u"Het item wordt verwijderd.", u"L’entrée sera supprimée.",
      u"La entrada se eliminará.", u"La voce verrà rimossa.", u"A entrada será removida."}},
    {u"In der Datei stehen keine Daten.",
     {u"The file contains no data.", u"Het bestand bevat geen gegevens.", u"Le fichier ne contient aucune donnée.",
      u"El archivo no contiene datos.", u"Il file non contiene dati.", u"O ficheiro não contém dados."}},
    {u"Einlesen", {u"Import", u"Inlezen", u"Importer", u"Importar", u"Importa", u"Importar"}},
    {u"Erste Zeile enthält die Überschriften",
     {u"First row holds the headings", u"Eerste rij bevat de kopjes", u"La première ligne contient les en-têtes",
      u"La primera fila contiene los encabezados", u"La prima riga contiene le intestazioni",
      u"A primeira linha contém os cabeçalhos"}},
    {u"Aus: Dann wird auch die erste Zeile als Mitglied übernommen.",
     {u"Off: the first row is then taken as a member too.", u"Uit: dan wordt ook de eerste rij als lid overgenomen.",
      u"Désactivé : la première ligne est alors aussi reprise comme membre.",
      u"Desactivado: la primera fila también se toma como socio.",
      u"Disattivato: anche la prima riga viene presa come socio.",
      u"Desligado: a primeira linha também é importada como sócio."}},
    {u"Ordne jede Spalte der Datei einer Spalte deiner Liste zu. Was du nicht zuordnest, bleibt aussen vor.",
     {u"Match each column of the file to a column of your list. Whatever you leave unmatched is skipped.",
      u"Koppel elke kolom van het bestand aan een kolom van je lijst. Wat je niet koppelt, blijft buiten beschouwing.",
      u"Associe chaque colonne du fichier à une colonne de ta liste. Ce que tu n’associes pas est ignoré.",
      u"Asigna cada columna del archivo a una columna de tu lista. Lo que no asignes se queda fuera.",
      u"Abbina ogni colonna del file a una colonna del tuo elenco. Ciò che non abbini resta fuori.",
      u"Associa cada coluna do ficheiro a uma coluna da tua lista. O que não associares fica de fora."}},
    {u"Spalte {n}", {u"Column {n}", u"Kolom {n}", u"Colonne {n}", u"Columna {n}", u"Colonna {n}", u"Coluna {n}"}},
    {u"— überspringen —", {u"— skip —", u"— overslaan —", u"— ignorer —", u"— omitir —", u"— salta —", u"— ignorar —"}},
    {u"Erst Spalten zuordnen",
     {u"Match columns first", u"Eerst kolommen koppelen", u"Associe d’abord les colonnes",
      u"Asigna primero las columnas", u"Prima abbina le colonne", u"Associa primeiro as colunas"}},
    {u"{n} Zeilen übernehmen",
     {u"Import {n} rows", u"{n} rijen overnemen", u"Importer {n} lignes", u"Importar {n} filas", u"Importa {n} righe",
      u"Importar {n} linhas"}},
    {u"{i} von {n} …",
     {u"{i} of {n} …", u"{i} van {n} …", u"{i} sur {n} …", u"{i} de {n} …", u"{i} di {n} …", u"{i} de {n} …"}},
    {u"{n} Mitglieder übernommen.",
     {u"{n} members imported.", u"{n} leden overgenomen.", u"{n} membres importés.", u"{n} socios importados.",
      u"{n} soci importati.", u"{n} sócios importados."}},
    {u"Spalten", {u"Columns", u"Kolommen", u"Colonnes", u"Columnas", u"Colonne", u"Colunas"}},
    {u"Eine gelöschte Spalte nimmt die Werte nicht mit — sie sind wieder da, sobald die Spalte zurückkommt.",
     {u"A deleted column does not take its values along — they are back as soon as the column returns.",
      u"Een verwijderde kolom neemt de waarden niet mee — ze zijn terug zodra de kolom terugkomt.",
      u"Une colonne supprimée n’emporte pas ses valeurs — elles reviennent dès que la colonne revient.",
      u"Una columna eliminada no se lleva sus valores — vuelven en cuanto vuelve la columna.",
      u"Una colonna eliminata non porta via i valori — tornano appena la colonna ritorna.",
      u"Uma coluna apagada não leva os valores — voltam assim que a coluna regressar."}},
    {u"Text", {u"Text", u"Tekst", u"Texte", u"Texto", u"Testo", u"Texto"}},
    {u"Zahl", {u"Number", u"Getal", u"Nombre", u"Número", u"Numero", u"Número"}},
    {u"Datum", {u"Date", u"Datum", u"Date", u"Fecha", u"Data", u"Data"}},
    {u"Ja/Nein", {u"Yes/No", u"Ja/Nee", u"Oui/Non", u"Sí/No", u"Sì/No", u"Sim/Não"}},
    {u"Auswahl", {u"Choice", u"Keuze", u"Choix", u"Selección", u"Scelta", u"Escolha"}},
    {u"Spalte umbenennen",
     {u"Rename column", u"Kolom hernoemen", u"Renommer la colonne", u"Renombrar columna", u"Rinomina colonna",
      u"Mudar o nome da coluna"}},
    {u"Neue Spalte",
     {u"New column", u"Nieuwe kolom", u"Nouvelle colonne", u"Nueva columna", u"Nuova colonna", u"Nova coluna"}},
    {u"z. B. Beitragsart",
     {u"e.g. Fee type", u"bijv. Soort contributie", u"p. ex. Type de cotisation", u"p. ej. Tipo de cuota",
      u"ad es. Tipo di quota", u"p. ex. Tipo de quota"}},
    {u"Spalte hinzufügen",
     {u"Add column", u"Kolom toevoegen", u"Ajouter une colonne", u"Añadir columna", u"Aggiungi colonna",
      u"Adicionar coluna"}},
};

}  // namespace

// Counts by loading the list's entries and taking their number, so entries this device has written
// but not yet sent are counted as well. The board brings only its id, name and channel, which is
// why a MemberList is put together first. The line is finished text in the language in use at the
// time of the call; a new entry, a renamed channel or another language shows only after the
// function has been called again.
QString memberListCardLine(const MemberListService& service, const plugins::PluginBoard& board) {
  // The values are given by position: the list's id, its name, the channel it belongs to, and an
  // empty last member, because a board carries no columns. The order therefore has to follow the
  // fields of MemberList. Empty columns do no harm to the card, which uses the number of entries
  // and none of their values. Don't pass this list on to code that needs columns, such as
  // displayName or buildCsv; findBoard returns the full list for that.
  const MemberList list{board.id, board.name, board.targetId, {}};
  // The argument names are written without braces and fill the places of the same name in the
  // text. With the channel "Vorstand" and 12 entries the German line is "Kanal: Vorstand · 12
  // Mitglieder" and the English one "Channel: Vorstand · 12 members". The channel name is put in
  // as it is and not translated. The cast turns the list's size, whose type can be wider than int,
  // into a plain int argument.
  return ui::I18n::translate(QStringLiteral("Kanal: {kanal} · {n} Mitglieder"),
                             {{QStringLiteral("kanal"), service.channelNameOf(board.targetId)},
                              {QStringLiteral("n"), int(service.loadEntries(list).size())}});
}

// The title is the same for everyone and only the text below it depends on the flag. With manager
// set, the text explains that a list belongs to a channel, who will see it there and which place
// suits contact details, which matters before a list is made. Without it, the text just says that
// the space has no list yet. The function doesn't look up any rights itself, so the caller has to
// work out the flag for the space being shown.
MemberListEmptyTexts memberListEmptyTexts(bool manager) {
  // Filled by position, title first and then text; both are QStrings, so a swap would compile
  // without a warning. The choice is made between two German keys before the one translate call,
  // so both variants take the same path through the table. The long key is cut at other places
  // here than in kMemberTexts, which makes no difference because the pieces are joined into the
  // same sentence. What counts is that the joined texts agree in each character, including the
  // dash and the spaces.
  return {
      ui::I18n::translate(QStringLiteral("Noch keine Mitgliederliste")),
      ui::I18n::translate(manager ? QStringLiteral("Eine Liste gehört zu einem Kanal — dort sehen sie genau die, die "
                                                   "im Kanal sind. Es sind Kontaktdaten; der Vorstandsbereich ist "
                                                   "der richtige Ort.")
                                  : QStringLiteral("In diesem Space gibt es noch keine Mitgliederliste."))};
}

// Returns the block by value, so a caller can't change the table through it. The table is an
// object at namespace scope, and C++ doesn't fix the order in which such objects of different
// source files are set up. Call this from running code, as a registration function does, and not
// from the initialiser of another global.
ui::TranslationBlock memberListTexts() { return kMemberTexts; }

}  // namespace diz::club
