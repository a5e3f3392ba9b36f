#pragma once

// The attendance screens: a space's lists (the room plugin "anwesenheit") with the form of a new
// list and deletion behind the shown code; one list's screen ("/anwesenheit/:spaceId" with
// "listeId") with its sessions, the numbers per member and the two exports; the session sheet in
// which ticks and guests are written; the series dialog and the list's settings. Every screen
// reads the room's state when it opens and after its own writes. Creating and deleting lists is
// offered only to a member whose level reaches the room's level for lists, which the server
// enforces; sessions are edited from level 50; a member below it with self check-in ticks only
// his own row.

#include "backend/base/lifetime_token.h"
#include "people/avatar/pending_value.h"
#include "plugins/attendance/attendance_records.h"
#include "plugins/attendance/attendance_stats.h"
#include "plugins/framework/places/space_places.h"
#include "plugins/framework/screens/keyed_row_model.h"
#include "plugins/framework/share/file_share_sheet.h"
#include "spaces/space_structure.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace diz::plugins {
class RoomStateWatch;
}

namespace diz::plugins::attendance {

class AttendanceWords : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE static QString of(const QString& name);
  Q_INVOKABLE static QString level(int level);
};

// "/anwesenheit/" + the space + "?listeId=" + the list, encoded.
QString attendanceRoute(const QString& spaceId, const QString& listId);
// The card's second line: "Channel: " with the channel's name, else "Ordner: " with the
// section's name; the target's id where the name is unknown or empty.
QString attendanceTargetLine(const AttendanceList& list, const QString& channelName,
                             const QList<rooms::SpaceSection>& sections);
// A session card's figures: "3/5", green only when all are present and there is anyone.
QString attendanceCountText(int present, int total);
bool attendanceCountFull(int present, int total);
// The first character of the name in upper case, "?" for an empty name.
QString avatarLetter(const QString& name);
// A member's name where the room gives none: the user id's local part.
QString localPartOf(const QString& userId);
// Whether the settings' working values change the list: another switch or level, or roles that
// differ element by element.
bool attendanceSettingsChanged(const AttendanceList& list, const AttendanceList& changed);

// The screen's rules by the own level and the list.
struct AttendanceRights {
  bool canEdit = false;
  bool canMark = false;
  bool statsVisible = false;
};
AttendanceRights attendanceRights(qint64 ownLevel, const std::optional<AttendanceList>& list);

// One row of the session sheet.
struct SheetRowState {
  QString id;
  QString name;
  bool present = false;
  bool busy = false;
};
// The rows of the sheet: "key", "name", "letter", "guest", "present", "busy", "tickable" (the
// box: with canMark, and for a member who does not manage the room only on his own row).
QList<QVariantMap> attendanceSheetRows(const QList<SheetRowState>& rows, bool canMark, bool canManage,
                                       const QString& ownUserId);
// A tick's redraw: the row of `id` among such rows with its tick and busy mark replaced; the
// others stay as they are.
void markSheetRow(QList<QVariantMap>& rows, const QString& id, bool present, bool busy);

// --- the lists of a space ---

class AttendanceListsController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY spaceIdChanged)
  Q_PROPERTY(bool spaceFound READ spaceFound NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  // The own level reaches the room's level for lists: "+" and the delete buttons.
  Q_PROPERTY(bool canManage READ canManage NOTIFY changed)
  // Per list: "key" (its id), "name", "target".
  Q_PROPERTY(diz::plugins::KeyedRowModel* lists READ lists CONSTANT)

 public:
  explicit AttendanceListsController(QObject* parent = nullptr);
  ~AttendanceListsController() override;

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  bool spaceFound() const { return m_spaceFound; }
  bool loading() const { return m_loading; }
  bool canManage() const { return m_canManage; }
  KeyedRowModel* lists() { return &m_rows; }

  Q_INVOKABLE void reload();
  // The form's result.
  Q_INVOKABLE void create(const QVariantMap& result);
  // After the code was confirmed.
  Q_INVOKABLE void deleteList(const QString& listId);
  Q_INVOKABLE void openList(const QString& listId);

  QCoro::Task<void> load();
  QCoro::Task<bool> runCreate(QVariantMap result);
  QCoro::Task<void> runDelete(QString listId);

 signals:
  void spaceIdChanged();
  void changed();

 private:
  void redraw();

  QString m_spaceId;
  bool m_spaceFound = false;
  bool m_loading = true;
  bool m_canManage = false;
  // The newest read: an older one that finishes later is dropped.
  int m_loadRun = 0;
  std::unique_ptr<RoomStateWatch> m_watch;
  QList<AttendanceList> m_shown;
  QList<rooms::SpaceSection> m_sections;
  KeyedRowModel m_rows;
  backend::LifetimeToken m_lifetime{"AttendanceListsController"};
};

