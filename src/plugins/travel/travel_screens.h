#pragma once

// The travel planner's screens: a room's planner (TravelPlannerController, the chat's tool
// "travel"), one trip with its actions and sharing (TripDetailController), the user's own planner
// with the shared and personal trips (TripScreenController, the personal tool "travel_planner"),
// and the working values of the trip dialogs (TripFormController). Each list is a KeyedRowModel,
// so a redraw sends only the rows that changed.

#include "backend/base/lifetime_token.h"
#include "backend/base/one_shot.h"
#include "plugins/framework/screens/keyed_row_model.h"
#include "plugins/framework/screens/room_store_binding.h"
#include "plugins/travel/personal_travel_store.h"
#include "plugins/travel/travel_room_store.h"
#include "plugins/travel/travel_screen_rules.h"
#include "plugins/travel/travel_sharing.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace diz::plugins::travel {

inline const QUrl kTripDetailScreenSource{QStringLiteral("qrc:/Vynora/Travel/qml/TripDetailScreen.qml")};

// The moment the screens read as now; unset: the clock.
using TravelClock = std::function<QDateTime()>;

// The working values of "Reise anlegen", "Reise hinzufügen" and "Reise bearbeiten".
class TripFormController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
  Q_PROPERTY(QString destination READ destination WRITE setDestination NOTIFY changed)
  Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY changed)
  Q_PROPERTY(QString startText READ startText NOTIFY changed)
  Q_PROPERTY(QString endText READ endText NOTIFY changed)
  // The pickers' days as "yyyy-MM-dd": the initial ones and the limits.
  Q_PROPERTY(QString startDay READ startDay NOTIFY changed)
  Q_PROPERTY(QString endDay READ endDay NOTIFY changed)
  Q_PROPERTY(QString firstDay READ firstDay CONSTANT)
  Q_PROPERTY(QString lastDay READ lastDay CONSTANT)
  Q_PROPERTY(bool confirmable READ confirmable NOTIFY changed)

 public:
  explicit TripFormController(QObject* parent = nullptr);

  QString name() const { return m_draft.name; }
  void setName(const QString& name);
  QString destination() const { return m_draft.destination; }
  void setDestination(const QString& destination);
  QString notes() const { return m_draft.notes; }
  void setNotes(const QString& notes);
  QString startText() const { return tripDayText(m_draft.start); }
  QString endText() const { return tripDayText(m_draft.end); }
  QString startDay() const;
  QString endDay() const;
  QString firstDay() const;
  QString lastDay() const;
  bool confirmable() const { return m_draft.confirmable(); }
  const TripDraft& draft() const { return m_draft; }
  void setClock(TravelClock now) { m_now = std::move(now); }

  // Empty texts, from now for seven days.
  Q_INVOKABLE void reset();
  Q_INVOKABLE void pickStart(int year, int month, int day);
  Q_INVOKABLE void pickEnd(int year, int month, int day);
  void fill(const TravelTrip& trip);

 signals:
  void changed();

 private:
  TripDraft m_draft;
  TravelClock m_now;
};

// A room's planner: the room's trips, upcoming and past, the empty view, creating, leaving.
class TravelPlannerController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString roomId READ roomId WRITE setRoomId NOTIFY roomIdChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(diz::plugins::KeyedRowModel* upcoming READ upcoming CONSTANT)
  Q_PROPERTY(diz::plugins::KeyedRowModel* past READ past CONSTANT)
  Q_PROPERTY(bool empty READ empty NOTIFY changed)
  Q_PROPERTY(bool emptyLocked READ emptyLocked NOTIFY changed)
  Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
  Q_PROPERTY(QString emptyCounts READ emptyCounts NOTIFY changed)
  // Only in a room made for trips.
  Q_PROPERTY(bool showLeave READ showLeave NOTIFY changed)

 public:
  explicit TravelPlannerController(QObject* parent = nullptr);

  QString roomId() const { return m_roomId; }
  void setRoomId(const QString& roomId);
  // A test's store in place of the account's; loads it.
  void setStore(std::shared_ptr<TravelRoomStore> store) { m_binding.setStore(std::move(store)); }
  TravelRoomStore* store() const { return m_binding.store().get(); }
  void setClock(TravelClock now) { m_now = std::move(now); }
  // Whether the room is one made for trips; unset: isDedicatedPluginRoom.
  void setDedicatedTest(std::function<bool(const QString&)> dedicated) { m_dedicated = std::move(dedicated); }

  bool loading() const { return m_binding.loading(); }
  KeyedRowModel* upcoming() { return &m_upcoming; }
  KeyedRowModel* past() { return &m_past; }
  bool empty() const { return m_upcoming.rowCountValue() == 0 && m_past.rowCountValue() == 0; }
  bool emptyLocked() const { return m_empty.locked; }
  QString emptyTitle() const { return m_empty.title; }
  QString emptyText() const { return m_empty.text; }
  QString emptyCounts() const { return m_empty.counts; }
  bool showLeave() const;

  // "Anlegen": creates the trip from the form, then opens it; a failure in the snack bar.
  Q_INVOKABLE void createTrip(diz::plugins::travel::TripFormController* form);
  QCoro::Task<std::optional<TravelTrip>> runCreate(TripDraft draft);
  // Pushes the trip's screen on this store.
  Q_INVOKABLE void openTrip(const QString& tripId);
  // "Verlassen": leaves the room, then asks to close the planner.
  Q_INVOKABLE void leave();
  QCoro::Task<bool> runLeave();
  void redraw();

 signals:
  void roomIdChanged();
  void changed();
  void closeRequested();

 private:
  QString m_roomId;
  RoomStoreBinding<TravelRoomStore> m_binding;
  KeyedRowModel m_upcoming;
  KeyedRowModel m_past;
  PlannerEmptyView m_empty;
  TravelClock m_now;
  std::function<bool(const QString&)> m_dedicated;
  backend::LifetimeToken m_lifetime{"TravelPlannerController"};
};

