#pragma once

// A member coroutine may resume after its object is gone: sign-out and an account switch
// destroy services while their calls are under way. The object holds a LifetimeToken; each
// member coroutine takes a guard before its first co_await and checks it on the line after
// every co_await it goes on from, before it touches anything of the object (member, `this`):
//
//   const LifetimeGuard guard = m_lifetime.guard();
//   co_await somethingSlow();
//   guard.check();
//
// An awaiting caller gets ObjectGone; a call started with startDetached ends quietly on it.
// A coroutine that also goes on with an object it holds by reference guards that one too:
//
//   const LifetimeGuard guard = m_lifetime.guard().with(m_outbox.lifetimeGuard());
//
// An object built as part of an account graph (AccountGraph) is anchored to that graph: each
// guard taken from its token also holds the graph, so the account stays until every member
// coroutine under way in it has ended. Objects built elsewhere have no anchor; their guards
// only watch.
//
// Each Scope also counts the member coroutines under way of the objects made while it lived
// (their guards alive, WorkCount): a keeper of such objects takes the count of the scope it made
// them in (LifetimeAnchor::currentWork) and can tell whether any of their work still runs.

#include "base/diz_error.h"

#include <QString>
#include <QVarLengthArray>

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

// The guards alive of the objects made while one anchor scope lived: each holds the count's mark.
class WorkCount {
 public:
  // How many of those guards are alive now: 0 when none of the objects' member coroutines runs.
  long underWay() const { return m_mark.use_count() - 1; }

 private:
  friend class LifetimeToken;
  std::shared_ptr<const int> m_mark = std::make_shared<const int>(0);
};

// What the tokens made on this thread while a Scope lives are anchored to: the account graph
// under construction.
class LifetimeAnchor {
 public:
  class Scope {
   public:
    explicit Scope(std::weak_ptr<const void> graph)
        : m_previous(std::exchange(current(), std::move(graph))),
          m_previousWork(std::exchange(work(), std::make_shared<const WorkCount>())) {}
    ~Scope() {
      current() = std::move(m_previous);
      work() = std::move(m_previousWork);
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    std::weak_ptr<const void> m_previous;
    std::shared_ptr<const WorkCount> m_previousWork;
  };

  // Empty outside every Scope.
  static std::weak_ptr<const void>& current() {
    thread_local std::weak_ptr<const void> anchor;
    return anchor;
  }
  // The count of the innermost Scope living now; none outside every Scope.
  static std::shared_ptr<const WorkCount> currentWork() { return work(); }

 private:
  friend class LifetimeToken;
  static std::shared_ptr<const WorkCount>& work() {
    thread_local std::shared_ptr<const WorkCount> count;
    return count;
  }
};

class LifetimeGuard {
 public:
  // Every guarded object is still there.
  bool alive() const {
    for (const Watched& w : m_watched) {
      if (w.token.expired()) return false;
    }
    return true;
  }
  // Throws ObjectGone, naming the first guarded object that is gone.
  void check() const {
    for (const Watched& w : m_watched) {
      if (w.token.expired()) throw ObjectGone(w.owner);
    }
  }
  // This guard's objects and `other`'s.
  LifetimeGuard with(const LifetimeGuard& other) const {
    LifetimeGuard both = *this;
    both.m_watched.append(other.m_watched.constData(), other.m_watched.size());
    return both;
  }

 private:
  friend class LifetimeToken;
  struct Watched {
    std::weak_ptr<const int> token;
    const char* owner;
    // The anchored object's graph, held while the guard lives; none without an anchor.
    std::shared_ptr<const void> lease;
    // The mark of the WorkCount of the scope the object was made in; none outside every scope.
    std::shared_ptr<const int> work;
  };
  LifetimeGuard(std::weak_ptr<const int> token, const char* owner, std::shared_ptr<const void> lease,
                std::shared_ptr<const int> work) {
    m_watched.append({std::move(token), owner, std::move(lease), std::move(work)});
  }

  QVarLengthArray<Watched, 2> m_watched;
};

class LifetimeToken {
 public:
  // `owner` names the object in ObjectGone; a literal.
  explicit LifetimeToken(const char* owner) : m_owner(owner) {}
  // A copied or moved-to object is another object: it gets its own token (anchored where it is
  // made), never shares or takes one, and an assigned-to object keeps its own.
  LifetimeToken(const LifetimeToken& other) : m_owner(other.m_owner) {}
  // Nothing is taken from the other token, so assigning to itself is as harmless as any other.
  // NOLINTNEXTLINE(bugprone-unhandled-self-assignment)
  LifetimeToken& operator=(const LifetimeToken&) { return *this; }

  LifetimeGuard guard() const {
    return LifetimeGuard(m_token, m_owner, m_anchor.lock(), m_work ? m_work->m_mark : nullptr);
  }

 private:
  std::shared_ptr<const int> m_token = std::make_shared<const int>(0);
  const char* m_owner;
  std::weak_ptr<const void> m_anchor = LifetimeAnchor::current();
  std::shared_ptr<const WorkCount> m_work = LifetimeAnchor::work();
};

}  // namespace diz::backend
