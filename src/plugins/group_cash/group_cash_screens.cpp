/*
 * Drives the screen of one group cash box and the editor for its expenses. The screen controller
 * reads box, expenses and members through an access object and turns them into row models; the
 * editor writes through that same access. Changes of the store or the room state end in reload(),
 * which refills m_box, m_expenses and m_names, and redraw() derives balances, suggestions, chart
 * and cards from them. User actions run as detached coroutines that take copies, await the write
 * and then patch the shown state. The editor's start() copies the members that startEditor() has
 * just refreshed.
 */
#include "plugins/group_cash/group_cash_screens.h"

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/rooms_facade.h"
#include "plugins/framework/screens/plugin_labels.h"
#include "plugins/group_cash/group_cash_box_index.h"
#include "plugins/group_cash/group_cash_room_store.h"
#include "ui/snack_bar.h"

#include <QTimer>

#include <algorithm>

namespace diz::plugins::group_cash {

// Without an installed backend the call does nothing. A throw from watchChanges() ends here too:
// the screen still shows what it has read, it only gets no reloads from this watch.
void watchGroupCashChanges(RoomStateWatch& watch) {
  if (!backend::DizBackend::isInstalled()) return;
  try {
    watch.watchChanges();
  } catch (const std::exception&) {
    // Stays unsubscribed: nothing to follow.
  }
}

// Both functions look the backend up when they are called and keep no reference to it, so the
// services can be made before a backend is installed. Until then they yield an empty list and an
// empty user id; the id is also empty when the mirror service knows no user.
GroupCashServices installedGroupCashServices() {
  GroupCashServices services;
  services.loadMembers = [](QString roomId) -> QCoro::Task<QList<backend::DizUser>> {
    if (!backend::DizBackend::isInstalled()) co_return QList<backend::DizUser>{};
    QCoro::Task<QList<backend::DizUser>> loading =
        backend::DizBackend::instance().graph().roomsFacade().loadMembers(std::move(roomId));
    const QList<backend::DizUser> members = co_await std::move(loading);
    co_return groupCashPersonsOf(members);
  };
  services.ownUserId = [] {
    if (!backend::DizBackend::isInstalled()) return QString();
    return backend::DizBackend::instance().graph().mirrorService().userId().value_or(QString());
  };
  return services;
}

// --- the box screen ---

GroupCashScreenController::GroupCashScreenController(QObject* parent)
    : QObject(parent),
      m_services(installedGroupCashServices()),
      m_balanceRows({"key", "name", "amount", "negative"}),
      m_suggestionRows({"key", "payer", "receiver", "amount"}),
      m_expenseRows({"key", "title", "payer", "split", "amount"}),
      m_sectionRows({"key", "name", "startAngle", "sweepAngle", "radius", "negative", "touched"}),
      m_guestRows({"key", "name", "initial"}),
      m_carryRows({"key", "name"}) {}

// Qt cuts the connection by itself only in the QObject base's destructor, when this class's
// members are already destroyed. Cutting it here keeps a late revision from reaching reload() in
// between.
GroupCashScreenController::~GroupCashScreenController() {
  if (m_watch) m_watch->cancel();
  QObject::disconnect(m_revision);
}

// Each key setter tries to connect, and connectAccess() waits until room and box are both known,
// so the keys can arrive in any order. An unchanged value returns early, because connecting again
// would drop the running access and read everything anew.
void GroupCashScreenController::setRoomId(const QString& roomId) {
  if (roomId == m_roomId) return;
  m_roomId = roomId;
  emit keysChanged();
  connectAccess();
}

void GroupCashScreenController::setBoxId(const QString& boxId) {
  if (boxId == m_boxId) return;
  m_boxId = boxId;
  emit keysChanged();
  connectAccess();
}

void GroupCashScreenController::setChat(bool chat) {
  if (chat == m_chat) return;
  m_chat = chat;
  emit keysChanged();
  connectAccess();
}

// Hands in an access from outside. From then on connectAccess() returns at its first check, so a
// later key change neither replaces this access nor reloads; set the box id before calling this.
// Only a GroupCashRoomStore is followed from here, any other access needs followState() to notice
// changes.
void GroupCashScreenController::setAccess(std::shared_ptr<GroupCashAccess> access) {
  m_accessGiven = true;
  m_access = std::move(access);
  if (auto* store = dynamic_cast<GroupCashRoomStore*>(m_access.get())) followStore(store);
  reload();
}

// Holds at most one connection: the old one is cut first, or a replaced store would go on
// triggering reloads. Null just stops the following.
void GroupCashScreenController::followStore(GroupCashRoomStore* store) {
  QObject::disconnect(m_revision);
  if (!store) return;
  // The chat's box follows its store: every rebuild and own write is a revision.
  m_revision = connect(store, &TimelineRecordStore::revisionChanged, this, [this] { reload(); });
}

// Follows the box and expense state of the mirror it is given. The access's own room id wins over
// m_roomId, which can be empty when the access came through setAccess().
void GroupCashScreenController::followState(backend::RoomMirror& mirror) {
  if (m_watch) m_watch->cancel();
  // The callback holds a QPointer instead of this, so a change delivered after the screen is gone
  // finds null and does nothing.
  const QPointer<GroupCashScreenController> screen(this);
  m_watch = std::make_unique<RoomStateWatch>(this, QStringList{kBoxType, kExpenseType}, [screen] {
    if (screen) screen->reload();
  });
  const QString room = m_access && m_access->roomId() ? *m_access->roomId() : m_roomId;
  m_watch->setRooms({room});
  m_watch->watchChanges(mirror);
}

// Builds the access from the keys: the room's chat store when m_chat is set, else a box store with
// a watch on the room's state. The old watch, connection and access go first, so that a change of
// the former box cannot reload the new one. Without a backend it stops there, with no access and
// no reload.
void GroupCashScreenController::connectAccess() {
  if (m_accessGiven || m_roomId.isEmpty() || m_boxId.isEmpty()) return;
  if (m_watch) m_watch->cancel();
  m_watch.reset();
  QObject::disconnect(m_revision);
  m_access.reset();
  m_chatStore.reset();
  if (!backend::DizBackend::isInstalled()) return;
  backend::AccountGraph& graph = backend::DizBackend::instance().graph();
  if (m_chat) {
    try {
      m_chatStore = GroupCashRoomStore::of(graph, m_roomId);
    } catch (const std::exception&) {
      // No store: the screen keeps its progress indicator, like a room it cannot use.
    }
    // Both pointers share one store. After a throw both are null, which followStore() accepts and
    // load() answers by returning early.
    m_access = m_chatStore;
    followStore(m_chatStore.get());
  } else {
    m_access = std::make_shared<GroupCashBoxStore>(GroupCashBoxStore::of(graph, m_roomId));
    const QPointer<GroupCashScreenController> screen(this);
    m_watch = std::make_unique<RoomStateWatch>(this, QStringList{kBoxType, kExpenseType}, [screen] {
      if (screen) screen->reload();
    });
    m_watch->setRooms({m_roomId});
    watchGroupCashChanges(*m_watch);
  }
  reload();
}

void GroupCashScreenController::reload() { backend::startDetached(load()); }

// Only the first successful load waits for the members. If that read fails, m_loading stays true
// and the next reload asks for them again. A box the access does not find leaves m_box empty, so
// the title falls back and the guest rows are cleared.
QCoro::Task<void> GroupCashScreenController::load() {
  // Numbers the loads. Say load 1 waits for members and a change starts load 2: m_reloads is now
  // 2, and load 1 gives up on waking, because its box and expenses were read before that change.
  const int generation = ++m_reloads;
  if (!m_access || !m_access->roomId()) co_return;
  // The screen can be destroyed while the members are being read, so the guard is checked after
  // the wait, on success and on failure, before a member is touched.
  const backend::LifetimeGuard guard = m_lifetime.guard();
  std::optional<GroupCashBox> box = m_access->boxById(m_boxId);
  QList<GroupCashExpense> expenses = m_access->expensesOf(m_boxId);
  // The members are read once; a later reload follows the box and its expenses.
  if (m_loading) {
    QList<backend::DizUser> members;
    try {
      QCoro::Task<QList<backend::DizUser>> loading = m_services.loadMembers(*m_access->roomId());
      members = co_await std::move(loading);
    } catch (...) {
      guard.check();
      ui::showErrorSnack(QPointer<QObject>(this), std::current_exception());
      co_return;
    }
    guard.check();
    // A later load (another access, or the box changed meanwhile) read newer lists: this one's go.
    if (generation != m_reloads) co_return;
    m_members = members;
    m_box = std::move(box);
    namesFromMembers(members, true);
  } else {
    m_box = std::move(box);
  }
  // Has to follow namesFromMembers(), which empties m_names; the other way round the guests would
  // lose their names.
  addGuestNames();
  m_expenses = std::move(expenses);
  m_loading = false;
  redraw();
}

// Rebuilds m_names from nothing, guests included, so addGuestNames() must run afterwards. The
// cached rows go as well, since they carry names in their text. With withOwn and an empty member
// list at least the signed-in user gets a name: "@anna:example.org" is entered as "anna".
void GroupCashScreenController::namesFromMembers(const QList<backend::DizUser>& members, bool withOwn) {
  m_names.clear();
  m_rowCache.clear();
  for (const backend::DizUser& member : members) m_names.insert(member.userId, groupCashMemberName(member));
  if (withOwn && m_names.isEmpty() && m_services.ownUserId) {
    const QString own = m_services.ownUserId();
    if (!own.isEmpty()) m_names.insert(own, groupCashLocalName(own));
  }
}

// Adds or updates guest names and never drops one; a removed guest is taken out by
// runRemoveGuest(). The row cache is emptied only when a name is new or changed, so an ordinary
// reload keeps its finished rows.
void GroupCashScreenController::addGuestNames() {
  if (!m_box) return;
  for (auto it = m_box->customMembers.cbegin(); it != m_box->customMembers.cend(); ++it) {
    const auto known = m_names.constFind(it.key());
    if (known != m_names.cend() && *known == it.value()) continue;
    m_names.insert(it.key(), it.value());
    m_rowCache.clear();
  }
}

QString GroupCashScreenController::title() const { return m_box ? m_box->name : QStringLiteral("Gruppenkasse"); }

// A cached row is reused only while the whole expense equals the one it was made from, so an
// edited expense gets a new row under the same id. The names are not part of that comparison:
// whoever changes m_names has to clear m_rowCache, or payer and split lines keep the old names.
QVariantMap GroupCashScreenController::expenseRow(const GroupCashExpense& expense) {
  const auto cached = m_rowCache.constFind(expense.id);
  if (cached != m_rowCache.cend() && cached->first == expense) return cached->second;
  QVariantMap row{
      {QStringLiteral("key"), expense.id},
      {QStringLiteral("title"), expense.title},
      {QStringLiteral("payer"),
       groupCashWord(GroupCashWord::paidBy) + QStringLiteral(": ") + groupCashPayerName(m_names, expense.paidBy)},
      {QStringLiteral("split"), groupCashWord(GroupCashWord::splitAmong) + QStringLiteral(": ") +
                                    groupCashSplitNames(m_names, expense.splitAmong)},
      {QStringLiteral("amount"), formatGroupCashAmount(expense.amountCents, currency())},
  };
  m_rowCache.insert(expense.id, {expense, row});
  return row;
}

// Nothing recomputes by itself, so a change to m_expenses, m_names or m_box has to be followed by
// this call. The balances come first because suggestions, open total and chart are derived from
// them; changed() goes out last, when the models are filled.
void GroupCashScreenController::redraw() {
  ++m_redraws;
  m_balances = group_cash::balances(m_expenses, m_names);
  const QList<SettlementTransfer> transfers = settlementSuggestions(m_balances);
  const QString code = currency();
  m_openTotal = 0;
  QList<QVariantMap> balanceRows;
  balanceRows.reserve(m_balances.size());
  for (const GroupCashBalance& balance : m_balances) {
    // Sums the positive side only. Balances of 3000, -1000 and -2000 cents give an open total of
    // 3000, while adding all three would give 0.
    if (balance.balance > 0) m_openTotal += balance.balance;
    balanceRows.append(QVariantMap{{QStringLiteral("key"), balance.personId},
                                   {QStringLiteral("name"), balance.name},
                                   {QStringLiteral("amount"), formatGroupCashAmount(balance.balance, code)},
                                   {QStringLiteral("negative"), balance.balance < 0}});
  }
  m_balanceRows.setRows(balanceRows);
  QList<QVariantMap> suggestionRows;
  suggestionRows.reserve(transfers.size());
  for (qsizetype i = 0; i < transfers.size(); ++i) {
    const SettlementTransfer& transfer = transfers.at(i);
    // A transfer is built here without an id of its own, so its position serves as the key; it is
    // unique within one redraw but names no particular transfer across two.
    suggestionRows.append(QVariantMap{{QStringLiteral("key"), QString::number(i)},
                                      {QStringLiteral("payer"), transfer.payerName},
                                      {QStringLiteral("receiver"), transfer.receiverName},
                                      {QStringLiteral("amount"), formatGroupCashAmount(transfer.amount, code)}});
  }
  m_suggestionRows.setRows(suggestionRows);
  QList<QVariantMap> expenseRows;
  expenseRows.reserve(m_expenses.size());
  QSet<QString> seen;
  for (const GroupCashExpense& expense : m_expenses) {
    // One card per id: a key twice would break the model's rows.
    if (seen.contains(expense.id)) continue;
    seen.insert(expense.id);
    expenseRows.append(expenseRow(expense));
  }
  m_expenseRows.setRows(expenseRows);
  if (m_touched >= 0 && m_touched >= int(m_balances.size())) m_touched = -1;
  redrawChart();
  redrawGuests();
  emit changed();
}

void GroupCashScreenController::redrawChart() {
  QList<QVariantMap> rows;
  for (const GroupCashChartSection& section : groupCashChartSections(m_balances, m_touched)) {
    rows.append(QVariantMap{{QStringLiteral("key"), section.personId},
                            {QStringLiteral("name"), section.name},
                            {QStringLiteral("startAngle"), section.startAngle},
                            {QStringLiteral("sweepAngle"), section.sweepAngle},
                            {QStringLiteral("radius"), section.radius},
                            {QStringLiteral("negative"), section.negative},
                            {QStringLiteral("touched"), section.touched}});
  }
  m_sectionRows.setRows(rows);
}

void GroupCashScreenController::redrawGuests() {
  QList<QVariantMap> rows;
  // Without a box the list stays empty, which clears the guests shown before.
  if (m_box) {
    for (auto it = m_box->customMembers.cbegin(); it != m_box->customMembers.cend(); ++it) {
      rows.append(QVariantMap{{QStringLiteral("key"), it.key()},
                              {QStringLiteral("name"), it.value()},
                              {QStringLiteral("initial"), groupCashInitial(it.value())}});
    }
  }
  m_guestRows.setRows(rows);
}

// The sections are built with the present touch, so the widened one is tested at the size it is
// drawn. With a hole of 70, an ordinary section ends at 130 and the touched one at 140: a pointer
// at 135 keeps the touch but would not start one. A point that hits nothing gives -1 and ends the
// touch.
void GroupCashScreenController::touchChart(double dx, double dy) {
  const int hit = groupCashChartHit(groupCashChartSections(m_balances, m_touched), dx, dy);
  if (hit == m_touched) return;
  m_touched = hit;
  redrawChart();
  emit changed();
}

void GroupCashScreenController::endTouch() {
  if (m_touched < 0) return;
  m_touched = -1;
  redrawChart();
  emit changed();
}

void GroupCashScreenController::startEditor(const QString& expenseId) {
  backend::startDetached(runEditorStart(expenseId));
}

// Reads the members anew before editorReady() goes out, because the editor copies them in start().
// If the read fails the error is shown and the signal is not sent, so no editor opens on an old
// list. The id is taken by value: the caller's reference may be gone once the coroutine has
// waited.
QCoro::Task<bool> GroupCashScreenController::runEditorStart(QString expenseId) {
  if (!m_access || !m_access->roomId()) co_return false;
  // Tapping an expense edits only in an open box.
  if (!expenseId.isEmpty() && !isOpen()) co_return false;
  // A new expense needs an open box just as an edit does.
  if (expenseId.isEmpty() && !isOpen()) co_return false;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  try {
    QCoro::Task<QList<backend::DizUser>> loading = m_services.loadMembers(*m_access->roomId());
    m_members = co_await std::move(loading);
  } catch (...) {
    guard.check();
    ui::showErrorSnack(QPointer<QObject>(this), std::current_exception());
    co_return false;
  }
  guard.check();
  emit editorReady(expenseId);
  co_return true;
}

// Brings an expense the editor has written into the shown state. An edited one is replaced in
// place by its id, without a new member read. An added one goes on top, after box, members and
// names are refreshed.
QCoro::Task<void> GroupCashScreenController::takeSaved(GroupCashExpense expense, bool added) {
  if (!m_access || !m_access->roomId()) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (!added) {
    const auto found = std::find_if(m_expenses.begin(), m_expenses.end(),
                                    [&](const GroupCashExpense& shown) { return shown.id == expense.id; });
    if (found != m_expenses.end()) *found = expense;
    redraw();
    co_return;
  }
  std::optional<GroupCashBox> box = m_access->boxById(m_boxId);
  // When the access does not find the box, the shown one is kept, so title and guests do not
  // vanish.
  if (!box) box = m_box;
  QList<backend::DizUser> members;
  try {
    QCoro::Task<QList<backend::DizUser>> loading = m_services.loadMembers(*m_access->roomId());
    members = co_await std::move(loading);
  } catch (...) {
    guard.check();
    ui::showErrorSnack(QPointer<QObject>(this), std::current_exception());
    // The expense is already written and must still appear, so a failed read is reported and the
    // former members serve on.
    members = m_members;
  }
  guard.check();
  m_members = members;
  m_box = std::move(box);
  // Without the signed-in user's step: an empty member list names nobody here.
  namesFromMembers(members, false);
  addGuestNames();
  // A reload may have shown the new expense already. Taking that copy out first keeps the id
  // single and still puts the expense on top.
  m_expenses.removeIf([&](const GroupCashExpense& shown) { return shown.id == expense.id; });
  m_expenses.prepend(expense);
  redraw();
}

void GroupCashScreenController::deleteExpense(const QString& expenseId) {
  backend::startDetached(runDelete(expenseId));
}

// Takes the expense off the list before the write; a second tap finds no such id and returns
// false. On failure the list is read from the access again instead of putting the row back, since
// other expenses may have changed during the wait.
QCoro::Task<bool> GroupCashScreenController::runDelete(QString expenseId) {
  if (!m_access || !m_access->roomId()) co_return false;
  const auto found = std::find_if(m_expenses.cbegin(), m_expenses.cend(),
                                  [&](const GroupCashExpense& shown) { return shown.id == expenseId; });
  if (found == m_expenses.cend()) co_return false;
  // Gone from the shown list at once, every copy of the id with it.
  const GroupCashExpense expense = m_expenses.takeAt(std::distance(m_expenses.cbegin(), found));
  const backend::LifetimeGuard guard = m_lifetime.guard();
  m_expenses.removeIf([&](const GroupCashExpense& shown) { return shown.id == expenseId; });
  redraw();
  // This copy keeps the access alive until the write ends, even if a key change resets m_access
  // meanwhile.
  const std::shared_ptr<GroupCashAccess> access = m_access;
  bool failed = false;
  try {
    QCoro::Task<void> deleting = access->deleteExpense(expense);
    co_await std::move(deleting);
  } catch (...) {
    failed = true;
  }
  guard.check();
  // An expense that still exists shows again.
  if (failed) reload();
  co_return !failed;
}

void GroupCashScreenController::settle() { backend::startDetached(runSettle()); }

// The shown box is changed only after markSettled() has returned. If it throws, the lines after
// the wait do not run and the box stays open on screen.
QCoro::Task<bool> GroupCashScreenController::runSettle() {
  if (!m_access || !m_access->roomId() || !m_box) co_return false;
  const GroupCashBox box = *m_box;
  const std::shared_ptr<GroupCashAccess> access = m_access;
  const QPointer<GroupCashScreenController> screen(this);
  QCoro::Task<bool> reporting =
      ui::runReportingErrors(QPointer<QObject>(this), [access, box, screen]() -> QCoro::Task<void> {
        QCoro::Task<void> settling = access->markSettled(box);
        co_await std::move(settling);
        // A reload during the write can have left m_box empty, so the box is tested as well as the
        // screen.
        if (!screen || !screen->m_box) co_return;
        screen->m_box = screen->m_box->copyWith(true, std::nullopt, std::nullopt);
        screen->redraw();
      });
  co_return co_await std::move(reporting);
}

void GroupCashScreenController::removeGuest(const QString& guestId) { backend::startDetached(runRemoveGuest(guestId)); }

QCoro::Task<bool> GroupCashScreenController::runRemoveGuest(QString guestId) {
  if (!m_access || !m_access->roomId() || !m_box) co_return false;
  // Prefers the access's current box to the shown copy, so guests added since the last reload are
  // in the box that is handed on. The shown box is only the fallback.
  const GroupCashBox sheetBox = m_access->boxById(m_boxId).value_or(*m_box);
  const std::shared_ptr<GroupCashAccess> access = m_access;
  const QPointer<GroupCashScreenController> screen(this);
  QCoro::Task<bool> reporting =
      ui::runReportingErrors(QPointer<QObject>(this), [access, sheetBox, guestId, screen]() -> QCoro::Task<void> {
        QCoro::Task<GroupCashBox> removing = access->removeCustomMember(sheetBox, guestId);
        GroupCashBox updated = co_await std::move(removing);
        if (!screen) co_return;
        screen->m_box = std::move(updated);
        // addGuestNames() does not remove names, so the guest's entry goes here, and the cached
        // rows with it because their text still holds the name.
        screen->m_names.remove(guestId);
        screen->m_rowCache.clear();
        screen->redraw();
      });
  co_return co_await std::move(reporting);
}

void GroupCashScreenController::addGuest(const QString& name) { backend::startDetached(runAddGuest(name)); }

// A name of nothing but blanks is refused without a message. The new guest gets his name before
// redraw(), and guestsSheetAgain() goes out last, so the sheet finds him in the rows.
QCoro::Task<bool> GroupCashScreenController::runAddGuest(QString name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty() || !m_access || !m_access->roomId() || !m_box) co_return false;
  const GroupCashBox sheetBox = m_access->boxById(m_boxId).value_or(*m_box);
  const std::shared_ptr<GroupCashAccess> access = m_access;
  const QPointer<GroupCashScreenController> screen(this);
  QCoro::Task<bool> reporting =
      ui::runReportingErrors(QPointer<QObject>(this), [access, sheetBox, trimmed, screen]() -> QCoro::Task<void> {
        QCoro::Task<GroupCashBox> adding = access->addCustomMember(sheetBox, trimmed);
        GroupCashBox updated = co_await std::move(adding);
        if (!screen) co_return;
        screen->m_box = std::move(updated);
        screen->addGuestNames();
        screen->redraw();
        emit screen->guestsSheetAgain();
      });
  co_return co_await std::move(reporting);
}

