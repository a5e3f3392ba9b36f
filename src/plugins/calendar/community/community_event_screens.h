#pragma once

// The community events screen of a room (the room plugin "community_events", opened on the
// space's module page with the space as its room): the proposals the user may act on, the
// upcoming events with their answers, the answer buttons, the moderator's publish, reject and
// remove, and the proposal form. The screen reads the room's state at every build and builds
// again after each of its actions and when the state of its types changes.

#include "backend/base/lifetime_token.h"
#include "plugins/calendar/community/community_event_records.h"
#include "plugins/framework/screens/keyed_row_model.h"
#include "plugins/framework/screens/room_state_watch.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class RoomsFacade;
}

namespace diz::plugins::calendar {

// The screen's words by name, each from its inline map of the seven languages; "" for an unknown
// name.
QString communityWord(const QString& name);

// date · start–end on one local day, else date start – date end; the date in the skeleton
// "yMMMMEEEEd", the times in "Hm" of the language.
QString formatEventTimeRange(const QDateTime& start, const QDateTime& end, const QString& languageCode);
QString formatEventTimeRange(const QDateTime& start, const QDateTime& end);
// The proposer as shown: the member's display name, else the id without its "@" and server.
QString proposerNameOf(const QString& userId, const std::optional<QString>& displayName);
// "n Zusagen · m vielleicht" in the current language.
QString rsvpCountLine(int yes, int maybe);

class CommunityEventService;

// What one build of the screen shows: the proposals' and the events' rows (the answers read once
// and grouped by event) and whether the own user moderates the room.
struct CommunityScreenRows {
  bool moderator = false;
  QList<QVariantMap> requests;
  QList<QVariantMap> events;
};
CommunityScreenRows buildCommunityRows(CommunityEventService& service, backend::RoomsFacade& rooms,
                                       const QString& roomId, const QString& languageCode);
// The proposer's name of the room's member.
QString proposerNameIn(backend::RoomsFacade& rooms, const QString& roomId, const QString& userId);

class CommunityWords : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE static QString of(const QString& name);
  // "„" + title + "“ wird für alle entfernt." in the current language.
  Q_INVOKABLE static QString removeQuestion(const QString& title);
  // The answer button's colour: green, amber, red.
  Q_INVOKABLE static QString answerColour(const QString& status);
};

class CommunityEventsController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString roomId READ roomId WRITE setRoomId NOTIFY roomIdChanged)
  Q_PROPERTY(bool roomFound READ roomFound NOTIFY changed)
  Q_PROPERTY(bool moderator READ moderator NOTIFY changed)
  // "Zur Freigabe" or "Deine Vorschläge".
  Q_PROPERTY(QString requestsTitle READ requestsTitle NOTIFY changed)
  // Per proposal: "key", "title", "time", "location", "proposer" ("" when not shown), "description".
  Q_PROPERTY(diz::plugins::KeyedRowModel* requests READ requests CONSTANT)
  // Per event: the same, "counts" and "answer" ("yes", "maybe", "no" or "").
  Q_PROPERTY(diz::plugins::KeyedRowModel* events READ events CONSTANT)
  // Actions still running.
  Q_PROPERTY(int inFlight READ inFlight NOTIFY inFlightChanged)

 public:
  explicit CommunityEventsController(QObject* parent = nullptr);

  QString roomId() const { return m_roomId; }
  void setRoomId(const QString& roomId);
  bool roomFound() const { return m_roomFound; }
  bool moderator() const { return m_moderator; }
  QString requestsTitle() const;
  KeyedRowModel* requests() { return &m_requests; }
  KeyedRowModel* events() { return &m_events; }
  int inFlight() const { return m_inFlight; }
  // How many times the lists were built.
  int builds() const { return m_builds; }

  Q_INVOKABLE void rebuild();
  // Sets the answer, or takes it back when it is the own one.
  Q_INVOKABLE void answer(const QString& eventId, const QString& status);
  Q_INVOKABLE void approve(const QString& eventId);
  Q_INVOKABLE void reject(const QString& eventId);
  Q_INVOKABLE void withdraw(const QString& eventId);
  // After the question was answered yes.
  Q_INVOKABLE void remove(const QString& eventId);
  // The form's result: proposes, and publishes at once for a moderator.
  Q_INVOKABLE void propose(const QVariantMap& result);
  Q_INVOKABLE QString proposerName(const QString& userId) const;

  QCoro::Task<void> runAnswer(QString eventId, QString status);
  QCoro::Task<void> runPropose(QVariantMap result);

 signals:
  void roomIdChanged();
  void changed();
  void inFlightChanged();

 private:
  QCoro::Task<void> runAction(std::function<QCoro::Task<void>()> action);
  void start();

  QString m_roomId;
  bool m_roomFound = false;
  bool m_moderator = false;
  int m_inFlight = 0;
  int m_builds = 0;
  KeyedRowModel m_requests;
  KeyedRowModel m_events;
  std::unique_ptr<RoomStateWatch> m_watch;
  backend::LifetimeToken m_lifetime{"CommunityEventsController"};
};

// The proposal form's values: the date (tomorrow at first, from yesterday to 730 days ahead),
// the start 18:00 and the end 20:00.
class CommunityEventFormController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
  Q_PROPERTY(QString date READ dateIso NOTIFY changed)
  Q_PROPERTY(QString firstDay READ firstDay NOTIFY changed)
  Q_PROPERTY(QString lastDay READ lastDay NOTIFY changed)
  Q_PROPERTY(QString startText READ startText NOTIFY changed)
  Q_PROPERTY(QString endText READ endText NOTIFY changed)
  Q_PROPERTY(int startHour READ startHour NOTIFY changed)
  Q_PROPERTY(int startMinute READ startMinute NOTIFY changed)
  Q_PROPERTY(int endHour READ endHour NOTIFY changed)
  Q_PROPERTY(int endMinute READ endMinute NOTIFY changed)

 public:
  explicit CommunityEventFormController(QObject* parent = nullptr);

  void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }
  QString dateText() const;
  QString dateIso() const { return m_date.toString(Qt::ISODate); }
  QString firstDay() const { return m_first.toString(Qt::ISODate); }
  QString lastDay() const { return m_last.toString(Qt::ISODate); }
  QString startText() const;
  QString endText() const;
  int startHour() const { return m_startMinutes / 60; }
  int startMinute() const { return m_startMinutes % 60; }
  int endHour() const { return m_endMinutes / 60; }
  int endMinute() const { return m_endMinutes % 60; }

  // The start values, taken now.
  Q_INVOKABLE void start();
  Q_INVOKABLE void setDate(int year, int month, int day);
  Q_INVOKABLE void setStartTime(int hour, int minute);
  Q_INVOKABLE void setEndTime(int hour, int minute);
  // {"title", "location", "description" (trimmed), "start", "end"}; empty for a blank title. An
  // end not after the start moves 24 hours on.
  Q_INVOKABLE QVariantMap result(const QString& title, const QString& location, const QString& description) const;

 signals:
  void changed();

 private:
  QDateTime now() const { return m_now ? m_now() : QDateTime::currentDateTime(); }

  std::function<QDateTime()> m_now;
  QDate m_date;
  QDate m_first;
  QDate m_last;
  int m_startMinutes = 18 * 60;
  int m_endMinutes = 20 * 60;
};

}  // namespace diz::plugins::calendar
