#pragma once

// The screen of one group cash box and its expense editor. The screen reaches the box only
// through a GroupCashAccess: the space's GroupCashBoxStore (following the space's
// "com.diz.gruppenkasse" and "com.diz.gruppenkasse.expense" notices) or the chat's
// GroupCashRoomStore (following its revision). It shows the balances with the ring chart and the
// settlement suggestions, the expense cards, the guests sheet, the carry-over and the settling;
// every list is a KeyedRowModel, so a reload changes only the rows that differ and keeps an open
// dialog and the scroll position.

#include "backend/base/backend_models.h"
#include "backend/base/lifetime_token.h"
#include "plugins/framework/screens/keyed_row_model.h"
#include "plugins/framework/screens/room_state_watch.h"
#include "plugins/group_cash/group_cash_access.h"
#include "plugins/group_cash/group_cash_balances.h"
#include "plugins/group_cash/group_cash_records.h"
#include "plugins/group_cash/group_cash_screen_rules.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class RoomMirror;
}  // namespace diz::backend

namespace diz::plugins::group_cash {

class GroupCashRoomStore;

// The screens' words for QML, in the current language: GroupCashWords.of("balances").
class GroupCashWords : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE static QString of(const QString& name) { return groupCashWordNamed(name); }
};

// What the screens take from the account; installedGroupCashServices() reads the installed one.
struct GroupCashServices {
  // The room's members (RoomsFacade::loadMembers).
  std::function<QCoro::Task<QList<backend::DizUser>>(QString roomId)> loadMembers;
  // The signed-in user's id; empty when unknown.
  std::function<QString()> ownUserId;
};
GroupCashServices installedGroupCashServices();
// Subscribes the watch to the installed account's room change notices, when there is one.
void watchGroupCashChanges(RoomStateWatch& watch);

