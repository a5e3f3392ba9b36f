#include "runtime/worker_pool.h"

#include <utility>

namespace diz::native {

WorkerPool::WorkerPool(int threadCount, int maxThreads)
    : m_threadCount(threadCount < 1 ? 1 : threadCount),
      m_maxThreads(maxThreads < m_threadCount ? m_threadCount : maxThreads) {}

WorkerPool::~WorkerPool() { stop(); }

bool WorkerPool::submit(std::function<void()> task) {
  {
    std::lock_guard lock(m_mutex);
    if (m_stopped) return false;
    if (m_threads.empty()) {
      m_threads.reserve(static_cast<std::size_t>(m_threadCount));
      for (int k = 0; k < m_threadCount; ++k) m_threads.emplace_back([this] { run(); });
      if (m_maxThreads > m_threadCount) m_supervisor = std::thread([this] { supervise(); });
    }
    m_tasks.push_back({std::move(task), std::chrono::steady_clock::now()});
  }
  m_wake.notify_one();
  return true;
}

void WorkerPool::stop() {
  std::deque<Queued> dropped;
  std::vector<std::thread> threads;
  std::thread supervisor;
  {
    std::lock_guard lock(m_mutex);
    m_stopped = true;
    dropped.swap(m_tasks);
    threads.swap(m_threads);
    supervisor.swap(m_supervisor);
  }
  m_wake.notify_all();
  m_supervisorWake.notify_all();
  if (supervisor.joinable()) supervisor.join();
  for (std::thread& t : threads) {
    // A task that stops the pool cannot wait for itself.
    if (t.get_id() == std::this_thread::get_id()) {
      t.detach();
    } else {
      t.join();
    }
  }
}

bool WorkerPool::isStopped() const {
  std::lock_guard lock(m_mutex);
  return m_stopped;
}

int WorkerPool::threadCount() const {
  std::lock_guard lock(m_mutex);
  return static_cast<int>(m_threads.size());
}

void WorkerPool::run() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(m_mutex);
      ++m_idle;
      m_wake.wait(lock, [this] { return m_stopped || !m_tasks.empty(); });
      --m_idle;
      if (m_stopped) return;
      task = std::move(m_tasks.front().task);
      m_tasks.pop_front();
    }
    try {
      task();
    } catch (...) {
      // The dispatcher turns failures into frames; nothing may end a worker.
    }
  }
}

// Adds a thread when the oldest queued task has waited a while with no thread free. Threads are
// kept once made: a client that needed them once will need them again.
void WorkerPool::supervise() {
  std::unique_lock lock(m_mutex);
  while (!m_stopped) {
    m_supervisorWake.wait_for(lock, kStallTime / 4, [this] { return m_stopped; });
    if (m_stopped) return;
    if (m_tasks.empty() || m_idle > 0 || std::cmp_greater_equal(m_threads.size(), m_maxThreads)) continue;
    if (std::chrono::steady_clock::now() - m_tasks.front().since < kStallTime) continue;
    m_threads.emplace_back([this] { run(); });
  }
}

}  // namespace diz::native
