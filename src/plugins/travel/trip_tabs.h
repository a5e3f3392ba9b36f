#pragma once

// The five tabs of a trip's page ("Ablauf", "Unterkünfte", "Dokumente", "Packliste", "Budget"),
// the working values of the appointment, leg and stay editors, and the item flows that write what
// the editors answer through the trip's TravelStore. Each tab follows its trip screen
// (TripDetailController), which redraws on every revision of the store, while its page stands in
// front (a hidden tab catches up when it shows again), and keeps its rows in a
// KeyedRowModel, so a tick or a new row changes only that row. A tick, a paid mark or a swipe
// shows at once and reads from the store again when its write ended; a failed one shows its text.

#include "backend/base/lifetime_token.h"
#include "plugins/framework/screens/keyed_row_model.h"
#include "plugins/travel/travel_screens.h"
#include "plugins/travel/trip_item_rules.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace diz::plugins::travel {

// How an appointment, leg or stay editor closed: "save", "delete" or "" (dismissed).
enum class EditorResult { none, save, remove };
EditorResult editorResultOf(const QString& text);

// What happens around each editor, on any TravelStore: the add or update of what an editor
// answered, the document and expense saves that close their sheet only on success, the packing
// rename and the quick writes of the lists. A failure shows its user text while the screen lives.
class TravelItemFlows {
 public:
  struct Parts {
    QPointer<QObject> screen;
    std::function<TravelStore*()> store;
    std::function<QString()> tripId;
    std::function<void()> refresh;
    // What the store needs kept while a write runs (a room's store), or none.
    std::function<std::shared_ptr<void>()> keep;
  };
  explicit TravelItemFlows(Parts parts) : m_parts(std::move(parts)) {}

  // True when the result was written (or nothing had to be); false after a failure.
  QCoro::Task<bool> finishAgenda(std::optional<TravelAgendaItem> existing, AgendaDraft draft, EditorResult result);
  QCoro::Task<bool> finishLeg(std::optional<TravelLeg> existing, LegDraft draft, EditorResult result);
  QCoro::Task<bool> finishStay(std::optional<TravelStay> existing, StayDraft draft, EditorResult result);
  // Through runThenClose: `close` only after the write succeeded.
  QCoro::Task<bool> saveDocument(std::optional<TravelDocument> existing, QString kind, QString ref, QString notes,
                                 std::function<void()> close);
  // False without a description or with an unreadable amount, and nothing is written.
  QCoro::Task<bool> saveExpense(std::optional<TravelExpense> existing, QString category, QString desc,
                                QString amountText, std::function<void()> close);
  // An empty name changes nothing.
  QCoro::Task<bool> renamePacking(TravelPackingItem item, QString name);
  // A write of the lists (a tick, a paid mark, a removal, a new packing item); a failure shows.
  QCoro::Task<bool> quick(std::function<QCoro::Task<void>(TravelStore&)> write);

 private:
  QCoro::Task<bool> run(std::function<QCoro::Task<void>(TravelStore&)> write);

  Parts m_parts;
};

