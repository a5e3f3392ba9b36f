/*
 * Turns a room's shopping items into rows and labels for QML, and taps and typed text into store
 * writes. Free functions do the counting, naming and grouping without a store; the draw() of both
 * controllers feeds them from the store and hands the result to a row model. A write copies what
 * it needs, wraps one store call in a std::function and gives it to runWrite, whose bool tells
 * whether it succeeded. The invokable methods start these coroutines detached, so a screen can be
 * gone when one resumes; code after a co_await checks a QPointer before it touches the screen. The
 * item editor's state stands apart and reaches the store only through the values passed to
 * applyEditor.
 */
#include "plugins/lists/shopping/shopping_screens.h"

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "people/rooms/room_names.h"
#include "ui/i18n.h"
#include "ui/navigation.h"
#include "ui/snack_bar.h"

#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <array>

namespace diz::plugins::lists {

namespace {

constexpr auto kShoppingListScreen = "qrc:/Vynora/Lists/qml/ShoppingListScreen.qml";
const QString kShoppingLoadFailure = QStringLiteral("Einkaufslisten in ");

// The source is read up to its terminating null, so it must be a null-terminated literal.
// Placeholders such as {n} are matched by the keys in params.
QString translated(const char16_t* source, const QVariantMap& params = {}) {
  return ui::I18n::translate(QString::fromUtf16(source), params);
}

}  // namespace

// --- rules ---

QString shoppingCountsLine(const QList<ShoppingItem>& items) {
  if (items.isEmpty()) return translated(u"Noch nichts drauf");
  // Open items are derived as the rest: 5 items with 2 done give "3 offen · 2 erledigt".
  const auto done = static_cast<int>(std::count_if(items.cbegin(), items.cend(), [](const auto& i) { return i.done; }));
  return translated(
      u"{offen} offen · {erledigt} erledigt",
      {{QStringLiteral("offen"), static_cast<int>(items.size()) - done}, {QStringLiteral("erledigt"), done}});
}

QString shoppingPersonName(const QString& userId, const QString& me, const ShoppingDisplayName& displayName) {
  if (userId.isEmpty()) return {};
  if (userId == me) return QStringLiteral("mir");
  // An empty std::function would throw when called, hence the test. A display name of blanks trims
  // to nothing and falls through to the local part of the id.
  QString name = displayName ? displayName(userId).trimmed() : QString();
  if (!name.isEmpty()) return name;
  return rooms::localpartOf(userId);
}

QString shoppingDetailLine(const ShoppingItem& item, const std::function<QString(const QString&)>& personName) {
  QStringList parts;
  if (!item.quantity.isEmpty()) parts.append(item.quantity);
  if (!item.done && !item.assignedTo.isEmpty()) parts.append(QStringLiteral("für ") + personName(item.assignedTo));
  if (item.done && !item.doneBy.isEmpty())
    parts.append(translated(u"erledigt von {name}", {{QStringLiteral("name"), personName(item.doneBy)}}));
  return parts.join(QStringLiteral(" · "));
}

// Sorts the items into one bucket per category plus one for done items, then flattens the buckets
// into rows, each non-empty one led by a header. Within a category the order of the input stays.
ShoppingListView shoppingListView(const QList<ShoppingItem>& all, const QString& me, bool mineOnly,
                                  const std::function<QString(const QString&)>& personName) {
  ShoppingListView view;
  // The buckets hold pointers into `all`, which outlives them; the rows copy the values. A bucket
  // is filled by enum value but read back by position in kShoppingCategories, so the two must
  // agree or items appear under the wrong header. A value beyond the array makes at() throw.
  std::array<QList<const ShoppingItem*>, kShoppingCategories.size()> groups;
  QList<const ShoppingItem*> done;
  for (const ShoppingItem& item : all) {
    // Counted before the filter below, as are my open items. With mineOnly on, a done item of
    // someone else gets no row but still sets hasDone, which fits clearDone working on the whole
    // list.
    if (item.done) view.hasDone = true;
    // Without the test for an empty `me`, unassigned items would count as mine whenever the own id
    // is unknown, since both texts are empty.
    const bool mine = !me.isEmpty() && item.assignedTo == me;
    if (mine && !item.done) ++view.myOpenCount;
    if (mineOnly && !mine) continue;
    if (item.done) done.append(&item);
    else groups.at(static_cast<std::size_t>(item.category)).append(&item);
  }
  // Latest tick first.
  std::stable_sort(done.begin(), done.end(), [](const auto* a, const auto* b) { return a->doneAt > b->doneAt; });
  const auto itemRow = [&personName](const ShoppingItem& item) {
    return QVariantMap{
        {QStringLiteral("key"), item.id},     {QStringLiteral("header"), false},
        {QStringLiteral("title"), item.name}, {QStringLiteral("detail"), shoppingDetailLine(item, personName)},
        {QStringLiteral("done"), item.done},  {QStringLiteral("assigned"), !item.assignedTo.isEmpty()}};
  };
  // A header fills the same six keys as an item row, matching the roles that
  // ShoppingListController gives its row model.
  const auto headerRow = [](const QString& key, const QString& title) {
    return QVariantMap{{QStringLiteral("key"), key},     {QStringLiteral("header"), true},
                       {QStringLiteral("title"), title}, {QStringLiteral("detail"), QString()},
                       {QStringLiteral("done"), false},  {QStringLiteral("assigned"), false}};
  };
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (groups.at(i).isEmpty()) continue;
    const ShoppingCategory category = kShoppingCategories.at(i);
    // The key is built from the category's name and not from the shown title, so it does not
    // change with the display text.
    view.rows.append(headerRow(QStringLiteral("category:") + shoppingCategoryName(category),
                               shoppingCategoryDisplayName(category).toUpper()));
    for (const ShoppingItem* item : groups.at(i)) view.rows.append(itemRow(*item));
  }
  if (!done.isEmpty()) {
    // The count sits in the title and the key stays "done", so going from 2 to 3 done items
    // changes this row's text but not its identity.
    view.rows.append(headerRow(QStringLiteral("done"),
                               translated(u"Erledigt ({n})", {{QStringLiteral("n"), static_cast<int>(done.size())}})));
    for (const ShoppingItem* item : done) view.rows.append(itemRow(*item));
  }
  view.empty = view.rows.isEmpty();
  return view;
}

