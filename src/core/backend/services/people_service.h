#pragma once

#include "native_handle.h"

#include <functional>
#include <optional>

namespace diz::backend {

class NativeSessionProvider;

// The backend's fourth service; for now it holds the session provider and the mirror handle.
class PeopleService {
 public:
  using HandleFunction = std::function<std::optional<bridge::DizSpiegel>()>;

  PeopleService(NativeSessionProvider& sessions, HandleFunction mirrorHandle)
      : m_sessions(sessions), m_mirrorHandle(std::move(mirrorHandle)) {}

  NativeSessionProvider& sessions() const { return m_sessions; }

 private:
  NativeSessionProvider& m_sessions;
  HandleFunction m_mirrorHandle;
};

}  // namespace diz::backend