// One trip on its store: the shared store of "roomId", or the personal one without a room.
class TripDetailController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString tripId READ tripId WRITE setTripId NOTIFY changed)
  Q_PROPERTY(QString roomId READ roomId WRITE setRoomId NOTIFY changed)
  Q_PROPERTY(bool found READ found NOTIFY changed)
  Q_PROPERTY(QString name READ name NOTIFY changed)
  Q_PROPERTY(bool shared READ shared NOTIFY changed)
  Q_PROPERTY(bool dedicated READ dedicated NOTIFY changed)
  Q_PROPERTY(bool sharing READ sharing NOTIFY changed)
  Q_PROPERTY(QStringList tabs READ tabs CONSTANT)
  // The chat chooser's rows: "key" (room id), "name", "subtitle", "direct".
  Q_PROPERTY(diz::plugins::KeyedRowModel* chats READ chats CONSTANT)

 public:
  explicit TripDetailController(QObject* parent = nullptr);
  ~TripDetailController() override;

  QString tripId() const { return m_tripId; }
  void setTripId(const QString& tripId);
  QString roomId() const { return m_roomId; }
  void setRoomId(const QString& roomId);
  // A test's stores in place of the account's.
  void setStores(PersonalTravelStore* personal, std::shared_ptr<TravelRoomStore> room);
  // A test's steps of a share in place of the account's.
  void setShareSteps(std::function<TripShareSteps()> steps) { m_shareSteps = std::move(steps); }
  // A test's candidates' sources in place of the account's.
  struct ChatSources {
    std::function<QList<backend::DizRoom>()> postable;
    std::function<bool(const QString&)> mayManageTools;
    std::function<bool(const QString&)> hasTravel;
  };
  void setChatSources(ChatSources sources) { m_chatSources = std::move(sources); }
  void setDedicatedTest(std::function<bool(const QString&)> dedicated) { m_dedicated = std::move(dedicated); }
  // Run when the screen goes; unset: the account's reminders planned anew.
  void setReplan(std::function<void()> replan) { m_replan = std::move(replan); }

  TravelStore* store() const;
  // The room's store, kept by a write that may outlive the screen; none for a personal trip.
  std::shared_ptr<TravelRoomStore> roomStore() const { return m_roomId.isEmpty() ? nullptr : m_binding.store(); }
  std::optional<TravelTrip> trip() const;
  bool found() const { return trip().has_value(); }
  QString name() const;
  bool shared() const { return !m_roomId.isEmpty(); }
  bool dedicated() const;
  bool sharing() const { return m_sharing; }
  QStringList tabs() const;
  KeyedRowModel* chats() { return &m_chats; }

  Q_INVOKABLE void fillEdit(diz::plugins::travel::TripFormController* form) const;
  // "Sichern": false (the dialog stays, the failure in the snack bar) when the save failed.
  Q_INVOKABLE void saveEdit(diz::plugins::travel::TripFormController* form);
  QCoro::Task<bool> runSave(TripDraft draft);
  // "Mitreisende" / "Reise teilen": the member sheet, the snack of an ordinary chat, or the share
  // sheet of a personal trip.
  Q_INVOKABLE void shareOrMembers();
  // "An bestehenden Chat hängen": the chooser, or the snack when no chat fits.
  Q_INVOKABLE void chooseChat();
  QList<ShareCandidate> candidates() const;
  // A share's end: "new" without a room, else into the chosen chat.
  Q_INVOKABLE void shareNew();
  Q_INVOKABLE void shareInto(const QString& roomId);
  QCoro::Task<bool> runShare(std::optional<QString> roomId);
  // The questions of the delete button.
  Q_INVOKABLE QString deleteMessage() const;
  Q_INVOKABLE QString deleteQuestion() const;
  Q_INVOKABLE void deleteTrip();
  QCoro::Task<bool> runDelete();

  // The store a share answered and whether the member sheet opens there.
  QString replacedBy() const { return m_replacedBy; }

 signals:
  void changed();
  void membersRequested();
  void shareSheetRequested();
  void chooserRequested();
  void closeRequested();
  // The edit dialog's answer: closes on true.
  void saved(bool done);
  // The trip now lives in `roomId`: this screen gives way to the trip's screen there (the member
  // sheet open after a new group).
  void replaced(const QString& roomId, bool memberSheet);

 private:
  void follow();
  void redraw() { emit changed(); }

  QString m_tripId;
  QString m_roomId;
  PersonalTravelStore* m_personal = nullptr;
  bool m_testStores = false;
  bool m_followed = false;
  RoomStoreBinding<TravelRoomStore> m_binding;
  QMetaObject::Connection m_personalRevision;
  KeyedRowModel m_chats;
  bool m_sharing = false;
  // The new group an earlier share of this trip made but could not fill; a new share goes there.
  QString m_madeRoom;
  QString m_replacedBy;
  std::function<TripShareSteps()> m_shareSteps;
  ChatSources m_chatSources;
  std::function<bool(const QString&)> m_dedicated;
  std::function<void()> m_replan;
  backend::LifetimeToken m_lifetime{"TripDetailController"};
};

