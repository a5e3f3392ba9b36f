/*
 * Connects the personal board's QML screen to the account's store. A call from the screen checks
 * its input and starts a detached task on the store; the store's changed() then runs rebuild(),
 * which derives the column rows anew. Labels and the sheet's card are read from the store whenever
 * QML asks, so changed() has to follow a change to them. The controller keeps only view state: the
 * loading and upload flags, the problem text, the dragged card and the id of the open card. Tasks
 * can outlive the controller, so they hold a lifetime guard or a QPointer and check it after
 * waiting.
 */
#include "plugins/kanban/personal/personal_kanban_screen.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/user_message_error.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "plugins/framework/screens/run_then_close.h"
#include "plugins/kanban/kanban_attachment_files.h"
#include "plugins/kanban/kanban_board_rules.h"
#include "plugins/kanban/kanban_files.h"
#include "plugins/kanban/personal/personal_kanban_store.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

#include <QPointer>

namespace diz::kanban {

namespace {

// Reads 0xAARRGGBB with its alpha: 0xFFF59E0B gives alpha 255, red 245, green 158, blue 11.
// QColor::rgba() in addColumn() and addLabel() is the way back.
QColor personalColour(quint32 argb) { return QColor::fromRgba(argb); }

QVariantList personalColours(const QList<quint32>& values) {
  QVariantList colours;
  for (const quint32 value : values) colours.append(personalColour(value));
  return colours;
}

// The chips on a card's face carry no id, as they are only shown; labelRows() and sheetCard() give
// the id for the places where a label can be acted on.
QVariantList personalLabelChips(const QList<PersonalKanbanLabel>& labels) {
  QVariantList chips;
  for (const PersonalKanbanLabel& label : labels) {
    chips.append(
        QVariantMap{{QStringLiteral("name"), label.name}, {QStringLiteral("colour"), personalColour(label.color)}});
  }
  return chips;
}

// Lenient on purpose of display: an entry that is no object, lacks the key or holds another type
// gives an empty text instead of throwing. {"name": 5} read for "name" is empty, and sheetCard()
// then shows "Datei".
QString personalEntryText(const Json& entry, const char* key) {
  const auto found = entry.is_object() ? entry.find(key) : entry.end();
  return found != entry.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString();
}

}  // namespace

// Null until a backend is installed, so callers check it each time. Otherwise the store belongs to
// the account's graph and must not be deleted here.
PersonalKanbanStore* personalKanbanStore() {
  if (!backend::DizBackend::isInstalled()) return nullptr;
  return &PersonalKanbanStore::of(backend::DizBackend::instance().graph());
}

// These names must match the keys of the maps that rebuild() fills.
PersonalKanbanController::PersonalKanbanController(QObject* parent)
    : QObject(parent), m_columnRows({"key", "name", "colour", "count", "cards"}) {}

PersonalKanbanController::~PersonalKanbanController() = default;

// QML calls this once the element's initial properties are set. The connection comes before the
// load, so the signals sent during the load already reach rebuild().
void PersonalKanbanController::componentComplete() {
  if (PersonalKanbanStore* store = personalKanbanStore()) {
    m_storeChanges = connect(store, &PersonalKanbanStore::changed, this, &PersonalKanbanController::rebuild);
  }
  backend::startDetached(runLoad());
}

// Serves the first load and each retry. On a board already read, loadOnce() only writes again what
// an earlier save failed to store, so a retry does not read over changes held in memory.
QCoro::Task<void> PersonalKanbanController::runLoad() {
  // Taken before the first wait: once the controller is gone, check() throws ObjectGone and the
  // lines that touch members are not reached.
  const backend::LifetimeGuard guard = m_lifetime.guard();
  PersonalKanbanStore* store = personalKanbanStore();
  if (!store) {
    m_loading = false;
    m_problem = ui::I18n::translate(kBoardNotReadText);
    emit changed();
    co_return;
  }
  m_loading = true;
  m_problem.clear();
  emit changed();
  try {
    co_await store->loadOnce();
    guard.check();
    // known() can still be false here, because loadOnce() returns at once while another load is
    // running; ensureDefaultColumns() would then throw.
    if (store->known() && store->columns().isEmpty()) co_await store->ensureDefaultColumns();
    guard.check();
  } catch (const backend::ObjectGone&) {
    // Must stay ahead of the general handler, which would report the end of the screen as a failed
    // load.
    throw;
  } catch (...) {
    // The exception is kept first, then the guard is checked: the failure may arrive when the
    // controller no longer exists, and the lines below use its members.
    const std::exception_ptr failure = std::current_exception();
    guard.check();
    if (store->known()) {
      // The board was read; only its save failed, which the next change writes again.
      ui::showErrorSnack(QPointer<QObject>(this), failure);
    } else {
      // Only a board that was never read gives way to the problem text; a failed save leaves the
      // columns on show.
      m_problem = ui::userErrorText(failure);
    }
  }
  m_loading = store->loading();
  rebuild();
}

void PersonalKanbanController::retry() { backend::startDetached(runLoad()); }

// Builds all rows from the store's present state, also as the slot for its changed(). Without a
// store or a read board the list becomes empty.
void PersonalKanbanController::rebuild() {
  PersonalKanbanStore* store = personalKanbanStore();
  QList<QVariantMap> rows;
  if (store && store->known()) {
    for (const PersonalKanbanColumn& column : store->columns()) {
      QVariantList cards;
      // Cards are found through their column's id, so a card whose columnId matches no column
      // appears in no row.
      for (const PersonalKanbanCard& card : store->cardsOfColumn(column.id)) {
        cards.append(QVariantMap{{QStringLiteral("id"), card.id},
                                 {QStringLiteral("title"), card.title},
                                 {QStringLiteral("description"), card.description},
                                 {QStringLiteral("labels"), personalLabelChips(store->cardLabels(card))}});
      }
      rows.append(QVariantMap{{QStringLiteral("key"), column.id},
                              {QStringLiteral("name"), column.name},
                              {QStringLiteral("colour"), personalColour(column.color)},
                              {QStringLiteral("count"), cards.size()},
                              {QStringLiteral("cards"), cards}});
    }
  }
  m_columnRows.setRows(rows);
  // Needed beyond the rows: labels and sheetCard are computed on reading, and this signal is what
  // makes QML read them again.
  emit changed();
}

QVariantList PersonalKanbanController::labelRows() const {
  QVariantList rows;
  PersonalKanbanStore* store = personalKanbanStore();
  if (!store) return rows;
  for (const PersonalKanbanLabel& label : store->labels()) {
    rows.append(QVariantMap{{QStringLiteral("id"), label.id},
                            {QStringLiteral("name"), label.name},
                            {QStringLiteral("colour"), personalColour(label.color)}});
  }
  return rows;
}

// Looks the card up by id on each read, so the sheet follows changes in the store. The map is
// empty when no sheet is open and also when the open card has been deleted.
QVariantMap PersonalKanbanController::sheetCard() const {
  PersonalKanbanStore* store = personalKanbanStore();
  if (!store || m_sheetCardId.isEmpty()) return {};
  const std::optional<PersonalKanbanCard> card = store->card(m_sheetCardId);
  if (!card) return {};
  QVariantList labels;
  for (const PersonalKanbanLabel& label : store->labels()) {
    // Lists the whole board's labels, not just the card's own, so that each can be switched. With
    // labels A and B and a card holding B, A has selected false and B true.
    labels.append(QVariantMap{{QStringLiteral("id"), label.id},
                              {QStringLiteral("name"), label.name},
                              {QStringLiteral("colour"), personalColour(label.color)},
                              {QStringLiteral("selected"), card->labelIds.contains(label.id)}});
  }
  QVariantList attachments;
  for (const Json& entry : card->attachments) {
    const QString name = personalEntryText(entry, "name");
    attachments.append(
        QVariantMap{{QStringLiteral("eventId"), personalEntryText(entry, "event_id")},
                    {QStringLiteral("name"), name.isEmpty() ? QStringLiteral("Datei") : name},
                    {QStringLiteral("image"), personalEntryText(entry, "msgtype") == QStringLiteral("m.image")}});
  }
  return {{QStringLiteral("id"), card->id},
          {QStringLiteral("title"), card->title},
          {QStringLiteral("description"), card->description},
          {QStringLiteral("labels"), labels},
          {QStringLiteral("attachments"), attachments}};
}

void PersonalKanbanController::setDraggedCardId(const QString& cardId) {
  // An unchanged id sends no signal.
  if (cardId == m_dragged) return;
  m_dragged = cardId;
  emit draggedChanged();
}

QVariantList PersonalKanbanController::columnColours() { return personalColours(kanbanColumnColors()); }

QVariantList PersonalKanbanController::labelColours() { return personalColours(kanbanLabelColors()); }

// False for an unknown card and for the column it already lies in, so dropping a card back where
// it started writes nothing.
bool PersonalKanbanController::accepts(const QString& cardId, const QString& columnId) const {
  PersonalKanbanStore* store = personalKanbanStore();
  if (!store || cardId.isEmpty()) return false;
  const std::optional<PersonalKanbanCard> card = store->card(cardId);
  return card && card->columnId != columnId;
}

// The action runs on after the calling method has returned, so a lambda given here must capture by
// value, never a reference to an argument.
void PersonalKanbanController::reported(std::function<QCoro::Task<void>()> action) {
  backend::startDetached(ui::runReportingErrors(QPointer<QObject>(this), std::move(action)));
}

void PersonalKanbanController::dropCard(const QString& cardId, const QString& columnId) {
  // The drag is over whatever the drop leads to, so it is cleared before the checks below can
  // return.
  setDraggedCardId(QString());
  PersonalKanbanStore* store = personalKanbanStore();
  if (!store || !accepts(cardId, columnId)) return;
  reported([store, cardId, columnId]() { return store->moveCard(cardId, columnId); });
}

void PersonalKanbanController::addCard(const QString& columnId, const QString& title) {
  PersonalKanbanStore* store = personalKanbanStore();
  const QString trimmed = title.trimmed();
  if (!store || trimmed.isEmpty()) return;
  const QPointer<PersonalKanbanController> self(this);
  // The dialog closes through the last callback, after the store's task, so a failed save leaves
  // it open with the typed text. The callback checks its QPointer because the screen may have gone
  // during the save.
  backend::startDetached(plugins::runThenClose(
      QPointer<QObject>(this),
      [store, columnId, trimmed]() -> QCoro::Task<void> { co_await store->addCard(columnId, trimmed); },
      [self] {
        if (self) emit self->cardAdded();
      }));
}

void PersonalKanbanController::addColumn(const QString& name, const QColor& colour) {
  PersonalKanbanStore* store = personalKanbanStore();
  const QString trimmed = name.trimmed();
  if (!store || trimmed.isEmpty()) return;
  // Packs the colour as 0xAARRGGBB, the form the record stores: an opaque #F59E0B becomes
  // 0xFFF59E0B.
  const quint32 argb = colour.rgba();
  const QPointer<PersonalKanbanController> self(this);
  backend::startDetached(plugins::runThenClose(
      QPointer<QObject>(this),
      [store, trimmed, argb]() -> QCoro::Task<void> { co_await store->addColumn(trimmed, argb); },
      [self] {
        if (self) emit self->columnAdded();
      }));
}

void PersonalKanbanController::deleteColumn(const QString& columnId) {
  PersonalKanbanStore* store = personalKanbanStore();
  if (!store || columnId.isEmpty()) return;
  reported([store, columnId]() { return store->deleteColumn(columnId); });
}

void PersonalKanbanController::addLabel(const QString& name, const QColor& colour) {
  PersonalKanbanStore* store = personalKanbanStore();
  const QString trimmed = name.trimmed();
  if (!store || trimmed.isEmpty()) return;
  const quint32 argb = colour.rgba();
  const QPointer<PersonalKanbanController> self(this);
  reported([store, trimmed, argb, self]() -> QCoro::Task<void> {
    co_await store->addLabel(trimmed, argb);
    // Reached only when the save succeeded; a failure leaves through the co_await above, and the
    // name field keeps its text.
    if (self) emit self->labelsChanged();
  });
}

void PersonalKanbanController::deleteLabel(const QString& labelId) {
  PersonalKanbanStore* store = personalKanbanStore();
  if (!store || labelId.isEmpty()) return;
  const QPointer<PersonalKanbanController> self(this);
  reported([store, labelId, self]() -> QCoro::Task<void> {
    co_await store->deleteLabel(labelId);
    if (self) emit self->labelsChanged();
  });
}

void PersonalKanbanController::openCard(const QString& cardId) {
  // Only the id is kept; sheetCard() finds the card, and an unknown id gives an empty map.
  m_sheetCardId = cardId;
  emit changed();
}

void PersonalKanbanController::closeCard() {
  m_sheetCardId.clear();
  emit changed();
}

void PersonalKanbanController::saveCard(const QString& title, const QString& description) {
  PersonalKanbanStore* store = personalKanbanStore();
  // Copied first, because closeCard() clears the member.
  const QString cardId = m_sheetCardId;
  closeCard();
  if (!store) return;
  const std::optional<PersonalKanbanCard> current = store->card(cardId);
  if (!current) return;
  // Starts from the stored card, so column, order, labels and attachments pass through unchanged
  // and only the two texts are replaced.
  PersonalKanbanCard edited = *current;
  edited.title = title.trimmed();
  edited.description = description.trimmed();
  reported([store, edited]() { return store->updateCard(edited); });
}

void PersonalKanbanController::deleteCard() {
  PersonalKanbanStore* store = personalKanbanStore();
  const QString cardId = m_sheetCardId;
  closeCard();
  if (!store || cardId.isEmpty()) return;
  reported([store, cardId]() { return store->deleteCard(cardId); });
}

// The sheet stays open: the store's changed() leads through rebuild() to a new read of sheetCard,
// which shows the switched label.
void PersonalKanbanController::toggleLabel(const QString& labelId) {
  PersonalKanbanStore* store = personalKanbanStore();
  const QString cardId = m_sheetCardId;
  if (!store || cardId.isEmpty() || labelId.isEmpty()) return;
  reported([store, cardId, labelId]() { return store->toggleCardLabel(cardId, labelId); });
}

void PersonalKanbanController::attachFile(const QUrl& file, bool asImage) {
  if (m_uploading || !file.isLocalFile()) return;
  backend::startDetached(runAttach(file.toLocalFile(), asImage));
}

// The result tells whether a picker is set, not whether something was chosen: a cancelled choice
// also returns true.
bool PersonalKanbanController::pickThroughSeam(int kind) {
  if (!m_picker) return false;
  const std::optional<QString> path = m_picker(kind);
  // Kind 0, a picture, is attached as an image; the other kinds go as files.
  if (path && !m_uploading) backend::startDetached(runAttach(*path, kind == 0));
  return true;
}

QCoro::Task<bool> PersonalKanbanController::runAttach(QString path, bool asImage) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  PersonalKanbanStore* store = personalKanbanStore();
  // The card is fixed at the start, so closing the sheet or opening another card during the upload
  // does not change where the file goes.
  const QString cardId = m_sheetCardId;
  if (!store || cardId.isEmpty() || m_uploading) co_return false;
  const QPointer<QObject> self(this);
  // The personal board's attachment texts are German in every language.
  const std::optional<PreparedAttachment> prepared = prepareAttachment(path, asImage);
  if (!prepared) {
    ui::showSnack(self, QStringLiteral("Datei konnte nicht gelesen werden."));
    co_return false;
  }
  // Set only after the file could be read, so the early returns have nothing to reset. There is no
  // wait between the check of this flag and this line, so a second upload cannot slip in between.
  m_uploading = true;
  emit changed();
  bool done = true;
  try {
    co_await store->addAttachment(cardId, prepared->file, prepared->image);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    done = false;
    const std::exception_ptr failure = std::current_exception();
    // An image's failure shows the user text alone; a file's adds a prefix and the error's own
    // text after a dash.
    if (prepared->image) {
      ui::showSnack(self, ui::userErrorText(failure));
    } else {
      ui::showSnack(self, QStringLiteral("Anhang fehlgeschlagen: ") + ui::userErrorText(failure) +
                              QStringLiteral(" — ") + backend::errorText(failure));
    }
  }
  // Both success and failure pass here, and the flag must not be touched if the controller went
  // during the upload.
  guard.check();
  m_uploading = false;
  emit changed();
  co_return done;
}

