/*
 * Connects the trip page's tabs and their editors to the travel store. A tab reads the current
 * store through its trip controller, turns records into row maps in collect(), and rebuild() hands
 * them to the row model and then signals changed. Writes go the other way: a form or a row action
 * reaches TravelItemFlows, which runs the store coroutine, reports failure as false and rebuilds
 * the tab after success. Quick actions such as removing or ticking first note the expected result
 * in a set or map that collect() consults, so the row changes before the store does. Since a tab
 * can be destroyed while a write is suspended, code after a co_await touches it only behind a
 * QPointer or lifetime check.
 */
#include "plugins/travel/trip_tabs.h"

#include "backend/base/detached_task.h"
#include "plugins/framework/screens/run_then_close.h"
#include "ui/app_language.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"

#include <QLocale>

#include <utility>

namespace diz::plugins::travel {

namespace {

// Pairs each key with its label for a chooser, in the order of `keys`. The labels are fetched on
// every call, so a list made after a language change carries the new texts.
QVariantList choicesOf(const QStringList& keys, QString (*label)(const QString&)) {
  QVariantList choices;
  for (const QString& key : keys)
    choices.append(QVariantMap{{QStringLiteral("key"), key}, {QStringLiteral("label"), label(key)}});
  return choices;
}

// Scans linearly and returns a copy of the first match. The copy is independent of `records`, so
// callers may pass a temporary list straight from the store and move the result on into a form or
// coroutine.
template <class Record>
std::optional<Record> findById(const QList<Record>& records, const QString& id) {
  for (const Record& record : records) {
    if (record.id == id) return record;
  }
  return std::nullopt;
}

}  // namespace

// Text other than the two known words, the empty string included, counts as a dismissed editor.
// The finish methods then end with true and write nothing.
EditorResult editorResultOf(const QString& text) {
  if (text == QLatin1String("save")) return EditorResult::save;
  if (text == QLatin1String("delete")) return EditorResult::remove;
  return EditorResult::none;
}

// --- TravelItemFlows ---

QCoro::Task<bool> TravelItemFlows::run(std::function<QCoro::Task<void>(TravelStore&)> write) {
  // The store is looked up for each write because the tab may show another trip by now. Having
  // none counts as a failed write, so the finish methods pass false on to their tab.
  TravelStore* store = m_parts.store ? m_parts.store() : nullptr;
  if (!store) co_return false;
  // The write uses the raw store pointer across suspensions. This handle stays in the coroutine
  // frame until the write has ended, even if the tab drops its trip meanwhile.
  const std::shared_ptr<void> keep = m_parts.keep ? m_parts.keep() : nullptr;
  // The screen and the refresh callback are copied out of m_parts before the first suspension.
  // This object lives inside the tab and may be gone on resumption, so nothing below the co_await
  // may read a member.
  const QPointer<QObject> screen = m_parts.screen;
  std::function<void()> refresh = m_parts.refresh;
  QCoro::Task<bool> reporting = ui::runReportingErrors(screen, [store, write]() { return write(*store); });
  const bool done = co_await std::move(reporting);
  // The refresh callback captures the tab as a raw pointer, so `screen` has to be checked before
  // it is called. After a failed write the store's rows are not read again here.
  if (done && screen && refresh) refresh();
  co_return done;
}

QCoro::Task<bool> TravelItemFlows::quick(std::function<QCoro::Task<void>(TravelStore&)> write) {
  return run(std::move(write));
}

// The result tells whether the editor may stay closed, not whether something was written. A
// dismissed editor, the removal of an item that was never stored and a draft without a title all
// return true. False comes from run() alone, for a failed write or an absent store. The item and
// draft arrive by value, so the form may be started again while the write is pending.
QCoro::Task<bool> TravelItemFlows::finishAgenda(std::optional<TravelAgendaItem> existing, AgendaDraft draft,
                                                EditorResult result) {
  if (result == EditorResult::none) co_return true;
  if (result == EditorResult::remove) {
    if (!existing) co_return true;
    const QString id = existing->id;
    QCoro::Task<bool> removing =
        run([id](TravelStore& store) -> QCoro::Task<void> { co_await store.deleteAgendaItem(id); });
    co_return co_await std::move(removing);
  }
  if (!draft.confirmable()) co_return true;
  // An existing item keeps its own trip id, and only a new one takes the trip the tab shows now.
  // Saving an edit therefore cannot move an item to another trip.
  const QString tripId = existing ? existing->tripId : m_parts.tripId();
  // A new item goes out with an empty id. `isNew` picks the store call, so the id text is not used
  // to tell an insert from an update.
  TravelAgendaItem item = draft.toItem(existing ? existing->id : QString(), tripId);
  const bool isNew = !existing.has_value();
  QCoro::Task<bool> saving = run([item, isNew](TravelStore& store) -> QCoro::Task<void> {
    if (isNew) {
      co_await store.addAgendaItem(item);
    } else {
      co_await store.updateAgendaItem(item);
    }
  });
  co_return co_await std::move(saving);
}

// Follows the same result convention as finishAgenda. The draft's only condition is a non-blank
// `from`; a blank `to` does not stop the save.
QCoro::Task<bool> TravelItemFlows::finishLeg(std::optional<TravelLeg> existing, LegDraft draft, EditorResult result) {
  if (result == EditorResult::none) co_return true;
  if (result == EditorResult::remove) {
    if (!existing) co_return true;
    const QString id = existing->id;
    QCoro::Task<bool> removing = run([id](TravelStore& store) -> QCoro::Task<void> { co_await store.deleteLeg(id); });
    co_return co_await std::move(removing);
  }
  if (!draft.confirmable()) co_return true;
  const QString tripId = existing ? existing->tripId : m_parts.tripId();
  TravelLeg leg = draft.toLeg(existing ? existing->id : QString(), tripId);
  const bool isNew = !existing.has_value();
  QCoro::Task<bool> saving = run([leg, isNew](TravelStore& store) -> QCoro::Task<void> {
    if (isNew) {
      co_await store.addLeg(leg);
    } else {
      co_await store.updateLeg(leg);
    }
  });
  co_return co_await std::move(saving);
}

// Follows the same result convention as finishAgenda, with a non-blank name as the draft's
// condition. A stay with a blank name is dropped silently and still returns true, so the editor is
// not reopened for it.
QCoro::Task<bool> TravelItemFlows::finishStay(std::optional<TravelStay> existing, StayDraft draft,
                                              EditorResult result) {
  if (result == EditorResult::none) co_return true;
  if (result == EditorResult::remove) {
    if (!existing) co_return true;
    const QString id = existing->id;
    QCoro::Task<bool> removing = run([id](TravelStore& store) -> QCoro::Task<void> { co_await store.deleteStay(id); });
    co_return co_await std::move(removing);
  }
  if (!draft.confirmable()) co_return true;
  const QString tripId = existing ? existing->tripId : m_parts.tripId();
  TravelStay stay = draft.toStay(existing ? existing->id : QString(), tripId);
  const bool isNew = !existing.has_value();
  QCoro::Task<bool> saving = run([stay, isNew](TravelStore& store) -> QCoro::Task<void> {
    if (isNew) {
      co_await store.addStay(stay);
    } else {
      co_await store.updateStay(stay);
    }
  });
  co_return co_await std::move(saving);
}

// Unlike the finish methods, this one serves an editor that waits for the outcome: `close` goes to
// runThenClose together with the write instead of the write going through run(). With no store the
// method returns before that, and `close` is not called.
QCoro::Task<bool> TravelItemFlows::saveDocument(std::optional<TravelDocument> existing, QString kind, QString ref,
                                                QString notes, std::function<void()> close) {
  TravelStore* store = m_parts.store ? m_parts.store() : nullptr;
  if (!store) co_return false;
  const std::shared_ptr<void> keep = m_parts.keep ? m_parts.keep() : nullptr;
  // Editing starts from a copy of the stored record, so fields that the editor does not offer
  // survive the update. A trip id is filled in only for a new document.
  TravelDocument document = existing ? *existing : TravelDocument{};
  if (!existing) document.tripId = m_parts.tripId();
  // An empty kind means that no chip was chosen. documentValues() hands out an empty kind for a
  // stored type the editor does not know, and skipping the assignment here keeps that type.
  if (!kind.isEmpty()) document.type = kind;
  document.ref = ref.trimmed();
  document.notes = notes.trimmed();
  const bool isNew = !existing.has_value();
  const QPointer<QObject> screen = m_parts.screen;
  std::function<void()> refresh = m_parts.refresh;
  QCoro::Task<bool> running = runThenClose(
      screen,
      [store, document, isNew]() -> QCoro::Task<void> {
        if (isNew) {
          co_await store->addDocument(document);
        } else {
          co_await store->updateDocument(document);
        }
      },
      std::move(close));
  const bool done = co_await std::move(running);
  // As in run(), the locals taken before the suspension are used here, since the tab that owns
  // this object may no longer exist.
  if (done && screen && refresh) refresh();
  co_return done;
}

// Checks the input before it looks for a store. A blank description or an amount that
// parseAmountCents rejects returns false without calling `close`, so the editor is not told to
// close. For example, "12,50" goes on as 1250 cents, while "12,5,0" ends here.
QCoro::Task<bool> TravelItemFlows::saveExpense(std::optional<TravelExpense> existing, QString category, QString desc,
                                               QString amountText, std::function<void()> close) {
  const QString description = desc.trimmed();
  const std::optional<qint64> cents = parseAmountCents(amountText);
  if (description.isEmpty() || !cents) co_return false;
  TravelStore* store = m_parts.store ? m_parts.store() : nullptr;
  if (!store) co_return false;
  const std::shared_ptr<void> keep = m_parts.keep ? m_parts.keep() : nullptr;
  const QString tripId = m_parts.tripId();
  const QPointer<QObject> screen = m_parts.screen;
  std::function<void()> refresh = m_parts.refresh;
  QCoro::Task<bool> running = runThenClose(
      screen,
      [store, existing, category, description, cents, tripId]() -> QCoro::Task<void> {
        if (!existing) {
          co_await store->addExpense(tripId, category, *cents, description);
          co_return;
        }
        // The update is based on the stored expense and replaces only the edited fields, so the
        // paid mark survives a change of text or amount.
        TravelExpense expense = *existing;
        expense.category = category;
        expense.desc = description;
        expense.amount = *cents;
        co_await store->updateExpense(expense);
      },
      std::move(close));
  const bool done = co_await std::move(running);
  if (done && screen && refresh) refresh();
  co_return done;
}

// A blank name counts as "leave it as it is": the result is true and nothing is written. Otherwise
// the item's other fields go back to the store as they were found.
QCoro::Task<bool> TravelItemFlows::renamePacking(TravelPackingItem item, QString name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) co_return true;
  item.name = trimmed;
  QCoro::Task<bool> saving =
      run([item](TravelStore& store) -> QCoro::Task<void> { co_await store.updatePackingItem(item); });
  co_return co_await std::move(saving);
}

