#pragma once

namespace diz::backend {

// The app-wide call manager, the backend's sixth service; for now only the shared instance.
class CallManager {
 public:
  static CallManager& instance();

  CallManager(const CallManager&) = delete;
  CallManager& operator=(const CallManager&) = delete;

 private:
  CallManager() = default;
};

}  // namespace diz::backend
