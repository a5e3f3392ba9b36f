/*
 * Backs the expense-report screens: the report list, a single report with trip import and PDF
 * export, the position editor, and the profile and settings forms. Each controller gets its store
 * through attach(), builds its rows from it and hands writes to detached coroutines. The list,
 * report and editor screens follow the store's revisionChanged signal, so a stored change reaches
 * them through redraw(); profile and settings read the store once and edit a copy. A screen can be
 * destroyed during any wait, so the coroutines hold a QPointer to the controller and test it
 * before touching members again, and the writes keep the store alive with their own shared_ptr.
 */
#include "plugins/expense_report/expense_report_screens.h"

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/media_service.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "log/dev_log.h"
#include "plugins/expense_report/expense_report_pdf.h"
#include "plugins/expense_report/expense_report_store.h"
#include "shared/pdf_fonts.h"
#include "ui/formats.h"
#include "ui/i18n.h"
#include "ui/navigation.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

#include <QCoroSignal>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <utility>

namespace diz::plugins::expense_report {

namespace {

// Built on first use, so no order of static initialisation matters. An empty value means nothing
// was installed, and attach() then starts from default parts.
std::optional<ExpenseScreenParts>& installedParts() {
  static std::optional<ExpenseScreenParts> parts;
  return parts;
}

QString t(const char* source) { return ui::I18n::translate(QString::fromUtf8(source)); }

// An object under "file" wins over a string under "url", so content that carries both is read as
// an encrypted file. Content that is no object, or has neither key in the expected type, gives
// nullopt, which the receipt fetcher passes on as "no bytes".
std::optional<backend::MediaReference> receiptMedia(const backend::DizMessage& message) {
  const Json& content = *message.content;
  if (!content.is_object()) return std::nullopt;
  if (const auto file = content.find("file"); file != content.end() && file->is_object()) {
    return backend::MediaReference::ofEncryptedFile(*file);
  }
  if (const auto url = content.find("url"); url != content.end() && url->is_string()) {
    return backend::MediaReference::ofUri(toQString(url->get<std::string>()));
  }
  return std::nullopt;
}

// The installed account's parts where the test left them unset.
ExpenseScreenParts completedParts(ExpenseScreenParts parts) {
  // Without a backend only the given parts count; if they hold no store either, attach() returns
  // false and the screen stays empty.
  if (!backend::DizBackend::isInstalled()) return parts;
  backend::AccountGraph* graph = &backend::DizBackend::instance().graph();
  if (!parts.store) parts.store = ExpenseReportStore::of(*graph);
  if (!parts.fetchReceipt) {
    // The closures below keep a plain pointer to the graph, so they may only be called while the
    // installed backend exists. The message comes by value so that the coroutine frame owns it for
    // the whole download.
    parts.fetchReceipt = [graph](backend::DizMessage receipt) -> QCoro::Task<std::optional<QByteArray>> {
      const std::optional<backend::MediaReference> media = receiptMedia(receipt);
      if (!media) co_return std::nullopt;
      co_return co_await graph->mediaService().fetch(*media, 0, 0, false);
    };
  }
  if (!parts.tripLoaders) parts.tripLoaders = [graph] { return accountTripLoaders(*graph); };
  // An unknown user becomes an empty id. The import then treats every named payer of a room trip
  // as somebody else.
  if (!parts.ownUserId) parts.ownUserId = [graph] { return graph->mirrorService().userId().value_or(QString()); };
  return parts;
}

// Swaps the calendar day and keeps the time of day: 3 May 14:30 with 2024, 5, 7 becomes 7 May 2024
// 14:30. The result is in local time, whatever time zone the old value carried.
QDateTime dayOf(int year, int month, int day, const QDateTime& keep) {
  return QDateTime(QDate(year, month, day), keep.time());
}

}  // namespace

// Read only when a screen attaches, so set the parts before the screen is opened; one that already
// has its store keeps the parts it resolved. Passing nullopt goes back to the installed account's
// parts.
void setExpenseScreenParts(std::optional<ExpenseScreenParts> parts) { installedParts() = std::move(parts); }

// ---- ExpenseScreenBase ----

ExpenseScreenBase::ExpenseScreenBase(QObject* parent) : QObject(parent) {}

// Can be called repeatedly: once a store is held it returns at once, so the parts are resolved and
// the signal is connected a single time. The first successful call therefore decides whether the
// screen follows the store. After a failure m_store stays null and the next call tries again.
bool ExpenseScreenBase::attach(bool follow) {
  if (m_store) return true;
  m_parts = completedParts(installedParts().value_or(ExpenseScreenParts{}));
  if (!m_parts.camera) m_parts.camera = ReceiptPhotoSource::systemCamera();
  m_store = m_parts.store;
  if (!m_store) return false;
  if (follow) {
    // With this as the context object Qt drops the connection when the controller dies, so a store
    // that lives longer does not call into a deleted screen.
    m_follow = connect(m_store.get(), &TimelineRecordStore::revisionChanged, this, [this] { redraw(); });
  }
  return true;
}

void ExpenseScreenBase::snack(const QString& text) { ui::showSnack(QPointer<QObject>(this), text); }

void ExpenseScreenBase::errorSnack(const std::exception_ptr& error) { snack(ui::userErrorText(error)); }

// Does nothing when no Navigation is found for this object, for example for a controller used
// without a window around it.
void ExpenseScreenBase::push(const QString& page, const QVariantMap& properties) {
  if (ui::Navigation* navigation = ui::Navigation::of(this)) navigation->pushPage(QUrl(page), properties);
}

// ---- ExpenseReportListController ----

ExpenseReportListController::ExpenseReportListController(QObject* parent)
    : ExpenseScreenBase(parent), m_rows({"key", "title", "submitted", "destination", "period", "line"}) {
  // Sets the draft dates up front so that draftStart() and draftEnd() have values to format before
  // startDraft() has run.
  m_draft = ReportDraftDates::of(std::nullopt, std::nullopt, QDateTime::currentDateTime());
}

// m_now replaces the system clock when it is set. The constructor reads the system clock directly,
// so a replaced clock takes effect from startDraft() on.
QDateTime ExpenseReportListController::now() const { return m_now ? m_now() : QDateTime::currentDateTime(); }

QString ExpenseReportListController::draftStart() const { return m_draft.start.toString(QStringLiteral("dd.MM.yyyy")); }

QString ExpenseReportListController::draftEnd() const { return m_draft.end.toString(QStringLiteral("dd.MM.yyyy")); }

// Without a store this ends at once with an error text and an empty list. Otherwise runLoad()
// waits for the store and clears m_loading whether or not loading worked.
void ExpenseReportListController::load() {
  if (!attach(true)) {
    m_loading = false;
    m_error = ui::userErrorText(std::make_exception_ptr(DizError(kNoExpenseRoom)));
    redraw();
    return;
  }
  backend::startDetached(runLoad());
}

QCoro::Task<void> ExpenseReportListController::runLoad() {
  QPointer<ExpenseReportListController> self(this);
  std::shared_ptr<ExpenseReportStore> store = m_store;
  std::exception_ptr failure;
  try {
    co_await store->ensureLoaded();
  } catch (...) {
    failure = std::current_exception();
  }
  // The failure is only remembered in the catch block and turned into m_error here, because
  // m_error belongs to the controller and may be touched only after this test.
  if (!self) co_return;
  if (failure) m_error = ui::userErrorText(failure);
  m_loading = false;
  redraw();
}

// Rebuilds all cards from the store, so callers never patch single rows. A report without
// positions is missing from the grouped hash; value() then yields an empty list and the card shows
// a count of zero.
void ExpenseReportListController::redraw() {
  QList<QVariantMap> rows;
  if (m_store) {
    // The positions grouped by report once per change, not scanned again for every card.
    const QHash<QString, QList<ExpenseItem>> byReport = m_store->visibleItemsByReport();
    const ExpenseSettings& settings = m_store->settings();
    for (const ExpenseReport& report : m_store->reportsNewestFirst()) {
      const QList<ExpenseItem> items = byReport.value(report.id);
      const qint64 total = computeExpenseTotals(items, settings).total;
      rows.append({{QStringLiteral("key"), report.id},
                   {QStringLiteral("title"), report.title},
                   {QStringLiteral("submitted"), report.submitted},
                   {QStringLiteral("destination"), report.destination},
                   {QStringLiteral("period"), reportPeriodLine(report)},
                   {QStringLiteral("line"), reportCardLine(static_cast<int>(items.size()), total, settings)}});
    }
  }
  m_rows.setRows(rows);
  emit changed();
}

// Starts a new draft from the current time and drops the dates picked for an earlier one. Call it
// before the create form is shown.
void ExpenseReportListController::startDraft() {
  m_draft = ReportDraftDates::of(std::nullopt, std::nullopt, now());
  emit draftChanged();
}

void ExpenseReportListController::pickDraftStart(int year, int month, int day) {
  m_draft.pickStart(QDate(year, month, day));
  emit draftChanged();
}

// Only the day changes, the time of the old end stays. The new end is not compared with the start
// here.
void ExpenseReportListController::pickDraftEnd(int year, int month, int day) {
  m_draft.end = dayOf(year, month, day, m_draft.end);
  emit draftChanged();
}

// A title of nothing but spaces is ignored without a message. The dates are not parameters:
// runCreate() takes them from m_draft, so the pickers must have run before this call.
void ExpenseReportListController::createReport(const QString& title, const QString& purpose,
                                               const QString& destination) {
  if (title.trimmed().isEmpty() || !m_store) return;
  backend::startDetached(runCreate(title.trimmed(), purpose.trimmed(), destination.trimmed()));
}

QCoro::Task<void> ExpenseReportListController::runCreate(QString title, QString purpose, QString destination) {
  QPointer<ExpenseReportListController> self(this);
  std::shared_ptr<ExpenseReportStore> store = m_store;
  // Copied before the wait, so a new draft begun while the report is being written cannot change
  // its dates.
  std::optional<QDateTime> start = m_draft.start;
  std::optional<QDateTime> end = m_draft.end;
  try {
    const ExpenseReport report = co_await store->createReport(title, purpose, destination, start, end);
    // The new report opens only if the list screen still exists; the report itself is stored
    // either way.
    if (self) self->openReport(report.id);
  } catch (...) {
    if (self) ui::showErrorSnack(QPointer<QObject>(self.data()), std::current_exception());
  }
}

void ExpenseReportListController::openReport(const QString& reportId) {
  push(kReportPage, {{QStringLiteral("reportId"), reportId}});
}

// An unknown id, or a missing store, leaves the title empty instead of failing, so the question
// can be asked in any state.
QString ExpenseReportListController::deleteQuestion(const QString& reportId) const {
  const std::optional<ExpenseReport> report = m_store ? m_store->report(reportId) : std::nullopt;
  return ui::I18n::translate(QStringLiteral("„{titel}\" samt Positionen und Belegen löschen?"),
                             {{QStringLiteral("titel"), report ? report->title : QString()}});
}

void ExpenseReportListController::deleteReport(const QString& reportId) {
  if (m_store) backend::startDetached(runDelete(reportId));
}

// Removes no row itself. The card goes when the store reports a new revision and redraw() runs, so
// a failed delete leaves the list as it was and only shows the error.
QCoro::Task<void> ExpenseReportListController::runDelete(QString reportId) {
  QPointer<ExpenseReportListController> self(this);
  std::shared_ptr<ExpenseReportStore> store = m_store;
  try {
    co_await store->deleteReport(reportId);
  } catch (...) {
    if (self) ui::showErrorSnack(QPointer<QObject>(self.data()), std::current_exception());
  }
}

void ExpenseReportListController::openProfile() { push(kProfilePage, {}); }

void ExpenseReportListController::openSettings() { push(kSettingsPage, {}); }

// ---- ExpenseReportController ----

ExpenseReportController::ExpenseReportController(QObject* parent)
    : ExpenseScreenBase(parent),
      m_rows({"key", "section", "title", "line", "amount", "photos"}),
      m_expenseRows({"key", "title", "line", "dimmed", "chosen"}) {}

// The same id again is a no-op once a store is held. If attaching failed before, setting the same
// id tries once more. redraw() runs even without a store, which empties rows and totals.
void ExpenseReportController::setReportId(const QString& reportId) {
  if (m_reportId == reportId && m_store) return;
  m_reportId = reportId;
  attach(true);
  redraw();
}

// Reads the report afresh each time, so m_report turns empty when the report is deleted elsewhere,
// and the guards on m_report then block further actions. Rows and totals are cleared in that case
// too.
void ExpenseReportController::redraw() {
  m_report = m_store ? m_store->report(m_reportId) : std::nullopt;
  QList<QVariantMap> rows;
  m_totals.clear();
  if (m_report) {
    const ExpenseSettings& settings = m_store->settings();
    const QList<ExpenseItem> items = m_store->visibleItemsOf(m_reportId);
    // One pass over the positions per kind groups the rows in the order of allKinds() and keeps
    // the store's order inside a group. With kinds X before Y, positions X1, Y1, X2 come out as
    // X1, X2, Y1.
    for (const ExpenseItemKind kind : allKinds()) {
      bool first = true;
      for (const ExpenseItem& item : items) {
        if (item.kind != kind) continue;
        const qsizetype photos = m_store->receiptsFor(item.id).size();
        // Only the first row of a group carries the section label; the others get an empty one. A
        // photo count of zero becomes an empty text too, not "0".
        rows.append({{QStringLiteral("key"), item.id},
                     {QStringLiteral("section"), first ? expense_report::kindLabel(kind) : QString()},
                     {QStringLiteral("title"), item.displayTitle()},
                     {QStringLiteral("line"), itemRowLine(item, settings)},
                     {QStringLiteral("amount"), moneyText(item.amountCents(), settings)},
                     {QStringLiteral("photos"), photos > 0 ? QString::number(photos) : QString()}});
        first = false;
      }
    }
    // A report without positions shows no totals block at all instead of a row of zeros.
    if (!items.isEmpty()) {
      for (const QVariantMap& row : totalsRows(m_store->totalsOf(m_reportId), settings)) m_totals.append(row);
    }
  }
  m_rows.setRows(rows);
  emit changed();
}

QVariantList ExpenseReportController::headerRows() const {
  QVariantList rows;
  if (!m_report) return rows;
  // Rows with an empty value are left out, so a report without destination or purpose simply has a
  // shorter header.
  const auto add = [&rows](const char* label, const QString& value) {
    if (!value.isEmpty())
      rows.append(QVariantMap{{QStringLiteral("label"), t(label)}, {QStringLiteral("value"), value}});
  };
  add("Zeitraum", reportPeriodLine(*m_report));
  add("Reiseziel", m_report->destination);
  add("Anlass", m_report->purpose);
  return rows;
}

// "submit" is the value for both directions and only its label changes, which fits
// toggleSubmitted(), as that flips the current state. The import entry disappears once the report
// is submitted, matching the guard in startImport().
QVariantList ExpenseReportController::menu() const {
  const auto entry = [](const char* value, const char* label) {
    return QVariantMap{{QStringLiteral("value"), QString::fromLatin1(value)}, {QStringLiteral("label"), t(label)}};
  };
  QVariantList entries{entry("edit", "Angaben bearbeiten")};
  if (!submitted()) entries.append(entry("import", "Aus Reise übernehmen"));
  entries.append(submitted() ? entry("submit", "Bearbeitung wieder freigeben")
                             : entry("submit", "Als eingereicht markieren"));
  return entries;
}

// The kind travels as its enum number, the form addPositionOfKind() takes back from the sheet.
QVariantList ExpenseReportController::kinds() const {
  QVariantList kinds;
  if (!m_store) return kinds;
  for (const ExpenseItemKind kind : m_store->enabledKinds()) {
    kinds.append(QVariantMap{{QStringLiteral("kind"), static_cast<int>(kind)},
                             {QStringLiteral("label"), expense_report::kindLabel(kind)}});
  }
  return kinds;
}

QString ExpenseReportController::draftStart() const { return m_draft.start.toString(QStringLiteral("dd.MM.yyyy")); }

QString ExpenseReportController::draftEnd() const { return m_draft.end.toString(QStringLiteral("dd.MM.yyyy")); }

// With exactly one enabled kind there is nothing to choose, so the editor opens directly. With
// none or several the sheet is requested.
void ExpenseReportController::addPosition() {
  if (!m_store || !m_report || submitted()) return;
  const QList<ExpenseItemKind> offered = m_store->enabledKinds();
  if (offered.size() == 1) {
    addPositionOfKind(static_cast<int>(offered.first()));
    return;
  }
  emit kindSheetRequested();
}

// A new position is announced by report id and kind, a stored one in openItem() by its item id
// alone. Both refuse on a submitted report, so its positions cannot be opened for editing from
// here.
void ExpenseReportController::addPositionOfKind(int kind) {
  if (!m_report || submitted()) return;
  push(kEditorPage, {{QStringLiteral("reportId"), m_reportId}, {QStringLiteral("kind"), kind}});
}

void ExpenseReportController::openItem(const QString& itemId) {
  if (!m_report || submitted()) return;
  push(kEditorPage, {{QStringLiteral("itemId"), itemId}});
}

QString ExpenseReportController::deleteQuestion(const QString& itemId) const {
  const QString name =
      m_store && m_store->items().contains(itemId) ? m_store->items().value(itemId).displayTitle() : QString();
  return ui::I18n::translate(QStringLiteral("„{name}\" löschen?"), {{QStringLiteral("name"), name}});
}

// Shared frame for writes that need only an error message. The function comes by value, so this
// coroutine owns it, with the store pointer and the data it captured, until the write ends, even
// if the screen is gone by then.
QCoro::Task<void> ExpenseReportController::runStore(std::function<QCoro::Task<void>()> write) {
  QPointer<ExpenseReportController> self(this);
  try {
    co_await write();
  } catch (...) {
    if (self) self->errorSnack(std::current_exception());
  }
}

void ExpenseReportController::deleteItem(const QString& itemId) {
  if (!m_store || submitted()) return;
  std::shared_ptr<ExpenseReportStore> store = m_store;
  backend::startDetached(runStore([store, itemId] { return store->deleteItem(itemId); }));
}

// Splits the header in two: the dates go into m_draft for the pickers, the texts are returned for
// the form to hold. saveHeader() joins both again, so it relies on this having run first. Without
// a report the map is empty.
QVariantMap ExpenseReportController::startHeaderEdit() {
  if (!m_report) return {};
  m_draft = ReportDraftDates::of(m_report->startDate, m_report->endDate, QDateTime::currentDateTime());
  emit draftChanged();
  return {{QStringLiteral("title"), m_report->title},
          {QStringLiteral("destination"), m_report->destination},
          {QStringLiteral("purpose"), m_report->purpose}};
}

void ExpenseReportController::pickDraftStart(int year, int month, int day) {
  m_draft.pickStart(QDate(year, month, day));
  emit draftChanged();
}

void ExpenseReportController::pickDraftEnd(int year, int month, int day) {
  m_draft.end = dayOf(year, month, day, m_draft.end);
  emit draftChanged();
}

// Starts from the report as last drawn and replaces just the five header fields, so the submitted
// flag is carried over. A blank title is ignored. The screen shows the new texts only after the
// store has reported a new revision.
void ExpenseReportController::saveHeader(const QString& title, const QString& destination, const QString& purpose) {
  if (!m_store || !m_report || title.trimmed().isEmpty()) return;
  const ExpenseReport changed = m_report->copyWith({.title = title.trimmed(),
                                                    .purpose = purpose.trimmed(),
                                                    .destination = destination.trimmed(),
                                                    .startDate = std::optional<QDateTime>(m_draft.start),
                                                    .endDate = std::optional<QDateTime>(m_draft.end)});
  std::shared_ptr<ExpenseReportStore> store = m_store;
  backend::startDetached(runStore([store, changed] { return store->updateReport(changed); }));
}

// Writes a changed copy and leaves m_report alone, so menu and guards switch over only once
// redraw() has read the stored report back. A failed write therefore leaves the old state on
// screen.
void ExpenseReportController::toggleSubmitted() {
  if (!m_store || !m_report) return;
  const ExpenseReport changed = m_report->copyWith({.submitted = !m_report->submitted});
  std::shared_ptr<ExpenseReportStore> store = m_store;
  backend::startDetached(runStore([store, changed] { return store->updateReport(changed); }));
}

// -- the trip import --

QVariantList ExpenseReportController::trips() const {
  QVariantList rows;
  for (const TripCandidate& candidate : m_candidates) {
    QString line = expenseCountText(static_cast<int>(candidate.expenses.size()));
    if (candidate.roomName) line += QStringLiteral(" · ") + *candidate.roomName;
    rows.append(QVariantMap{{QStringLiteral("label"), candidate.trip.name},
                            {QStringLiteral("line"), line},
                            {QStringLiteral("room"), candidate.roomName.has_value()}});
  }
  return rows;
}

QString ExpenseReportController::expenseHint() const {
  // value() yields a default candidate for an index outside the list, so the hint falls back to
  // the general text instead of failing.
  const bool room = m_chosenTrip && m_candidates.value(*m_chosenTrip).roomName.has_value();
  return room ? t("Vorausgewählt sind die Ausgaben, die du bezahlt hast.")
              : t("Wähle aus, was in die Abrechnung soll.");
}

// Counts over the offered expenses, not over m_checked, so ticks left from a trip chosen earlier
// do not count. An id missing from m_checked reads as unticked.
int ExpenseReportController::checkedCount() const {
  return static_cast<int>(std::count_if(m_offered.cbegin(), m_offered.cend(),
                                        [this](const travel::TravelExpense& e) { return m_checked.value(e.id); }));
}

QString ExpenseReportController::takeOverLabel() const {
  return ui::I18n::translate(QStringLiteral("{n} übernehmen"),
                             {{QStringLiteral("n"), QString::number(checkedCount())}});
}

void ExpenseReportController::startImport() {
  if (!m_report || submitted()) return;
  backend::startDetached(runImportGather());
}

// First step of the import. It collects the trips and asks for the trip sheet; chooseTrip() then
// fills the expense list and asks for the second sheet, setExpenseChecked() changes the ticks, and
// takeOver() starts the copy. runEnded ends the sequence, also when there is nothing to import.
QCoro::Task<void> ExpenseReportController::runImportGather() {
  QPointer<ExpenseReportController> self(this);
  QList<TripLoader> loaders = m_parts.tripLoaders ? m_parts.tripLoaders() : QList<TripLoader>{};
  QList<TripCandidate> found = co_await collectTrips(std::move(loaders));
  if (!self) co_return;
  // m_chosenTrip is an index into this list, so it has to be reset together with it; an old index
  // could point to another trip or past the end.
  m_candidates = std::move(found);
  m_chosenTrip.reset();
  emit importChanged();
  if (m_candidates.isEmpty()) {
    snack(t("Im Reiseplaner ist noch keine Reise angelegt."));
    emit runEnded();
    co_return;
  }
  emit tripSheetRequested();
}

// Needs a valid m_chosenTrip, which chooseTrip() sets before calling. Rebuilds all rows from
// m_offered and m_checked, so after a change of ticks it must run again for the list to show it.
void ExpenseReportController::fillExpenseRows() {
  const TripCandidate& candidate = m_candidates.at(*m_chosenTrip);
  const QString own = m_parts.ownUserId ? m_parts.ownUserId() : QString();
  const ExpenseSettings settings = m_store ? m_store->settings() : ExpenseSettings{};
  QList<QVariantMap> rows;
  for (const travel::TravelExpense& expense : m_offered) {
    QString line = moneyText(expense.amount, settings);
    // Dims an expense only if the trip belongs to a room, a payer is recorded and that payer is
    // not the own user. On a trip without a room nothing is dimmed, and an expense without a payer
    // is never counted as someone else's.
    const bool other = candidate.roomName && !expense.paidBy.isEmpty() && expense.paidBy != own;
    if (other) {
      line += QStringLiteral(" · ") + ui::I18n::translate(QStringLiteral("bezahlt von {name}"),
                                                          {{QStringLiteral("name"), payerLocalPart(expense.paidBy)}});
    }
    rows.append({{QStringLiteral("key"), expense.id},
                 {QStringLiteral("title"), expense.desc.isEmpty() ? QStringLiteral("—") : expense.desc},
                 {QStringLiteral("line"), line},
                 {QStringLiteral("dimmed"), other},
                 {QStringLiteral("chosen"), m_checked.value(expense.id)}});
  }
  m_expenseRows.setRows(rows);
}

// An index outside the list is ignored. For a trip without expenses the flow ends here: the choice
// stays set, but m_offered is empty, so checkedCount() is 0 and takeOver() does nothing.
void ExpenseReportController::chooseTrip(int index) {
  if (index < 0 || index >= m_candidates.size()) return;
  m_chosenTrip = index;
  const TripCandidate& candidate = m_candidates.at(index);
  m_offered = offeredExpenses(candidate);
  if (m_offered.isEmpty()) {
    snack(t("Diese Reise hat keine erfassten Ausgaben."));
    emit runEnded();
    return;
  }
  const QString own = m_parts.ownUserId ? m_parts.ownUserId() : QString();
  // Ticks are built anew for each trip, so going back and choosing another one does not carry over
  // the old selection. preselectedForImport() decides the starting state from the room, the payer
  // and the own user id.
  m_checked.clear();
  for (const travel::TravelExpense& expense : m_offered) {
    m_checked.insert(expense.id, preselectedForImport(candidate.roomName.has_value(), expense.paidBy, own));
  }
  fillExpenseRows();
  emit importChanged();
  emit expenseSheetRequested();
}

void ExpenseReportController::setExpenseChecked(const QString& expenseId, bool checked) {
  // Only ids entered by chooseTrip() can be changed, so a late signal with an unknown id adds
  // nothing to the selection.
  if (!m_checked.contains(expenseId)) return;
  m_checked.insert(expenseId, checked);
  fillExpenseRows();
  emit importChanged();
}

// Collects the ticked expenses in the order they were offered. Trip and expenses are handed over
// by value, so a new startImport() during the copy may replace m_candidates without disturbing it.
void ExpenseReportController::takeOver() {
  if (!m_chosenTrip || checkedCount() == 0 || !m_store) return;
  QList<travel::TravelExpense> chosen;
  for (const travel::TravelExpense& expense : m_offered) {
    if (m_checked.value(expense.id)) chosen.append(expense);
  }
  backend::startDetached(runImportCopy(m_candidates.at(*m_chosenTrip), chosen));
}

QCoro::Task<void> ExpenseReportController::runImportCopy(TripCandidate trip, QList<travel::TravelExpense> chosen) {
  QPointer<ExpenseReportController> self(this);
  std::shared_ptr<ExpenseReportStore> store = m_store;
  const ImportOutcome outcome = co_await importExpenses(*store, m_reportId, trip.trip, std::move(chosen));
  if (!self) co_return;
  // A failed import comes back in the outcome instead of being thrown here. On failure the error
  // is shown without the number added so far.
  if (outcome.error) {
    errorSnack(outcome.error);
  } else if (outcome.added == 1) {
    snack(t("1 Position übernommen."));
  } else {
    snack(ui::I18n::translate(QStringLiteral("{n} Positionen übernommen."),
                              {{QStringLiteral("n"), QString::number(outcome.added)}}));
  }
  emit runEnded();
}

// -- the export --

void ExpenseReportController::exportPdf() {
  // m_exporting admits one export at a time. It is set before the coroutine starts, so a second
  // tap is already refused, and runExport() clears it at its end.
  if (m_exporting || !m_report || !m_store) return;
  m_exporting = true;
  emit exportingChanged();
  backend::startDetached(runExport());
}

// An empty URL stands for a cancelled dialog and is sent on as an empty path. A local file becomes
// a plain path; other URLs keep their full text.
void ExpenseReportController::answerSaveDialog(const QUrl& file) {
  emit saveDialogAnswered(file.isEmpty() ? QString() : (file.isLocalFile() ? file.toLocalFile() : file.toString()));
}

// Bridges a signal-based dialog to a coroutine: it asks the screen, then sleeps until
// answerSaveDialog() emits the answer. The answer must come after saveDialogRequested has
// returned, because the wait begins only then. An empty path becomes nullopt, meaning cancelled.
QCoro::Task<std::optional<QString>> ExpenseReportController::askSavePath(QString title, QString proposedName) {
  emit saveDialogRequested(title, proposedName);
  const QString path = co_await qCoro(this, &ExpenseReportController::saveDialogAnswered);
  if (path.isEmpty()) co_return std::nullopt;
  co_return path;
}

QCoro::Task<void> ExpenseReportController::runExport() {
  QPointer<ExpenseReportController> self(this);
  std::shared_ptr<ExpenseReportStore> store = m_store;
  // Report and parts are copied because the downloads below wait, and a redraw() in between may
  // replace or empty m_report.
  const ExpenseReport report = *m_report;
  const ExpenseScreenParts parts = m_parts;
  // Taken before any wait: the screen may be gone after one.
  shared::SaveDialog dialog = m_saveDialog;
  // Names the stage in progress and is updated before each one, so the log line can tell where it
  // failed: an exception while the document is built is logged with "PDF erzeugen".
  QString step = t("Vorbereitung");
  try {
    const QList<ExpenseItem> items = store->visibleItemsOf(report.id);
    step = t("Belege laden");
    QList<QPair<ExpenseItem, QByteArray>> photos;
    if (store->settings().receiptsEnabled && parts.fetchReceipt) {
      const QList<QPair<backend::DizMessage, ExpenseItem>> receipts = store->receiptsOfReport(report.id);
      for (const auto& receipt : receipts) {
        std::optional<QByteArray> bytes;
        // Each receipt has its own try block: one that cannot be loaded, or whose bytes are no
        // embeddable image, is left out and the export goes on with the rest.
        try {
          backend::DizMessage message = receipt.first;
          bytes = co_await parts.fetchReceipt(std::move(message));
        } catch (const std::exception&) {
          bytes.reset();
        }
        if (bytes && isEmbeddableImage(*bytes)) photos.append({receipt.second, *bytes});
      }
    }
    step = t("PDF erzeugen");
    const ExpenseTotals totals = store->totalsOf(report.id);
    const shared::PdfFontTheme& fonts = shared::loadPdfFonts();
    const std::unique_ptr<shared::PdfDocument> document =
        buildExpenseReportPdf(items, store->profile(), photos, report, store->settings(), fonts, totals);
    step = t("Teilen");
    const QString dialogTitle = ui::I18n::translate(QStringLiteral("Reisekostenabrechnung: {titel}"),
                                                    {{QStringLiteral("titel"), report.title}});
    // Without a preset dialog the screen itself is asked through askSavePath(). The closure keeps
    // its captures in dialog, a local of this frame, so they outlive the wait. The third argument
    // is not used here.
    if (!dialog) {
      dialog = [self](QString title, QString name, QStringList) -> QCoro::Task<std::optional<QString>> {
        if (!self) co_return std::nullopt;
        co_return co_await self->askSavePath(std::move(title), std::move(name));
      };
    }
    const std::optional<QString> path = co_await shared::savePdfWithDialog(
        *document, dialogTitle, QStringLiteral("Reisekosten_") + report.title, dialog);
    // No path means the user cancelled, which is neither success nor error and shows no message.
    // On success only the file name is shown, not the whole path.
    if (path && self) {
      self->snack(ui::I18n::translate(QStringLiteral("Gespeichert: {ort}"),
                                      {{QStringLiteral("ort"), QFileInfo(*path).fileName()}}));
    }
  } catch (const std::exception& error) {
    // Logged even if the screen has gone; only the message to the user needs the controller.
    log::devLog(kExportLogLine + QStringLiteral(" \"") + step + QStringLiteral("\": ") +
                QString::fromUtf8(error.what()));
    if (self) self->errorSnack(std::current_exception());
  }
  // Reached after success, cancel and a caught error alike, so the button is freed and runEnded is
  // sent in each of these cases while the screen exists.
  if (!self) co_return;
  m_exporting = false;
  emit exportingChanged();
  emit runEnded();
}

// ---- ExpenseItemEditorController ----

ExpenseItemEditorController::ExpenseItemEditorController(QObject* parent)
    : ExpenseScreenBase(parent), m_photoRows({"key", "pending", "image", "look"}) {}

// An id the store does not know leaves the form untouched. Otherwise a copy of the stored position
// is edited, and the store sees nothing of it before save().
void ExpenseItemEditorController::openStored(const QString& itemId) {
  if (!attach(true)) return;
  if (!m_store->items().contains(itemId)) return;
  openItem(m_store->items().value(itemId), false);
}

// The kind arrives as a plain number from the page properties. Clamping to 0..2 keeps the cast in
// range: -1 becomes 0 and 7 becomes 2.
void ExpenseItemEditorController::openNew(const QString& reportId, int kind) {
  if (!attach(true)) return;
  openItem(m_store->newItem(reportId, static_cast<ExpenseItemKind>(std::clamp(kind, 0, 2))), true);
}

// Amount, distance and places are kept as raw text beside m_item, so half-typed input is never
// reformatted; itemFromForm() turns it back into values. Zero amounts and distances appear as
// empty fields. Only here is textsChanged emitted, since the fields are filled from the item at
// this point alone.
void ExpenseItemEditorController::openItem(ExpenseItem item, bool isNew) {
  attach(true);
  m_item = std::move(item);
  m_isNew = isNew;
  m_description = m_item.description;
  m_gross = m_item.grossCents == 0 ? QString() : ui::formatMoneyCents(m_item.grossCents);
  m_distance = m_item.km == 0 ? QString() : formatKm(m_item.km);
  m_from = m_item.fromLocation;
  m_to = m_item.toLocation;
  emit textsChanged();
  redraw();
}

// Runs on every store revision too, so it refreshes only the photos and leaves m_item and the
// typed texts alone. Reading them again from the store would discard unsaved input.
void ExpenseItemEditorController::redraw() {
  fillPhotos();
  emit changed();
}

ExpenseItem ExpenseItemEditorController::itemFromForm() const {
  QString distance = m_distance.trimmed();
  distance.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  double km = distance.toDouble(&ok);
  if (!ok || !std::isfinite(km)) km = 0;
  return m_item.copyWith({.description = m_description.trimmed(),
                          .grossCents = parseMoneyToCents(m_gross).value_or(0),
                          .km = km,
                          .fromLocation = m_from.trimmed(),
                          .toLocation = m_to.trimmed()});
}

// The position in this list is the index setCategory() expects; both follow allCategories().
QStringList ExpenseItemEditorController::categories() const {
  QStringList labels;
  for (const ExpenseCategory category : allCategories()) labels.append(categoryLabel(category));
  return labels;
}

QString ExpenseItemEditorController::currency() const {
  return m_store ? m_store->settings().currencySymbol : ExpenseSettings{}.currencySymbol;
}

bool ExpenseItemEditorController::vatEnabled() const { return m_store && m_store->settings().vatEnabled; }

bool ExpenseItemEditorController::receiptsEnabled() const { return m_store && m_store->settings().receiptsEnabled; }

// The choices depend on the default rate and on the position's current rate. Rates are basis
// points, so the fallback of 1900 without a store means 19 %.
QVariantList ExpenseItemEditorController::vatChoiceList() const {
  QVariantList choices;
  const int fallback = m_store ? m_store->settings().defaultVatRateBp : 1900;
  for (const int rate : vatChoices(fallback, m_item.vatRateBp)) {
    choices.append(QVariantMap{{QStringLiteral("bp"), rate}, {QStringLiteral("label"), formatVatRate(rate)}});
  }
  return choices;
}

// Must build the choices from the same two values as vatChoiceList(), or the index would point to
// a different entry. A rate missing from the choices gives -1.
int ExpenseItemEditorController::vatIndex() const {
  const int fallback = m_store ? m_store->settings().defaultVatRateBp : 1900;
  return static_cast<int>(vatChoices(fallback, m_item.vatRateBp).indexOf(m_item.vatRateBp));
}

// Shows the rate stored in the position, not the one in the settings, so a later change of the
// settings does not alter the text for an existing position. The settings only serve to format the
// money.
QString ExpenseItemEditorController::mileageHelp() const {
  const ExpenseSettings settings = m_store ? m_store->settings() : ExpenseSettings{};
  return ui::I18n::translate(QStringLiteral("Satz: {satz}/km (in den Einstellungen änderbar)"),
                             {{QStringLiteral("satz"), moneyText(m_item.mileageRateCents, settings)}});
}

// The order is fixed: setDayType() reads index 0 as a full day and 1 as a partial day.
QStringList ExpenseItemEditorController::dayTypes() const {
  const ExpenseSettings settings = m_store ? m_store->settings() : ExpenseSettings{};
  return {dayTypeLabel(PerDiemDayType::full) + QStringLiteral(" · ") + moneyText(m_item.fullDayCents, settings),
          dayTypeLabel(PerDiemDayType::partial) + QStringLiteral(" · ") + moneyText(m_item.partialDayCents, settings)};
}

QVariantList ExpenseItemEditorController::meals() const {
  const ExpenseSettings settings = m_store ? m_store->settings() : ExpenseSettings{};
  const auto meal = [&](const char* key, const char* label, bool provided, int share) {
    // Takes the share from the full-day amount, whichever day type is chosen, and rounds half a
    // cent up in integers: 2805 cents at 30 % gives (84150 + 50) / 100 = 842, where the exact
    // value is 841.5.
    const qint64 deduction = (m_item.fullDayCents * share + 50) / 100;
    return QVariantMap{
        {QStringLiteral("key"), QString::fromLatin1(key)},
        {QStringLiteral("label"), t(label)},
        {QStringLiteral("checked"), provided},
        {QStringLiteral("line"), QStringLiteral("−") + moneyText(deduction, settings) + QStringLiteral(" (") +
                                     QString::number(share) + QStringLiteral(" %)")}};
  };
  // The keys have to match those setMeal() compares with.
  return {meal("breakfast", "Frühstück", m_item.breakfastProvided, m_item.breakfastPct),
          meal("lunch", "Mittagessen", m_item.lunchProvided, m_item.lunchPct),
          meal("dinner", "Abendessen", m_item.dinnerProvided, m_item.dinnerPct)};
}

// Calculated from the form as typed, not from the stored position, so the figures follow each
// keystroke; the text setters emit changed for that.
QVariantList ExpenseItemEditorController::summary() const {
  QVariantList rows;
  const ExpenseSettings settings = m_store ? m_store->settings() : ExpenseSettings{};
  for (const QVariantMap& row : summaryRows(itemFromForm(), settings)) rows.append(row);
  return rows;
}

// Counts stored receipts plus photos still waiting for save(). A new position cannot have stored
// ones, so the store is not asked for it.
QString ExpenseItemEditorController::photoHeading() const {
  const qsizetype stored = m_isNew || !m_store ? 0 : m_store->receiptsFor(m_item.id).size();
  const qsizetype count = stored + m_pending.size();
  return t("Belege") + (count > 0 ? QStringLiteral("  (") + QString::number(count) + QStringLiteral(")") : QString());
}

bool ExpenseItemEditorController::cameraAvailable() const {
  return m_parts.camera && m_parts.camera->available && m_parts.camera->available();
}

// This and the next four setters keep the text exactly as typed and emit changed, not
// textsChanged, so derived values update while the input field is not filled again under the
// cursor.
void ExpenseItemEditorController::setDescription(const QString& text) {
  m_description = text;
  emit changed();
}

void ExpenseItemEditorController::setGross(const QString& text) {
  m_gross = text;
  emit changed();
}

void ExpenseItemEditorController::setDistance(const QString& text) {
  m_distance = text;
  emit changed();
}

void ExpenseItemEditorController::setFrom(const QString& text) {
  m_from = text;
  emit changed();
}

void ExpenseItemEditorController::setTo(const QString& text) {
  m_to = text;
  emit changed();
}

void ExpenseItemEditorController::setCategory(int index) {
  const QList<ExpenseCategory> all = allCategories();
  if (index < 0 || index >= all.size()) return;
  m_item = m_item.copyWith({.category = all.at(index)});
  emit changed();
}

// Accepts 0 to 10000 basis points, which is 0 to 100 %; anything else is ignored and the old rate
// stays.
void ExpenseItemEditorController::setVatRate(int basisPoints) {
  if (basisPoints < 0 || basisPoints > 10000) return;
  m_item = m_item.copyWith({.vatRateBp = basisPoints});
  emit changed();
}

// Returns false when the text cannot be read as a rate, and the position then keeps its old one.
bool ExpenseItemEditorController::acceptOtherVat(const QString& text) {
  const std::optional<int> rate = parseVatRateText(text);
  if (!rate) return false;
  setVatRate(*rate);
  return true;
}

void ExpenseItemEditorController::setDayType(int index) {
  if (index != 0 && index != 1) return;
  m_item = m_item.copyWith({.dayType = index == 1 ? PerDiemDayType::partial : PerDiemDayType::full});
  emit changed();
}

// Changes exactly one meal flag. An unknown key alters nothing, though changed is still emitted.
void ExpenseItemEditorController::setMeal(const QString& key, bool provided) {
  if (key == QStringLiteral("breakfast")) m_item = m_item.copyWith({.breakfastProvided = provided});
  if (key == QStringLiteral("lunch")) m_item = m_item.copyWith({.lunchProvided = provided});
  if (key == QStringLiteral("dinner")) m_item = m_item.copyWith({.dinnerProvided = provided});
  emit changed();
}

// Refuses days that do not exist, such as 30 February, and days outside 1 January 2020 to 1
// January 2100, both ends included. The date is stored at midnight local time.
void ExpenseItemEditorController::pickDate(int year, int month, int day) {
  const QDate picked(year, month, day);
  if (!picked.isValid() || picked < QDate(2020, 1, 1) || picked > QDate(2100, 1, 1)) return;
  m_item = m_item.copyWith({.date = QDateTime(picked, QTime(0, 0))});
  emit changed();
}

void ExpenseItemEditorController::takePhoto() {
  if (m_photoBusy) return;
  if (!cameraAvailable()) {
    snack(t(kNoCameraText.toUtf8().constData()));
    return;
  }
  const ReceiptPhotoSource::Camera camera = *m_parts.camera;
  // The lambda is a coroutine that reads its captured camera, so the closure must outlive the
  // wait; runPhoto() ensures that by taking it by value. The file name carries the moment after
  // the shot, such as "Beleg_20240503_143000".
  backend::startDetached(runPhoto([camera]() -> QCoro::Task<std::optional<PickedPhoto>> {
    const QImage still = co_await camera.capture();
    co_return ReceiptPhotoSource::prepare(
        still, QStringLiteral("Beleg_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")),
        ReceiptPhotoSource::Bounds{1600, 1600, 85});
  }));
}