// --- The forms ---

QString TripAgendaForm::dateText() const {
  // The app's language, not the system's locale, decides the abbreviated weekday name.
  return QLocale(ui::languageCode(ui::currentLanguage())).toString(m_draft.start, QStringLiteral("ddd, dd.MM.yyyy"));
}

// Shows the end's time alone, without its day; a dash stands for an appointment without an end.
QString TripAgendaForm::untilText() const {
  return m_draft.end ? m_draft.end->toString(QStringLiteral("HH:mm")) : QStringLiteral("—");
}

// The draft has to be read before `existing` is moved away. A moved-from optional still has a
// value, so in the other order the draft would be built from a moved-from item. An empty
// m_existing later makes finishAgenda add instead of update.
void TripAgendaForm::start(std::optional<TravelAgendaItem> existing, const QDateTime& now) {
  m_draft = existing ? AgendaDraft::of(*existing) : AgendaDraft::fresh(now);
  m_existing = std::move(existing);
  emit changed();
}

QVariantList TripLegForm::modes() const { return choicesOf(legModes(), legModeLabel); }

// Splits a moment for pickers that take the day as text and the clock as numbers, without
// converting its time zone. 7 March 2030, 09:05 gives "2030-03-07", 9 and 5.
QVariantMap TripLegForm::partsOf(const QDateTime& moment) {
  return {{QStringLiteral("day"), moment.date().toString(QStringLiteral("yyyy-MM-dd"))},
          {QStringLiteral("hour"), moment.time().hour()},
          {QStringLiteral("minute"), moment.time().minute()}};
}

