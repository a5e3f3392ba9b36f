#pragma once

#include "base/diz_error.h"

#include <QCoroTask>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace diz::shared {

// Nobody on the host answers the method.
class MissingPlatformHandler : public DizError {
 public:
  using DizError::DizError;
};

// The host answered the method with a failure.
class PlatformCallError : public DizError {
 public:
  using DizError::DizError;
};

// The named method channel to the app's host ("diz_messenger/screen_protection",
// "diz_messenger/calls"): a method name and its arguments; completes with the host's answer once
// it did it.
class PlatformChannel {
 public:
  static constexpr const char* kScreenProtectionChannel = "diz_messenger/screen_protection";
  static constexpr const char* kCallsChannel = "diz_messenger/calls";

  PlatformChannel() = default;
  virtual ~PlatformChannel() = default;
  PlatformChannel(const PlatformChannel&) = delete;
  PlatformChannel& operator=(const PlatformChannel&) = delete;

  // The host's answer (an invalid QVariant for none). Throws MissingPlatformHandler or
  // PlatformCallError.
  virtual QCoro::Task<QVariant> invoke(QString method, QVariantMap arguments) = 0;
};

}  // namespace diz::shared
