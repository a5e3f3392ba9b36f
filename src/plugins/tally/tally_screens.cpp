/*
 * Drives the three tally screens: the list of a space's sheets, the form for a new sheet, and one
 * sheet with its items. The list and sheet controllers read through the account's TallyIndex, keep
 * the records they show in m_shown and turn them into rows in redraw(), which also emits
 * changed(). A state watch brings later changes back: it invalidates the index for the space, then
 * reloads. Deletes, strokes and resets change m_shown first and store afterwards, with a reload if
 * storing fails; new sheets and items appear once the index has returned them. Work that suspends
 * takes a lifetime guard or a QPointer beforehand.
 */
#include "plugins/tally/tally_screens.h"

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"
#include "plugins/framework/loaders/screen_update.h"
#include "plugins/framework/places/space_places.h"
#include "plugins/framework/screens/plugin_labels.h"
#include "plugins/tally/tally_index.h"
#include "plugins/tally/tally_texts.h"
#include "spaces/section_service.h"
#include "ui/i18n.h"
#include "ui/navigation.h"
#include "ui/snack_bar.h"

#include <QPointer>
#include <QRandomGenerator>

#include <algorithm>

namespace diz::plugins::tally {

namespace {

// Looked up anew at each use instead of being kept in a member, so null simply means that no
// backend is installed at this moment.
backend::RoomsFacade* tallyRooms() {
  if (!backend::DizBackend::isInstalled()) return nullptr;
  return &backend::DizBackend::instance().graph().roomsFacade();
}

// False without a backend, for an empty id and for a room the facade does not hold. Callers test
// this before they ask the index about the space.
bool tallySpaceKnown(const QString& spaceId) {
  backend::RoomsFacade* rooms = tallyRooms();
  return rooms && !spaceId.isEmpty() && rooms->hasRoom(spaceId);
}

// Subscribes the watch to the installed account's notices, when there is one.
void watchInstalled(RoomStateWatch& watch) {
  // instance() is reached only after this check. A screen without an installed account keeps its
  // watch object, just without a subscription.
  if (!backend::DizBackend::isInstalled()) return;
  try {
    watch.watchChanges();
  } catch (const std::exception&) {
    // Stays unsubscribed: nothing to follow.
  }
}

// The source text; mayTally() passes it through I18n::translate each time it is shown, so the
// constant itself stays untranslated.
const QString kModerationOnly = QStringLiteral("Striche setzen kann hier nur die Moderation des Space.");

}  // namespace

// The pointer is taken from a reference the index hands out, so callers do not own it. Null stands
// for "no account", and each caller has to handle that.
TallyIndex* tallyIndexService() {
  if (!backend::DizBackend::isInstalled()) return nullptr;
  return &TallyIndex::of(backend::DizBackend::instance().graph());
}

// channelName counts for channel sheets alone; a section's name is searched in sections by id. A
// channel sheet whose room is not known arrives with an empty name and ends in the fallback.
QString tallyTargetLine(const TallySheet& sheet, const QString& channelName,
                        const QList<rooms::SpaceSection>& sections) {
  const bool section = sheet.targetType == BierdeckelTargetType::section;
  QString name;
  if (!section) {
    name = channelName;
  } else {
    for (const rooms::SpaceSection& known : sections) {
      if (known.id == sheet.targetId) {
        name = known.name;
        break;
      }
    }
  }
  // Covers three cases at once: an unknown channel, a section missing from the list, and a target
  // that is found but has an empty name.
  if (name.isEmpty()) name = sheet.targetId;
  return (section ? labelFolder() : labelChannel()) + QStringLiteral(": ") + name;
}

// The price travels in cents. " Cola " with "2,50" gives name "Cola" and priceCents 250, while
// "250" without a separator also gives 250, because parsePriceCents reads plain digits as cents.
std::optional<QVariantMap> tallyItemInput(const QString& name, const QString& priceText) {
  const QString trimmed = name.trimmed();
  const std::optional<qint64> price = parsePriceCents(priceText);
  // The zero test runs on the rounded cents, so "0,004" (0.4 cents) is refused just like "0".
  if (trimmed.isEmpty() || !price || *price == 0) return std::nullopt;
  return QVariantMap{{QStringLiteral("name"), trimmed}, {QStringLiteral("priceCents"), *price}};
}

// The space fills the path placeholder, the sheet goes into the query. Both are passed as values,
// so address() does the encoding and no caller glues the text together.
QString tallySheetRoute(const QString& spaceId, const QString& sheetId) {
  return ui::Navigation::address(QStringLiteral("/bierdeckel/:spaceId"), {{QStringLiteral("spaceId"), spaceId}},
                                 {{QStringLiteral("bierdeckelId"), sheetId}});
}

// --- the list ---

TallyListController::TallyListController(QObject* parent) : QObject(parent), m_rows({"key", "name", "target"}) {}

// Ends the subscription before the members go. The callback additionally checks its QPointer.
TallyListController::~TallyListController() {
  if (m_watch) m_watch->cancel();
}

// Setting the same id again does nothing, so a repeated assignment neither subscribes nor loads a
// second time. A new id replaces the watch as a whole, since its callback and rooms belong to one
// subscription.
void TallyListController::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  emit spaceIdChanged();
  // make_unique builds the new watch before the assignment destroys the old one. Cancelling first
  // keeps the old one from reporting while both exist.
  if (m_watch) m_watch->cancel();
  const QPointer<TallyListController> screen(this);
  // The sheets' type alone: an item's stroke does not change the list.
  m_watch = std::make_unique<RoomStateWatch>(this, QStringList{kTallySheetType}, [screen] {
    if (!screen) return;
    // Must come before reload(): load() takes the sheets from the index, and its working lists
    // would otherwise still be those from before the change.
    if (TallyIndex* index = tallyIndexService()) index->invalidate(screen->m_spaceId);
    screen->reload();
  });
  m_watch->setRooms({m_spaceId});
  watchInstalled(*m_watch);
  reload();
}