// Reads the draft before the move, for the reason given at TripAgendaForm::start.
void TripLegForm::start(std::optional<TravelLeg> existing, const QDateTime& now) {
  m_draft = existing ? LegDraft::of(*existing) : LegDraft::fresh(now);
  m_existing = std::move(existing);
  emit changed();
}

// Replaces whatever the form held before, so one form object can serve one stay after another. The
// draft is again read before the move.
void TripStayForm::start(std::optional<TravelStay> existing, const QDateTime& now) {
  m_draft = existing ? StayDraft::of(*existing) : StayDraft::fresh(now);
  m_existing = std::move(existing);
  emit changed();
}

// --- TripTab ---

TripTab::TripTab(QList<QByteArray> roles, QObject* parent)
    : QObject(parent),
      m_rows(std::move(roles)),
      m_flows(TravelItemFlows::Parts{
          this, [this] { return store(); }, [this] { return tripId(); }, [this] { rebuild(); },
          [this]() -> std::shared_ptr<void> { return m_trip ? m_trip->roomStore() : nullptr; }}) {}

// Accepts null, which leaves the tab without a store and with empty rows. The old connection has
// to go first, or changes of the former trip would keep rebuilding this tab. The rebuild happens
// even while the tab is hidden, so it does not keep the former trip's rows.
void TripTab::setTrip(TripDetailController* trip) {
  if (trip == m_trip) return;
  QObject::disconnect(m_follow);
  m_trip = trip;
  if (m_trip) {
    m_follow = connect(m_trip, &TripDetailController::changed, this, [this] {
      if (m_shown) {
        rebuild();
      } else {
        // A hidden tab only notes that it is out of date. Any number of changes while it is hidden
        // then costs one rebuild when it is shown.
        m_stale = true;
      }
    });
  }
  emit tripChanged();
  rebuild();
}

