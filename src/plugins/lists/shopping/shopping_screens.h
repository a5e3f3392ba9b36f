#pragma once

// The shopping lists of a chat on screen: the overview of the lists with their counts and the
// new-list dialog, one list with its category groups, its done section, the filter "Für mich",
// the input line, the assignment sheet and the item editor's working state. The overview and the
// list are assignable list screens (`assignable_list_screen.h`, as the to-do screens): their rows
// are KeyedRowModels fed on every revision of the room's ShoppingRoomStore, so a tick by another
// member moves one row instead of redrawing the list. A failed write shows its user text in the
// snack bar.

#include "plugins/framework/screens/keyed_row_model.h"
#include "plugins/lists/assignable_list_screen.h"
#include "plugins/lists/shopping/shopping_room_store.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace diz::plugins::lists {

// --- the rules of the screens, without a store ---

// "{offen} offen · {erledigt} erledigt", or "Noch nichts drauf" for a list without items.
QString shoppingCountsLine(const QList<ShoppingItem>& items);

// The name shown for a member: empty for an empty id, "mir" for me, else the display name (when
// known and not blank), else the user id's local part.
using ShoppingDisplayName = std::function<QString(const QString& userId)>;
QString shoppingPersonName(const QString& userId, const QString& me, const ShoppingDisplayName& displayName);

// The detail line of an item row: the quantity, "für " + the assignee of an open item, the
// translated "erledigt von {name}" of a done item, joined by " · ".
QString shoppingDetailLine(const ShoppingItem& item, const std::function<QString(const QString&)>& personName);

// What the list screen shows of a list's items (all in the store's order).
struct ShoppingListView {
  // "key" (an item id, "category:<name>" for a group header, "done" for the done header),
  // "header" (bool), "title" (a header's text or the item's name), "detail", "done", "assigned".
  QList<QVariantMap> rows;
  int myOpenCount = 0;
  bool hasDone = false;
  // Nothing open and nothing done under the filter.
  bool empty = true;
};
ShoppingListView shoppingListView(const QList<ShoppingItem>& all, const QString& me, bool mineOnly,
                                  const std::function<QString(const QString&)>& personName);

// The item editor's state while it is open: the category follows the name until it is chosen by
// hand; it starts following only when the stored category is the one the stored name gives.
class ShoppingItemEditorState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
  Q_PROPERTY(QString quantity READ quantity WRITE setQuantity NOTIFY changed)
  // The position in the enumeration order.
  Q_PROPERTY(int category READ categoryIndex NOTIFY changed)
  Q_PROPERTY(bool followsText READ followsText NOTIFY changed)
  // The eleven display names in enumeration order.
  Q_PROPERTY(QStringList categoryNames READ categoryNames CONSTANT)

 public:
  using QObject::QObject;

  Q_INVOKABLE void start(const QString& name, const QString& quantity, int category);
  QString name() const { return m_name; }
  void setName(const QString& name);
  QString quantity() const { return m_quantity; }
  void setQuantity(const QString& quantity);
  int categoryIndex() const { return static_cast<int>(m_category); }
  ShoppingCategory category() const { return m_category; }
  bool followsText() const { return m_follows; }
  // A choice of the drop-down: the category stays from now on.
  Q_INVOKABLE void chooseCategory(int index);
  static QStringList categoryNames();

 signals:
  void changed();

 private:
  QString m_name;
  QString m_quantity;
  ShoppingCategory m_category = ShoppingCategory::other;
  bool m_follows = false;
};

// "Einkaufsliste": one card per list, newest first, and the new-list dialog.
class ShoppingPluginController : public diz::plugins::lists::AssignableListScreen,
                                 public diz::plugins::lists::AssignableListStoreHold<ShoppingRoomStore> {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  // Per list: "key" (the list id), "name", "line", "muted" (no open item), "adminOnly".
  Q_PROPERTY(diz::plugins::KeyedRowModel* lists READ lists CONSTANT)

 public:
  explicit ShoppingPluginController(QObject* parent = nullptr);

  KeyedRowModel* lists() { return &m_lists; }
  // Draws again from the store (also on the return from a pushed page).
  Q_INVOKABLE void refresh() { redraw(); }
  // "Anlegen" is enabled for a name with more than blanks.
  Q_INVOKABLE static bool canCreate(const QString& name) { return !name.trimmed().isEmpty(); }
  // The new list with the trimmed name, then its screen.
  Q_INVOKABLE void createList(const QString& name, bool adminOnly);
  QCoro::Task<bool> runCreateList(QString name, bool adminOnly);
  // The list's screen as a new page.
  Q_INVOKABLE void openList(const QString& listId);

 protected:
  void showRoom(const QString& roomId) override { m_binding.takeAccountStore(roomId); }
  void draw() override;

 private:
  KeyedRowModel m_lists;
};

