// The numbers the timeline engine works with. Tests shorten the waits; the product uses the
// defaults.
#pragma once

#include <chrono>

namespace diz::native {

struct TimelineTuning {
  int initialWindow = 30;   // events in a window when a timeline opens
  int maxWindow = 500;      // a window never grows past this; the oldest events drop out
  int pageLimit = 50;       // events asked per GET /messages page when paging back
  int maxPagesPerLoad = 8;  // pages one "load older" may fetch before it answers
  int stateLogPages = 10;   // pages of /messages the state log reads at most
  int stateLogPageSize = 100;
  std::chrono::milliseconds requestTimeout{30000};  // one send, upload or page request
  std::chrono::milliseconds uploadTimeout{300000};
  // A transient failure is retried with the same txn id; waits a rate limit asks for (429 with
  // retry_after_ms or Retry-After) happen inside MatrixClient and use up no attempt.
  int sendAttempts = 3;
  std::chrono::milliseconds retryDelay{800};      // doubled for each further attempt
  std::chrono::milliseconds progressKeep{30000};  // finished uploads stay readable this long
};

}  // namespace diz::native