// Rebuilds on showing only if a change arrived in the meantime; otherwise the rows from the last
// rebuild still hold.
void TripTab::setShown(bool shown) {
  if (shown == m_shown) return;
  m_shown = shown;
  emit shownChanged();
  if (m_shown && m_stale) rebuild();
}

QList<QVariantMap> TripTab::collect(const TravelStore&) { return {}; }

// The stale mark is cleared first because this run covers the changes noted so far. `changed`
// comes after collect(), since some tabs compute their counts or sums there and readers must find
// the new values.
void TripTab::rebuild() {
  m_stale = false;
  TravelStore* current = store();
  m_rows.setRows(current ? collect(*current) : QList<QVariantMap>{});
  emit changed();
}

// Callers set their pending mark before calling this, so the first rebuild already shows the
// expected state. Once the write has ended, `ended` clears the mark and the last rebuild shows
// what the store holds. After a failure a removed row thus reappears and a ticked box returns to
// its stored value. After a success nothing jumps, because the store by then agrees with the mark.
void TripTab::runQuick(std::function<QCoro::Task<void>(TravelStore&)> write, std::function<void()> ended) {
  rebuild();
  const backend::LifetimeGuard guard = m_lifetime.guard();
  QCoro::Task<bool> writing = m_flows.quick(std::move(write));
  // The lambda captures nothing and takes everything as parameters, which are moved or copied into
  // the coroutine frame. Captures would live in the temporary closure, which is destroyed at the
  // end of this statement while the coroutine may still be suspended.
  backend::startDetached([](QCoro::Task<bool> writing, backend::LifetimeGuard guard, std::function<void()> ended,
                            QPointer<TripTab> tab) -> QCoro::Task<void> {
    // The result is ignored on purpose of the flow: success and failure both have to clear the
    // pending mark.
    co_await std::move(writing);
    // The `ended` callbacks capture the tab as a raw pointer, so this check must come before the
    // call.
    if (!guard.alive() || !tab) co_return;
    ended();
    tab->rebuild();
  }(std::move(writing), guard, std::move(ended), QPointer<TripTab>(this)));
}

// --- TripTimelineTab ---

TripTimelineTab::TripTimelineTab(QObject* parent)
    : TripTab({"key", "time", "allDay", "icon", "title", "subtitle", "notes", "editable", "kind", "itemId", "header"},
              parent) {}