// One shopping list.
class ShoppingListController : public diz::plugins::lists::AssignableListScreen,
                               public diz::plugins::lists::AssignableListStoreHold<ShoppingRoomStore> {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(QString listId READ listId WRITE setListId NOTIFY changed)
  Q_PROPERTY(bool exists READ exists NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(bool mineOnly READ mineOnly WRITE setMineOnly NOTIFY changed)
  Q_PROPERTY(QString mineChip READ mineChip NOTIFY changed)
  Q_PROPERTY(bool canClearDone READ canClearDone NOTIFY changed)
  Q_PROPERTY(bool mayDelete READ mayDelete NOTIFY changed)
  Q_PROPERTY(bool empty READ empty NOTIFY changed)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
  // The rows of shoppingListView.
  Q_PROPERTY(diz::plugins::KeyedRowModel* rows READ rows CONSTANT)

 public:
  explicit ShoppingListController(QObject* parent = nullptr);
  // Draws again from the store (also on the return from a pushed page).
  Q_INVOKABLE void refresh() { redraw(); }

  QString listId() const { return m_listId; }
  void setListId(const QString& listId);
  void setDisplayName(ShoppingDisplayName displayName) { m_displayName = std::move(displayName); }
  // The own user id, as the store knows it.
  QString me() const;

  bool exists() const { return m_list.has_value(); }
  QString title() const { return m_list ? m_list->name : QString(); }
  bool mineOnly() const { return m_mineOnly; }
  void setMineOnly(bool mineOnly);
  QString mineChip() const;
  bool canClearDone() const { return m_view.hasDone; }
  bool mayDelete() const { return m_list && m_binding.store() && m_binding.store()->mayDeleteList(*m_list); }
  bool empty() const { return m_view.empty; }
  QString emptyText() const;
  KeyedRowModel* rows() { return &m_rows; }
  int myOpenCount() const { return m_view.myOpenCount; }

  Q_INVOKABLE QString personName(const QString& userId) const;

  // The typed item; the text comes back by `inputRestored` when the add failed.
  Q_INVOKABLE void addFromInput(const QString& text);
  QCoro::Task<bool> runAddFromInput(QString text);
  Q_INVOKABLE void toggleItem(const QString& itemId);
  // The item's name, quantity and category index, for the editor ({} for an unknown item).
  Q_INVOKABLE QVariantMap itemForEditor(const QString& itemId) const;
  // The editor's result: deletes, refuses an empty name, or saves the trimmed texts.
  Q_INVOKABLE void applyEditor(const QString& itemId, bool remove, const QString& name, const QString& quantity,
                               int category);
  QCoro::Task<bool> runApplyEditor(QString itemId, bool remove, QString name, QString quantity, int category);
  // The assignment: refused on an admin-only list without the right; else the joined members are
  // loaded and `assignSheetReady` offers them.
  Q_INVOKABLE void requestAssign(const QString& itemId);
  QCoro::Task<bool> runRequestAssign(QString itemId);
  // The sheet's answer: a user id, or empty for nobody.
  Q_INVOKABLE void assign(const QString& itemId, const QString& userId);
  Q_INVOKABLE void clearDone();
  // The question of the code confirmation.
  Q_INVOKABLE QString deleteQuestion() const;
  // After the code was confirmed; closes the screen once deleted.
  Q_INVOKABLE void deleteList();
  QCoro::Task<bool> runDeleteList();

  // The refusal texts, for the tests.
  static QString assignRefusalText();
  static QString nameMissingText();
  static QString addedUnassignedText(const QString& name);

 signals:
  void inputRestored(const QString& text);
  // "title", "options": per member "userId" (empty for nobody), "label", "checked".
  void assignSheetReady(const QString& itemId, const QString& title, const QVariantList& options);

 protected:
  void showRoom(const QString& roomId) override { m_binding.takeAccountStore(roomId); }
  void draw() override;

 private:
  std::optional<ShoppingItem> itemOf(const QString& itemId) const;

  QString m_listId;
  ShoppingDisplayName m_displayName;
  bool m_mineOnly = false;
  std::optional<ShoppingList> m_list;
  ShoppingListView m_view;
  KeyedRowModel m_rows;
};

}  // namespace diz::plugins::lists
