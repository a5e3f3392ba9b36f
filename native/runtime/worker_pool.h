// The threads that run the asynchronous operations: a few started with the first task, and
// more while every thread is busy and a task has waited too long (long polls and timeline waits
// hold a thread for many seconds; an abort must still get through), up to a ceiling. Tasks run
// in any order relative to each other.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace diz::native {

class WorkerPool {
 public:
  static constexpr std::chrono::milliseconds kStallTime{100};

  explicit WorkerPool(int threadCount = 4, int maxThreads = 64);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // False once the pool is stopped; the task is then dropped unrun.
  bool submit(std::function<void()> task);
  // Drops the tasks not yet started and waits for the running ones. Idempotent.
  void stop();
  bool isStopped() const;
  int threadCount() const;

 private:
  struct Queued {
    std::function<void()> task;
    std::chrono::steady_clock::time_point since;
  };
  void run();
  void supervise();

  const int m_threadCount;
  const int m_maxThreads;
  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_supervisorWake;
  std::deque<Queued> m_tasks;
  std::vector<std::thread> m_threads;
  std::thread m_supervisor;
  int m_idle = 0;
  bool m_stopped = false;
};

}  // namespace diz::native