// The cache lives as long as the tab and carries unchanged rows from one rebuild to the next.
QList<QVariantMap> TripTimelineTab::collect(const TravelStore& store) { return m_rows.rowsOf(store, tripId()); }

void TripTimelineTab::newAgenda(TripAgendaForm* form) const {
  if (form) form->start(std::nullopt, now());
}

void TripTimelineTab::newLeg(TripLegForm* form) const {
  if (form) form->start(std::nullopt, now());
}

// Fills the matching form and returns the name of the editor to open, or an empty string if
// nothing is to open. The prefix selects the list and the rest is the record's id: "leg:42" looks
// for leg "42", "agenda:7" for appointment "7". The record is read from the store again, so a row
// whose record has gone opens nothing and leaves both forms untouched.
QString TripTimelineTab::openRow(const QString& key, TripAgendaForm* agenda, TripLegForm* leg) const {
  TravelStore* current = store();
  if (!current || !agenda || !leg) return {};
  const QString id = tripId();
  if (key.startsWith(QLatin1String("leg:"))) {
    std::optional<TravelLeg> found = findById(current->legsOfTrip(id), key.mid(4));
    if (!found) return {};
    leg->start(std::move(found), now());
    return QStringLiteral("leg");
  }
  if (key.startsWith(QLatin1String("agenda:"))) {
    std::optional<TravelAgendaItem> found = findById(current->agendaOfTrip(id), key.mid(7));
    if (!found) return {};
    agenda->start(std::move(found), now());
    return QStringLiteral("agenda");
  }
  return {};
}

// Passes copies of the form's record and draft to the flow and returns without waiting for the
// write. The form is not cleared here, so when agendaReopened follows a failed write, the entered
// values are still in it unless it was started anew.
void TripTimelineTab::finishAgenda(TripAgendaForm* form, const QString& result) {
  if (!form) return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  QCoro::Task<bool> writing = flows().finishAgenda(form->existing(), form->draft(), editorResultOf(result));
  backend::startDetached(
      [](QCoro::Task<bool> writing, backend::LifetimeGuard guard, QPointer<TripTimelineTab> tab) -> QCoro::Task<void> {
        const bool done = co_await std::move(writing);
        // The tab may have been destroyed during the write, so the signal goes out only if both
        // the guard and the pointer still hold.
        if (!done && guard.alive() && tab) emit tab->agendaReopened();
      }(std::move(writing), guard, QPointer<TripTimelineTab>(this)));
}

// The counterpart of finishAgenda for legs; a false result is announced through legReopened.
void TripTimelineTab::finishLeg(TripLegForm* form, const QString& result) {
  if (!form) return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  QCoro::Task<bool> writing = flows().finishLeg(form->existing(), form->draft(), editorResultOf(result));
  backend::startDetached(
      [](QCoro::Task<bool> writing, backend::LifetimeGuard guard, QPointer<TripTimelineTab> tab) -> QCoro::Task<void> {
        const bool done = co_await std::move(writing);
        if (!done && guard.alive() && tab) emit tab->legReopened();
      }(std::move(writing), guard, QPointer<TripTimelineTab>(this)));
}

// --- TripStaysTab ---

TripStaysTab::TripStaysTab(QObject* parent) : TripTab({"key", "name", "dates", "booking"}, parent) {}

// Stays with a pending removal are left out. The times are converted to local time before the day
// is taken, which can change the date: 3 May, 22:30 UTC shows as 04.05. in a zone two hours ahead.
QList<QVariantMap> TripStaysTab::collect(const TravelStore& store) {
  QList<QVariantMap> rows;
  for (const TravelStay& stay : store.staysOfTrip(tripId())) {
    if (m_removing.contains(stay.id)) continue;
    const QString format = QStringLiteral("dd.MM.yyyy");
    rows.append({{QStringLiteral("key"), stay.id},
                 {QStringLiteral("name"), stay.name},
                 {QStringLiteral("dates"), stay.checkIn.time.toLocalTime().toString(format) + QStringLiteral(" → ") +
                                               stay.checkOut.time.toLocalTime().toString(format)},
                 {QStringLiteral("booking"),
                  stay.confirmation.isEmpty() ? QString() : QStringLiteral("#") + stay.confirmation}});
  }
  return rows;
}

