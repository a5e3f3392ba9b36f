// Progress of the uploads running under an id the client chose, read synchronously from the
// client's UI thread (operation 94): answers from memory only, under a mutex of its own that no
// other lock is ever taken under.
#pragma once

#include "runtime/native_types.h"
#include "timeline/timeline_tuning.h"

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace diz::native {

class UploadTracker {
 public:
  explicit UploadTracker(const TimelineTuning& tuning) : m_tuning(tuning) {}

  void start(const std::string& uploadId, std::uint64_t total);
  void update(const std::string& uploadId, std::uint64_t sent, std::uint64_t total);
  // Finished uploads stay readable (sent == total) for a while, so the client sees 100 %.
  void finish(const std::string& uploadId);
  void fail(const std::string& uploadId);
  std::optional<UploadProgress> progress(const std::string& uploadId);

 private:
  struct Entry {
    std::uint64_t sent = 0;
    std::uint64_t total = 0;
    std::optional<std::chrono::steady_clock::time_point> finishedAt;
  };
  void purge(std::chrono::steady_clock::time_point now);

  const TimelineTuning& m_tuning;
  std::mutex m_mutex;
  std::map<std::string, Entry> m_entries;
};

}  // namespace diz::native