void TallyListController::reload() { backend::startDetached(load()); }

// Reads the sheets from the index and the sections from the cache, or loads the sections when the
// cache has none. The results stay in locals until nothing can suspend any more, so m_shown and
// m_sections are replaced together and one redraw shows both.
QCoro::Task<void> TallyListController::load() {
  ++m_reloads;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  TallyIndex* index = tallyIndexService();
  m_spaceFound = index && tallySpaceKnown(m_spaceId);
  // Leaves m_loading and the rows as they are; the page learns of the missing space through
  // spaceFound.
  if (!m_spaceFound) {
    emit changed();
    co_return;
  }
  QList<TallySheet> sheets = index->talliesOf(m_spaceId);
  QList<rooms::SpaceSection> sections = rooms::cachedSections(m_spaceId);
  // An empty cache does not tell "not loaded yet" from "has no sections", so a space without
  // sections asks again on each load.
  if (sections.isEmpty()) {
    try {
      QCoro::Task<QList<rooms::SpaceSection>> loading = rooms::loadSections(m_spaceId);
      sections = co_await std::move(loading);
    } catch (...) {
      // Kept empty: the targets then show their ids.
    }
    // Stands behind the try block so that it runs after success and failure alike, before the
    // first member is touched after the suspension.
    guard.check();
  }
  m_shown = std::move(sheets);
  m_sections = std::move(sections);
  m_loading = false;
  redraw();
}

// Channel names are looked up on every redraw and not stored with the sheets, so a redraw picks up
// a renamed channel. Section names come from m_sections as the last load left it.
void TallyListController::redraw() {
  backend::RoomsFacade* rooms = tallyRooms();
  QList<QVariantMap> rows;
  for (const TallySheet& sheet : m_shown) {
    QString channelName;
    if (rooms && sheet.targetType == BierdeckelTargetType::channel) {
      if (const std::optional<backend::DizRoom> channel = rooms->room(sheet.targetId)) channelName = channel->name;
    }
    rows.append(QVariantMap{{QStringLiteral("key"), sheet.id},
                            {QStringLiteral("name"), sheet.name},
                            {QStringLiteral("target"), tallyTargetLine(sheet, channelName, m_sections)}});
  }
  m_rows.setRows(rows);
  emit changed();
}

// An empty map is what the create page's submit() returns for an incomplete form; it creates
// nothing.
void TallyListController::create(const QVariantMap& result) {
  if (result.isEmpty()) return;
  backend::startDetached(runCreate(result));
}

