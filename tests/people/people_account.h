#pragma once

// A signed-in account as the app builds it, installed as the backend, on the scriptable double:
// its caches are filled by the test (rooms, room state, account data) as a sync would.

#include "account_road.h"

#include "backend/account_data/account_data_cache.h"
#include "backend/base/json.h"
#include "backend/composition/diz_backend.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/state_cache.h"

#include <QList>
#include <QTest>

#include <algorithm>
#include <memory>

namespace diz::people::testing {

inline const QString kMe = QStringLiteral("@me:hs");

// A success reply carrying the value.
template <class T>
QByteArray ok(const T& value) {
  return bridge::testing::hex("00") + bridge::testing::encodeAll(value);
}

// The reply of a native account-data read: the stored text, or none.
inline QByteArray storedAccountData(const std::optional<const char*>& json) {
  return ok(json ? std::optional<QString>(s(*json)) : std::optional<QString>());
}

class PeopleAccount : public backend::testing::AccountRoad {
 protected:
  void SetUp() override {
    AccountRoad::SetUp();
    install();
  }
  void TearDown() override {
    // Background work of the account (a send's answer, a state fetch) holds the graph, whose
    // clock is this fixture's: the test ends once the graph is gone.
    const std::weak_ptr<backend::AccountGraph> graph = m_graph;
    backend::DizBackend::uninstall();
    AccountRoad::TearDown();
    EXPECT_TRUE(QTest::qWaitFor([&graph] { return graph.expired(); }, 10000)) << "the account's work ended";
  }
  // A new account for the next case of a table, signed in and installed.
  void freshInstalledAccount() {
    backend::DizBackend::uninstall();
    freshAccount();
    install();
  }
  void install() {
    backend::DizBackend::install(std::make_unique<backend::DizBackend>(m_graph));
    signIn();
    openAccountMirror();
  }

  void putAccountData(const QString& type, const std::optional<Json>& content) {
    m_graph->accountDataCache().put(type, content);
  }
  // The room's state of one type as the server holds it: state key -> content.
  void putState(const QString& roomId, const QString& type, const QList<std::pair<QString, Json>>& items) {
    QList<backend::FetchedStateEvent> records;
    for (const auto& [key, content] : items) records.append({type, key, s("@x:hs"), content, {}});
    m_graph->stateCache().putType(roomId, type, records);
  }
  void setRooms(const QList<backend::DizRoom>& rooms) { m_graph->roomMirror().replaceRooms(rooms); }
  static backend::DizRoom space(const QString& id, backend::DizMembership membership = backend::DizMembership::join) {
    backend::DizRoom room{id, id};
    room.isSpace = true;
    room.membership = membership;
    // The sender of the state above made the space.
    room.creatorId = QStringLiteral("@x:hs");
    return room;
  }
  // The account-data writes sent to the core, as "type content".
  static QStringList accountDataWrites() {
    QStringList out;
    for (const QByteArray& args : backend::testing::callsOf(22)) {
      out.append(backend::testing::textsAfterHandle(args, 2).join(s(" ")));
    }
    return out;
  }
};

}  // namespace diz::people::testing