// --- item editor ---

void ShoppingItemEditorState::start(const QString& name, const QString& quantity, int category) {
  m_name = name;
  m_quantity = quantity;
  // An index outside the enumeration, such as -1, becomes `other` instead of making at() throw.
  m_category = category >= 0 && category < static_cast<int>(kShoppingCategories.size())
                   ? kShoppingCategories.at(static_cast<std::size_t>(category))
                   : ShoppingCategory::other;
  // Compared after the range fallback above. An item stored under a category that its name does
  // not give is treated as chosen by hand, and later typing leaves it alone.
  m_follows = m_category == detectShoppingCategory(name);
  emit changed();
}

void ShoppingItemEditorState::setName(const QString& name) {
  // An unchanged text emits nothing, so a text field bound in both directions does not set off a
  // further round of signals.
  if (name == m_name) return;
  m_name = name;
  if (m_follows) m_category = detectShoppingCategory(name);
  emit changed();
}

void ShoppingItemEditorState::setQuantity(const QString& quantity) {
  if (quantity == m_quantity) return;
  m_quantity = quantity;
  emit changed();
}

void ShoppingItemEditorState::chooseCategory(int index) {
  // An index outside the list, such as the -1 of a drop-down without a selection, is ignored and
  // keeps the current category, unlike in start(), where it becomes `other`.
  if (index < 0 || index >= static_cast<int>(kShoppingCategories.size())) return;
  m_category = kShoppingCategories.at(static_cast<std::size_t>(index));
  // Picking the category that is already set also ends the following; start() is the one place
  // that can turn it on again.
  m_follows = false;
  emit changed();
}

QStringList ShoppingItemEditorState::categoryNames() {
  QStringList names;
  for (const ShoppingCategory category : kShoppingCategories) names.append(shoppingCategoryDisplayName(category));
  return names;
}

// --- overview ---