void GroupCashScreenController::startCarryOver() { backend::startDetached(runCarryOverStart()); }

// Fills the person choice and only then announces it with carryOverReady(). The members are read
// for these rows alone: m_members and m_names stay as they are.
QCoro::Task<bool> GroupCashScreenController::runCarryOverStart() {
  if (!m_access || !m_access->roomId() || !isOpen()) co_return false;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  QList<backend::DizUser> members;
  try {
    QCoro::Task<QList<backend::DizUser>> loading = m_services.loadMembers(*m_access->roomId());
    members = co_await std::move(loading);
  } catch (...) {
    guard.check();
    ui::showErrorSnack(QPointer<QObject>(this), std::current_exception());
    co_return false;
  }
  guard.check();
  QList<QVariantMap> rows;
  QSet<QString> seen;
  // The first entry for an id wins, so a repeated id keeps the member's name, as members go in
  // before guests.
  const auto add = [&](const QString& id, const QString& name) {
    if (seen.contains(id)) return;
    seen.insert(id);
    rows.append(QVariantMap{{QStringLiteral("key"), id}, {QStringLiteral("name"), name}});
  };
  for (const backend::DizUser& member : members) add(member.userId, groupCashMemberName(member));
  if (m_box) {
    for (auto it = m_box->customMembers.cbegin(); it != m_box->customMembers.cend(); ++it) add(it.key(), it.value());
  }
  m_carryRows.setRows(rows);
  emit carryOverReady();
  co_return true;
}

