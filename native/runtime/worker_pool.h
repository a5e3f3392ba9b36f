// A few threads that run the asynchronous operations, started with the first task. Tasks run
// in any order relative to each other once more than one thread is free.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace diz::native {

class WorkerPool {
 public:
  explicit WorkerPool(int threadCount = 4);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // False once the pool is stopped; the task is then dropped unrun.
  bool submit(std::function<void()> task);
  // Drops the tasks not yet started and waits for the running ones. Idempotent.
  void stop();
  bool isStopped() const;

 private:
  void run();

  const int m_threadCount;
  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<std::function<void()>> m_tasks;
  std::vector<std::thread> m_threads;
  bool m_stopped = false;
};

}  // namespace diz::native
