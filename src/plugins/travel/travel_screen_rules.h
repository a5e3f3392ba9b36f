#pragma once

// What the travel screens decide without a screen: which trips are upcoming or past at one
// reading of the current moment, the trip card's lines and counters, the planner's empty view,
// the trip dialogs' dates and the chats a personal trip may be shared into.

#include "backend/base/backend_models.h"
#include "plugins/travel/travel_store.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace diz::plugins::travel {

// The moment a trip ends or starts, in local time.
QDateTime tripMoment(const RecordTime& time);

// Upcoming: the end lies strictly after `now`, earliest start first. Past: every other trip,
// latest start first. A trip ending at `now` is past.
struct TripSplit {
  QList<TravelTrip> upcoming;
  QList<TravelTrip> past;
};
TripSplit splitTrips(QList<TravelTrip> trips, const QDateTime& now);
// Earliest start first; equal starts by id, so the order is stable.
void sortByStart(QList<TravelTrip>& trips);

// "dd. MMM yyyy – dd. MMM yyyy" in the app's date locale.
QString tripDateRange(const TravelTrip& trip);
// "dd.MM.yyyy" of the dialogs' date fields.
QString tripDayText(const QDateTime& moment);

// The trip card's values: "key" (the trip id), "name", "destination", "dates", "legs", "stays",
// "packed", "packing" (all items), "counters" (whether the counter row shows), "shared",
// "members" (-1 when no count is shown) and "roomId" (empty for a personal trip).
QVariantMap tripCardRow(const TravelStore& store, const TravelTrip& trip, const QString& roomId = {},
                        qint64 members = -1);
// The same from the counters of the trip's store (TravelStore::tripCounters), for many cards.
QVariantMap tripCardRow(const TripCounters& counters, const TravelTrip& trip, const QString& roomId = {},
                        qint64 members = -1);
// The instant of a trip's start as its sort compares it (milliseconds, as tripMoment holds it),
// the local time read in the zone `instants` took.
qint64 tripStartKey(TravelInstants& instants, const TravelTrip& trip);

// The room planner's empty view, chosen by the undecryptable count.
struct PlannerEmptyView {
  bool locked = false;
  QString title;
  QString text;
  QString counts;
};
PlannerEmptyView plannerEmptyView(int loaded, int travel, int undecryptable);

// The working values of the trip dialogs. A picked day is that day's local midnight; a start
// picked after the end moves the end to it in every dialog.
struct TripDraft {
  QString name;
  QString destination;
  QString notes;
  QDateTime start;
  QDateTime end;

  // Empty texts, start `now`, end seven days later at the same time of day.
  static TripDraft fresh(const QDateTime& now);
  static TripDraft of(const TravelTrip& trip);
  bool confirmable() const { return !name.trimmed().isEmpty(); }
  void pickStart(const QDate& day);
  void pickEnd(const QDate& day);
  // The trip with the trimmed texts under `id`.
  TravelTrip toTrip(const QString& id) const;
};
// The pickers' limits.
inline const QDate kFirstTripDay{2020, 1, 1};
inline const QDate kLastTripDay{2100, 1, 1};

// A chat a personal trip may be shared into.
struct ShareCandidate {
  QString roomId;
  QString name;
  bool direct = false;
  qint64 members = 0;
};
// The postable rooms, in their order, where the user may switch tools and that have no travel
// planner yet.
QList<ShareCandidate> shareCandidates(const QList<backend::DizRoom>& postable,
                                      const std::function<bool(const QString&)>& mayManageTools,
                                      const std::function<bool(const QString&)>& hasTravel);
// "{n} Mitglieder" for a group, "1:1-Chat" for a direct chat.
QString shareCandidateLine(const ShareCandidate& candidate);

// The question of a shared trip's deletion, with the name quoted.
QString sharedTripDeleteMessage(const QString& name);
// The question of a personal trip's deletion: "\"<name>\"?".
QString personalTripDeleteQuestion(const QString& name);

}  // namespace diz::plugins::travel
