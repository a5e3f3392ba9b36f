#pragma once

#include "native_handle.h"

#include <QCoroTask>

#include <functional>
#include <optional>

namespace diz::backend {

// The backend's seventh service; for now it holds the mirror functions it is composed with.
class CryptoService {
 public:
  struct Functions {
    std::function<bool()> mirrorExistsCheck;
    std::function<std::optional<bridge::DizSpiegel>()> mirrorHandle;
    std::function<QCoro::Task<void>()> mirrorReady;
  };

  explicit CryptoService(Functions functions) : m_functions(std::move(functions)) {}

  const Functions& functions() const { return m_functions; }

 private:
  Functions m_functions;
};

}  // namespace diz::backend
