/*
 * Supplies the family's translations as one constant block, which fieldServiceTexts hands out in a
 * list for registerFamily to add to the registry. Each row starts with the German text as the
 * program uses it, followed by its translations. The rows cover the dialogs of the board list and
 * the messages that the three board services give for a missing board, a move, a wrong place or a
 * missing right.
 */
#include "plugins/fieldservice/fieldservice_texts.h"

namespace diz::fieldservice {

namespace {

// The six translations stand in a fixed order without a language mark: English, Dutch, French,
// Spanish, Italian, Portuguese. "Brett nicht gefunden" thus gives "Board not found" first and
// "Bord niet gevonden" second. A swapped pair would still compile and show the wrong language. The
// German text must match the literal in the registration or the service character for character,
// dashes and full stops included, so a change there needs the same change here. Neighbouring
// literals are joined by the compiler into one text; where a sentence is split, the blank at the
// end of a part belongs to the sentence.
const ui::TranslationBlock kFieldServiceTexts = {
    {u"Auftragsbuch nicht gefunden",
     {u"Order book not found", u"Orderboek niet gevonden", u"Carnet de commandes introuvable",
      u"Libro de pedidos no encontrado", u"Registro ordini non trovato", u"Livro de encomendas não encontrado"}},
    {u"Bestellliste nicht gefunden",
     {u"Order list not found", u"Bestellijst niet gevonden", u"Liste de commandes introuvable",
      u"Lista de pedidos no encontrada", u"Lista ordini non trovata", u"Lista de encomendas não encontrada"}},
    {u"Brett nicht gefunden",
     {u"Board not found", u"Bord niet gevonden", u"Tableau introuvable", u"Tablero no encontrado",
      u"Bacheca non trovata", u"Quadro não encontrado"}},
    {u"Auftragsbuch verschieben",
     {u"Move order book", u"Orderboek verplaatsen", u"Déplacer le carnet de commandes", u"Mover el libro de pedidos",
      u"Sposta il registro ordini", u"Mover o livro de encomendas"}},
    {u"Bestellliste verschieben",
     {u"Move order list", u"Bestellijst verplaatsen", u"Déplacer la liste de commandes", u"Mover la lista de pedidos",
      u"Sposta la lista ordini", u"Mover a lista de encomendas"}},
    {u"Brett verschieben",
     {u"Move board", u"Bord verplaatsen", u"Déplacer le tableau", u"Mover el tablero", u"Sposta la bacheca",
      u"Mover o quadro"}},
    {u"Dafür fehlt das Moderationsrecht.",
     {u"You need moderator rights for this.", u"Hiervoor ontbreekt het moderatorrecht.",
      u"Il vous faut le droit de modération pour cela.", u"Para esto falta el derecho de moderación.",
      u"Per questo manca il diritto di moderazione.", u"Para isto falta o direito de moderação."}},
    {u"Ein Auftragsbuch gehört an einen Kanal. Ein Bereich liegt im Space und wäre für alle Space-Mitglieder lesbar — "
     u"samt Kundendaten.",
     {u"An order book belongs to a channel. A section lies in the space and would be readable for all space members — "
      u"customer data included.",
      u"Een orderboek hoort bij een kanaal. Een sectie ligt in de space en zou voor alle spaceleden leesbaar zijn — "
      u"inclusief klantgegevens.",
      u"Un carnet de commandes appartient à un canal. Une section se trouve dans l’espace et serait lisible par tous "
      u"ses membres — données clients comprises.",
      u"Un libro de pedidos pertenece a un canal. Una sección está en el espacio y la podrían leer todos sus miembros, "
      u"datos de clientes incluidos.",
      u"Un registro ordini appartiene a un canale. Una sezione sta nello spazio e sarebbe leggibile da tutti i membri, "
      u"dati dei clienti compresi.",
      u"Um livro de encomendas pertence a um canal. Uma secção está no espaço e seria legível por todos os membros — "
      u"incluindo os dados dos clientes."}},
    {u"Eine Bestellliste gehört an einen Kanal. Ein Bereich liegt im Space und wäre für alle Space-Mitglieder lesbar.",
     {u"An order list belongs to a channel. A section lies in the space and would be readable for all space members.",
      u"Een bestellijst hoort bij een kanaal. Een sectie ligt in de space en zou voor alle spaceleden leesbaar zijn.",
      u"Une liste de commandes appartient à un canal. Une section se trouve dans l’espace et serait lisible par tous "
      u"ses membres.",
      u"Una lista de pedidos pertenece a un canal. Una sección está en el espacio y la podrían leer todos sus "
      u"miembros.",
      u"Una lista ordini appartiene a un canale. Una sezione sta nello spazio e sarebbe leggibile da tutti i membri.",
      u"Uma lista de encomendas pertence a um canal. Uma secção está no espaço e seria legível por todos os membros."}},
    {u"Eine Mappe gehört an einen Kanal. Ein Bereich liegt im Space und wäre für alle Space-Mitglieder lesbar — samt "
     u"Namen.",
     {u"A folder belongs to a channel. A section lies in the space and would be readable for all space members — names "
      u"included.",
      u"Een map hoort bij een kanaal. Een sectie ligt in de space en zou voor alle spaceleden leesbaar zijn — "
      u"inclusief namen.",
      u"Un dossier appartient à un canal. Une section se trouve dans l’espace et serait lisible par tous ses membres — "
      u"noms compris.",
      u"Una carpeta pertenece a un canal. Una sección está en el espacio y la podrían leer todos sus miembros, nombres "
      u"incluidos.",
      u"Una cartella appartiene a un canale. Una sezione sta nello spazio e sarebbe leggibile da tutti i membri, nomi "
      u"compresi.",
      u"Uma pasta pertence a um canal. Uma secção está no espaço e seria legível por todos os membros — incluindo os "
      u"nomes."}},
    {u"Neue Bestellliste",
     {u"New order list", u"Nieuwe bestellijst", u"Nouvelle liste de commandes", u"Nueva lista de pedidos",
      u"Nuova lista ordini", u"Nova lista de encomendas"}},
    {u"z. B. Baustelle Musterweg",
     {u"e.g. Sample Road site", u"bijv. Bouwplaats Voorbeeldweg", u"p. ex. Chantier rue Exemple",
      u"p. ej. Obra calle Ejemplo", u"ad es. Cantiere via Esempio", u"p. ex. Obra rua Exemplo"}},
    {u"Alle Bestellungen dieser Liste sind danach nicht mehr erreichbar.",
     {u"All orders of this list can no longer be reached afterwards.",
      u"Alle bestellingen van deze lijst zijn daarna niet meer bereikbaar.",
      u"Toutes les commandes de cette liste ne seront plus accessibles.",
      u"Todos los pedidos de esta lista dejarán de estar accesibles.",
      u"Tutti gli ordini di questa lista non saranno più raggiungibili.",
      u"Todas as encomendas desta lista deixam de estar acessíveis."}},
    {u"Neues Auftragsbuch",
     {u"New order book", u"Nieuw opdrachtenboek", u"Nouveau carnet de commandes", u"Nuevo libro de pedidos",
      u"Nuovo registro ordini", u"Novo livro de encomendas"}},
    {u"z. B. Aufträge Montage",
     {u"e.g. Installation orders", u"bijv. Opdrachten montage", u"p. ex. Commandes montage", u"p. ej. Pedidos montaje",
      u"ad es. Ordini montaggio", u"p. ex. Encomendas montagem"}},
    {u"Alle Aufträge dieses Buchs sind danach nicht mehr erreichbar — auch die unterschriebenen. Sichere vorher die "
     u"PDFs, die du brauchst.",
     {u"All orders of this book can no longer be reached afterwards — the signed ones too. Save the PDFs you need "
      u"first.",
      u"Alle opdrachten van dit boek zijn daarna niet meer bereikbaar — ook de ondertekende. Bewaar eerst de pdf’s die "
      u"je nodig hebt.",
      u"Toutes les commandes de ce carnet ne seront plus accessibles — même celles signées. Sauvegarde d’abord les PDF "
      u"dont tu as besoin.",
      u"Todos los pedidos de este libro dejarán de estar accesibles, también los firmados. Guarda antes los PDF que "
      u"necesites.",
      u"Tutti gli ordini di questo registro non saranno più raggiungibili — anche quelli firmati. Salva prima i PDF "
      u"che ti servono.",
      u"Todas as encomendas deste livro deixam de estar acessíveis — também as assinadas. Guarda antes os PDF de que "
      u"precisas."}},
    {u"Alle Mappen dieses Bretts sind danach nicht mehr erreichbar. Sichere vorher die Nachweise als PDF, die du "
     u"brauchst.",
     {u"All folders of this board can no longer be reached afterwards. Save the records you need as PDF first.",
      u"Alle mappen van dit bord zijn daarna niet meer bereikbaar. Bewaar eerst de bewijzen die je nodig hebt als pdf.",
      u"Tous les dossiers de ce tableau ne seront plus accessibles. Sauvegarde d’abord en PDF les justificatifs dont "
      u"tu as besoin.",
      u"Todas las carpetas de este tablero dejarán de estar accesibles. Guarda antes en PDF los justificantes que "
      u"necesites.",
      u"Tutte le cartelle di questa bacheca non saranno più raggiungibili. Salva prima in PDF i documenti che ti "
      u"servono.",
      u"Todas as pastas deste quadro deixam de estar acessíveis. Guarda antes em PDF os comprovativos de que "
      u"precisas."}},
};

}  // namespace

// The list holds the one block; a further block would go into the same braces. The block is an
// object at namespace scope that may be initialized at run time, so call this from running code,
// as registerFamily does, and not from the initializer of a static object in another source file.
QList<ui::TranslationBlock> fieldServiceTexts() { return {kFieldServiceTexts}; }

}  // namespace diz::fieldservice