ShoppingPluginController::ShoppingPluginController(QObject* parent)
    : AssignableListScreen(parent),
      AssignableListStoreHold(this, kShoppingFamily, kShoppingLoadFailure, [this] { redraw(); }),
      m_lists({"key", "name", "line", "muted", "adminOnly"}) {}

// Rebuilds all cards from the store. Without a store the model gets an empty list, so cards of an
// earlier room do not stay behind.
void ShoppingPluginController::draw() {
  QList<QVariantMap> rows;
  if (m_binding.store()) {
    for (const ShoppingList& list : m_binding.store()->listsNewestFirst()) {
      const QList<ShoppingItem> items = m_binding.store()->itemsOfList(list.id);
      // any_of is false for no items, so an empty list is muted just like a fully ticked one.
      const bool anyOpen = std::any_of(items.cbegin(), items.cend(), [](const auto& item) { return !item.done; });
      rows.append(QVariantMap{{QStringLiteral("key"), list.id},
                              {QStringLiteral("name"), list.name},
                              {QStringLiteral("line"), shoppingCountsLine(items)},
                              {QStringLiteral("muted"), !anyOpen},
                              {QStringLiteral("adminOnly"), list.isAdminOnly()}});
    }
  }
  m_lists.setRows(rows);
}

void ShoppingPluginController::createList(const QString& name, bool adminOnly) {
  backend::startDetached(runCreateList(name, adminOnly));
}

// Gives false for a blank name, a missing store or a failed write. The list's id is made inside
// the store, so it has to travel back out of the write before the new screen can open.
QCoro::Task<bool> ShoppingPluginController::runCreateList(QString name, bool adminOnly) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty() || !m_binding.store()) co_return false;
  const ShoppingAssignMode mode = adminOnly ? ShoppingAssignMode::adminOnly : ShoppingAssignMode::everyone;
  QPointer<ShoppingPluginController> screen(this);
  // The write is moved into runWrite and has no return value, so the id comes back through this
  // string. Shared ownership keeps it valid for both sides, whichever ends first.
  auto created = std::make_shared<QString>();
  // This lambda is itself a coroutine and reads its captures from the closure object, so the
  // std::function has to stay alive until the returned task has finished.
  std::function<QCoro::Task<void>(ShoppingRoomStore&)> write =
      [trimmed, mode, created](ShoppingRoomStore& store) -> QCoro::Task<void> {
    QCoro::Task<ShoppingList> creating = store.createList(mode, trimmed);
    const ShoppingList list = co_await std::move(creating);
    *created = list.id;
  };
  QCoro::Task<bool> writing = runWrite(std::move(write));
  const bool done = co_await std::move(writing);
  // The new list opens only while the overview is still shown.
  if (done && screen) openList(*created);
  co_return done;
}

void ShoppingPluginController::openList(const QString& listId) {
  ui::Navigation* navigation = ui::Navigation::of(this);
  if (listId.isEmpty() || !navigation) return;
  // Only the two ids are passed on; the list screen looks up the list itself when it draws.
  navigation->pushPage(QUrl(QString::fromLatin1(kShoppingListScreen)),
                       {{QStringLiteral("roomId"), m_roomId}, {QStringLiteral("listId"), listId}});
}

// --- one list ---

ShoppingListController::ShoppingListController(QObject* parent)
    : AssignableListScreen(parent),
      AssignableListStoreHold(this, kShoppingFamily, kShoppingLoadFailure, [this] { redraw(); }),
      m_rows({"key", "header", "title", "detail", "done", "assigned"}) {
  // The default lookup; setDisplayName can replace it. An empty answer, for an unknown member or
  // one without a name, makes shoppingPersonName fall back to the local part of the id.
  m_displayName = [this](const QString& userId) {
    if (!backend::DizBackend::isInstalled()) return QString();
    const std::optional<backend::DizUser> member =
        backend::DizBackend::instance().graph().roomsFacade().member(m_roomId, userId);
    return member && member->displayName ? *member->displayName : QString();
  };
  // The names of members requested on the way show once the room's members are in.
  if (backend::DizBackend::isInstalled()) {
    // With `this` as context, Qt drops the connection when the controller is destroyed, so the
    // captured pointer is not used after that. Updates of other rooms are ignored, as is one that
    // comes before the list is found.
    connect(&backend::DizBackend::instance().graph().roomsFacade().mirror(), &backend::RoomMirror::roomUpdated, this,
            [this](const QString& roomId) {
              if (roomId == m_roomId && m_list) redraw();
            });
  }
}