// Tests the same two conditions as addCarryOver(). Change both together, or input offered as valid
// here would be dropped there without a word. An amount of zero is refused, since it gives no
// cents.
bool GroupCashScreenController::carryOverTakes(const QString& personId, const QString& amountText) const {
  return !personId.isEmpty() && groupCashEnteredCents(amountText).has_value();
}

// An unknown person appears with the full id. The text is stored as the expense's title, so it
// keeps the language and the name of the moment it was added.
QString GroupCashScreenController::carryOverTitle(const QString& personId) const {
  const auto found = m_names.constFind(personId);
  return groupCashWord(GroupCashWord::carryOver) + QStringLiteral(": ") + (found != m_names.cend() ? *found : personId);
}

void GroupCashScreenController::addCarryOver(const QString& personId, const QString& amountText) {
  const std::optional<qint64> cents = groupCashEnteredCents(amountText);
  if (personId.isEmpty() || !cents) return;
  backend::startDetached(runCarryOver(personId, *cents));
}

// Books the amount as an expense paid by the person, with nobody in the split. Title and box are
// taken before the write, so a change of names or box during the wait does not alter what is
// stored.
QCoro::Task<bool> GroupCashScreenController::runCarryOver(QString personId, qint64 cents) {
  if (!m_access || !m_access->roomId() || !m_box) co_return false;
  const QString title = carryOverTitle(personId);
  const GroupCashBox box = *m_box;
  const std::shared_ptr<GroupCashAccess> access = m_access;
  const QPointer<GroupCashScreenController> screen(this);
  QCoro::Task<bool> reporting = ui::runReportingErrors(
      QPointer<QObject>(this), [access, box, personId, cents, title, screen]() -> QCoro::Task<void> {
        QCoro::Task<GroupCashExpense> adding =
            access->addExpense(cents, box.currency, box.id, personId, QStringList{}, title);
        GroupCashExpense made = co_await std::move(adding);
        if (!screen) co_return;
        screen->m_expenses.removeIf([&](const GroupCashExpense& shown) { return shown.id == made.id; });
        screen->m_expenses.prepend(made);
        screen->redraw();
      });
  co_return co_await std::move(reporting);
}

