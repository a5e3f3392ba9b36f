#pragma once

// An account graph as the app builds it, on the scriptable double and a clock the test moves:
// the people, media and sending paths with their session and mirror.

#include "native_test_env.h"

#include "manual_time.h"
#include "run_task.h"

#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/outbox/state_outbox.h"
#include "backend/session/native_session_provider.h"
#include "bridge/operations.h"

#include <QTest>

#include <exception>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>

namespace diz::backend::testing {

// The arguments of a recorded call after its handle, decoded in wire order.
template <class... T>
std::tuple<T...> argsAfterHandle(const QByteArray& args) {
  wire::Reader reader(reinterpret_cast<const std::uint8_t*>(args.constData()) + 8, std::size_t(args.size() - 8),
                      nullptr);
  std::tuple<T...> values;
  std::apply([&reader](auto&... value) { (bridge::readValue(reader, value), ...); }, values);
  return values;
}

class AccountRoad : public NativeTest {
 protected:
  void SetUp() override {
    NativeTest::SetUp();
    makeGraph();
  }
  void TearDown() override { m_graph.reset(); }

  // For each case of a table: a new account on a fresh double and empty logs.
  void freshAccount() {
    m_graph.reset();
    resetEnvironment();
    makeGraph();
  }
  void makeGraph() {
    AccountGraph::Options options;
    options.homeServer = s("https://hs");
    options.clock = m_time.asClock();
    m_graph = AccountGraph::create(std::move(options));
  }

  MirrorService& mirrorService() const { return m_graph->mirrorService(); }

  // A signed-in account whose native session is taken over already.
  void signIn() {
    mirrorService().setSession(s("@me:hs"), s("DEV"), s("token"));
    theDouble().script(1, theDouble().handleReply(0));
    ASSERT_TRUE(diz::testing::runTask(m_graph->sessions().session()).has_value());
  }

  // Opens the account's mirror (its stored outbox empty) and waits until the outbox read it.
  bridge::DizSpiegel openAccountMirror() {
    theDouble().script(49, okText(QString()));
    mirrorService().setHandle(openMirror());
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_graph->outbox().isLoaded(); }, 5000));
    return *mirrorService().handle();
  }

  // The room list arrived: the mirror is loaded with these rooms.
  void loadRooms(std::initializer_list<const char*> roomIds) {
    QList<DizRoom> rooms;
    for (const char* id : roomIds) rooms.append(DizRoom{s(id), s(id)});
    m_graph->roomMirror().upsertRooms(rooms);
  }

  ManualClock m_time;
  std::shared_ptr<AccountGraph> m_graph;
};

}  // namespace diz::backend::testing