void TripStaysTab::newStay(TripStayForm* form) const {
  if (form) form->start(std::nullopt, now());
}

// Returns true only when the form was filled. With an unknown id or no store the form keeps its
// former contents.
bool TripStaysTab::openStay(const QString& stayId, TripStayForm* form) const {
  TravelStore* current = store();
  if (!current || !form) return false;
  std::optional<TravelStay> found = findById(current->staysOfTrip(tripId()), stayId);
  if (!found) return false;
  form->start(std::move(found), now());
  return true;
}

// Works like the timeline's finishAgenda, with stayReopened as the signal for a write that failed.
void TripStaysTab::finishStay(TripStayForm* form, const QString& result) {
  if (!form) return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  QCoro::Task<bool> writing = flows().finishStay(form->existing(), form->draft(), editorResultOf(result));
  backend::startDetached(
      [](QCoro::Task<bool> writing, backend::LifetimeGuard guard, QPointer<TripStaysTab> tab) -> QCoro::Task<void> {
        const bool done = co_await std::move(writing);
        if (!done && guard.alive() && tab) emit tab->stayReopened();
      }(std::move(writing), guard, QPointer<TripStaysTab>(this)));
}

// The mark must be set before runQuick, whose first rebuild is what hides the row. With no store
// the write ends as failed at once and the mark is cleared again.
void TripStaysTab::removeStay(const QString& stayId) {
  m_removing.insert(stayId);
  runQuick([stayId](TravelStore& store) -> QCoro::Task<void> { co_await store.deleteStay(stayId); },
           [this, stayId] { m_removing.remove(stayId); });
}

// --- TripDocumentsTab ---

TripDocumentsTab::TripDocumentsTab(QObject* parent) : TripTab({"key", "glyph", "label", "subtitle", "notes"}, parent) {}

QVariantList TripDocumentsTab::kinds() const { return choicesOf(documentKinds(), documentKindLabel); }

// Kind and label come from lookups that fall back to "other", so a document of an unknown type
// still gets a full row.
QList<QVariantMap> TripDocumentsTab::collect(const TravelStore& store) {
  QList<QVariantMap> rows;
  for (const TravelDocument& document : store.documentsOfTrip(tripId())) {
    if (m_removing.contains(document.id)) continue;
    rows.append({{QStringLiteral("key"), document.id},
                 {QStringLiteral("glyph"), documentKindIcon(document.type)},
                 {QStringLiteral("label"), documentKindLabel(document.type)},
                 {QStringLiteral("subtitle"), document.ref.isEmpty() ? QString() : QStringLiteral("#") + document.ref},
                 {QStringLiteral("notes"), document.notes}});
  }
  return rows;
}

// Supplies the editor's initial values. An id that is not found, such as the empty one of a new
// document, gives a preselected kind and blank texts.
QVariantMap TripDocumentsTab::documentValues(const QString& documentId) const {
  TravelStore* current = store();
  const std::optional<TravelDocument> found =
      current ? findById(current->documentsOfTrip(tripId()), documentId) : std::nullopt;
  if (!found) {
    return {{QStringLiteral("kind"), QStringLiteral("flight_ticket")},
            {QStringLiteral("ref"), QString()},
            {QStringLiteral("notes"), QString()}};
  }
  // A kind the editor does not offer selects no chip and stays as stored.
  return {{QStringLiteral("kind"), documentKinds().contains(found->type) ? found->type : QString()},
          {QStringLiteral("ref"), found->ref},
          {QStringLiteral("notes"), found->notes}};
}

void TripDocumentsTab::saveDocument(const QString& documentId, const QString& kind, const QString& ref,
                                    const QString& notes) {
  backend::startDetached(runSave(documentId, kind, ref, notes));
}

// The texts are taken by value because saveDocument returns while this coroutine may still be
// suspended, and references to its arguments would then dangle. An empty or unknown id leaves
// `existing` empty, so the save adds a document.
QCoro::Task<bool> TripDocumentsTab::runSave(QString documentId, QString kind, QString ref, QString notes) {
  TravelStore* current = store();
  std::optional<TravelDocument> existing =
      current && !documentId.isEmpty() ? findById(current->documentsOfTrip(tripId()), documentId) : std::nullopt;
  QCoro::Task<bool> saving = flows().saveDocument(std::move(existing), std::move(kind), std::move(ref),
                                                  std::move(notes), [tab = QPointer<TripDocumentsTab>(this)] {
                                                    if (tab) emit tab->editorClosed();
                                                  });
  co_return co_await std::move(saving);
}