// --- the expense editor ---

GroupCashExpenseEditorController::GroupCashExpenseEditorController(QObject* parent)
    : QObject(parent), m_rows({"key", "name", "initial", "guest", "payer", "split"}) {}

QString GroupCashExpenseEditorController::title() const {
  return m_editing ? QStringLiteral("Ausgabe bearbeiten") : labelAddExpense();
}

// Emits only for a real change, so a field bound both ways does not keep answering its own update.
void GroupCashExpenseEditorController::setDescription(const QString& text) {
  if (text == m_description) return;
  m_description = text;
  emit changed();
}

void GroupCashExpenseEditorController::setAmountText(const QString& text) {
  if (text == m_amount) return;
  m_amount = text;
  emit changed();
}

QString GroupCashExpenseEditorController::currencySymbol() const { return groupCashCurrencySymbol(m_box.currency); }

// Resets every input first, so nothing of an earlier expense shows through, and then works on
// copies of the screen's box, members and guests; a later reload of the screen does not reach an
// open editor. An id that is not among the shown expenses leaves m_editing empty and starts a new
// expense.
void GroupCashExpenseEditorController::start(GroupCashScreenController* screen, const QString& expenseId) {
  m_screen = screen;
  m_editing.reset();
  m_description.clear();
  m_amount.clear();
  m_payer.reset();
  m_split.clear();
  m_saving = false;
  if (!screen || !screen->box()) {
    redraw();
    return;
  }
  m_box = *screen->box();
  m_members = screen->members();
  m_guests = m_box.customMembers;
  if (!expenseId.isEmpty()) {
    for (const GroupCashExpense& expense : screen->shownExpenses()) {
      if (expense.id == expenseId) {
        m_editing = expense;
        break;
      }
    }
  }
  if (m_editing) {
    m_description = m_editing->title;
    // The field holds text, not cents: 1234 is entered as "12,34", and runSave() parses the field
    // again.
    m_amount = groupCashEditAmount(m_editing->amountCents);
    m_payer = m_editing->paidBy;
    m_split = m_editing->splitAmong;
  } else {
    const QString own = screen->services().ownUserId ? screen->services().ownUserId() : QString();
    // A new expense starts with the signed-in user as payer and everybody, guests included, in the
    // split.
    m_payer = own;
    for (const auto& person : personList()) m_split.append(person.first);
  }
  redraw();
}

