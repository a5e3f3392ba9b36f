// What a member coroutine's guard holds: outside an account graph it only watches its object;
// for an object built while a graph was anchored it also holds that graph until it goes.

#include "backend/base/lifetime_token.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace diz::backend;

namespace {

TEST(LifetimeToken, AGuardWithoutAnchorOnlyWatchesItsObject) {
  auto graph = std::make_shared<const int>(1);
  const std::weak_ptr<const int> watched = graph;
  auto token = std::make_unique<LifetimeToken>("Probe");
  const LifetimeGuard guard = token->guard();
  graph.reset();
  EXPECT_TRUE(watched.expired()) << "a token made outside every scope holds nothing";
  EXPECT_TRUE(guard.alive());
  token.reset();
  EXPECT_FALSE(guard.alive());
  EXPECT_THROW(guard.check(), ObjectGone);
}

TEST(LifetimeToken, AGuardOfAnAnchoredObjectHoldsTheGraphUntilItGoes) {
  auto graph = std::make_shared<const int>(1);
  const std::weak_ptr<const int> watched = graph;
  std::optional<LifetimeToken> token;
  {
    const LifetimeAnchor::Scope anchored(graph);
    token.emplace("Probe");
  }
  std::optional<LifetimeGuard> guard = token->guard();
  graph.reset();
  EXPECT_FALSE(watched.expired()) << "the guard leases the graph";
  EXPECT_TRUE(guard->alive());
  guard.reset();
  EXPECT_TRUE(watched.expired()) << "the last guard let it go";
}

TEST(LifetimeToken, AScopeAnchorsOnlyTheTokensMadeWhileItLivesAndRestoresTheOuterOne) {
  auto outer = std::make_shared<const int>(1);
  auto inner = std::make_shared<const int>(2);
  const LifetimeAnchor::Scope outerScope(outer);
  std::optional<LifetimeToken> inInner;
  {
    const LifetimeAnchor::Scope innerScope(inner);
    inInner.emplace("Innen");
  }
  const LifetimeToken inOuter("Aussen");
  EXPECT_EQ(LifetimeAnchor::current().lock(), outer);
  const LifetimeGuard innerGuard = inInner->guard();
  const LifetimeGuard outerGuard = inOuter.guard();
  EXPECT_EQ(inner.use_count(), 2);
  EXPECT_EQ(outer.use_count(), 2);
}

TEST(LifetimeToken, NoAnchorOutsideEveryScope) { EXPECT_TRUE(LifetimeAnchor::current().expired()); }

}  // namespace
