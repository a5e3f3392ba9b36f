// What a member coroutine's guard holds: outside an account graph it only watches its object;
// for an object built while a graph was anchored it also holds that graph until it goes, and it
// counts as work under way of the scope the object was made in.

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

TEST(LifetimeToken, NoAnchorOutsideEveryScope) {
  EXPECT_TRUE(LifetimeAnchor::current().expired());
  EXPECT_EQ(LifetimeAnchor::currentWork(), nullptr);
}

TEST(LifetimeToken, EachScopeCountsTheGuardsAliveOfTheObjectsMadeInIt) {
  auto graph = std::make_shared<const int>(1);
  std::shared_ptr<const WorkCount> outerWork;
  std::shared_ptr<const WorkCount> innerWork;
  std::optional<LifetimeToken> outerToken;
  std::optional<LifetimeToken> innerToken;
  {
    const LifetimeAnchor::Scope outer(graph);
    outerWork = LifetimeAnchor::currentWork();
    outerToken.emplace("Aussen");
    {
      const LifetimeAnchor::Scope inner(graph);
      innerWork = LifetimeAnchor::currentWork();
      innerToken.emplace("Innen");
    }
    EXPECT_EQ(LifetimeAnchor::currentWork(), outerWork) << "the outer scope's count again";
    // A copy made in the scope is an object of its own, made here.
    const LifetimeToken copied(*innerToken);
    const LifetimeGuard copiedGuard = copied.guard();
    EXPECT_EQ(outerWork->underWay(), 1);
    EXPECT_EQ(innerWork->underWay(), 0);
  }
  ASSERT_NE(outerWork, nullptr);
  ASSERT_NE(innerWork, nullptr);
  ASSERT_NE(outerWork, innerWork);
  EXPECT_EQ(outerWork->underWay(), 0) << "no guard, no work: tokens alone count nothing";

  std::optional<LifetimeGuard> first = innerToken->guard();
  std::optional<LifetimeGuard> both = first->with(outerToken->guard());
  EXPECT_EQ(innerWork->underWay(), 2) << "a guard and the one joined with the outer object's";
  EXPECT_EQ(outerWork->underWay(), 1);
  first.reset();
  EXPECT_EQ(innerWork->underWay(), 1);
  both.reset();
  EXPECT_EQ(innerWork->underWay(), 0);
  EXPECT_EQ(outerWork->underWay(), 0);

  // A guard that outlives its object still counts until it ends: its coroutine is still running.
  std::optional<LifetimeGuard> late = innerToken->guard();
  innerToken.reset();
  EXPECT_FALSE(late->alive());
  EXPECT_EQ(innerWork->underWay(), 1);
  late.reset();
  EXPECT_EQ(innerWork->underWay(), 0);

  const LifetimeToken outside("Draussen");
  const LifetimeGuard outsideGuard = outside.guard();
  EXPECT_EQ(outerWork->underWay(), 0) << "a token made outside every scope counts nowhere";
}

}  // namespace