// The working values of "Termin".
class TripAgendaForm : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
  Q_PROPERTY(QString place READ place WRITE setPlace NOTIFY changed)
  Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY changed)
  Q_PROPERTY(bool allDay READ allDay WRITE setAllDay NOTIFY changed)
  Q_PROPERTY(bool editing READ editing NOTIFY changed)
  Q_PROPERTY(bool confirmable READ confirmable NOTIFY changed)
  Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
  Q_PROPERTY(QString fromText READ fromText NOTIFY changed)
  Q_PROPERTY(QString untilText READ untilText NOTIFY changed)
  Q_PROPERTY(bool hasEnd READ hasEnd NOTIFY changed)
  Q_PROPERTY(QString startDay READ startDay NOTIFY changed)
  Q_PROPERTY(int startHour READ startHour NOTIFY changed)
  Q_PROPERTY(int startMinute READ startMinute NOTIFY changed)
  Q_PROPERTY(int endHour READ endHour NOTIFY changed)
  Q_PROPERTY(int endMinute READ endMinute NOTIFY changed)

 public:
  using QObject::QObject;

  QString title() const { return m_draft.title; }
  void setTitle(const QString& text) {
    change([&] { m_draft.title = text; });
  }
  QString place() const { return m_draft.place; }
  void setPlace(const QString& text) {
    change([&] { m_draft.place = text; });
  }
  QString notes() const { return m_draft.notes; }
  void setNotes(const QString& text) {
    change([&] { m_draft.notes = text; });
  }
  bool allDay() const { return m_draft.allDay; }
  void setAllDay(bool on) {
    change([&] { m_draft.setAllDay(on); });
  }
  bool editing() const { return m_existing.has_value(); }
  bool confirmable() const { return m_draft.confirmable(); }
  QString dateText() const;
  QString fromText() const { return m_draft.start.toString(QStringLiteral("HH:mm")); }
  QString untilText() const;
  bool hasEnd() const { return m_draft.end.has_value(); }
  QString startDay() const { return m_draft.start.date().toString(QStringLiteral("yyyy-MM-dd")); }
  int startHour() const { return m_draft.start.time().hour(); }
  int startMinute() const { return m_draft.start.time().minute(); }
  // The end's time, or the start's one hour later.
  int endHour() const { return endOrLater().time().hour(); }
  int endMinute() const { return endOrLater().time().minute(); }

  Q_INVOKABLE void pickDate(int year, int month, int day) {
    change([&] { m_draft.pickDate(QDate(year, month, day)); });
  }
  Q_INVOKABLE void pickStartTime(int hour, int minute) {
    change([&] { m_draft.pickStartTime(QTime(hour, minute)); });
  }
  Q_INVOKABLE void pickEndTime(int hour, int minute) {
    change([&] { m_draft.pickEndTime(QTime(hour, minute)); });
  }
  Q_INVOKABLE void clearEnd() {
    change([&] { m_draft.end.reset(); });
  }

  void start(std::optional<TravelAgendaItem> existing, const QDateTime& now);
  const AgendaDraft& draft() const { return m_draft; }
  const std::optional<TravelAgendaItem>& existing() const { return m_existing; }

 signals:
  void changed();

 private:
  template <class Change>
  void change(Change&& apply) {
    apply();
    emit changed();
  }
  QDateTime endOrLater() const { return m_draft.end ? *m_draft.end : m_draft.start.addSecs(3600); }

  AgendaDraft m_draft;
  std::optional<TravelAgendaItem> m_existing;
};

// The working values of "Fahrt".
class TripLegForm : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY changed)
  Q_PROPERTY(QString from READ from WRITE setFrom NOTIFY changed)
  Q_PROPERTY(QString to READ to WRITE setTo NOTIFY changed)
  Q_PROPERTY(QString booking READ booking WRITE setBooking NOTIFY changed)
  Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY changed)
  Q_PROPERTY(bool editing READ editing NOTIFY changed)
  Q_PROPERTY(bool confirmable READ confirmable NOTIFY changed)
  Q_PROPERTY(QString departureText READ departureText NOTIFY changed)
  Q_PROPERTY(QString arrivalText READ arrivalText NOTIFY changed)
  // The seven modes: "key", "label".
  Q_PROPERTY(QVariantList modes READ modes CONSTANT)

 public:
  using QObject::QObject;

  QString mode() const { return m_draft.mode; }
  void setMode(const QString& mode) {
    change([&] { m_draft.mode = mode; });
  }
  QString from() const { return m_draft.from; }
  void setFrom(const QString& text) {
    change([&] { m_draft.from = text; });
  }
  QString to() const { return m_draft.to; }
  void setTo(const QString& text) {
    change([&] { m_draft.to = text; });
  }
  QString booking() const { return m_draft.booking; }
  void setBooking(const QString& text) {
    change([&] { m_draft.booking = text; });
  }
  QString notes() const { return m_draft.notes; }
  void setNotes(const QString& text) {
    change([&] { m_draft.notes = text; });
  }
  bool editing() const { return m_existing.has_value(); }
  bool confirmable() const { return m_draft.confirmable(); }
  QString departureText() const { return m_draft.departure.toString(QStringLiteral("dd.MM.yyyy HH:mm")); }
  QString arrivalText() const { return m_draft.arrival.toString(QStringLiteral("dd.MM.yyyy HH:mm")); }
  QVariantList modes() const;

  // The picker's start values of a moment: "day" ("yyyy-MM-dd"), "hour", "minute".
  Q_INVOKABLE QVariant departureParts() const { return partsOf(m_draft.departure); }
  Q_INVOKABLE QVariant arrivalParts() const { return partsOf(m_draft.arrival); }
  Q_INVOKABLE void pickDeparture(int year, int month, int day, int hour, int minute) {
    change([&] { m_draft.pickDeparture(QDateTime(QDate(year, month, day), QTime(hour, minute))); });
  }
  Q_INVOKABLE void pickArrival(int year, int month, int day, int hour, int minute) {
    change([&] { m_draft.pickArrival(QDateTime(QDate(year, month, day), QTime(hour, minute))); });
  }

  void start(std::optional<TravelLeg> existing, const QDateTime& now);
  const LegDraft& draft() const { return m_draft; }
  const std::optional<TravelLeg>& existing() const { return m_existing; }

 signals:
  void changed();

 private:
  static QVariantMap partsOf(const QDateTime& moment);
  template <class Change>
  void change(Change&& apply) {
    apply();
    emit changed();
  }

  LegDraft m_draft;
  std::optional<TravelLeg> m_existing;
};

