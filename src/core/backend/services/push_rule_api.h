#pragma once

#include "backend/base/backend_enums.h"

#include <QCoroTask>
#include <QString>

namespace diz::backend {

class NativeSessionProvider;

// The push-rule requests over the native session.
class PushRuleApi {
 public:
  explicit PushRuleApi(NativeSessionProvider& sessions) : m_sessions(sessions) {}

  NativeSessionProvider& sessions() const { return m_sessions; }

  // Switches one rule of the account on or off ("setPushRuleEnabled", native operation 18).
  // Without a native session the fallback is counted and NoSdkPathError thrown.
  QCoro::Task<void> setPushRuleEnabled(DizPushRuleKind kind, QString ruleId, bool enabled);

 private:
  NativeSessionProvider& m_sessions;
};

}  // namespace diz::backend