void ExpenseItemEditorController::galleryPicked(const QUrl& file) {
  if (m_photoBusy) return;
  backend::startDetached(runPhoto([file]() -> QCoro::Task<std::optional<PickedPhoto>> {
    std::optional<PickedPhoto> picked = ReceiptPhotoSource::prepare(file, ReceiptPhotoSource::Bounds{1600, 1600, 85});
    // Thrown so that runPhoto() shows it as an error. An empty result from the camera path, by
    // contrast, ends without a message.
    if (!picked) throw DizError(QStringLiteral("Das Bild konnte nicht gelesen werden."));
    co_return picked;
  }));
}

// Common path for camera and gallery. m_photoBusy is set before the pick starts and blocks a
// second one until this ends. While the screen exists, the flag is cleared and runEnded sent after
// success, failure and an empty pick.
QCoro::Task<void> ExpenseItemEditorController::runPhoto(std::function<QCoro::Task<std::optional<PickedPhoto>>()> pick) {
  QPointer<ExpenseItemEditorController> self(this);
  m_photoBusy = true;
  emit changed();
  try {
    const std::optional<PickedPhoto> picked = co_await pick();
    if (self && picked) {
      PendingReceiptPhoto photo =
          PendingReceiptPhoto::of(picked->file.bytes, picked->file.fileName, picked->file.mimeType.value_or(QString()));
      // Tested after the pick: a new position has no stored id to attach to, so the photo waits
      // for runSave(). If the position was saved in the meantime, the photo is uploaded directly
      // instead.
      if (m_isNew) {
        m_pending.append(photo);
        // m_pendingKeys runs parallel to m_pending, so both must be changed together. Serials
        // count up from 1 and are not reused, so removing one photo does not change the keys of
        // the others.
        m_pendingKeys.append(++m_pendingSerial);
      } else {
        std::shared_ptr<ExpenseReportStore> store = m_store;
        co_await store->attachReceipt(m_item.id, std::move(photo));
      }
    }
  } catch (...) {
    if (self) self->errorSnack(std::current_exception());
  }
  if (!self) co_return;
  m_photoBusy = false;
  redraw();
  emit runEnded();
}

