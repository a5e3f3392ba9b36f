#pragma once

// A member coroutine may resume after its object is gone: sign-out and an account switch
// destroy services while their calls are under way. The object holds a LifetimeToken; each
// member coroutine takes a guard before its first co_await and, after every co_await, touches
// nothing of the object (no member, no `this`) unless the guard is still alive.
//
//   const LifetimeGuard guard = m_lifetime.guard();
//   co_await somethingSlow();
//   guard.ensureAlive();  // or: if (!guard.alive()) co_return;

#include "diz_error.h"

#include <QString>

#include <memory>

namespace diz::backend {

// Thrown into the awaiting caller when the object whose call it waited for went away
// meanwhile: the call's work was not done, or not finished.
class ObjectGone : public StateError {
 public:
  explicit ObjectGone(const char* owner)
      : StateError(QLatin1String(owner) + QStringLiteral(" ist nicht mehr da — der Aufruf wurde abgebrochen")) {}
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
  LifetimeGuard(std::weak_ptr<const int> token, const char* owner) : m_token(std::move(token)), m_owner(owner) {}

  std::weak_ptr<const int> m_token;
  const char* m_owner;
};

class LifetimeToken {
 public:
  // `owner` names the object in ObjectGone; a literal.
  explicit LifetimeToken(const char* owner) : m_owner(owner) {}
  // A copied object is another object: it gets its own token, never shares one.
  LifetimeToken(const LifetimeToken&) = delete;
  LifetimeToken& operator=(const LifetimeToken&) = delete;

  LifetimeGuard guard() const { return LifetimeGuard(m_token, m_owner); }

 private:
  std::shared_ptr<const int> m_token = std::make_shared<const int>(0);
  const char* m_owner;
};

}  // namespace diz::backend
