/*
 * Supplies the wording of the cash book screens in six languages beside the German text. One
 * constant table holds it all, grouped by where the text appears: the board list, the book screen
 * with its year closing and annual report, the booking editor and the settings sheet. The table
 * has internal linkage, so code in other source files gets at it through the accessor at the end,
 * which hands out a reference to the whole block. Nothing here picks a language or fills a
 * placeholder; the code only holds text and has no state that changes.
 */
#include "plugins/club/cashbook/cash_book_texts.h"

namespace diz::club {

namespace {

const ui::TranslationBlock kCashBookScreenTexts = {
    // The cash books in the board list.
    {u"Kanal: {kanal} · Bestand {betrag}",
     {u"Channel: {kanal} · Balance {betrag}", u"Kanaal: {kanal} · Saldo {betrag}", u"Canal : {kanal} · Solde {betrag}",
      u"Canal: {kanal} · Saldo {betrag}", u"Canale: {kanal} · Saldo {betrag}", u"Canal: {kanal} · Saldo {betrag}"}},
    {u"Rechnungskanal ändern",
     {u"Change invoice channel", u"Factuurkanaal wijzigen", u"Changer le canal des factures",
      u"Cambiar el canal de facturas", u"Cambia il canale delle fatture", u"Alterar o canal de faturas"}},
    {u"Rechnungskanal bestimmen",
     {u"Choose invoice channel", u"Factuurkanaal kiezen", u"Choisir le canal des factures",
      u"Elegir el canal de facturas", u"Scegli il canale delle fatture", u"Escolher o canal de faturas"}},
    {u"Noch kein Kassenbuch",
     {u"No cash book yet", u"Nog geen kasboek", u"Pas encore de livre de caisse", u"Aún no hay libro de caja",
      u"Ancora nessun libro cassa", u"Ainda sem livro de caixa"}},
    {u"Ein Kassenbuch gehört zu einem Kanal — dort sehen es genau die, die im Kanal sind. Wer darin schreiben darf, "
     u"darf buchen.",
     {u"A cash book belongs to a channel — exactly those in the channel see it. Whoever may write there may book.",
      u"Een kasboek hoort bij een kanaal — precies wie in het kanaal zit, ziet het. Wie erin mag schrijven, mag "
      u"boeken.",
      u"Un livre de caisse appartient à un canal — seuls ceux qui sont dans le canal le voient. Qui peut y écrire peut "
      u"comptabiliser.",
      u"Un libro de caja pertenece a un canal: lo ven exactamente quienes están en él. Quien puede escribir allí puede "
      u"registrar.",
      u"Un libro cassa appartiene a un canale: lo vede esattamente chi è nel canale. Chi può scriverci può registrare.",
      u"Um livro de caixa pertence a um canal — veem-no exatamente os que estão no canal. Quem pode escrever nele pode "
      u"lançar."}},
    {u"In diesem Space gibt es noch kein Kassenbuch.",
     {u"There is no cash book in this space yet.", u"In deze space is nog geen kasboek.",
      u"Il n’y a pas encore de livre de caisse dans cet espace.",
      u"Todavía no hay ningún libro de caja en este espacio.", u"In questo spazio non c’è ancora un libro cassa.",
      u"Ainda não há livro de caixa neste espaço."}},
    // The book screen.
    {u"Dieses Kassenbuch gibt es nicht mehr.",
     {u"This cash book no longer exists.", u"Dit kasboek bestaat niet meer.", u"Ce livre de caisse n’existe plus.",
      u"Este libro de caja ya no existe.", u"Questo libro cassa non esiste più.",
      u"Este livro de caixa já não existe."}},
    {u"Rechnungen holen",
     {u"Fetch invoices", u"Facturen ophalen", u"Récupérer les factures", u"Recoger facturas", u"Recupera fatture",
      u"Obter faturas"}},
    {u"Vorheriges Geschäftsjahr",
     {u"Previous financial year", u"Vorig boekjaar", u"Exercice précédent", u"Ejercicio anterior",
      u"Esercizio precedente", u"Exercício anterior"}},
    {u"Nächstes Geschäftsjahr",
     {u"Next financial year", u"Volgend boekjaar", u"Exercice suivant", u"Ejercicio siguiente", u"Esercizio successivo",
      u"Exercício seguinte"}},
    {u"{jahr} · abgeschlossen",
     {u"{jahr} · closed", u"{jahr} · afgesloten", u"{jahr} · clôturé", u"{jahr} · cerrado", u"{jahr} · chiuso",
      u"{jahr} · fechado"}},
    {u"Gesamtvermögen",
     {u"Total assets", u"Totaal vermogen", u"Avoir total", u"Patrimonio total", u"Patrimonio totale",
      u"Património total"}},
    {u"Ergebnis {jahr}",
     {u"Result {jahr}", u"Resultaat {jahr}", u"Résultat {jahr}", u"Resultado {jahr}", u"Risultato {jahr}",
      u"Resultado {jahr}"}},
    {u"Alles", {u"All", u"Alles", u"Tout", u"Todo", u"Tutto", u"Tudo"}},
    {u"Einnahmen", {u"Income", u"Inkomsten", u"Recettes", u"Ingresos", u"Entrate", u"Receitas"}},
    {u"Ausgaben", {u"Expenses", u"Uitgaven", u"Dépenses", u"Gastos", u"Uscite", u"Despesas"}},
    {u"Umbuchungen", {u"Transfers", u"Overboekingen", u"Virements", u"Traspasos", u"Giroconti", u"Transferências"}},
    {u"In diesem Geschäftsjahr wurde noch nichts gebucht.",
     {u"Nothing has been booked in this financial year yet.", u"In dit boekjaar is nog niets geboekt.",
      u"Rien n’a encore été comptabilisé pendant cet exercice.", u"Todavía no se ha registrado nada en este ejercicio.",
      u"In questo esercizio non è ancora stato registrato nulla.", u"Ainda não foi lançado nada neste exercício."}},
    {u"Nichts passt zum Filter.",
     {u"Nothing matches the filter.", u"Niets past bij het filter.", u"Rien ne correspond au filtre.",
      u"Nada coincide con el filtro.", u"Nulla corrisponde al filtro.", u"Nada corresponde ao filtro."}},
    {u"Konten und Geschäftsjahr",
     {u"Accounts and financial year", u"Rekeningen en boekjaar", u"Comptes et exercice", u"Cuentas y ejercicio",
      u"Conti ed esercizio", u"Contas e exercício"}},
    {u"Beiträge", {u"Contributions", u"Contributies", u"Cotisations", u"Cuotas", u"Quote", u"Quotas"}},
    {u"Jahresabschluss ansehen",
     {u"View annual report", u"Jaarafsluiting bekijken", u"Voir le bilan annuel", u"Ver el cierre anual",
      u"Vedi il bilancio annuale", u"Ver o fecho anual"}},
    {u"Abschluss aufheben",
     {u"Reopen year", u"Afsluiting opheffen", u"Annuler la clôture", u"Anular el cierre", u"Annulla la chiusura",
      u"Anular o fecho"}},
    {u"Geschäftsjahr abschliessen",
     {u"Close financial year", u"Boekjaar afsluiten", u"Clôturer l’exercice", u"Cerrar el ejercicio",
      u"Chiudi l’esercizio", u"Fechar o exercício"}},
    {u"Geschäftsjahr {jahr} abschliessen?",
     {u"Close financial year {jahr}?", u"Boekjaar {jahr} afsluiten?", u"Clôturer l’exercice {jahr} ?",
      u"¿Cerrar el ejercicio {jahr}?", u"Chiudere l’esercizio {jahr}?", u"Fechar o exercício {jahr}?"}},
    {u"Danach lässt sich in diesem Jahr nichts mehr buchen oder ändern. Korrekturen gehören als Storno ins laufende "
     u"Jahr — nur so bleibt der Prüfbericht belastbar.",
     {u"Afterwards nothing can be booked or changed in this year. Corrections belong in the current year as reversals "
      u"— "
      u"only then does the audit report stay reliable.",
      u"Daarna kan in dit jaar niets meer worden geboekt of gewijzigd. Correcties horen als storno in het lopende jaar "
      u"— "
      u"alleen zo blijft het controleverslag betrouwbaar.",
      u"Ensuite, plus rien ne peut être comptabilisé ni modifié pour cette année. Les corrections vont en extourne "
      u"dans "
      u"l’année en cours — c’est la seule façon de garder un rapport d’audit fiable.",
      u"Después ya no se podrá registrar ni cambiar nada en este año. Las correcciones van como anulación en el año en "
      u"curso; solo así el informe de auditoría sigue siendo fiable.",
      u"Dopo non si potrà più registrare né modificare nulla in quest’anno. Le correzioni vanno come storno nell’anno "
      u"in "
      u"corso: solo così la relazione di revisione resta affidabile.",
      u"Depois, já nada pode ser lançado ou alterado neste ano. As correções entram como estorno no ano corrente — só "
      u"assim o relatório de auditoria se mantém fiável."}},
    {u"Abschluss aufheben?",
     {u"Reopen the year?", u"Afsluiting opheffen?", u"Annuler la clôture ?", u"¿Anular el cierre?",
      u"Annullare la chiusura?", u"Anular o fecho?"}},
    {u"Ein bereits geprüfter Abschluss sollte nicht wieder geöffnet werden. Nur tun, wenn die Prüfung noch aussteht.",
     {u"A closing that has already been audited should not be reopened. Only do this if the audit is still pending.",
      u"Een al gecontroleerde afsluiting hoort niet opnieuw geopend te worden. Doe dit alleen als de controle nog moet "
      u"plaatsvinden.",
      u"Une clôture déjà vérifiée ne devrait pas être rouverte. À faire uniquement si la vérification n’a pas encore "
      u"eu "
      u"lieu.",
      u"Un cierre ya auditado no debería reabrirse. Hazlo solo si la auditoría aún está pendiente.",
      u"Una chiusura già verificata non dovrebbe essere riaperta. Fallo solo se la verifica è ancora in sospeso.",
      u"Um fecho já auditado não deve ser reaberto. Faça-o apenas se a auditoria ainda estiver pendente."}},
    {u"Abschliessen", {u"Close", u"Afsluiten", u"Clôturer", u"Cerrar", u"Chiudi", u"Fechar"}},
    {u"Aufheben", {u"Reopen", u"Opheffen", u"Annuler", u"Anular", u"Annulla", u"Anular"}},
    {u"Jahresabschluss {jahr}",
     {u"Annual report {jahr}", u"Jaarafsluiting {jahr}", u"Bilan annuel {jahr}", u"Cierre anual {jahr}",
      u"Bilancio annuale {jahr}", u"Fecho anual {jahr}"}},
    {u"Ohne Kategorie",
     {u"No category", u"Zonder categorie", u"Sans catégorie", u"Sin categoría", u"Senza categoria", u"Sem categoria"}},
    {u"Summe", {u"Total", u"Som", u"Somme", u"Suma", u"Somma", u"Soma"}},
    {u"Ergebnis", {u"Result", u"Resultaat", u"Résultat", u"Resultado", u"Risultato", u"Resultado"}},
    {u"Bestand am Ende",
     {u"Balance at the end", u"Saldo aan het eind", u"Solde à la fin", u"Saldo al final", u"Saldo alla fine",
      u"Saldo no fim"}},
    // The booking editor.
    {u"Neue Buchung",
     {u"New entry", u"Nieuwe boeking", u"Nouvelle écriture", u"Nuevo asiento", u"Nuova registrazione",
      u"Novo lançamento"}},
    {u"Buchung", {u"Entry", u"Boeking", u"Écriture", u"Asiento", u"Registrazione", u"Lançamento"}},
    {u"Einnahme", {u"Income", u"Inkomst", u"Recette", u"Ingreso", u"Entrata", u"Receita"}},
    {u"Ausgabe", {u"Expense", u"Uitgave", u"Dépense", u"Gasto", u"Uscita", u"Despesa"}},
    {u"Umbuchung", {u"Transfer", u"Overboeking", u"Virement", u"Traspaso", u"Giroconto", u"Transferência"}},
    {u"Betrag", {u"Amount", u"Bedrag", u"Montant", u"Importe", u"Importo", u"Valor"}},
    {u"Datum: {datum}",
     {u"Date: {datum}", u"Datum: {datum}", u"Date : {datum}", u"Fecha: {datum}", u"Data: {datum}", u"Data: {datum}"}},
    {u"Von Konto", {u"From account", u"Van rekening", u"Du compte", u"De la cuenta", u"Dal conto", u"Da conta"}},
    {u"Konto", {u"Account", u"Rekening", u"Compte", u"Cuenta", u"Conto", u"Conta"}},
    {u"Nach Konto", {u"To account", u"Naar rekening", u"Vers le compte", u"A la cuenta", u"Al conto", u"Para a conta"}},
    {u"Kategorie", {u"Category", u"Categorie", u"Catégorie", u"Categoría", u"Categoria", u"Categoria"}},
    {u"Verwendungszweck", {u"Purpose", u"Omschrijving", u"Objet", u"Concepto", u"Causale", u"Descrição"}},
    {u"Umsatzsteuer", {u"VAT", u"Btw", u"TVA", u"IVA", u"IVA", u"IVA"}},
    {u"ohne", {u"none", u"geen", u"sans", u"sin", u"senza", u"sem"}},
    {u"Beleg ansehen",
     {u"View receipt", u"Bon bekijken", u"Voir le justificatif", u"Ver el comprobante", u"Vedi la ricevuta",
      u"Ver o recibo"}},
    {u"Beleg wird erkannt …",
     {u"Reading receipt …", u"Bon wordt herkend …", u"Lecture du justificatif …", u"Leyendo el comprobante …",
      u"Lettura della ricevuta …", u"A ler o recibo …"}},
    {u"Beleg scannen",
     {u"Scan receipt", u"Bon scannen", u"Scanner le justificatif", u"Escanear comprobante", u"Scansiona ricevuta",
      u"Digitalizar recibo"}},
    {u"Beleg angehängt — neu aufnehmen",
     {u"Receipt attached — take again", u"Bon bijgevoegd — opnieuw maken", u"Justificatif joint — reprendre",
      u"Comprobante adjunto — volver a tomar", u"Ricevuta allegata — rifai", u"Recibo anexado — tirar de novo"}},
    {u"Erkannt: {betrag}",
     {u"Recognised: {betrag}", u"Herkend: {betrag}", u"Reconnu : {betrag}", u"Reconocido: {betrag}",
      u"Riconosciuto: {betrag}", u"Reconhecido: {betrag}"}},
    {u"Nichts erkannt — bitte von Hand ausfüllen. Das Foto hängt trotzdem als Beleg an.",
     {u"Nothing recognised — please fill in by hand. The photo is attached as the receipt anyway.",
      u"Niets herkend — vul het met de hand in. De foto wordt toch als bon bijgevoegd.",
      u"Rien reconnu — veuillez remplir à la main. La photo est tout de même jointe comme justificatif.",
      u"No se ha reconocido nada: rellénalo a mano. La foto se adjunta igualmente como comprobante.",
      u"Non è stato riconosciuto nulla: compila a mano. La foto resta comunque allegata come ricevuta.",
      u"Nada reconhecido — preencha à mão. A foto fica anexada como recibo na mesma."}},
    {u"Das Bild lässt sich nicht lesen.",
     {u"The image cannot be read.", u"De afbeelding kan niet worden gelezen.", u"L’image ne peut pas être lue.",
      u"No se puede leer la imagen.", u"Impossibile leggere l’immagine.", u"Não é possível ler a imagem."}},
    {u"Bitte einen Betrag größer als 0 eintragen.",
     {u"Please enter an amount greater than 0.", u"Voer een bedrag groter dan 0 in.",
      u"Veuillez saisir un montant supérieur à 0.", u"Introduce un importe mayor que 0.",
      u"Inserisci un importo maggiore di 0.", u"Introduza um valor superior a 0."}},
    {u"Eine Umbuchung braucht zwei verschiedene Konten.",
     {u"A transfer needs two different accounts.", u"Een overboeking heeft twee verschillende rekeningen nodig.",
      u"Un virement nécessite deux comptes différents.", u"Un traspaso necesita dos cuentas distintas.",
      u"Un giroconto richiede due conti diversi.", u"Uma transferência precisa de duas contas diferentes."}},
    // The settings sheet.
    {u"Konten", {u"Accounts", u"Rekeningen", u"Comptes", u"Cuentas", u"Conti", u"Contas"}},
    {u"Geschäftsjahr", {u"Financial year", u"Boekjaar", u"Exercice", u"Ejercicio", u"Esercizio", u"Exercício"}},
    {u"Kategorien", {u"Categories", u"Categorieën", u"Catégories", u"Categorías", u"Categorie", u"Categorias"}},
    {u"Anfangsbestand {betrag}",
     {u"Opening balance {betrag}", u"Beginsaldo {betrag}", u"Solde initial {betrag}", u"Saldo inicial {betrag}",
      u"Saldo iniziale {betrag}", u"Saldo inicial {betrag}"}},
    {u"Anfangsbestand",
     {u"Opening balance", u"Beginsaldo", u"Solde initial", u"Saldo inicial", u"Saldo iniziale", u"Saldo inicial"}},
    {u"Konto ändern",
     {u"Edit account", u"Rekening wijzigen", u"Modifier le compte", u"Editar cuenta", u"Modifica conto",
      u"Editar conta"}},
    {u"Konto löschen",
     {u"Delete account", u"Rekening verwijderen", u"Supprimer le compte", u"Eliminar cuenta", u"Elimina conto",
      u"Eliminar conta"}},
    {u"Konto hinzufügen",
     {u"Add account", u"Rekening toevoegen", u"Ajouter un compte", u"Añadir cuenta", u"Aggiungi conto",
      u"Adicionar conta"}},
    {u"Neues Konto",
     {u"New account", u"Nieuwe rekening", u"Nouveau compte", u"Nueva cuenta", u"Nuovo conto", u"Nova conta"}},
    {u"Name des Kontos",
     {u"Account name", u"Naam van de rekening", u"Nom du compte", u"Nombre de la cuenta", u"Nome del conto",
      u"Nome da conta"}},
    {u"z. B. Sparbuch",
     {u"e.g. Savings account", u"bijv. Spaarrekening", u"p. ex. Livret d’épargne", u"p. ej. Cuenta de ahorro",
      u"ad es. Libretto di risparmio", u"p. ex. Conta poupança"}},
    {u"Der Stand, mit dem die Buchführung beginnt.",
     {u"The balance the bookkeeping starts with.", u"Het saldo waarmee de boekhouding begint.",
      u"Le solde avec lequel la comptabilité commence.", u"El saldo con el que empieza la contabilidad.",
      u"Il saldo con cui inizia la contabilità.", u"O saldo com que a contabilidade começa."}},
    {u"Das Konto braucht einen Namen.",
     {u"The account needs a name.", u"De rekening heeft een naam nodig.", u"Le compte a besoin d’un nom.",
      u"La cuenta necesita un nombre.", u"Il conto ha bisogno di un nome.", u"A conta precisa de um nome."}},
    {u"Auf „{name}\" liegen {zahl} Buchungen. Ein Konto mit Buchungen lässt sich nicht löschen — benenne es um, wenn "
     u"es stillgelegt ist.",
     {u"“{name}” holds {zahl} entries. An account with entries cannot be deleted — rename it if it is no longer used.",
      u"Op „{name}\" staan {zahl} boekingen. Een rekening met boekingen kan niet worden verwijderd — geef haar een "
      u"andere naam als ze niet meer gebruikt wordt.",
      u"« {name} » contient {zahl} écritures. Un compte avec des écritures ne peut pas être supprimé — renommez-le "
      u"s’il "
      u"n’est plus utilisé.",
      u"«{name}» tiene {zahl} asientos. Una cuenta con asientos no se puede eliminar; cámbiale el nombre si ya no se "
      u"usa.",
      u"«{name}» ha {zahl} registrazioni. Un conto con registrazioni non si può eliminare: rinominalo se non è più in "
      u"uso.",
      u"«{name}» tem {zahl} lançamentos. Uma conta com lançamentos não pode ser eliminada — mude-lhe o nome se já não "
      u"for usada."}},
    {u"Auf diesem Konto liegt keine Buchung.",
     {u"There are no entries on this account.", u"Op deze rekening staat geen boeking.",
      u"Ce compte ne contient aucune écriture.", u"Esta cuenta no tiene asientos.",
      u"Questo conto non ha registrazioni.", u"Esta conta não tem lançamentos."}},
    {u"Kalenderjahr (1. Januar bis 31. Dezember)",
     {u"Calendar year (1 January to 31 December)", u"Kalenderjaar (1 januari tot 31 december)",
      u"Année civile (1er janvier au 31 décembre)", u"Año natural (1 de enero a 31 de diciembre)",
      u"Anno solare (1º gennaio – 31 dicembre)", u"Ano civil (1 de janeiro a 31 de dezembro)"}},
    {u"Abweichendes Geschäftsjahr",
     {u"Different financial year", u"Afwijkend boekjaar", u"Exercice décalé", u"Ejercicio no natural",
      u"Esercizio non solare", u"Exercício não civil"}},
    {u"Beginnt am {tag}.{monat}.",
     {u"Starts on {tag}.{monat}.", u"Begint op {tag}-{monat}", u"Commence le {tag}/{monat}",
      u"Empieza el {tag}/{monat}", u"Inizia il {tag}/{monat}", u"Começa a {tag}/{monat}"}},
    {u"Die Einstellung gilt auch für alle Folgejahre — sie muss nie neu gesetzt werden.",
     {u"The setting also applies to all following years — it never needs to be set again.",
      u"De instelling geldt ook voor alle volgende jaren — ze hoeft nooit opnieuw te worden ingesteld.",
      u"Le réglage vaut aussi pour toutes les années suivantes — il n’est jamais à refaire.",
      u"El ajuste vale también para todos los años siguientes; nunca hay que volver a fijarlo.",
      u"L’impostazione vale anche per tutti gli anni successivi: non va mai reimpostata.",
      u"A definição vale também para todos os anos seguintes — nunca tem de ser definida de novo."}},
    {u"Erster Tag des Geschäftsjahres",
     {u"First day of the financial year", u"Eerste dag van het boekjaar", u"Premier jour de l’exercice",
      u"Primer día del ejercicio", u"Primo giorno dell’esercizio", u"Primeiro dia do exercício"}},
    {u"Umsatzsteuer ausweisen",
     {u"Show VAT", u"Btw vermelden", u"Afficher la TVA", u"Mostrar el IVA", u"Indica l’IVA", u"Indicar o IVA"}},
    {u"Aus für die Kleinunternehmerregelung. Der Steuersatz steht an der einzelnen Buchung — ein späteres Umschalten "
     u"deutet alte Buchungen nicht um.",
     {u"Off for the small business rule. The rate is stored on each entry — switching later does not reinterpret old "
      u"entries.",
      u"Uit voor de kleineondernemersregeling. Het tarief staat bij de afzonderlijke boeking — later omschakelen "
      u"verandert oude boekingen niet.",
      u"Désactivé pour le régime de franchise. Le taux figure sur chaque écriture — un changement ultérieur ne "
      u"réinterprète pas les anciennes écritures.",
      u"Desactivado para el régimen de pequeñas empresas. El tipo figura en cada asiento; cambiarlo después no "
      u"reinterpreta los asientos antiguos.",
      u"Disattivato per il regime dei piccoli imprenditori. L’aliquota sta sulla singola registrazione: cambiare in "
      u"seguito non reinterpreta le vecchie registrazioni.",
      u"Desligado para o regime de pequenas empresas. A taxa fica em cada lançamento — mudar mais tarde não "
      u"reinterpreta lançamentos antigos."}},
    {u"Beiträge werden eingezogen",
     {u"Contributions are collected by direct debit", u"Contributies worden geïncasseerd",
      u"Les cotisations sont prélevées", u"Las cuotas se cobran por domiciliación", u"Le quote vengono addebitate",
      u"As quotas são cobradas por débito direto"}},
    {u"Beim Einzug steht EINE Buchung über alle Mitglieder in der Kasse; die Zuordnung je Mitglied liegt daneben. Nur "
     u"so stimmt das Kassenbuch weiter mit dem Kontoauszug überein.",
     {u"With direct debit there is ONE entry for all members in the books; the share of each member is kept beside "
      u"it. Only then does the cash book keep matching the bank statement.",
      u"Bij incasso staat er ÉÉN boeking voor alle leden in de kas; de verdeling per lid ligt ernaast. Alleen zo "
      u"blijft "
      u"het kasboek overeenkomen met het rekeningafschrift.",
      u"En cas de prélèvement, UNE seule écriture pour tous les membres figure dans la caisse ; la répartition par "
      u"membre est tenue à côté. C’est la seule façon de garder le livre de caisse conforme au relevé bancaire.",
      u"Con la domiciliación hay UN solo asiento para todos los socios en la caja; el reparto por socio se guarda "
      u"aparte. Solo así el libro de caja sigue cuadrando con el extracto.",
      u"Con l’addebito c’è UNA sola registrazione per tutti i soci in cassa; la ripartizione per socio sta accanto. "
      u"Solo così il libro cassa continua a corrispondere all’estratto conto.",
      u"Com o débito direto há UM só lançamento para todos os sócios na caixa; a repartição por sócio fica ao lado. Só "
      u"assim o livro de caixa continua a bater com o extrato."}},
    {u"Unterjähriger Eintritt zahlt anteilig",
     {u"Joining during the year pays pro rata", u"Wie in de loop van het jaar lid wordt, betaalt naar rato",
      u"Une adhésion en cours d’année paie au prorata", u"Quien entra a mitad de año paga la parte proporcional",
      u"Chi entra durante l’anno paga in proporzione", u"Quem entra a meio do ano paga proporcionalmente"}},
    {u"Aus: voller Jahresbeitrag, egal wann jemand eintritt. An: anteilig ab dem Eintrittsmonat. Was gilt, steht in "
     u"eurer Satzung.",
     {u"Off: the full annual fee, whenever someone joins. On: pro rata from the month of joining. Your statutes say "
      u"which applies.",
      u"Uit: volledige jaarcontributie, ongeacht wanneer iemand lid wordt. Aan: naar rato vanaf de maand van "
      u"toetreding. Wat geldt, staat in jullie statuten.",
      u"Désactivé : cotisation annuelle complète, quelle que soit la date d’adhésion. Activé : au prorata à partir du "
      u"mois d’adhésion. Vos statuts disent ce qui s’applique.",
      u"Desactivado: cuota anual completa, entre cuando entre. Activado: proporcional desde el mes de entrada. Lo que "
      u"vale lo dicen vuestros estatutos.",
      u"Disattivato: quota annuale intera, qualunque sia la data d’ingresso. Attivato: in proporzione dal mese "
      u"d’ingresso. Cosa vale lo dice il vostro statuto.",
      u"Desligado: quota anual completa, seja quando for a entrada. Ligado: proporcional a partir do mês de entrada. O "
      u"que vale está nos vossos estatutos."}},
    {u"Neu", {u"New", u"Nieuw", u"Nouveau", u"Nuevo", u"Nuovo", u"Novo"}},
    {u"Neue Kategorie",
     {u"New category", u"Nieuwe categorie", u"Nouvelle catégorie", u"Nueva categoría", u"Nuova categoria",
      u"Nova categoria"}},
    {u"z. B. Fahrtkosten",
     {u"e.g. Travel costs", u"bijv. Reiskosten", u"p. ex. Frais de déplacement", u"p. ej. Gastos de viaje",
      u"ad es. Spese di viaggio", u"p. ex. Despesas de deslocação"}},
};

}  // namespace

// Returns the table itself, not a copy. It has static storage duration, so callers may keep the
// reference while the program runs normally, but should not use it from destructors of other
// static objects, whose order across source files is not fixed. The same holds for initialisers of
// statics elsewhere if the block is built at run time. The const reference lets callers read the
// texts but not add or replace entries; a new text has to go into the table above, with all six
// translations in the same order.
const ui::TranslationBlock& cashBookScreenTexts() { return kCashBookScreenTexts; }

}  // namespace diz::club
