/*
 * Holds the screen's logic that needs no widgets: names for people, amounts for the edit field,
 * the geometry of the balance chart and the translated words. groupCashChartSections lays the ring
 * out and groupCashChartHit maps a point back to an index into that same list, which can be passed
 * in again as `touched`. Both count angles clockwise from three o'clock and share the radius
 * constants, so they have to change together. Words are looked up by enum value in a table with
 * one text per language, or by name through a second table that leads to the enum.
 */
#include "plugins/group_cash/group_cash_screen_rules.h"

#include "plugins/framework/screens/plugin_labels.h"
#include "ui/i18n.h"

#include <array>
#include <cmath>
#include <numbers>

namespace diz::plugins::group_cash {

// "@mia:host" is cut at the first ":" to "@mia" and then loses its first "@", giving "mia". An id
// without ":" is kept whole apart from that "@".
QString groupCashLocalName(const QString& userId) {
  QString local = userId.section(QLatin1Char(':'), 0, 0);
  const qsizetype at = local.indexOf(QLatin1Char('@'));
  if (at >= 0) local.remove(at, 1);
  return local;
}

QList<backend::DizUser> groupCashPersonsOf(const QList<backend::DizUser>& members) {
  QList<backend::DizUser> persons;
  persons.reserve(members.size());
  for (const backend::DizUser& member : members) {
    // Excludes by state instead of listing who belongs, so a member in any state other than leave
    // and ban stays in the list.
    if (member.membership != backend::DizMembership::leave && member.membership != backend::DizMembership::ban) {
      persons.append(member);
    }
  }
  return persons;
}

QString groupCashMemberName(const backend::DizUser& member) {
  // An empty display name counts as none, otherwise the person would show up as a blank.
  if (member.displayName && !member.displayName->isEmpty()) return *member.displayName;
  return groupCashLocalName(member.userId);
}

QString groupCashPayerName(const QHash<QString, QString>& names, const QString& payerId) {
  const auto found = names.constFind(payerId);
  if (found != names.cend()) return *found;
  // Unlike groupCashLocalName this keeps the "@": an unknown payer "@mia:host" shows as "@mia",
  // but as "mia" in the split list.
  return payerId.section(QLatin1Char(':'), 0, 0);
}

QString groupCashSplitNames(const QHash<QString, QString>& names, const QStringList& splitAmong) {
  QStringList shown;
  shown.reserve(splitAmong.size());
  // Follows the order of the split and does not merge duplicates, so the text has as many names as
  // the split has ids.
  for (const QString& id : splitAmong) {
    const auto found = names.constFind(id);
    shown.append(found != names.cend() ? *found : groupCashLocalName(id));
  }
  return shown.join(QStringLiteral(", "));
}

QString groupCashInitial(const QString& name) { return name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper(); }

// Relies on newGuestId putting the same prefix in front; an id built any other way would be taken
// for a user.
bool isGroupCashGuest(const QString& personId) { return personId.startsWith(kGuestPrefix); }

// Gives text that parseGroupCashAmount reads back to the same cents: 1205 becomes "12,05" and 1205
// again. The currency symbol is left off because the parser refuses anything but digits, sign and
// separator.
QString groupCashEditAmount(qint64 cents) {
  const bool negative = cents < 0;
  // In magnitude, so that the smallest value keeps its digits.
  const quint64 magnitude = negative ? quint64(0) - quint64(cents) : quint64(cents);
  return (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) + QLatin1Char(',') +
         QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

std::optional<qint64> groupCashEnteredCents(const QString& text) {
  const std::optional<qint64> cents = parseGroupCashAmount(text);
  // Zero is tested after rounding, so "0,004" is refused like "0", while "0,005" passes as 1 cent.
  // Negative amounts pass.
  if (!cents || *cents == 0) return std::nullopt;
  return cents;
}

QList<GroupCashChartSection> groupCashChartSections(const QList<GroupCashBalance>& balances, int touched) {
  QList<GroupCashChartSection> sections;
  double total = 0;
  for (const GroupCashBalance& balance : balances) {
    // People who are even get no section, so an index into the result, `touched` included, does
    // not match the index in `balances`.
    if (balance.balance == 0) continue;
    GroupCashChartSection section;
    section.personId = balance.personId;
    section.name = balance.name;
    // The size of a section comes from the magnitude; whether the balance was below zero survives
    // in `negative`.
    section.value = balance.balance < 0 ? -balance.balance : balance.balance;
    section.negative = balance.balance < 0;
    total += double(section.value);
    sections.append(section);
  }
  // Returns before the division by total below. From here on each section has a value above zero,
  // and so has the total.
  if (sections.isEmpty()) return sections;
  // A single section gets no gap and closes the full 360 degrees; with more, one gap follows each
  // section, the last included.
  const double gaps = sections.size() > 1 ? kChartGapDegrees * double(sections.size()) : 0;
  const double room = 360.0 - gaps;
  // Twelve o'clock, as 0 is three o'clock and angles grow clockwise.
  double angle = -90.0;
  for (qsizetype i = 0; i < sections.size(); ++i) {
    GroupCashChartSection& section = sections[i];
    section.touched = i == touched;
    section.radius = section.touched ? kChartTouchedRadius : kChartSectionRadius;
    section.startAngle = angle;
    // Shares the degrees left after the gaps by value: for 3000, -1000 and -2000 the total is
    // 6000, and the sections get a half, a sixth and a third of `room`. Sweeps and gaps together
    // come to 360.
    section.sweepAngle = room * double(section.value) / total;
    angle += section.sweepAngle + (sections.size() > 1 ? kChartGapDegrees : 0);
  }
  return sections;
}

// dx and dy are measured from the chart's centre with y growing downwards, which is what makes
// atan2 run clockwise. -1 means no section, and passed on as `touched` it matches none.
int groupCashChartHit(const QList<GroupCashChartSection>& sections, double dx, double dy) {
  const double distance = std::hypot(dx, dy);
  if (distance < kChartHoleRadius) return -1;
  // Clockwise from three o'clock, as the sections count.
  double angle = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
  for (qsizetype i = 0; i < sections.size(); ++i) {
    const GroupCashChartSection& section = sections.at(i);
    // The radius is the ring's thickness beyond the hole and differs for the touched section, so
    // the outer edge has to be tested per section.
    if (distance > kChartHoleRadius + section.radius) continue;
    // The difference is brought into 0 to 360 because atan2 jumps at nine o'clock. A point to the
    // upper left has angle -135; against a start of -90 that is -45, which becomes 315 degrees
    // into the ring.
    double from = angle - section.startAngle;
    while (from < 0) from += 360.0;
    while (from >= 360.0) from -= 360.0;
    // A point inside a gap lies past one section's sweep and before the next one's start, so the
    // loop ends without a hit.
    if (from <= section.sweepAngle) return int(i);
  }
  return -1;
}

QString groupCashTargetLine(const GroupCashBox& box, const QString& channelName, const QString& sectionName) {
  const bool channel = box.targetType == QStringLiteral("channel");
  // Any target type other than "channel" takes the section name and the folder label.
  QString name = channel ? channelName : sectionName;
  // The id stands in when the name is empty, so the line still tells which target is meant.
  if (name.isEmpty()) name = box.targetId;
  QString line = (channel ? labelChannel() : labelFolder()) + QStringLiteral(": ") + name;
  if (box.settled) line += QStringLiteral("  •  ") + groupCashWord(GroupCashWord::settled);
  return line;
}

namespace {

using Texts = std::array<const char16_t*, 7>;

// The position in a row is the language: German, English, Dutch, French, Spanish, Italian,
// Portuguese. A row with fewer than seven texts would still compile and leave null pointers at its
// end, so a new word needs all seven in this order.
Texts textsOf(GroupCashWord word) {
  switch (word) {
    case GroupCashWord::balances: return {u"Salden", u"Balances", u"Saldi", u"Soldes", u"Saldos", u"Saldi", u"Saldos"};
    case GroupCashWord::expenses:
      return {u"Ausgaben", u"Expenses", u"Uitgaven", u"Dépenses", u"Gastos", u"Spese", u"Despesas"};
    case GroupCashWord::carryOver:
      return {u"Übertrag", u"Carryover", u"Overdracht", u"Report", u"Traspaso", u"Riporto", u"Transporte"};
    case GroupCashWord::settleUp:
      return {u"Abrechnen", u"Settle up", u"Afrekenen", u"Régler", u"Liquidar", u"Saldare", u"Acertar contas"};
    case GroupCashWord::carryOverHint:
      return {u"Saldo aus einer anderen App oder Kasse übernehmen",
              u"Import balance from another app or wallet",
              u"Saldo uit een andere app of kas overnemen",
              u"Reprendre le solde d'une autre app ou caisse",
              u"Importar el saldo de otra app o caja",
              u"Importa il saldo da un'altra app o cassa",
              u"Importar o saldo de outra app ou caixa"};
    case GroupCashWord::paidBy:
      return {u"Bezahlt von", u"Paid by", u"Betaald door", u"Payé par", u"Pagado por", u"Pagato da", u"Pago por"};
    case GroupCashWord::price: return {u"Preis", u"Price", u"Prijs", u"Prix", u"Precio", u"Prezzo", u"Preço"};
    // This convention needs negative input, which parseGroupCashAmount and groupCashEnteredCents
    // accept with a leading "-".
    case GroupCashWord::carryOverSign:
      return {u"Positiv = bekommt Geld, negativ = schuldet",     u"Positive = gets money, negative = owes",
              u"Positief = krijgt geld, negatief = is schuldig", u"Positif = reçoit de l'argent, négatif = doit",
              u"Positivo = recibe dinero, negativo = debe",      u"Positivo = riceve denaro, negativo = deve",
              u"Positivo = recebe dinheiro, negativo = deve"};
    case GroupCashWord::settleQuestion:
      return {u"Gruppenkasse als abgerechnet markieren? Danach können keine neuen Ausgaben mehr hinzugefügt werden.",
              u"Mark group wallet as settled? No new expenses can be added afterwards.",
              u"Groepskas als afgerekend markeren? Daarna kunnen geen nieuwe uitgaven meer worden toegevoegd.",
              u"Marquer la caisse commune comme réglée ? Aucune nouvelle dépense ne pourra être ajoutée ensuite.",
              u"¿Marcar la caja común como liquidada? Después no se podrán añadir nuevos gastos.",
              u"Segnare la cassa comune come saldata? Dopo non si potranno aggiungere nuove spese.",
              u"Marcar a caixa comum como acertada? Depois não será possível adicionar novas despesas."};
    case GroupCashWord::noExpenses:
      return {u"Noch keine Ausgaben", u"No expenses yet",      u"Nog geen uitgaven", u"Pas encore de dépenses",
              u"Aún no hay gastos",   u"Ancora nessuna spesa", u"Ainda sem despesas"};
    case GroupCashWord::suggestions:
      return {u"Ausgleichsvorschläge",      u"Settlement suggestions",     u"Verrekeningsvoorstellen",
              u"Propositions de règlement", u"Sugerencias de liquidación", u"Proposte di pareggio",
              u"Sugestões de acerto"};
    case GroupCashWord::allEven:
      return {u"Alle quitt 🎉",   u"All even 🎉",   u"Alles verrekend 🎉", u"Tout le monde est quitte 🎉",
              u"Todos en paz 🎉", u"Tutti pari 🎉", u"Todos quites 🎉"};
    // The last three texts are equal but belong to three languages; dropping one would leave the
    // row short.
    case GroupCashWord::pays: return {u"zahlt", u"pays", u"betaalt", u"paie", u"paga", u"paga", u"paga"};
    case GroupCashWord::outstanding:
      return {u"Offen", u"Outstanding", u"Openstaand", u"En attente", u"Pendiente", u"In sospeso", u"Em aberto"};
    case GroupCashWord::splitAmong:
      return {u"Aufgeteilt auf", u"Split among", u"Verdeeld over", u"Réparti entre",
              u"Dividido entre", u"Diviso tra",  u"Dividido entre"};
    case GroupCashWord::deleteExpense:
      return {u"Ausgabe löschen", u"Delete expense", u"Uitgave verwijderen", u"Supprimer la dépense",
              u"Eliminar gasto",  u"Elimina spesa",  u"Eliminar despesa"};
    case GroupCashWord::description:
      return {u"Beschreibung", u"Description", u"Beschrijving", u"Description",
              u"Descripción",  u"Descrizione", u"Descrição"};
    case GroupCashWord::manageBoxes:
      return {u"Gruppenkassen verwalten",    u"Manage Group Wallets",    u"Groepskassen beheren",
              u"Gérer les caisses communes", u"Gestionar cajas comunes", u"Gestisci casse comuni",
              u"Gerir caixas comuns"};
    case GroupCashWord::noBoxes:
      return {u"Noch keine Gruppenkasse angelegt", u"No group wallets yet",
              u"Nog geen groepskas aangemaakt",    u"Aucune caisse commune pour l'instant",
              u"Aún no hay cajas comunes",         u"Ancora nessuna cassa comune",
              u"Ainda sem caixas comuns"};
    // The French, Spanish, Italian and Portuguese forms are feminine to agree with their word for
    // the box (caisse, caja, cassa, caixa), so they do not fit every other noun.
    case GroupCashWord::settled:
      return {u"Abgerechnet", u"Settled", u"Afgerekend", u"Réglée", u"Liquidada", u"Saldata", u"Acertada"};
    case GroupCashWord::deleteBox:
      return {u"Gruppenkasse löschen",        u"Delete group wallet", u"Groepskas verwijderen",
              u"Supprimer la caisse commune", u"Eliminar caja común", u"Elimina cassa comune",
              u"Eliminar caixa comum"};
    case GroupCashWord::deleteBoxQuestion:
      return {u"Gruppenkasse und alle Ausgaben löschen?",     u"Delete group wallet and all expenses?",
              u"Groepskas en alle uitgaven verwijderen?",     u"Supprimer la caisse commune et toutes les dépenses ?",
              u"¿Eliminar la caja común y todos los gastos?", u"Eliminare la cassa comune e tutte le spese?",
              u"Eliminar a caixa comum e todas as despesas?"};
    case GroupCashWord::createBox:
      return {u"Gruppenkasse erstellen", u"Create Group Wallet", u"Groepskas aanmaken", u"Créer une caisse commune",
              u"Crear caja común",       u"Crea cassa comune",   u"Criar caixa comum"};
    case GroupCashWord::currency:
      return {u"Währung", u"Currency", u"Valuta", u"Devise", u"Moneda", u"Valuta", u"Moeda"};
    case GroupCashWord::addGuest:
      return {u"Gast hinzufügen",  u"Add guest",       u"Gast toevoegen",     u"Ajouter un invité",
              u"Agregar invitado", u"Aggiungi ospite", u"Adicionar convidado"};
    case GroupCashWord::guestName:
      return {u"Name des Gastes",     u"Guest name",       u"Naam van de gast", u"Nom de l'invité",
              u"Nombre del invitado", u"Nome dell'ospite", u"Nome do convidado"};
  }
  // Reached by a value outside the enumerators or one without a case. Empty texts keep the
  // pointers valid, and with no default label a compiler can warn about a missing case.
  return {u"", u"", u"", u"", u"", u"", u""};
}

}  // namespace

// The language is picked on each call and nothing is kept here, so callers that hold on to the
// text have to ask again after a language change.
QString groupCashWord(GroupCashWord word) { return ui::I18n::pickLocalized(ui::I18n::languageMap(textsOf(word))); }

QString groupCashWordNamed(const QString& name) {
  using W = GroupCashWord;
  // Built on the first call and kept. It stores the enum value and not the text, so the
  // translation is still chosen per call. A new word needs an entry here besides its row in
  // textsOf, or it cannot be found by name.
  static const QHash<QString, W> kNames{
      {QStringLiteral("balances"), W::balances},
      {QStringLiteral("expenses"), W::expenses},
      {QStringLiteral("carryOver"), W::carryOver},
      {QStringLiteral("settleUp"), W::settleUp},
      {QStringLiteral("carryOverHint"), W::carryOverHint},
      {QStringLiteral("paidBy"), W::paidBy},
      {QStringLiteral("price"), W::price},
      {QStringLiteral("carryOverSign"), W::carryOverSign},
      {QStringLiteral("settleQuestion"), W::settleQuestion},
      {QStringLiteral("noExpenses"), W::noExpenses},
      {QStringLiteral("suggestions"), W::suggestions},
      {QStringLiteral("allEven"), W::allEven},
      {QStringLiteral("pays"), W::pays},
      {QStringLiteral("outstanding"), W::outstanding},
      {QStringLiteral("splitAmong"), W::splitAmong},
      {QStringLiteral("deleteExpense"), W::deleteExpense},
      {QStringLiteral("description"), W::description},
      {QStringLiteral("manageBoxes"), W::manageBoxes},
      {QStringLiteral("noBoxes"), W::noBoxes},
      {QStringLiteral("settled"), W::settled},
      {QStringLiteral("deleteBox"), W::deleteBox},
      {QStringLiteral("deleteBoxQuestion"), W::deleteBoxQuestion},
      {QStringLiteral("createBox"), W::createBox},
      {QStringLiteral("currency"), W::currency},
      {QStringLiteral("addGuest"), W::addGuest},
      {QStringLiteral("guestName"), W::guestName},
  };
  const auto found = kNames.constFind(name);
  // The match is exact and case-sensitive: "paidBy" is found, "paidby" gives an empty string
  // without any log line.
  return found == kNames.cend() ? QString() : groupCashWord(*found);
}

}  // namespace diz::plugins::group_cash