void PersonalKanbanController::openAttachment(const QString& eventId) {
  if (eventId.isEmpty()) return;
  backend::startDetached(runOpen(eventId));
}

// True only when the opener reports no problem. A problem with a text is shown, one with an empty
// text ends silently, and both return false.
QCoro::Task<bool> PersonalKanbanController::runOpen(QString eventId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  PersonalKanbanStore* store = personalKanbanStore();
  if (!store || eventId.isEmpty()) co_return false;
  const QPointer<QObject> self(this);
  try {
    const std::optional<QString> problem =
        co_await openBoardAttachment(m_opening, [store, eventId]() { return store->fetchAttachmentEvent(eventId); });
    guard.check();
    if (!problem) co_return true;
    // The personal board's texts are German in every language.
    if (!problem->isEmpty()) ui::showSnack(self, *problem);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    ui::showErrorSnack(self, std::current_exception());
  }
  co_return false;
}

// Acts on the card whose sheet is open, so without an open sheet nothing is removed.
void PersonalKanbanController::removeAttachment(const QString& eventId) {
  PersonalKanbanStore* store = personalKanbanStore();
  const QString cardId = m_sheetCardId;
  if (!store || cardId.isEmpty() || eventId.isEmpty()) return;
  reported([store, cardId, eventId]() { return store->removeAttachment(cardId, eventId); });
}

}  // namespace diz::kanban