// The form of a new list: name, the two switches, the minimum level, the role chips, "Channel" or
// "Ordner" and the target's radio rows; submit gives the result or nothing.
class AttendanceListEditorController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY spaceIdChanged)
  Q_PROPERTY(bool spaceFound READ spaceFound NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
  Q_PROPERTY(bool selfCheckIn READ selfCheckIn WRITE setSelfCheckIn NOTIFY changed)
  Q_PROPERTY(bool statsPublic READ statsPublic WRITE setStatsPublic NOTIFY changed)
  Q_PROPERTY(int minViewLevel READ minViewLevel WRITE setMinViewLevel NOTIFY changed)
  // "channel" or "section".
  Q_PROPERTY(QString targetType READ targetType WRITE setTargetType NOTIFY changed)
  Q_PROPERTY(QString targetId READ targetId WRITE setTargetId NOTIFY changed)
  // "key" (the id), "name", "selected".
  Q_PROPERTY(diz::plugins::KeyedRowModel* targets READ targets CONSTANT)
  Q_PROPERTY(diz::plugins::KeyedRowModel* roles READ roles CONSTANT)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)

 public:
  explicit AttendanceListEditorController(QObject* parent = nullptr);

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  bool spaceFound() const { return m_spaceFound; }
  bool loading() const { return m_loading; }
  QString name() const { return m_name; }
  void setName(const QString& name);
  bool selfCheckIn() const { return m_selfCheckIn; }
  void setSelfCheckIn(bool on);
  bool statsPublic() const { return m_statsPublic; }
  void setStatsPublic(bool on);
  int minViewLevel() const { return m_minViewLevel; }
  void setMinViewLevel(int level);
  QString targetType() const { return m_targetType; }
  void setTargetType(const QString& type);
  QString targetId() const { return m_targetId; }
  void setTargetId(const QString& id);
  KeyedRowModel* targets() { return &m_targets; }
  KeyedRowModel* roles() { return &m_roleRows; }
  QString emptyText() const;
  QStringList allowedRoles() const { return m_allowedRoles; }

  // A fresh form and the choices read (installedSpacePlaces()).
  Q_INVOKABLE void start();
  // Selecting appends the role, deselecting removes it.
  Q_INVOKABLE void toggleRole(const QString& roleId);
  // {"name", "targetType", "targetId", "selfCheckIn", "statsPublic", "minViewLevel",
  // "allowedRoles"}; empty without a name or a target.
  Q_INVOKABLE QVariantMap submit() const;
  // A failed section load shows its text and takes the cached sections.
  QCoro::Task<void> loadChoices(SpacePlacesSources sources);

 signals:
  void spaceIdChanged();
  void changed();

 private:
  void drawChoices();

  QString m_spaceId;
  bool m_spaceFound = false;
  bool m_loading = true;
  QString m_name;
  bool m_selfCheckIn = false;
  bool m_statsPublic = false;
  int m_minViewLevel = 0;
  QString m_targetType = kTargetChannel;
  QString m_targetId;
  QStringList m_allowedRoles;
  QList<QPair<QString, QString>> m_channels;
  QList<rooms::SpaceSection> m_sections;
  QList<rooms::SpaceRole> m_roles;
  KeyedRowModel m_targets;
  KeyedRowModel m_roleRows;
  backend::LifetimeToken m_lifetime{"AttendanceListEditorController"};
};