void ExpenseItemEditorController::removePending(const QString& key) {
  // "pending_3" is cut to "3" and looked up as serial 3. Text that is no number reads as 0, which
  // is never handed out, so nothing is found and nothing removed.
  const qsizetype at = m_pendingKeys.indexOf(key.mid(QStringLiteral("pending_").size()).toInt());
  if (at < 0) return;
  m_pending.removeAt(at);
  m_pendingKeys.removeAt(at);
  redraw();
}

// Searches only the receipts of the position being edited; an unknown event id does nothing. The
// whole message is passed on because the store's delete takes it, not just the id.
void ExpenseItemEditorController::deleteReceipt(const QString& eventId) {
  if (!m_store) return;
  for (const backend::DizMessage& receipt : m_store->receiptsFor(m_item.id)) {
    if (receipt.eventId == eventId) {
      backend::startDetached(runDeleteReceipt(receipt));
      return;
    }
  }
}

QCoro::Task<void> ExpenseItemEditorController::runDeleteReceipt(backend::DizMessage receipt) {
  QPointer<ExpenseItemEditorController> self(this);
  std::shared_ptr<ExpenseReportStore> store = m_store;
  try {
    co_await store->deleteReceipt(std::move(receipt));
  } catch (...) {
    if (self) self->errorSnack(std::current_exception());
  }
}