// The working values of "Unterkunft".
class TripStayForm : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
  Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY changed)
  Q_PROPERTY(QString booking READ booking WRITE setBooking NOTIFY changed)
  Q_PROPERTY(QString pin READ pin WRITE setPin NOTIFY changed)
  Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY changed)
  Q_PROPERTY(bool editing READ editing NOTIFY changed)
  Q_PROPERTY(bool confirmable READ confirmable NOTIFY changed)
  Q_PROPERTY(QString arrivalText READ arrivalText NOTIFY changed)
  Q_PROPERTY(QString departureText READ departureText NOTIFY changed)
  Q_PROPERTY(QString arrivalDay READ arrivalDay NOTIFY changed)
  Q_PROPERTY(QString departureDay READ departureDay NOTIFY changed)
  Q_PROPERTY(QString checkInText READ checkInText NOTIFY changed)
  Q_PROPERTY(QString checkOutText READ checkOutText NOTIFY changed)
  Q_PROPERTY(bool hasCheckIn READ hasCheckIn NOTIFY changed)
  Q_PROPERTY(bool hasCheckOut READ hasCheckOut NOTIFY changed)
  // The time pickers' start: the set time, else 15:00 and 11:00, as minutes after midnight.
  Q_PROPERTY(int checkInPickerMinutes READ checkInPickerMinutes NOTIFY changed)
  Q_PROPERTY(int checkOutPickerMinutes READ checkOutPickerMinutes NOTIFY changed)

 public:
  using QObject::QObject;

  QString name() const { return m_draft.name; }
  void setName(const QString& text) {
    change([&] { m_draft.name = text; });
  }
  QString address() const { return m_draft.address; }
  void setAddress(const QString& text) {
    change([&] { m_draft.address = text; });
  }
  QString booking() const { return m_draft.booking; }
  void setBooking(const QString& text) {
    change([&] { m_draft.booking = text; });
  }
  QString pin() const { return m_draft.pin; }
  void setPin(const QString& text) {
    change([&] { m_draft.pin = text; });
  }
  QString notes() const { return m_draft.notes; }
  void setNotes(const QString& text) {
    change([&] { m_draft.notes = text; });
  }
  bool editing() const { return m_existing.has_value(); }
  bool confirmable() const { return m_draft.confirmable(); }
  QString arrivalText() const { return m_draft.arrival.toString(QStringLiteral("dd.MM.yyyy")); }
  QString departureText() const { return m_draft.departure.toString(QStringLiteral("dd.MM.yyyy")); }
  QString arrivalDay() const { return m_draft.arrival.date().toString(QStringLiteral("yyyy-MM-dd")); }
  QString departureDay() const { return m_draft.departure.date().toString(QStringLiteral("yyyy-MM-dd")); }
  QString checkInText() const { return minutesText(m_draft.checkInFrom); }
  QString checkOutText() const { return minutesText(m_draft.checkOutUntil); }
  bool hasCheckIn() const { return m_draft.checkInFrom >= 0; }
  bool hasCheckOut() const { return m_draft.checkOutUntil >= 0; }
  int checkInPickerMinutes() const { return m_draft.checkInFrom >= 0 ? m_draft.checkInFrom : 15 * 60; }
  int checkOutPickerMinutes() const { return m_draft.checkOutUntil >= 0 ? m_draft.checkOutUntil : 11 * 60; }

  Q_INVOKABLE void pickArrival(int year, int month, int day) {
    change([&] { m_draft.pickArrival(QDate(year, month, day)); });
  }
  Q_INVOKABLE void pickDeparture(int year, int month, int day) {
    change([&] { m_draft.pickDeparture(QDate(year, month, day)); });
  }
  Q_INVOKABLE void pickCheckIn(int hour, int minute) {
    change([&] { m_draft.checkInFrom = hour * 60 + minute; });
  }
  Q_INVOKABLE void pickCheckOut(int hour, int minute) {
    change([&] { m_draft.checkOutUntil = hour * 60 + minute; });
  }
  Q_INVOKABLE void clearCheckIn() {
    change([&] { m_draft.checkInFrom = -1; });
  }
  Q_INVOKABLE void clearCheckOut() {
    change([&] { m_draft.checkOutUntil = -1; });
  }

  void start(std::optional<TravelStay> existing, const QDateTime& now);
  const StayDraft& draft() const { return m_draft; }
  const std::optional<TravelStay>& existing() const { return m_existing; }

 signals:
  void changed();

 private:
  static QString minutesText(int minutes) { return minutes >= 0 ? formatClockMinutes(minutes) : QStringLiteral("—"); }
  template <class Change>
  void change(Change&& apply) {
    apply();
    emit changed();
  }

  StayDraft m_draft;
  std::optional<TravelStay> m_existing;
};

