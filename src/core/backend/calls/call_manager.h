#pragma once

namespace diz::backend {

// The account's call manager, the backend's sixth service; for now it holds nothing.
class CallManager {
 public:
  CallManager() = default;
  CallManager(const CallManager&) = delete;
  CallManager& operator=(const CallManager&) = delete;
};

}  // namespace diz::backend