// Returns true when the sheet was created and false without an index or after an error, which
// runReportingErrors handles. The space id is copied up front, so the sheet goes to the space that
// was open when the work began, even if the screen moves on.
QCoro::Task<bool> TallyListController::runCreate(QVariantMap result) {
  TallyIndex* index = tallyIndexService();
  if (!index) co_return false;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const QString spaceId = m_spaceId;
  const QPointer<TallyListController> screen(this);
  std::function<QCoro::Task<void>()> create = [index, spaceId, result, screen]() -> QCoro::Task<void> {
    // Anything other than "section", a missing key included, becomes a channel sheet.
    const BierdeckelTargetType type = result.value(QStringLiteral("targetType")).toString() == QStringLiteral("section")
                                          ? BierdeckelTargetType::section
                                          : BierdeckelTargetType::channel;
    QCoro::Task<TallySheet> creating = index->createTally(spaceId, result.value(QStringLiteral("name")).toString(),
                                                          result.value(QStringLiteral("targetId")).toString(), type);
    const TallySheet made = co_await std::move(creating);
    // Shown at once, without reading again.
    if (screen) {
      screen->m_shown.append(made);
      screen->redraw();
    }
  };
  QCoro::Task<bool> reporting = ui::runReportingErrors(QPointer<QObject>(this), std::move(create));
  const bool done = co_await std::move(reporting);
  guard.check();
  co_return done;
}

void TallyListController::askDelete() {
  // bounded(900000) yields 0 to 899999, so the sum lies between 100000 and 999999: six digits
  // without a leading zero. codeMatches() compares it as text.
  m_deleteCode = QString::number(QRandomGenerator::global()->bounded(900000) + 100000);
  emit deleteCodeChanged();
}

void TallyListController::deleteSheet(const QString& sheetId) { backend::startDetached(runDelete(sheetId)); }

// The card disappears before the delete is sent. m_spaceId is read for the call before the first
// suspension.
QCoro::Task<void> TallyListController::runDelete(QString sheetId) {
  TallyIndex* index = tallyIndexService();
  if (!index || !tallySpaceKnown(m_spaceId)) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  m_shown.removeIf([&](const TallySheet& sheet) { return sheet.id == sheetId; });
  redraw();
  bool failed = false;
  try {
    QCoro::Task<void> deleting = index->deleteTally(m_spaceId, sheetId);
    co_await std::move(deleting);
  } catch (...) {
    // The failure is just noted here, because reload() uses the controller and therefore has to
    // wait until guard.check() has run.
    failed = true;
  }
  guard.check();
  // A sheet that was not deleted shows again.
  if (failed) reload();
}

void TallyListController::openSheet(const QString& sheetId) {
  // of() yields null when the controller has no navigation around it; the tap then does nothing.
  if (ui::Navigation* navigation = ui::Navigation::of(this)) navigation->push(tallySheetRoute(m_spaceId, sheetId));
}

// --- the create page ---

TallyCreateController::TallyCreateController(QObject* parent)
    : QObject(parent), m_targets({"key", "name", "selected"}) {}

// Only the places are read again here. The typed name and chosen target stay until start() clears
// them.
void TallyCreateController::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  emit spaceIdChanged();
  backend::startDetached(loadPlaces());
}

void TallyCreateController::setName(const QString& name) {
  if (name == m_name) return;
  m_name = name;
  emit changed();
}

void TallyCreateController::setTargetType(const QString& type) {
  // Keeps m_targetType to the two known texts. emptyText() and drawTargets() rely on that, as both
  // treat everything that is not "channel" as a section.
  if (type == m_targetType || (type != QStringLiteral("channel") && type != QStringLiteral("section"))) return;
  m_targetType = type;
  // The old id names a target of the other kind. If it stayed, submit() would pair a channel id
  // with the type "section" or the reverse.
  m_targetId.clear();
  drawTargets();
  emit changed();
}

// The rows carry the selection themselves, so they are drawn again for each choice.
void TallyCreateController::setTargetId(const QString& id) {
  if (id == m_targetId) return;
  m_targetId = id;
  drawTargets();
  emit changed();
}

// Channels and sections already loaded stay in place, so the form offers them at once while
// loadPlaces() fetches them anew.
void TallyCreateController::start() {
  m_name.clear();
  m_targetType = QStringLiteral("channel");
  m_targetId.clear();
  drawTargets();
  emit changed();
  backend::startDetached(loadPlaces());
}

// Derived from the row count and not from the lists, so drawTargets() has to run before changed()
// is emitted; otherwise bindings would read the text for the previous rows.
QString TallyCreateController::emptyText() const {
  if (m_targets.rowCountValue() > 0) return {};
  return m_targetType == QStringLiteral("channel") ? labelNoChannelsYet() : labelNoSectionsYet();
}