class GroupCashScreenController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The space id of the route, or the chat's room id.
  Q_PROPERTY(QString roomId READ roomId WRITE setRoomId NOTIFY keysChanged)
  Q_PROPERTY(QString boxId READ boxId WRITE setBoxId NOTIFY keysChanged)
  // The chat's box: the chat's GroupCashRoomStore is the access (else the space's box store).
  Q_PROPERTY(bool chat READ chat WRITE setChat NOTIFY keysChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  // A box that is there and not settled: the actions and the add button.
  Q_PROPERTY(bool open READ isOpen NOTIFY changed)
  Q_PROPERTY(bool hasExpenses READ hasExpenses NOTIFY changed)
  Q_PROPERTY(QString currencySymbol READ currencySymbol NOTIFY changed)
  Q_PROPERTY(QString openTotal READ openTotal NOTIFY changed)
  // Per balance: "key" (the person id), "name", "amount", "negative".
  Q_PROPERTY(diz::plugins::KeyedRowModel* balances READ balances CONSTANT)
  // Per suggestion: "key", "payer", "receiver", "amount".
  Q_PROPERTY(diz::plugins::KeyedRowModel* suggestions READ suggestions CONSTANT)
  // Per expense: "key" (its id), "title", "payer", "split", "amount".
  Q_PROPERTY(diz::plugins::KeyedRowModel* expenses READ expenses CONSTANT)
  // Per chart section: "key" (the person id), "name", "startAngle", "sweepAngle", "radius",
  // "negative", "touched".
  Q_PROPERTY(diz::plugins::KeyedRowModel* sections READ sections CONSTANT)
  // Per guest: "key" (the guest id), "name", "initial".
  Q_PROPERTY(diz::plugins::KeyedRowModel* guests READ guests CONSTANT)
  // The carry-over's persons: "key", "name".
  Q_PROPERTY(diz::plugins::KeyedRowModel* carryPersons READ carryPersons CONSTANT)
  Q_PROPERTY(int touchedSection READ touchedSection NOTIFY changed)

 public:
  explicit GroupCashScreenController(QObject* parent = nullptr);
  ~GroupCashScreenController() override;

  QString roomId() const { return m_roomId; }
  void setRoomId(const QString& roomId);
  QString boxId() const { return m_boxId; }
  void setBoxId(const QString& boxId);
  bool chat() const { return m_chat; }
  void setChat(bool chat);
  // A test's access and services in place of the installed account's; loads.
  void setAccess(std::shared_ptr<GroupCashAccess> access);
  void setServices(GroupCashServices services) { m_services = std::move(services); }
  // The chat store's revision, followed when the access is that store.
  void followStore(GroupCashRoomStore* store);
  // A given space access follows the notices of this mirror (another device's account).
  void followState(backend::RoomMirror& mirror);

  bool loading() const { return m_loading; }
  QString title() const;
  bool isOpen() const { return m_box && !m_box->settled; }
  bool hasExpenses() const { return !m_expenses.isEmpty(); }
  QString currency() const { return m_box ? m_box->currency : QStringLiteral("EUR"); }
  QString currencySymbol() const { return groupCashCurrencySymbol(currency()); }
  QString openTotal() const { return formatGroupCashAmount(m_openTotal, currency()); }
  KeyedRowModel* balances() { return &m_balanceRows; }
  KeyedRowModel* suggestions() { return &m_suggestionRows; }
  KeyedRowModel* expenses() { return &m_expenseRows; }
  KeyedRowModel* sections() { return &m_sectionRows; }
  KeyedRowModel* guests() { return &m_guestRows; }
  KeyedRowModel* carryPersons() { return &m_carryRows; }
  int touchedSection() const { return m_touched; }

  const std::optional<GroupCashBox>& box() const { return m_box; }
  const QList<GroupCashExpense>& shownExpenses() const { return m_expenses; }
  const QHash<QString, QString>& names() const { return m_names; }
  const QList<backend::DizUser>& members() const { return m_members; }
  GroupCashAccess* access() const { return m_access.get(); }
  std::shared_ptr<GroupCashAccess> sharedAccess() const { return m_access; }
  const GroupCashServices& services() const { return m_services; }
  int reloads() const { return m_reloads; }

  Q_INVOKABLE void reload();
  // The chart's touch at a point relative to its centre, in the chart's units; -1 ends it.
  Q_INVOKABLE void touchChart(double dx, double dy);
  Q_INVOKABLE void endTouch();
  // The editor for a new expense (empty id) or for one of the list, once the members are read.
  Q_INVOKABLE void startEditor(const QString& expenseId = {});
  // After the list's own question.
  Q_INVOKABLE void deleteExpense(const QString& expenseId);
  // After the code was confirmed.
  Q_INVOKABLE void settle();
  Q_INVOKABLE void removeGuest(const QString& guestId);
  Q_INVOKABLE void addGuest(const QString& name);
  // The carry-over dialog's persons, then carryOverReady.
  Q_INVOKABLE void startCarryOver();
  // Whether the dialog's "Hinzufügen" closes it: a person chosen and an amount of cents.
  Q_INVOKABLE bool carryOverTakes(const QString& personId, const QString& amountText) const;
  Q_INVOKABLE void addCarryOver(const QString& personId, const QString& amountText);
  // "Übertrag" in the language of the moment, ": " and the person's name (else the id).
  Q_INVOKABLE QString carryOverTitle(const QString& personId) const;

  QCoro::Task<void> load();
  QCoro::Task<bool> runEditorStart(QString expenseId);
  QCoro::Task<bool> runDelete(QString expenseId);
  QCoro::Task<bool> runSettle();
  QCoro::Task<bool> runRemoveGuest(QString guestId);
  QCoro::Task<bool> runAddGuest(QString name);
  QCoro::Task<bool> runCarryOverStart();
  QCoro::Task<bool> runCarryOver(QString personId, qint64 cents);
  // The editor's saved expense: an added one goes to the top with the box and names read again,
  // a changed one replaces the first with its id.
  QCoro::Task<void> takeSaved(GroupCashExpense expense, bool added);

  // The whole redraw after a change of the shown lists (balances, suggestions, chart, rows).
  void redraw();
  int redraws() const { return m_redraws; }

 signals:
  void keysChanged();
  void changed();
  // The members are read: the page opens the editor (empty id: a new expense).
  void editorReady(const QString& expenseId);
  void carryOverReady();
  // The guests sheet opens again on the updated box after a guest was added.
  void guestsSheetAgain();

 private:
  void connectAccess();
  void namesFromMembers(const QList<backend::DizUser>& members, bool withOwn);
  void addGuestNames();
  void redrawChart();
  void redrawGuests();
  QVariantMap expenseRow(const GroupCashExpense& expense);

  QString m_roomId;
  QString m_boxId;
  bool m_chat = false;
  bool m_accessGiven = false;
  std::shared_ptr<GroupCashAccess> m_access;
  std::shared_ptr<GroupCashRoomStore> m_chatStore;
  GroupCashServices m_services;
  std::unique_ptr<RoomStateWatch> m_watch;
  QMetaObject::Connection m_revision;

  bool m_loading = true;
  std::optional<GroupCashBox> m_box;
  QList<GroupCashExpense> m_expenses;
  QHash<QString, QString> m_names;
  QList<backend::DizUser> m_members;
  QList<GroupCashBalance> m_balances;
  qint64 m_openTotal = 0;
  int m_touched = -1;
  // Expense id → the expense and its row, while the names stay the same.
  QHash<QString, QPair<GroupCashExpense, QVariantMap>> m_rowCache;

  KeyedRowModel m_balanceRows;
  KeyedRowModel m_suggestionRows;
  KeyedRowModel m_expenseRows;
  KeyedRowModel m_sectionRows;
  KeyedRowModel m_guestRows;
  KeyedRowModel m_carryRows;
  int m_reloads = 0;
  int m_redraws = 0;
  backend::LifetimeToken m_lifetime{"GroupCashScreenController"};
};