// Expects m_parts.fetchReceipt to be set; fillPhotos() starts it only then. The id is copied first
// because the message is moved into the fetcher.
QCoro::Task<void> ExpenseItemEditorController::loadReceipt(backend::DizMessage receipt) {
  QPointer<ExpenseItemEditorController> self(this);
  const QString eventId = receipt.eventId;
  std::optional<QByteArray> bytes;
  try {
    bytes = co_await m_parts.fetchReceipt(std::move(receipt));
  } catch (const std::exception&) {
    bytes.reset();
  }
  if (!self) co_return;
  QImage image;
  // A failed download or undecodable data leaves a null image, which is remembered as well.
  // fillPhotos() shows it as "failed" and does not ask for it again while this editor lives.
  if (bytes) image.loadFromData(*bytes);
  // The image must be stored before fillPhotos() runs. With the loading mark gone and no image
  // there, it would start the same download again.
  m_receiptLoading.remove(eventId);
  m_receiptImages.insert(eventId, image);
  fillPhotos();
}

// Builds the photo tiles, stored receipts first, then waiting photos. A stored one is "shown" or
// "failed" once its result is cached, "loading" while it is fetched, and "failed" at once when no
// fetcher exists.
void ExpenseItemEditorController::fillPhotos() {
  QList<QVariantMap> rows;
  QList<backend::DizMessage> toLoad;
  if (m_store && !m_isNew) {
    for (const backend::DizMessage& receipt : m_store->receiptsFor(m_item.id)) {
      QString state = m_parts.fetchReceipt ? QStringLiteral("loading") : QStringLiteral("failed");
      QImage image;
      if (m_receiptImages.contains(receipt.eventId)) {
        image = m_receiptImages.value(receipt.eventId);
        state = image.isNull() ? QStringLiteral("failed") : QStringLiteral("shown");
      } else if (m_parts.fetchReceipt && !m_receiptLoading.contains(receipt.eventId)) {
        // Marked before the download starts, so the repeated calls of fillPhotos() during the wait
        // do not queue the same receipt twice.
        m_receiptLoading.insert(receipt.eventId);
        toLoad.append(receipt);
      }
      rows.append({{QStringLiteral("key"), receipt.eventId},
                   {QStringLiteral("pending"), false},
                   {QStringLiteral("image"), image},
                   {QStringLiteral("look"), state}});
    }
  }
  for (qsizetype i = 0; i < m_pending.size(); ++i) {
    QImage image;
    image.loadFromData(m_pending.at(i).bytes);
    // The prefix marks the tile as a waiting photo and is cut off again in removePending(); stored
    // tiles use the event id for deleteReceipt().
    rows.append({{QStringLiteral("key"), QStringLiteral("pending_") + QString::number(m_pendingKeys.at(i))},
                 {QStringLiteral("pending"), true},
                 {QStringLiteral("image"), image},
                 {QStringLiteral("look"), image.isNull() ? QStringLiteral("failed") : QStringLiteral("shown")}});
  }
  m_photoRows.setRows(rows);
  // Started after the rows are set: a load that answers at once draws its tile again.
  for (const backend::DizMessage& receipt : toLoad) backend::startDetached(loadReceipt(receipt));
}

