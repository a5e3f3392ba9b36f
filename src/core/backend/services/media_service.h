#pragma once

namespace diz::backend {

class NativeSessionProvider;

// The backend's third service; for now it holds the native session provider.
class MediaService {
 public:
  explicit MediaService(NativeSessionProvider& sessions) : m_sessions(sessions) {}

  NativeSessionProvider& sessions() const { return m_sessions; }

 private:
  NativeSessionProvider& m_sessions;
};

}  // namespace diz::backend