// Trims here and not in setName(), so the text field keeps what was typed. The three keys are
// those that runCreate() of the list reads.
QVariantMap TallyCreateController::submit() const {
  const QString name = m_name.trimmed();
  if (name.isEmpty() || m_targetId.isEmpty()) return {};
  return {{QStringLiteral("name"), name},
          {QStringLiteral("targetType"), m_targetType},
          {QStringLiteral("targetId"), m_targetId}};
}

QCoro::Task<void> TallyCreateController::loadPlaces() {
  // Without the space's room model the page keeps its progress indicator.
  if (!tallySpaceKnown(m_spaceId)) co_return;
  const QPointer<TallyCreateController> self(this);
  ScreenUpdate<SpacePlaces> update{QPointer<QObject>(this), [self](SpacePlaces places) {
                                     QList<QPair<QString, QString>> channels;
                                     // The rows need no more than id and name, so channels are cut
                                     // down to pairs; the sections are kept whole.
                                     for (const backend::DizRoom& channel : places.channels) {
                                       channels.append({channel.roomId, channel.name});
                                     }
                                     self->setPlaces(std::move(channels), std::move(places.sections));
                                   }};
  co_await loadSpacePlaces(installedSpacePlaces(), m_spaceId, false, std::move(update));
}

// Ends the loading state and fills the rows of the current target type. The other type's list is
// stored too, so switching the segment needs no further load.
void TallyCreateController::setPlaces(QList<QPair<QString, QString>> channels, QList<rooms::SpaceSection> sections) {
  m_channels = std::move(channels);
  m_sections = std::move(sections);
  m_loading = false;
  drawTargets();
  emit changed();
}

// Exactly one row is selected when m_targetId is among the ids shown, and none after the type was
// switched, because the id is then empty.
void TallyCreateController::drawTargets() {
  QList<QVariantMap> rows;
  const auto row = [&](const QString& id, const QString& name) {
    rows.append(QVariantMap{{QStringLiteral("key"), id},
                            {QStringLiteral("name"), name},
                            {QStringLiteral("selected"), id == m_targetId}});
  };
  if (m_targetType == QStringLiteral("channel")) {
    for (const auto& [id, name] : m_channels) row(id, name);
  } else {
    for (const rooms::SpaceSection& section : m_sections) row(section.id, section.name);
  }
  m_targets.setRows(rows);
}

// --- one sheet ---

TallySheetController::TallySheetController(QObject* parent)
    : QObject(parent), m_rows({"key", "name", "price", "count", "line", "muted"}) {}

TallySheetController::~TallySheetController() {
  if (m_watch) m_watch->cancel();
}

void TallySheetController::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  emit spaceIdChanged();
  watch();
}

// Shares spaceIdChanged with the space id, as the sheetId property declares it for its
// notification.
void TallySheetController::setSheetId(const QString& sheetId) {
  if (sheetId == m_sheetId) return;
  m_sheetId = sheetId;
  emit spaceIdChanged();
  watch();
}

void TallySheetController::watch() {
  // The two ids arrive through separate setters in either order. The first call ends here, and the
  // second one, with both ids present, subscribes and loads.
  if (m_spaceId.isEmpty() || m_sheetId.isEmpty()) return;
  if (m_watch) m_watch->cancel();
  const QPointer<TallySheetController> screen(this);
  // Follows items as well as sheets, unlike the list: a stroke made elsewhere changes a count, the
  // total and perhaps the reset button.
  m_watch = std::make_unique<RoomStateWatch>(this, QStringList{kTallySheetType, kTallyItemType}, [screen] {
    if (!screen) return;
    if (TallyIndex* index = tallyIndexService()) index->invalidate(screen->m_spaceId);
    screen->reload();
  });
  m_watch->setRooms({m_spaceId});
  watchInstalled(*m_watch);
  reload();
}

bool TallySheetController::roomKnown() const { return tallyIndexService() && tallySpaceKnown(m_spaceId); }