void ShoppingListController::setListId(const QString& listId) {
  if (listId == m_listId) return;
  m_listId = listId;
  redraw();
}

// Empty without a store; shoppingListView then counts nothing as mine.
QString ShoppingListController::me() const {
  return m_binding.store() ? m_binding.store()->currentUserId() : QString();
}

void ShoppingListController::setMineOnly(bool mineOnly) {
  if (mineOnly == m_mineOnly) return;
  m_mineOnly = mineOnly;
  redraw();
}

QString ShoppingListController::mineChip() const {
  // The number covers my open items whether or not the filter is on: 3 of them give "Für mich
  // (3)", none gives the plain text.
  if (m_view.myOpenCount >= 1) return translated(u"Für mich ({n})", {{QStringLiteral("n"), m_view.myOpenCount}});
  return translated(u"Für mich");
}

QString ShoppingListController::emptyText() const {
  return m_mineOnly ? translated(u"Dir ist gerade nichts zugewiesen.")
                    : translated(u"Die Liste ist leer — schreib unten, was fehlt.");
}

QString ShoppingListController::personName(const QString& userId) const {
  return shoppingPersonName(userId, me(), m_displayName);
}

// The list comes first, as the items are read only if it exists. Room and list id may be set in
// either order: until both lead to a list, and again after its deletion, m_list is empty, exists()
// is false and the rows are cleared.
void ShoppingListController::draw() {
  m_list = m_binding.store() && !m_listId.isEmpty() ? m_binding.store()->list(m_listId) : std::nullopt;
  const QList<ShoppingItem> all = m_list ? m_binding.store()->itemsOfList(m_listId) : QList<ShoppingItem>{};
  m_view = shoppingListView(all, me(), m_mineOnly, [this](const QString& userId) { return personName(userId); });
  m_rows.setRows(m_view.rows);
}

std::optional<ShoppingItem> ShoppingListController::itemOf(const QString& itemId) const {
  if (!m_binding.store()) return std::nullopt;
  const auto found = m_binding.store()->items().constFind(itemId);
  // The store's map holds the items of all lists in the room, so an id from another list is
  // treated as unknown here.
  if (found == m_binding.store()->items().cend() || found->listId != m_listId) return std::nullopt;
  // A copy, not a pointer into the map, so callers can keep it across a co_await while the store
  // changes.
  return *found;
}

QString ShoppingListController::assignRefusalText() {
  return translated(u"Bei dieser Liste verteilen nur Admins die Einträge.");
}
QString ShoppingListController::nameMissingText() {
  return translated(u"Ohne Namen lässt sich der Eintrag nicht sichern.");
}
QString ShoppingListController::addedUnassignedText(const QString& name) {
  return translated(u"Bei dieser Liste verteilen nur Admins — „{name}\" liegt in „Alles\".",
                    {{QStringLiteral("name"), name}});
}

void ShoppingListController::addFromInput(const QString& text) { backend::startDetached(runAddFromInput(text)); }

// Adds the typed text as an item, assigned to me if the filter is on and the list lets me assign.
// Without the filter the item stays unassigned.
QCoro::Task<bool> ShoppingListController::runAddFromInput(QString text) {
  const QString name = text.trimmed();
  if (name.isEmpty() || !m_list || !m_binding.store()) co_return false;
  // Filter, assignee and list id are fixed before the wait. The user may switch any of them while
  // the write runs, and the steps after it must match what was sent.
  const bool mineOnly = m_mineOnly;
  const bool assignToMe = mineOnly && m_binding.store()->mayAssign(*m_list);
  const QString assignee = assignToMe ? me() : QString();
  const QString listId = m_listId;
  QPointer<ShoppingListController> screen(this);
  std::function<QCoro::Task<void>(ShoppingRoomStore&)> write = [assignee, listId,
                                                                name](ShoppingRoomStore& store) -> QCoro::Task<void> {
    QCoro::Task<ShoppingItem> adding = store.addItem(assignee, listId, name);
    co_await std::move(adding);
  };
  QCoro::Task<bool> writing = runWrite(std::move(write));
  const bool done = co_await std::move(writing);
  // From here on members are used, so a screen that has been destroyed ends the work with the
  // result alone.
  if (!screen) co_return done;
  if (!done) {
    // The trimmed name goes back, not the text exactly as typed.
    emit inputRestored(name);
    co_return false;
  }
  // The new item has no assignee, so the filter would hide it right after adding. With the filter
  // on and no right to assign, the item is still added, the filter goes off and a snack explains
  // why.
  if (mineOnly && !assignToMe) {
    setMineOnly(false);
    ui::showSnack(QPointer<QObject>(this), addedUnassignedText(name));
  }
  co_return true;
}