// Checks the form before anything is written; a refusal is shown and m_saving stays clear, so the
// user can correct the input and save again.
void ExpenseItemEditorController::save() {
  if (m_saving || !m_store) return;
  const ExpenseItem item = itemFromForm();
  if (const std::optional<QString> refusal = saveRefusal(item)) {
    snack(*refusal);
    return;
  }
  backend::startDetached(runSave());
}

// Writes the position first, since photos need its stored id, then sends the waiting photos one by
// one. saved is emitted only when all of it worked. After an error the form stays open with
// whatever has not been sent yet.
QCoro::Task<void> ExpenseItemEditorController::runSave() {
  QPointer<ExpenseItemEditorController> self(this);
  std::shared_ptr<ExpenseReportStore> store = m_store;
  m_saving = true;
  emit changed();
  try {
    ExpenseItem item = itemFromForm();
    if (m_isNew) {
      ExpenseItem added = co_await store->addItem(item);
      if (!self) co_return;
      // Stored now: a retry after a failed photo updates it instead of adding it twice.
      m_isNew = false;
      m_item = added;
    } else {
      co_await store->updateItem(item);
      if (!self) co_return;
      m_item = item;
    }
    while (!m_pending.isEmpty()) {
      // Copied, not moved, out of the list: if the upload fails, the photo is still in m_pending
      // for the next try. The list is checked anew each round, so a photo added while the position
      // was being stored is sent too.
      PendingReceiptPhoto photo = m_pending.first();
      const QString itemId = m_item.id;
      co_await store->attachReceipt(itemId, std::move(photo));
      if (!self) co_return;
      // Sent: a retry does not send it again.
      m_pending.removeFirst();
      m_pendingKeys.removeFirst();
    }
    m_saving = false;
    emit changed();
    emit saved();
  } catch (...) {
    if (!self) co_return;
    m_saving = false;
    // A full redraw, because part of the work may be done: the position may be stored by now and
    // some photos may have moved from waiting to stored.
    redraw();
    errorSnack(std::current_exception());
  }
  // Tested once more because a handler of saved may have destroyed the controller.
  if (self) emit runEnded();
}

