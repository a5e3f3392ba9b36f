#pragma once

// The travel planner's screens end to end in the app as its start composes it: the steps the
// travel flows take on the screens (the own planner from the tools hub, a new trip through its
// dialog and the date picker, the trip's screen on a store, the items shown in the window and its
// popups).

#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/storage/preferences_store.h"
#include "plugin_flow_fixture.h"
#include "plugins/framework/history/account_timeline_stores.h"
#include "plugins/framework/history/room_store_registry.h"
#include "plugins/framework/history/timeline_record_store.h"
#include "plugins/travel/personal_travel_store.h"
#include "plugins/travel/travel_room_store.h"
#include "plugins/travel/travel_screens.h"
#include "run_task.h"
#include "shots.h"
#include "ui/snack_bar.h"

#include <QDate>
#include <QDateTime>
#include <QPoint>
#include <QQuickItem>
#include <QTest>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>

namespace diz::app::travel_screens_flow {

class TravelScreensFlow : public PluginScreensFlow {
 protected:
  nlohmann::json get(const std::string& path) {
    httplib::Client client = homeserverClient();
    const httplib::Headers headers{{"Authorization", "Bearer " + annaToken()}};
    const httplib::Result answer = client.Get(path, headers);
    if (!answer || answer->status != 200) return nullptr;
    return nlohmann::json::parse(answer->body);
  }
  nlohmann::json state(const QString& room, const std::string& type, const std::string& key = "") {
    return get("/_matrix/client/v3/rooms/" + escaped(room) + "/state/" + type + "/" + key);
  }
  // The trip screen shown on the store of `roomId` (empty: the personal one).
  plugins::travel::TripDetailController* tripScreenOn(const QString& roomId) {
    plugins::travel::TripDetailController* found = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          QQuickItem* screen = find("tripDetailScreen");
          if (!screen || !screen->isVisible()) return false;
          found = screen->property("controller").value<plugins::travel::TripDetailController*>();
          return found && found->roomId() == roomId && found->found();
        },
        kWait))
        << "no trip screen on the store of \"" << roomId.toStdString() << "\"";
    if (!found) {
      QList<QQuickItem*> all{m_window->contentItem()};
      for (qsizetype i = 0; i < all.size(); ++i) all.append(all[i]->childItems());
      for (QQuickItem* item : all) {
        const QString error = item->property("errorText").toString();
        if (!error.isEmpty()) ADD_FAILURE() << error.toStdString();
      }
    }
    return found;
  }
  // Whether the room's member sheet stands in the window's overlay.
  bool inviteSheetOpen() const {
    for (QQuickItem* item : m_window->contentItem()->childItems()) {
      for (QQuickItem* child : item->childItems()) {
        if (child->isVisible() && child->parent() &&
            child->parent()->objectName() == QStringLiteral("inviteMemberSheet")) {
          return true;
        }
      }
    }
    return false;
  }
  // "Reiseplaner" from the tools hub, loaded. The hub builds its sections again while the account
  // fills (favourites, tools): a tile that went before the click is looked up anew.
  void openOwnPlanner(plugins::travel::TripScreenController*& trips) {
    Router::instance().go(QStringLiteral("/solo-plugins"));
    if (!QTest::qWaitFor([&] { return find("toolTile_travel_planner") != nullptr; }, 3000)) {
      tap(shown("toolSectionHeader_productivity"));
    }
    ::testing::AssertionResult clicked = ::testing::AssertionFailure() << "no tile";
    for (int attempt = 0; attempt < 10 && !clicked; ++attempt) {
      ASSERT_TRUE(QTest::qWaitFor(
          [&] { return find("toolTile_travel_planner") && find("toolTile_travel_planner")->isVisible(); }, kWait));
      clicked = diz::testing::clickThrough(m_window, find("toolTile_travel_planner"), Qt::LeftButton, kWait);
    }
    ASSERT_TRUE(clicked);
    QQuickItem* planner = shown("tripScreen");
    ASSERT_NE(planner, nullptr);
    trips = planner->property("controller").value<plugins::travel::TripScreenController*>();
    ASSERT_NE(trips, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !trips->loading(); }, kWait));
  }
  // "+" on the own planner, the name typed and the arrival picked in the month after the end.
  void addTrip(const QString& name, const QString& destination = {}) {
    tap(shown("tripScreenAdd"));
    ASSERT_NO_FATAL_FAILURE(type(shown("tripNameField"), name));
    if (!destination.isEmpty()) ASSERT_NO_FATAL_FAILURE(type(shown("tripDestinationField"), destination));
    tap(find("tripEndFieldButton"));
    tap(shown("datePickerNext"));
    // The picker opens on the end, seven days ahead; the 28th of the month after it.
    const QDate day = QDate::currentDate().addDays(7).addMonths(1);
    const QByteArray cell = QStringLiteral("datePickerDay_%1_%2_28").arg(day.year()).arg(day.month()).toUtf8();
    tap(shown(cell.constData()));
    tap(find("datePickerOk"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return textOf(find("tripEndFieldButton")) ==
                 QDate(day.year(), day.month(), 28).toString(QStringLiteral("dd.MM.yyyy"));
        },
        kWait));
    tap(find("tripDialogConfirm"));
  }
  // The trip screen's delete, the shown code typed into its field and confirmed.
  void deleteWithShownCode() {
    tap(shown("tripDelete"));
    QQuickItem* field = shown("codeConfirmField");
    ASSERT_NE(field, nullptr);
    ASSERT_NO_FATAL_FAILURE(type(field, textOf(find("codeConfirmCode"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return find("codeConfirmOk")->isEnabled(); }, kWait));
    tap(find("codeConfirmOk"));
  }
  // The first visible item of that name, also inside an open popup, once there is one.
  QQuickItem* visibleNamed(const QString& name) {
    QQuickItem* item = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          for (QQuickItem* candidate : findItems(windowRoot(), name)) {
            if (candidate->isVisible()) {
              item = candidate;
              return true;
            }
          }
          return false;
        },
        kWait))
        << name.toStdString();
    return item;
  }
  // The window's items with those of its popups.
  QQuickItem* windowRoot() const {
    QQuickItem* content = m_window->contentItem();
    return content->parentItem() ? content->parentItem() : content;
  }
  // The text of the first visible item of that name now; empty without one.
  QString visibleText(const QString& name) const {
    for (QQuickItem* candidate : findItems(windowRoot(), name)) {
      if (candidate->isVisible()) return textOf(candidate);
    }
    return {};
  }
  bool noneVisible(const QString& name) const {
    for (QQuickItem* candidate : findItems(windowRoot(), name)) {
      if (candidate->isVisible()) return false;
    }
    return true;
  }
  // An editor closed by the back key.
  void escapeFrom(const QString& field) {
    press(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return noneVisible(field); }, kWait)) << field.toStdString();
  }
  QString tripIdNamed(plugins::travel::TripScreenController* trips, const QString& name) {
    for (plugins::KeyedRowModel* model : {trips->upcoming(), trips->shared()}) {
      for (const QVariantMap& row : model->rows()) {
        if (row.value(QStringLiteral("name")).toString() == name) return row.value(QStringLiteral("tripId")).toString();
      }
    }
    return {};
  }
};

}  // namespace diz::app::travel_screens_flow
