/*
 * Drives two QObject controllers, one for the members' dues in a fiscal year and one for the
 * contribution tiers. In both, draw reads book, rights and records afresh from the services, fills
 * the row model and emits changed; setters, year steps and reload all end there. User actions
 * first check the book and the rights found by the last draw, then start a detached coroutine
 * through runWrite, which reports a failure and draws again. The free functions above the
 * controllers turn records into rows and texts without touching any controller state.
 */
#include "plugins/club/contributions/contribution_screens.h"

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "plugins/club/cashbook/money_text.h"
#include "plugins/club/members/member_list_service.h"
#include "ui/formats.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

#include <QPointer>

#include <algorithm>
#include <iterator>

namespace diz::club {

namespace {

using ui::I18n;

// Both pointers are set together or both null, so checking one of them is enough. The controllers
// do not own the services and look them up again for each use.
struct Services {
  ContributionService* contributions = nullptr;
  MemberListService* members = nullptr;
};

Services installedServices() {
  if (!backend::DizBackend::isInstalled()) return {};
  backend::AccountGraph& graph = backend::DizBackend::instance().graph();
  return {&ContributionService::of(graph), &MemberListService::of(graph)};
}

QString money(qint64 cents, const QString& currency) { return ui::formatMoneyCents(cents, currency); }

// Translates first and fills in the amounts afterwards: the text with its placeholders is what
// gets looked up, so replacing them earlier would ask for a text that differs with each amount.
QString sollText(const MemberDues& dues, const QString& currency) {
  return I18n::translate(QStringLiteral("Soll {soll} · gezahlt {gezahlt}"))
      .replace(QStringLiteral("{soll}"), money(dues.soll, currency))
      .replace(QStringLiteral("{gezahlt}"), money(dues.gezahlt, currency));
}

QString missingListText() {
  return I18n::translate(
      QStringLiteral("In diesem Space gibt es noch keine Mitgliederliste. Sie wird im Modul „Mitglieder\" angelegt."));
}

QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

}  // namespace

// A paid 5000 of 12000 is "open"; 12000 of 12000 is "settled", and so is an assigned member who
// owes nothing, for instance on a free tier. "none" needs a missing assignment, for which duesOf
// reports zero dues.
QString contributionLook(const ContributionRow& row) {
  if (row.unassigned && row.dues.soll == 0) return QStringLiteral("none");
  if (row.dues.soll > 0 && row.dues.gezahlt < row.dues.soll) return QStringLiteral("open");
  return QStringLiteral("settled");
}

// Wider than the look "open": an unassigned member owes nothing yet but still needs attention, so
// the filter for open rows keeps them.
bool contributionOpen(const ContributionRow& row) {
  return row.unassigned || (row.dues.soll > 0 && row.dues.gezahlt < row.dues.soll);
}

QList<QVariantMap> contributionRowMaps(const QList<ContributionRow>& rows, const QString& currency, bool openOnly) {
  QList<QVariantMap> maps;
  for (const ContributionRow& row : rows) {
    if (openOnly && !contributionOpen(row)) continue;
    const bool noTier = contributionLook(row) == QLatin1String("none");
    // Positive while money is owed and negative after overpayment: 12000 due and 15000 paid gives
    // -3000, shown with its sign. "overpaid" is already true at a difference of 0, where the
    // amount text stays empty.
    const qint64 difference = row.dues.soll - row.dues.gezahlt;
    maps.append({{QStringLiteral("key"), row.memberId},
                 {QStringLiteral("title"), row.name.isEmpty() ? row.memberId : row.name},
                 {QStringLiteral("subtitle"), noTier ? I18n::translate(QStringLiteral("Keine Beitragsstufe zugeordnet"))
                                                     : sollText(row.dues, currency)},
                 {QStringLiteral("difference"), difference == 0 ? QString() : money(difference, currency)},
                 {QStringLiteral("look"), contributionLook(row)},
                 {QStringLiteral("overpaid"), difference < 1}});
  }
  return maps;
}

// Makes one row per member of the list, in the list's order. An assignment or payment whose member
// is not among the entries gets no row and so does not enter the totals either.
QList<ContributionRow> contributionRowsOf(const QList<MemberValues>& entries, const MemberList& list,
                                          const ContributionLedger& ledger, const CashBookPeriod& year,
                                          Eintrittsregel rule) {
  QList<ContributionRow> rows;
  rows.reserve(entries.size());
  for (const MemberValues& entry : entries) {
    ContributionRow row;
    row.memberId = entry.id;
    row.name = MemberListService::displayName(entry, list);
    row.unassigned = !ledger.assignments.contains(entry.id);
    row.dues = ledger.duesOf(entry.id, year, rule);
    rows.append(row);
  }
  return rows;
}

QString contributionTierLine(const ContributionTier& tier, const QString& currency) {
  const QString rhythm = I18n::translate(rhythmusLabel(tier.rhythm));
  // A free tier shows only its rhythm, not an amount of zero.
  if (tier.amountCents == 0) {
    return I18n::translate(QStringLiteral("ohne Betrag · {rhythmus}")).replace(QStringLiteral("{rhythmus}"), rhythm);
  }
  return I18n::translate(QStringLiteral("{betrag} · {rhythmus}"))
      .replace(QStringLiteral("{betrag}"), money(tier.amountCents, currency))
      .replace(QStringLiteral("{rhythmus}"), rhythm);
}

// The date is put together by hand as day.month.year, so 7 March 2026 reads 07.03.2026 in whatever
// language the sentence is.
QString contributionPaymentText(const ContributionPayment& payment, const QString& currency) {
  const QString date = twoDigits(payment.date.day()) + QStringLiteral(".") + twoDigits(payment.date.month()) +
                       QStringLiteral(".") + QString::number(payment.date.year());
  return I18n::translate(QStringLiteral("Gezahlt {betrag} am {datum}"))
      .replace(QStringLiteral("{betrag}"), money(payment.amountCents, currency))
      .replace(QStringLiteral("{datum}"), date);
}

// The names given to the row model are the keys that contributionRowMaps fills; a new column has
// to be added in both places.
ContributionsController::ContributionsController(QObject* parent)
    : QObject(parent), m_rows({"key", "title", "subtitle", "difference", "look", "overpaid"}) {}

ContributionsController::~ContributionsController() = default;

void ContributionsController::setSpaceId(const QString& spaceId) {
  if (m_spaceId == spaceId) return;
  m_spaceId = spaceId;
  // Forgets the chosen year, as another book can have a different fiscal year; the next draw then
  // starts with the year that contains today.
  m_shownYear.reset();
  emit idsChanged();
  // Runs even while only one of the two ids is set; draw then finds no book and shows empty rows.
  draw();
}

void ContributionsController::setBookId(const QString& bookId) {
  if (m_bookId == bookId) return;
  m_bookId = bookId;
  m_shownYear.reset();
  emit idsChanged();
  draw();
}

QString ContributionsController::linkLabel() const {
  return I18n::translate(m_book && m_book->memberListId ? QStringLiteral("Mitgliederliste wechseln")
                                                        : QStringLiteral("Mitgliederliste verknüpfen"));
}

void ContributionsController::setOpenOnly(bool on) {
  if (m_openOnly == on) return;
  m_openOnly = on;
  draw();
}

void ContributionsController::reload() { draw(); }

void ContributionsController::previousYear() {
  if (!m_book || !m_shownYear) return;
  // Goes back a year from the start of the shown year and asks the book which fiscal year holds
  // that day: from 1 July 2026 it looks up 1 July 2025.
  m_shownYear = m_book->fiscalYearOf(m_shownYear->start.addYears(-1));
  draw();
}

void ContributionsController::nextYear() {
  if (!m_shownYear) return;
  m_shownYear = m_shownYear->following();
  draw();
}

// Rebuilds everything the screen shows in a fixed order: book, year, rights, linked list, ledger,
// rows, totals. Each step needs the ones before it. There are two early exits, without a book and
// without a linked list, and both empty the rows and still emit changed.
void ContributionsController::draw() {
  const Services services = installedServices();
  m_book = services.contributions && !m_spaceId.isEmpty() && !m_bookId.isEmpty()
               ? services.contributions->cashBook().findBoard(m_spaceId, m_bookId)
               : std::nullopt;
  // Dropped before the early exits, so that rowOf finds no member of an earlier book or list after
  // one of them.
  m_list.reset();
  m_ledger = {};
  m_all.clear();
  if (!m_book) {
    // With the rights cleared, the write methods refuse to act until a later draw finds the book
    // again.
    m_canManage = m_spaceHasLists = m_mayAssign = m_mayPay = false;
    m_rows.setRows({});
    emit changed();
    return;
  }
  const CashBookConfig& book = *m_book;
  ContributionService& contributions = *services.contributions;
  // Picked only when no year is set, so a redraw after a write stays on the year the user has
  // moved to. m_today, when set, replaces the service's idea of today.
  if (!m_shownYear) m_shownYear = book.fiscalYearOf(m_today ? m_today() : contributions.today());
  m_canManage = contributions.cashBook().canManage(m_spaceId);
  const QList<MemberList> lists = services.members->loadBoards(m_spaceId);
  m_spaceHasLists = !lists.isEmpty();
  // The book stores only the id of its list. If no list of this space has that id, m_list stays
  // empty and the screen behaves as if nothing were linked.
  for (const MemberList& list : lists) {
    if (book.memberListId && list.id == *book.memberListId) m_list = list;
  }
  m_mayAssign = contributions.mayWrite(book, kContributionAssignmentType);
  m_mayPay = contributions.mayWrite(book, kContributionPaymentType);
  if (!m_list) {
    m_rows.setRows({});
    emit changed();
    return;
  }
  m_ledger = contributions.ledger(book);
  const QList<MemberValues> entries = services.members->loadEntries(*m_list);
  m_all = contributionRowsOf(entries, *m_list, m_ledger, *m_shownYear, eintrittsregelOf(book));
  // Adds up m_all and not the filtered rows, so the totals stay the same when only open rows are
  // shown.
  MemberDues sum;
  int unassigned = 0;
  for (const ContributionRow& row : m_all) {
    sum.soll += row.dues.soll;
    sum.gezahlt += row.dues.gezahlt;
    if (row.unassigned) ++unassigned;
  }
  m_sumText = sollText(sum, book.currency);
  // The difference is taken over the sums, so one member's overpayment offsets another's debt:
  // 5000 owed and 2000 paid too much leave 3000.
  const qint64 difference = sum.soll - sum.gezahlt;
  m_differenceText = money(difference, book.currency);
  m_differenceSettled = difference < 1;
  m_unassignedText = unassigned == 0
                         ? QString()
                         : I18n::translate(QStringLiteral("{zahl} Mitglieder haben noch keine Beitragsstufe. "
                                                          "Tippe sie an und ordne eine zu."))
                               .replace(QStringLiteral("{zahl}"), QString::number(unassigned));
  const QList<QVariantMap> shown = contributionRowMaps(m_all, book.currency, m_openOnly);
  m_rows.setRows(shown);
  m_emptyText.clear();
  // An empty member list and an empty result of the filter get different texts. With members
  // present, the rows can only be empty when the filter is on and nobody is open.
  if (shown.isEmpty()) {
    m_emptyText = I18n::translate(entries.isEmpty() ? QStringLiteral("Noch niemand in der Liste.")
                                                    : QStringLiteral("Alle Beiträge sind bezahlt."));
  }
  emit changed();
}

// Searches all rows of the last draw, including those the filter hides, and returns a copy that a
// later draw cannot change.
std::optional<ContributionRow> ContributionsController::rowOf(const QString& memberId) const {
  for (const ContributionRow& row : m_all) {
    if (row.memberId == memberId) return row;
  }
  return std::nullopt;
}

// Collects what the sheet of one member shows. The dues come from the row of the last draw and so
// belong to the shown year, while assignment, tiers and payments are read afresh; the payments are
// not narrowed to that year. An unknown member or a missing book gives an empty map.
QVariantMap ContributionsController::sheetOf(const QString& memberId) const {
  const Services services = installedServices();
  const std::optional<ContributionRow> row = rowOf(memberId);
  if (!services.contributions || !m_book || !row) return {};
  const CashBookConfig& book = *m_book;
  ContributionService& contributions = *services.contributions;
  const std::optional<ContributionAssignment> assignment = contributions.readAssignment(book, memberId);
  const QList<ContributionTier> tiers = contributions.loadTiers(book);
  const qint64 open = row->dues.soll - row->dues.gezahlt;
  QVariantList tierEntries;
  for (const ContributionTier& tier : tiers) {
    tierEntries.append(QVariantMap{{QStringLiteral("id"), tier.id},
                                   {QStringLiteral("name"), tier.name},
                                   {QStringLiteral("amount"), money(tier.amountCents, book.currency)},
                                   {QStringLiteral("selected"), assignment && assignment->tierId == tier.id}});
  }
  QVariantList payments;
  for (const ContributionPayment& payment : contributions.loadPayments(book, memberId)) {
    payments.append(QVariantMap{{QStringLiteral("id"), payment.id},
                                {QStringLiteral("text"), contributionPaymentText(payment, book.currency)}});
  }
  // The pay button gets a text only while something is owed. A member who is settled or has
  // overpaid gets an empty one, although the status line can then show a zero or negative open
  // amount.
  const bool mayPayNow = row->dues.soll > 0 && row->dues.gezahlt < row->dues.soll;
  return {{QStringLiteral("memberId"), memberId},
          {QStringLiteral("name"), row->name.isEmpty() ? memberId : row->name},
          {QStringLiteral("status"), assignment ? I18n::translate(QStringLiteral("Offen {betrag}"))
                                                      .replace(QStringLiteral("{betrag}"), money(open, book.currency))
                                                : I18n::translate(QStringLiteral("Keine Beitragsstufe zugeordnet"))},
          {QStringLiteral("noTiers"), tiers.isEmpty()},
          {QStringLiteral("tiers"), tierEntries},
          {QStringLiteral("hasAssignment"), assignment.has_value()},
          {QStringLiteral("payments"), payments},
          {QStringLiteral("payText"), mayPayNow ? I18n::translate(QStringLiteral("Zahlung erfassen ({betrag})"))
                                                      .replace(QStringLiteral("{betrag}"), money(open, book.currency))
                                                : QString()}};
}

void ContributionsController::snack(const QString& text) { ui::showSnack(QPointer<QObject>(this), text); }

// Runs one write and brings the screen up to date afterwards. The function is taken by value so
// that it lives in the coroutine's frame: a lambda that is itself a coroutine reads its captures
// from that object while it is suspended.
QCoro::Task<void> ContributionsController::runWrite(std::function<QCoro::Task<void>()> write) {
  // Taken before the first suspension, since the controller can be destroyed while the write is
  // under way.
  const backend::LifetimeGuard guard = m_lifetime.guard();
  ++m_pending;
  emit pendingChanged();
  std::exception_ptr failure;
  try {
    co_await write();
  } catch (...) {
    // Kept instead of handled on the spot, because the guard has to be asked before anything of
    // the controller is touched.
    failure = std::current_exception();
  }
  // From here on members are used again. If the controller is gone, the failure is dropped along
  // with the redraw.
  if (!guard.alive()) co_return;
  if (failure) snack(ui::userErrorText(failure));
  // Draws after a failure as well, so the screen shows what is really stored.
  draw();
  // Lowered only after the draw, so the pending state ends with the new rows in place. It is a
  // counter because several writes can overlap.
  --m_pending;
  emit pendingChanged();
}

void ContributionsController::assign(const QString& memberId, const QString& tierId) {
  const Services services = installedServices();
  if (!services.contributions || !m_book || !m_mayAssign) return;
  ContributionService* contributions = services.contributions;
  // Copied for the lambda, because a draw during the write replaces m_book. The lambda captures no
  // controller pointer either, so it does not depend on the controller's lifetime.
  const CashBookConfig book = *m_book;
  backend::startDetached(
      runWrite([contributions, book, memberId, tierId] { return contributions->assignTier(book, memberId, tierId); }));
}

void ContributionsController::unassign(const QString& memberId) {
  const Services services = installedServices();
  if (!services.contributions || !m_book || !m_mayAssign) return;
  ContributionService* contributions = services.contributions;
  const CashBookConfig book = *m_book;
  backend::startDetached(
      runWrite([contributions, book, memberId] { return contributions->removeAssignment(book, memberId); }));
}

// Gives the starting values of the payment form. The amount is never below 0: 15000 paid of 12000
// due starts at 0, not at -3000. Booking the payment as well is preset unless the book uses direct
// debit.
QVariantMap ContributionsController::startOf(const QString& memberId) const {
  const std::optional<ContributionRow> row = rowOf(memberId);
  const qint64 open = row ? std::max<qint64>(0, row->dues.soll - row->dues.gezahlt) : 0;
  return {{QStringLiteral("amount"), moneyFieldText(open)},
          {QStringLiteral("alsoBook"), !(m_book && m_book->directDebit)}};
}

void ContributionsController::recordPayment(const QString& memberId, const QString& amountText, bool alsoBook) {
  const Services services = installedServices();
  const std::optional<qint64> cents = parseMoneyText(amountText);
  // A text that is no amount, as well as zero or a negative amount, ends here without a message
  // and without a write.
  if (!services.contributions || !m_book || !m_mayPay || !cents || *cents <= 0) return;
  ContributionService* contributions = services.contributions;
  const CashBookConfig book = *m_book;
  const qint64 amount = *cents;
  // Awaiting the call inside a small coroutine turns it into the Task<void> that runWrite expects;
  // any result of the call is dropped.
  backend::startDetached(runWrite([contributions, book, memberId, amount, alsoBook]() -> QCoro::Task<void> {
    co_await contributions->recordPaymentOf(book, memberId, amount, alsoBook);
  }));
}

void ContributionsController::takeBackPayment(const QString& memberId, const QString& paymentId) {
  const Services services = installedServices();
  if (!services.contributions || !m_book || !m_mayPay) return;
  ContributionService* contributions = services.contributions;
  const CashBookConfig book = *m_book;
  // The payment is looked up again by its id because the service needs the whole record. An id
  // that is no longer there does nothing.
  for (const ContributionPayment& payment : contributions->loadPayments(book, memberId)) {
    if (payment.id != paymentId) continue;
    backend::startDetached(
        runWrite([contributions, book, payment] { return contributions->takeBackPayment(book, payment); }));
    return;
  }
}

// Returns the lists the book can be linked to. With none in the space it shows a message and
// returns an empty list, the same value as for a missing right.
QVariantList ContributionsController::linkChoices() {
  const Services services = installedServices();
  if (!services.members || !m_book || !m_canManage) return {};
  const QList<MemberList> lists = services.members->loadBoards(m_spaceId);
  if (lists.isEmpty()) {
    snack(missingListText());
    return {};
  }
  QVariantList choices;
  for (const MemberList& list : lists) {
    // A book without a link compares unequal to each id, so no choice is marked.
    choices.append(QVariantMap{{QStringLiteral("id"), list.id},
                               {QStringLiteral("name"), list.name},
                               {QStringLiteral("selected"), m_book->memberListId == list.id}});
  }
  return choices;
}

void ContributionsController::saveLink(const std::optional<QString>& listId) {
  const Services services = installedServices();
  if (!services.contributions || !m_book || !m_canManage) return;
  CashBookService* cashBook = &services.contributions->cashBook();
  // The book as the room holds it now: only the member list changes.
  CashBookConfig book = cashBook->findBoard(m_spaceId, m_bookId).value_or(*m_book);
  // The flag is set exactly when no list id is given, which tells removing the link apart from a
  // change that merely names no list.
  CashBookConfig::Changes changes;
  changes.memberListId = listId;
  changes.clearMemberList = !listId.has_value();
  book = book.copyWith(changes);
  const QString space = m_spaceId;
  backend::startDetached(runWrite([cashBook, space, book] { return cashBook->saveConfig(space, book); }));
}

void ContributionsController::link(const QString& listId) { saveLink(listId); }

void ContributionsController::unlink() { saveLink(std::nullopt); }

// The names must match the keys that draw fills below.
ContributionTiersController::ContributionTiersController(QObject* parent)
    : QObject(parent), m_tiers({"key", "name", "line", "free"}) {}

ContributionTiersController::~ContributionTiersController() = default;

void ContributionTiersController::setSpaceId(const QString& spaceId) {
  if (m_spaceId == spaceId) return;
  m_spaceId = spaceId;
  emit idsChanged();
  draw();
}

void ContributionTiersController::setBookId(const QString& bookId) {
  if (m_bookId == bookId) return;
  m_bookId = bookId;
  emit idsChanged();
  draw();
}

// The position in this list is the rhythm's number: formOf returns it and saveTier takes it, all
// three by way of kRhythms.
QStringList ContributionTiersController::rhythmLabels() const {
  QStringList labels;
  for (const Rhythmus rhythm : kRhythms) labels.append(I18n::translate(rhythmusLabel(rhythm)));
  return labels;
}

void ContributionTiersController::reload() { draw(); }

// Reads book, tiers and the right to edit anew. A book can only be found when the service exists,
// so the checks on m_book below cover the service pointer too. Without a book the list is empty
// and the loop, which needs the book's currency, does not run.
void ContributionTiersController::draw() {
  const Services services = installedServices();
  m_book = services.contributions && !m_spaceId.isEmpty() && !m_bookId.isEmpty()
               ? services.contributions->cashBook().findBoard(m_spaceId, m_bookId)
               : std::nullopt;
  m_list = m_book ? services.contributions->loadTiers(*m_book) : QList<ContributionTier>();
  m_mayEdit = m_book && services.contributions->mayWrite(*m_book, kContributionTierType);
  QList<QVariantMap> rows;
  for (const ContributionTier& tier : m_list) {
    rows.append({{QStringLiteral("key"), tier.id},
                 {QStringLiteral("name"), tier.name},
                 {QStringLiteral("line"), contributionTierLine(tier, m_book->currency)},
                 {QStringLiteral("free"), tier.amountCents == 0}});
  }
  m_tiers.setRows(rows);
  emit changed();
}

std::optional<ContributionTier> ContributionTiersController::tierOf(const QString& tierId) const {
  for (const ContributionTier& tier : m_list) {
    if (tier.id == tierId) return tier;
  }
  return std::nullopt;
}

// An empty or unknown id gives the form for a new tier: no name, no amount and rhythm 0, which is
// jaehrlich. A stored monthly tier gives 3. An amount of 0 appears as an empty field.
QVariantMap ContributionTiersController::formOf(const QString& tierId) const {
  const std::optional<ContributionTier> tier = tierId.isEmpty() ? std::nullopt : tierOf(tierId);
  int rhythm = 0;
  for (int i = 0; tier && i < int(std::size(kRhythms)); ++i) {
    if (kRhythms[i] == tier->rhythm) rhythm = i;
  }
  return {{QStringLiteral("title"),
           I18n::translate(tier ? QStringLiteral("Beitragsstufe ändern") : QStringLiteral("Neue Beitragsstufe"))},
          {QStringLiteral("name"), tier ? tier->name : QString()},
          {QStringLiteral("amount"), tier && tier->amountCents != 0 ? moneyFieldText(tier->amountCents) : QString()},
          {QStringLiteral("rhythm"), rhythm}};
}

// Works as the runWrite of the contributions controller does, with the same order: guard, failure
// message, draw, then the lowered counter.
QCoro::Task<void> ContributionTiersController::runWrite(std::function<QCoro::Task<void>()> write) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  ++m_pending;
  emit pendingChanged();
  std::exception_ptr failure;
  try {
    co_await write();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!guard.alive()) co_return;
  if (failure) ui::showSnack(QPointer<QObject>(this), ui::userErrorText(failure));
  draw();
  --m_pending;
  emit pendingChanged();
}