// --- one list ---

class AttendanceScreenController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY idsChanged)
  Q_PROPERTY(QString listId READ listId WRITE setListId NOTIFY idsChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(bool hasList READ hasList NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY changed)
  Q_PROPERTY(bool canMark READ canMark NOTIFY changed)
  Q_PROPERTY(bool statsVisible READ statsVisible NOTIFY changed)
  Q_PROPERTY(int memberCount READ memberCount NOTIFY changed)
  // Per session, latest first: "key", "title", "day", "date", "count", "full".
  Q_PROPERTY(diz::plugins::KeyedRowModel* sessions READ sessions CONSTANT)
  // Per member and guest, most present first: "key", "name", "letter", "ratio", "count", "percent".
  Q_PROPERTY(diz::plugins::KeyedRowModel* stats READ stats CONSTANT)
  Q_PROPERTY(diz::plugins::FileShareSheet* shareSheet READ shareSheet CONSTANT)
  Q_PROPERTY(bool saveAsked READ saveAsked NOTIFY saveChanged)
  Q_PROPERTY(QString saveTitle READ saveTitle NOTIFY saveChanged)
  Q_PROPERTY(QUrl saveUrl READ saveUrl NOTIFY saveChanged)

 public:
  explicit AttendanceScreenController(QObject* parent = nullptr);
  ~AttendanceScreenController() override;

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  QString listId() const { return m_listId; }
  void setListId(const QString& listId);
  bool loading() const { return m_loading; }
  bool hasList() const { return m_list.has_value(); }
  QString title() const;
  bool canEdit() const { return rights().canEdit; }
  bool canMark() const { return rights().canMark; }
  bool statsVisible() const { return rights().statsVisible; }
  int memberCount() const { return static_cast<int>(allMembers().size()); }
  KeyedRowModel* sessions() { return &m_sessionRows; }
  KeyedRowModel* stats() { return &m_statRows; }
  FileShareSheet* shareSheet() { return &m_share; }
  bool saveAsked() const { return m_saveAsked; }
  QString saveTitle() const { return m_saveTitle; }
  QUrl saveUrl() const;

  const std::optional<AttendanceList>& list() const { return m_list; }
  const QList<AttendanceSession>& sessionList() const { return m_sessions; }
  std::optional<AttendanceSession> session(const QString& sessionId) const;
  // The room's members, then the list's guests.
  AttendanceMembers allMembers() const;
  QString ownUserId() const;

  Q_INVOKABLE void reload();
  Q_INVOKABLE void deleteSession(const QString& sessionId);
  // The series dialog's result.
  Q_INVOKABLE void addSessions(const QVariantMap& result);
  Q_INVOKABLE void exportCsv();
  Q_INVOKABLE void exportPdf();
  // The save dialog's answer (an empty url: cancelled).
  Q_INVOKABLE void answerSave(const QUrl& target);
  // The settings dialog's working values {"selfCheckIn", "statsPublic", "minViewLevel",
  // "allowedRoles"}: shown at once, written when they change something; a failed write reloads.
  Q_INVOKABLE void saveSettings(const QVariantMap& values);
  // After the code was confirmed: the list and its sessions go, then the screen closes.
  Q_INVOKABLE void deleteList();

  QCoro::Task<void> load();
  QCoro::Task<void> runDeleteSession(QString sessionId);
  QCoro::Task<void> runAddSessions(QVariantMap result);
  QCoro::Task<void> runExportCsv();
  QCoro::Task<void> runExportPdf();
  QCoro::Task<void> runSaveSettings(QVariantMap values);
  QCoro::Task<void> runDeleteList();
  // One tick of the sheet, built on `base`: the written session, which the screen shows.
  QCoro::Task<AttendanceSession> writePresence(AttendanceSession base, QString memberId, bool present);
  QCoro::Task<AttendanceList> addGuest(QString name);
  QCoro::Task<AttendanceList> removeGuest(QString guestId);

 signals:
  void idsChanged();
  void changed();
  void saveChanged();
  // The list is gone: the screen gives way.
  void closed();

 private:
  AttendanceRights rights() const;
  void redraw();
  void watch();
  QCoro::Task<std::optional<QString>> askSavePath(QString title, QString proposedName);

  QString m_spaceId;
  QString m_listId;
  bool m_loading = true;
  int m_loadRun = 0;
  std::unique_ptr<RoomStateWatch> m_watch;
  std::optional<AttendanceList> m_list;
  QList<AttendanceSession> m_sessions;
  AttendanceMembers m_members;
  qint64 m_ownLevel = 0;
  KeyedRowModel m_sessionRows;
  KeyedRowModel m_statRows;
  FileShareSheet m_share;
  bool m_saveAsked = false;
  QString m_saveTitle;
  QString m_saveName;
  avatar::PendingValue<QString> m_savePath;
  backend::LifetimeToken m_lifetime{"AttendanceScreenController"};
};

