/*
 * Keeps the byte counts of uploads by id, from start() through update() to finish() or fail(). No
 * timer clears finished entries: start() and progress() sweep them out before doing their own
 * work.
 */
#include "timeline/upload_tracker.h"

namespace diz::native {

void UploadTracker::purge(std::chrono::steady_clock::time_point now) {
  for (auto it = m_entries.begin(); it != m_entries.end();) {
    // Only finished entries age out, so a stalled upload stays; with the default of 30000 ms, one
    // is still readable after 29 s and gone at 30 s.
    if (it->second.finishedAt && now - *it->second.finishedAt >= m_tuning.progressKeep) {
      it = m_entries.erase(it);
    } else {
      ++it;
    }
  }
}

void UploadTracker::start(const std::string& uploadId, std::uint64_t total) {
  std::lock_guard lock(m_mutex);
  purge(std::chrono::steady_clock::now());
  // Replaces an entry already under this id, so a reused id counts from 0 again.
  m_entries[uploadId] = Entry{0, total, std::nullopt};
}

void UploadTracker::update(const std::string& uploadId, std::uint64_t sent, std::uint64_t total) {
  std::lock_guard lock(m_mutex);
  const auto it = m_entries.find(uploadId);
  // A report that arrives after finish() or fail() changes nothing and brings no entry back.
  if (it == m_entries.end() || it->second.finishedAt) return;
  it->second.total = total;
  // The transfer may report less after a retry; the bar never runs backwards.
  if (sent > it->second.sent) it->second.sent = sent > total ? total : sent;
}

void UploadTracker::finish(const std::string& uploadId) {
  std::lock_guard lock(m_mutex);
  const auto it = m_entries.find(uploadId);
  if (it == m_entries.end()) return;
  it->second.sent = it->second.total;
  it->second.finishedAt = std::chrono::steady_clock::now();
}

void UploadTracker::fail(const std::string& uploadId) {
  std::lock_guard lock(m_mutex);
  // Erased at once: progress() then answers none, as for an unknown id.
  m_entries.erase(uploadId);
}

std::optional<UploadProgress> UploadTracker::progress(const std::string& uploadId) {
  std::lock_guard lock(m_mutex);
  purge(std::chrono::steady_clock::now());
  const auto it = m_entries.find(uploadId);
  if (it == m_entries.end()) return std::nullopt;
  return UploadProgress{it->second.sent, it->second.total};
}

}  // namespace diz::native