// The expense editor over the screen's box, members and access: the description, the amount,
// the payer's radio rows, the split's check rows with "Alle" / "Abbrechen", and a guest written
// at once that joins the split after the frame.
class GroupCashExpenseEditorController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool editing READ editing NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY changed)
  Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY changed)
  Q_PROPERTY(QString currencySymbol READ currencySymbol NOTIFY changed)
  Q_PROPERTY(QString payer READ payer NOTIFY changed)
  // "Abbrechen" while the split holds as many ids as there are persons, else "Alle".
  Q_PROPERTY(QString splitToggleLabel READ splitToggleLabel NOTIFY changed)
  Q_PROPERTY(bool saving READ saving NOTIFY changed)
  // Per person: "key" (the id), "name", "initial", "guest", "payer", "split".
  Q_PROPERTY(diz::plugins::KeyedRowModel* persons READ persons CONSTANT)

 public:
  explicit GroupCashExpenseEditorController(QObject* parent = nullptr);

  bool editing() const { return m_editing.has_value(); }
  QString title() const;
  QString description() const { return m_description; }
  void setDescription(const QString& text);
  QString amountText() const { return m_amount; }
  void setAmountText(const QString& text);
  QString currencySymbol() const;
  QString payer() const { return m_payer.value_or(QString()); }
  QString splitToggleLabel() const;
  bool saving() const { return m_saving; }
  KeyedRowModel* persons() { return &m_rows; }
  const QStringList& split() const { return m_split; }
  bool hasPayer() const { return m_payer.has_value(); }

  // A fresh editor over the screen's state: a new expense (empty id) or the one with the id.
  Q_INVOKABLE void start(diz::plugins::group_cash::GroupCashScreenController* screen, const QString& expenseId);
  Q_INVOKABLE void choosePayer(const QString& personId);
  Q_INVOKABLE void toggleSplit(const QString& personId);
  Q_INVOKABLE void toggleAll();
  Q_INVOKABLE void save();
  Q_INVOKABLE void addGuest(const QString& name);

  QCoro::Task<bool> runSave();
  QCoro::Task<bool> runAddGuest(QString name);

 signals:
  void changed();
  // Saved: the page closes.
  void done();

 private:
  QList<QPair<QString, QString>> personList() const;
  void redraw();

  QPointer<GroupCashScreenController> m_screen;
  GroupCashBox m_box;
  QList<backend::DizUser> m_members;
  std::optional<GroupCashExpense> m_editing;
  QString m_description;
  QString m_amount;
  std::optional<QString> m_payer;
  QStringList m_split;
  QMap<QString, QString> m_guests;
  bool m_saving = false;
  KeyedRowModel m_rows;
  backend::LifetimeToken m_lifetime{"GroupCashExpenseEditorController"};
};

}  // namespace diz::plugins::group_cash
