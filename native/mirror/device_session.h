// The device session as the client keeps it: {"meta": {"user_id", "device_id"},
// "tokens": {"access_token"}}, each value also accepted at the top level.
#pragma once

#include <string>

namespace diz::native {

struct DeviceSession {
  std::string userId;
  std::string deviceId;
  std::string accessToken;

  // NativeError when the text is no JSON object; its text never quotes the input (it holds
  // the token). Missing values stay empty.
  static DeviceSession parse(const std::string& json);
  // The stored form, compact.
  std::string toJson() const;
};

}  // namespace diz::native
