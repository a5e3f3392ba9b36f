#include "plugins/club/club_texts.h"

namespace diz::club {

namespace {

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
};

}  // namespace

QList<ui::TranslationBlock> clubTexts() { return {kClubTexts}; }

}  // namespace diz::club
