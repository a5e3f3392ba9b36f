#pragma once

// One round over the rooms whose timelines have gaps: the keys of what cannot be read there are
// asked for again, a room whose remaining keys were all given up is passed, and the round
// pauses between rooms. It runs once per start of the account's services, a while after it.

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>

namespace diz::backend {
class AccountGraph;
}

namespace diz::chat {

class KeyGiveUpRegistry;

class RoomRoundCheck {
 public:
  static constexpr std::chrono::milliseconds kPause{2000};

  struct Parts {
    // Whether the round is still wanted; a sign-out clears it and the round stops before the
    // next room.
    std::function<bool()> running;
    // Told once when the round is over, whatever its end.
    std::function<void()> finished;
  };

  RoomRoundCheck(backend::AccountGraph& graph, KeyGiveUpRegistry& registry);

  QCoro::Task<void> runRound(Parts parts);

 private:
  QCoro::Task<bool> allKeysGivenUp(QString roomId);
  QCoro::Task<void> pause();

  backend::AccountGraph& m_graph;
  KeyGiveUpRegistry& m_registry;
};

}  // namespace diz::chat