// ---- ExpenseProfileController ----

namespace {

// Ties a form key and a label to a member of ExpenseProfile. The constructor reads through the
// pointer and profileOf() writes through it, so both directions use the same table.
struct ProfileField {
  const char* key;
  const char* label;
  QString ExpenseProfile::*member;
};

// The order here is the order of the form. A further field needs one row here, and the key must be
// the one under which the form returns its text. Labels stay untranslated in the table and pass
// through t() when the form is built.
const ProfileField kProfileFields[] = {
    {"full_name", "Name", &ExpenseProfile::fullName},
    {"personnel_number", "Personalnummer", &ExpenseProfile::personnelNumber},
    {"department", "Abteilung", &ExpenseProfile::department},
    {"supervisor", "Vorgesetzter", &ExpenseProfile::supervisor},
    {"cost_center", "Kostenstelle", &ExpenseProfile::costCenter},
    {"address", "Anschrift", &ExpenseProfile::address},
    {"email", "E-Mail", &ExpenseProfile::email},
    {"iban", "IBAN (für die Erstattung)", &ExpenseProfile::iban},
};

}  // namespace

ExpenseProfileController::ExpenseProfileController(QObject* parent) : ExpenseScreenBase(parent) {
  // Attached without following the store, and filled once: a change arriving from elsewhere does
  // not overwrite what the user is typing. Without a store the fields start empty.
  attach(false);
  const ExpenseProfile profile = m_store ? m_store->profile() : ExpenseProfile{};
  for (const ProfileField& field : kProfileFields) {
    m_fields.append(QVariantMap{{QStringLiteral("key"), QString::fromLatin1(field.key)},
                                {QStringLiteral("label"), t(field.label)},
                                {QStringLiteral("text"), profile.*field.member}});
  }
}