void ShoppingListController::toggleItem(const QString& itemId) {
  const std::optional<ShoppingItem> item = itemOf(itemId);
  if (!item) return;
  // The lambda owns its copy of the item, so the state to be toggled is the one seen at the tap,
  // not the one at the time of sending.
  std::function<QCoro::Task<void>(ShoppingRoomStore&)> write = [item = *item](ShoppingRoomStore& store) {
    return store.toggleDone(item);
  };
  backend::startDetached(runWrite(std::move(write)));
}

QVariantMap ShoppingListController::itemForEditor(const QString& itemId) const {
  const std::optional<ShoppingItem> item = itemOf(itemId);
  if (!item) return {};
  return {{QStringLiteral("name"), item->name},
          {QStringLiteral("quantity"), item->quantity},
          {QStringLiteral("category"), static_cast<int>(item->category)}};
}

void ShoppingListController::applyEditor(const QString& itemId, bool remove, const QString& name,
                                         const QString& quantity, int category) {
  backend::startDetached(runApplyEditor(itemId, remove, name, quantity, category));
}

QCoro::Task<bool> ShoppingListController::runApplyEditor(QString itemId, bool remove, QString name, QString quantity,
                                                         int category) {
  // Looked up anew when the editor closes. A tick or an assignment that arrived while it was open
  // is therefore kept, and just name, quantity and category are replaced.
  const std::optional<ShoppingItem> item = itemOf(itemId);
  if (!item) co_return false;
  // Tested before the name, so an item can be deleted even after its name field was emptied.
  if (remove) {
    std::function<QCoro::Task<void>(ShoppingRoomStore&)> write = [itemId](ShoppingRoomStore& store) {
      return store.deleteItem(itemId);
    };
    QCoro::Task<bool> deleting = runWrite(std::move(write));
    const bool deleted = co_await std::move(deleting);
    co_return deleted;
  }
  if (name.trimmed().isEmpty()) {
    ui::showSnack(QPointer<QObject>(this), nameMissingText());
    co_return false;
  }
  ShoppingItem::Changes changes;
  changes.name = name.trimmed();
  // Set even when blank: an empty quantity replaces the old one, and the saved record then has no
  // "quantity" key.
  changes.quantity = quantity.trimmed();
  changes.category = category >= 0 && category < static_cast<int>(kShoppingCategories.size())
                         ? kShoppingCategories.at(static_cast<std::size_t>(category))
                         : ShoppingCategory::other;
  std::function<QCoro::Task<void>(ShoppingRoomStore&)> write =
      [changed = item->copyWith(changes)](ShoppingRoomStore& store) { return store.saveItem(changed); };
  QCoro::Task<bool> saving = runWrite(std::move(write));
  const bool saved = co_await std::move(saving);
  co_return saved;
}

void ShoppingListController::requestAssign(const QString& itemId) { backend::startDetached(runRequestAssign(itemId)); }

