// The stop signal of one mirror's sync cycle: a wake-up (operation 25) ends the running cycle;
// a newer mirror on the same store or a sign-out ends it and every later one. The flag is
// what the HTTP transfer polls.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>

namespace diz::native {

inline constexpr const char* kAbortedText = "Abgleich abgebrochen (Weckruf)";
inline constexpr const char* kSupersededText = "Abgleich abgelöst: ein neuerer Client führt diesen Speicher";
inline constexpr const char* kClosedText = "Spiegel ist abgemeldet";

class AbortSwitch {
 public:
  using Clock = std::chrono::steady_clock;
  enum class Start { Run, Aborted, Superseded, Closed };

  explicit AbortSwitch(std::function<Clock::time_point()> now = &Clock::now);

  // A cycle begins. A wake-up that came shortly before (its call may overtake the cycle's on
  // the workers) ends this cycle at once instead of being lost.
  Start begin();
  void end();

  void requestAbort();
  void supersede();
  void close();

  bool superseded() const { return m_superseded.load(); }
  bool closed() const { return m_closed.load(); }
  const std::atomic<bool>* flag() const { return &m_flag; }

  // The text a stopped cycle fails with: superseded, closed or woken.
  const char* stopText() const;

  static constexpr std::chrono::seconds kEarlyWakeWindow{2};

 private:
  std::function<Clock::time_point()> m_now;
  std::mutex m_mutex;
  std::atomic<bool> m_flag{false};
  std::atomic<bool> m_superseded{false};
  std::atomic<bool> m_closed{false};
  bool m_running = false;
  bool m_pending = false;
  Clock::time_point m_pendingAt{};
};

}  // namespace diz::native