// Runs without suspending, since sheet and items both come straight from the index. It replaces
// m_shown entirely, including optimistic changes, which is how runChange() takes a failed one
// back. The counter also rises when the room is not known.
void TallySheetController::reload() {
  ++m_reloads;
  // Without the room the page keeps what it shows.
  if (!roomKnown()) return;
  TallyIndex* index = tallyIndexService();
  // Empty when the index has no such sheet; title() then falls back to the general label.
  m_sheet = index->findTally(m_spaceId, m_sheetId);
  m_shown = index->itemsOf(m_spaceId, m_sheetId);
  m_loading = false;
  redraw();
}

QString TallySheetController::title() const { return m_sheet ? m_sheet->name : labelTally(); }

// Summed in whole cents from the shown items, so optimistic strokes count at once. Three at 250
// and two at 120 give 750 + 240 = 990, shown as "9,90 €".
QString TallySheetController::total() const {
  qint64 total = 0;
  for (const TallyItem& item : m_shown) total += item.priceCents * item.count;
  return formatTallyAmount(total);
}

bool TallySheetController::showReset() const {
  return std::any_of(m_shown.cbegin(), m_shown.cend(), [](const TallyItem& item) { return item.count > 0; });
}

// Builds the rows in the order of m_shown and reuses the stored row of each item that has not
// changed. A stroke on one item thus makes one new row, and the others stay shared with the last
// redraw.
void TallySheetController::redraw() {
  QList<QVariantMap> rows;
  rows.reserve(m_shown.size());
  QHash<QString, Tile> tiles;
  tiles.reserve(m_shown.size());
  for (const TallyItem& item : m_shown) {
    // The comparison covers all fields of TallyItem, so a new name, price, count or order is
    // enough to build the row again.
    if (const auto kept = m_tiles.constFind(item.id); kept != m_tiles.cend() && kept->item == item) {
      rows.append(kept->row);
      tiles.insert(item.id, *kept);
      continue;
    }
    // A count of 3 at 250 cents reads "x3 = 7,50 €". At 0 the line is empty and the tile muted.
    const QString line = item.count >= 1 ? QStringLiteral("x") + QString::number(item.count) + QStringLiteral(" = ") +
                                               formatTallyAmount(item.priceCents * item.count)
                                         : QString();
    rows.append(QVariantMap{{QStringLiteral("key"), item.id},
                            {QStringLiteral("name"), item.name},
                            {QStringLiteral("price"), formatTallyAmount(item.priceCents)},
                            {QStringLiteral("count"), item.count},
                            {QStringLiteral("line"), line},
                            {QStringLiteral("muted"), item.count <= 0}});
    tiles.insert(item.id, Tile{item, rows.constLast()});
  }
  // The new map holds just the items shown now, so tiles of removed items drop out here.
  m_tiles = std::move(tiles);
  m_rows.setRows(rows);
  emit changed();
}

// Not a plain query: a refusal shows the snack, so call it only when the user has really asked for
// a change. A missing index refuses in the same way.
bool TallySheetController::mayTally() {
  TallyIndex* index = tallyIndexService();
  if (index && index->mayTally(m_spaceId)) return true;
  ui::showSnack(QPointer<QObject>(this), ui::I18n::translate(kModerationOnly));
  return false;
}

// Shared end of strokes, removals and resets: the caller has already changed m_shown and redrawn,
// and this stores the change. On success the shown state stays; on failure it is read again from
// the index. change is taken by value, so the callable and its captures live in this coroutine's
// frame while the task it started is suspended.
QCoro::Task<bool> TallySheetController::runChange(std::function<QCoro::Task<void>()> change) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  bool failed = false;
  std::exception_ptr error;
  try {
    co_await change();
  } catch (...) {
    failed = true;
    // Kept beyond the catch block, because the guard check and the reload come before the snack
    // that needs it.
    error = std::current_exception();
  }
  guard.check();
  if (failed) {
    // The optimistic change goes when it was not stored.
    if (TallyIndex* index = tallyIndexService()) index->invalidate(m_spaceId);
    reload();
    ui::showErrorSnack(QPointer<QObject>(this), error);
  }
  // Reached after failures too, which are reported here and not passed on to the caller.
  co_return !failed;
}

void TallySheetController::addStroke(const QString& itemId) { backend::startDetached(runStroke(itemId, 1)); }

void TallySheetController::takeBack(const QString& itemId) { backend::startDetached(runStroke(itemId, -1)); }