// The sheet of one session: a row per member and guest with its tick, "Gast hinzufügen" for
// those who manage the room, a guest's removal on a long press. Every tick of one opening builds
// on the session the previous tick returned; a tap on a row whose tick is being written does
// nothing; a failed tick puts the box back and shows the error.
class AttendanceSessionSheetController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool shown READ shown NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString date READ date NOTIFY changed)
  Q_PROPERTY(QString count READ count NOTIFY changed)
  Q_PROPERTY(bool canMark READ canMark NOTIFY changed)
  Q_PROPERTY(bool canManage READ canManage NOTIFY changed)
  Q_PROPERTY(diz::plugins::KeyedRowModel* rows READ rows CONSTANT)

 public:
  explicit AttendanceSessionSheetController(QObject* parent = nullptr);

  bool shown() const { return m_screen != nullptr; }
  QString title() const { return m_session.title; }
  QString date() const;
  QString count() const;
  bool canMark() const { return m_canMark; }
  bool canManage() const { return m_canManage; }
  KeyedRowModel* rows() { return &m_rows; }
  const AttendanceSession& session() const { return m_session; }
  QSet<QString> present() const { return m_present; }

  // Opens the sheet over the screen's session.
  Q_INVOKABLE void open(diz::plugins::attendance::AttendanceScreenController* screen, const QString& sessionId);
  Q_INVOKABLE void close();
  Q_INVOKABLE void toggle(const QString& memberId);
  // False for a blank name (the dialog stays).
  Q_INVOKABLE bool addGuest(const QString& name);
  Q_INVOKABLE void removeGuest(const QString& guestId);
  Q_INVOKABLE QString guestQuestion(const QString& guestId) const;

  QCoro::Task<void> runToggle(QString memberId, bool present);
  QCoro::Task<void> runAddGuest(QString name);
  QCoro::Task<void> runRemoveGuest(QString guestId);

 signals:
  void changed();

 private:
  void redraw();
  // The screen read the room afresh: with no tick or guest being written, the sheet takes the
  // session, the members and the rights as they now are.
  void follow();
  // Only the row of one id, after its tick changed.
  void redrawRow(const QString& id);
  QString nameOf(const QString& id) const;

  QPointer<AttendanceScreenController> m_screen;
  AttendanceSession m_session;
  AttendanceSession m_written;
  QSet<QString> m_present;
  QSet<QString> m_busy;
  AttendanceMembers m_members;
  QString m_ownUserId;
  bool m_canMark = false;
  bool m_canManage = false;
  // Guest additions and removals under way.
  int m_guestWrites = 0;
  QMetaObject::Connection m_following;
  QList<QVariantMap> m_shownRows;
  KeyedRowModel m_rows;
  backend::LifetimeToken m_lifetime{"AttendanceSessionSheetController"};
};

