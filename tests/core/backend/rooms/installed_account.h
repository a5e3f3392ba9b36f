#pragma once

// Accounts signed in as the start sequence does: a graph per account on the fixture's clock,
// installed as the backend, with its mirror handle and one room, kShared, mirrored.

#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "cycle_fixture.h"
#include "manual_time.h"
#include "native_fixture.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace diz::backend::testing {

inline const QString kShared = QStringLiteral("!geteilt:example.org");

class InstalledAccountTest : public ::testing::Test {
 protected:
  void SetUp() override {
    theDouble().reset();
    log::DebugLog::instance().clear();
  }
  // The graphs read the fixture's clock: none may outlive it.
  void TearDown() override {
    DizBackend::uninstall();
    EXPECT_TRUE(QTest::qWaitFor(
        [this] {
          return std::all_of(m_graphs.cbegin(), m_graphs.cend(),
                             [](const std::weak_ptr<AccountGraph>& graph) { return graph.expired(); });
        },
        10000));
  }

  std::shared_ptr<AccountGraph> signIn(const QString& userId, const bridge::DizSpiegel& handle) {
    AccountGraph::Options options;
    options.homeServer = s("https://hs.example.org");
    options.clock = clock.asClock();
    std::shared_ptr<AccountGraph> graph = AccountGraph::create(std::move(options));
    m_graphs.push_back(graph);
    graph->mirrorService().setSession(userId, s("GERAET"), s("geheim"));
    // The outbox reads its stored entries once the handle is there: none.
    theDouble().script(49, okValue(QString()));
    graph->mirrorService().setHandle(handle);
    graph->roomMirror().replaceRooms({DizRoom::fromSummary(summaryOf(kShared))});
    DizBackend::install(std::make_unique<DizBackend>(graph));
    return graph;
  }
  ManualClock clock;

 private:
  std::vector<std::weak_ptr<AccountGraph>> m_graphs;
};

}  // namespace diz::backend::testing