QList<QPair<QString, QString>> GroupCashExpenseEditorController::personList() const {
  QList<QPair<QString, QString>> persons;
  for (const backend::DizUser& member : m_members) persons.append({member.userId, groupCashMemberName(member)});
  for (auto it = m_guests.cbegin(); it != m_guests.cend(); ++it) persons.append({it.key(), it.value()});
  return persons;
}

// Uses the same count comparison as toggleAll(). If the two differed, the button would name the
// opposite of what it does.
QString GroupCashExpenseEditorController::splitToggleLabel() const {
  return m_split.size() == personList().size() ? labelCancel() : QStringLiteral("Alle");
}

// Has to run after each change of payer, split or guests, because the rows carry these as fixed
// values. A repeated id gives one row only, the first.
void GroupCashExpenseEditorController::redraw() {
  QList<QVariantMap> rows;
  QSet<QString> seen;
  for (const auto& person : personList()) {
    if (seen.contains(person.first)) continue;
    seen.insert(person.first);
    rows.append(QVariantMap{{QStringLiteral("key"), person.first},
                            {QStringLiteral("name"), person.second},
                            {QStringLiteral("initial"), groupCashInitial(person.second)},
                            {QStringLiteral("guest"), isGroupCashGuest(person.first)},
                            {QStringLiteral("payer"), m_payer && *m_payer == person.first},
                            {QStringLiteral("split"), m_split.contains(person.first)}});
  }
  m_rows.setRows(rows);
  emit changed();
}