// Starts from an empty profile, so a key missing from the map clears that field. The form must
// hand over all its texts, not only the changed ones.
ExpenseProfile ExpenseProfileController::profileOf(const QVariantMap& texts) {
  ExpenseProfile profile;
  for (const ProfileField& field : kProfileFields) {
    profile.*field.member = texts.value(QString::fromLatin1(field.key)).toString().trimmed();
  }
  return profile;
}

void ExpenseProfileController::save(const QVariantMap& texts) {
  if (m_saving || !m_store) return;
  backend::startDetached(runSave(profileOf(texts)));
}

// On failure m_saving is cleared so that the user can try again. On success it stays set, so this
// controller accepts no second save after saved.
QCoro::Task<void> ExpenseProfileController::runSave(ExpenseProfile profile) {
  QPointer<ExpenseProfileController> self(this);
  std::shared_ptr<ExpenseReportStore> store = m_store;
  m_saving = true;
  emit changed();
  try {
    co_await store->saveProfile(std::move(profile));
    if (self) emit self->saved();
  } catch (...) {
    if (!self) co_return;
    m_saving = false;
    emit changed();
    errorSnack(std::current_exception());
  }
}

// ---- ExpenseSettingsController ----

ExpenseSettingsController::ExpenseSettingsController(QObject* parent) : ExpenseScreenBase(parent) {
  // Works on a copy of the settings: the setters below change m_working alone, and the store
  // learns of it only through save(). Leaving the screen without saving drops the changes.
  attach(false);
  if (m_store) m_working = m_store->settings();
}

