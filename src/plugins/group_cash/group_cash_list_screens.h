#pragma once

// The group cash screens around the box screen: a space's box list (the room plugin
// "gruppenkasse", following the space's "com.diz.gruppenkasse" and "com.diz.gruppenkasse.expense"
// notices), its full-screen box editor (name, eight currencies, a channel or a section) and the
// chat's cash view (the chat tool "gruppenkasse": loading, the create form, then the box screen
// over the chat's GroupCashRoomStore).

#include "backend/base/lifetime_token.h"
#include "plugins/framework/places/space_places.h"
#include "plugins/framework/screens/keyed_row_model.h"
#include "plugins/framework/screens/room_state_watch.h"
#include "plugins/framework/screens/room_store_binding.h"
#include "plugins/group_cash/group_cash_records.h"
#include "plugins/group_cash/group_cash_room_store.h"
#include "spaces/space_structure.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace diz::plugins::group_cash {

class GroupCashBoxIndex;

// The index the screens use: the installed account's; none without one.
GroupCashBoxIndex* groupCashIndexService();
// The box's route: "/gruppenkasse/" + space + "?gkId=" + box, encoded.
QString groupCashBoxRoute(const QString& spaceId, const QString& boxId);
// The currencies the box editor offers, in their order.
QStringList groupCashCurrencies();

class GroupCashBoxListController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY spaceIdChanged)
  Q_PROPERTY(bool spaceFound READ spaceFound NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  // Per box: "key" (its id), "name", "target", "settled".
  Q_PROPERTY(diz::plugins::KeyedRowModel* boxes READ boxes CONSTANT)

 public:
  explicit GroupCashBoxListController(QObject* parent = nullptr);
  ~GroupCashBoxListController() override;

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  bool spaceFound() const { return m_spaceFound; }
  bool loading() const { return m_loading; }
  KeyedRowModel* boxes() { return &m_rows; }
  const QList<GroupCashBox>& shown() const { return m_shown; }
  int reloads() const { return m_reloads; }

  Q_INVOKABLE void reload();
  // The editor's result.
  Q_INVOKABLE void create(const QVariantMap& result);
  // After the code was confirmed.
  Q_INVOKABLE void deleteBox(const QString& boxId);
  Q_INVOKABLE void openBox(const QString& boxId);

  QCoro::Task<void> load();
  QCoro::Task<bool> runCreate(QVariantMap result);
  QCoro::Task<void> runDelete(QString boxId);

 signals:
  void spaceIdChanged();
  void changed();

 private:
  void redraw();

  QString m_spaceId;
  bool m_spaceFound = false;
  bool m_loading = true;
  QList<GroupCashBox> m_shown;
  QList<rooms::SpaceSection> m_sections;
  KeyedRowModel m_rows;
  std::unique_ptr<RoomStateWatch> m_watch;
  int m_reloads = 0;
  backend::LifetimeToken m_lifetime{"GroupCashBoxListController"};
};

// The create form: name, currency chips, the target type's segment and the target's radio rows.
class GroupCashBoxEditorController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY spaceIdChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
  Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY changed)
  Q_PROPERTY(QStringList currencies READ currencies CONSTANT)
  // "channel" or "section".
  Q_PROPERTY(QString targetType READ targetType WRITE setTargetType NOTIFY changed)
  Q_PROPERTY(QString targetId READ targetId WRITE setTargetId NOTIFY changed)
  // The choices of the type: "key" (the id), "name", "selected".
  Q_PROPERTY(diz::plugins::KeyedRowModel* targets READ targets CONSTANT)
  // "Noch keine Channels" or "Noch keine Bereiche" while the type has no choices, else empty.
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)

 public:
  explicit GroupCashBoxEditorController(QObject* parent = nullptr);

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  bool loading() const { return m_loading; }
  QString name() const { return m_name; }
  void setName(const QString& name);
  QString currency() const { return m_currency; }
  void setCurrency(const QString& currency);
  QStringList currencies() const { return groupCashCurrencies(); }
  QString targetType() const { return m_targetType; }
  void setTargetType(const QString& type);
  QString targetId() const { return m_targetId; }
  void setTargetId(const QString& id);
  KeyedRowModel* targets() { return &m_targets; }
  QString emptyText() const;

  // A fresh form and the places read again.
  Q_INVOKABLE void start();
  // {"name", "targetType", "targetId", "currency"}; empty while the name is blank or no target
  // is chosen.
  Q_INVOKABLE QVariantMap submit() const;
  // The channels and sections from these sources (installedSpacePlaces() by default).
  QCoro::Task<void> loadPlaces(SpacePlacesSources sources);
  void setPlaces(QList<QPair<QString, QString>> channels, QList<rooms::SpaceSection> sections);

 signals:
  void spaceIdChanged();
  void changed();

 private:
  void drawTargets();

  QString m_spaceId;
  bool m_loading = true;
  QString m_name;
  QString m_currency = QStringLiteral("EUR");
  QString m_targetType = QStringLiteral("channel");
  QString m_targetId;
  QList<QPair<QString, QString>> m_channels;
  QList<rooms::SpaceSection> m_sections;
  KeyedRowModel m_targets;
  backend::LifetimeToken m_lifetime{"GroupCashBoxEditorController"};
};

// The chat's cash view: the chat's store held while the view is shown, the create form while the
// chat has no box, then the box screen.
class GroupCashChatController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString roomId READ roomId WRITE setRoomId NOTIFY roomIdChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(bool hasBox READ hasBox NOTIFY changed)
  Q_PROPERTY(QString boxId READ boxId NOTIFY changed)
  Q_PROPERTY(bool creating READ creating NOTIFY changed)
  // The create dialog's start: the chat's name.
  Q_PROPERTY(QString chatName READ chatName NOTIFY changed)

 public:
  explicit GroupCashChatController(QObject* parent = nullptr);

  QString roomId() const { return m_roomId; }
  void setRoomId(const QString& roomId);
  // A test's store in place of the account's; loads it.
  void setStore(std::shared_ptr<GroupCashRoomStore> store) { m_binding.setStore(std::move(store)); }
  GroupCashRoomStore* store() const { return m_binding.store().get(); }

  bool loading() const { return m_binding.loading(); }
  bool hasBox() const { return store() && store()->box().has_value(); }
  QString boxId() const { return hasBox() ? store()->box()->id : QString(); }
  bool creating() const { return m_creating; }
  QString chatName() const;

  // The dialog's "Anlegen": the trimmed name and the chosen currency.
  Q_INVOKABLE void create(const QString& name, const QString& currency);
  QCoro::Task<bool> runCreate(QString name, QString currency);

 signals:
  void roomIdChanged();
  void changed();

 private:
  QString m_roomId;
  RoomStoreBinding<GroupCashRoomStore> m_binding;
  bool m_creating = false;
  backend::LifetimeToken m_lifetime{"GroupCashChatController"};
};

}  // namespace diz::plugins::group_cash
