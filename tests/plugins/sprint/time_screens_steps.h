// The steps a member takes in the module "Zeiten" of a space, on his own screens in the composed
// app: a planning's two tabs opened from the module's route, the weekly hours typed and the
// absences added through the exception dialog and its date pickers, saved; hours booked through
// the bookings tab's dialog. The screens' flows of the sprint planning and the kanban workload
// stand on it.
#pragma once

#include "plugin_flow_fixture.h"
#include "plugins/sprint/sprint_time_screens.h"

#include <QDate>
#include <QList>
#include <QQuickItem>
#include <QStringList>
#include <QTest>

#include <cstdlib>
#include <utility>

namespace diz::app {

class TimeScreensFlow : public PluginScreensFlow {
 protected:
  QQuickItem* shownNamed(const QString& name) { return shown(name.toUtf8().constData()); }
  bool gone(const char* name) const {
    QQuickItem* item = find(name);
    return !item || !item->isVisible();
  }
  // The date picker open at `from`: its month paged to the day's, the day chosen and confirmed.
  void pickDayFrom(const QDate& from, const QDate& day) {
    ASSERT_NE(shown("datePickerOk"), nullptr);
    const int months = (day.year() - from.year()) * 12 + day.month() - from.month();
    for (int step = 0; step < std::abs(months); ++step) {
      tap(shown(months > 0 ? "datePickerNext" : "datePickerPrevious"));
    }
    tap(shownNamed(QStringLiteral("datePickerDay_%1_%2_%3").arg(day.year()).arg(day.month()).arg(day.day())));
    tap(shown("datePickerOk"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return gone("datePickerOk"); }, kWait));
  }
  // The planning's page of the module "Zeiten" from its route, the availability tab shown.
  void openPlanningTimes(const QString& space, const QString& planningId) {
    Router::instance().go(QStringLiteral("/space/") + space + QStringLiteral("/apps/time"));
    ASSERT_NE(shown("availabilityScreen"), nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
    tap(shownNamed(QStringLiteral("timePlanning_") + planningId));
    ASSERT_NE(shown("planningTimesScreen"), nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
    ASSERT_NE(shown("availabilityTab"), nullptr);
  }
  // On the open availability tab: the hours typed into the day fields (Monday first; an empty text
  // leaves the day untouched), each absence (from, to) added with empty hours, then saved.
  void enterAvailability(const QStringList& days, const QList<std::pair<QDate, QDate>>& absences) {
    auto* tab = shown("availabilityTab")->property("controller").value<sprint::AvailabilityTabController*>();
    ASSERT_NE(tab, nullptr);
    for (qsizetype weekday = 0; weekday < days.size(); ++weekday) {
      if (days.at(weekday).isEmpty()) continue;
      ASSERT_NO_FATAL_FAILURE(type(shownNamed(QStringLiteral("availabilityDay_%1").arg(weekday)), days.at(weekday)));
    }
    for (const auto& [from, to] : absences) {
      const int before = tab->exceptions()->rowCountValue();
      tap(shown("availabilityAddException"));
      tap(shown("exceptionFrom"));
      ASSERT_NO_FATAL_FAILURE(pickDayFrom(QDate::currentDate(), from));
      tap(shown("exceptionTo"));
      ASSERT_NO_FATAL_FAILURE(pickDayFrom(from, to));
      QQuickItem* add = shown("exceptionAdd");
      ASSERT_TRUE(QTest::qWaitFor([&] { return add->isEnabled(); }, kWait));
      tap(add);
      ASSERT_TRUE(QTest::qWaitFor([&] { return tab->exceptions()->rowCountValue() == before + 1; }, kWait));
      ASSERT_TRUE(QTest::qWaitFor([&] { return gone("exceptionAdd"); }, kWait));
    }
    SnackLog snacks;
    tap(shown("availabilitySave"));
    ASSERT_TRUE(snacks.waitFor(QStringLiteral("Gespeichert"), kWait)) << snacks.take().join(u'|').toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gone("availabilitySave"); }, kWait));
  }
  // On the planning's page: `hours` booked today through the bookings tab's dialog, in the sprint
  // and on the item; the tab's list then holds one booking more.
  void bookHours(const QString& hours, const QString& sprintId, const QString& itemId) {
    tap(shown("timeTabBookings"));
    auto* tab = shown("bookingsTab")->property("controller").value<sprint::BookingsTabController*>();
    ASSERT_NE(tab, nullptr);
    const int before = tab->bookings()->rowCountValue();
    tap(shown("bookingsBook"));
    QQuickItem* confirm = shown("bookingConfirm");
    ASSERT_NE(confirm, nullptr);
    ASSERT_NO_FATAL_FAILURE(type(shown("bookingHours"), hours));
    tap(shown("bookingSprint"));
    tap(shownNamed(QStringLiteral("bookingSprint_") + sprintId));
    tap(shown("bookingItem"));
    tap(shownNamed(QStringLiteral("bookingItem_") + itemId));
    ASSERT_TRUE(QTest::qWaitFor([&] { return confirm->isEnabled(); }, kWait));
    tap(confirm);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab->bookings()->rowCountValue() == before + 1; }, kWait))
        << ui::SnackBarHost::instance().text().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gone("bookingConfirm"); }, kWait));
  }
};

}  // namespace diz::app