// What every tab shares: the trip screen it follows, the flows over its store, the clock.
class TripTab : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(diz::plugins::travel::TripDetailController* trip READ trip WRITE setTrip NOTIFY tripChanged)
  Q_PROPERTY(diz::plugins::KeyedRowModel* rows READ rows CONSTANT)
  Q_PROPERTY(bool empty READ empty NOTIFY changed)
  // Whether the tab's page stands in front; a hidden tab reads the store again only once it shows.
  Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)

 public:
  TripTab(QList<QByteArray> roles, QObject* parent);

  TripDetailController* trip() const { return m_trip; }
  void setTrip(TripDetailController* trip);
  KeyedRowModel* rows() { return &m_rows; }
  bool empty() const { return m_rows.rowCountValue() == 0; }
  bool shown() const { return m_shown; }
  void setShown(bool shown);
  void setClock(TravelClock now) { m_now = std::move(now); }

  // The rows from the store as it is now.
  void rebuild();

 signals:
  void tripChanged();
  void changed();
  void shownChanged();

 protected:
  TravelStore* store() const { return m_trip ? m_trip->store() : nullptr; }
  QString tripId() const { return m_trip ? m_trip->tripId() : QString(); }
  QDateTime now() const { return m_now ? m_now() : QDateTime::currentDateTime(); }
  TravelItemFlows& flows() { return m_flows; }
  // The tab's rows; each tab names its own.
  virtual QList<QVariantMap> collect(const TravelStore& store);
  // A list write shown at once: `ended` drops what the rows showed ahead of the store once the
  // write ended, and the rows read the store again (the stored state after a failure).
  void runQuick(std::function<QCoro::Task<void>(TravelStore&)> write, std::function<void()> ended);

  backend::LifetimeToken m_lifetime{"TripTab"};

 private:
  QPointer<TripDetailController> m_trip;
  QMetaObject::Connection m_follow;
  KeyedRowModel m_rows;
  bool m_shown = true;
  // A change of the trip came while the tab was hidden.
  bool m_stale = false;
  TravelClock m_now;
  TravelItemFlows m_flows;
};

// "Ablauf": arrival, departure, legs and appointments by day; the add sheet's two editors.
class TripTimelineTab : public diz::plugins::travel::TripTab {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit TripTimelineTab(QObject* parent = nullptr);

  // A new appointment or leg in the form.
  Q_INVOKABLE void newAgenda(diz::plugins::travel::TripAgendaForm* form) const;
  Q_INVOKABLE void newLeg(diz::plugins::travel::TripLegForm* form) const;
  // A tapped row: its leg or appointment into its form; "leg", "agenda" or "" (not editable).
  Q_INVOKABLE QString openRow(const QString& key, diz::plugins::travel::TripAgendaForm* agenda,
                              diz::plugins::travel::TripLegForm* leg) const;
  // An editor's answer ("save", "delete", ""); a failed write reopens the editor with its values.
  Q_INVOKABLE void finishAgenda(diz::plugins::travel::TripAgendaForm* form, const QString& result);
  Q_INVOKABLE void finishLeg(diz::plugins::travel::TripLegForm* form, const QString& result);

 signals:
  void agendaReopened();
  void legReopened();

 protected:
  QList<QVariantMap> collect(const TravelStore& store) override;

 private:
  TimelineRowCache m_rows;
};

// "Unterkünfte": the stays by check-in; the stay editor; the swipe.
class TripStaysTab : public diz::plugins::travel::TripTab {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit TripStaysTab(QObject* parent = nullptr);

  Q_INVOKABLE void newStay(diz::plugins::travel::TripStayForm* form) const;
  Q_INVOKABLE bool openStay(const QString& stayId, diz::plugins::travel::TripStayForm* form) const;
  Q_INVOKABLE void finishStay(diz::plugins::travel::TripStayForm* form, const QString& result);
  Q_INVOKABLE void removeStay(const QString& stayId);