// The result tells the form what to do: "gone" when there is no book or no right, "name" for an
// empty name, "free" when the amount still has to be confirmed, and an empty text once the write
// has started. A write that fails later is reported as a message by runWrite, not through this
// result.
QString ContributionTiersController::saveTier(const QString& tierId, const QString& name, const QString& amountText,
                                              int rhythm, bool freeConfirmed) {
  const Services services = installedServices();
  if (!services.contributions || !m_book || !m_mayEdit) return QStringLiteral("gone");
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) {
    ui::showSnack(QPointer<QObject>(this), I18n::translate(QStringLiteral("Die Stufe braucht einen Namen.")));
    return QStringLiteral("name");
  }
  const qint64 amount = parseMoneyText(amountText).value_or(0);
  // An empty or unreadable amount counts as 0, so it leads to the question about a free tier as
  // well. The form calls again with freeConfirmed set to go on.
  if (amount == 0 && !freeConfirmed) return QStringLiteral("free");
  // A number outside the list is moved to the nearest end: -1 becomes jaehrlich and 9 becomes
  // monatlich.
  const Rhythmus chosen = kRhythms[std::clamp(rhythm, 0, int(std::size(kRhythms)) - 1)];
  ContributionService* contributions = services.contributions;
  const CashBookConfig book = *m_book;
  // An id that the last draw did not find leads to a new tier, like an empty one.
  const std::optional<ContributionTier> stored = tierId.isEmpty() ? std::nullopt : tierOf(tierId);
  if (stored) {
    // Starts from the stored record so that id and book id stay the same and only the three edited
    // fields change.
    ContributionTier changed = *stored;
    changed.name = trimmed;
    changed.amountCents = amount;
    changed.rhythm = chosen;
    backend::startDetached(runWrite([contributions, book, changed] { return contributions->saveTier(book, changed); }));
  } else {
    backend::startDetached(runWrite([contributions, book, amount, trimmed, chosen]() -> QCoro::Task<void> {
      co_await contributions->createTier(book, amount, trimmed, chosen);
    }));
  }
  return QString();
}

// Hands over the whole record found by the last draw. An assignment that still names the deleted
// tier is counted by duesOf with its own amount, or with 0 if it has none.
void ContributionTiersController::deleteTier(const QString& tierId) {
  const Services services = installedServices();
  const std::optional<ContributionTier> tier = tierOf(tierId);
  if (!services.contributions || !m_book || !m_mayEdit || !tier) return;
  ContributionService* contributions = services.contributions;
  const CashBookConfig book = *m_book;
  backend::startDetached(
      runWrite([contributions, book, gone = *tier] { return contributions->deleteTier(book, gone); }));
}

}  // namespace diz::club