// The user's own planner: every travel room's trips ("Geteilte Reisen") and the personal ones.
class TripScreenController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(diz::plugins::KeyedRowModel* shared READ shared CONSTANT)
  Q_PROPERTY(diz::plugins::KeyedRowModel* upcoming READ upcoming CONSTANT)
  Q_PROPERTY(diz::plugins::KeyedRowModel* past READ past CONSTANT)
  Q_PROPERTY(bool empty READ empty NOTIFY changed)
  Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)

 public:
  explicit TripScreenController(QObject* parent = nullptr);
  ~TripScreenController() override;

  // A test's sources in place of the account's.
  struct Sources {
    PersonalTravelStore* personal = nullptr;
    std::function<QStringList()> travelRoomIds;
    std::function<std::shared_ptr<TravelRoomStore>(const QString&)> storeFor;
    // The joined members of a room; -1 for an unknown room.
    std::function<qint64(const QString&)> members;
  };
  void setSources(Sources sources) { m_sources = std::move(sources); }
  void setClock(TravelClock now) { m_now = std::move(now); }

  bool loading() const { return m_loading; }
  bool refreshing() const { return m_refreshing; }
  KeyedRowModel* shared() { return &m_shared; }
  KeyedRowModel* upcoming() { return &m_upcoming; }
  KeyedRowModel* past() { return &m_past; }
  bool empty() const;
  QStringList loadedRoomIds() const { return m_stores.keys(); }

  // The personal trips, then the travel rooms; once at start.
  Q_INVOKABLE void load();
  QCoro::Task<void> runLoad();
  // Pull to refresh, a trip screen closed, a changed set of travel rooms.
  Q_INVOKABLE void refresh();
  QCoro::Task<void> loadTravelRooms();
  // A notice of the rooms: a refresh when the travel rooms are not the loaded ones.
  void roomsChanged();
  // "Erstellen": false (the dialog stays, the failure in the snack bar) when the save failed.
  Q_INVOKABLE void addTrip(diz::plugins::travel::TripFormController* form);
  QCoro::Task<bool> runAdd(TripDraft draft);
  Q_INVOKABLE QString deleteQuestion(const QString& tripId) const;
  Q_INVOKABLE void deletePersonalTrip(const QString& tripId);
  QCoro::Task<bool> runDelete(QString tripId);
  // Pushes the trip's screen: on its room's store, or the personal one for an empty room.
  Q_INVOKABLE void openTrip(const QString& tripId, const QString& roomId);
  void redraw();

 signals:
  void changed();
  // The dialog's answer: closes on true.
  void added(bool done);

 private:
  PersonalTravelStore* personal() const;
  QStringList travelRoomIdsNow() const;

  Sources m_sources;
  bool m_loading = true;
  bool m_refreshing = false;
  bool m_roomsLoading = false;
  bool m_roomsAgain = false;
  // Completes when the running pass over the travel rooms ends; a call meanwhile waits for it.
  std::shared_ptr<backend::OneShot> m_roomsPass;
  QHash<QString, std::shared_ptr<TravelRoomStore>> m_stores;
  QHash<QString, QMetaObject::Connection> m_revisions;
  QMetaObject::Connection m_rooms;
  KeyedRowModel m_shared;
  KeyedRowModel m_upcoming;
  KeyedRowModel m_past;
  TravelClock m_now;
  backend::LifetimeToken m_lifetime{"TripScreenController"};
};

}  // namespace diz::plugins::travel