// "Termin hinzufügen": title, "Einzel" / "Wöchentlich" / "Monatlich", the start, the weekday
// chips and "Bis zum". A later start moves "Bis zum" 84 days behind it.
class AttendanceSeriesForm : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
  // "single", "weekly" or "monthly".
  Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY changed)
  // "dd.MM.yyyy" and, for the picker, "yyyy-MM-dd".
  Q_PROPERTY(QString startText READ startText NOTIFY changed)
  Q_PROPERTY(QString untilText READ untilText NOTIFY changed)
  Q_PROPERTY(QString startDay READ startDay NOTIFY changed)
  Q_PROPERTY(QString untilDay READ untilDay NOTIFY changed)
  Q_PROPERTY(QVariantList weekdays READ weekdayList NOTIFY changed)
  // Seven characters, Monday first: "1" for a chosen weekday, else "0".
  Q_PROPERTY(QString weekdayMask READ weekdayMask NOTIFY changed)

 public:
  explicit AttendanceSeriesForm(QObject* parent = nullptr);

  QString title() const { return m_title; }
  void setTitle(const QString& title);
  QString mode() const { return m_mode; }
  void setMode(const QString& mode);
  QString startText() const { return m_start.toString(QStringLiteral("dd.MM.yyyy")); }
  QString untilText() const { return m_until.toString(QStringLiteral("dd.MM.yyyy")); }
  QString startDay() const { return m_start.date().toString(Qt::ISODate); }
  QString untilDay() const { return m_until.date().toString(Qt::ISODate); }
  QVariantList weekdayList() const;
  QString weekdayMask() const;
  QDateTime start() const { return m_start; }
  QDateTime until() const { return m_until; }

  // A fresh form at `now` (the current time when invalid).
  Q_INVOKABLE void reset(const QDateTime& now = {});
  Q_INVOKABLE void pickStart(int year, int month, int day);
  Q_INVOKABLE void pickUntil(int year, int month, int day);
  // 1 (Monday) to 7.
  Q_INVOKABLE void toggleWeekday(int weekday);
  // {"title", "mode", "date", "endDate", "weekdays"}; empty for a blank title or a weekly
  // series without a weekday.
  Q_INVOKABLE QVariantMap submit() const;

 signals:
  void changed();

 private:
  QString m_title;
  QString m_mode = QStringLiteral("single");
  QDateTime m_start;
  QDateTime m_until;
  QList<int> m_weekdays;
};

// The list's settings: the two switches, "Mindest-Level" and the role chips (selecting appends).
class AttendanceSettingsForm : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString name READ name NOTIFY changed)
  Q_PROPERTY(bool selfCheckIn READ selfCheckIn WRITE setSelfCheckIn NOTIFY changed)
  Q_PROPERTY(bool statsPublic READ statsPublic WRITE setStatsPublic NOTIFY changed)
  Q_PROPERTY(int minViewLevel READ minViewLevel WRITE setMinViewLevel NOTIFY changed)
  // "key", "name", "selected".
  Q_PROPERTY(diz::plugins::KeyedRowModel* roles READ roles CONSTANT)

 public:
  explicit AttendanceSettingsForm(QObject* parent = nullptr);

  QString name() const { return m_list.name; }
  bool selfCheckIn() const { return m_list.selfCheckIn; }
  void setSelfCheckIn(bool on);
  bool statsPublic() const { return m_list.statsPublic; }
  void setStatsPublic(bool on);
  int minViewLevel() const { return static_cast<int>(m_list.minViewLevel); }
  void setMinViewLevel(int level);
  KeyedRowModel* roles() { return &m_roleRows; }
  QStringList allowedRoles() const { return m_list.allowedRoles; }

  // The screen's list and the space's roles (the installed account's).
  Q_INVOKABLE void open(diz::plugins::attendance::AttendanceScreenController* screen);
  void setUp(const AttendanceList& list, QList<rooms::SpaceRole> roles);
  Q_INVOKABLE void toggleRole(const QString& roleId);
  Q_INVOKABLE QVariantMap values() const;

 signals:
  void changed();

 private:
  void drawRoles();

  AttendanceList m_list;
  QList<rooms::SpaceRole> m_roles;
  KeyedRowModel m_roleRows;
};

}  // namespace diz::plugins::attendance