void ExpenseSettingsController::setSwitch(const QString& key, bool on) {
  if (key == QStringLiteral("vat")) m_working = m_working.copyWith({.vatEnabled = on});
  if (key == QStringLiteral("mileage")) m_working = m_working.copyWith({.mileageEnabled = on});
  if (key == QStringLiteral("per_diem")) m_working = m_working.copyWith({.perDiemEnabled = on});
  if (key == QStringLiteral("receipts")) m_working = m_working.copyWith({.receiptsEnabled = on});
  emit changed();
}

QString ExpenseSettingsController::percentText(const QString& key) const {
  // The VAT rate is held in hundredths of a percent, so 1950 is shown as 19.5; the meal shares are
  // whole percents and need no conversion.
  if (key == QStringLiteral("vat_rate")) return percentFieldText(m_working.defaultVatRateBp / 100.0);
  if (key == QStringLiteral("breakfast")) return percentFieldText(m_working.breakfastPct);
  if (key == QStringLiteral("lunch")) return percentFieldText(m_working.lunchPct);
  if (key == QStringLiteral("dinner")) return percentFieldText(m_working.dinnerPct);
  return {};
}

bool ExpenseSettingsController::acceptPercent(const QString& key, const QString& text) {
  const std::optional<int> hundredths = parsePercentHundredths(text);
  if (!hundredths) return false;
  // Whole percent, rounded half up.
  const int whole = (*hundredths + 50) / 100;
  // Only the VAT rate keeps the hundredths. From 1250 it stores 1250, while a meal share gets
  // (1250 + 50) / 100 = 13. Unknown keys return false and change nothing, just like text that
  // cannot be read.
  if (key == QStringLiteral("vat_rate")) {
    m_working = m_working.copyWith({.defaultVatRateBp = *hundredths});
  } else if (key == QStringLiteral("breakfast")) {
    m_working = m_working.copyWith({.breakfastPct = whole});
  } else if (key == QStringLiteral("lunch")) {
    m_working = m_working.copyWith({.lunchPct = whole});
  } else if (key == QStringLiteral("dinner")) {
    m_working = m_working.copyWith({.dinnerPct = whole});
  } else {
    return false;
  }
  emit changed();
  return true;
}

// Supplies the text for the same three keys that acceptMoney() takes; an unknown key gives an
// empty text.
QString ExpenseSettingsController::moneyFieldText(const QString& key) const {
  if (key == QStringLiteral("mileage_rate")) return ui::formatMoneyCents(m_working.mileageRateCents);
  if (key == QStringLiteral("full_day")) return ui::formatMoneyCents(m_working.perDiemFullDayCents);
  if (key == QStringLiteral("partial_day")) return ui::formatMoneyCents(m_working.perDiemPartialDayCents);
  return {};
}

bool ExpenseSettingsController::acceptMoney(const QString& key, const QString& text) {
  const std::optional<qint64> cents = parseMoneyToCents(text);
  // The amounts are passed on as int, so anything above 2147483647 cents is refused before the
  // cast, which could not represent it.
  if (!cents || *cents > std::numeric_limits<int>::max()) return false;
  const int value = static_cast<int>(*cents);
  if (key == QStringLiteral("mileage_rate")) {
    m_working = m_working.copyWith({.mileageRateCents = value});
  } else if (key == QStringLiteral("full_day")) {
    m_working = m_working.copyWith({.perDiemFullDayCents = value});
  } else if (key == QStringLiteral("partial_day")) {
    m_working = m_working.copyWith({.perDiemPartialDayCents = value});
  } else {
    return false;
  }
  emit changed();
  return true;
}

void ExpenseSettingsController::save() {
  if (m_saving || !m_store) return;
  // Hands over a copy, so switches flipped while the write is running are not part of it.
  backend::startDetached(runSave(m_working));
}

QCoro::Task<void> ExpenseSettingsController::runSave(ExpenseSettings settings) {
  QPointer<ExpenseSettingsController> self(this);
  std::shared_ptr<ExpenseReportStore> store = m_store;
  m_saving = true;
  emit changed();
  try {
    co_await store->saveSettings(std::move(settings));
    if (self) emit self->saved();
  } catch (...) {
    // After a failure m_working still holds the edits, so clearing m_saving is enough for another
    // try.
    if (!self) co_return;
    m_saving = false;
    emit changed();
    errorSnack(std::current_exception());
  }
}

}  // namespace diz::plugins::expense_report
