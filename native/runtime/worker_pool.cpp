#include "worker_pool.h"

namespace diz::native {

WorkerPool::WorkerPool(int threadCount) : m_threadCount(threadCount < 1 ? 1 : threadCount) {}

WorkerPool::~WorkerPool() { stop(); }

bool WorkerPool::submit(std::function<void()> task) {
  {
    std::lock_guard lock(m_mutex);
    if (m_stopped) return false;
    if (m_threads.empty()) {
      m_threads.reserve(static_cast<std::size_t>(m_threadCount));
      for (int k = 0; k < m_threadCount; ++k) m_threads.emplace_back([this] { run(); });
    }
    m_tasks.push_back(std::move(task));
  }
  m_wake.notify_one();
  return true;
}

void WorkerPool::stop() {
  std::deque<std::function<void()>> dropped;
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(m_mutex);
    m_stopped = true;
    dropped.swap(m_tasks);
    threads.swap(m_threads);
  }
  m_wake.notify_all();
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

void WorkerPool::run() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(m_mutex);
      m_wake.wait(lock, [this] { return m_stopped || !m_tasks.empty(); });
      if (m_stopped) return;
      task = std::move(m_tasks.front());
      m_tasks.pop_front();
    }
    try {
      task();
    } catch (...) {
      // The dispatcher turns failures into frames; nothing may end a worker.
    }
  }
}

}  // namespace diz::native
