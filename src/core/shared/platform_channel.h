#pragma once

#include "base/diz_error.h"

#include <QCoroTask>
#include <QString>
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

// The named method channel to the app's host ("diz_messenger/screen_protection"): a method name
// and its arguments; completes when the host did it.
class PlatformChannel {
 public:
  static constexpr const char* kScreenProtectionChannel = "diz_messenger/screen_protection";

  PlatformChannel() = default;
  virtual ~PlatformChannel() = default;
  PlatformChannel(const PlatformChannel&) = delete;
  PlatformChannel& operator=(const PlatformChannel&) = delete;

  // Throws MissingPlatformHandler or PlatformCallError.
  virtual QCoro::Task<void> invoke(QString method, QVariantMap arguments) = 0;
};

}  // namespace diz::shared
