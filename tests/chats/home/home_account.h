#pragma once

// A signed-in account for the home screens: its graph on a hand-moved clock, installed as the
// backend, with rooms the test puts into its mirror; and the session's notices and sync state,
// navigation and snack bars as the app would hand them to the screens, recorded.

#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "chats/home/home_services.h"
#include "chats/home/home_tab_request.h"
#include "manual_time.h"

#include <QObject>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace diz::home::testing {

using backend::DizMembership;
using backend::DizNotifyState;
using backend::DizRoom;

inline const QString kOwn = QStringLiteral("@ich:example.org");

// A joined room with a last message at `minute` minutes after the clock's start.
inline DizRoom roomAt(const QString& id, int minute, const QString& name = {}) {
  DizRoom room;
  room.roomId = id;
  room.name = name.isEmpty() ? id.mid(1).section(QLatin1Char(':'), 0, 0) : name;
  room.membership = DizMembership::join;
  room.lastActivity = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000 + qint64(minute) * 60'000, Qt::UTC);
  backend::DizMessage message;
  message.eventId = QStringLiteral("$letzte-") + room.name;
  message.eventType = QStringLiteral("m.room.message");
  message.kind = backend::DizMessageKind::text;
  message.senderId = QStringLiteral("@anna:example.org");
  message.senderName = QStringLiteral("Anna");
  message.body = QStringLiteral("Bis morgen um zehn");
  message.time = room.lastActivity;
  room.lastMessage = message;
  return room;
}

class HomeAccount {
 public:
  void startAccount() {
    backend::AccountGraph::Options options;
    options.homeServer = QStringLiteral("https://hs.example.org");
    options.clock = clock.asClock();
    graph = backend::AccountGraph::create(std::move(options));
    m_graphs.push_back(graph);
    graph->mirrorService().setSession(kOwn, QStringLiteral("GERAET"), QStringLiteral("geheim"));
    backend::DizBackend::install(std::make_unique<backend::DizBackend>(graph));
    installServices();
  }
  void endAccount() {
    HomeServices::uninstall();
    backend::DizBackend::uninstall();
    graph.reset();
    // The graphs read the fixture's clock: none may outlive it.
    EXPECT_TRUE(QTest::qWaitFor(
        [this] {
          return std::all_of(m_graphs.cbegin(), m_graphs.cend(),
                             [](const std::weak_ptr<backend::AccountGraph>& g) { return g.expired(); });
        },
        10000));
  }

  void installServices() {
    HomeServices services;
    services.syncState = [this] { return status; };
    services.watchSession = [this](QObject* context, std::function<void()> onChange) {
      return QObject::connect(&m_session, &QObject::objectNameChanged, context, std::move(onChange));
    };
    services.push = [this](const QString& target) { pushed << target; };
    services.go = [this](const QString& target) { went << target; };
    services.showSnack = [this](const QString& text) { snacks << text; };
    services.tabRequest = &tabRequest;
    HomeServices::install(std::move(services));
  }
  // What the session controller's notice does.
  void notifySession() { m_session.setObjectName(QString::number(++m_notices)); }

  backend::testing::ManualClock clock;
  // The composition root's, one per fixture.
  HomeTabRequest tabRequest{nullptr};
  std::shared_ptr<backend::AccountGraph> graph;
  SyncStatus status = SyncStatus::initial;
  QStringList pushed;
  QStringList went;
  QStringList snacks;

 private:
  QObject m_session;
  int m_notices = 0;
  std::vector<std::weak_ptr<backend::AccountGraph>> m_graphs;
};

class HomeAccountTest : public ::testing::Test, public HomeAccount {
 protected:
  void SetUp() override { startAccount(); }
  void TearDown() override { endAccount(); }
};

}  // namespace diz::home::testing