// Prepares the assignment sheet and sends nothing to the room; the choice comes back later through
// assign().
QCoro::Task<bool> ShoppingListController::runRequestAssign(QString itemId) {
  const std::optional<ShoppingItem> item = itemOf(itemId);
  if (!item || !m_list || !m_binding.store()) co_return false;
  if (!m_binding.store()->mayAssign(*m_list)) {
    ui::showSnack(QPointer<QObject>(this), assignRefusalText());
    co_return false;
  }
  if (!backend::DizBackend::isInstalled()) co_return false;
  QPointer<ShoppingListController> screen(this);
  // A copy in the coroutine's own frame, which stays valid during the load even if the controller
  // is destroyed.
  const QString roomId = m_roomId;
  QList<backend::DizUser> members;
  try {
    QCoro::Task<QList<backend::DizUser>> loading =
        backend::DizBackend::instance().graph().roomsFacade().loadMembersOrFail(roomId);
    members = co_await std::move(loading);
  } catch (...) {
    // The load reports failure by throwing, possibly after the screen has closed, so the snack is
    // shown only if the screen still exists. The exception has to be taken inside the handler,
    // where it is still current.
    if (screen) ui::showErrorSnack(QPointer<QObject>(screen.data()), std::current_exception());
    co_return false;
  }
  if (!screen) co_return false;
  const QString own = me();
  QVariantList options;
  // The empty user id is a real answer: assign() stores it as the assignee and so clears the
  // assignment.
  options.append(QVariantMap{{QStringLiteral("userId"), QString()},
                             {QStringLiteral("label"), translated(u"Niemandem")},
                             {QStringLiteral("checked"), item->assignedTo.isEmpty()}});
  for (const backend::DizUser& member : members) {
    if (member.membership != backend::DizMembership::join) continue;
    // Unlike shoppingPersonName, a member without a usable display name is listed with the full
    // user id instead of its local part.
    QString label = member.userId == own ? translated(u"Mir") : member.displayName.value_or(QString()).trimmed();
    if (label.isEmpty()) label = member.userId;
    options.append(QVariantMap{{QStringLiteral("userId"), member.userId},
                               {QStringLiteral("label"), label},
                               {QStringLiteral("checked"), member.userId == item->assignedTo}});
  }
  // Title and check marks come from the item as it was before the members were loaded.
  emit assignSheetReady(itemId, translated(u"„{name}\" zuweisen", {{QStringLiteral("name"), item->name}}), options);
  co_return true;
}

void ShoppingListController::assign(const QString& itemId, const QString& userId) {
  // The sheet may have been open for a while, so the item is fetched again: if it was deleted
  // meanwhile nothing is sent, and other edits made since are kept.
  const std::optional<ShoppingItem> item = itemOf(itemId);
  if (!item) return;
  ShoppingItem::Changes changes;
  changes.assignedTo = userId;
  std::function<QCoro::Task<void>(ShoppingRoomStore&)> write =
      [changed = item->copyWith(changes)](ShoppingRoomStore& store) { return store.saveItem(changed); };
  backend::startDetached(runWrite(std::move(write)));
}

void ShoppingListController::clearDone() {
  if (!m_list) return;
  // Only the list id is captured; the store gathers the items when the write runs. Done items
  // hidden by the filter are cleared as well.
  std::function<QCoro::Task<void>(ShoppingRoomStore&)> write = [listId = m_listId](ShoppingRoomStore& store) {
    return store.clearDone(listId);
  };
  backend::startDetached(runWrite(std::move(write)));
}

QString ShoppingListController::deleteQuestion() const {
  return translated(u"„{name}\" wird für alle im Chat gelöscht — samt aller Einträge.",
                    {{QStringLiteral("name"), title()}});
}

void ShoppingListController::deleteList() { backend::startDetached(runDeleteList()); }

// Gives false without a list or when the write failed, and the screen then stays open.
QCoro::Task<bool> ShoppingListController::runDeleteList() {
  if (!m_list) co_return false;
  QPointer<ShoppingListController> screen(this);
  std::function<QCoro::Task<void>(ShoppingRoomStore&)> write = [listId = m_listId](ShoppingRoomStore& store) {
    return store.deleteList(listId);
  };
  QCoro::Task<bool> deleting = runWrite(std::move(write));
  const bool deleted = co_await std::move(deleting);
  // The user may have left the screen while the tombstones were sent; going back then would close
  // some other page.
  if (deleted && screen) {
    if (ui::Navigation* navigation = ui::Navigation::of(screen.data())) navigation->back();
  }
  co_return deleted;
}

}  // namespace diz::plugins::lists

#include "moc_shopping_screens.cpp"  // NOLINT(bugprone-suspicious-include): moc output
