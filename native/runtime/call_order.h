// The order in which the client made its calls. Every asynchronous call gets a ticket on the
// thread that hands it over, before a worker takes it, so tickets follow the client's order
// although the workers run calls in any order. A part that must keep that order (the sends of a
// room) asks for the ticket of the call it runs in and waits until every earlier call of an
// ordered operation has arrived there or ended.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace diz::native {

class CallOrder {
 public:
  // Operations whose calls keep their order; set once when the handlers are registered.
  static void orderOperations(std::initializer_list<std::int32_t> functionIds);
  static bool isOrdered(std::int32_t functionId);

  // The next ticket, announced as on its way when the operation is ordered.
  static std::uint64_t take(std::int32_t functionId);
  // The ticket of the call this thread runs; 0 outside a call.
  static std::uint64_t current();
  // The call has reached the place that orders it, or it ended without.
  static void arrived(std::uint64_t ticket);
  // Until no ordered call with an earlier ticket is on its way any more.
  static void waitForEarlier(std::uint64_t ticket);

  // Runs one call under its ticket; the call counts as arrived when it ends.
  class Scope {
   public:
    explicit Scope(std::uint64_t ticket);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    std::uint64_t m_ticket;
    std::uint64_t m_outer;
  };
};

}  // namespace diz::native