 signals:
  void stayReopened();

 protected:
  QList<QVariantMap> collect(const TravelStore& store) override;

 private:
  QSet<QString> m_removing;
};

// "Dokumente": the documents; the editor writes itself and closes on success.
class TripDocumentsTab : public diz::plugins::travel::TripTab {
  Q_OBJECT
  QML_ELEMENT
  // The six kinds: "key", "label".
  Q_PROPERTY(QVariantList kinds READ kinds CONSTANT)

 public:
  explicit TripDocumentsTab(QObject* parent = nullptr);

  QVariantList kinds() const;
  // The editor's start values of a document ("kind", "ref", "notes"); a new one without an id.
  Q_INVOKABLE QVariant editorValues(const QString& documentId) const { return documentValues(documentId); }
  QVariantMap documentValues(const QString& documentId) const;
  // "Erstellen": closes the editor (editorClosed) once the write succeeded.
  Q_INVOKABLE void saveDocument(const QString& documentId, const QString& kind, const QString& ref,
                                const QString& notes);
  QCoro::Task<bool> runSave(QString documentId, QString kind, QString ref, QString notes);
  Q_INVOKABLE void removeDocument(const QString& documentId);

 signals:
  void editorClosed();

 protected:
  QList<QVariantMap> collect(const TravelStore& store) override;

 private:
  QSet<QString> m_removing;
};

// "Packliste": the progress, the checklist, the input line and the rename.
class TripPackingTab : public diz::plugins::travel::TripTab {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int packed READ packed NOTIFY changed)
  Q_PROPERTY(int total READ total NOTIFY changed)
  Q_PROPERTY(double progress READ progress NOTIFY changed)
  Q_PROPERTY(QString progressText READ progressText NOTIFY changed)

 public:
  explicit TripPackingTab(QObject* parent = nullptr);

  int packed() const { return m_packed; }
  int total() const { return m_total; }
  double progress() const { return total() == 0 ? 0.0 : static_cast<double>(m_packed) / total(); }
  QString progressText() const;

  // The trimmed text as a new item; false (the field stays) for an empty one.
  Q_INVOKABLE bool add(const QString& text);
  Q_INVOKABLE void toggle(const QString& itemId);
  Q_INVOKABLE void remove(const QString& itemId);
  Q_INVOKABLE QString nameOf(const QString& itemId) const;
  Q_INVOKABLE void rename(const QString& itemId, const QString& name);
  QCoro::Task<bool> runRename(QString itemId, QString name);

 protected:
  QList<QVariantMap> collect(const TravelStore& store) override;

 private:
  // The marks shown until their write ended.
  QHash<QString, bool> m_toggling;
  QSet<QString> m_removing;
  int m_packed = 0;
  int m_total = 0;
};

// "Budget": the totals, the expenses, the paid mark; the editor writes itself.
class TripBudgetTab : public diz::plugins::travel::TripTab {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
  Q_PROPERTY(QString paidText READ paidText NOTIFY changed)
  Q_PROPERTY(QString remainingText READ remainingText NOTIFY changed)
  // The five categories: "key", "label".
  Q_PROPERTY(QVariantList categories READ categories CONSTANT)

 public:
  explicit TripBudgetTab(QObject* parent = nullptr);

  QString totalText() const { return formatEuroCents(m_total); }
  QString paidText() const { return formatEuroCents(m_paid); }
  QString remainingText() const { return formatEuroCents(m_total - m_paid); }
  QVariantList categories() const;

  // The editor's start values ("category", "desc", "amount"); a new one without an id.
  Q_INVOKABLE QVariant editorValues(const QString& expenseId) const { return expenseValues(expenseId); }
  QVariantMap expenseValues(const QString& expenseId) const;
  // "Erstellen": nothing without a description or a readable amount; closes (editorClosed) once
  // the write succeeded.
  Q_INVOKABLE void saveExpense(const QString& expenseId, const QString& category, const QString& desc,
                               const QString& amountText);
  QCoro::Task<bool> runSave(QString expenseId, QString category, QString desc, QString amountText);
  Q_INVOKABLE void togglePaid(const QString& expenseId);
  Q_INVOKABLE void removeExpense(const QString& expenseId);

 signals:
  void editorClosed();

 protected:
  QList<QVariantMap> collect(const TravelStore& store) override;

 private:
  QHash<QString, bool> m_toggling;
  QSet<QString> m_removing;
  qint64 m_total = 0;
  qint64 m_paid = 0;
};

}  // namespace diz::plugins::travel
