/*
 * Shows a room's polls as rows and holds the editor's draft until it is confirmed. Data flows one
 * way: the binding calls redraw, which reads polls, tallies and own answers from the store and
 * replaces all rows. User actions go the other way: they fetch the poll by id, copy it into a
 * closure and hand that to runWrite, which passes it to the binding. The rows are not touched by a
 * write and change with the next redraw. The draft is separate from the store, so a redraw does
 * not disturb what the user is typing.
 */
#include "plugins/lists/date_polls/doodle_screen_controller.h"

#include "backend/base/detached_task.h"
#include "people/rooms/room_names.h"
#include "plugins/lists/date_polls/doodle_texts.h"
#include "ui/snack_bar.h"

#include <QPointer>

#include <algorithm>

namespace diz::plugins::lists {

// The callback uses m_nameOf and m_rows, which are constructed after m_binding, so it must not run
// before construction is over. The names given to m_rows are the keys that redraw fills in.
DoodleScreenController::DoodleScreenController(QObject* parent)
    : QObject(parent),
      m_binding(this, kDoodleStoreFamily, DoodleRoomStore::loadFailureText(), [this] { redraw(); }),
      m_nameOf([](const QString& roomId, const QString& userId) { return rooms::memberDisplayName(roomId, userId); }),
      m_rows({"key", "title", "status", "canManage", "closed", "slots"}) {}

void DoodleScreenController::setRoomId(const QString& roomId) {
  if (roomId == m_roomId) return;
  // Set before the store is taken, because redraw names the voters through m_roomId.
  m_roomId = roomId;
  emit roomIdChanged();
  m_binding.takeAccountStore(m_roomId);
}

void DoodleScreenController::setStore(std::shared_ptr<DoodleRoomStore> store) { m_binding.setStore(std::move(store)); }

// A function set to empty would throw when called, so it is checked first. An empty name falls
// back to the short user name.
QString DoodleScreenController::nameOf(const QString& userId) const {
  const QString name = m_nameOf ? m_nameOf(m_roomId, userId) : QString();
  return name.isEmpty() ? rooms::shortUserName(userId) : name;
}

// Without a store the rows are replaced by an empty list, which clears the cards of the previous
// room. The changed signal also covers the loading property, so it is sent even when the rows stay
// the same.
void DoodleScreenController::redraw() {
  ++m_redraws;
  QList<QVariantMap> rows;
  if (m_binding.store()) {
    for (const Doodle& doodle : m_binding.store()->doodles()) {
      const DoodleTally tally = m_binding.store()->tallyOf(doodle);
      const QMap<int, Availability> own = m_binding.store()->ownAnswers(doodle);
      const std::optional<int> highlighted = m_binding.store()->highlightedSlotOf(doodle);
      QVariantList slotRows;
      for (int i = 0; i < doodle.dateSlots.size(); ++i) {
        // Starts as an empty tally for this index, so a slot beyond the end of the tally still
        // gets its row, with zero counts.
        DoodleSlotTally slotTally;
        slotTally.slotIndex = i;
        if (i < tally.dateSlots.size()) slotTally = tally.dateSlots.at(i);
        // An unset decidedSlot equals no index. In a closed poll decided on slot 1, that slot is
        // highlighted and decided but not best; in an undecided poll the leading slot is
        // highlighted and best.
        const bool decided = doodle.closed && doodle.decidedSlot == i;
        QStringList names;
        for (const QString& voter : slotTally.yes) names.append(nameOf(voter));
        slotRows.append(QVariantMap{
            {QStringLiteral("label"), doodleSlotLabel(doodle.dateSlots.at(i))},
            {QStringLiteral("highlighted"), highlighted == i},
            {QStringLiteral("decided"), decided},
            {QStringLiteral("best"), highlighted == i && !decided},
            {QStringLiteral("counts"), doodleCountsLine(slotTally)},
            {QStringLiteral("names"), yesNamesLine(names)},
            {QStringLiteral("own"), own.contains(i) ? static_cast<int>(own.value(i)) : -1},
        });
      }
      rows.append(QVariantMap{
          {QStringLiteral("key"), doodle.id},
          {QStringLiteral("title"), doodle.title},
          {QStringLiteral("status"), doodleStatusLine(doodle, static_cast<int>(tally.respondents.size()))},
          {QStringLiteral("canManage"), m_binding.store()->canManage(doodle)},
          {QStringLiteral("closed"), doodle.closed},
          {QStringLiteral("slots"), slotRows},
      });
    }
  }
  m_rows.setRows(rows);
  emit changed();
}

// Returns a copy, so the caller's poll stays unchanged when the store folds again.
std::optional<Doodle> DoodleScreenController::doodleOf(const QString& doodleId) const {
  if (!m_binding.store()) return std::nullopt;
  return m_binding.store()->doodle(doodleId);
}

QString DoodleScreenController::editorHeading() const {
  return m_editing ? QStringLiteral("Terminfrage bearbeiten") : QStringLiteral("Neue Terminfrage");
}

QString DoodleScreenController::editorConfirmLabel() const {
  return m_editing ? QStringLiteral("Sichern") : QStringLiteral("Anlegen");
}

// An unchanged title sends no signal, so a text field bound both ways does not set itself off
// again.
void DoodleScreenController::setEditorTitle(const QString& title) {
  if (title == m_editorTitle) return;
  m_editorTitle = title;
  emit editorChanged();
}

QStringList DoodleScreenController::editorSlots() const {
  QStringList labels;
  for (const DoodleSlot& slot : m_editorSlots) labels.append(doodleSlotLabel(slot));
  return labels;
}

// A title of spaces alone counts as empty, since the title is trimmed before it is sent.
bool DoodleScreenController::editorCanConfirm() const {
  return !m_editorTitle.trimmed().isEmpty() && !m_editorSlots.isEmpty();
}

QDate DoodleScreenController::pickInitial() const { return QDate::currentDate(); }
QDate DoodleScreenController::pickFirst() const { return QDate(QDate::currentDate().year() - 1, 1, 1); }
QDate DoodleScreenController::pickLast() const { return QDate(QDate::currentDate().year() + 5, 1, 1); }

// Fills the draft from a copy of the poll. An id the store does not hold opens the same empty
// editor as an empty id, and confirming then creates a poll.
void DoodleScreenController::openEditor(const QString& doodleId) {
  m_editing = doodleId.isEmpty() ? std::nullopt : doodleOf(doodleId);
  m_editorTitle = m_editing ? m_editing->title : QString();
  m_editorSlots = m_editing ? m_editing->dateSlots : QList<DoodleSlot>{};
  // Answers are stored by slot index, so once there are some, removing or adding slots could move
  // them to other dates. The lock also makes runConfirmEditor leave the slots out of the edit.
  m_editorLocked = m_editing && m_binding.store() && m_binding.store()->hasAnswers(*m_editing);
  m_editorOpen = true;
  emit editorChanged();
}

// Only the flag changes. Title, slots and lock keep their values until the next openEditor
// overwrites them.
void DoodleScreenController::closeEditor() {
  if (!m_editorOpen) return;
  m_editorOpen = false;
  emit editorChanged();
}

// The index counts in the order shown by editorSlots, which is the order of adding; sorting
// happens only on confirming.
void DoodleScreenController::removeEditorSlot(int index) {
  if (m_editorLocked || index < 0 || index >= m_editorSlots.size()) return;
  m_editorSlots.removeAt(index);
  emit editorChanged();
}

void DoodleScreenController::addEditorSlot(const QDate& day, bool allDay, int hour, int minute) {
  // addPickedSlot builds the day from plain numbers, so an impossible one such as 30 February
  // arrives here as an invalid date and is dropped.
  if (m_editorLocked || !day.isValid()) return;
  DoodleSlot slot;
  slot.allDay = allDay;
  // An all-day slot ignores hour and minute and starts at local midnight. The end stays unset in
  // both cases.
  slot.start = allDay ? QDateTime(day, QTime(0, 0)) : QDateTime(day, QTime(hour, minute));
  m_editorSlots.append(slot);
  emit editorChanged();
}

void DoodleScreenController::confirmEditor() { backend::startDetached(runConfirmEditor()); }

QCoro::Task<bool> DoodleScreenController::runConfirmEditor() {
  if (!m_editorOpen || !editorCanConfirm() || !m_binding.store()) co_return false;
  QList<DoodleSlot> ordered = m_editorSlots;
  // Puts the slots in time order, whatever the order of adding: 18:00, all day and 09:00 on one
  // day become all day, 09:00, 18:00. Equal starts keep the order in which they were added.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const DoodleSlot& a, const DoodleSlot& b) { return a.start < b.start; });
  const QString title = m_editorTitle.trimmed();
  // The draft is copied before the first await, because the user can open the editor for another
  // poll while this write is still running.
  const std::optional<Doodle> editing = m_editing;
  const bool locked = m_editorLocked;
  closeEditor();
  // A coroutine lambda reads its captures from the closure object, not from its own frame, so the
  // function has to stay alive until the task it returned has finished.
  std::function<QCoro::Task<void>(DoodleRoomStore&)> write = [ordered, title, editing,
                                                              locked](DoodleRoomStore& store) -> QCoro::Task<void> {
    if (!editing) {
      QCoro::Task<Doodle> creating = store.createDoodle(ordered, title);
      co_await std::move(creating);
      co_return;
    }
    std::optional<QList<DoodleSlot>> changed;
    // With the lock set, changed stays empty and editDoodle keeps the poll's slots in their old
    // order. Sending the sorted list could shift the indexes that the answers point to.
    if (!locked) changed = ordered;
    QCoro::Task<void> edit = store.editDoodle(*editing, changed, title);
    co_await std::move(edit);
  };
  QCoro::Task<bool> writing = runWrite(std::move(write));
  const bool done = co_await std::move(writing);
  co_return done;
}

QCoro::Task<bool> DoodleScreenController::runWrite(std::function<QCoro::Task<void>(DoodleRoomStore&)> write) {
  return m_binding.runWrite(std::move(write));
}

void DoodleScreenController::answer(const QString& doodleId, int slotIndex, int availability) {
  const std::optional<Doodle> doodle = doodleOf(doodleId);
  // Checked before the cast, so that only the three declared values become an Availability. The
  // slot index and a closed poll are checked in the store's answer.
  if (!doodle || availability < 0 || availability > 2) return;
  const auto chosen = static_cast<Availability>(availability);
  std::function<QCoro::Task<void>(DoodleRoomStore&)> write = [poll = *doodle, slotIndex,
                                                              chosen](DoodleRoomStore& store) -> QCoro::Task<void> {
    QCoro::Task<void> answering = store.answer(poll, slotIndex, chosen);
    co_await std::move(answering);
  };
  backend::startDetached(runWrite(std::move(write)));
}

void DoodleScreenController::fixSlot(const QString& doodleId, int slotIndex) {
  const std::optional<Doodle> doodle = doodleOf(doodleId);
  if (!doodle) return;
  std::function<QCoro::Task<void>(DoodleRoomStore&)> write = [poll = *doodle,
                                                              slotIndex](DoodleRoomStore& store) -> QCoro::Task<void> {
    QCoro::Task<void> fixing = store.fixSlot(poll, slotIndex);
    co_await std::move(fixing);
  };
  backend::startDetached(runWrite(std::move(write)));
}

void DoodleScreenController::reopen(const QString& doodleId) {
  const std::optional<Doodle> doodle = doodleOf(doodleId);
  if (!doodle) return;
  std::function<QCoro::Task<void>(DoodleRoomStore&)> write =
      [poll = *doodle](DoodleRoomStore& store) -> QCoro::Task<void> {
    QCoro::Task<void> reopening = store.reopen(poll);
    co_await std::move(reopening);
  };
  backend::startDetached(runWrite(std::move(write)));
}

void DoodleScreenController::deleteDoodle(const QString& doodleId) {
  const std::optional<Doodle> doodle = doodleOf(doodleId);
  if (!doodle) return;
  std::function<QCoro::Task<void>(DoodleRoomStore&)> write =
      [poll = *doodle](DoodleRoomStore& store) -> QCoro::Task<void> {
    QCoro::Task<void> deleting = store.deleteDoodle(poll);
    co_await std::move(deleting);
  };
  backend::startDetached(runWrite(std::move(write)));
}

QString DoodleScreenController::fixQuestion(const QString& doodleId, int slotIndex) const {
  const std::optional<Doodle> doodle = doodleOf(doodleId);
  // The index is checked because at() requires one within the list; an unknown poll or slot gives
  // an empty text.
  if (!doodle || slotIndex < 0 || slotIndex >= doodle->dateSlots.size()) return {};
  return doodleSlotLabel(doodle->dateSlots.at(slotIndex)) +
         QStringLiteral(
             " wird als Termin festgelegt. Die Runde wird geschlossen — das Ergebnis bleibt sichtbar, und du kannst "
             "sie wieder öffnen.");
}

QString DoodleScreenController::deleteQuestion(const QString& doodleId) const {
  const std::optional<Doodle> doodle = doodleOf(doodleId);
  const QString title = doodle ? doodle->title : QString();
  return QStringLiteral("„") + title + QStringLiteral("\" wird für alle im Chat gelöscht, samt Antworten.");
}

QString DoodleScreenController::allDayTitle(int year, int month, int day) const {
  return allDayQuestionTitle(QDate(year, month, day));
}
QString DoodleScreenController::allDayText() const { return allDayQuestion(); }
QString DoodleScreenController::allDayWordText() const { return allDayWord(); }
QString DoodleScreenController::pickTimeText() const { return pickTimeWord(); }

}  // namespace diz::plugins::lists

#include "moc_doodle_screen_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