void GroupCashExpenseEditorController::choosePayer(const QString& personId) {
  m_payer = personId;
  redraw();
}

void GroupCashExpenseEditorController::toggleSplit(const QString& personId) {
  if (m_split.contains(personId)) {
    m_split.removeAll(personId);
  } else {
    m_split.append(personId);
  }
  redraw();
}

// A partly filled split is completed first, and only a full one is emptied. With three persons and
// two chosen, the first press selects all three and the second press none.
void GroupCashExpenseEditorController::toggleAll() {
  const QList<QPair<QString, QString>> persons = personList();
  if (m_split.size() == persons.size()) {
    m_split.clear();
  } else {
    m_split.clear();
    for (const auto& person : persons) m_split.append(person.first);
  }
  redraw();
}

void GroupCashExpenseEditorController::save() { backend::startDetached(runSave()); }

// Checks the input, takes copies of it and writes through the screen's access. Because of the
// copies, typing during the wait does not change what is saved.
QCoro::Task<bool> GroupCashExpenseEditorController::runSave() {
  const QString description = m_description.trimmed();
  const std::optional<qint64> cents = groupCashEnteredCents(m_amount);
  // Incomplete input is refused without a word.
  if (m_saving || !m_screen || description.isEmpty() || !cents || !m_payer || m_split.isEmpty()) co_return false;
  const std::shared_ptr<GroupCashAccess> access = m_screen->sharedAccess();
  if (!access) co_return false;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Blocks a second save while the first one runs. After a success it stays set until start()
  // resets it, so another tap while the editor closes cannot add the expense twice.
  m_saving = true;
  emit changed();
  const QPointer<GroupCashScreenController> screen = m_screen;
  const QPointer<GroupCashExpenseEditorController> editor(this);
  const std::optional<GroupCashExpense> editing = m_editing;
  const GroupCashBox box = m_box;
  const QString payer = *m_payer;
  const QStringList split = m_split;
  QCoro::Task<bool> reporting = ui::runReportingErrors(
      QPointer<QObject>(this),
      [access, screen, editor, editing, box, payer, split, description, cents]() -> QCoro::Task<void> {
        GroupCashExpense saved;
        if (editing) {
          saved = editing->copyWith(description, *cents, payer, split);
          QCoro::Task<void> updating = access->updateExpense(saved);
          co_await std::move(updating);
        } else {
          QCoro::Task<GroupCashExpense> adding =
              access->addExpense(*cents, box.currency, box.id, payer, split, description);
          saved = co_await std::move(adding);
        }
        // The write is done even if the editor is gone by now. The screen is then not told from
        // here and learns of the expense through its own reloads.
        if (!editor) co_return;
        emit editor->done();
        // Only captured copies are used after done(), as a receiver may close the editor. The last
        // argument is true for a new expense, which makes takeSaved() put it on top instead of
        // replacing one.
        if (screen) backend::startDetached(screen->takeSaved(saved, !editing));
      });
  const bool done = co_await std::move(reporting);
  guard.check();
  if (!done) {
    // The input stays for another try.
    m_saving = false;
    emit changed();
  }
  co_return done;
}

