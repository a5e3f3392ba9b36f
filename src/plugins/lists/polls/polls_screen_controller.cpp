/*
 * Shows one room's polls as card rows and passes the user's actions to the room's store. The
 * binding holds the store and is given redraw as its callback, which rebuilds the rows from the
 * store's polls, tallies and own choices. The editor works on its own copies of a poll's fields,
 * so votes or edits arriving meanwhile do not alter what is being typed. Writes capture values,
 * run detached through runWrite, and do not change the rows themselves: the cards follow when the
 * store does.
 */
#include "plugins/lists/polls/polls_screen_controller.h"

#include "backend/base/detached_task.h"
#include "people/rooms/room_names.h"
#include "plugins/lists/polls/poll_screen_texts.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"

#include <QPointer>
#include <QVariantList>

namespace diz::plugins::lists {

// The keys given to m_rows are the ones redraw fills for each poll, so the two lists have to be
// kept in step. The default name lookup can be replaced with setNameOf.
PollsScreenController::PollsScreenController(QObject* parent)
    : QObject(parent),
      m_binding(this, kPollStoreFamily, PollRoomStore::loadFailureText(), [this] { redraw(); }),
      m_nameOf([](const QString& roomId, const QString& userId) { return rooms::memberDisplayName(roomId, userId); }),
      m_rows({"key", "question", "status", "canManage", "closed", "multiSelect", "closeLabel", "options"}) {}

// m_roomId is set before the binding takes the store, because redraw resolves the voters' names
// with it.
void PollsScreenController::setRoomId(const QString& roomId) {
  if (roomId == m_roomId) return;
  m_roomId = roomId;
  emit roomIdChanged();
  m_binding.takeAccountStore(m_roomId);
}

void PollsScreenController::setStore(std::shared_ptr<PollRoomStore> store) { m_binding.setStore(std::move(store)); }

// setNameOf accepts an empty function, hence the test. A missing name falls back to the short form
// of the user id, so a voter does not appear as a blank.
QString PollsScreenController::nameOf(const QString& userId) const {
  const QString name = m_nameOf ? m_nameOf(m_roomId, userId) : QString();
  return name.isEmpty() ? rooms::shortUserName(userId) : name;
}

void PollsScreenController::redraw() {
  ++m_redraws;
  QList<QVariantMap> rows;
  // Without a store the row list stays empty, and setRows below clears the cards.
  if (m_binding.store()) {
    for (const ChatPoll& poll : m_binding.store()->polls()) {
      const ChatPollTally tally = m_binding.store()->tallyOf(poll);
      const QList<int> held = m_binding.store()->ownChoices(poll);
      QVariantList options;
      for (int i = 0; i < poll.options.size(); ++i) {
        // The position in poll.options is the index votes refer to, so the loop counter serves the
        // tally, the share and the held mark alike.
        const QStringList voters = tally.votersOf(i);
        QStringList names;
        for (const QString& voter : voters) names.append(nameOf(voter));
        options.append(QVariantMap{{QStringLiteral("text"), poll.options.at(i)},
                                   {QStringLiteral("count"), static_cast<int>(voters.size())},
                                   {QStringLiteral("share"), tally.shareOf(i)},
                                   {QStringLiteral("held"), held.contains(i)},
                                   {QStringLiteral("names"), voterNamesLine(names)}});
      }
      rows.append(QVariantMap{
          {QStringLiteral("key"), poll.id},
          {QStringLiteral("question"), poll.question},
          {QStringLiteral("status"), chatPollStatusLine(poll, tally.voterCount)},
          {QStringLiteral("canManage"), m_binding.store()->canManage(poll)},
          {QStringLiteral("closed"), poll.closed},
          {QStringLiteral("multiSelect"), poll.multiSelect},
          {QStringLiteral("closeLabel"),
           ui::I18n::translate(poll.closed ? QStringLiteral("Wieder öffnen") : QStringLiteral("Schließen"))},
          {QStringLiteral("options"), options},
      });
    }
  }
  m_rows.setRows(rows);
  // Sent even when no row changed, since the loading property is notified by this signal too.
  emit changed();
}

// Hands out a copy, so a write started with it keeps its values when the store folds new messages.
std::optional<ChatPoll> PollsScreenController::pollOf(const QString& pollId) const {
  if (!m_binding.store()) return std::nullopt;
  return m_binding.store()->poll(pollId);
}

QString PollsScreenController::editorHeading() const {
  return ui::I18n::translate(m_editing ? QStringLiteral("Umfrage bearbeiten") : QStringLiteral("Neue Umfrage"));
}

QString PollsScreenController::editorConfirmLabel() const {
  return ui::I18n::translate(m_editing ? QStringLiteral("Sichern") : QStringLiteral("Anlegen"));
}

void PollsScreenController::setEditorQuestion(const QString& question) {
  // Without this test a field bound both ways would trigger another notification for its own text.
  if (question == m_editorQuestion) return;
  m_editorQuestion = question;
  emit editorChanged();
}

void PollsScreenController::setEditorMultiSelect(bool multiSelect) {
  if (multiSelect == m_editorMultiSelect) return;
  m_editorMultiSelect = multiSelect;
  emit editorChanged();
}

// Used by both editorCanConfirm and the save, so the button and the saved poll count the same
// options.
QStringList PollsScreenController::editorResultOptions() const {
  QStringList options;
  for (const QString& option : m_editorOptions) {
    const QString trimmed = option.trimmed();
    if (!trimmed.isEmpty()) options.append(trimmed);
  }
  return options;
}

// Blank fields do not count: {"Rot", " ", "Blau"} is enough with its two filled ones, {"Rot", " "}
// is not.
bool PollsScreenController::editorCanConfirm() const {
  return !m_editorQuestion.trimmed().isEmpty() && editorResultOptions().size() >= 2;
}

void PollsScreenController::openEditor(const QString& pollId) {
  // An id the store does not hold also gives no poll, and the editor then opens as for a new one.
  m_editing = pollId.isEmpty() ? std::nullopt : pollOf(pollId);
  m_editorQuestion = m_editing ? m_editing->question : QString();
  m_editorOptions = m_editing ? m_editing->options : QStringList{QString(), QString()};
  m_editorMultiSelect = m_editing && m_editing->multiSelect;
  // The lock is worked out on opening and kept until the next opening. It protects the meaning of
  // votes, which name options by index: removing option 0 would shift each later choice to another
  // text.
  m_editorLocked = m_editing && m_binding.store() && m_binding.store()->tallyOf(*m_editing).voterCount > 0;
  m_editorOpen = true;
  // The option fields have a signal of their own, so that typing, which sends only editorChanged,
  // does not rebuild them.
  emit editorOptionsChanged();
  emit editorChanged();
}

// Leaves the entered values in place; openEditor resets them all.
void PollsScreenController::closeEditor() {
  if (!m_editorOpen) return;
  m_editorOpen = false;
  emit editorChanged();
}

void PollsScreenController::setEditorOption(int index, const QString& text) {
  if (m_editorLocked || index < 0 || index >= m_editorOptions.size() || m_editorOptions.at(index) == text) return;
  // The fields keep their text; only the confirm button follows.
  m_editorOptions[index] = text;
  emit editorChanged();
}

// Both signals are needed: editorOptionsChanged carries the fields and editorCanRemove,
// editorChanged the confirm button.
void PollsScreenController::addEditorOption() {
  if (m_editorLocked) return;
  m_editorOptions.append(QString());
  emit editorOptionsChanged();
  emit editorChanged();
}

void PollsScreenController::removeEditorOption(int index) {
  // From three fields one can be removed; at two editorCanRemove is false, which keeps the minimum
  // a poll needs.
  if (!editorCanRemove() || index < 0 || index >= m_editorOptions.size()) return;
  m_editorOptions.removeAt(index);
  emit editorOptionsChanged();
  emit editorChanged();
}

// The result is dropped here; runConfirmEditor returns it for callers that await it.
void PollsScreenController::confirmEditor() { backend::startDetached(runConfirmEditor()); }

QCoro::Task<bool> PollsScreenController::runConfirmEditor() {
  if (!m_editorOpen || !editorCanConfirm() || !m_binding.store()) co_return false;
  // Copied before the first wait, because the editor can be opened for another poll while this
  // write is still running.
  const QString question = m_editorQuestion.trimmed();
  const QStringList options = editorResultOptions();
  const std::optional<ChatPoll> editing = m_editing;
  const bool locked = m_editorLocked;
  const bool multiSelect = m_editorMultiSelect;
  // Closed before the write starts, so a second confirm stops at the m_editorOpen test instead of
  // sending the poll twice.
  closeEditor();
  // Captured by value, as the editor's fields may have changed by the time it runs. The coroutine
  // reads its captures from the function object, which therefore has to outlive the write.
  std::function<QCoro::Task<void>(PollRoomStore&)> write = [question, options, editing, locked,
                                                            multiSelect](PollRoomStore& store) -> QCoro::Task<void> {
    if (!editing) {
      QCoro::Task<ChatPoll> creating = store.createPoll(multiSelect, options, question);
      co_await std::move(creating);
      co_return;
    }
    // Left empty for a locked poll, which tells editPoll to keep the old options; question and
    // multiple choice can still change.
    std::optional<QStringList> changed;
    if (!locked) changed = options;
    QCoro::Task<void> edit = store.editPoll(*editing, multiSelect, changed, question);
    co_await std::move(edit);
  };
  QCoro::Task<bool> writing = runWrite(std::move(write));
  const bool done = co_await std::move(writing);
  co_return done;
}

// No coroutine itself: it hands the binding's task on, and the caller awaits or detaches it.
QCoro::Task<bool> PollsScreenController::runWrite(std::function<QCoro::Task<void>(PollRoomStore&)> write) {
  return m_binding.runWrite(std::move(write));
}

void PollsScreenController::vote(const QString& pollId, int optionIndex) {
  const std::optional<ChatPoll> poll = pollOf(pollId);
  // Answers early for a closed poll; the store repeats the test on the copy it is given, along
  // with the range of optionIndex.
  if (!poll || poll->closed) return;
  std::function<QCoro::Task<void>(PollRoomStore&)> write = [held = *poll,
                                                            optionIndex](PollRoomStore& store) -> QCoro::Task<void> {
    QCoro::Task<void> voting = store.vote(held, optionIndex);
    co_await std::move(voting);
  };
  backend::startDetached(runWrite(std::move(write)));
}

void PollsScreenController::toggleClosed(const QString& pollId) {
  const std::optional<ChatPoll> poll = pollOf(pollId);
  if (!poll) return;
  std::function<QCoro::Task<void>(PollRoomStore&)> write = [held = *poll](PollRoomStore& store) -> QCoro::Task<void> {
    // The new state comes from the copy taken at the tap, so a change arriving in between does not
    // turn the request around.
    QCoro::Task<void> closing = store.setClosed(held, !held.closed);
    co_await std::move(closing);
  };
  backend::startDetached(runWrite(std::move(write)));
}

void PollsScreenController::deletePoll(const QString& pollId) {
  const std::optional<ChatPoll> poll = pollOf(pollId);
  if (!poll) return;
  std::function<QCoro::Task<void>(PollRoomStore&)> write = [held = *poll](PollRoomStore& store) -> QCoro::Task<void> {
    QCoro::Task<void> deleting = store.deletePoll(held);
    co_await std::move(deleting);
  };
  backend::startDetached(runWrite(std::move(write)));
}

// A poll that is no longer held gives the question with an empty title.
QString PollsScreenController::deleteQuestion(const QString& pollId) const {
  const std::optional<ChatPoll> poll = pollOf(pollId);
  return chatPollDeleteQuestion(poll ? poll->question : QString());
}

}  // namespace diz::plugins::lists

#include "moc_polls_screen_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