// Hides the row through m_removing until the deletion has ended, as removeStay does.
void TripDocumentsTab::removeDocument(const QString& documentId) {
  m_removing.insert(documentId);
  runQuick([documentId](TravelStore& store) -> QCoro::Task<void> { co_await store.deleteDocument(documentId); },
           [this, documentId] { m_removing.remove(documentId); });
}

// --- TripPackingTab ---

TripPackingTab::TripPackingTab(QObject* parent) : TripTab({"key", "name", "packed"}, parent) {}

// Also computes the counts behind progressText(). A pending tick overrides the stored one, and
// items being removed count in neither number: of five items with two ticked, removing a ticked
// one gives 1 of 4 at once.
QList<QVariantMap> TripPackingTab::collect(const TravelStore& store) {
  QList<QVariantMap> rows;
  m_packed = 0;
  for (const TravelPackingItem& item : store.packingOfTrip(tripId())) {
    if (m_removing.contains(item.id)) continue;
    const bool checked = m_toggling.value(item.id, item.checked);
    if (checked) ++m_packed;
    rows.append(
        {{QStringLiteral("key"), item.id}, {QStringLiteral("name"), item.name}, {QStringLiteral("packed"), checked}});
  }
  m_total = static_cast<int>(rows.size());
  return rows;
}

QString TripPackingTab::progressText() const {
  return QStringLiteral("%1 / %2 ").arg(m_packed).arg(m_total) + ui::I18n::translate(QStringLiteral("Packliste"));
}

// False means that nothing was started, for a blank name or an absent store. True says only that
// the write was started, not that it succeeded.
bool TripPackingTab::add(const QString& text) {
  const QString name = text.trimmed();
  if (name.isEmpty() || !store()) return false;
  const QString id = tripId();
  // There is no mark to clear: the new item's id is not known here, so its row appears only once
  // the store holds it.
  runQuick([id, name](TravelStore& store) -> QCoro::Task<void> { co_await store.addPackingItem(id, name); }, [] {});
  return true;
}

void TripPackingTab::toggle(const QString& itemId) {
  TravelStore* current = store();
  if (!current) return;
  const std::optional<TravelPackingItem> found = findById(current->packingOfTrip(tripId()), itemId);
  if (!found) return;
  // Stores the value to show, not the fact that a toggle is pending. A second tap negates the
  // pending value: an unticked item goes to true, then back to false, even if the first write has
  // not ended.
  m_toggling.insert(itemId, !m_toggling.value(itemId, found->checked));
  runQuick([itemId](TravelStore& store) -> QCoro::Task<void> { co_await store.togglePackingItem(itemId); },
           [this, itemId] { m_toggling.remove(itemId); });
}

void TripPackingTab::remove(const QString& itemId) {
  m_removing.insert(itemId);
  runQuick([itemId](TravelStore& store) -> QCoro::Task<void> { co_await store.deletePackingItem(itemId); },
           [this, itemId] { m_removing.remove(itemId); });
}

QString TripPackingTab::nameOf(const QString& itemId) const {
  TravelStore* current = store();
  const std::optional<TravelPackingItem> found =
      current ? findById(current->packingOfTrip(tripId()), itemId) : std::nullopt;
  return found ? found->name : QString();
}

void TripPackingTab::rename(const QString& itemId, const QString& name) {
  backend::startDetached(runRename(itemId, name));
}

// Returns false without writing if the item is gone by now. The members are read before the
// co_await, so the tab need not outlive the write for this method.
QCoro::Task<bool> TripPackingTab::runRename(QString itemId, QString name) {
  TravelStore* current = store();
  std::optional<TravelPackingItem> found = current ? findById(current->packingOfTrip(tripId()), itemId) : std::nullopt;
  if (!found) co_return false;
  QCoro::Task<bool> saving = flows().renamePacking(std::move(*found), std::move(name));
  co_return co_await std::move(saving);
}

// --- TripBudgetTab ---

