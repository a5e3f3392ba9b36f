/*
 * Supplies the group cash wording as one constant block and hands it out in a list. A row starts
 * with the German text, followed by its translations in the order English, Dutch, French, Spanish,
 * Italian, Portuguese. There is only data here, no lookup.
 */
#include "plugins/group_cash/group_cash_texts.h"

namespace diz::plugins::group_cash {

namespace {

// Position alone tells the language, so a swapped or omitted entry would put a word under the
// wrong one: for "Währung" the third translation, "Devise", is the French. Neighbouring literals
// join into one string, so the long sentence is a single German text, and its first piece must
// keep the space after the dash.
const ui::TranslationBlock kGroupCashTexts = {
    {u"Space nicht verfügbar",
     {u"Space not available", u"Space niet beschikbaar", u"Espace indisponible", u"Espacio no disponible",
      u"Spazio non disponibile", u"Espaço indisponível"}},
    // The chat's cash view and its create dialog.
    {u"Noch keine Kasse",
     {u"No cash box yet", u"Nog geen kas", u"Pas encore de caisse", u"Aún no hay caja", u"Ancora nessuna cassa",
      u"Ainda sem caixa"}},
    {u"Legt die Kasse dieses Chats an: Ausgaben erfassen, Salden sehen und den Ausgleich berechnen lassen — "
     u"Ende-zu-Ende verschlüsselt.",
     {u"Create this chat's cash box: record expenses, see balances and let the settlement be worked out — "
      u"end-to-end encrypted.",
      u"Maak de kas van deze chat aan: uitgaven vastleggen, saldi zien en de verrekening laten berekenen — "
      u"end-to-end versleuteld.",
      u"Créez la caisse de ce chat : saisir les dépenses, voir les soldes et faire calculer le règlement — "
      u"chiffré de bout en bout.",
      u"Crea la caja de este chat: registrar gastos, ver saldos y calcular la liquidación — "
      u"cifrado de extremo a extremo.",
      u"Crea la cassa di questa chat: registrare le spese, vedere i saldi e far calcolare il pareggio — "
      u"crittografia end-to-end.",
      u"Crie a caixa deste chat: registar despesas, ver saldos e calcular o acerto — "
      u"encriptado de ponta a ponta."}},
    {u"Kasse anlegen",
     {u"Create cash box", u"Kas aanmaken", u"Créer la caisse", u"Crear caja", u"Crea cassa", u"Criar caixa"}},
    {u"Name der Kasse",
     {u"Cash box name", u"Naam van de kas", u"Nom de la caisse", u"Nombre de la caja", u"Nome della cassa",
      u"Nome da caixa"}},
    {u"Währung", {u"Currency", u"Valuta", u"Devise", u"Moneda", u"Valuta", u"Moeda"}},
    {u"Anlegen", {u"Create", u"Aanmaken", u"Créer", u"Crear", u"Crea", u"Criar"}},
};

}  // namespace

QList<ui::TranslationBlock> groupCashTexts() { return {kGroupCashTexts}; }

}  // namespace diz::plugins::group_cash
