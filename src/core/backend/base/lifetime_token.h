#pragma once

// A member coroutine may resume after its object is gone: sign-out and an account switch
// destroy services while their calls are under way. The object holds a LifetimeToken; each
// member coroutine takes a guard before its first co_await and, after every co_await, touches
// nothing of the object (no member, no `this`) unless the guard is still alive.
//
//   const LifetimeGuard guard = m_lifetime.guard();
//   co_await somethingSlow();
//   guard.ensureAlive();  // or: if (!guard.alive()) co_return;
//
// An object built as part of an account graph (AccountGraph) is anchored to that graph: each
// guard taken from its token also holds the graph, so the account stays until every member
// coroutine under way in it has ended. Objects built elsewhere have no anchor; their guards
// only watch.

#include "diz_error.h"

#include <QString>

#include <memory>
#include <utility>

namespace diz::backend {

// Thrown into the awaiting caller when the object whose call it waited for went away
// meanwhile: the call's work was not done, or not finished.
class ObjectGone : public StateError {
 public:
  explicit ObjectGone(const char* owner)
      : StateError(QLatin1String(owner) + QStringLiteral(" ist nicht mehr da — der Aufruf wurde abgebrochen")) {}
};

// What the tokens made on this thread while a Scope lives are anchored to: the account graph
// under construction.
class LifetimeAnchor {
 public:
  class Scope {
   public:
    explicit Scope(std::weak_ptr<const void> graph) : m_previous(std::exchange(current(), std::move(graph))) {}
    ~Scope() { current() = std::move(m_previous); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    std::weak_ptr<const void> m_previous;
  };

  // Empty outside every Scope.
  static std::weak_ptr<const void>& current() {
    thread_local std::weak_ptr<const void> anchor;
    return anchor;
  }
};

class LifetimeGuard {
 public:
  bool alive() const { return !m_token.expired(); }
  // Throws ObjectGone when the object is gone.
  void ensureAlive() const {
    if (!alive()) throw ObjectGone(m_owner);
  }

 private:
  friend class LifetimeToken;
  LifetimeGuard(std::weak_ptr<const int> token, const char* owner, std::shared_ptr<const void> lease)
      : m_token(std::move(token)), m_owner(owner), m_lease(std::move(lease)) {}

  std::weak_ptr<const int> m_token;
  const char* m_owner;
  // The anchored object's graph, held while the guard lives; none without an anchor.
  std::shared_ptr<const void> m_lease;
};

class LifetimeToken {
 public:
  // `owner` names the object in ObjectGone; a literal.
  explicit LifetimeToken(const char* owner) : m_owner(owner) {}
  // A copied object is another object: it gets its own token, never shares one.
  LifetimeToken(const LifetimeToken&) = delete;
  LifetimeToken& operator=(const LifetimeToken&) = delete;

  LifetimeGuard guard() const { return LifetimeGuard(m_token, m_owner, m_anchor.lock()); }

 private:
  std::shared_ptr<const int> m_token = std::make_shared<const int>(0);
  const char* m_owner;
  std::weak_ptr<const void> m_anchor = LifetimeAnchor::current();
};

}  // namespace diz::backend
