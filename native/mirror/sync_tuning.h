// The transfer limits of a sync cycle. Tests shorten them; the product uses the defaults.
#pragma once

#include <chrono>
#include <cstddef>

namespace diz::native {

struct SyncTuning {
  // An incremental cycle's transfer may take its long poll plus this.
  std::chrono::milliseconds transferSlack{std::chrono::seconds(30)};
  // A first cycle (no since token, neither given nor stored) waits as long as the server works
  // on the whole answer, which takes a large account a minute and more: up to this, or until
  // the abort flag rises.
  std::chrono::milliseconds firstSyncLimit{std::chrono::minutes(10)};
  // What a sync answer may weigh once unpacked (a gzip body unpacks to many times its size).
  // A large account's first answer is well beyond the general cap of an answer yet stays under
  // this; it is read where it lies (no padded copy), and the tree built from it is bounded by
  // maxAnswerValues.
  std::size_t maxResponseBytes = std::size_t{64} << 20;
  // Values of one answer: a tree costs several times its text, so the size alone bounds the
  // memory only loosely. A large account's first sync holds well under a million.
  std::size_t maxAnswerValues = 4'000'000;
};

}  // namespace diz::native