void GroupCashExpenseEditorController::addGuest(const QString& name) { backend::startDetached(runAddGuest(name)); }

// Writes the guest to the box at once, not with the expense, so he stays in the box even if the
// expense is never saved.
QCoro::Task<bool> GroupCashExpenseEditorController::runAddGuest(QString name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty() || !m_screen || !m_screen->access()) co_return false;
  const std::shared_ptr<GroupCashAccess> access = m_screen->sharedAccess();
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // The box is handed on with the guests the editor shows, so the new one is added to exactly that
  // list.
  GroupCashBox current = m_box.copyWith(std::nullopt, std::nullopt, m_guests);
  const QPointer<GroupCashExpenseEditorController> editor(this);
  QCoro::Task<bool> reporting =
      ui::runReportingErrors(QPointer<QObject>(this), [access, current, trimmed, editor]() -> QCoro::Task<void> {
        QCoro::Task<GroupCashBox> adding = access->addCustomMember(current, trimmed);
        const GroupCashBox updated = co_await std::move(adding);
        if (!editor) co_return;
        // The access returns the whole box, not the new id, so the id is found by comparison:
        // guests {a} against an updated {a, b} gives b. This works because m_guests is still the
        // old list here and is replaced only in the timer below.
        QString added;
        for (auto it = updated.customMembers.cbegin(); it != updated.customMembers.cend(); ++it) {
          if (!editor->m_guests.contains(it.key())) added = it.key();
        }
        editor->m_box = updated;
        // After the frame: the guest list and the split change together.
        QTimer::singleShot(0, editor.data(), [editor, updated, added] {
          if (!editor) return;
          editor->m_guests = updated.customMembers;
          // The new guest joins the split right away; the test keeps his id from standing in it
          // twice.
          if (!added.isEmpty() && !editor->m_split.contains(added)) editor->m_split.append(added);
          editor->redraw();
        });
      });
  co_return co_await std::move(reporting);
}

}  // namespace diz::plugins::group_cash

#include "moc_group_cash_screens.cpp"  // NOLINT(bugprone-suspicious-include): moc output
