#pragma once

// An installed account whose mirror and state cache the tests fill: rooms of every kind, their
// state events, the account data that names the personal rooms.

#include "backend/account_data/account_data_cache.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/state_cache.h"
#include "installed_account.h"

#include <QHash>
#include <QPair>

namespace diz::chatlist::testing {

using backend::DizMembership;
using backend::DizNotifyState;
using backend::DizRoom;

inline const QString kOwn = QStringLiteral("@ich:example.org");

// A room summary as the mirror holds it: joined, named after its id, with a time.
inline DizRoom roomOf(const QString& id, qint64 lastActivityMs = 1000) {
  DizRoom room = DizRoom::fromSummary(backend::testing::summaryOf(id, lastActivityMs));
  room.name = id.mid(1).section(QLatin1Char(':'), 0, 0);
  return room;
}

class ChatListAccountTest : public backend::testing::InstalledAccountTest {
 protected:
  void SetUp() override {
    InstalledAccountTest::SetUp();
    graph = signIn(kOwn, backend::testing::openMirror());
    graph->roomMirror().replaceRooms({});
  }
  void TearDown() override {
    graph.reset();
    InstalledAccountTest::TearDown();
  }

  // Sets one state event; the other events of the room and type stay.
  void putState(const QString& roomId, const QString& type, const QString& stateKey, const char* contentJson,
                const QString& sender = kOwn) {
    QList<backend::FetchedStateEvent>& events = m_state[qMakePair(roomId, type)];
    events.erase(std::remove_if(events.begin(), events.end(),
                                [&](const backend::FetchedStateEvent& e) { return e.stateKey == stateKey; }),
                 events.end());
    events.append(backend::FetchedStateEvent{type, stateKey, sender, Json::parse(contentJson),
                                             QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC)});
    graph->stateCache().putType(roomId, type, events);
  }
  // Loads the type for the room with no events, so reads answer from the cache.
  void noState(const QString& roomId, const QString& type) {
    m_state.remove(qMakePair(roomId, type));
    graph->stateCache().putType(roomId, type, {});
  }
  void putAccountData(const char* type, const char* contentJson) {
    graph->accountDataCache().put(s(type), Json::parse(contentJson));
  }

  std::shared_ptr<backend::AccountGraph> graph;

 private:
  QHash<QPair<QString, QString>, QList<backend::FetchedStateEvent>> m_state;
};

}  // namespace diz::chatlist::testing
