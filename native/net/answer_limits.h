// How far a server's JSON answer may go; see server_answer.h.
#pragma once

#include <cstddef>

namespace diz::native::net {

// Matrix events nest a few levels; an event's content is kept up to 64 (kMaxContentDepth) and
// sits about eight levels into a sync answer, so a deeper event is still skipped on its own.
inline constexpr int kMaxAnswerDepth = 128;
// What an answer other than the sync may weigh, and how many values it may hold. A tree costs
// far more memory than its text: an array of empty arrays about 24 times.
inline constexpr std::size_t kDefaultAnswerBytes = std::size_t{16} << 20;
inline constexpr std::size_t kDefaultAnswerValues = 2'000'000;

struct AnswerLimits {
  std::size_t maxBytes = kDefaultAnswerBytes;
  std::size_t maxValues = kDefaultAnswerValues;
  int maxDepth = kMaxAnswerDepth;
};

}  // namespace diz::native::net