// step is 1 or -1 from the two callers above. An item that is no longer shown ends the work
// without a message.
QCoro::Task<bool> TallySheetController::runStroke(QString itemId, int step) {
  const auto found =
      std::find_if(m_shown.begin(), m_shown.end(), [&](const TallyItem& item) { return item.id == itemId; });
  if (found == m_shown.end()) co_return false;
  // At 0 the take-back does nothing, not even the check.
  if (step < 0 && found->count <= 0) co_return false;
  if (!mayTally() || !roomKnown()) co_return false;
  // The index receives the item as it stood before the tap. With a count of 2 and a step of 1 the
  // screen shows 3, while incrementItem gets the record with 2.
  const TallyItem before = *found;
  found->count += step;
  redraw();
  TallyIndex* index = tallyIndexService();
  const QString spaceId = m_spaceId;
  // Everything is captured by value: a reload during the store replaces m_shown, and found would
  // then point into a list that is gone.
  QCoro::Task<bool> running = runChange([index, spaceId, before, step]() -> QCoro::Task<void> {
    if (step > 0) {
      co_await index->incrementItem(spaceId, before);
    } else {
      co_await index->decrementItem(spaceId, before);
    }
  });
  co_return co_await std::move(running);
}

void TallySheetController::removeItem(const QString& itemId) { backend::startDetached(runRemove(itemId)); }

QCoro::Task<bool> TallySheetController::runRemove(QString itemId) {
  if (!mayTally() || !roomKnown()) co_return false;
  const auto found =
      std::find_if(m_shown.cbegin(), m_shown.cend(), [&](const TallyItem& item) { return item.id == itemId; });
  if (found == m_shown.cend()) co_return false;
  // Gone from the shown list at once.
  const TallyItem item = m_shown.takeAt(std::distance(m_shown.cbegin(), found));
  redraw();
  TallyIndex* index = tallyIndexService();
  const QString spaceId = m_spaceId;
  QCoro::Task<bool> running =
      runChange([index, spaceId, item]() -> QCoro::Task<void> { co_await index->deleteItem(spaceId, item); });
  co_return co_await std::move(running);
}

void TallySheetController::resetAll() { backend::startDetached(runReset()); }

QCoro::Task<bool> TallySheetController::runReset() {
  if (!mayTally() || !roomKnown()) co_return false;
  // With all counts at 0 the total falls to zero and showReset() turns false, so the redraw
  // already hides the reset while it is being stored.
  for (TallyItem& item : m_shown) item.count = 0;
  redraw();
  TallyIndex* index = tallyIndexService();
  const QString spaceId = m_spaceId;
  const QString sheetId = m_sheetId;
  QCoro::Task<bool> running =
      runChange([index, spaceId, sheetId]() -> QCoro::Task<void> { co_await index->resetCounts(spaceId, sheetId); });
  co_return co_await std::move(running);
}

// Turns "refused" into the empty map, which addItem() ignores.
QVariantMap TallySheetController::itemInput(const QString& name, const QString& priceText) const {
  return tallyItemInput(name, priceText).value_or(QVariantMap{});
}

void TallySheetController::addItem(const QVariantMap& input) {
  if (input.isEmpty()) return;
  backend::startDetached(runAdd(input));
}

// Not optimistic, unlike the strokes: the item's id and state key come with the record the index
// returns, and a row cannot be keyed without the id. An error therefore leaves nothing to take
// back.
QCoro::Task<bool> TallySheetController::runAdd(QVariantMap input) {
  if (!roomKnown()) co_return false;
  TallyIndex* index = tallyIndexService();
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const QString spaceId = m_spaceId;
  const QString sheetId = m_sheetId;
  const QPointer<TallySheetController> screen(this);
  std::function<QCoro::Task<void>()> add = [index, spaceId, sheetId, input, screen]() -> QCoro::Task<void> {
    QCoro::Task<TallyItem> adding = index->addItem(spaceId, sheetId, input.value(QStringLiteral("name")).toString(),
                                                   input.value(QStringLiteral("priceCents")).toLongLong());
    const TallyItem made = co_await std::move(adding);
    // The screen may have closed while the item was stored; the item is then stored but no longer
    // drawn.
    if (screen) {
      screen->m_shown.append(made);
      screen->redraw();
    }
  };
  QCoro::Task<bool> reporting = ui::runReportingErrors(QPointer<QObject>(this), std::move(add));
  const bool done = co_await std::move(reporting);
  guard.check();
  co_return done;
}

}  // namespace diz::plugins::tally

#include "moc_tally_screens.cpp"  // NOLINT(bugprone-suspicious-include): moc output