TripBudgetTab::TripBudgetTab(QObject* parent)
    : TripTab({"key", "glyph", "title", "category", "amount", "paid"}, parent) {}

QVariantList TripBudgetTab::categories() const { return choicesOf(expenseCategories(), expenseCategoryLabel); }

// Sums the amounts in cents while building the rows, so totals and list describe the same set.
// Expenses being removed drop out of both sums, and a pending paid mark counts already: 1250 open
// and 800 just ticked give a total of 2050 with 800 paid.
QList<QVariantMap> TripBudgetTab::collect(const TravelStore& store) {
  QList<QVariantMap> rows;
  m_total = 0;
  m_paid = 0;
  for (const TravelExpense& expense : store.expensesOfTrip(tripId())) {
    if (m_removing.contains(expense.id)) continue;
    const bool paid = m_toggling.value(expense.id, expense.paid);
    m_total += expense.amount;
    if (paid) m_paid += expense.amount;
    rows.append({{QStringLiteral("key"), expense.id},
                 {QStringLiteral("glyph"), expenseCategoryIcon(expense.category)},
                 {QStringLiteral("title"), expense.desc},
                 {QStringLiteral("category"), expenseCategoryLabel(expense.category)},
                 {QStringLiteral("amount"), formatEuroCents(expense.amount)},
                 {QStringLiteral("paid"), paid}});
  }
  return rows;
}

// The amount goes out without the euro sign, in a form that parseAmountCents accepts: 1250 becomes
// "12.50" and is read back as 1250 when saved unchanged. An id that is not found gives the values
// of a new expense.
QVariantMap TripBudgetTab::expenseValues(const QString& expenseId) const {
  TravelStore* current = store();
  const std::optional<TravelExpense> found =
      current ? findById(current->expensesOfTrip(tripId()), expenseId) : std::nullopt;
  if (!found) {
    return {{QStringLiteral("category"), QStringLiteral("other")},
            {QStringLiteral("desc"), QString()},
            {QStringLiteral("amount"), QString()}};
  }
  return {{QStringLiteral("category"), found->category},
          {QStringLiteral("desc"), found->desc},
          {QStringLiteral("amount"), euroAmountText(found->amount)}};
}

void TripBudgetTab::saveExpense(const QString& expenseId, const QString& category, const QString& desc,
                                const QString& amountText) {
  backend::startDetached(runSave(expenseId, category, desc, amountText));
}

// Takes its texts by value for the same reason as the documents' runSave. The close callback holds
// a QPointer, because the tab may be gone when the write ends.
QCoro::Task<bool> TripBudgetTab::runSave(QString expenseId, QString category, QString desc, QString amountText) {
  TravelStore* current = store();
  std::optional<TravelExpense> existing =
      current && !expenseId.isEmpty() ? findById(current->expensesOfTrip(tripId()), expenseId) : std::nullopt;
  QCoro::Task<bool> saving = flows().saveExpense(std::move(existing), std::move(category), std::move(desc),
                                                 std::move(amountText), [tab = QPointer<TripBudgetTab>(this)] {
                                                   if (tab) emit tab->editorClosed();
                                                 });
  co_return co_await std::move(saving);
}

// Records the target value as the packing list's toggle does, which lets collect() move the amount
// into or out of the paid sum before the store has changed.
void TripBudgetTab::togglePaid(const QString& expenseId) {
  TravelStore* current = store();
  if (!current) return;
  const std::optional<TravelExpense> found = findById(current->expensesOfTrip(tripId()), expenseId);
  if (!found) return;
  m_toggling.insert(expenseId, !m_toggling.value(expenseId, found->paid));
  runQuick([expenseId](TravelStore& store) -> QCoro::Task<void> { co_await store.toggleExpensePaid(expenseId); },
           [this, expenseId] { m_toggling.remove(expenseId); });
}

// Takes the expense out of the list and both sums at once; if the deletion fails, the last rebuild
// in runQuick brings it back.
void TripBudgetTab::removeExpense(const QString& expenseId) {
  m_removing.insert(expenseId);
  runQuick([expenseId](TravelStore& store) -> QCoro::Task<void> { co_await store.deleteExpense(expenseId); },
           [this, expenseId] { m_removing.remove(expenseId); });
}

}  // namespace diz::plugins::travel
