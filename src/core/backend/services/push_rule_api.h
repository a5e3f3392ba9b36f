#pragma once

namespace diz::backend {

class NativeSessionProvider;

// The push-rule requests over the native session; for now it holds the provider.
class PushRuleApi {
 public:
  explicit PushRuleApi(NativeSessionProvider& sessions) : m_sessions(sessions) {}

  NativeSessionProvider& sessions() const { return m_sessions; }

 private:
  NativeSessionProvider& m_sessions;
};

}  // namespace diz::backend
