#pragma once

#include "backend/base/lifetime_token.h"
#include "plugins/framework/screens/keyed_row_model.h"
#include "plugins/framework/screens/room_store_binding.h"
#include "plugins/lists/date_polls/doodle_room_store.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

namespace diz::plugins::lists {

// The date polls of one chat ("Terminfindung"): a card per poll over the room's DoodleRoomStore,
// redrawn on every revision of the store so other members' answers show as they arrive; the
// editor's working state (title, slots, the lock once someone answered); the answers, fixing,
// reopening and deleting. A failed write shows its user text in the snack bar.
class DoodleScreenController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString roomId READ roomId WRITE setRoomId NOTIFY roomIdChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  // Per poll: "key" (the poll id), "title", "status", "canManage", "closed", "slots" (per slot:
  // "label", "highlighted", "decided", "best", "counts", "names", "own" -1 none, 0 no, 1 maybe,
  // 2 yes).
  Q_PROPERTY(diz::plugins::KeyedRowModel* doodles READ doodles CONSTANT)
  Q_PROPERTY(bool editorOpen READ editorOpen NOTIFY editorChanged)
  Q_PROPERTY(QString editorHeading READ editorHeading NOTIFY editorChanged)
  Q_PROPERTY(QString editorConfirmLabel READ editorConfirmLabel NOTIFY editorChanged)
  Q_PROPERTY(QString editorTitle READ editorTitle WRITE setEditorTitle NOTIFY editorChanged)
  Q_PROPERTY(QStringList editorSlots READ editorSlots NOTIFY editorChanged)
  Q_PROPERTY(bool editorLocked READ editorLocked NOTIFY editorChanged)
  Q_PROPERTY(bool editorCanConfirm READ editorCanConfirm NOTIFY editorChanged)
  // The slot picker's dates: today, 1 January of the previous year, 1 January five years ahead.
  // As "yyyy-MM-dd".
  Q_PROPERTY(QString pickInitial READ pickInitialText CONSTANT)
  Q_PROPERTY(QString pickFirst READ pickFirstText CONSTANT)
  Q_PROPERTY(QString pickLast READ pickLastText CONSTANT)

 public:
  // How a voter is named: the display name in the room, else the short user name.
  using NameOf = std::function<QString(const QString& roomId, const QString& userId)>;

  explicit DoodleScreenController(QObject* parent = nullptr);

  QString roomId() const { return m_roomId; }
  void setRoomId(const QString& roomId);
  // The store the screen shows (the account's by default); loads it.
  void setStore(std::shared_ptr<DoodleRoomStore> store);
  void setNameOf(NameOf nameOf) { m_nameOf = std::move(nameOf); }
  DoodleRoomStore* store() const { return m_binding.store().get(); }

  bool loading() const { return m_binding.loading(); }
  KeyedRowModel* doodles() { return &m_rows; }
  bool editorOpen() const { return m_editorOpen; }
  QString editorHeading() const;
  QString editorConfirmLabel() const;
  QString editorTitle() const { return m_editorTitle; }
  void setEditorTitle(const QString& title);
  QStringList editorSlots() const;
  bool editorLocked() const { return m_editorLocked; }
  bool editorCanConfirm() const;
  QDate pickInitial() const;
  QDate pickFirst() const;
  QDate pickLast() const;
  QString pickInitialText() const { return pickInitial().toString(Qt::ISODate); }
  QString pickFirstText() const { return pickFirst().toString(Qt::ISODate); }
  QString pickLastText() const { return pickLast().toString(Qt::ISODate); }

  // The editor for a new poll (empty id) or an existing one.
  Q_INVOKABLE void openEditor(const QString& doodleId = {});
  Q_INVOKABLE void closeEditor();
  Q_INVOKABLE void removeEditorSlot(int index);
  // The picked slot: the day at 00:00 all day, or the day at the time.
  void addEditorSlot(const QDate& day, bool allDay, int hour = 0, int minute = 0);
  Q_INVOKABLE void addPickedSlot(int year, int month, int day, bool allDay, int hour, int minute) {
    addEditorSlot(QDate(year, month, day), allDay, hour, minute);
  }
  Q_INVOKABLE void confirmEditor();

  // 0 no, 1 maybe, 2 yes.
  Q_INVOKABLE void answer(const QString& doodleId, int slotIndex, int availability);
  Q_INVOKABLE void fixSlot(const QString& doodleId, int slotIndex);
  Q_INVOKABLE void reopen(const QString& doodleId);
  Q_INVOKABLE void deleteDoodle(const QString& doodleId);
  // The dialogs' texts.
  Q_INVOKABLE QString fixQuestion(const QString& doodleId, int slotIndex) const;
  Q_INVOKABLE QString deleteQuestion(const QString& doodleId) const;
  // The all-day question's title, its words and the slot picker's time.
  Q_INVOKABLE QString allDayTitle(int year, int month, int day) const;
  Q_INVOKABLE QString allDayText() const;
  Q_INVOKABLE QString allDayWordText() const;
  Q_INVOKABLE QString pickTimeText() const;

  // The writes behind the buttons, awaitable for tests; a failure is shown, never passed on.
  QCoro::Task<bool> runConfirmEditor();
  QCoro::Task<bool> runWrite(std::function<QCoro::Task<void>(DoodleRoomStore&)> write);

  // How often the cards were drawn.
  int redraws() const { return m_redraws; }

 signals:
  void roomIdChanged();
  void changed();
  void editorChanged();

 private:
  void redraw();
  std::optional<Doodle> doodleOf(const QString& doodleId) const;
  QString nameOf(const QString& userId) const;

  QString m_roomId;
  RoomStoreBinding<DoodleRoomStore> m_binding;
  NameOf m_nameOf;
  KeyedRowModel m_rows;
  int m_redraws = 0;

  bool m_editorOpen = false;
  std::optional<Doodle> m_editing;
  QString m_editorTitle;
  QList<DoodleSlot> m_editorSlots;
  bool m_editorLocked = false;

  backend::LifetimeToken m_lifetime{"DoodleScreenController"};
};

}  // namespace diz::plugins::lists
